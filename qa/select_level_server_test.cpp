/*
 * Runs both pickers on game objects through whole frames and checks the drop-down, the saved file
 * and the link after each step. Time moves by the frame lengths passed in, so the delayed second
 * connection is tested without waiting. The pickers find their drop-down and link through plain
 * pointers, which the tests set before the first frame because Start reads them.
 */
#include "qa/select_level_server.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/application.h"
#include "qa/testing/persistent_folder_test.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/ui_controls.h"
#include "qa/select_debugger.h"
#include "qa/zb_socket_io_component.h"

namespace Core::QA {
namespace {

namespace fs = std::filesystem;

class Pickers : public testing::PersistentFolderTest {
protected:
    Pickers() : PersistentFolderTest("tessily_pickers_") {}
    // The result of ReadAll is not checked here, so a failed read shows up as a mismatch in the
    // caller's comparison.
    static std::string read(const std::string& path) {
        std::string s;
        engine::FileReader::ReadAll(path, s);
        return s;
    }
    static std::vector<std::string> options(const engine::Dropdown* d) {
        std::vector<std::string> out;
        for (const auto& o : d->options) out.push_back(o.text);
        return out;
    }
};

TEST_F(Pickers, ServerChoiceIsKeptAndAnUnknownOneFallsBack) {
    // The rows cover no file, a listed name and a name missing from the list; the last must end on
    // the default at index 0.
    struct Case {
        std::string saved;  // empty: no file
        std::string name, address;
        int selected;
    };
    const Case cases[] = {
        {"", "ShangHai", "127.0.0.1:3100", 0},
        {"LocalHost", "LocalHost", "127.0.0.1:3100", 3},
        {"Atlantis", "ShangHai", "127.0.0.1:3100", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        // The previous round saved "OtherCity", which would otherwise be restored in this one.
        fs::remove(SelectLevelServer::filePath());
        if (!c.saved.empty()) {
            ASSERT_TRUE(engine::AtomicFileWriter::WriteFile(SelectLevelServer::filePath(), c.saved));
        }
        engine::GameObject* go = engine::GameObject::Create("servers");
        auto* dpn = go->AddComponent<engine::Dropdown>();
        auto* picker = go->AddComponent<SelectLevelServer>();
        picker->dpn = dpn;
        engine::FrameDriver::RunFrame(1.0f / 60);
        EXPECT_EQ(options(dpn), (std::vector<std::string>{"ShangHai", "OtherCity", "International", "LocalHost"}));
        EXPECT_EQ(picker->_currentServerName, c.name);
        EXPECT_EQ(picker->connectedAddress(), c.address);
        EXPECT_EQ(dpn->value(), c.selected);

        // Index 1 is OtherCity. Setting it fires the listener, which saves and connects; without a
        // link only the address is recorded.
        dpn->SetValue(1);
        EXPECT_EQ(read(SelectLevelServer::filePath()), "OtherCity");
        EXPECT_EQ(picker->connectedAddress(), "127.0.0.1:6005");
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(Pickers, ServerIsConnectedAgainOnceAFifthOfASecondLater) {
    // The table is static, so it is copied here and put back at the end for the tests that follow.
    const auto addresses = SelectLevelServer::ServerAddresses;
    SelectLevelServer::ServerAddresses = {{"ShangHai", "127.0.0.1:1"}};  // nothing listens there
    engine::GameObject* go = engine::GameObject::Create("servers");
    auto* link = go->AddComponent<ZBSocketIOComponent>();
    auto* picker = go->AddComponent<SelectLevelServer>();
    picker->socketIO = link;
    // Start runs in this frame, makes the first connection and sets the second for 0.2 s later.
    engine::FrameDriver::RunFrame(0.05f);
    const auto first = link->socket;
    ASSERT_NE(first, nullptr);
    engine::FrameDriver::RunFrame(0.1f);
    EXPECT_EQ(link->socket, first);  // 0.15 s: not yet
    // Together with the frame before, this makes 0.2 s since the start, so the second connection
    // is due.
    engine::FrameDriver::RunFrame(0.1f);
    const auto second = link->socket;
    EXPECT_NE(second, first);
    EXPECT_EQ(link->url, "http://127.0.0.1:1/socket.io/");
    // Another half second passes to show that the pending time was cleared.
    for (int i = 0; i < 5; ++i) engine::FrameDriver::RunFrame(0.1f);
    EXPECT_EQ(link->socket, second);  // once only
    engine::Object::DestroyImmediate(go);
    SelectLevelServer::ServerAddresses = addresses;
}

TEST_F(Pickers, DebuggerListOrderAndSendsWaitForTheConnection) {
    ASSERT_TRUE(engine::AtomicFileWriter::WriteFile(SelectDebugger::filePath(), "alice"));
    engine::GameObject* go = engine::GameObject::Create("debuggers");
    auto* link = go->AddComponent<ZBSocketIOComponent>();
    auto* dpn = go->AddComponent<engine::Dropdown>();
    auto* picker = go->AddComponent<SelectDebugger>();
    picker->socketIO = link;
    picker->dpn = dpn;
    engine::FrameDriver::RunFrame(1.0f / 60);
    // The saved name takes the first place, ahead of the fixed entry.
    EXPECT_EQ(options(dpn), (std::vector<std::string>{"alice", "Local IP"}));
    engine::FrameDriver::RunFrame(1.0f / 60);
    // The one waiting message is the restored name; the request for the list is queued only on a
    // connect event.
    EXPECT_EQ(picker->SocketActionQueue.size(), 1u);  // not open: still waiting

    // The outer array is the argument list and its first element holds the names. The number 3
    // turns into an empty name, so "carol" stays at index 4.
    picker->OnDebugerNames(nlohmann::json::parse(R"([["bob", 3, "carol"]])"));
    EXPECT_EQ(options(dpn), (std::vector<std::string>{"alice", "Local IP", "bob", "", "carol"}));
    picker->OnDebugerNames(nlohmann::json::array());  // no arguments: kept
    EXPECT_EQ(picker->debugerNames.size(), 3u);

    // Index 2 is "bob", the first announced name. The refill puts the new choice in front as well,
    // and index 2 still shows "bob".
    dpn->SetValue(2);
    EXPECT_EQ(picker->currentDebugName, "bob");
    EXPECT_EQ(read(SelectDebugger::filePath()), "bob");
    EXPECT_EQ(options(dpn), (std::vector<std::string>{"bob", "Local IP", "bob", "", "carol"}));
    EXPECT_EQ(dpn->value(), 2);
    // "alice" from the start and "bob" from the pick both wait, since the link never opened.
    EXPECT_EQ(picker->SocketActionQueue.size(), 2u);
}

}  // namespace
}  // namespace Core::QA
