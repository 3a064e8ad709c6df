#pragma once
// The skip button of a task cut-scene: which cut-scenes get one, when it is
// first shown and from when it is no longer offered, learnt from the
// pre-collector's collect notification. The button belongs to Lua, through
// the five callbacks. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "story/timeline/timeline_analyzer.h"

namespace story {

class TimelineSkip {
public:
    static constexpr double SKipBtnLimitTime = 2.0;
    // The task's SkipType, none without task data; the task manager's by default.
    static inline std::function<std::optional<int32_t>(int32_t taskId)> TaskSkipType;

    TimelineSkip();
    ~TimelineSkip();
    TimelineSkip(const TimelineSkip&) = delete;
    TimelineSkip& operator=(const TimelineSkip&) = delete;

    void OnCollect(const TrackList& tracks);
    void CreateTimelineSkipUi(int32_t taskId, std::function<void(int32_t)> onSkip, bool noTaskShowSkip);
    void ShowTimelineSkipUi(double timelineTime);
    void HideTimelineSkipUi();
    void DestroyTimelineSkipUi();
    void EnableSkipButton(bool enable);
    int32_t GetThreeInOneEventCount() const { return _threeInOneEventCount; }
    void Clear();
    void Dispose();

    double showTimelineSkipBtnTime = 0;
    std::function<void(int32_t taskId, std::function<void()> skipTimelineAction)> createTimelineSkipUiAct;
    std::function<void()> destroyTimelineSkipUiAction;
    std::function<void()> hideTimelineSkipUiAction;
    std::function<void()> showTimelineSkipUiAction;
    std::function<void(bool)> enableSkipButtonAction;
    std::vector<int32_t> NpcList;
    bool IsSowing = false;

    double limitTime() const { return _timelineSKipBtnLimitTime; }
    double lastNeedClickTime() const { return _lastNeedClickTime; }
    bool uiIsCreate() const { return _uiIsCreate; }

private:
    std::vector<double> _threeInOneStartTime;
    std::vector<double> _showSkipAllClipTime;
    std::vector<double> _dialogTime;
    std::vector<double> _openUiViewTime;
    std::vector<double> _illustrationTime;
    int32_t _threeInOneEventCount = 0;
    double _lastNeedClickTime = 0;
    double _timelineEndTime = 0;
    double _timelineFinishTime = 0;
    double _timelineSKipBtnLimitTime = 0;
    bool _uiIsCreate = false;
    int _collectToken = 0;
};

}  // namespace story
