// Levels from the level editor: the message's level is played at the next
// step, a negative level plays it again, and a message that cannot be read
// plays nothing; the same over the editor's link from a socket.io server.

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "match3/board/game_logic.h"
#include "match3/level/level_data.h"
#include "match3/level/level_data_json.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "match3/scene/game_message_view.h"
#include "qa/test_game.h"
#include "qa/testing/socketio_server.h"
#include "qa/zb_socket_io_component.h"
#include "qa/ui_robot_mode.h"
#include "qa/testing/levels_dir.h"
#include "qa/testing/persistent_folder_test.h"
#include "qa/select_debugger.h"
#include "qa/select_level_server.h"
#include "qa/test_local_console.h"
#include "qa/test_robot_local_set_view.h"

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

class TestGameEditorScene : public testing::PersistentFolderTest {
protected:
    TestGameEditorScene() : PersistentFolderTest("tessily-editor-scene-") {}
    void TearDown() override {
        SelectLevelServer::ServerAddresses = saved_;
        PersistentFolderTest::TearDown();
    }
    std::vector<std::pair<std::string, std::string>> saved_ = SelectLevelServer::ServerAddresses;
};

// The scene's own link: the server picker connects it to the saved server,
// the debugger picker fills its list from that server, and the editor's
// levels sent there play in the scene.
TEST_F(TestGameEditorScene, TheSavedServerConnectsTheScenesEditorLink) {
    testing::PythonSocketIOServer server;
    if (!server.port()) GTEST_SKIP() << "python3-socketio with aiohttp is not installed (scripts/setup)";
    // Nothing listens on the default's port: only the saved choice can connect.
    SelectLevelServer::ServerAddresses = {{"ShangHai", "127.0.0.1:9"}, {"LocalHost", server.address()}};
    std::ofstream(SelectLevelServer::filePath()) << "LocalHost";
    TestGame::Options options;
    options.levelsDir = LevelsDir();
    TestGame game(options);
    ZBSocketIOComponent* link = game.editorLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(game.selectLevelServer()->socketIO, link);
    EXPECT_EQ(game.selectDebugger()->socketIO, link);
    // The pickers start, and the server picker connects once more 0.2 s later.
    for (int i = 0; i < 20; ++i) engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_EQ(link->url, "http://" + server.address() + "/socket.io/");
    auto pump = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
        while (std::chrono::steady_clock::now() < deadline) {
            GameMessageView::Drain();
            engine::FrameDriver::RunFrame(1.0f / 60);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    ASSERT_TRUE(pump([&] { return link->IsOpen(); }));
    ASSERT_TRUE(pump([&] {
        const auto& o = game.selectDebugger()->dpn->options;
        return std::any_of(o.begin(), o.end(), [](const auto& e) { return e.text == "dbg-b"; });
    })) << "the debugger names come over the link";

    game.ChangeLevel({{"level", 1}, {"seed", 3}});
    for (int i = 0; i < 5; ++i) game.FixedUpdate();
    link->Emit("send_editor", EditorMessage(33));
    ASSERT_TRUE(pump([&] { return !game.socketlevelDataStr.empty(); }));
    game.FixedUpdate();
    ASSERT_NE(game.GetGameLogic(), nullptr);
    EXPECT_EQ(game.GetGameLogic()->levelData->steps, 33);
}

// The settings panel's repeat of 3 plays the editor's level three times
// through the scene, and the console's summary then counts three records.
TEST_F(TestGameEditorScene, ARepeatOfThreePlaysTheEditorsLevelThreeTimes) {
    TestGame::Options options;
    options.levelsDir = LevelsDir();
    options.iterationsPerStep = 1;
    TestGame game(options);
    engine::FrameDriver::RunFrame(1.0f / 60);
    ASSERT_TRUE(game.OnEditorMessage(EditorMessage(4)));
    game.FixedUpdate();
    ASSERT_NE(game.GetGameLogic(), nullptr);
    ASSERT_EQ(game.GetGameLogic()->levelData->steps, 4);

    game.robotSetView()->_repeat->SetText("3");
    game.StartRobotTest("ui");
    auto* mode = dynamic_cast<UIRobotMode*>(game.testGameRobot()->RobotMode.get());
    ASSERT_NE(mode, nullptr);
    for (int i = 0; i < 200000 && mode->runRecords.size() < 3; ++i) {
        game.FixedUpdate();
        engine::FrameDriver::RunFrame(1.0f / 60);
    }
    ASSERT_EQ(mode->runRecords.size(), 3u);
    int32_t won = 0;
    for (const RobotTaskResult& r : mode->runRecords) {
        EXPECT_EQ(r.level, -1);
        EXPECT_EQ(r.step, 4) << "the editor's level each time";
        won += r.isSuccess ? 1 : 0;
    }
    const std::string top = game.localConsole()->top->text;
    EXPECT_EQ(top.rfind("Success : " + std::to_string(won) + "/" + std::to_string(3 - won) + " ", 0), 0u) << top;
    // The run ends with its last level left open: no fourth play starts.
    for (int i = 0; i < 200; ++i) game.FixedUpdate();
    EXPECT_EQ(mode->runRecords.size(), 3u);
    EXPECT_EQ(game.error(), "");
}

}  // namespace test_game_editor_test
}  // namespace
}  // namespace Core::QA
