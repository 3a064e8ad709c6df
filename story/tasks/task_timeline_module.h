#pragma once
// A story task's cut-scene: starts it on the cut-scene player and turns the
// player's start, skip and stop into the task side (characters placed for
// the outcome, the world's furniture, camera and touch held, application
// events, the scripts' analytics record). Skipping a task's cut-scene may
// skip the next task's pre-cut-scene too. Main thread only.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/singleton_instance_base.h"
#include "story/timeline/timeline_manager.h"

namespace engine {
class TimelineAsset;
}

namespace story {

class TaskManager;

// The analytics record of one cut-scene, copied into every report.
struct StoryDcStruct {
    std::string storyInlet;
    std::optional<std::string> branchId;
    std::string taskId;
    std::string action;
    std::string chapterId;
    std::string skipType;
    float frameRate = 0;
    float maxFrameRate = 0;
    float minFrameRate = 0;
};

enum class TimelineSource : int32_t { Normal = 0, Task = 1, PetInteract = 2 };

using TimelineCompleteHandler =
    std::function<void(bool realFinish, TimelineStopReason reason, int32_t taskId, const StoryDcStruct& record)>;

// What the module reads of a task row.
struct TaskCutsceneRow {
    std::string Animation;
    std::string TaskName;
    int32_t SkipType = 0;
    int32_t Tag = 0;
    int32_t PreCutscene = 0;
    // PostTasks element 0; 0 for none.
    int32_t NextTask = 0;
};

// The world around the module; the defaults reach the registry's services.
struct TaskTimelineHooks {
    std::function<std::optional<TaskCutsceneRow>(int32_t taskId)> taskRow;
    std::function<bool(int32_t taskId)> needPlayPreCutscene;
    // The cut-scene asset by name; null when it cannot load or is no timeline.
    std::function<std::shared_ptr<engine::TimelineAsset>(const std::string& name)> loadAsset;
    std::function<bool()> worldLoaded;
    std::function<std::optional<int32_t>()> branchRoomId;
    std::function<std::string()> chapterId;
    // Camera control and scene touch together; both exist or the pause is left out.
    std::function<bool()> canHoldInput;
    std::function<void(bool pause)> holdInput;
    std::function<void()> returnCamera;
    std::function<void(int32_t taskId, bool skipped, std::function<void()> complete, bool preCutscene)> setupNpc4Task;
    std::function<void(const std::vector<int32_t>& ids)> stopNpcImm;
    std::function<void()> clearRequestLoadNpcId;
    std::function<void()> clearTranslatorAssets;
    std::function<void(int32_t taskId)> setupWorld4Task;
    std::function<void()> resetThreeInOne;
    // Runs fn after seconds of scaled time.
    std::function<void(float seconds, std::function<void()> fn)> after;
};

class TaskTimelineModule final : public Global::SingletonInstanceBase {
public:
    static constexpr uint32_t kUITaskSkip = 1002;
    static constexpr uint32_t kTaskTimelineReady = 2009;
    static constexpr uint32_t kTaskTimelinePlay = 2010;
    static constexpr uint32_t kTaskEnd = 2011;
    static constexpr uint32_t kTaskUIEnd = 2017;
    static constexpr uint32_t kTimelineStart = 2018;
    static constexpr uint32_t kTaskTimelineComplete = 4020;
    static constexpr uint32_t kFinishedTask = 4022;
    static constexpr float kMissingAnimationDelay = 1.0f;

    static TaskTimelineModule& Get();
    static TaskTimelineModule* Existing();
    // The task of the cut-scene playing now (0: none or no module).
    static int32_t CurrentTaskId();
    // The scripts report a task's cut-scene over; the host fills it.
    static inline std::function<void(int32_t taskId)> ScriptsCutsceneEnded;
    // The host's changes to every module's hooks, after the defaults.
    static inline std::function<void(TaskTimelineHooks&)> HostHooks;

    // A task cut-scene from the content package, by its name or under "Cutscenes/".
    static std::shared_ptr<engine::TimelineAsset> LoadPackagedAsset(const std::string& name);

    TaskTimelineModule();
    ~TaskTimelineModule() override;
    void Init() override {}
    void OnDestroy() override { Dispose(); }
    bool IsInitialized() const override { return true; }

    // Subscriber lists; each returns an id for the matching removal.
    using StartHandler = std::function<void(const StoryDcStruct&)>;
    uint64_t AddOnTimelineStart(StartHandler h) { return _onStart.Add(std::move(h)); }
    uint64_t AddOnTimelineSkip(StartHandler h) { return _onSkip.Add(std::move(h)); }
    uint64_t AddOnTimelineComplete(TimelineCompleteHandler h) { return _onComplete.Add(std::move(h)); }
    void RemoveOnTimelineStart(uint64_t id) { _onStart.Remove(id); }
    void RemoveOnTimelineSkip(uint64_t id) { _onSkip.Remove(id); }
    void RemoveOnTimelineComplete(uint64_t id) { _onComplete.Remove(id); }

    void PlayTimeline(int32_t taskId, const std::string& activityType = "", TimelineSource source = TimelineSource::Task);
    void PlayTimeline(const std::string& assetName, bool noTaskShowSkip = false, const std::string& activityType = "",
                      TimelineSource source = TimelineSource::Task);
    void TimelineSkip();
    void PauseTimeline();
    void ResumeTimeline();
    void Dispose();

    bool IsInTask() const { return _taskId2.first >= 1 || _taskId2.second > 0; }
    bool IsInMainTask() const { return _taskId2.second > 0; }
    int32_t TaskId() const { return _taskId2.first; }
    std::pair<int32_t, int32_t> TaskId2() const { return _taskId2; }
    // A cut-scene another path plays for a task: marks it playing (true) or over.
    void MarkTaskCutscene(int32_t taskId, bool playing);
    TimelineManager& TimelineMgr();
    TaskManager* GetTaskManager();
    const StoryDcStruct& storyDcStruct() const { return _storyDcStruct; }
    StoryDcStruct& storyDcStruct() { return _storyDcStruct; }
    // The skip button's handler (the button passes the task id).
    void OnSkipButton(int32_t taskId);
    bool ChainedSkipAllowed(int32_t taskId);

    TimelineSource timelineSource = TimelineSource::Normal;
    bool NeedSkipEvent = false;
    TaskTimelineHooks hooks;

private:
    template <class H>
    class Subscribers {
    public:
        uint64_t Add(H h) {
            std::lock_guard lock(_m);
            _list.emplace_back(++_next, std::move(h));
            return _next;
        }
        void Remove(uint64_t id) {
            std::lock_guard lock(_m);
            std::erase_if(_list, [id](const auto& p) { return p.first == id; });
        }
        void Clear() {
            std::lock_guard lock(_m);
            _list.clear();
        }
        std::vector<std::pair<uint64_t, H>> Copy() const {
            std::lock_guard lock(_m);
            return _list;
        }

    private:
        mutable std::mutex _m;
        std::vector<std::pair<uint64_t, H>> _list;
        uint64_t _next = 0;
    };

    void PlayTimelineAsync(const std::string& name, int32_t taskId, bool noTaskShowSkip, const std::string& activityType);
    void RenewRecord(int32_t taskId, const std::string& activityType, std::string name);
    void StartReport();
    void CompleteReport(bool realFinish, int32_t taskId);
    void OnPlay(int32_t taskId);
    void OnStop(bool realFinish, TimelineStopReason reason, int32_t taskId, uint64_t run);
    void ChainedSkip(int32_t taskId);
    void ChainedSkipStep(int32_t taskId);
    void CopyFrameRates(bool stop);
    void Send(uint32_t id);
    void HoldInput(bool pause);

    StoryDcStruct _storyDcStruct;
    std::pair<int32_t, int32_t> _taskId2{0, 0};
    int32_t _skipTaskId = 0;
    uint32_t _skipObserverId = 0;
    // Raised by every start; a sequence that finds it raised gives up.
    uint64_t _run = 0;
    // The run whose camera and touch are held; 0: none.
    uint64_t _heldRun = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    Subscribers<StartHandler> _onStart, _onSkip;
    Subscribers<TimelineCompleteHandler> _onComplete;
};

}  // namespace story
