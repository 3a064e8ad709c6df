// The robot's played levels reach the item view components: every component
// kind the view template file lists is stepped (counted by the components' own
// usage reports), with the templates from the content stand-in and with them
// loaded through the asset loader from the built item view bundle.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "engine/log_console.h"
#include "match3/view/view_com_counters.h"
#include "qa/test_game.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace test_game_views_test {

// Engine parts and kinds that only hold values other components read: they
// have no step of their own to count.
bool HoldsValuesOnly(const std::string& kind) {
    static const std::set<std::string> kinds = {"SpriteRenderer", "MeshRenderer", "ParticleSystem",
                                                "ParticleSystemRenderer", "SkeletonAnimation", "SpriteViewCom"};
    return kinds.count(kind) != 0;
}

// Every component kind the templates list.
void ListedKinds(const nlohmann::json& node, std::set<std::string>& out) {
    for (const auto& c : node.value("components", nlohmann::json::array()))
        if (!HoldsValuesOnly(c.get<std::string>())) out.insert(c.get<std::string>());
    for (const auto& c : node.value("children", nlohmann::json::array())) ListedKinds(c, out);
}

std::set<std::string> TemplateKinds() {
    std::set<std::string> kinds;
    scene_testing::SceneContent content;
    EXPECT_TRUE(content.problems.empty()) << content.problems.front();
    for (const auto& [path, tree] : content.views.templates) ListedKinds(tree, kinds);
    return kinds;
}

struct ViewRun {
    std::string error;
    size_t levels = 0;
    int bundleInstances = 0;
    std::vector<std::string> errorLines;
};

ViewRun PlayAll(const std::string& viewBundleDir) {
    ViewRun run;
    engine::ScopedLogCapture log;
    ViewComCounters::Start();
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
    ViewComCounters::Stop();
    for (const auto& line : log.Lines())
        if (line.type == engine::LogType::Error || line.type == engine::LogType::Exception)
            run.errorLines.push_back(line.text);
    return run;
}

class RobotViews : public ::testing::TestWithParam<bool> {};

TEST_P(RobotViews, EveryListedComponentKindIsSteppedInPlayedLevels) {
    const bool fromBundle = GetParam();
    const std::set<std::string> kinds = TemplateKinds();
    ASSERT_FALSE(kinds.empty());
    const ViewRun run = PlayAll(fromBundle ? TESSILY_ITEM_VIEWS_DIR : "");
    EXPECT_EQ(run.error, "");
    EXPECT_GE(run.levels, 20u);
    if (fromBundle)
        EXPECT_GT(run.bundleInstances, 0);
    else
        EXPECT_EQ(run.bundleInstances, 0);
    for (const std::string& kind : kinds) EXPECT_GT(ViewComCounters::Count(kind), 0) << kind;
    for (const auto& line : run.errorLines) ADD_FAILURE() << "error log: " << line;
}

INSTANTIATE_TEST_SUITE_P(Templates, RobotViews, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("FromBundle") : std::string("FromContent");
                         });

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
