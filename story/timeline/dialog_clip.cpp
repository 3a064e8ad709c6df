/*
 * Plays a dialog from a cut-scene clip and, before that, names the assets the dialog needs.
 * Reading fills a clip's template; making a playable copies it into a behaviour, which at its
 * start hands the block to the dialog module with two handlers: one starts a line's action
 * timelines, the other lets the cut-scene go on. Collecting takes a separate way over the same
 * template, first the dialog's rows, then the clips nested in its action timelines. The instance
 * id and the pause id have to be set on the clip before the playable is made, since the behaviour
 * works on its copy.
 */
#include "story/timeline/dialog_clip.h"

#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "runtime/core/singleton.h"
#include "services/gm/gm_behaviour.h"
#include "story/dialogs/dialog_module.h"
#include "story/tasks/task_timeline_module.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/timeline_pause.h"
#include "story/timeline/timeline_reader_fields.h"

namespace story {

namespace {

bool DialogClipTaskLineSkipping() {
    TaskTimelineModule* tasks = TaskTimelineModule::Existing();
    return tasks != nullptr && tasks->NeedSkipEvent;
}

// The clips inside the action timelines, each beside the timeline it sits in.
using DialogClipNested = std::vector<std::pair<const engine::TimelineAsset*, IAddressableClip*>>;

// One after the other, so that the keys keep the clips' order.
Framework::Tasks::Task<void> DialogClipCollectNested(DialogClipNested nested, std::vector<std::string>& keys,
                                                     int32_t instanceId) {
    // The list belongs to the coroutine and stays across each wait, but keys is a reference: it
    // has to live until the task is done, and so do the timelines and clips behind the raw
    // pointers.
    for (auto& [timeline, clip] : nested) {
        clip->SetTimelineInstanceId(timeline, instanceId);
        auto t = clip->CollectAssetsAsync(keys);
        // An invalid task stands for a clip with nothing to wait for.
        if (t.IsValid()) co_await t;
    }
}

}  // namespace

void DialogBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying() || DialogClipTaskLineSkipping()) return;
    if (playable.director == nullptr) return;
    PlayDialog(_timeLineInstanceId, playable, playable.director);
}

void DialogBehaviour::OnPlayableDestroy(engine::Playable& playable) {
    engine::PlayableBehaviour::OnPlayableDestroy(playable);
    // A release empties the handle, so a second call here or the action's destructor finds nothing
    // to lower. The copy kept by the module's line handler holds counts of its own and is not
    // touched.
    for (DialogActions& line : actions)
        for (DialogAction& a : line.actions) a.ReleaseOperatorReference();
}

void DialogBehaviour::PlayDialog(int32_t instanceId, engine::Playable& playable, engine::PlayableDirector* director) {
    TimelineManager& manager = TimelineManager::Get();
    DialogModule& module = manager.GetTrackModule<DialogModule>();
    // The block is made before the developer switch is looked at, so it exists even when no dialog
    // is shown.
    module.CreateDialogBlock(instanceId, dialogId);
    if (GmBehaviour::Instance().isDialog()) {
        // No screen and no hold: an earlier dialog's handlers must not answer for this block.
        module.onSay = nullptr;
        module.onDialogFinish = nullptr;
        manager.IsPlaying(true);
        return;
    }
    if (!isEndPause) manager.IsPlaying(false);
    module.blackBorder = isCloseBlackBorder;
    // The line handler keeps its own copy: the behaviour goes with its graph.
    DialogBehaviour lines;
    // OnSay reads the actions and the instance id and nothing else of the behaviour, so these two
    // are all the copy needs.
    lines.actions = actions;
    // The block's cut-scene: a choice's answer carries no instance id of its own.
    lines._timeLineInstanceId = instanceId;
    module.onSay = [lines = std::move(lines)](int32_t index) { lines.OnSay(index); };
    const uint64_t generation = manager.PlayGeneration();
    const double length = playable.duration;
    const bool endPause = isEndPause;
    const int32_t pausedId = _pausedId;
    // Captures values and no pointer to the behaviour, which may be gone by the finish. The
    // director is a raw pointer, used only once it has been found equal to the manager's current
    // one.
    module.onDialogFinish = [director, generation, length, endPause, pausedId] {
        TimelineManager* m = TimelineManager::Existing();
        // Only the cut-scene this dialog held goes on.
        if (m == nullptr || m->PlayGeneration() != generation || m->Director() == nullptr || !m->Director()->isPlaying())
            return;
        // A plain clip's director stands near the clip's start, so adding the length takes it to
        // the clip's end: held at 10 with a length of 1, it goes on from 11 and the clip does not
        // start again. An end-pause clip runs its length while the dialog is open and gets no
        // jump.
        if (!endPause && director != nullptr && m->Director() == director) director->time += length;
        m->IsPlaying(true);
        if (m->GetTrackModule<DialogModule>().index > 0 && m->timelinePause) m->timelinePause->SetCurDialogEnd(pausedId);
    };
    if (manager.timelinePause) manager.timelinePause->SetCurDialog(_pausedId);
    // Comes last: entering the clip may bring up the first line, and by then both handlers and the
    // pause id must be in place.
    module.OnEnterClip();
}

void DialogBehaviour::OnSay(int32_t lineIndex) const {
    auto& freedom = FreedomTimelinePlayable::Instance();
    // The stop flag is cleared before the range check, so a line without an entry, such as -1,
    // clears it too.
    freedom.setStopLoop(lineIndex, false);
    if (lineIndex < 0 || static_cast<size_t>(lineIndex) >= actions.size()) return;
    for (const DialogAction& a : actions[static_cast<size_t>(lineIndex)].actions)
        if (a.timelineAsset) freedom.play(a.timelineAsset, _timeLineInstanceId, a.loop, lineIndex);
}

std::vector<std::shared_ptr<engine::TimelineAsset>> DialogBehaviour::GetAllDialogActions() const {
    std::vector<std::shared_ptr<engine::TimelineAsset>> out;
    for (const DialogActions& line : actions)
        for (const DialogAction& a : line.actions)
            if (a.timelineAsset) out.push_back(a.timelineAsset);
    return out;
}

std::shared_ptr<engine::Playable> DialogClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    // The pause id comes along in the copied template; the instance id is kept on the clip itself
    // and has to be put in.
    auto b = std::make_shared<DialogBehaviour>(template_);
    b->_timeLineInstanceId = _timelineInstanceID;
    return graph.Create(std::move(b));
}

const std::vector<std::shared_ptr<engine::TimelineAsset>>& DialogClip::GetTimelineAssets(const ClipData&) {
    // The member is rebuilt on each call, so a reference returned earlier shows the new content
    // and iterators into it no longer hold.
    _timelineAssets = template_.GetAllDialogActions();
    return _timelineAssets;
}

const std::vector<ClipAsset>& DialogClip::GetClipAssets(const ClipData&) {
    _clipAssets.clear();
    for (const auto& timeline : template_.GetAllDialogActions()) {
        TrackList tracks;
        TimelineAnalyzer::GetTrackAssets(timeline->outputs(), tracks, true);
        for (const auto& track : tracks) {
            auto* addressable = dynamic_cast<AddressableTrack*>(track.get());
            if (addressable == nullptr) continue;
            for (IAddressableClip* clip : addressable->GetAddressableClips()) {
                const auto& assets = clip->GetClipAssets(ClipData{timeline.get(), track.get(), clip});
                _clipAssets.insert(_clipAssets.end(), assets.begin(), assets.end());
            }
        }
    }
    return _clipAssets;
}

void DialogClip::CollectDialogRowKeys(const DialogEntryData& row, std::vector<std::string>& keys) {
    for (const auto& k : row.speakerPathList)
        if (!k.empty()) keys.emplace_back(k);
    for (const auto& k : row.listenerPathList)
        if (!k.empty()) keys.emplace_back(k);
    if (!row.expressionName.empty()) keys.push_back(DialogModule::GetExpression2DNamePath(row.expressionName));
    for (const DialogPicObjData& pic : row.picObjData) {
        if (!pic.name.empty()) keys.push_back(DialogModule::GetDialogNamePath(pic));
        if (!pic.pic.empty()) keys.push_back(DialogModule::GetDialogImagePath(pic));
    }
}

void DialogClip::CollectDialogKeys(int32_t dialogId, std::vector<std::string>& keys) {
    DialogModule& module = TimelineManager::Get().GetTrackModule<DialogModule>();
    for (const auto& row : module.GetEntitiesAsync(dialogId))
        if (row) CollectDialogRowKeys(*row, keys);
}

Framework::Tasks::Task<void> DialogClip::CollectActionAssets(
    const std::vector<std::shared_ptr<engine::TimelineAsset>>& timelines, std::vector<std::string>& keys,
    int32_t instanceId) {
    DialogClipNested nested;
    for (const auto& timeline : timelines) {
        if (!timeline) continue;
        for (const auto& track : timeline->outputs()) {
            if (!track) continue;
            for (const auto& clip : track->clips)
                if (auto* addressable = dynamic_cast<AddressableClip*>(clip.asset.get()))
                    nested.emplace_back(timeline.get(), addressable);
        }
    }
    // No coroutine is started for an empty list; the caller gets an empty task and has to check
    // IsValid before waiting on it.
    if (nested.empty()) return {};
    return DialogClipCollectNested(std::move(nested), keys, instanceId);
}

Framework::Tasks::Task<void> DialogClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    CollectDialogKeys(template_.dialogId, keys);
    // The temporary list is read before this call returns. After that the template's own shared
    // pointers keep the nested timelines alive, so the clip must outlive the task.
    return CollectActionAssets(template_.GetAllDialogActions(), keys, _timelineInstanceID);
}

void ReadDialogBehaviour(const nlohmann::json& t, int depth, DialogBehaviour& out) {
    out.dialogId = TimelineReaderInt(t, "dialogId", 0);
    out.isEndPause = TimelineReaderBool(t, "isEndPause", false);
    const int32_t border = TimelineReaderInt(t, "isCloseBlackBorder", 0);
    // Checked while still a number, so that no value outside 0 to 2 is cast to the enumeration.
    if (border < 0 || border > 2)
        TimelineReaderFail("isCloseBlackBorder " + std::to_string(border) + " is no border change");
    out.isCloseBlackBorder = static_cast<BlackBorder>(border);
    const nlohmann::json* lines = TimelineReaderField(t, "actions", nlohmann::json::value_t::array, "an array", false);
    if (!lines) return;
    for (const auto& line : *lines) {
        if (!line.is_object()) TimelineReaderFail("field \"actions\" must hold objects");
        DialogActions entry;
        if (const nlohmann::json* list =
                TimelineReaderField(line, "actions", nlohmann::json::value_t::array, "an array", false))
            for (const auto& a : *list) {
                if (!a.is_object()) TimelineReaderFail("field \"actions\" must hold objects");
                DialogAction action;
                action.loop = TimelineReaderFloat(a, "loop", 0);
                if (a.contains("timelineAsset"))
                    action.timelineAsset =
                        TimelineAssetReader::ReadTimeline(TimelineReaderObject(a, "timelineAsset", true), depth + 1);
                action.timelineAssetName = TimelineReaderString(a, "timelineAssetName");
                entry.actions.push_back(std::move(action));
            }
        out.actions.push_back(std::move(entry));
    }
}

void RegisterDialogClipKinds(TimelineReaderKinds& kinds) {
    kinds.tracks["DialogTrack"] = [] { return std::make_shared<DialogTrack>(); };
    kinds.clips["DialogClip"] = [](const nlohmann::json& c, int depth) {
        auto clip = std::make_shared<DialogClip>();
        ReadDialogBehaviour(TimelineReaderObject(c, "template", false), depth, clip->template_);
        return clip;
    };
}

}  // namespace story
