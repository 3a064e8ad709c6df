// The task cut-scene module on the real player: the application events of
// each way a cut-scene ends, the early-finish double report, cut-scenes that
// cannot play, the chained skip, and camera and touch held once per
// cut-scene on every path.

#include "story/tasks/task_timeline_module.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "story/tasks/task_timeline_module_lua.h"
#include "story/timeline/testing/cutscene_fixture.h"

namespace story {
namespace {
namespace task_timeline_module_test {

using namespace story::testing;

// What one completion handler call received, without the record. The defaulted comparison lets a
// test check a whole vector of reports, order included.
struct Report {
    bool realFinish;
    TimelineStopReason reason;
    int32_t taskId;
    bool operator==(const Report&) const = default;
};

// Animation stays empty here because AddTask fills it in. RowOf(1, 0, 3) is a row with PreCutscene
// 1, no next task and SkipType 3.
TaskCutsceneRow RowOf(int32_t preCutscene, int32_t next, int32_t skipType = 0, int32_t tag = 0) {
    TaskCutsceneRow row;
    row.PreCutscene = preCutscene;
    row.NextTask = next;
    row.SkipType = skipType;
    row.Tag = tag;
    return row;
}

// Runs the singleton module with its hooks replaced by maps, counters and a log. Hook calls and
// application events go into the same log, so a test can check their order relative to each other.
class TaskTimelineModuleTest : public CutsceneTest {
public:
    using CutsceneTest::Player;
    void SetUp() override {
        CutsceneTest::SetUp();
        module = &TaskTimelineModule::Get();
        auto& h = module->hooks;
        h.taskRow = [this](int32_t id) -> std::optional<TaskCutsceneRow> {
            auto it = rows.find(id);
            return it == rows.end() ? std::nullopt : std::optional(it->second);
        };
        h.needPlayPreCutscene = [this](int32_t id) { return preCutsceneFollows.count(id) > 0; };
        // Runs the stored factory at each load, so replaying a task gets a newly built timeline.
        // An unknown name gives null, which is how a test makes a load fail.
        h.loadAsset = [this](const std::string& name) -> std::shared_ptr<engine::TimelineAsset> {
            auto it = assets.find(name);
            return it == assets.end() ? nullptr : it->second();
        };
        h.worldLoaded = [] { return true; };
        h.branchRoomId = [] { return std::nullopt; };
        h.chapterId = [] { return std::string("101"); };
        h.canHoldInput = [] { return true; };
        // Equal counts mean that every hold of camera and touch was given back; pauses one higher
        // means a cut-scene still holds them.
        h.holdInput = [this](bool pause) { ++(pause ? pauses : resumes); };
        h.returnCamera = [this] { ++cameraReturns; };
        // Logs first and then completes at once, so whatever the module does on completion is
        // logged after the "place" line and within the same call.
        h.setupNpc4Task = [this](int32_t id, bool skipped, std::function<void()> done, bool pre) {
            log.push_back("place " + std::to_string(id) + (skipped ? " skipped" : "") + (pre ? " pre" : ""));
            if (done) done();
        };
        h.setupWorld4Task = [this](int32_t id) { log.push_back("world " + std::to_string(id)); };
        h.clearTranslatorAssets = nullptr;
        h.resetThreeInOne = nullptr;
        // In the order listed these are kTimelineStart, kTaskTimelineReady, kTaskTimelinePlay,
        // kTaskEnd, kTaskUIEnd, kTaskTimelineComplete and kFinishedTask. Written as numbers, they
        // pin the values as well as the sending.
        for (uint32_t id : {2018u, 2009u, 2010u, 2011u, 2017u, 4020u, 4022u})
            observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(
                id, [this, id](Core::Event::GameEvent&) { log.push_back(std::to_string(id)); }));
        module->AddOnTimelineComplete([this](bool real, TimelineStopReason r, int32_t id, const StoryDcStruct& dc) {
            reports.push_back({real, r, id});
            records.push_back(dc);
        });
    }
    void TearDown() override {
        // The observers capture this fixture, so they must be gone before it is destroyed.
        for (uint32_t id : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(id);
        CutsceneTest::TearDown();
    }
    // Advances in frames of 1/30 second. Adding 0.5 rounds to the nearest frame, so 0.2 gives 6
    // ticks even if the product falls just under 6.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 30 + 0.5); ++i) Tick(1.0f / 30);
    }
    // Registers a row and a one-clip timeline of the given length under the name "Cut" plus the
    // id. Any Animation in the passed row is overwritten, and a second call for the same id
    // replaces the first.
    void AddTask(int32_t id, double duration, TaskCutsceneRow row = TaskCutsceneRow()) {
        row.Animation = "Cut" + std::to_string(id);
        rows[id] = row;
        assets[row.Animation] = [duration] {
            return TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(),
                                       {{0, duration, "c", std::make_shared<KeyClip>()}})});
        };
    }

    TaskTimelineModule* module = nullptr;
    std::map<int32_t, TaskCutsceneRow> rows;
    // Ids for which the needPlayPreCutscene hook answers true.
    std::set<int32_t> preCutsceneFollows;
    std::map<std::string, std::function<std::shared_ptr<engine::TimelineAsset>()>> assets;
    std::vector<uint32_t> observers;
    std::vector<std::string> log;
    std::vector<Report> reports;
    std::vector<StoryDcStruct> records;
    int pauses = 0, resumes = 0, cameraReturns = 0;
};

using Strings = std::vector<std::string>;

// The module clears the world's running transitions at a cut-scene's end
// itself; without a world there is nothing to clear.
TEST(TaskTimelineModuleHooks, TheModuleClearsTheWorldsTransitionsItself) {
    TaskTimelineModule& m = TaskTimelineModule::Get();
    // Without the fixture, the hooks are still the ones the module set up for itself.
    ASSERT_TRUE(m.hooks.clearTranslatorAssets);
    m.hooks.clearTranslatorAssets();
    // Drops the instance so that it does not carry over into later tests.
    Global::Singleton::RemoveInstance<TaskTimelineModule>();
}

TEST_F(TaskTimelineModuleTest, EachEndingPlacesTheCharactersAndSendsItsEvents) {
    struct Case {
        const char* name;
        std::function<void(TaskTimelineModuleTest&)> end;
        TimelineStopReason reason;
        Strings tail;
    };
    // The tails show how the endings differ: a cancel still places the characters and sends 2011
    // and 2017, but it sends neither 4020 nor 4022 and leaves the transitions and the world alone.
    const std::vector<Case> cases = {
        {"success", [](auto& t) { t.Seconds(1.5); }, TimelineStopReason::Success,
         {"place 101", "4020", "transitions finished", "world 101", "2011", "2017", "4022"}},
        {"skip", [](auto& t) { t.module->TimelineSkip(); }, TimelineStopReason::Skip,
         {"place 101 skipped", "4020", "transitions finished", "world 101", "2011", "2017", "4022"}},
        {"cancel", [](auto& t) { t.Player().Cancel(); }, TimelineStopReason::Cancel, {"place 101", "2011", "2017"}},
    };
    AddTask(101, 1.0);
    // Transitions still running finish before the task's changes land, not after.
    module->hooks.clearTranslatorAssets = [this] { log.push_back("transitions finished"); };
    for (const auto& c : cases) {
        // All cases run on one module and fixture, so what the previous case recorded has to go
        // first.
        log.clear(), reports.clear(), records.clear();
        pauses = resumes = 0;
        module->PlayTimeline(101);
        Seconds(0.2);
        EXPECT_TRUE(module->IsInTask() && module->IsInMainTask()) << c.name;
        EXPECT_EQ(module->TaskId(), 101) << c.name;
        c.end(*this);
        Strings expected = {"2018", "2009", "2010"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(log, expected) << c.name;
        // realFinish is true even for a skip or a cancel; the reason is what tells the endings
        // apart.
        EXPECT_EQ(reports, (std::vector<Report>{{true, c.reason, 101}})) << c.name;
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0].storyInlet, "main") << c.name;
        EXPECT_EQ(records[0].taskId, "101") << c.name;
        // This 101 comes from the chapterId hook, not from the task id, which happens to be the
        // same number.
        EXPECT_EQ(records[0].chapterId, "101") << c.name;
        EXPECT_FALSE(module->IsInTask()) << c.name;
        EXPECT_EQ(std::pair(pauses, resumes), std::pair(1, 1)) << c.name;
    }
}

TEST_F(TaskTimelineModuleTest, AnEarlyFinishClipReportsTwiceAndGivesInputBackOnce) {
    rows[101].Animation = "Early";
    // The finish clip begins at 1.0 while the other clip runs to 2.0, so at 1.2 seconds the early
    // finish has been reported and the timeline is still going.
    assets["Early"] = [] {
        return TimelineOf({TrackOf(std::make_shared<FinishTimelineTrack>(),
                                   {{1.0, 1.5, "finish", std::make_shared<FinishTimelineClip>()}}),
                           TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 2, "c", std::make_shared<KeyClip>()}})});
    };
    module->PlayTimeline(101);
    Seconds(1.2);
    EXPECT_EQ(reports, (std::vector<Report>{{false, TimelineStopReason::Success, 101}}));
    // The first number keeps the task id, so IsInTask holds, while the second has dropped to 0,
    // which turns IsInMainTask off.
    EXPECT_EQ(module->TaskId2(), std::pair(101, 0));
    EXPECT_TRUE(module->IsInTask());
    EXPECT_FALSE(module->IsInMainTask());
    EXPECT_EQ(log, (Strings{"2018", "2009", "2010", "2017"}));
    EXPECT_EQ(std::pair(pauses, resumes), std::pair(1, 1));
    // Brings the total to 2.2 seconds, past the end of the timeline.
    Seconds(1.0);
    EXPECT_EQ(reports, (std::vector<Report>{{false, TimelineStopReason::Success, 101}, {true, TimelineStopReason::Success, 101}}));
    // 2017 is sent with both reports, while placement, world change and the remaining end events
    // wait for the real finish.
    EXPECT_EQ(log, (Strings{"2018", "2009", "2010", "2017", "place 101", "4020", "world 101", "2011", "2017", "4022"}));
    EXPECT_EQ(std::pair(pauses, resumes), std::pair(1, 1));
    EXPECT_FALSE(module->IsInTask());
}

TEST_F(TaskTimelineModuleTest, ACutsceneThatCannotPlayEndsWithAnError) {
    // Two different failures: 101 names an asset the loader does not have, and 102 has a row but
    // no Animation.
    rows[101].Animation = "Missing";
    rows[102].TaskName = "no cut-scene";
    module->PlayTimeline(101);
    Seconds(0.2);
    EXPECT_EQ(reports, (std::vector<Report>{{true, TimelineStopReason::Error, 101}}));
    // 2018 goes out although the asset fails to load, but 2009 and 2010 never follow.
    EXPECT_EQ(log, (Strings{"2018", "place 101", "2011", "2017"}));
    EXPECT_FALSE(module->IsInTask());
    EXPECT_EQ(pauses, resumes);

    // A row without a cut-scene reports its error a second later, without events.
    log.clear(), reports.clear();
    module->PlayTimeline(102);
    // The delay is kMissingAnimationDelay, 1.0 second: nothing is reported at 0.5, and the report
    // is there at 1.2.
    Seconds(0.5);
    EXPECT_TRUE(reports.empty());
    Seconds(0.7);
    // The report carries task id 0, not 102.
    EXPECT_EQ(reports, (std::vector<Report>{{true, TimelineStopReason::Error, 0}}));
    EXPECT_TRUE(log.empty());
    // A task without a row does nothing.
    module->PlayTimeline(999);
    // Waits longer than that delay, so a late error report for 999 would show up as a second
    // entry.
    Seconds(1.5);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_FALSE(module->IsInTask());
}

TEST_F(TaskTimelineModuleTest, StartingOverARunningCutsceneSkipsItFirst) {
    AddTask(101, 2.0);
    AddTask(102, 2.0);
    module->PlayTimeline(101);
    Seconds(0.2);
    module->PlayTimeline(102);
    // No frame passes between the two calls, so the skip of 101 is reported inside the second
    // PlayTimeline.
    EXPECT_EQ(reports, (std::vector<Report>{{true, TimelineStopReason::Skip, 101}}));
    EXPECT_EQ(module->TaskId2(), std::pair(102, 1));
    Seconds(2.5);
    EXPECT_EQ(reports.back(), (Report{true, TimelineStopReason::Success, 102}));
    EXPECT_EQ(std::pair(pauses, resumes), std::pair(2, 2));
}

TEST_F(TaskTimelineModuleTest, ChainedSkipRunsOverPreCutscenesUntilATaskStopsIt) {
    struct Case {
        const char* name;
        TaskCutsceneRow last;
    };
    // Both variants end the chain at 104, once through its SkipType and once through its Tag.
    for (const Case& c : {Case{"skip type 3", RowOf(1, 0, 3)}, Case{"tag 1", RowOf(1, 0, 0, 1)}}) {
        SCOPED_TRACE(c.name);
        // Drops the subscribers from SetUp and from the previous case; the test adds its own
        // below, and leftovers would list each report twice.
        module->Dispose();
        reports.clear();
        pauses = resumes = cameraReturns = 0;
        AddTask(101, 5.0, RowOf(0, 102));
        AddTask(102, 5.0, RowOf(1, 103));
        AddTask(103, 5.0, RowOf(1, 104));
        AddTask(104, 5.0, c.last);
        // 104 is left out: no further pre-cut-scene follows it.
        preCutsceneFollows = {101, 102, 103};
        // The scripts start the next task's pre-cut-scene once a task's cut-scene is over.
        module->AddOnTimelineComplete([this](bool real, TimelineStopReason, int32_t id, const StoryDcStruct&) {
            // The next start is posted rather than called, so it runs after the completion
            // handlers have returned. NextTask 0 on 104 ends the sequence.
            if (real && rows.count(id) && rows[id].NextTask)
                Framework::Tasks::MainThreadContext::Instance().Post(
                    [this, next = rows[id].NextTask] { module->PlayTimeline(next); });
        });
        module->AddOnTimelineComplete([this](bool real, TimelineStopReason r, int32_t id, const StoryDcStruct&) {
            reports.push_back({real, r, id});
        });
        module->PlayTimeline(101);
        Seconds(0.2);
        module->OnSkipButton(101);
        EXPECT_TRUE(module->NeedSkipEvent);
        // Far shorter than the 5 seconds of each cut-scene, so only skipping can have ended the
        // first three.
        Seconds(0.5);
        EXPECT_EQ(reports, (std::vector<Report>{{true, TimelineStopReason::Skip, 101},
                                                {true, TimelineStopReason::Skip, 102},
                                                {true, TimelineStopReason::Skip, 103}}));
        EXPECT_EQ(module->TaskId2(), std::pair(104, 1));
        EXPECT_TRUE(Player().IsPlaying());
        EXPECT_FALSE(module->NeedSkipEvent);
        // The camera returns once for the whole chain, not once per skipped cut-scene.
        EXPECT_EQ(cameraReturns, 1);
        // The one extra pause belongs to 104, which is still playing; the plain skip below gives
        // it back.
        EXPECT_EQ(pauses, resumes + 1);
        module->TimelineSkip();
        EXPECT_EQ(pauses, resumes);
        Seconds(0.2);
        Player().Stop();
    }
}

TEST_F(TaskTimelineModuleTest, TheScriptsPlayByNameHearTheReportsAndEditTheRecord) {
    assets["Walk"] = [] {
        return TimelineOf({TrackOf(std::make_shared<engine::TrackAsset>(), {{0, 0.5, "c", std::make_shared<KeyClip>()}})});
    };
    Lua::Env lua;
    InstallTaskTimelineBindings(lua);
    lua.DoString(R"(
        local M = CS.TaskTimelineModule
        ends = {}
        M.AddOnTimelineStart(function(dc) dc.action = "changed only in the copy" end)
        M.AddOnTimelineComplete(function(real, reason, task, dc) ends[#ends + 1] = { real, reason, task, dc.taskId, dc.storyInlet } end)
        M.NeedSkipEvent = true
        M.PlayTimeline("Walk", false, "Fish", CS.TimelineSource.PetInteract)
        M.storyDcStruct.skipType = "button"
    )");
    EXPECT_TRUE(module->NeedSkipEvent);
    EXPECT_EQ(module->timelineSource, TimelineSource::PetInteract);
    // Played by name there is no task id, but the second number is 1, so IsInTask still holds
    // during the cut-scene.
    EXPECT_EQ(module->TaskId2(), std::pair(0, 1));
    Seconds(1.0);
    auto r = lua.DoString(R"(
        local e = ends[1]
        return #ends, e[1], e[2], e[3], e[4], e[5], CS.TaskTimelineModule.storyDcStruct.action, CS.TaskTimelineModule.IsInTask
    )");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), static_cast<int>(TimelineStopReason::Success));
    EXPECT_EQ(r[3].AsInteger(), 0);
    // The record's taskId holds the asset name here, while the handler's numeric task id is 0.
    EXPECT_EQ(r[4].AsString(), "Walk");
    // The activity type "Fish" turns into this inlet; a task played without one gets "main".
    EXPECT_EQ(r[5].AsString(), "Activity_Fish");
    // The start handler wrote to its own copy, so the module's action is still empty, whereas
    // skipType, set through the storyDcStruct property, did reach the module.
    EXPECT_EQ(r[6].AsString(), "");
    EXPECT_FALSE(r[7].AsBool());
    EXPECT_EQ(module->storyDcStruct().skipType, "button");
    // A task id without a row plays nothing.
    lua.DoString("CS.TaskTimelineModule.PlayTimeline(555)");
    EXPECT_FALSE(module->IsInTask());
}

}  // namespace task_timeline_module_test
}  // namespace
}  // namespace story
