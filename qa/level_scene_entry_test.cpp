// The level as the game plays it: the level scene hosts it (no test scene),
// the in-app robot plays it to its end, and an attempt cut off after some
// moves comes back at the next start through the level scene's replay robot,
// on the same board, and is then played on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "content/requests/resource_mgr.h"
#include "content/requests/testing/requests_fixture.h"
#include "engine/application.h"
#include "engine/file_reader.h"
#include "engine/frame_driver.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bus/message_record.h"
#include "match3/guide/level/level_guide_runner.h"
#include "match3/items/game_item.h"
#include "match3/level/level_data.h"
#include "match3/scene/collect_target_manager.h"
#include "match3/scene/game_scene.h"
#include "match3/states/dda_manager.h"
#include "match3/states/game_mode.h"
#include "match3/states/recovery_level_utils.h"
#include "match3/scene/testing/scene_content.h"
#include "match3/view/game_view_logic.h"
#include "qa/level_scene_entry.h"
#include "qa/testing/board_text.h"
#include "qa/testing/levels_dir.h"
#include "qa/testing/persistent_folder_test.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/platform/sys_config.h"
#include "services/files/file_manager.h"
#include "services/files/qm_aes.h"
#include "services/lua/bundle_res_manager.h"
#include "services/lua/lua_manager.h"
#include "services/lua/lua_script_assets.h"

namespace Core::QA {
namespace {
namespace level_scene_entry_test {

constexpr float kFrame = 1.0f / 60.0f;

LevelSceneEntry::Options Options() {
    LevelSceneEntry::Options o;
    o.levelsDir = testing::SampleLevelsDir();
    o.ownScene = false;
    return o;
}

using testing::BoardText;

class LevelSceneEntryTest : public testing::PersistentFolderTest {
protected:
    LevelSceneEntryTest() : PersistentFolderTest("tessily_level_scene_") {}
    void SetUp() override {
        PersistentFolderTest::SetUp();
        RecoveryLevelUtils::ResetForTests();
    }
    void TearDown() override {
        RecoveryLevelUtils::ResetForTests();
        PersistentFolderTest::TearDown();
    }
    // Frames until the level ended (or the limit).
    static void RunToEnd(LevelSceneEntry& entry, int limit = 200000) {
        for (int i = 0; i < limit && !entry.Ended(); ++i) engine::FrameDriver::RunFrame(kFrame);
    }
};

TEST_F(LevelSceneEntryTest, TheLevelScenePlaysALevelToItsEndWithoutTheTestScene) {
    LevelSceneEntry entry(Options());
    ASSERT_EQ(entry.contentError(), "");
    std::string why;
    ASSERT_TRUE(entry.Play(1, why)) << why;
    EXPECT_EQ(GameScene::Instance, entry.scene());
    EXPECT_FALSE(TestGame::IsAvailable());
    EXPECT_FALSE(GameLogicBridge::IsTestGame());
    // The scene asked its level-start difficulty questions with the adjustment on.
    EXPECT_TRUE(DDAManager::Instance().ddaOpen);
    // The home's touch mask asks the scene whether a finger drives the board.
    EXPECT_FALSE(entry.scene()->isFingerTouchBoard());
    RunToEnd(entry);
    ASSERT_TRUE(entry.Ended());
    const LevelResult& r = entry.result();
    EXPECT_EQ(r.level, 1);
    EXPECT_GT(r.stepsUsed, 0);
    EXPECT_LE(r.stepsUsed, r.stepLimit + r.stepsAdded);
    EXPECT_FALSE(r.resumedAtMove);
    EXPECT_FALSE(r.goalFlights) << "no scripts, no goal panel";
    // A finished attempt leaves nothing to resume.
    EXPECT_FALSE(RecoveryLevelUtils::IsNeedRecovery(SysConfig::AppDir(), engine::Application::version(), 1, 0));

    // A level that is not there is refused with its reason.
    EXPECT_FALSE(entry.Play(99999, why));
    EXPECT_NE(why.find("99999"), std::string::npos) << why;
}

TEST_F(LevelSceneEntryTest, EverySampleLevelPlaysToItsEndInTheLevelScene) {
    LevelSceneEntry entry(Options());
    for (int32_t level = 1; std::filesystem::exists(testing::SampleLevelsDir() + "/level_" + std::to_string(level) + ".json");
         ++level) {
        SCOPED_TRACE(level);
        std::string why;
        ASSERT_TRUE(entry.Play(level, why)) << why;
        RunToEnd(entry);
        ASSERT_TRUE(entry.Ended());
        EXPECT_EQ(entry.result().level, level);
        EXPECT_GT(entry.result().stepsUsed, 0);
    }
}

TEST_F(LevelSceneEntryTest, AnAttemptCutAfterItsThirdMoveResumesOnTheSameBoardAndIsPlayedOn) {
    const std::string recordFile = RecoveryLevelUtils::RecordPath(SysConfig::AppDir());
    std::string cutRecord, cutBoard;
    // The command sounds the level's views play.
    std::vector<int32_t> heard;
    const auto player = GameViewLogic::host.playSound;
    GameViewLogic::host.playSound = [&heard](int32_t id, bool) { heard.push_back(id); };
    struct Restore {
        decltype(GameViewLogic::host.playSound) was;
        ~Restore() { GameViewLogic::host.playSound = was; }
    } restore{player};
    {
        LevelSceneEntry entry(Options());
        std::string why;
        ASSERT_TRUE(entry.Play(1, why)) << why;
        // The record on disk when the third move was taken: what a kill then leaves.
        entry.onMoveUsed = [&](int32_t used) {
            if (used == 3 && cutRecord.empty()) {
                ASSERT_TRUE(engine::FileReader::ReadAll(recordFile, cutRecord));
            }
        };
        // The board once the third move has played out and the level waits for the next.
        entry.scene()->GetGameViewLogic()->gameViewEvents.OnInSwapAndCanTouch += [&] {
            GameLogic* logic = entry.scene()->GetGameLogic();
            if (cutBoard.empty() && logic->gameMode->stepMode.useStepNum == 3) cutBoard = BoardText(*logic);
        };
        for (int i = 0; i < 200000 && cutBoard.empty() && !entry.Ended(); ++i) engine::FrameDriver::RunFrame(kFrame);
        ASSERT_FALSE(cutRecord.empty());
        ASSERT_FALSE(cutBoard.empty());
        ASSERT_FALSE(heard.empty()) << "the first three moves are heard";
    }
    // The app died there: the record of three moves is what the next start finds.
    {
        std::ofstream out(recordFile, std::ios::binary | std::ios::trunc);
        out << cutRecord;
    }
    RecoveryLevelUtils::ResetForTests();
    LevelSceneEntry entry(Options());
    std::string resumedBoard;
    bool muted = false;
    std::string why;
    heard.clear();
    ASSERT_TRUE(entry.Play(1, why)) << why;
    ASSERT_TRUE(entry.scene()->isInRecovery);
    EXPECT_TRUE(entry.scene()->hasRobot());
    // While it replays, the command sounds are silent.
    muted = GameViewLogic::host.soundMuted && GameViewLogic::host.soundMuted();
    for (int i = 0; i < 200000 && entry.scene()->isInRecovery; ++i) engine::FrameDriver::RunFrame(kFrame);
    ASSERT_FALSE(entry.scene()->isInRecovery);
    resumedBoard = BoardText(*entry.scene()->GetGameLogic());
    EXPECT_TRUE(muted);
    EXPECT_EQ(heard, std::vector<int32_t>{}) << "the replayed moves are not heard";
    EXPECT_FALSE(GameViewLogic::host.soundMuted && GameViewLogic::host.soundMuted());
    EXPECT_EQ(entry.resumedAtMove(), 3);
    EXPECT_EQ(resumedBoard, cutBoard);
    // The replay is over: its record is dropped and the robot gone; the level goes on to its end.
    EXPECT_EQ(RecoveryLevelUtils::OperLog(), nullptr);
    RunToEnd(entry);
    ASSERT_TRUE(entry.Ended());
    EXPECT_FALSE(heard.empty()) << "the moves after the replay are heard";
    EXPECT_EQ(entry.result().resumedAtMove, 3);
    EXPECT_GT(entry.result().stepsUsed, 3);
}

// The level reader is the game's: the content package's file of the level-data group first.
class LevelGroupTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    // A content package whose group B's level 3 is another board: the sample
    // level 5 (22 moves, not level 3's 30).
    void OpenWithGroupBLevel3() {
        std::vector<uint8_t> five;
        std::string why;
        ASSERT_TRUE(ConvertLevelJsonOnce(
            scene_testing::ReadText(testing::SampleLevelsDir() + "/level_5.json"), five, why)) << why;
        package.AddBundle("levels", {{ResourceMgr::GetFileName("3", "B"), std::string(five.begin(), five.end())}});
        Open();
    }
};

TEST_F(LevelGroupTest, TheLevelOfTheGroupInTheContentPackageIsTheOnePlayed) {
    ASSERT_NO_FATAL_FAILURE(OpenWithGroupBLevel3());
    std::string why;
    for (const auto& [group, moves] : {std::pair<std::string, int32_t>{"B", 22}, {"Main", 30}}) {
        SCOPED_TRACE(group);
        LevelSceneEntry::Options o = Options();
        o.levelDataGroupPrefix = group;
        LevelSceneEntry entry(o);
        ASSERT_TRUE(entry.Play(3, why)) << why;
        EXPECT_EQ(entry.scene()->GetLevelData()->steps, moves);
    }
}

// The game's Lua host booted over a pipeline of the test's own, with its
// folders in the test's data root.
class ScriptsHost {
public:
    explicit ScriptsHost(const std::string& pipeline) {
        ::FileManager::ResetForTests();
        ::FileCipherKey::Set("k3yForTestsOnly!");
        ::LuaManager::ResetForTests();
        ::BundleResManager::ResetForTests();
        auto assets = std::make_shared<::ScriptBundleAssets>();
        auto boot = std::make_shared<::MemoryScriptBundle>();
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", pipeline);
        assets->SetBootingUpBundle(boot);
        ::LuaManager::SetAssets(assets);
        ::LuaManager::Instance()->BootingUpInit();
    }
    ~ScriptsHost() {
        ::LuaManager::ResetForTests();
        ::BundleResManager::ResetForTests();
        ::FileCipherKey::Reset();
        ::FileManager::ResetForTests();
    }
};

TEST_F(LevelGroupTest, TheScriptsAbTestObjectChoosesTheLevelDataGroup) {
    ASSERT_NO_FATAL_FAILURE(OpenWithGroupBLevel3());
    std::string why;
    for (const auto& [answer, moves] : {std::pair<std::string, int32_t>{"'B'", 22}, {"nil", 30}, {"''", 30}}) {
        SCOPED_TRACE(answer);
        ScriptsHost host("AbTestLogic = { GetLevelDataGroupPrefix = function(self) return " + answer + " end }");
        // The entry's own group is the default ("Main"); the scripts' answer, when they give one, wins.
        LevelSceneEntry entry(Options());
        ASSERT_TRUE(entry.Play(3, why)) << why;
        EXPECT_EQ(entry.scene()->GetLevelData()->steps, moves);
    }
}

// The level's goal panel is the scripts': with the game's Lua host up, the
// panel script of the levels folder makes an icon per goal and binds them to
// the flights, and the goal items the robot collects fly to the icon. Without
// a host there is no panel and nothing flies.
TEST_F(LevelSceneEntryTest, TheScriptsGoalPanelTakesTheCollectedGoalItemsFlyingToItsIcons) {
    ScriptsHost host("trace = {}");
    LevelSceneEntry entry(Options());
    std::string why;
    ASSERT_TRUE(entry.Play(1, why)) << why;
    CollectTargetManager& flights = CollectTargetManager::Instance();
    ASSERT_TRUE(flights.IsInited());
    ASSERT_EQ(flights.targetGos.size(), 1u);
    engine::GameObject* icon = flights.targetGos[0].get();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name(), "goal1");
    // On each arrival the flying object nearest the icon is at it: within half
    // the panel's icon spacing (1.5), its path ending one step short.
    float farthest = 0;
    int arrivals = 0;
    CollectTargetManager::playSoundEffect = [&](int32_t) {
        ++arrivals;
        float nearest = 1e9f;
        engine::Transform* root = flights.effectRoot->transform();
        for (int i = 0; i < root->childCount(); ++i) {
            const engine::Vector3 p = root->GetChild(i)->position(), e = icon->transform()->position();
            nearest = std::min(nearest, std::hypot(p.x - e.x, p.y - e.y));
        }
        farthest = std::max(farthest, nearest);
    };
    RunToEnd(entry);
    CollectTargetManager::playSoundEffect = nullptr;
    ASSERT_TRUE(entry.Ended());
    const LevelResult& r = entry.result();
    ASSERT_TRUE(r.goalFlights);
    ASSERT_EQ(r.goals.size(), 1u);
    EXPECT_GT(*r.goalFlights, 0);
    EXPECT_EQ(*r.goalFlights, arrivals);
    EXPECT_LE(*r.goalFlights, r.goals[0].reached);
    EXPECT_LT(farthest, 0.75f);
    EXPECT_EQ(entry.result().ToJson()["goalFlights"], *r.goalFlights);
}

// Each play reports the goal items that flew in it: a second play in the
// same run reports what a lone play does, not the first one's flights too.
TEST_F(LevelSceneEntryTest, EachPlayReportsOnlyTheGoalFlightsThatLandedInIt) {
    ScriptsHost host("trace = {}");
    std::vector<std::pair<int32_t, int>> reported;  // each play's report and the arrivals heard in it
    auto play = [&](LevelSceneEntry& entry) {
        std::string why;
        ASSERT_TRUE(entry.Play(1, why)) << why;
        int arrivals = 0;
        CollectTargetManager::playSoundEffect = [&arrivals](int32_t) { ++arrivals; };
        RunToEnd(entry);
        CollectTargetManager::playSoundEffect = nullptr;
        ASSERT_TRUE(entry.Ended());
        ASSERT_TRUE(entry.result().goalFlights);
        reported.emplace_back(*entry.result().goalFlights, arrivals);
    };
    {
        LevelSceneEntry entry(Options());
        ASSERT_NO_FATAL_FAILURE(play(entry));
        ASSERT_NO_FATAL_FAILURE(play(entry));
    }
    // And a play of an entry of its own after them.
    LevelSceneEntry entry(Options());
    ASSERT_NO_FATAL_FAILURE(play(entry));
    ASSERT_EQ(reported.size(), 3u);
    for (size_t i = 0; i < reported.size(); ++i) {
        EXPECT_GT(reported[i].second, 0) << i;
        EXPECT_EQ(reported[i].first, reported[i].second) << i;
    }
    // The robot plays the level the same way each time.
    EXPECT_EQ(reported[1].first, reported[0].first);
    EXPECT_EQ(reported[2].first, reported[0].first);
}

TEST_F(LevelSceneEntryTest, TheTestSceneTellsTheCoreItIsTheHostAndSilencesItsRobot) {
    {
        TestGame::Options o;
        o.levelsDir = testing::SampleLevelsDir();
        TestGame game(o);
        game.StartRobotTest("local -level 1 -ai 1 -seed 3");
        game.turnOrOffRobotTest();
        for (int i = 0; i < 200 && game.GetGameLogic() == nullptr; ++i) game.FixedUpdate();
        ASSERT_NE(game.GetGameLogic(), nullptr);
        EXPECT_TRUE(GameLogicBridge::IsTestGame());
        EXPECT_TRUE(GameViewLogic::host.soundMuted && GameViewLogic::host.soundMuted());
        // The bus log keeps nothing on disk in the test scene.
        MessageRecord::ClearMessage();
        MessageRecord::RecordMessage("a line");
        MessageRecord::SaveMessage(false);
        EXPECT_FALSE(std::filesystem::exists(MessageRecord::SavePath()));
        // Single steps while the scene does not play are counted down.
        TestGame::IsPlaying = false;
        TestGame::EditorStep = 1;
        EXPECT_TRUE(GameLogicBridge::TestGamePlaying());
        EXPECT_FALSE(GameLogicBridge::TestGamePlaying());
        TestGame::IsPlaying = true;
    }
    // Without it the level scene is the host.
    EXPECT_FALSE(GameLogicBridge::IsTestGame());
    EXPECT_FALSE(GameLogicBridge::TestGamePlaying());
}

}  // namespace level_scene_entry_test
}  // namespace
}  // namespace Core::QA
