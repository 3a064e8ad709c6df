// The robot plays every sample level over the item view templates, from the
// content stand-in and through the asset loader from the built item view
// bundle, without an error. What each template shows of its item's data is
// checked by match3/scene/item_view_outcomes_test.cpp.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/test_scene_board.h"
#include "match3/scene/view_controller.h"
#include "match3/view/new_view_manager.h"
#include "qa/in_level_pre_load_assert.h"
#include "qa/test_game.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace test_game_views_test {

struct ViewRun {
    std::string error;
    size_t levels = 0;
    int bundleInstances = 0;
    std::vector<std::string> errorLines;
};

ViewRun PlayAll(const std::string& viewBundleDir) {
    ViewRun run;
    engine::ScopedLogCapture log;
    {
        TestGame::Options options;
        options.levelsDir = testing::SampleLevelsDir();
        options.iterationsPerStep = 50;
        options.viewBundleDir = viewBundleDir;
        TestGame game(options);
        EXPECT_EQ(game.viewBundleError(), "");
        game.onLevelResult = [&run](const LevelResult&) { ++run.levels; };
        int n = 0;
        while (std::ifstream(testing::SampleLevelsDir() + "/level_" + std::to_string(n + 1) + ".json")) ++n;
        game.StartRobotTest("local -level 1;" + std::to_string(n) + " -ai 1 -seed 3");
        game.turnOrOffRobotTest();
        game.RunToEnd(2000000);
        run.error = game.error();
        run.bundleInstances = game.viewBundleInstances();
    }
    for (const auto& line : log.Lines())
        if (line.type == engine::LogType::Error || line.type == engine::LogType::Exception)
            run.errorLines.push_back(line.text);
    return run;
}

class RobotViews : public ::testing::TestWithParam<bool> {};

TEST_P(RobotViews, EverySampleLevelPlaysOverTheTemplatesWithoutAnError) {
    const bool fromBundle = GetParam();
    const ViewRun run = PlayAll(fromBundle ? TESSILY_ITEM_VIEWS_DIR : "");
    EXPECT_EQ(run.error, "");
    EXPECT_GE(run.levels, 20u);
    if (fromBundle)
        EXPECT_GT(run.bundleInstances, 0);
    else
        EXPECT_EQ(run.bundleInstances, 0);
    for (const auto& line : run.errorLines) ADD_FAILURE() << "error log: " << line;
}

INSTANTIATE_TEST_SUITE_P(Templates, RobotViews, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("FromBundle") : std::string("FromContent");
                         });

// A level opened by hand (robot off) as the scene's first finds its board's
// pieces and cells warmed by the preload: up to the board's first wait for
// input the check reports none of them made from its template.
TEST(RobotViewBundle, TheFirstLevelOfASceneFindsItsBoardsPiecesAndCellsPreloaded) {
    for (int32_t level = 1; std::ifstream(testing::SampleLevelsDir() + "/level_" + std::to_string(level) + ".json");
         ++level) {
        SCOPED_TRACE(level);
        engine::ScopedLogCapture log;
        {
            TestGame::Options options;
            options.levelsDir = testing::SampleLevelsDir();
            TestGame game(options);
            game.ChangeLevel({{"level", level}, {"seed", 3}});
            game.FixedUpdate();
            ASSERT_TRUE(InLevelPreLoadAssert::IsCheck());
            for (int i = 0; i < 2000 && InLevelPreLoadAssert::IsCheck(); ++i) game.FixedUpdate();
            EXPECT_FALSE(InLevelPreLoadAssert::IsCheck()) << "the board never waited for input";
        }
        for (const auto& line : log.Lines()) {
            if (line.text.find("[AssertPreLoad]") == std::string::npos) continue;
            for (const char* view : {"prefabName Color", "prefabName NormalMap"})
                EXPECT_EQ(line.text.find(view), std::string::npos) << line.text;
        }
    }
}

// The test scene's level opens its board as the level scene does: with the
// tools back the capture is allowed through the view side, so every view cell
// re-sorts; the view side's board operations are the test scene's while it
// runs, and nobody's once it is gone.
TEST(RobotViewBundle, TheTestScenesBoardTakesTheCaptureAndTheCellPositions) {
    {
        TestGame::Options options;
        options.levelsDir = testing::SampleLevelsDir();
        TestGame game(options);
        EXPECT_FALSE(game.canCapture);
        game.ChangeLevel({{"level", 1}, {"seed", 3}});
        for (int i = 0; i < 5 && game.GetGameLogic() == nullptr; ++i) game.FixedUpdate();
        ASSERT_NE(game.GetGameLogic(), nullptr);
        EXPECT_TRUE(game.canCapture);
        for (int32_t r = 0; r < NewViewManager::_maxRow; ++r)
            for (int32_t c = 0; c < NewViewManager::_maxCol; ++c)
                EXPECT_TRUE(NewViewManager::GetViewCell(r, c)->_canCheckList) << r << "," << c;
        ASSERT_TRUE(TestSceneBoard::IsAvailable());
        const engine::Vector3 p = TestSceneBoard::getWorldPositionByRowCol(2, 3);
        const engine::Vector3 q = GameScene::getWorldPositionByRowCol(game.gameLayer(), game.GetGameLogic(), 2, 3);
        EXPECT_FLOAT_EQ(p.x, q.x);
        EXPECT_FLOAT_EQ(p.y, q.y);
        ViewController::SetCanCapture(false);
        EXPECT_FALSE(game.canCapture);
    }
    EXPECT_FALSE(TestSceneBoard::IsAvailable());
    EXPECT_FALSE(TestSceneBoard::SetCanCapture);
}

TEST(RobotViewBundle, AFolderWithoutBundleIsReported) {
    TestGame::Options options;
    options.levelsDir = testing::SampleLevelsDir();
    options.viewBundleDir = "/nonexistent/views";
    TestGame game(options);
    EXPECT_NE(game.viewBundleError().find("item_views_bundle.json"), std::string::npos) << game.viewBundleError();
}

}  // namespace test_game_views_test
}  // namespace
}  // namespace Core::QA
