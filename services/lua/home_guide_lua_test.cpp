// The home guide against real scripts: the scripts' event sink, presenter and
// data collector decide and see what the guide data tables select.

#include <gtest/gtest.h>

#include "data/storage/user_data_folder.h"
#include "engine/log_console.h"
#include "engine/player_prefs.h"
#include "engine/scene_manager.h"
#include "match3/guide/home/guide_debugger.h"
#include "match3/guide/home/guide_manager.h"
#include "match3/guide/testing/home_guide_fixture.h"
#include "runtime/core/config.h"
#include "runtime/core/singleton.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace Services {
namespace {
namespace home_guide_lua_test {

using Core::guide_testing::ControlGroupFile;
using Core::guide_testing::Group;
using Core::guide_testing::GroupRow;
using Core::guide_testing::GuideDataFile;
using Core::guide_testing::GuideRow;

// Runs the home guide on tables built in memory. The boot script collects what the guide reports
// in the lists events and shown, and it answers the guide's questions from progress and passed,
// which a test can change between updates. Start fills the tables and sets up the manager; after
// that a test queues triggers, calls Update, and compares the lists or the current guide.
class HomeGuideLuaTest : public testing::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        // Clears singletons left from before, so that GetInstance builds a manager for this test's
        // tables.
        Global::Singleton::ResetForTests();
        Core::GuideDebugger::ResetForTests();
        // collect answers by position: level, stars, skip, a constant false, extra.
        // OnMatchGuideEnd and Reset do nothing, so neither call shows up in events.
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", R"(
            events, shown, passed = {}, {}, {}
            local function add(list, text) list[#list + 1] = text end
            GuideManager = {}
            function GuideManager:OnMatchGuideStart(t) add(events, "start " .. t) end
            function GuideManager:OnMatchGuideEnd(t) end
            function GuideManager:OnGuideEnter(id, g, st, ty, f, tr) add(events, "enter " .. id) end
            function GuideManager:OnGuideExit(id, g, st, ty, f, tr) add(events, "exit " .. id) end
            function GuideManager:Reset() end
            GuideControlGroup = {}
            function GuideControlGroup:enterGuide(t, hl) add(shown, "show " .. tostring(hl)) end
            function GuideControlGroup:exitGuide(t, hl) add(shown, "hide " .. tostring(hl)) end
            progress = { level = 3, stars = 0, skip = false, extra = 0 }
            DataCollector = {}
            function DataCollector:collect()
                return progress.level, progress.stars, progress.skip, false, progress.extra
            end
            function DataCollector:IsPass(id, g, st) return passed[id] == true end
        )");
        host().BootingUpInit();
        tables = std::make_unique<Core::guide_testing::HomeGuideTables>();
    }
    void TearDown() override {
        // The manager is null in a test that neither calls Start nor fetches it. Otherwise the
        // guide is cleared while the tables and the scripts still exist; then the fixture's
        // reference goes, then the singletons, and the Lua host last.
        if (manager) manager->ClearGuide();
        manager.reset();
        Global::Singleton::RemoveInstance<Core::GuideManager>();
        Global::Singleton::RemoveInstance<Core::AbTestLogic>();
        tables.reset();
        Core::GuideLuaSlots::Reset();
        Global::Singleton::ResetForTests();
        LuaHostTest::TearDown();
    }
    // Both tables must be filled before the manager is fetched and set up. A row's groupId is the
    // position of its group in groups: with Group(0), Group(10), Group(20), groupId 2 means the
    // group of type 20.
    void Start(const std::vector<GuideRow>& rows, const std::vector<GroupRow>& groups) {
        tables->tables->tables["GuideData/GuideData.bin"] = GuideDataFile(rows);
        tables->tables->tables["GuideData/GuideControlGroup.bin"] = ControlGroupFile(groups);
        manager = Global::Singleton::GetInstance<Core::GuideManager>();
        manager->Setup(5);
    }
    // Gives just the id of the guide that the trigger would select, or -1 for none; the type is
    // dropped.
    int32_t Pick(int32_t trigger) {
        int32_t type = -1;
        return manager->TriggerImmediate(trigger, type);
    }
    // The result is read as a string, so callers wrap booleans and counts in tostring.
    std::string Lua(const std::string& expr) { return host().doString("return " + expr)[0].AsString(); }
    std::string Events() { return Lua("table.concat(events, ';')"); }
    std::string Shown() { return Lua("table.concat(shown, ';')"); }

    std::unique_ptr<Core::guide_testing::HomeGuideTables> tables;
    // Shared with the singleton registry, so resetting it here does not by itself end the manager.
    std::shared_ptr<Core::GuideManager> manager;
};

// Sets the four values that the tests vary; stage, level, preId and the rest keep their defaults
// unless a test changes them afterwards.
GuideRow Row(int32_t id, int32_t trigger, int32_t priority, int32_t group) {
    GuideRow r;
    r.id = id;
    r.trigger = trigger;
    r.priority = priority;
    r.groupId = group;
    return r;
}

TEST_F(HomeGuideLuaTest, SelectionByPriorityPreIdAndConditions) {
    GuideRow failing = Row(1, 5, 1, 1);
    // A range that only level 9 meets. The scripts report level 3 at first, so this row fails
    // until the test raises it.
    failing.level = "[9,9]";
    GuideRow pre = Row(4, 5, 0, 1);
    pre.preId = 3;
    GuideRow lowerCase = Row(5, 6, 0, 1);
    lowerCase.levelDataType = "a";
    GuideRow upperCase = Row(6, 7, 0, 1);
    upperCase.levelDataType = "A";
    Start({Row(0, 5, 3, 1), failing, Row(2, 5, 1, 2), Row(3, 5, 1, 1), pre, lowerCase, upperCase},
          {Group(0), Group(10), Group(20)});
    ASSERT_TRUE(manager->guide && manager->guide->IsInitialized());
    manager->guide->Update();  // nothing queued: no snapshot, nothing sent
    EXPECT_EQ(Events(), "");
    int32_t type = -1;
    // The lower priority number goes first. Guide 4 has 0 but waits for guide 3, which has not
    // been passed, and guide 0 with 3 comes behind the rest.
    EXPECT_EQ(manager->TriggerImmediate(5, type), 2);  // 1 fails its level, 3 ties with 2 and loses
    EXPECT_EQ(type, 20);
    EXPECT_TRUE(manager->CanTrigger(5));
    EXPECT_FALSE(manager->CanTrigger(99));
    tables->ab->levelDataType = "Apple";
    manager->Trigger(6);
    manager->Update();  // the snapshot reads the A/B level type
    EXPECT_EQ(manager->GetCurrentGuideId(), 5);
    // Row 7 asks for "A" and is not picked, although "a" has just matched the same level type
    // "Apple".
    EXPECT_EQ(Pick(7), -1);
    // The level failure is remembered until the level changes.
    host().doString("progress.level = 9");
    // Update collects progress only when something is queued. Trigger 0 has no row of its own and
    // serves to bring in level 9; guide 1 then passes and wins its tie with 2 and 3.
    manager->Trigger(0);
    manager->Update();
    EXPECT_EQ(Pick(5), 1);
}

// The scripts drive the home guide through CS.GuideManager alone: set it up,
// report a trigger, and after a frame see the step on their presenter; they
// may take the current guide out and put it back.
TEST_F(HomeGuideLuaTest, TheScriptsDriveTheGuideThroughItsLuaClass) {
    // The tables are filled directly, without Start, so that the script is the first to ask for
    // the manager.
    tables->tables->tables["GuideData/GuideData.bin"] = GuideDataFile({Row(0, 5, 0, 1)});
    tables->tables->tables["GuideData/GuideControlGroup.bin"] = ControlGroupFile({Group(0), Group(10)});
    host().doString(R"(
        local gm = CS.GuideManager.Instance
        ready = gm:IsInitialized()
        gm:Setup(5)
        gm:Trigger(5)
    )");
    // Read before Setup was called, so the tables are already loaded when Instance is first
    // fetched.
    EXPECT_EQ(Lua("tostring(ready)"), "true");
    // The same object the script used. Keeping it in the fixture also lets TearDown clear it.
    manager = Global::Singleton::GetInstance<Core::GuideManager>();
    manager->Update();  // the trigger picks the guide
    // IsInitialized and CurrentGuideId are methods on the manager but properties on the guide. The
    // script's variable keeps the guide alive while the manager has none, and its state returns
    // with it.
    host().doString(R"(
        local gm = CS.GuideManager.Instance
        gm:Update()  -- and the guide is shown
        on, id = gm:IsOn(), gm:GetCurrentGuideId()
        held = gm.guide
        guideReady, guideId = held.IsInitialized, held.CurrentGuideId
        gm.guide = nil
        offWithout = gm:IsOn()
        gm.guide = held
        onAgain = gm:IsOn()
    )");
    EXPECT_EQ(Lua("tostring(on) .. ' ' .. id"), "true 0");
    EXPECT_EQ(Lua("tostring(guideReady) .. ' ' .. guideId"), "true 0");
    EXPECT_EQ(Lua("tostring(offWithout) .. ' ' .. tostring(onAgain)"), "false true");
    // One start and one entry: taking the guide out and putting it back reported nothing.
    EXPECT_EQ(Events(), "start 5;enter 0");
    EXPECT_NE(Shown().find("show"), std::string::npos) << Shown();
}

TEST_F(HomeGuideLuaTest, TheEleventhTriggerOfAFrameWaitsForTheNext) {
    std::vector<GuideRow> rows;
    // Later rows get lower priority numbers: guide 0 has 11, guide 9 has 2 and guide 10 has 1.
    for (int32_t i = 0; i < 11; ++i) rows.push_back(Row(i, 100 + i, 11 - i, 1));
    Start(rows, {Group(0), Group(1)});
    for (int32_t t = 100; t <= 110; ++t) manager->Trigger(t);
    EXPECT_EQ(manager->GetTriggerId(), 110);
    manager->Update();
    EXPECT_EQ(Lua("tostring(#events)"), "11");  // ten starts, then the entry
    // Triggers 100 to 109 were handled, and guide 9 has the lowest number among their guides.
    // Guide 10 would beat it, but its trigger is still waiting.
    EXPECT_EQ(manager->GetCurrentGuideId(), 9);
    manager->Update();
    // The eleventh trigger is handled now, and its guide replaces guide 9.
    EXPECT_EQ(manager->GetCurrentGuideId(), 10);
    EXPECT_EQ(Lua("events[#events]"), "enter 10");
}

TEST_F(HomeGuideLuaTest, GroupsStagesSkipAndSceneLoads) {
    GuideRow stageOne = Row(1, 8, 0, 2);
    stageOne.stage = 1;
    Start({Row(0, 4, 0, 0), stageOne, Row(2, 8, 5, 2), Row(3, 1, 0, 1), Row(4, 9, 0, 1)},
          {Group(0), Group(1, 1, 1, "hole"), Group(2, 0, 0, "two")});
    // Group 0: entered, recorded and left next frame, never shown.
    manager->Trigger(4);
    manager->Update();
    EXPECT_EQ(manager->GetCurrentGuideId(), 0);
    manager->Update();
    EXPECT_EQ(manager->GetCurrentGuideId(), -1);
    EXPECT_EQ(Shown(), "");
    // The scripts' passed list stays empty throughout, so this refusal rests on the guide's own
    // record.
    EXPECT_EQ(Pick(4), -1);
    // Stage 1 completes its group.
    manager->Trigger(8);
    manager->Update();
    // The first update picks the guide and the second shows it.
    manager->Update();
    EXPECT_EQ(Shown(), "show two");
    EXPECT_TRUE(manager->IsOn());
    EXPECT_FALSE(manager->IsExited());
    manager->Exit(true);
    EXPECT_EQ(Shown(), "show two;hide two");
    // Guide 2 was never shown, yet it is no longer offered, because it belongs to the group that
    // guide 1 completed.
    EXPECT_EQ(Pick(8), -1);
    // A forced black-mask guide; the skip flag records it before it is left.
    manager->Trigger(1);
    manager->Update();
    manager->Update();
    EXPECT_TRUE(manager->InForcedBlackMaskGuide());
    host().doString("progress.skip = true");
    // Queued only to have progress collected again, as no row uses trigger 0.
    manager->Trigger(0);
    manager->Update();
    EXPECT_FALSE(manager->IsOn());
    EXPECT_TRUE(manager->IsExited());
    host().doString("progress.skip = false");
    // Guide 3 counts as done even though Exit was not called for it.
    EXPECT_EQ(Pick(1), -1);
    // A scene load frees the in-level triggers' guides, not the others.
    manager->Trigger(9);
    manager->Update();
    manager->Exit(true);
    // The event is raised by hand; no scene is really loaded.
    engine::SceneManager::sceneLoaded().Invoke(engine::SceneManager::GetActiveScene(), engine::LoadSceneMode::Single);
    EXPECT_EQ(Pick(1), 3);
    EXPECT_EQ(Pick(9), -1);
    // Guide type 5 lives under 0.
    manager->SetCurGuideType(5);
    EXPECT_TRUE(manager->guide);
}

// The trace log and the guide file names as the scripts read them: each
// member once. The log writes one block per check while logging is open and
// the switch is on; the paths come without an A/B test object.
TEST_F(HomeGuideLuaTest, TheTraceLogAndTheGuidePathsFaceTheScripts) {
    Config::IsLogOpen(true);
    Core::GuideDebugger::ResetForTests();
    // The folder is shared state: the value is kept here and set again at the end.
    const std::string account = storage::UserDataFolder::Get();
    storage::UserDataFolder::Set("/data/account");
    engine::ScopedLogCapture log;
    host().doString(R"(
        local d = CS.GuideDebugger.Instance
        d:SetActive(true)
        active = d:GetActive()
        d:BeginWrite("check 7")
        d:Write("passed")
        d:WriteLine(" no")
        d:EndWrite()
        local u = CS.GuideUtility
        paths = table.concat({u.GuideDataPath, u.GuideControlGroupPath, u.LevelGuideDataPath,
            u.LevelGuideControlGroupPath, u.GuideArchivePath, u.LevelGuideArchivePath, u.GuideLogPath}, "|")
    )");
    EXPECT_EQ(Lua("tostring(active)"), "true");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Core::GuideDebugger::PrefKey, 0), 1);
    bool block = false;
    // Both pieces get four spaces in front. The script's " no" brings one of its own, hence five
    // between the words. The whole block must arrive as one log line.
    for (const auto& line : log.Lines()) block = block || line.text == "check 7\n    passed     no\n";
    EXPECT_TRUE(block);
    // The data tables have relative paths, while the archives and the log folder lie under the
    // account folder set above.
    EXPECT_EQ(Lua("paths"),
              "GuideData/GuideData.bin|GuideData/GuideControlGroup.bin|LevelGuideData/LevelGuideData.bin|"
              "LevelGuideData/GuideControlGroup.bin|/data/account/GuideData/GuideGameArchive.bin|"
              "/data/account/GuideData/GuideLevelArchive.bin|/data/account/GuideData/Log/");
    storage::UserDataFolder::Set(account);
    // SetActive stored the switch in the preferences, where it would outlast this test.
    engine::PlayerPrefs::DeleteKey(Core::GuideDebugger::PrefKey);
    Core::GuideDebugger::ResetForTests();
    Config::ResetIsLogOpen();
}

}  // namespace home_guide_lua_test
}  // namespace
}  // namespace Services
