/*
 * Turns a choice's dialog id into a filled DialogSelectInfo and announces it by event. The id
 * leads to a content module name, the name to a binary table, and the matching rows are copied out
 * before the table is released. OnEnterClip puts a new record into `info`, has it filled with
 * texts and pictures looked up by timeline instance, and dispatches the show event last, so a
 * throw while loading keeps the event from going out. OnStop sends the matching hide event. Apart
 * from that, GetQuestionNames lists portrait pictures on disk for tools.
 */
#include "story/timeline/dialog_select_module.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "content/modules/area_utility.h"
#include "content/requests/asset_request_pack.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"
#include "story/dialogs/dialog_block.h"
#include "story/dialogs/dialog_module.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_language.h"
#include "tables/dialog_data_table_generated.h"

namespace story {

namespace {

std::string DialogSelectText(const flatbuffers::String* s) { return s ? s->str() : std::string(); }

// Blocks on get() until the table is loaded, so both LoadDialogSelectData overloads finish without
// suspending. An id without a module, a failed load and a table without data give the same empty
// result.
std::vector<DialogSelectRow> DialogSelectRowsOf(int32_t dialogSelectId) {
    std::vector<DialogSelectRow> rows;
    std::string module;
    if (!AssetBundleMgr::AreaUtility::TryGetModuleName(dialogSelectId, module)) return rows;
    auto holder = config::FlatbufferObjManager::Instance()
                      .LoadNativeBinaryTableAsync<Dialogs::DialogDataTable>("DialogData/Dialog_" + module + ".bin")
                      .get();
    if (!holder) return rows;
    // The rows are copied out: the shared table goes back at once.
    struct Release {
        // A reference to the local holder: Release is declared after it and so is destroyed first,
        // which gives the table back on the early return, on the normal one and on an exception.
        config::FlatbufferObjManager::Holder<Dialogs::DialogDataTable>& h;
        ~Release() { h->Dispose(); }
    } release{holder};
    if (holder->table == nullptr || holder->table->Data() == nullptr) return rows;
    for (const Dialogs::DialogData* row : *holder->table->Data()) {
        // The scan goes on after a match because the question and its answers are separate rows
        // under one id.
        if (row->DialogId() != dialogSelectId) continue;
        DialogSelectRow r;
        r.DialogId = row->DialogId();
        // The cast checks no range. A value outside 1 to 3 stays in the row and matches no case
        // when the record is filled.
        r.type = static_cast<DialogType>(row->DialogType());
        r.language = DialogSelectText(row->Language());
        if (row->SpeakerName() && row->SpeakerName()->size() > 0) r.speakerName = row->SpeakerName()->Get(0)->str();
        r.answerType = row->AnswerType();
        r.icon = DialogSelectText(row->Icon());
        rows.push_back(std::move(r));
    }
    return rows;
}

// The part of a speaker name after its "/" (the whole name without one).
std::string DialogSelectSpeakerShortName(const std::string& name) {
    const size_t slash = name.find('/');
    if (slash == std::string::npos) return name;
    // A second slash ends the part: "npc/Anna/happy" has slashes at 3 and 8, so 8 - 3 - 1 = 4
    // characters from index 4 give "Anna".
    const size_t next = name.find('/', slash + 1);
    return name.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1);
}

// Null covers a missing pack, an empty key and a failed request alike; the caller decides whether
// that is an error.
engine::Object* DialogSelectAsset(AssetBundleMgr::AssetRequestPack* pack, const std::string& key) {
    if (pack == nullptr || key.empty()) return nullptr;
    engine::AssetRequestPtr request = pack->Get(key, false);
    return request && request->succeeded() ? request->asset() : nullptr;
}

}  // namespace

Framework::Tasks::Task<void> DialogSelectModule::OnEnterClip(int32_t timeLineInstanceId, int32_t dialogSelectId,
                                                             std::function<void()> onSelectLeftDialog,
                                                             std::function<void()> onSelectRightDialog) {
    auto record = std::make_shared<DialogSelectInfo>();
    record->IsPlaying = true;
    // Published before the wait, so readers of `info` see IsPlaying during the load. The local
    // `record` keeps this call on its own object even if a later OnEnterClip replaces `info`
    // meanwhile.
    info = record;
    auto load = LoadDialogSelectData(timeLineInstanceId, dialogSelectId, record);
    co_await load;
    if (auto* bus = Core::Event::EventManager::Instance())
        bus->DispatchEvent(Core::Event::GameEventDef::ShowDialogSelectUI, record, std::move(onSelectLeftDialog),
                           std::move(onSelectRightDialog));
}

Framework::Tasks::Task<void> DialogSelectModule::LoadDialogSelectData(int32_t timeLineInstanceId, int32_t dialogSelectId,
                                                                      std::shared_ptr<DialogSelectInfo> record) {
    // No rows is not a failure: the record keeps its defaults and OnEnterClip still raises the
    // event.
    const std::vector<DialogSelectRow> rows = DialogSelectRowsOf(dialogSelectId);
    AssetBundleMgr::AssetRequestPack* pack = TimelineAnalyzer::GetRequestPack(timeLineInstanceId);
    const TimelineLanguage& texts = TimelineLanguageManager::GetTimelineLanguage(timeLineInstanceId);
    // An answer's picture the clip named for the pack must be there.
    auto answerSprite = [&](const std::string& speaker) -> std::shared_ptr<engine::Sprite> {
        // An answer without a speaker is valid and has no picture; just a named picture that
        // cannot be found throws.
        if (speaker.empty()) return nullptr;
        const std::string key = DialogModule::GetSpeakerNamePath(speaker);
        auto sprite = DialogEntry::SpriteOf(DialogSelectAsset(pack, key));
        if (!sprite) throw std::runtime_error("the choice's answer picture \"" + key + "\" is not in the cut-scene's assets");
        return sprite;
    };
    // Row order does not matter, but if two rows share a type the later one overwrites the
    // earlier.
    for (const DialogSelectRow& row : rows) {
        switch (row.type) {
        case DialogType::Question:
            // The record gets the short name, while the picture below is looked up by the full
            // one.
            record->QuestionName = DialogSelectSpeakerShortName(row.speakerName);
            record->QuestionLanguageText = texts.GetLanguageText(row.language);
            record->QuestionSprite = DialogEntry::SpriteOf(DialogSelectAsset(pack, DialogModule::GetSpeakerNamePath(row.speakerName)));
            // Unlike an answer's picture, a missing question picture is logged and the load goes
            // on.
            if (!record->QuestionSprite)
                ZBDebug::LogError("LoadDialogSelectData加载资源失败，SpeakerName = " + row.speakerName);
            break;
        case DialogType::AnswerLeft:
            record->AnswerLeftLanguageText = texts.GetLanguageText(row.language);
            record->AnswerLeftType = row.answerType;
            record->AnswerLeftSprite = answerSprite(row.speakerName);
            // Null when the row names no icon, the asset is missing or it is not a GameObject;
            // none of these stops the load. The raw pointer keeps nothing alive.
            record->AnswerLeftIconGo = dynamic_cast<engine::GameObject*>(DialogSelectAsset(pack, row.icon));
            break;
        case DialogType::AnswerRight:
            record->AnswerRightLanguageText = texts.GetLanguageText(row.language);
            record->AnswerRightType = row.answerType;
            record->AnswerRightSprite = answerSprite(row.speakerName);
            record->AnswerRightIconGo = dynamic_cast<engine::GameObject*>(DialogSelectAsset(pack, row.icon));
            break;
        }
    }
    co_return;
}

// Speaker names come back as stored: the picture key is GetSpeakerNamePath of the name, while the
// icon is a key already.
Framework::Tasks::Task<std::vector<DialogSelectRow>> DialogSelectModule::LoadDialogSelectData(int32_t dialogSelectId) {
    co_return DialogSelectRowsOf(dialogSelectId);
}

void DialogSelectModule::OnStop() {
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(Core::Event::GameEventDef::HideDialogSelectUI);
}

std::vector<std::string> DialogSelectQuestionInfo::GetQuestionNames(const std::string& projectFolder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(projectFolder.empty() ? engine::Application::dataPath() : projectFolder) /
                          "Art/System/UISprite/Questionbox/UIMaps/portrait";
    // The extension match is case-sensitive, so "a.PNG" is left out. A file npc/a.png below the
    // root becomes "portrait/npc/a.png".
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return names;
    // A folder that cannot be read ends the listing, never the tool.
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".png")
            names.push_back((fs::path("portrait") / it->path().lexically_relative(root)).generic_string());
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace story
