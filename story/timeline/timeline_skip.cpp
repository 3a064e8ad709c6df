/*
 * Works out from a collected cut-scene when its skip button may be shown, and drives that button
 * through callbacks. OnCollect gathers clip times on each analyzer notification;
 * CreateTimelineSkipUi turns them into a first show time, a limit and the last moment that needs a
 * click, so the collect has to come first. The show time is left in the public
 * showTimelineSkipBtnTime, while ShowTimelineSkipUi checks the other two. _uiIsCreate keeps a
 * second create from doing anything until DestroyTimelineSkipUi or Dispose.
 */
#include "story/timeline/timeline_skip.h"

#include <algorithm>

#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "story/tasks/task_manager.h"
#include "story/timeline/addressable_clip.h"

namespace story {

namespace {

constexpr uint32_t kTimelineSkipUITaskSkip = 1002;

// Gives none when there is no task manager or no row for the task; CreateTimelineSkipUi then makes
// no button.
std::optional<int32_t> TimelineSkipTaskManagerSkipType(int32_t taskId) {
    if (!Global::Singleton::IsCreateInstance<TaskManager>()) return std::nullopt;
    auto tm = Global::Singleton::GetInstance<TaskManager>();
    const auto* row = tm ? tm->GetTaskData(taskId) : nullptr;
    if (!row) return std::nullopt;
    return row->SkipType();
}

CutsceneKind TimelineSkipKindOf(const ICutsceneKind* k) { return k ? k->cutsceneKind() : CutsceneKind::Other; }

}  // namespace

TimelineSkip::TimelineSkip() {
    // The callback holds this, so the destructor has to unsubscribe and the class can't be copied.
    _collectToken = TimelineAnalyzer::Subscribe([this](const TrackList& tracks) { OnCollect(tracks); });
}

TimelineSkip::~TimelineSkip() { TimelineAnalyzer::Unsubscribe(_collectToken); }

void TimelineSkip::OnCollect(const TrackList& tracks) {
    _threeInOneEventCount = 0;
    Clear();
    NpcList.clear();
    for (auto* list : {&_threeInOneStartTime, &_showSkipAllClipTime, &_dialogTime, &_openUiViewTime, &_illustrationTime})
        list->reserve(10);
    _timelineEndTime = 0;
    _timelineFinishTime = 0;
    for (const auto& track : tracks) {
        const CutsceneKind tk = TimelineSkipKindOf(dynamic_cast<const ICutsceneKind*>(track.get()));
        if (tk == CutsceneKind::FinishTrack) _timelineFinishTime = track->start();
        _timelineEndTime = std::max(_timelineEndTime, track->end());
        // The end time above counts every track, but clips are looked at on these four kinds only.
        if (tk != CutsceneKind::ThreeInOneTrack && tk != CutsceneKind::DialogTrack &&
            tk != CutsceneKind::ShowSkipAllTrack && tk != CutsceneKind::NpcTrack)
            continue;
        for (const auto& clip : track->clips) {
            auto* kind = dynamic_cast<const ICutsceneKind*>(clip.asset.get());
            switch (TimelineSkipKindOf(kind)) {
            case CutsceneKind::ThreeInOneClip:
                // The clip's end is kept, since the button waits for the last of these clips to be
                // over: ends at 4 and 9 give a show time of 9.
                _threeInOneStartTime.push_back(clip.end);
                ++_threeInOneEventCount;
                break;
            case CutsceneKind::ShowSkipAllClip: _showSkipAllClipTime.push_back(clip.start); break;
            // kind is not null here, because a null one maps to Other.
            case CutsceneKind::NpcClip: NpcList.push_back(kind->npcName()); break;
            case CutsceneKind::DialogClip: _dialogTime.push_back(clip.end); break;
            case CutsceneKind::OpenUiClip: _openUiViewTime.push_back(clip.start); break;
            case CutsceneKind::IllustrationClip: _illustrationTime.push_back(clip.start); break;
            default: break;
            }
        }
    }
}

void TimelineSkip::CreateTimelineSkipUi(int32_t taskId, std::function<void(int32_t)> onSkip, bool noTaskShowSkip) {
    if (!noTaskShowSkip) {
        const auto skipType = TaskSkipType ? TaskSkipType(taskId) : TimelineSkipTaskManagerSkipType(taskId);
        if (!skipType || *skipType == 1) return;
    }
    if (_uiIsCreate) return;
    // A finish track starting at 0.1 or earlier counts as none. With a finish at 30 and a last
    // track end of 34 the limit is 28; without the finish it is 32.
    const double finish = _timelineFinishTime > 0.1 ? _timelineFinishTime : _timelineEndTime;
    _timelineSKipBtnLimitTime = finish - SKipBtnLimitTime;
    if (createTimelineSkipUiAct) {
        createTimelineSkipUiAct(taskId, [taskId, onSkip = std::move(onSkip)] {
            if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(kTimelineSkipUITaskSkip);
            if (onSkip) onSkip(taskId);
        });
    }
    showTimelineSkipBtnTime = 0;
    _uiIsCreate = true;
    IsSowing = true;
    _lastNeedClickTime = 0;
    for (const auto* list : {&_dialogTime, &_openUiViewTime, &_illustrationTime})
        for (double t : *list) _lastNeedClickTime = std::max(_lastNeedClickTime, t);
    if (!_showSkipAllClipTime.empty()) {
        HideTimelineSkipUi();
        showTimelineSkipBtnTime = *std::min_element(_showSkipAllClipTime.begin(), _showSkipAllClipTime.end());
    } else if (_threeInOneStartTime.empty()) {
        // Time 0 passes the limit check even in a cut-scene shorter than two seconds, as
        // _lastNeedClickTime is not below 0.
        ShowTimelineSkipUi(0);
        return;
    } else {
        HideTimelineSkipUi();
        showTimelineSkipBtnTime = *std::max_element(_threeInOneStartTime.begin(), _threeInOneStartTime.end());
    }
    Clear();
}

void TimelineSkip::ShowTimelineSkipUi(double timelineTime) {
    if (!_uiIsCreate) return;
    // Past the limit the button is still offered while a click is to come: with a limit of 28 and
    // a last click at 29, 28.5 shows it and 29.5 does not.
    if (timelineTime > _timelineSKipBtnLimitTime && _lastNeedClickTime < timelineTime) return;
    if (showTimelineSkipUiAction) showTimelineSkipUiAction();
    IsSowing = true;
}

void TimelineSkip::HideTimelineSkipUi() {
    if (hideTimelineSkipUiAction) hideTimelineSkipUiAction();
    IsSowing = false;
}

void TimelineSkip::DestroyTimelineSkipUi() {
    if (!_uiIsCreate) return;
    if (destroyTimelineSkipUiAction) destroyTimelineSkipUiAction();
    _uiIsCreate = false;
    IsSowing = false;
}

void TimelineSkip::EnableSkipButton(bool enable) {
    if (enableSkipButtonAction) enableSkipButtonAction(enable);
}

void TimelineSkip::Clear() {
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    for (auto* list : {&_threeInOneStartTime, &_showSkipAllClipTime, &_dialogTime, &_openUiViewTime, &_illustrationTime})
        std::vector<double>().swap(*list);
}

void TimelineSkip::Dispose() {
    // The destroy callback is not called here, and DestroyTimelineSkipUi returns early from now
    // on, so a button still up has to be destroyed before this.
    _uiIsCreate = false;
    TimelineAnalyzer::Unsubscribe(_collectToken);
    _collectToken = 0;
    Clear();
}

}  // namespace story
