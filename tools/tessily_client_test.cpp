// The headless client against a loopback content server and a loopback game
// server: from an empty data folder through the update check, the download
// and its verification, the login and the player data to a played level and
// a saved state that a kill in the middle of a later save leaves whole.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/asset_package.h"
#include "engine/data_folder_lock.h"
#include "engine/testing/http_server.h"
#include "net/testing/loopback_game_server.h"
#include "net/testing/test_certificate.h"
#include "tools/tools_test_support.h"

namespace {
namespace tessily_client_test {

using nlohmann::json;
using QuorNetwork::testing::LoopbackGameServer;

// The packaged assets and their manifest are read from below this root. With TESSILY_SOURCE_DIR
// unset it is the working directory, so the tests then have to run from the source root.
std::string SourceDir() {
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    return src ? src : ".";
}

// Every test gets its own scratch folder, game server and content server, and reaches the client
// only through the command line that Args builds. The client runs as a separate process, so the
// tests judge it by exit status, output, server hits and what is left in data_.
class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = scratch_.path() + "/data";
        std::filesystem::create_directories(data_);
        auto cert = QuorNetwork::testing::TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"});
        ca_ = scratch_.Put("ca.pem", cert.certPem);
        LoopbackGameServer::Options o;
        o.certPem = cert.certPem;
        o.keyPem = cert.keyPem;
        game_ = std::make_unique<LoopbackGameServer>(o);
        Com::Orvane::Tessily::Protocol::PullAllDataResponse player;
        player.mutable_userdata()->set_nick("Robin");
        (*player.mutable_properties())[1] = 250;
        (*player.mutable_properties())[7] = 3;
        game_->SetPlayerData(player);

        // The content server: version 1.0.1 adds two first packs to the packaged 1.0.0.
        std::ifstream in(SourceDir() + "/assets/streaming/Patches/manifest.json");
        json manifest = json::parse(in);
        manifest["version"] = "1.0.1";
        for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"BasePack", "the base pack"},
                                          {"W1A1", "the first area of the first world"}}) {
            // A pack is served under the MD5 of its bytes, while the manifest ties that hash to
            // the pack's name and size. The hash must come from the very bytes served, or the
            // client's verification fails.
            const std::string md5 = engine::AssetPackage::Md5Hex(bytes);
            manifest["rawFiles"].push_back({{"path", name}, {"md5", md5}, {"size", bytes.size()}});
            packs_.push_back(route_ + md5);
            content_.Serve(route_ + md5, {200, bytes});
        }
        content_.SetConcurrent(true);
        content_.Serve(route_ + "UpdateInfo.json", {200, R"({"version":"1.0.1","grayRelease":1,"versions":"v101/versions.txt"})"});
        content_.Serve(route_ + "v101/versions.txt", {200, "1.0.0\n1.0.1\n"});
        content_.Serve(route_ + "v101/manifest.json", {200, manifest.dump()});
    }

    // The extra arguments go last, so a test can repeat an option already given here: the "--level
    // 0" case follows the default "--level 1" and expects the 0 to count.
    std::vector<std::string> Args(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args = {"--assets", SourceDir() + "/assets", "--data", data_, "--content",
                                         content_.base() + "c", "--game-server", game_->Url(), "--ca", ca_,
                                         "--level", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // Parsing does not throw: output that is not JSON, empty output included, gives a discarded
    // value, which the callers stop with ASSERT_TRUE on is_object() before they index into it.
    json Summary(const tools_test::Run& run) const {
        EXPECT_EQ(run.status, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
        const auto lines = run.out.find('\n');
        EXPECT_EQ(lines, run.out.size() - 1) << "one summary line: " << run.out;
        return json::parse(run.out, nullptr, false);
    }
    // The count runs on over all client starts of a test, so a total that stays at 2 after a later
    // start proves that neither pack was requested again.
    int PackHits() {
        int n = 0;
        for (const auto& p : packs_) n += content_.hits(p);
        return n;
    }

    tools_test::ScratchFolder scratch_;
    std::string data_, ca_;
    std::unique_ptr<LoopbackGameServer> game_;
    engine::testing::HttpServer content_;
    const std::string route_ = "/c/Bundles/Android/";
    // Kept in the order served: packs_[0] is BasePack, which the changed-pack case replaces.
    std::vector<std::string> packs_;
};

// The state a save marker line announces.
json SavedState(const std::string& err, int plays) {
    const std::string marker = "tessily_client: saved ";
    for (size_t at = err.find(marker); at != std::string::npos; at = err.find(marker, at + 1)) {
        const size_t end = err.find('\n', at);
        // If the process died within the line, end is npos and substr clips to the end of the
        // text. The cut-off JSON is then discarded and the search goes on.
        json state = json::parse(err.substr(at + marker.size(), end - at - marker.size()), nullptr, false);
        if (state.is_object() && state.value("plays", 0) == plays) return state;
    }
    // Becomes a JSON null, which the callers tell apart with is_object() or is_null().
    return nullptr;
}

// Three starts share one data folder, and the plays counter tells the saves apart. The first start
// saves plays 1; the second saves 2 and is killed while saving 3; the third must load 2 and, after
// one play, save 3 again.
TEST_F(ClientTest, PlaysFromAnEmptyDataFolderAndAKillInASaveKeepsTheLastWholeState) {
    // First start: everything is fetched, checked and saved.
    const json first = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path()));
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["contentVersion"], "1.0.1");
    EXPECT_EQ(first["downloaded"], json::array({"BasePack", "W1A1"}));
    for (const char* pack : {"BasePack", "W1A1"})
        EXPECT_NE(std::find(first["verified"].begin(), first["verified"].end(), pack), first["verified"].end()) << pack;
    EXPECT_EQ(first["userId"], LoopbackGameServer::kDefaultUserId);
    EXPECT_EQ(first["playerData"]["nick"], "Robin");
    EXPECT_EQ(first["playerData"]["properties"], json({{"1", 250}, {"7", 3}}));
    EXPECT_TRUE(first["loadedState"].is_null());
    EXPECT_EQ(first["level"]["level"], 1);
    const json saved = first["savedState"];
    EXPECT_EQ(saved["userId"], LoopbackGameServer::kDefaultUserId);
    EXPECT_EQ(saved["plays"], 1);
    EXPECT_EQ(saved["lastLevel"], 1);
    // Compared with the level's own result, so the test holds whether the level was won or lost.
    EXPECT_EQ(saved["lastSuccess"], first["level"]["success"]);
    EXPECT_EQ(saved["properties"], first["playerData"]["properties"]);
    EXPECT_EQ(PackHits(), 2);
    // The login went out before the data pull, on the same connection.
    std::vector<int32_t> commands;
    for (const auto& e : game_->Log())
        if (e.command == 11010 || e.command == 30002) commands.push_back(e.command);
    // Other logged commands are filtered out above, so this checks both the order and that each of
    // the two was sent just once.
    EXPECT_EQ(commands, (std::vector<int32_t>{11010, 30002}));

    // Second start: two plays; it is killed in its second save, after the first one's marker.
    const pid_t pid = tools_test::SpawnProgram(TESSILY_CLIENT_PATH, Args({"--plays", "2", "--stop-in-save", "2"}),
                                               scratch_.path());
    ASSERT_GT(pid, 0);
    std::string err;
    // Polls the client's stderr file for at least 60 seconds (30000 rounds of 2 ms). The kill
    // follows however the loop ends, so a hung client cannot block WaitProgram.
    for (int i = 0; i < 30000 && err.find("stopped in save 2") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        err = tools_test::Slurp(scratch_.path() + "/stderr");
        if (err.find("tessily_client: the") != std::string::npos) break;  // a failure: no point waiting
    }
    ::kill(pid, SIGKILL);
    const tools_test::Run killed = tools_test::WaitProgram(pid, scratch_.path());
    // Without this line the kill did not land inside the second save, and the checks below would
    // prove nothing about it.
    ASSERT_NE(killed.err.find("stopped in save 2"), std::string::npos) << killed.err;
    EXPECT_EQ(killed.status, -1);
    const json beforeKill = SavedState(killed.err, 2);
    ASSERT_TRUE(beforeKill.is_object()) << killed.err;
    // The marker may appear only once a save is complete, so the interrupted save must not have
    // announced plays 3.
    EXPECT_TRUE(SavedState(killed.err, 3).is_null());
    EXPECT_EQ(PackHits(), 2);  // verified files are not fetched again

    // Third start: the state of the last whole save, nothing downloaded.
    const json third = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path()));
    ASSERT_TRUE(third.is_object());
    EXPECT_EQ(third["loadedState"], beforeKill);
    EXPECT_EQ(third["downloaded"], json::array());
    // The packs are still verified on this start, though none is downloaded.
    EXPECT_EQ(third["verified"].size(), first["verified"].size());
    EXPECT_EQ(third["savedState"]["plays"], 3);
    EXPECT_EQ(PackHits(), 2);
}

// Status 2 stands for a bad command line, 1 for a failure while running.
TEST_F(ClientTest, EachFailureExitsWithItsReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> extra;
        int status;
        const char* message;
    };
    // The order matters, because the servers are shared and what a case arranges stays in force.
    // The last case still has the refused login, yet expects the download error, so content must
    // be fetched before the login. Put earlier, the changed pack would make the refused-login case
    // fail at the download.
    const std::vector<Case> cases = {
        {"no level", [] {}, {"--level", "0"}, 2, "bad level 0"},
        {"unknown argument", [] {}, {"--frames", "3"}, 2, "unknown argument --frames"},
        {"refused login",
         [this] {
             game_->SetLoginAnswer(11010, {6, {}});
         },
         {},
         1,
         "the login failed"},
        {"a changed pack", [this] { content_.Serve(packs_[0], {200, "not the base pack"}); }, {}, 1,
         "the content download failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Packs verified in an earlier case would not be fetched again, and the changed pack would
        // go unnoticed.
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        c.arrange();
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(c.extra), scratch_.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
        // Standard output is kept for the summary, so a failed run leaves it empty.
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ClientTest, ASecondClientOnOneDataFolderIsRefusedAndChangesNothing) {
    // The test process itself holds the lock until the end of the test, which is why the client's
    // message must name getpid().
    engine::DataFolderLock held(data_);
    ASSERT_TRUE(held.ok()) << held.error();
    const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("tessily_client: the data folder " + data_ + " is in use by process " +
                           std::to_string(::getpid())),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(PackHits(), 0) << "nothing was downloaded";
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(data_)) left.push_back(e.path().filename().string());
    // The one file left is the lock's own, so the refused client added nothing to the folder.
    EXPECT_EQ(left, std::vector<std::string>{engine::DataFolderLock::kFileName});
}

}  // namespace tessily_client_test
}  // namespace
