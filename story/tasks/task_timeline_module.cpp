/*
 * Plays story cut-scenes one at a time, by task id or by asset name. PlayTimelineAsync ends the
 * previous one, loads and prepares the asset, then gives TimelineManager a start and a stop
 * callback; these send events, call the report listeners and, after a real finish, apply the
 * task's changes to characters and world. Game systems are mostly reached through the hooks filled
 * in by the constructor. Late callbacks are held off by two shared values: _alive, cleared by the
 * destructor, and _run, raised by each new play. A skip either ends one cut-scene or chains into
 * the next task's.
 */
#include "story/tasks/task_timeline_module.h"

#include "content/loading/bundle_asset_loader.h"
#include "engine/asset_bundle.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"
#include "runtime/input/home_touch_interactive.h"
#include "runtime/logging/debug.h"
#include "story/npc/npc_behavior_manager.h"
#include "story/npc/npc_controller_manager.h"
#include "story/tasks/task_chapter_module.h"
#include "story/tasks/task_manager.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/furniture_choice/three_in_one_manager.h"
#include "storyworld/scene/isometric_scene.h"
#include "storyworld/transitions/slice_translator.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"

namespace story {

namespace {

// Returns null both when no task manager has been created and when it exists but is not
// initialized; the hooks below treat either case as having no task data.
TaskManager* TaskTimelineTaskLine() {
    if (!Global::Singleton::IsCreateInstance<TaskManager>()) return nullptr;
    TaskManager* tasks = Global::Singleton::GetInstance<TaskManager>().get();
    return tasks && tasks->IsInitialized() ? tasks : nullptr;
}

}  // namespace

// Tries the bare name first, then the folder: "intro" is looked up as "intro" and then as
// "Cutscenes/intro". Only a key that yields no asset moves the search on. Text that is found but
// does not parse ends it with null, even if the second key could have worked.
std::shared_ptr<engine::TimelineAsset> TaskTimelineModule::LoadPackagedAsset(const std::string& name) {
    for (const std::string& key : {name, "Cutscenes/" + name}) {
        std::string text;
        bool found = false;
        // The callback writes to locals by reference and found is read right after the call, so
        // this relies on the loader running it before LoadAssetSync returns.
        auto request = AssetBundleMgr::BundleAssetLoader::LoadAssetSync(
            key, TimelineManager::AssetKind, [&](engine::Object* a, const engine::AssetRequestPtr&) {
                if (auto* asset = dynamic_cast<engine::Asset*>(a)) {
                    text = asset->text();
                    found = true;
                }
            });
        if (request) request->Release();
        if (!found) continue;
        std::string error;
        auto tl = TimelineAssetReader::TryRead(text, error);
        if (!tl) {
            Debug::LogError("cut-scene " + name + " is no timeline: " + error);
            return nullptr;
        }
        // The fallback is the requested name without the "Cutscenes/" prefix, whichever key
        // matched.
        if (tl->name.empty()) tl->name = name;
        return tl;
    }
    return nullptr;
}

namespace {

NpcControllerManager* TaskTimelineNpcs() { return NpcControllerManager::Current(); }

}  // namespace

TaskTimelineModule& TaskTimelineModule::Get() { return *Global::Singleton::GetInstance<TaskTimelineModule>(); }

// Unlike Get(), gives null when there is no module yet, so a mere query can be made at any time.
TaskTimelineModule* TaskTimelineModule::Existing() {
    if (!Global::Singleton::IsCreateInstance<TaskTimelineModule>()) return nullptr;
    return Global::Singleton::GetInstance<TaskTimelineModule>().get();
}

int32_t TaskTimelineModule::CurrentTaskId() {
    TaskTimelineModule* m = Existing();
    return m ? m->TaskId() : 0;
}

// Fills in the default hooks. They look up their managers at each call instead of keeping
// pointers, so the module can be built before the world or the task table exists.
TaskTimelineModule::TaskTimelineModule() {
    // Copies the needed fields out of the table row, so the result owns its strings. Only the
    // first follow-up task is kept: PostTasks [10101002, 10101003] gives NextTask 10101002.
    hooks.taskRow = [](int32_t taskId) -> std::optional<TaskCutsceneRow> {
        TaskManager* tasks = TaskTimelineTaskLine();
        const auto* row = tasks ? tasks->GetTaskData(taskId) : nullptr;
        if (!row) return std::nullopt;
        TaskCutsceneRow r;
        if (row->Animation()) r.Animation = row->Animation()->str();
        if (row->TaskName()) r.TaskName = row->TaskName()->str();
        r.SkipType = row->SkipType();
        r.Tag = row->Tag();
        r.PreCutscene = row->PreCutscene();
        if (row->PostTasks() && row->PostTasks()->size() > 0) r.NextTask = row->PostTasks()->Get(0);
        return r;
    };
    hooks.needPlayPreCutscene = [](int32_t taskId) {
        TaskManager* tasks = TaskTimelineTaskLine();
        return tasks && tasks->NeedPlayPreCutscene(taskId);
    };
    hooks.loadAsset = LoadPackagedAsset;
    // The presence of the NPC controller manager stands for a loaded world; without it OnStop
    // applies no task changes.
    hooks.worldLoaded = [] { return TaskTimelineNpcs() != nullptr; };
    hooks.branchRoomId = []() -> std::optional<int32_t> {
        storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance();
        if (world && world->IsBranchRoom()) return world->RoomId();
        return std::nullopt;
    };
    hooks.chapterId = [] {
        TaskManager* tasks = TaskTimelineTaskLine();
        const auto* chapter = tasks ? tasks->ChapterModule().CurrentChapter : nullptr;
        return chapter ? std::to_string(chapter->ChapterId()) : std::string();
    };
    hooks.canHoldInput = [] {
        return storyworld::BaseCameraController::Root() && Core::TouchSystem::HomeTouchInteractive::Root();
    };
    // Looks both roots up again although canHoldInput tests them too, because the resume comes
    // much later than the pause and either may be gone by then.
    hooks.holdInput = [](bool pause) {
        auto* camera = storyworld::BaseCameraController::Root();
        auto* touch = Core::TouchSystem::HomeTouchInteractive::Root();
        if (!camera || !touch) return;
        if (pause) {
            camera->pauseCameraController();
            touch->pauseTouchInteractive();
        } else {
            camera->resumeCameraController();
            touch->resumeTouchInteractive();
        }
    };
    hooks.returnCamera = [] {
        if (auto* camera = storyworld::BaseCameraController::Root()) camera->ApplyReturnCamera();
    };
    hooks.setupNpc4Task = [](int32_t taskId, bool skipped, std::function<void()> complete, bool pre) {
        if (auto* npcs = TaskTimelineNpcs()) npcs->SetupNpc4Task(taskId, skipped, std::move(complete), pre);
    };
    hooks.stopNpcImm = [](const std::vector<int32_t>& ids) {
        if (auto* npcs = TaskTimelineNpcs()) npcs->StopNpcImm(ids);
    };
    hooks.clearRequestLoadNpcId = [] {
        if (auto* npcs = TaskTimelineNpcs()) npcs->ClearRequestLoadNpcId();
    };
    hooks.setupWorld4Task = [](int32_t taskId) {
        if (auto* world = storyworld::IsometricWorldBehavior::Instance()) world->SetupWorld4Task(taskId);
    };
    // Transitions still playing when a task cut-scene ends finish at once,
    // before the task's changes land.
    hooks.clearTranslatorAssets = [] {
        storyworld::IsometricWorld* world = storyworld::IsometricWorldBehavior::Instance();
        if (world && world->Scene()) world->Scene()->Translator().ClearTranslatorAssets();
    };
    hooks.resetThreeInOne = [] {
        if (Global::Singleton::IsCreateInstance<storyworld::ThreeInOneManager>())
            storyworld::ThreeInOneManager::Instance().Reset();
    };
    hooks.after = [](float seconds, std::function<void()> fn) {
        Core::Manager::TimeManager::Instance()->timer(seconds, std::move(fn));
    };
    // Runs last, so a host can replace any default set above.
    if (HostHooks) HostHooks(hooks);
}

// Callbacks hold their own share of the _alive flag, so they can still read it after the module is
// gone and return before touching a member. The skip observer is removed as well, since its
// handler captures this.
TaskTimelineModule::~TaskTimelineModule() {
    *_alive = false;
    if (_skipObserverId)
        if (auto* bus = Core::Event::EventManager::Instance()) bus->UnRegisterObserver(_skipObserverId);
}

TimelineManager& TaskTimelineModule::TimelineMgr() { return TimelineManager::Get(); }

TaskManager* TaskTimelineModule::GetTaskManager() { return TaskTimelineTaskLine(); }

// Drops the listeners only; a running cut-scene goes on and its stop is still handled.
void TaskTimelineModule::Dispose() {
    _onStart.Clear();
    _onSkip.Clear();
    _onComplete.Clear();
}

void TaskTimelineModule::Send(uint32_t id) {
    if (auto* bus = Core::Event::EventManager::Instance()) bus->DispatchEvent(id);
}

// A hold made here is not noted in _heldRun, so OnStop does not release it; the caller must pair
// true with false.
void TaskTimelineModule::HoldInput(bool pause) {
    if (hooks.canHoldInput && hooks.canHoldInput() && hooks.holdInput) hooks.holdInput(pause);
}

// Clearing works only for the task that is still marked: after (7, true) and (8, true), a late (7,
// false) leaves 8 marked.
void TaskTimelineModule::MarkTaskCutscene(int32_t taskId, bool playing) {
    if (playing)
        _taskId2 = {taskId, 1};
    else if (_taskId2.first == taskId)
        _taskId2 = {0, 0};
}

// An unknown task id is ignored without any report. A known task with no animation still produces
// a start and a complete report, so listeners waiting for the end are not left hanging.
void TaskTimelineModule::PlayTimeline(int32_t taskId, const std::string& activityType, TimelineSource source) {
    ZBDebug::Log("TaskTimelineModule.PlayTimeline 0");
    std::optional<TaskCutsceneRow> row = hooks.taskRow ? hooks.taskRow(taskId) : std::nullopt;
    if (!row) return;
    ZBDebug::Log("TaskTimelineModule.PlayTimeline 1");
    if (!row->Animation.empty()) {
        ZBDebug::Log("TaskTimelineModule.PlayTimeline 3");
        timelineSource = source;
        PlayTimelineAsync(row->Animation, taskId, false, activityType);
        return;
    }
    ZBDebug::Log("TaskTimelineModule.PlayTimeline 2");
    Debug::LogError("任务" + row->TaskName + "没有填写对应的Timeline资源");
    StartReport();
    // Set before the report is queued, because CompleteReport takes the reason from the player and
    // not from an argument.
    TimelineMgr().stopReason = TimelineStopReason::Error;
    auto alive = _alive;
    auto report = [this, alive] {
        if (*alive) CompleteReport(true, 0);
    };
    if (hooks.after)
        hooks.after(kMissingAnimationDelay, report);
    else
        report();
}

// Plays with task id 0, which makes OnStop take its branch without task row, world setup or
// finished-task event.
void TaskTimelineModule::PlayTimeline(const std::string& assetName, bool noTaskShowSkip, const std::string& activityType,
                                      TimelineSource source) {
    timelineSource = source;
    PlayTimelineAsync(assetName, 0, noTaskShowSkip, activityType);
}

void TaskTimelineModule::PlayTimelineAsync(const std::string& name, int32_t taskId, bool noTaskShowSkip,
                                           const std::string& activityType) {
    ZBDebug::Log("TaskTimelineModule.PlayTimelineAsync 0");
    TimelineManager& player = TimelineMgr();
    // The old cut-scene is skipped before the run number, task mark and record change, so whatever
    // its stop callback does during this call still sees its own data.
    player.Skip();
    player.IsReady = false;
    // Identifies this play. If A starts as run 1 and B as run 2 while A is still preparing, A's
    // completion compares 1 with 2 and returns.
    const uint64_t run = ++_run;
    _taskId2 = {taskId, 1};
    RenewRecord(taskId, activityType, name);
    Send(kTimelineStart);
    if (hooks.resetThreeInOne) hooks.resetThreeInOne();

    ZBDebug::Log("TaskTimelineModule.PlayTimelineAsync 1");
    std::shared_ptr<engine::TimelineAsset> asset = hooks.loadAsset ? hooks.loadAsset(name) : nullptr;
    NPCBehaviorManager::Instance().OnTaskBegin(taskId);
    ZBDebug::Log("TaskTimelineModule.PlayTimelineAsync 4");
    // Nothing playable: the cut-scene ends at once with an error, as a real stop.
    auto fail = [this, taskId, run, name] {
        Debug::LogError("cut-scene " + name + " cannot be played");
        // The reason is stored on the player for CompleteReport and also passed to OnStop, which
        // chooses its branches by the argument.
        TimelineMgr().stopReason = TimelineStopReason::Error;
        OnStop(true, TimelineStopReason::Error, taskId, run);
    };
    if (!asset) {
        fail();
        return;
    }
    auto prepare = player.PrepareAssetsAsync(asset);
    auto alive = _alive;
    prepare.OnCompleted([this, alive, prepare, asset, taskId, run, noTaskShowSkip, fail] {
        // _alive must be tested first, since _run is a member and may be read only while the
        // module exists.
        if (!*alive || run != _run) return;
        if (prepare.IsFaulted()) {
            fail();
            return;
        }
        ZBDebug::Log("TaskTimelineModule.PlayTimelineAsync 5");
        Send(kTaskTimelineReady);
        TimelineManager& player = TimelineMgr();
        // During a chained skip no skip button is made, because ChainedSkipStep will skip this
        // cut-scene as soon as it plays.
        if (!NeedSkipEvent && player.timelineSkip)
            player.timelineSkip->CreateTimelineSkipUi(
                taskId, [this, alive](int32_t id) {
                    if (*alive) OnSkipButton(id);
                },
                noTaskShowSkip);
        if (hooks.canHoldInput && hooks.canHoldInput() && hooks.holdInput) {
            hooks.holdInput(true);
            // Remembers which run paused the input, so only that run's stop resumes it.
            _heldRun = run;
        }
        // OnPlay overwrites _skipObserverId, so an observer left from an earlier play has to be
        // removed while its id is still known.
        if (_skipObserverId)
            if (auto* bus = Core::Event::EventManager::Instance()) bus->UnRegisterObserver(_skipObserverId);
        _skipObserverId = 0;
        // The callbacks carry their own taskId and run, so a late stop is handled for the
        // cut-scene it belongs to and not for the current one.
        player.Play(
            asset, [this, alive, taskId](engine::PlayableDirector*) {
                if (*alive) OnPlay(taskId);
            },
            [this, alive, taskId, run](engine::PlayableDirector*, bool realFinish, TimelineStopReason reason) {
                if (*alive) OnStop(realFinish, reason, taskId, run);
            });
    });
}

void TaskTimelineModule::OnPlay(int32_t) {
    ZBDebug::Log("TaskTimelineModule.PlayTimelineAsync 6");
    Send(kTaskTimelinePlay);
    if (auto* bus = Core::Event::EventManager::Instance()) {
        auto alive = _alive;
        _skipObserverId = bus->RegisterObserver(kUITaskSkip, [this, alive](Core::Event::GameEvent&) {
            if (!*alive) return;
            CopyFrameRates(true);
            StoryDcStruct copy = _storyDcStruct;
            for (auto& [id, h] : _onSkip.Copy())
                if (h) h(copy);
        });
    }
    // Comes after the observer is registered, so a start listener that triggers a skip event
    // already has it reported.
    StartReport();
}

// The order is fixed: complete report, then character and world changes, then the end events, then
// input and skip button, and the finished-task event last.
void TaskTimelineModule::OnStop(bool realFinish, TimelineStopReason reason, int32_t taskId, uint64_t run) {
    ZBDebug::Log("TaskTimelineModule.PlayTimelineAsync 7");
    CompleteReport(realFinish, taskId);
    bool finishedTask = false;
    if (realFinish) {
        if (hooks.worldLoaded && hooks.worldLoaded()) {
            const bool skipped = reason == TimelineStopReason::Skip;
            // Captures values only, not this, so it may run after the module is gone. Without a
            // task it is called directly; with one, it is handed to setupNpc4Task as the
            // completion callback.
            auto over = [taskId, skipped] { NPCBehaviorManager::Instance().OnTaskOver(taskId, skipped); };
            if (taskId < 1) {
                if (hooks.stopNpcImm && TimelineMgr().timelineSkip) hooks.stopNpcImm(TimelineMgr().timelineSkip->NpcList);
                if (hooks.clearTranslatorAssets) hooks.clearTranslatorAssets();
                over();
            } else {
                if (hooks.clearRequestLoadNpcId) hooks.clearRequestLoadNpcId();
                std::optional<TaskCutsceneRow> row = hooks.taskRow ? hooks.taskRow(taskId) : std::nullopt;
                if (hooks.setupNpc4Task) hooks.setupNpc4Task(taskId, skipped, over, row && row->PreCutscene == 1);
                // After an error the characters are still set up, but the world is left as it was
                // and neither the complete nor the finished-task event is sent.
                if (reason == TimelineStopReason::Success || reason == TimelineStopReason::Skip) {
                    Send(kTaskTimelineComplete);
                    if (hooks.clearTranslatorAssets) hooks.clearTranslatorAssets();
                    if (hooks.setupWorld4Task) hooks.setupWorld4Task(taskId);
                    finishedTask = true;
                }
            }
        }
        // Leaves the mark alone if a newer cut-scene holds it: with {12, 1} stored, the stop of
        // task 11 changes nothing.
        if (taskId == _taskId2.first) _taskId2 = {0, 0};
        Send(kTaskEnd);
    } else if (taskId == _taskId2.first) {
        // Without a real finish the task id stays and only its playing flag is cleared.
        _taskId2.second = 0;
    }
    Send(kTaskUIEnd);
    if (_skipObserverId) {
        if (auto* bus = Core::Event::EventManager::Instance()) bus->UnRegisterObserver(_skipObserverId);
        _skipObserverId = 0;
    }
    // Held once per cut-scene: the first stop report gives camera and touch back.
    if (_heldRun == run && run != 0) {
        _heldRun = 0;
        if (hooks.holdInput) hooks.holdInput(false);
    }
    // Uses Existing() so that cleaning up does not depend on a player still being there.
    if (TimelineManager* player = TimelineManager::Existing(); player && player->timelineSkip)
        player->timelineSkip->DestroyTimelineSkipUi();
    // Sent after all cleanup: a listener may start the next cut-scene at once, and its input hold
    // and skip button must not be undone by the lines above.
    if (finishedTask) Send(kFinishedTask);
}

// Examples: task 10101001 outside a branch room gives inlet "main" and taskId "10101001"; in
// branch room 3 it gives "branch", branchId "room_3" and the same taskId. With activity type "X"
// the inlet is "Activity_X" and taskId holds the asset name, as it also does when there is no
// task.
void TaskTimelineModule::RenewRecord(int32_t taskId, const std::string& activityType, std::string name) {
    _storyDcStruct = StoryDcStruct{};
    if (activityType.empty()) {
        std::optional<int32_t> room = hooks.branchRoomId ? hooks.branchRoomId() : std::nullopt;
        if (room) {
            _storyDcStruct.storyInlet = "branch";
            _storyDcStruct.branchId = "room_" + std::to_string(*room);
            if (taskId != 0) name = std::to_string(taskId);
        } else if (taskId != 0) {
            _storyDcStruct.storyInlet = "main";
            name = std::to_string(taskId);
        }
    } else {
        _storyDcStruct.storyInlet = "Activity_" + activityType;
    }
    _storyDcStruct.taskId = std::move(name);
    if (hooks.chapterId) _storyDcStruct.chapterId = hooks.chapterId();
}

// Recording is stopped before the rates are read, so a final report gets closed figures. Without a
// frame counter the record keeps its values.
void TaskTimelineModule::CopyFrameRates(bool stop) {
    TimelineManager* player = TimelineManager::Existing();
    TimelineFrameCount* frame = player ? player->timelineFrame : nullptr;
    if (!frame) return;
    if (stop) frame->StopRecord();
    _storyDcStruct.frameRate = frame->averageFrameRate;
    _storyDcStruct.maxFrameRate = frame->maxFrameRate;
    _storyDcStruct.minFrameRate = frame->minFrameRate;
}

void TaskTimelineModule::StartReport() {
    TimelineManager* player = TimelineManager::Existing();
    if (player && player->timelineFrame) player->timelineFrame->StartRecord();
    CopyFrameRates(false);
    for (auto& [id, h] : _onStart.Copy()) {
        if (h) h(StoryDcStruct(_storyDcStruct));
        // A start listener may end the cut-scene; the remaining ones are then not told of a start.
        if (player && player->IsFinished()) break;
    }
}

void TaskTimelineModule::CompleteReport(bool realFinish, int32_t taskId) {
    if (realFinish) CopyFrameRates(true);
    const TimelineStopReason reason = TimelineMgr().stopReason;
    // Reason and record are copied before the loop, because a listener that starts another
    // cut-scene replaces both while later listeners still need those of the finished one.
    StoryDcStruct copy = _storyDcStruct;
    for (auto& [id, h] : _onComplete.Copy())
        if (h) h(realFinish, reason, taskId, copy);
}

void TaskTimelineModule::TimelineSkip() {
    TimelineMgr().Skip();
    if (hooks.returnCamera) hooks.returnCamera();
}

void TaskTimelineModule::PauseTimeline() { TimelineMgr().PauseTimeline(); }

void TaskTimelineModule::ResumeTimeline() { TimelineMgr().ResumeTimeline(); }

// The current cut-scene ends in every case. The camera is returned only when no chain follows, so
// it stays put between linked cut-scenes; without a task it is left alone.
void TaskTimelineModule::OnSkipButton(int32_t taskId) {
    TimelineMgr().Skip();
    if (taskId < 1) return;
    if (ChainedSkipAllowed(taskId))
        ChainedSkip(taskId);
    else if (hooks.returnCamera)
        hooks.returnCamera();
}

// Looks one task ahead: the follow-up must have a row whose SkipType is not 3 and whose Tag is not
// 1, while the pre-cut-scene question is asked about the current task. With NextTask 10101002,
// SkipType 0 and Tag 0 the chain goes on; with SkipType 3 it ends here.
bool TaskTimelineModule::ChainedSkipAllowed(int32_t taskId) {
    if (!hooks.taskRow) return false;
    std::optional<TaskCutsceneRow> row = hooks.taskRow(taskId);
    if (!row || row->NextTask == 0) return false;
    std::optional<TaskCutsceneRow> next = hooks.taskRow(row->NextTask);
    if (!next) return false;
    if (!hooks.needPlayPreCutscene || !hooks.needPlayPreCutscene(taskId)) return false;
    return next->SkipType != 3 && next->Tag != 1;
}

void TaskTimelineModule::ChainedSkip(int32_t taskId) {
    NeedSkipEvent = true;
    _skipTaskId = taskId;
    ChainedSkipStep(taskId);
}

// Waits for the next cut-scene by posting itself to the main thread again until the player is
// playing. A newer chained skip changes _skipTaskId, which makes the older wait return.
void TaskTimelineModule::ChainedSkipStep(int32_t taskId) {
    if (_skipTaskId != taskId || !hooks.taskRow) return;
    std::optional<TaskCutsceneRow> row = hooks.taskRow(taskId);
    if (!row) return;
    if (TimelineMgr().IsPlaying()) {
        // Cleared before OnSkipButton, which may set it again for the next link of the chain.
        NeedSkipEvent = false;
        // What plays now belongs to the follow-up task, so the skip is made in that task's name.
        OnSkipButton(row->NextTask);
        return;
    }
    auto alive = _alive;
    Framework::Tasks::MainThreadContext::Instance().Post([this, alive, taskId] {
        if (*alive) ChainedSkipStep(taskId);
    });
}

}  // namespace story
