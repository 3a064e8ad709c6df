// Levels from the level editor: the message's level is played at the next
// step, a negative level plays it again, and a message that cannot be read
// plays nothing; the same over the editor's link from a socket.io server.

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>

#include "match3/board/game_logic.h"
#include "match3/level/level_data.h"
#include "match3/level/level_data_json.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "match3/scene/game_message_view.h"
#include "qa/test_game.h"
#include "qa/testing/socketio_server.h"
#include "qa/zb_socket_io_component.h"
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

// The editor's server relays a level ("send_editor" makes it send
// "editor_message" back): it waits for the scene's next step, and while the
// settings-view mode plays the link's levels are not taken.
TEST(TestGameEditorLink, EditorPlayOverTheLinkPlaysAtTheNextStep) {
    testing::PythonSocketIOServer server;
    if (!server.port()) GTEST_SKIP() << "python3-socketio with aiohttp is not installed (scripts/setup)";
    TestGame::Options options;
    options.levelsDir = LevelsDir();
    TestGame game(options);  // on a fresh engine world
    std::unique_ptr<engine::GameObject, void (*)(engine::GameObject*)> holder(
        engine::GameObject::Create("socket"), [](engine::GameObject* go) { engine::Object::DestroyImmediate(go); });
    auto* link = holder->AddComponent<ZBSocketIOComponent>();
    game.AttachEditorLink(*link);
    int relayed = 0;  // after the scene's own handler, which came first
    link->On("editor_message", [&](const nlohmann::json&) { ++relayed; });
    auto pump = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
        while (std::chrono::steady_clock::now() < deadline) {
            GameMessageView::Drain();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    auto steps = [&] { return game.GetGameLogic() != nullptr ? game.GetGameLogic()->levelData->steps : -1; };

    game.ChangeLevel({{"level", 1}, {"seed", 3}});
    for (int i = 0; i < 5; ++i) game.FixedUpdate();
    ASSERT_EQ(steps(), 20);
    link->createSocketByIp(server.address());
    ASSERT_TRUE(pump([&] { return link->IsOpen(); }));
    link->Emit("send_editor", EditorMessage(33));
    ASSERT_TRUE(pump([&] { return relayed == 1; }));
    EXPECT_FALSE(game.socketlevelDataStr.empty());
    EXPECT_EQ(steps(), 20);  // not before the next step
    game.FixedUpdate();
    EXPECT_EQ(steps(), 33);
    EXPECT_EQ(game.GetGameLogic()->levelData->levelId, 2);

    TestGameRobot* robot = game.testGameRobot();
    auto mode = std::make_unique<UIRobotMode>();
    mode->setRobot(robot);
    robot->RobotMode = std::move(mode);
    robot->turnOnOrOff();
    ASSERT_TRUE(robot->isOn());
    link->Emit("send_editor", EditorMessage(44));
    ASSERT_TRUE(pump([&] { return relayed == 2; }));
    EXPECT_TRUE(game.socketlevelDataStr.empty());
    game.FixedUpdate();
    EXPECT_EQ(steps(), 33);

    // A message the scene cannot read is dropped; the link stays up for the next one.
    robot->turnOnOrOff();
    link->Emit("send_editor", R"({"type":"Editor.Play","data":"@@@"})");
    link->Emit("send_editor", EditorMessage(44));
    ASSERT_TRUE(pump([&] { return relayed == 4; }));
    game.FixedUpdate();
    EXPECT_EQ(steps(), 44);
    EXPECT_TRUE(link->IsOpen());
    EXPECT_EQ(game.error(), "");
}

}  // namespace test_game_editor_test
}  // namespace
}  // namespace Core::QA
