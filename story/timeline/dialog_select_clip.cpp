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
    bool answered = false;
    // A plain answer's dialog holds the cut-scene until it finishes.
    bool answerHolding = false;
};

// Plays an answer as a dialog block at the choice clip's place.
void DialogSelectPlayAnswer(const DialogBehaviour& answer, int32_t instanceId, double clipEnd, const TimelineHold& hold,
                            const std::shared_ptr<DialogSelectState>& state) {
    TimelineManager* manager = TimelineManager::Existing();
    // A late answer for a cut-scene that has stopped changes nothing.
    if (manager == nullptr || !hold.Current() || state->answered) return;
    state->answered = true;
    DialogModule& module = manager->GetTrackModule<DialogModule>();
    module.CreateDialogBlock(instanceId, answer.dialogId);
    if (!answer.isEndPause) {
        manager->IsPlaying(false);
        state->answerHolding = true;
    }
    module.blackBorder = answer.blackBorder;
    module.onSay = [actions = answer.actions, instanceId](int32_t index) {
        auto& freedom = FreedomTimelinePlayable::Instance();
        freedom.setStopLoop(index, false);
        for (const DialogLineAction& a : actions)
            if (a.lineIndex == index && a.timeline)
                freedom.play(a.timeline, instanceId, a.repeatInterval, a.repeatInterval > 0 ? index : -1);
    };
    const bool endPause = answer.isEndPause;
    module.onDialogFinish = [hold, clipEnd, endPause, state] {
        TimelineManager* m = TimelineManager::Existing();
        if (m == nullptr || !hold.Current()) return;
        state->answerHolding = false;
        if (endPause) return;
        if (hold.director->time < clipEnd) hold.director->time = clipEnd;
        m->IsPlaying(true);
    };
    module.OnEnterClip();
}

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
        failure = "unknown failure";
    }
    if (!failure.empty()) {
        // The cut-scene stays held: only a stop or skip ends it.
        Debug::LogError("DialogSelectClip - the choice of " + label.ToString() + " did not open: " + failure);
        co_return;
    }
    for (;;) {
        TimelineManager* m = TimelineManager::Existing();
        if (m == nullptr || !hold.Current()) co_return;
        if (!m->GetTrackModule<DialogSelectModule>().info->IsPlaying) break;
        co_await Framework::Tasks::CoScheduler::YieldTask();
    }
    TimelineManager* m = TimelineManager::Existing();
    if (m != nullptr && hold.Current() && !state->answerHolding) m->IsPlaying(true);
}

void DialogSelectAddRowKeys(const DialogEntryData& row, std::vector<std::string>& keys) {
    for (const auto& k : row.speakerPathList) keys.push_back(k);
    for (const auto& k : row.listenerPathList) keys.push_back(k);
    if (!row.expressionName.empty()) keys.push_back(DialogModule::GetExpression2DNamePath(row.expressionName));
    for (const DialogPicObjData& pic : row.picObjData) {
        if (!pic.name.empty()) keys.push_back(DialogModule::GetDialogNamePath(pic));
        if (!pic.pic.empty()) keys.push_back(DialogModule::GetDialogImagePath(pic));
    }
}

DialogBehaviour DialogSelectReadAnswer(const json& t, const char* key, int depth) {
    const json& a = TimelineReaderObject(t, key, false);
    DialogBehaviour b;
    b.dialogId = TimelineReaderInt(a, "dialogId", 0);
    b.isEndPause = TimelineReaderBool(a, "isEndPause", false);
    const int32_t border = TimelineReaderInt(a, "blackBorder", 0);
    if (border < 0 || border > 2) TimelineReaderFail(std::string(key) + ": blackBorder " + std::to_string(border) + " is no border change");
    b.blackBorder = static_cast<BlackBorder>(border);
    if (const json* actions = TimelineReaderField(a, "actions", json::value_t::array, "an array", false))
        for (const auto& x : *actions) {
            if (!x.is_object()) TimelineReaderFail(std::string(key) + ": field \"actions\" must hold objects");
            DialogLineAction action;
            action.lineIndex = TimelineReaderInt(x, "lineIndex", 0);
            action.repeatInterval = static_cast<float>(TimelineReaderNumber(x, "repeatInterval", false, -1));
            if (x.contains("timeline"))
                action.timeline = TimelineAssetReader::ReadTimeline(TimelineReaderObject(x, "timeline", true), depth + 1);
            b.actions.push_back(std::move(action));
        }
    return b;
}

}  // namespace

void DialogSelectBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    if (!engine::Application::isPlaying()) return;
    _playable = &playable;
    if (playable.director == nullptr) return;
    _director = playable.director;
    TimelineManager& manager = TimelineManager::Get();
    manager.IsPlaying(false);
    const TimelineHold hold = TimelineHold::Take(_director);
    const double clipEnd = _director->time - playable.time + playable.duration;
    auto state = std::make_shared<DialogSelectState>();
    const int32_t id = _timeLineInstanceId;
    auto left = [answer = dialogSelectLeft, id, clipEnd, hold, state] {
        DialogSelectPlayAnswer(answer, id, clipEnd, hold, state);
    };
    auto right = [answer = dialogSelectRight, id, clipEnd, hold, state] {
        DialogSelectPlayAnswer(answer, id, clipEnd, hold, state);
    };
    DialogSelectRoutine(id, dialogSelectId, std::move(left), std::move(right), hold, label, state);
}

std::vector<std::shared_ptr<engine::TimelineAsset>> DialogSelectBehaviour::GetAllDialogActions() const {
    std::vector<std::shared_ptr<engine::TimelineAsset>> out;
    for (const DialogBehaviour* answer : {&dialogSelectLeft, &dialogSelectRight})
        for (const DialogLineAction& a : answer->actions)
            if (a.timeline) out.push_back(a.timeline);
    return out;
}

std::shared_ptr<engine::Playable> DialogSelectClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    auto b = std::make_shared<DialogSelectBehaviour>(template_);
    b->_timeLineInstanceId = _timelineInstanceID;
    return graph.Create(std::move(b));
}

const std::vector<std::shared_ptr<engine::TimelineAsset>>& DialogSelectClip::GetTimelineAssets(const ClipData&) {
    _actionTimelines = template_.GetAllDialogActions();
    return _actionTimelines;
}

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
    co_await collectLeft;
    auto collectRight = CollectDialogAssets(rightRows, keys);
    co_await collectRight;
}

Framework::Tasks::Task<void> DialogSelectClip::CollectDialogAssets(std::vector<std::shared_ptr<DialogEntryData>> rows,
                                                                   std::vector<std::string>& keys) {
    for (const auto& row : rows)
        if (row) DialogSelectAddRowKeys(*row, keys);
    const int32_t instanceId = _timelineInstanceID;
    // Both answers' actions on each call: an action's keys come twice, the pack keeps one request per key.
    for (const auto& timeline : template_.GetAllDialogActions())
        for (const auto& track : timeline->outputs())
            for (const auto& clip : track->clips) {
                auto* addressable = dynamic_cast<AddressableClip*>(clip.asset.get());
                if (addressable == nullptr) continue;
                addressable->SetTimelineInstanceId(timeline.get(), instanceId);
                auto collect = addressable->CollectAssetsAsync(keys);
                if (collect.IsValid()) co_await collect;
            }
}

void RegisterDialogSelectClipKinds(TimelineReaderKinds& kinds) {
    kinds.clips["DialogSelectClip"] = [](const json& c, int depth) {
        auto clip = std::make_shared<DialogSelectClip>();
        const json& t = TimelineReaderObject(c, "template", false);
        clip->template_.dialogSelectId = TimelineReaderInt(t, "dialogSelectId", 0);
        clip->template_.dialogSelectLeft = DialogSelectReadAnswer(t, "dialogSelectLeft", depth);
        clip->template_.dialogSelectRight = DialogSelectReadAnswer(t, "dialogSelectRight", depth);
        clip->template_.label = {TimelineReaderString(c, "displayName"), TimelineReaderNumber(c, "start", false)};
        return clip;
    };
}

}  // namespace story
