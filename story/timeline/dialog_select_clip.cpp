/*
 * Stops a cut-scene at a two-way choice and starts it again once the choice is settled. Starting
 * the clip pauses the timeline, takes a hold on it and launches a coroutine that opens the choice
 * screen and polls until it closes. The two answer callbacks and that coroutine share one state
 * object, which lets a single answer through and tells the coroutine whether the answer's dialog
 * still blocks. The hold is checked before an answer plays and before the timeline resumes. Ahead
 * of playback, the clip also gathers the asset keys of its choice rows and both answers.
 */
#include "story/timeline/dialog_select_clip.h"

#include <exception>

#include "engine/application.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/debug.h"
#include "story/dialogs/dialog_module.h"
#include "story/timeline/dialog_select_module.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/timeline_reader_fields.h"

namespace story {

namespace {

using nlohmann::json;

// What one choice shares between its two answer callbacks and its routine.
struct DialogSelectState {
    // Set by the first accepted callback and tested by both, so a second press or the other button
    // plays nothing.
    bool answered = false;
    // A plain answer's dialog holds the cut-scene until it finishes.
    bool answerHolding = false;
};

// Plays an answer as a dialog clip at the choice clip's place.
void DialogSelectPlayAnswer(const DialogBehaviour& answer, int32_t instanceId, double clipLength,
                            const TimelineHold& hold, const std::shared_ptr<DialogSelectState>& state) {
    TimelineManager* manager = TimelineManager::Existing();
    // A late answer for a cut-scene that has stopped changes nothing.
    if (manager == nullptr || !hold.Current() || state->answered) return;
    state->answered = true;
    // The choice clip's playable may be gone by now; the dialog reads only its length.
    engine::Playable clip;
    clip.duration = clipLength;
    // PlayDialog runs on a copy, so changes to its own fields leave the callback's answer as it
    // was.
    DialogBehaviour dialog = answer;
    dialog.PlayDialog(instanceId, clip, hold.director);
    // The screen is done before a held answer's block: the block, not the screen, resumes.
    state->answerHolding = !answer.isEndPause && !manager->IsPlaying();
    // With isEndPause set, or the timeline already running after PlayDialog, nothing is chained
    // here and the routine resumes the cut-scene when the screen closes.
    if (!state->answerHolding) return;
    DialogModule& module = manager->GetTrackModule<DialogModule>();
    // The existing handler moves into the new one instead of being lost. The flag is cleared
    // before that handler runs, and an empty handler is skipped.
    module.onDialogFinish = [finish = std::move(module.onDialogFinish), state] {
        state->answerHolding = false;
        if (finish) finish();
    };
}

// Everything is taken by value because the coroutine outlives the call that started it; references
// to the caller's locals would dangle after the first suspension.
Framework::Tasks::Task<void> DialogSelectRoutine(int32_t instanceId, int32_t dialogSelectId, std::function<void()> left,
                                                 std::function<void()> right, TimelineHold hold, ClipLabel label,
                                                 std::shared_ptr<DialogSelectState> state) {
    DialogSelectModule& module = TimelineManager::Get().GetTrackModule<DialogSelectModule>();
    auto enter = module.OnEnterClip(instanceId, dialogSelectId, std::move(left), std::move(right));
    std::string failure;
    try {
        co_await enter;
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        // Exceptions of other types offer no text, so a fixed phrase makes failure non-empty and
        // the routine ends below.
        failure = "unknown failure";
    }
    if (!failure.empty()) {
        // The cut-scene stays held: only a stop or skip ends it.
        Debug::LogError("DialogSelectClip - the choice of " + label.ToString() + " did not open: " + failure);
        co_return;
    }
    // Manager, hold and record are looked up again on each pass, since any of them can be gone or
    // replaced while the routine is suspended.
    for (;;) {
        TimelineManager* m = TimelineManager::Existing();
        if (m == nullptr || !hold.Current()) co_return;
        if (!m->GetTrackModule<DialogSelectModule>().info->IsPlaying) break;
        co_await Framework::Tasks::CoScheduler::YieldTask();
    }
    TimelineManager* m = TimelineManager::Existing();
    // A screen closed without an answer leaves answerHolding false, so the cut-scene goes on. If
    // an answer's dialog is blocking, this does nothing and the block resumes the timeline.
    if (m != nullptr && hold.Current() && !state->answerHolding) m->IsPlaying(true);
}

// An answer's fields are a dialog clip's; a refusal names the answer.
void DialogSelectReadAnswer(const json& t, const char* key, int depth, DialogBehaviour& out) {
    const json& answer = TimelineReaderObject(t, key, false);
    try {
        ReadDialogBehaviour(answer, depth, out);
    } catch (const TimelineAssetError& e) {
        // Both answers have the same field names, so the key goes in front: "isCloseBlackBorder 5"
        // becomes "dialogSelectLeft: isCloseBlackBorder 5".
        TimelineReaderFail(std::string(key) + ": " + e.what());
    }
}

}  // namespace

void DialogSelectBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying()) return;
    _playable = &playable;
    // Without a director there is nothing to hold, so this returns before the manager is paused.
    if (playable.director == nullptr) return;
    _director = playable.director;
    TimelineManager& manager = TimelineManager::Get();
    manager.IsPlaying(false);
    const TimelineHold hold = TimelineHold::Take(_director);
    const double clipLength = playable.duration;
    auto state = std::make_shared<DialogSelectState>();
    const int32_t id = _timeLineInstanceId;
    // The callbacks capture copies and not this behaviour, so they still work if it is destroyed
    // before the player answers.
    auto left = [answer = dialogSelectLeft, id, clipLength, hold, state] {
        DialogSelectPlayAnswer(answer, id, clipLength, hold, state);
    };
    auto right = [answer = dialogSelectRight, id, clipLength, hold, state] {
        DialogSelectPlayAnswer(answer, id, clipLength, hold, state);
    };
    // Nobody awaits this task, so the routine has to log a failed opening itself and learn from
    // the hold that its cut-scene has ended.
    DialogSelectRoutine(id, dialogSelectId, std::move(left), std::move(right), hold, label, state);
}

std::vector<std::shared_ptr<engine::TimelineAsset>> DialogSelectBehaviour::GetAllDialogActions() const {
    std::vector<std::shared_ptr<engine::TimelineAsset>> out;
    for (const DialogBehaviour* answer : {&dialogSelectLeft, &dialogSelectRight})
        for (auto& timeline : answer->GetAllDialogActions()) out.push_back(std::move(timeline));
    return out;
}

std::shared_ptr<engine::Playable> DialogSelectClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    // Each playable gets its own copy of the template, so _playable and _director are never
    // written into the authored data. The clip's instance id is stamped on at this point, so it
    // must be set before this call.
    auto b = std::make_shared<DialogSelectBehaviour>(template_);
    b->_timeLineInstanceId = _timelineInstanceID;
    return graph.Create(std::move(b));
}

const std::vector<std::shared_ptr<engine::TimelineAsset>>& DialogSelectClip::GetTimelineAssets(const ClipData&) {
    // Kept in a member because a reference is returned; the next call rebuilds the list behind
    // that reference.
    _actionTimelines = template_.GetAllDialogActions();
    return _actionTimelines;
}

// The caller's vector is used across suspensions, so it must live until the task ends. Keys are
// appended in order: choice rows, left answer, right answer.
Framework::Tasks::Task<void> DialogSelectClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    TimelineManager& manager = TimelineManager::Get();
    auto load = manager.GetTrackModule<DialogSelectModule>().LoadDialogSelectData(template_.dialogSelectId);
    const std::vector<DialogSelectRow> rows = co_await load;
    for (const DialogSelectRow& row : rows) {
        if (!row.speakerName.empty()) keys.push_back(DialogModule::GetSpeakerNamePath(row.speakerName));
        if (!row.icon.empty()) keys.push_back(row.icon);
    }
    DialogModule& dialogs = manager.GetTrackModule<DialogModule>();
    const DialogEntryList leftRows = dialogs.GetEntitiesAsync(template_.dialogSelectLeft.dialogId);
    const DialogEntryList rightRows = dialogs.GetEntitiesAsync(template_.dialogSelectRight.dialogId);
    auto collectLeft = CollectDialogAssets(leftRows, keys);
    // The left answer is finished before the right one starts, so the two never interleave their
    // keys.
    co_await collectLeft;
    auto collectRight = CollectDialogAssets(rightRows, keys);
    co_await collectRight;
}

Framework::Tasks::Task<void> DialogSelectClip::CollectDialogAssets(std::vector<std::shared_ptr<DialogEntryData>> rows,
                                                                   std::vector<std::string>& keys) {
    for (const auto& row : rows)
        if (row) DialogClip::CollectDialogRowKeys(*row, keys);
    // Both answers' actions on each call: an action's keys come twice, the pack keeps one request per key.
    auto actions = DialogClip::CollectActionAssets(template_.GetAllDialogActions(), keys, _timelineInstanceID);
    if (actions.IsValid()) co_await actions;
}

void RegisterDialogSelectClipKinds(TimelineReaderKinds& kinds) {
    // The depth is passed on to both answers, whose actions can contain timelines of their own.
    kinds.clips["DialogSelectClip"] = [](const json& c, int depth) {
        auto clip = std::make_shared<DialogSelectClip>();
        const json& t = TimelineReaderObject(c, "template", false);
        clip->template_.dialogSelectId = TimelineReaderInt(t, "dialogSelectId", 0);
        DialogSelectReadAnswer(t, "dialogSelectLeft", depth, clip->template_.dialogSelectLeft);
        DialogSelectReadAnswer(t, "dialogSelectRight", depth, clip->template_.dialogSelectRight);
        // Name and start sit on the clip object, not in its template. They identify the clip in
        // the log, as in: clip "pick" at 2 s.
        clip->template_.label = {TimelineReaderString(c, "displayName"), TimelineReaderNumber(c, "start", false)};
        return clip;
    };
}

}  // namespace story
