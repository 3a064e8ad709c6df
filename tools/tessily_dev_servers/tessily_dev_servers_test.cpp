// The development servers started as the README starts them, and the client
// run against the addresses they print, as the README writes its command.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tools/testing/tools_test_support.h"

namespace {
namespace tessily_dev_servers_test {

using nlohmann::json;

// The servers' one line; null when they end first or never print it.
json ServersLine(pid_t pid, const std::string& scratch) {
    return json::parse(tools_test::AwaitFirstLine(pid, scratch), nullptr, false);
}

// Starts the servers as the README does: their line, or null (the servers
// stopped) when they print none.
json StartServers(const tools_test::ScratchFolder& servers, pid_t& pid, const std::vector<std::string>& args = {}) {
    pid = tools_test::SpawnProgram(TESSILY_DEV_SERVERS_PATH, args, servers.path());
    if (pid <= 0) return nullptr;
    const json line = ServersLine(pid, servers.path());
    if (!line.is_object()) ::kill(pid, SIGKILL);
    return line;
}

TEST(DevServersTest, TheClientRunsAgainstThePrintedAddressesAndTheServersStopOnASignal) {
    tools_test::ScratchFolder servers, client;
    pid_t pid = 0;
    const json line = StartServers(servers, pid);
    ASSERT_TRUE(line.is_object()) << tools_test::Slurp(servers.path() + "/stderr");
    const std::string content = line.value("content", ""), gameServer = line.value("gameServer", ""),
                      ca = line.value("ca", "");
    EXPECT_EQ(content.rfind("http://127.0.0.1:", 0), 0u) << content;
    EXPECT_EQ(gameServer.rfind("wss://127.0.0.1:", 0), 0u) << gameServer;
    EXPECT_TRUE(std::filesystem::is_regular_file(ca)) << ca;

    // Twice: the second start finds the newer version already in place.
    const std::string data = client.path() + "/data";
    for (const char* expected : {R"(["BasePack","W1A1"])", "[]"}) {
        const tools_test::Run run = tools_test::RunProgram(
            TESSILY_CLIENT_PATH,
            {"--data", data, "--content", content, "--game-server", gameServer, "--level", "1", "--ca", ca},
            client.path());
        EXPECT_EQ(run.status, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
        const json summary = json::parse(run.out, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << run.out;
        EXPECT_EQ(summary["contentVersion"], "1.0.1");
        EXPECT_EQ(summary["downloaded"], json::parse(expected));
        EXPECT_EQ(summary["level"]["level"], 1);
    }

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const tools_test::Run stopped = tools_test::WaitProgram(pid, servers.path());
    EXPECT_EQ(stopped.status, 0) << stopped.err;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(ca).parent_path())) << "its temporary folder is removed";
}

// The headless home against the printed game server, as the README writes
// its command: it asks for the sample home's blocks, caches the answers and
// prints an event line for each; the second run finds them in the cache.
TEST(DevServersTest, TheHomeRunsAgainstThePrintedGameServerAndCachesItsBlocks) {
    tools_test::ScratchFolder servers, home;
    pid_t pid = 0;
    const json line = StartServers(servers, pid);
    ASSERT_TRUE(line.is_object()) << tools_test::Slurp(servers.path() + "/stderr");
    const std::vector<std::string> args = {"--data", home.path() + "/data", "--game-server", line.value("gameServer", ""),
                                           "--ca", line.value("ca", "")};
    // The event lines by kind: their words up to the first number.
    auto events = [](const std::string& out) {
        std::map<std::string, int> kinds;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);) {
            const json j = json::parse(l, nullptr, false);
            if (!j.is_object() || !j.contains("event")) continue;
            const std::string e = j["event"].get<std::string>();
            ++kinds[e.substr(0, e.find_first_of("0123456789") - 1)];
        }
        return kinds;
    };
    const tools_test::Run first = tools_test::RunProgram(TESSILY_HOME_PATH, args, home.path());
    EXPECT_EQ(first.status, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
    const auto kinds = events(first.out);
    EXPECT_EQ(kinds.count("BatchRequestBlock GetBlockDataRequest"), 1u) << first.out;
    EXPECT_EQ(kinds.count("BatchRequestBlock GetBlockDataResponse"), 1u) << first.out;
    ASSERT_EQ(kinds.count("SaveRemoteBlockData"), 1u) << first.out;
    EXPECT_EQ(kinds.at("SaveRemoteBlockData") % 3, 0) << first.out;  // three sub-blocks a block
    EXPECT_EQ(kinds.size(), 3u) << first.out;
    const tools_test::Run second = tools_test::RunProgram(TESSILY_HOME_PATH, args, home.path());
    EXPECT_EQ(second.status, 0) << second.err.substr(second.err.size() > 3000 ? second.err.size() - 3000 : 0);
    EXPECT_TRUE(events(second.out).empty()) << second.out;

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    EXPECT_EQ(tools_test::WaitProgram(pid, servers.path()).status, 0);
}

// With --dir the game server keeps its home blocks in DIR/store: a second
// start holds them as they were (nothing rewritten, the home's run answered
// again), and a store that does not read stops the start.
TEST(DevServersTest, TheGameServersStoreUnderTheFolderIsKeptAcrossStarts) {
    tools_test::ScratchFolder servers, home;
    const std::string dir = servers.path() + "/kept", store = dir + "/store/home_blocks_10001.bin";
    std::string firstStore;
    for (int start = 0; start < 2; ++start) {
        pid_t pid = 0;
        const json line = StartServers(servers, pid, {"--dir", dir});
        ASSERT_TRUE(line.is_object()) << tools_test::Slurp(servers.path() + "/stderr");
        EXPECT_EQ(line.value("ca", ""), std::filesystem::absolute(dir + "/ca.pem").string());
        const std::string held = tools_test::Slurp(store);
        EXPECT_GT(held.size(), 100u);
        if (start == 0) firstStore = held;
        else EXPECT_EQ(held, firstStore);
        // A fresh data folder each time: the blocks come from the server.
        const tools_test::Run run = tools_test::RunProgram(
            TESSILY_HOME_PATH,
            {"--data", home.path() + "/data" + std::to_string(start), "--game-server", line.value("gameServer", ""),
             "--ca", line.value("ca", "")},
            home.path());
        EXPECT_EQ(run.status, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
        EXPECT_NE(run.out.find("SaveRemoteBlockData"), std::string::npos) << run.out;
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        EXPECT_EQ(tools_test::WaitProgram(pid, servers.path()).status, 0);
        EXPECT_TRUE(std::filesystem::is_regular_file(store)) << "a named folder stays";
    }

    std::ofstream(store, std::ios::binary | std::ios::trunc) << firstStore.substr(0, firstStore.size() - 7);
    const tools_test::Run broken = tools_test::RunProgram(TESSILY_DEV_SERVERS_PATH, {"--dir", dir}, servers.path());
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("the home block file " + store + " is broken"), std::string::npos) << broken.err;
    EXPECT_EQ(broken.out, "");
}

TEST(DevServersTest, AMissingOrBrokenSampleContentOrABadArgumentIsRefused) {
    tools_test::ScratchFolder scratch;
    const tools_test::Run noContent =
        tools_test::RunProgram(TESSILY_DEV_SERVERS_PATH, {"--assets", scratch.path()}, scratch.path());
    EXPECT_EQ(noContent.status, 1);
    EXPECT_NE(noContent.err.find("no sample content manifest under " + scratch.path()), std::string::npos) << noContent.err;

    // A manifest cut short is there, and broken.
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    const std::string manifest = tools_test::Slurp(std::string(src ? src : ".") + "/assets/streaming/Patches/manifest.json");
    ASSERT_GT(manifest.size(), 20u);
    std::filesystem::create_directories(scratch.path() + "/cut/streaming/Patches");
    std::ofstream(scratch.path() + "/cut/streaming/Patches/manifest.json") << manifest.substr(0, manifest.size() / 2);
    const tools_test::Run cut =
        tools_test::RunProgram(TESSILY_DEV_SERVERS_PATH, {"--assets", scratch.path() + "/cut"}, scratch.path());
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("the sample content manifest " + scratch.path() + "/cut/streaming/Patches/manifest.json is broken"),
              std::string::npos)
        << cut.err;
    EXPECT_EQ(cut.err.find("no sample content manifest"), std::string::npos) << cut.err;

    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {{{"--port", "1"}, "unknown option --port"},
                 {{"--bogus"}, "unknown option --bogus"},
                 {{"--dir"}, "no value for --dir"}};
    for (const Case& c : cases) {
        const tools_test::Run bad = tools_test::RunProgram(TESSILY_DEV_SERVERS_PATH, c.args, scratch.path());
        EXPECT_EQ(bad.status, 2) << c.message;
        EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
        EXPECT_EQ(bad.out, "");
    }
}

}  // namespace tessily_dev_servers_test
}  // namespace
