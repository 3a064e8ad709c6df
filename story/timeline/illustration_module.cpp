/*
 * Takes an illustration and its optional letter and phone pictures from a cut-scene's request pack
 * and announces them by event. OnEnterClip stores everything in the module before it raises
 * ShowIllustration, and OnStop raises HideIllustration before it drops the pictures, so listeners
 * find the fields filled on both occasions.
 */
#include "story/timeline/illustration_module.h"

#include "content/requests/asset_request_pack.h"
#include "engine/game_object.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/debug.h"
#include "story/dialogs/dialog_block.h"
#include "story/timeline/timeline_analyzer.h"

namespace story {

namespace {

// A missing pack, an empty key and a request that did not succeed all give null, so callers have
// one case to test.
engine::Object* IllustrationAsset(AssetBundleMgr::AssetRequestPack* pack, const std::string& key) {
    if (pack == nullptr || key.empty()) return nullptr;
    engine::AssetRequestPtr request = pack->Get(key, false);
    return request && request->succeeded() ? request->asset() : nullptr;
}

}  // namespace

bool IllustrationModule::OnEnterClip(int32_t timeLineInstanceId, const std::string& illustrationName, bool dialog,
                                     bool phone, const PhoneInfo& phoneData, bool letter, const LetterInfo& letterData,
                                     bool comics, int32_t skipNameId) {
    AssetBundleMgr::AssetRequestPack* pack = TimelineAnalyzer::GetRequestPack(timeLineInstanceId);
    engine::Object* asset = IllustrationAsset(pack, illustrationName);
    // Tested before the first assignment, so a failed call leaves the previous illustration's
    // state as it was.
    if (asset == nullptr) {
        Debug::LogError("找不到插图" + illustrationName + "请检查！");
        return false;
    }
    illustrationPrefab = dynamic_cast<engine::GameObject*>(asset);
    if (letter) letterPrefab = dynamic_cast<engine::GameObject*>(IllustrationAsset(pack, LetterTemplateKey));
    if (phone) sprite = DialogEntry::SpriteOf(IllustrationAsset(pack, phoneData.phoneImage));
    phoneInfo = phoneData;
    isDialog = dialog;
    isPhone = phone;
    isLetter = letter;
    IsComics = comics;
    letterInfo = letterData;
    SkipNameId = skipNameId;
    // A new object for each showing: a page still holding an earlier info cannot end this wait by
    // clearing it. The flag is set before the event, since a listener may close the page right
    // away.
    info = std::make_shared<IllustrationInfo>();
    info->isPlaying = true;
    if (auto* bus = Core::Event::EventManager::Instance())
        bus->DispatchEvent(Core::Event::GameEventDef::ShowIllustration, info);
    return true;
}

void IllustrationModule::OnStop() {
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(Core::Event::GameEventDef::HideIllustration);
    // The prefabs are plain pointers and are only forgotten here, not destroyed.
    sprite = nullptr;
    illustrationPrefab = nullptr;
    letterPrefab = nullptr;
}

}  // namespace story
