#include "story/timeline/dialog_clip.h"

#include "story/dialogs/dialog_module.h"
#include "story/timeline/freedom_timeline_playable.h"
#include "story/timeline/timeline_manager.h"
#include "story/timeline/timeline_pause.h"

namespace story {

void DialogBehaviour::OnBehaviourPlay(engine::Playable& playable, const engine::FrameData&) {
    TimelineManager& manager = TimelineManager::Get();
    DialogModule& module = manager.GetTrackModule<DialogModule>();
    module.CreateDialogBlock(_timeLineInstanceId, dialogId);
    if (!isEndPause)
        manager.IsPlaying(false);
    else if (manager.timelinePause)
        manager.timelinePause->SetCurDialog(_pausedId);
    module.blackBorder = blackBorder;
    const int32_t instanceId = _timeLineInstanceId;
    module.onSay = [actions = actions, instanceId](int32_t index) {
        auto& freedom = FreedomTimelinePlayable::Instance();
        freedom.setStopLoop(index, false);
        for (const DialogLineAction& a : actions)
            if (a.lineIndex == index && a.timeline)
                freedom.play(a.timeline, instanceId, a.repeatInterval, a.repeatInterval > 0 ? index : -1);
    };
    engine::PlayableDirector* director = playable.director;
    const double clipEnd = director ? director->time - playable.time + playable.duration : 0;
    const bool endPause = isEndPause;
    const int32_t pausedId = _pausedId;
    module.onDialogFinish = [director, clipEnd, endPause, pausedId] {
        TimelineManager* m = TimelineManager::Existing();
        if (m == nullptr) return;
        if (!endPause) {
            if (director != nullptr && m->Director() == director && director->time < clipEnd) director->time = clipEnd;
            m->IsPlaying(true);
        }
        if (m->timelinePause) m->timelinePause->SetCurDialogEnd(pausedId);
    };
    module.OnEnterClip();
}

std::shared_ptr<engine::Playable> DialogClip::CreatePlayable(engine::PlayableGraph& graph, engine::GameObject*) {
    auto b = std::make_shared<DialogBehaviour>(template_);
    b->_timeLineInstanceId = _timelineInstanceID;
    return graph.Create(std::move(b));
}

Framework::Tasks::Task<void> DialogClip::CollectAssetsAsync(std::vector<std::string>& keys) {
    DialogModule& module = TimelineManager::Get().GetTrackModule<DialogModule>();
    for (const auto& row : module.GetEntitiesAsync(template_.dialogId)) {
        for (const auto& k : row->speakerPathList) keys.push_back(k);
        for (const auto& k : row->listenerPathList) keys.push_back(k);
        if (!row->expressionName.empty()) keys.push_back(DialogModule::GetExpression2DNamePath(row->expressionName));
        for (const DialogPicObjData& pic : row->picObjData) {
            if (!pic.name.empty()) keys.push_back(DialogModule::GetDialogNamePath(pic));
            if (!pic.pic.empty()) keys.push_back(DialogModule::GetDialogImagePath(pic));
        }
    }
    for (const DialogLineAction& a : template_.actions)
        if (a.timeline) FreedomTimelinePlayable::SetTimelineAssetInstanceId(a.timeline, _timelineInstanceID);
    return {};
}

}  // namespace story
