// The robot's scene runs the in-level guides of the guide folder beside the
// levels: a forced swap the board cannot make is refused and the level plays
// on, a levels folder without a guide catalog runs no guide at all, and the
// sample levels run theirs without guide errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/atomic_file_writer.h"
#include "match3/guide/testing/level_guide_files.h"
#include "qa/test_game.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace test_game_guide_test {

namespace fs = std::filesystem;

class GuideFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tessily_guides_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "guides");
        fs::copy_file(testing::SampleLevelsDir() + "/level_1.json", dir / "level_1.json");
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(engine::AtomicFileWriter::WriteFile(
            (dir / "guides" / name).string(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }

    // Level 1 played by the smart player; its line as JSON.
    nlohmann::json PlayLevelOne(bool* guidesOn = nullptr) {
        TestGame::Options options;
        options.levelsDir = dir.string();
        options.iterationsPerStep = 50;
        TestGame game(options);
        EXPECT_EQ(game.guideError(), "");
        if (guidesOn != nullptr) *guidesOn = game.guidesOn();
        nlohmann::json line;
        game.onLevelResult = [&line](const LevelResult& r) { line = nlohmann::json::parse(r.ToJson().dump()); };
        game.StartRobotTest("local -level 1 -ai 1 -seed 7");
        game.turnOrOffRobotTest();
        EXPECT_TRUE(game.RunToEnd(2000000)) << game.error();
        return line;
    }

    fs::path dir;
};

TEST_F(GuideFolder, AForcedSwapTheBoardCannotMakeIsNotFollowed) {
    struct Case {
        const char* moves;
        const char* forcedSwap;  // null: the swap is not taken at all
    };
    // Off the board (column 9 has no cell), and two cells that are not neighbours.
    for (const Case& c : {Case{"0,8;0,9", "refused"}, Case{"3,3;3,5", nullptr}}) {
        SCOPED_TRACE(c.moves);
        Write("LevelGuideCatalog.bytes", guide_testing::CatalogFile({{1, 7, 0, "1"}}));
        guide_testing::StepRow step;
        step.guideId = 7;
        step.force = 1;
        step.highlights = "0,8";
        step.moves = c.moves;
        step.endTriggerType = 1;
        step.endTrigger = "3013";
        Write("LevelGuide7.bytes", guide_testing::GuideFile({step}));
        const nlohmann::json line = PlayLevelOne();
        ASSERT_TRUE(line.contains("guide")) << line.dump();
        ASSERT_EQ(line["guide"].size(), 1u);
        const nlohmann::json& seen = line["guide"][0];
        EXPECT_EQ(seen["guideId"], 7);
        EXPECT_TRUE(seen["force"].get<bool>());
        // The player's own first move ended the step, and the level was played out.
        EXPECT_TRUE(seen["ended"].get<bool>());
        if (c.forcedSwap != nullptr)
            EXPECT_EQ(seen.value("forcedSwap", ""), c.forcedSwap);
        else
            EXPECT_FALSE(seen.contains("forcedSwap"));
        EXPECT_FALSE(line.contains("stalled"));
        EXPECT_GT(line["stepsUsed"].get<int>(), 0);
    }
}

TEST_F(GuideFolder, WithoutACatalogNoGuideRuns) {
    // A guide file alone: nothing names it.
    guide_testing::StepRow step;
    step.guideId = 7;
    Write("LevelGuide7.bytes", guide_testing::GuideFile({step}));
    bool on = true;
    const nlohmann::json line = PlayLevelOne(&on);
    EXPECT_FALSE(on);
    EXPECT_FALSE(line.contains("guide")) << line.dump();
    EXPECT_TRUE(line["success"].is_boolean());
}

// Over the sample levels the guided ones start their guides and no level
// logs an error about guides or their catalog.
TEST(SampleGuides, GuidedLevelsStartTheirGuidesAndNoLevelLogsAGuideError) {
    TestGame::Options options;
    options.levelsDir = testing::SampleLevelsDir();
    options.iterationsPerStep = 50;
    TestGame game(options);
    ASSERT_TRUE(game.guidesOn()) << game.guideError();
    std::map<int32_t, size_t> steps;
    std::vector<std::string> errors;
    game.onLevelResult = [&](const LevelResult& r) {
        steps[r.level] = r.guide.size();
        for (const LogMessage& m : game.messages()) {
            const bool error = m.type == LogMessage::Type::Error || m.type == LogMessage::Type::Exception;
            if (error && (m.message.find("uide") != std::string::npos || m.message.find("atalog") != std::string::npos))
                errors.push_back(m.message);
        }
    };
    game.StartRobotTest("local -level 5;11 -ai 1 -seed 3");
    game.turnOrOffRobotTest();
    ASSERT_TRUE(game.RunToEnd(2000000)) << game.error();
    EXPECT_EQ(steps, (std::map<int32_t, size_t>{{5, 0}, {6, 1}, {7, 0}, {8, 0}, {9, 0}, {10, 2}, {11, 0}}));
    EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace test_game_guide_test
}  // namespace
}  // namespace Core::QA
