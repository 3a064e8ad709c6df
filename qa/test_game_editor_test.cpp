// Levels from the level editor: the message's level is played at the next
// step, a negative level plays it again, and a message that cannot be read
// plays nothing.

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "match3/board/game_logic.h"
#include "match3/level/level_data.h"
#include "match3/level/level_data_json.h"
#include "qa/test_game.h"
#include "qa/ui_robot_mode.h"
#include "qa/testing/levels_dir.h"

namespace Core::QA {
namespace {
namespace test_game_editor_test {

std::string LevelsDir() { return testing::SampleLevelsDir(); }

// Level 2's file with another move count, as the editor would send it.
std::string EditorMessage(int32_t steps) {
    std::ifstream in(LevelsDir() + "/level_2.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json level = nlohmann::json::parse(text.str());
    level["Steps"] = steps;
    std::vector<uint8_t> bytes;
    std::string why;
    EXPECT_TRUE(LevelDataJson::ToBinary(level.dump(), bytes, why)) << why;
    std::string b64(4 * ((bytes.size() + 2) / 3), '\0');
    EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), bytes.data(), static_cast<int>(bytes.size()));
    return nlohmann::json{{"type", "Editor.Play"}, {"data", b64}}.dump();
}

TEST(TestGameEditor, AnEditorLevelIsPlayedAndANegativeLevelPlaysItAgain) {
    TestGame::Options options;
    options.levelsDir = LevelsDir();
    TestGame game(options);
    game.ChangeLevel({{"level", 1}, {"seed", 3}});
    for (int i = 0; i < 5; ++i) game.FixedUpdate();
    ASSERT_NE(game.GetGameLogic(), nullptr);
    EXPECT_EQ(game.GetGameLogic()->levelData->steps, 20);

    for (const std::string& bad : {std::string("not json"), std::string(R"({"type":"Editor.Play","data":"@@@"})"),
                                  "{\"type\":" + std::string(60000, '[') + std::string(60000, ']') + "}",
                                  // Past the size cap: refused unread.
                                  R"({"type":"Editor.Play","data":")" + std::string(TestGame::kMaxEditorMessageBytes, 'A') + "\"}"}) {
        EXPECT_FALSE(game.OnEditorMessage(bad)) << bad.substr(0, 60);
        game.FixedUpdate();
        EXPECT_EQ(game.GetGameLogic()->levelData->steps, 20) << bad.substr(0, 60);
    }
    // Another message type is not a level.
    EXPECT_TRUE(game.OnEditorMessage(R"({"type":"Editor.Other","data":""})"));

    ASSERT_TRUE(game.OnEditorMessage(EditorMessage(33)));
    game.FixedUpdate();
    ASSERT_NE(game.GetGameLogic(), nullptr);
    EXPECT_EQ(game.GetGameLogic()->levelData->steps, 33);
    EXPECT_EQ(game.GetGameLogic()->levelData->levelId, 2);
    EXPECT_EQ(game.LevelId(), 1);  // the level number stays the scene's
    for (int i = 0; i < 50; ++i) game.FixedUpdate();

    game.ChangeLevel({{"level", 1}});
    game.FixedUpdate();
    EXPECT_EQ(game.GetGameLogic()->levelData->steps, 20);
    game.ChangeLevel({{"level", -1}});
    game.FixedUpdate();
    ASSERT_NE(game.GetGameLogic(), nullptr);
    EXPECT_EQ(game.GetGameLogic()->levelData->steps, 33);
    EXPECT_EQ(game.error(), "");
}

TEST(TestGameEditor, IgnoredWhileTheSettingsViewModePlays) {
    TestGame::Options options;
    options.levelsDir = LevelsDir();
    TestGame game(options);
    game.ChangeLevel({{"level", 1}, {"seed", 3}});
    for (int i = 0; i < 5; ++i) game.FixedUpdate();
    TestGameRobot* robot = game.testGameRobot();
    ASSERT_NE(robot, nullptr);
    auto mode = std::make_unique<UIRobotMode>();
    mode->setRobot(robot);
    robot->RobotMode = std::move(mode);
    robot->turnOnOrOff();
    ASSERT_TRUE(robot->isOn());

    EXPECT_TRUE(game.OnEditorMessage(EditorMessage(33)));
    game.FixedUpdate();
    ASSERT_NE(game.GetGameLogic(), nullptr);
    EXPECT_EQ(game.GetGameLogic()->levelData->steps, 20);

    // Off again, the editor's level plays.
    robot->turnOnOrOff();
    ASSERT_TRUE(game.OnEditorMessage(EditorMessage(33)));
    game.FixedUpdate();
    EXPECT_EQ(game.GetGameLogic()->levelData->steps, 33);
}

}  // namespace test_game_editor_test
}  // namespace
}  // namespace Core::QA
