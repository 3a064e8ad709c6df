/*
 * Turns a page clip into one event on the event bus and keeps the record that tells whether that
 * page is still open. OnEnterClip chooses between a page of the other kind, a picture named by the
 * clip and a capture of the camera's view; the last goes through Capture, whose event is raised by
 * its completion callback. A fresh record is stored in info before the event goes out, because the
 * same shared record travels with the event and its isPlaying is how the closing is noticed.
 */
#include "story/timeline/open_ui_module.h"

#include <regex>

#include <nlohmann/json.hpp>

#include "content/requests/asset_request_pack.h"
#include "engine/camera.h"
#include "engine/renderer.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/ab_test_logic.h"
#include "story/dialogs/dialog_block.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_hold.h"
#include "storyworld/camera/capture_camera.h"

namespace story {

namespace {

using Core::Event::GameEventDef;

// The listener gets two arguments when captured holds a value, even false, and one when it is
// empty. Without an event manager nothing is sent.
void OpenUiRaise(uint32_t id, const std::shared_ptr<OpenUIInfo>& info, std::optional<bool> captured) {
    auto* bus = Core::Event::EventManager::Instance();
    if (bus == nullptr) return;
    if (captured)
        bus->DispatchEvent(id, info, *captured);
    else
        bus->DispatchEvent(id, info);
}

// isPlaying is true from the start, so code that polls the record before the page has appeared
// does not take it for a closed one.
std::shared_ptr<OpenUIInfo> OpenUiNewInfo(uint32_t type, std::shared_ptr<engine::Sprite> sprite, uint32_t systemType) {
    auto info = std::make_shared<OpenUIInfo>();
    info->type = type;
    info->isPlaying = true;
    info->sprite = std::move(sprite);
    info->systemType = systemType;
    return info;
}

}  // namespace

std::string OpenUIInfo::ToJson() const {
    // ordered_json keeps the keys in the order written here. An other page of type 3 gives
    // {"type":3,"isPlaying":true,"sprite":"","systemType":0}; a missing sprite becomes an empty
    // name.
    return nlohmann::ordered_json{{"type", type},
                                  {"isPlaying", isPlaying},
                                  {"sprite", sprite ? sprite->name() : std::string()},
                                  {"systemType", systemType}}
        .dump();
}

bool OpenUIModule::ShareWantsCapture() {
    const Core::OptText value = Core::AbTestLogic::GetInstance()->GetShareDataType();
    // \b asks for a word boundary before the "b", and the match is case-sensitive: "x bb" matches,
    // while "a" and "ab" do not. The expression is static so that it is built once.
    static const std::regex wordStartsWithB("\\bb");
    return value && std::regex_search(*value, wordStartsWithB);
}

void OpenUIModule::OnEnterClip(int32_t timeLineInstanceId, bool isOtherUI, uint32_t otherUiType, uint32_t uiType,
                               const std::string& spriteName, uint32_t systemType) {
    ZBDebug::Log("OnEnterClip begin");
    if (isOtherUI) {
        info = OpenUiNewInfo(otherUiType, nullptr, 0);
        ZBDebug::Log("OnEnterClip ShowOtherUI " + info->ToJson());
        // No captured flag and a systemType of 0: the clip's own systemType is not passed on for
        // these pages.
        OpenUiRaise(GameEventDef::ShowOtherUI, info, std::nullopt);
    } else if (ShareWantsCapture()) {
        ZBDebug::Log("OnEnterClip ShowOpenUI 0");
        // The share group comes before the sprite name, so a picture named by the clip is ignored
        // here.
        Capture(uiType, systemType, true);
    } else {
        ZBDebug::Log("OnEnterClip ShowOpenUI 1");
        if (spriteName.empty()) {
            Capture(uiType, systemType, false);
        } else {
            // A key only: a name the pack does not hold is a logged miss.
            std::shared_ptr<engine::Sprite> sprite;
            // A missing pack, a missing or failed request and an asset without a sprite end alike:
            // sprite stays null, the miss is logged, and the page still opens with captured set to
            // false.
            if (AssetBundleMgr::AssetRequestPack* pack = TimelineAnalyzer::GetRequestPack(timeLineInstanceId))
                if (engine::AssetRequestPtr r = pack->Get(spriteName, false); r && r->succeeded())
                    sprite = DialogEntry::SpriteOf(r->asset());
            if (!sprite) ZBDebug::LogError("OpenUIModule - the page picture \"" + spriteName + "\" is not in the cut-scene's assets");
            info = OpenUiNewInfo(uiType, std::move(sprite), systemType);
            ZBDebug::LogFormat("OnEnterClip ShowOpenUI 1 spriteName: {0}, type: {1}, isPlaying: true, systemType: {2}",
                               {spriteName, uiType, systemType});
            OpenUiRaise(GameEventDef::ShowOpenUI, info, false);
        }
    }
    ZBDebug::Log("OnEnterClip end");
}

void OpenUIModule::Capture(uint32_t uiType, uint32_t systemType, bool shareCapture) {
    TimelineManager* manager = TimelineManager::Existing();
    // Taken before the capture starts, so that the callback can tell whether the cut-scene it was
    // made for is still the one playing.
    const TimelineHold hold = TimelineHold::Take(manager ? manager->Director() : nullptr);
    // The page is open from now on: the clip waits for this record until the capture replaces it.
    info = OpenUiNewInfo(uiType, nullptr, systemType);
    auto capture = Global::Singleton::GetInstance<storyworld::CaptureCamera>();
    engine::Camera* camera = engine::Camera::main();
    // shareCapture changes the log text only; the event is the same for both callers.
    auto done = [this, hold, uiType, systemType, shareCapture](engine::Texture* shot) {
        // Released on the next frame: the capture is still inside its own callback here.
        Framework::Tasks::MainThreadContext::Instance().Post([] {
            // Asked when the posted task runs, since the instance may be gone by then.
            if (Global::Singleton::IsCreateInstance<storyworld::CaptureCamera>())
                Global::Singleton::GetInstance<storyworld::CaptureCamera>()->Release();
        });
        // A page for a cut-scene that has stopped meanwhile would never be waited for.
        if (!hold.Current()) return;
        std::shared_ptr<engine::Sprite> sprite;
        if (shot != nullptr) {
            // The page may stay open long after the capture camera is released, so the sprite gets
            // a texture of its own instead of the one passed in.
            auto copy = std::make_shared<engine::Texture>("ScreenCapture", shot->width(), shot->height());
            copy->CopyFrom(*shot);
            sprite = engine::Sprite::Create(
                copy, {0, 0, static_cast<float>(copy->width()), static_cast<float>(copy->height())}, {0.5f, 0.5f});
        }
        // Replaces the placeholder record. Both have isPlaying set, so a poll between the two sees
        // an open page throughout.
        info = OpenUiNewInfo(uiType, std::move(sprite), systemType);
        if (shareCapture)
            ZBDebug::Log("OnEnterClip ShowOpenUI 0 " + info->ToJson());
        else
            ZBDebug::LogFormat("OnEnterClip ShowOpenUI 1 type: {0}, isPlaying: true, systemType: {1}", {uiType, systemType});
        OpenUiRaise(GameEventDef::ShowOpenUI, info, true);
    };
    // The null test comes first, so ApplyAsync is not called without a camera. Both failures run
    // the same callback with no texture, which still posts the release and raises the event with
    // captured true and a null sprite.
    if (camera == nullptr || !capture->ApplyAsync(camera, done)) {
        // No view to capture: the page opens without a picture rather than never.
        ZBDebug::LogError("OpenUIModule - no capture of the main camera; the page opens without a picture");
        done(nullptr);
    }
}

}  // namespace story
