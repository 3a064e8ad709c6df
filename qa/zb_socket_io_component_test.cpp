// The editor's link against a python-socketio server on 127.0.0.1: handlers
// registered before connecting receive, a server switch re-attaches each
// once, emits before the connection are dropped, the server's drop is
// followed by a reconnect; and the packet reader's cases.

#include <gtest/gtest.h>

#include <unistd.h>


#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/game_object.h"
#include "engine/object.h"
#include "match3/scene/game_message_view.h"
#include "match3/scene/testing/scene_content.h"
#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/ui_controls.h"
#include "qa/dev_global_config.h"
#include "qa/select_debugger.h"
#include "qa/test_game_config.h"
#include "qa/testing/socketio_server.h"
#include "qa/zb_socket_io_component.h"

namespace Core::QA {
namespace {
namespace zb_socket_io_component_test {

using namespace std::chrono_literals;

TEST(SocketIOPacketText, DecodesWhatTheClientReads) {
    struct Case {
        const char* text;
        bool reads;
        int engine = 0;
        int type = 0;
        const char* data = "";
    } cases[] = {
        {R"(0{"sid":"x","pingInterval":25000})", true, 0, 0, R"({"pingInterval":25000,"sid":"x"})"},
        {"2", true, 2, 0, "null"},
        {"40", true, 4, 0, "null"},
        {R"(40{"sid":"abc"})", true, 4, 0, R"({"sid":"abc"})"},
        {R"(42["ev",1,"two"])", true, 4, 2, R"(["ev",1,"two"])"},
        {R"(42/admin,["ev"])", true, 4, 2, R"(["ev"])"},
        {R"(4217["ev"])", true, 4, 2, R"(["ev"])"},
        {R"(42[1])", false},        // an event without its name
        {R"(42{"a":1})", false},
        {R"(42["ev")", false},      // cut short
        {R"(451-["ev",{"_placeholder":true,"num":0}])", false},  // binary attachments
        {"", false},
        {"9", false},
        {"4", false},
        {R"(0[1])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto p = SocketIOPacket::Decode(c.text);
        ASSERT_EQ(p.has_value(), c.reads);
        if (!c.reads) continue;
        EXPECT_EQ(static_cast<int>(p->engine), c.engine);
        if (p->engine == SocketIOPacket::EngineType::Message) {
            EXPECT_EQ(static_cast<int>(p->type), c.type);
        }
        EXPECT_EQ(p->data.dump(), c.data);
    }
    EXPECT_EQ(SocketIOPacket::Decode("42/admin,7[\"e\"]")->nsp, "/admin");
    EXPECT_EQ(SocketIOPacket::Decode("4217[\"e\"]")->ackId, 17);
    EXPECT_FALSE(SocketIOPacket::Decode("42" + std::string(SocketIOPacket::kMaxText, ' ')));
    EXPECT_EQ(SocketIOPacket::EncodeEvent("a\"b", nlohmann::json::array({"x", 1})), R"(42["a\"b","x",1])");
}

class EditorLink : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.port()) GTEST_SKIP() << "python3-socketio with aiohttp is not installed (scripts/setup)";
        holder = engine::GameObject::Create("socket");
        link = holder->AddComponent<ZBSocketIOComponent>();
    }
    void TearDown() override {
        if (holder != nullptr) engine::Object::DestroyImmediate(holder);
        GameMessageView::ClearForTests();
    }
    // Runs the main thread's queue until done() or the deadline.
    bool pump(const std::function<bool()>& done, std::chrono::milliseconds limit = 120s) {  // a hang guard only
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            GameMessageView::Drain();
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    testing::PythonSocketIOServer server;
    engine::GameObject* holder = nullptr;
    ZBSocketIOComponent* link = nullptr;
};

TEST_F(EditorLink, HandlersBeforeConnectingReceiveAndASwitchAttachesEachOnce) {
    std::vector<std::string> got;
    int connects = 0;
    link->Emit("testmessage", "nobody hears this");  // no socket yet: silent
    link->On(SocketIOClient::kConnect, [&](const nlohmann::json&) { ++connects; });
    link->On("testmessage", [&](const nlohmann::json& a) { got.push_back(a.at(0).get<std::string>()); });
    link->On("hello", [&](const nlohmann::json& a) { got.push_back("query:" + a.at(0).get<std::string>()); });
    link->On(SocketIOClient::kError, [&](const nlohmann::json& a) { ADD_FAILURE() << "error " << a.dump(); });
    link->On(SocketIOClient::kDisconnect, [&](const nlohmann::json& a) { ADD_FAILURE() << "drop " << a.dump(); });
    link->createSocketByIp(server.address());
    EXPECT_EQ(link->url, "http://" + server.address() + "/socket.io/");
    ASSERT_TRUE(pump([&] { return link->IsOpen() && connects == 1; }));
    link->Emit("whoami", "");
    link->send_testmessage();
    ASSERT_TRUE(pump([&] { return got.size() == 2; }));
    EXPECT_NE(got[0].find("type=client"), std::string::npos) << got[0];
    EXPECT_EQ(got[1], "echo:msg from engine.");

    // A second server (the same one again): every handler once on the new socket.
    got.clear();
    link->createSocketByIp(server.address());
    ASSERT_TRUE(pump([&] { return link->IsOpen() && connects == 2; }));
    link->Emit("testmessage", "again");
    ASSERT_TRUE(pump([&] { return !got.empty(); }));
    // The next echo is the next message: each handler ran once.
    link->Emit("testmessage", "then");
    ASSERT_TRUE(pump([&] { return got.size() >= 2; }));
    EXPECT_EQ(got, (std::vector<std::string>{"echo:again", "echo:then"}));
}

TEST_F(EditorLink, DebuggerPickerAsksOnceOpenAndListsTheAnnouncedNames) {
    const std::string savedPath = engine::Application::persistentDataPath();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tessily_debugger_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);  // a killed run with this process id may have left it
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    auto* dpn = holder->AddComponent<engine::Dropdown>();
    auto* picker = holder->AddComponent<SelectDebugger>();
    picker->socketIO = link;
    picker->dpn = dpn;
    engine::FrameDriver::RunFrame(1.0f / 60);  // starts: the listeners before the connection
    link->createSocketByIp(server.address());
    const bool listed = pump([&] {
        engine::FrameDriver::RunFrame(1.0f / 60);
        return dpn->options.size() == 4;
    });
    std::vector<std::string> names;
    for (const auto& o : dpn->options) names.push_back(o.text);
    EXPECT_TRUE(listed);
    EXPECT_EQ(names, (std::vector<std::string>{"Local IP", "Local IP", "dbg-a", "dbg-b"}));
    EXPECT_TRUE(picker->SocketActionQueue.empty());
    engine::Application::SetPersistentDataPath(savedPath);
    std::filesystem::remove_all(dir);
}

TEST(EditorLinkAddress, DeveloperFlagPicksTheLocalServer) {
    EXPECT_EQ(ZBSocketIOComponent::BaseAddress("10.0.0.5:6005", false), "http://10.0.0.5:6005/");
    EXPECT_EQ(DevGlobalConfig::RemoteBaseUrl, "http://10.0.0.5:6005/");
    EXPECT_EQ(ZBSocketIOComponent::BaseAddress("10.0.0.5:6005", true), "http://127.0.0.1:3100/");
}

TEST(TestGameSettings, SpeedAndFrameRateFallBack) {
    const TestGameConfig saved = TestGameConfig::Config;
    struct Case {
        float speed;
        int32_t rate;
        float speedRead;
        int32_t rateRead;
    } cases[] = {{1.5f, 30, 1.5f, 30}, {-2, 0, 1, 30}, {0, -5, 1, 30}, {3, 60, 3, 60}};
    for (const Case& c : cases) {
        TestGameConfig::Config.startSpeed = c.speed;
        TestGameConfig::Config.FrameRate = c.rate;
        EXPECT_EQ(TestGameConfig::GetStartSpeed(), c.speedRead);
        EXPECT_EQ(TestGameConfig::GetFrameRate(), c.rateRead);
    }
    TestGameConfig::Config = saved;
}

TEST_F(EditorLink, DuplicatesAreKeptAndADroppedLinkReconnects) {
    int heard = 0, connects = 0, drops = 0;
    auto count = [&](const nlohmann::json&) { ++heard; };
    link->On("DebugerNames", count);
    link->On("DebugerNames", count);
    link->On(SocketIOClient::kConnect, [&](const nlohmann::json&) { ++connects; });
    link->On(SocketIOClient::kDisconnect, [&](const nlohmann::json&) { ++drops; });
    link->createSocketByIp(server.address());
    ASSERT_TRUE(pump([&] { return link->IsOpen(); }));
    link->Emit("client_getDebugerNames", "");
    ASSERT_TRUE(pump([&] { return heard == 2; }));
    link->Emit("kick", "");
    ASSERT_TRUE(pump([&] { return drops == 1 && connects == 2 && link->IsOpen(); }, 15s))
        << drops << " " << connects;
    link->Emit("client_getDebugerNames", "");
    EXPECT_TRUE(pump([&] { return heard == 4; }));
}

}  // namespace zb_socket_io_component_test
}  // namespace
}  // namespace Core::QA
