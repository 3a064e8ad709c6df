// The headless client against a loopback content server and a loopback game
// server: from an empty data folder through the update check, the download
// and its verification, the login and the player data to a played level and
// a saved state that a kill in the middle of a later save leaves whole.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <numeric>
#include <regex>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "data/storage/sqlite_connection.h"
#include "engine/asset_package.h"
#include "engine/data_folder_lock.h"
#include "engine/http_server.h"
#include "net/loopback/loopback_game_server.h"
#include "net/loopback/test_certificate.h"
#include "protocol/core/proto_data.h"
#include "startup/testing/patch_signer.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/sample_content_server.h"
#include "tools/testing/story_wiring_check.h"
#include "tools/testing/tools_test_support.h"

namespace {

// Where the task line's archive is stored, under the data folder.
constexpr const char* kTaskArchive = "data/default_account_private/TaskData/TaskArchive.bin";
namespace tessily_client_test {

using nlohmann::json;
using QuorNetwork::LoopbackGameServer;

std::string SourceDir() {
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    return src ? src : ".";
}

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = scratch_.path() + "/data";
        std::filesystem::create_directories(data_);
        auto cert = QuorNetwork::TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"});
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

        packs_ = content_.packs();
        manifest101_ = content_.manifest();
    }

    std::vector<std::string> Args(std::vector<std::string> extra = {}) const {
        // The tests read the run's info lines, which only --log info writes.
        std::vector<std::string> args = {"--log", "info", "--assets", SourceDir() + "/assets", "--data", data_, "--content",
                                         content_.url(), "--game-server", game_->Url(), "--ca", ca_,
                                         "--level", "1"};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    json Summary(const tools_test::Run& run) const {
        EXPECT_EQ(run.status, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
        const auto lines = run.out.find('\n');
        EXPECT_EQ(lines, run.out.size() - 1) << "one summary line: " << run.out;
        return json::parse(run.out, nullptr, false);
    }
    // A run started with a fault drill, killed once it says it stopped there (or failed).
    tools_test::Run KilledAt(std::vector<std::string> drill, const std::string& marker) const {
        return KilledRun(Args(std::move(drill)), marker);
    }
    tools_test::Run KilledRun(const std::vector<std::string>& args, const std::string& marker) const {
        const pid_t pid = tools_test::SpawnProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
        EXPECT_GT(pid, 0);
        if (pid <= 0) return {};
        std::string err;
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
        while (err.find(marker) == std::string::npos && std::chrono::steady_clock::now() < guard) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            err = tools_test::Slurp(scratch_.path() + "/stderr");
            if (err.find("tessily_client: the") != std::string::npos) break;  // a failure: no point waiting
        }
        ::kill(pid, SIGKILL);
        return tools_test::WaitProgram(pid, scratch_.path());
    }
    int PackHits() {
        int n = 0;
        for (const auto& p : packs_) n += content_.hits(p);
        return n;
    }

    // A stored document of the download folder ("manifest.json", "versions.txt").
    std::string Stored(const std::string& name) const {
        std::error_code ec;
        for (std::filesystem::recursive_directory_iterator it(data_, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename() == name && it->path().parent_path().filename() == "Patches")
                return tools_test::Slurp(it->path().string());
        return {};
    }

    tools_test::ScratchFolder scratch_;
    std::string data_, ca_;
    std::unique_ptr<LoopbackGameServer> game_;
    tools::SampleContentServer content_{SourceDir() + "/assets"};
    const std::string route_ = tools::SampleContentServer::route();
    std::vector<std::string> packs_;
    json manifest101_;
};

// The state a save marker line announces.
json SavedState(const std::string& err, int plays) {
    const std::string marker = "tessily_client: saved ";
    for (size_t at = err.find(marker); at != std::string::npos; at = err.find(marker, at + 1)) {
        const size_t end = err.find('\n', at);
        json state = json::parse(err.substr(at + marker.size(), end - at - marker.size()), nullptr, false);
        if (state.is_object() && state.value("plays", 0) == plays) return state;
    }
    return nullptr;
}

TEST_F(ClientTest, PlaysFromAnEmptyDataFolderAndAKillInASaveKeepsTheLastWholeState) {
    // First start: everything is fetched, checked and saved.
    const tools_test::Run firstRun = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path());
    const json first = Summary(firstRun);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["contentVersion"], "1.0.1");
    EXPECT_TRUE(first["contentError"].is_null()) << first["contentError"];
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
    EXPECT_EQ(saved["lastSuccess"], first["level"]["success"]);
    EXPECT_EQ(saved["properties"], first["playerData"]["properties"]);
    EXPECT_EQ(PackHits(), 2);
    // Every update check asked the content server: none ran before its address was known.
    const std::string asked = "HotUpdate 当前获取updateinfo文件路径： ";
    int checks = 0;
    for (size_t at = firstRun.err.find(asked); at != std::string::npos; at = firstRun.err.find(asked, at + 1), ++checks)
        EXPECT_EQ(firstRun.err.compare(at + asked.size(), content_.url().size(), content_.url()), 0)
            << firstRun.err.substr(at, 200);
    EXPECT_GE(checks, 2);  // the boot's and the in-game one
    EXPECT_EQ(firstRun.err.find("HotUpdate 获取更新信息失败"), std::string::npos);
    // The login went out before the data pull, on the same connection.
    std::vector<int32_t> commands;
    for (const auto& e : game_->Log())
        if (e.command == 11010 || e.command == 30002) commands.push_back(e.command);
    EXPECT_EQ(commands, (std::vector<int32_t>{11010, 30002}));
    // Every request carries the packaged configuration's version (1.1.0.1).
    for (const auto& e : game_->Log()) {
        Com::Orvane::Tessily::Protocol::OuterRequestPacket envelope;
        ASSERT_TRUE(envelope.ParseFromString(e.frame));
        EXPECT_EQ(envelope.version(), "1.0.13000000") << e.command;
    }

    // Second start: two plays; it is killed in its second save, after the first one's marker.
    const tools_test::Run killed = KilledAt({"--plays", "2", "--stop-in-save", "2"}, "stopped in save 2");
    ASSERT_NE(killed.err.find("stopped in save 2"), std::string::npos) << killed.err;
    EXPECT_EQ(killed.status, -1);
    const json beforeKill = SavedState(killed.err, 2);
    ASSERT_TRUE(beforeKill.is_object()) << killed.err;
    EXPECT_TRUE(SavedState(killed.err, 3).is_null());
    EXPECT_EQ(PackHits(), 2);  // verified files are not fetched again

    // Third start: the state of the last whole save, nothing downloaded; each of its two plays has its line.
    const json third = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--plays", "2"}), scratch_.path()));
    ASSERT_TRUE(third.is_object());
    EXPECT_EQ(third["loadedState"], beforeKill);
    EXPECT_EQ(third["downloaded"], json::array());
    EXPECT_EQ(third["verified"].size(), first["verified"].size());
    EXPECT_EQ(third["savedState"]["plays"], 4);
    ASSERT_EQ(third["levels"].size(), 2u) << third;
    EXPECT_EQ(third["levels"][0]["play"], 1);
    EXPECT_EQ(third["levels"][1]["play"], 2);
    EXPECT_EQ(third["levels"][1], third["level"]);
    EXPECT_EQ(PackHits(), 2);
}

// A data folder given relative to the working folder (../d, as a page may
// write it) holds the level's save and the language choice: the next start
// reads the state the first one saved.
TEST_F(ClientTest, ARelativeDataFolderHoldsTheLevelsSave) {
    const std::string run = scratch_.path() + "/run";
    std::filesystem::create_directories(run);
    std::vector<std::string> args = Args();
    *(std::find(args.begin(), args.end(), "--data") + 1) = "../relative";
    const tools_test::Run firstRun = tools_test::RunProgramIn(run, TESSILY_CLIENT_PATH, args, scratch_.path());
    const json first = Summary(firstRun);
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["savedState"]["plays"], 1) << first;
    EXPECT_EQ(firstRun.err.find("was not stored"), std::string::npos) << firstRun.err;
    EXPECT_TRUE(std::filesystem::exists(scratch_.path() + "/relative/files/data/default_account_private/User/LanguageInfo.enc"));
    const json second = Summary(tools_test::RunProgramIn(run, TESSILY_CLIENT_PATH, args, scratch_.path()));
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(second["loadedState"], first["savedState"]);
    EXPECT_EQ(second["savedState"]["plays"], 2);
}

// Two runs, the first one updating, write only into their data folder: the
// temporary folder, the home folder and the folder they run in stay as they
// were. The application version stored after the update is the application's.
TEST_F(ClientTest, RunsWriteOnlyIntoTheirDataFolderAndStoreTheApplicationsVersion) {
    const std::string tmp = scratch_.path() + "/tmp", home = scratch_.path() + "/home";
    std::filesystem::create_directories(tmp);
    std::filesystem::create_directories(home);
    auto names = [](const std::string& folder) {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) out.insert(e.path().string());
        return out;
    };
    std::set<std::string> before;
    for (const auto& e : std::filesystem::directory_iterator(scratch_.path()))
        if (e.path().string() != data_) before.insert(e.path().filename().string());
    // The program's environment points every default folder into the scratch folder.
    struct Env {
        std::string name, saved;
        bool had;
        Env(std::string n, const std::string& value) : name(std::move(n)) {
            const char* v = std::getenv(name.c_str());
            had = v != nullptr;
            if (v) saved = v;
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        ~Env() {
            if (had) ::setenv(name.c_str(), saved.c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    };
    const std::string storedConfig = data_ + "/files/AppConfig.json";
    auto storedVersion = [&] {
        const json config = json::parse(tools_test::Slurp(storedConfig), nullptr, false);
        return config.is_object() ? config.value("appVersion", "") : std::string("unreadable");
    };
    {
        const Env t("TMPDIR", tmp), h("HOME", home), x("XDG_DATA_HOME", home + "/xdg");
        const json first = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path()));
        ASSERT_TRUE(first.is_object());
        EXPECT_EQ(first["contentVersion"], "1.0.1");
        EXPECT_EQ(first["downloaded"], json::array({"BasePack", "W1A1"}));
        EXPECT_EQ(storedVersion(), "1.1.0.1");  // the packaged 1.1.0.1 with content 1.0.1, never "0.1.0.1"
        const json second = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path()));
        ASSERT_TRUE(second.is_object());
        EXPECT_EQ(second["contentVersion"], "1.0.1");
        EXPECT_EQ(second["downloaded"], json::array());
        EXPECT_EQ(storedVersion(), "1.1.0.1");
    }
    EXPECT_EQ(names(tmp), std::set<std::string>{});
    EXPECT_EQ(names(home), std::set<std::string>{});
    std::set<std::string> after;
    for (const auto& e : std::filesystem::directory_iterator(scratch_.path()))
        if (e.path().string() != data_) after.insert(e.path().filename().string());
    before.insert({"stdout", "stderr"});  // the test's own capture of the run's output
    EXPECT_EQ(after, before);
}

TEST_F(ClientTest, ALevelKilledPartWayIsResumedAtTheMoveItReachedAndPlayedOn) {
    // The level stops once its third move is recorded and the run is killed there.
    const tools_test::Run killed = KilledAt({"--stop-at-move", "3"}, "stopped at move 3");
    ASSERT_NE(killed.err.find("stopped at move 3"), std::string::npos) << killed.err;
    EXPECT_TRUE(SavedState(killed.err, 1).is_null());  // the play never ended

    // The next start replays the attempt to the third move and the robot plays on from there.
    const tools_test::Run resumedRun = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path());
    const json resumed = Summary(resumedRun);
    ASSERT_TRUE(resumed.is_object());
    // The replay paused the level's guides: they are not ticked while it runs, and run again once it ends.
    EXPECT_EQ(resumedRun.err.find("LevelGuideManager is Pause cannot Tick"), std::string::npos) << resumedRun.err;
    EXPECT_NE(resumedRun.err.find("LevelGuideManager Resume"), std::string::npos);
    EXPECT_EQ(resumed["level"]["level"], 1);
    EXPECT_EQ(resumed["level"]["resumedAtMove"], 3) << resumed["level"];
    EXPECT_FALSE(resumed["level"].contains("record")) << resumed["level"];
    EXPECT_GT(resumed["level"]["stepsUsed"].get<int>(), 3) << resumed["level"];
    EXPECT_EQ(resumed["savedState"]["plays"], 1);
    // That attempt is over: the start after it plays the level from its beginning.
    const json fresh = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path()));
    ASSERT_TRUE(fresh.is_object());
    EXPECT_FALSE(fresh["level"].contains("resumedAtMove")) << fresh["level"];
    EXPECT_EQ(fresh["savedState"]["plays"], 2);
}

// The record of a cut attempt, damaged: set aside with one warning naming
// it, the level line says so and the level plays from its first move.
TEST_F(ClientTest, ADamagedLevelRecordIsToldOnceAndTheLevelPlaysFromItsStart) {
    const tools_test::Run killed = KilledAt({"--stop-at-move", "3"}, "stopped at move 3");
    ASSERT_NE(killed.err.find("stopped at move 3"), std::string::npos) << killed.err;
    const std::string record = data_ + "/files/data/levelRecord/record.txt";
    const std::string whole = tools_test::Slurp(record);
    ASSERT_GT(whole.size(), 64u) << record;
    std::string flipped = whole;
    flipped[whole.size() / 3] = static_cast<char>(flipped[whole.size() / 3] ^ 0x01);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"a byte flipped", flipped}, {"cut short", whole.substr(0, whole.size() / 2)},
                 {"shorter than its tag", whole.substr(0, 16)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(record, std::ios::binary | std::ios::trunc) << c.bytes;
        const tools_test::Run played = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path());
        const json run = Summary(played);
        ASSERT_TRUE(run.is_object());
        EXPECT_EQ(run["level"]["record"], "damaged") << run["level"];
        EXPECT_FALSE(run["level"].contains("resumedAtMove")) << run["level"];
        const std::string& err = played.err;
        const std::string told = "level record: damaged file " + record + " (";
        EXPECT_NE(err.find(told), std::string::npos) << err;
        EXPECT_EQ(err.find(told), err.rfind(told)) << "told once: " << err;
        EXPECT_EQ(tools_test::Slurp(record + ".damaged"), c.bytes);
    }
}

// The first active object of that name in a dumped tree; null when none.
const json* FindActive(const json& nodes, const std::string& name) {
    for (const json& n : nodes) {
        if (!n.value("active", false)) continue;
        if (n.value("name", "") == name) return &n;
        if (!n.contains("children")) continue;
        if (const json* below = FindActive(n["children"], name)) return below;
    }
    return nullptr;
}

TEST_F(ClientTest, ANewerVersionOpensTheUpdateScreenWhoseBarFollowsTheDownload) {
    for (const bool newer : {true, false}) {
        SCOPED_TRACE(newer ? "1.0.1 published" : "1.0.1 in place");
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--ui-tree"}), scratch_.path());
        ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
        const size_t cut = run.out.find('\n');
        ASSERT_NE(cut, std::string::npos);
        const json summary = json::parse(run.out.substr(0, cut), nullptr, false);
        const json tree = json::parse(run.out.substr(cut + 1), nullptr, false);
        ASSERT_TRUE(summary.is_object() && tree.is_object()) << run.out;
        ASSERT_TRUE(tree["uiTree"].is_array());
        const json* root = FindActive(tree["uiTree"], "UpdateRoot");
        if (!newer) {
            EXPECT_TRUE(summary["updateScreen"].is_null());
            EXPECT_EQ(root, nullptr);
            continue;
        }
        EXPECT_EQ(summary["downloaded"], json::array({"BasePack", "W1A1"}));
        // The bar starts empty, only moves on, and is full once the files are in.
        const json bar = summary["updateScreen"]["bar"];
        ASSERT_TRUE(bar.is_array() && bar.size() >= 3) << bar;
        EXPECT_EQ(bar.front(), 0.0);
        EXPECT_EQ(bar.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end())) << bar;
        // Hundredths as written: no single-precision noise such as 0.03999999910593033.
        const std::string barText = run.out.substr(0, cut);
        const size_t open = barText.find("\"bar\":[");
        ASSERT_NE(open, std::string::npos) << barText;
        const std::string values = barText.substr(open + 7, barText.find(']', open) - open - 7);
        std::istringstream items(values);
        for (std::string v; std::getline(items, v, ',');)
            EXPECT_TRUE(std::regex_match(v, std::regex(R"((0|1)(\.[0-9]{1,2})?)"))) << v << " in " << values;
        ASSERT_NE(root, nullptr) << tree.dump().substr(0, 2000);
        const json* view = FindActive((*root)["children"], "UpdateView");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ((*view)["kinds"], json::array({"UpdateController"}));
        EXPECT_EQ((*view)["slider"], 1.0);
        const json* percent = FindActive((*view)["children"], "Percent");
        ASSERT_NE(percent, nullptr);
        EXPECT_EQ((*percent)["text"], "100%");
    }
}

// A code patch file: each record its 4-byte little-endian length, then its bytes.
std::vector<uint8_t> PatchFile(const std::vector<std::string>& records) {
    std::vector<uint8_t> out;
    for (const std::string& r : records) {
        const uint32_t n = static_cast<uint32_t>(r.size());
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(n >> (8 * i)));
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) out += {digits[b >> 4], digits[b & 15]};
    return out;
}

TEST_F(ClientTest, ACodePatchAppliesOnlyWhenSignedWithTheConfiguredKey) {
    // The first start stores the configuration; an update that took a
    // version with a code patch leaves its name there and the patch with its
    // signature in the patch folder.
    ASSERT_TRUE(Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path())).is_object());
    const std::string files = data_ + "/files";
    json config = json::parse(tools_test::Slurp(files + "/AppConfig.json"), nullptr, false);
    ASSERT_TRUE(config.is_object());
    config["csPatchName"] = "Core.patch.bytes";
    std::ofstream(files + "/AppConfig.json") << config.dump();
    std::filesystem::create_directories(files + "/HotPatch");
    const std::vector<uint8_t> patch = PatchFile({"first image", "second image"});
    auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(files + "/HotPatch/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    put("Core.patch.bytes", patch);
    const startup_testing::TestSigner publisher, forger;
    const std::string key = Hex(publisher.pub);

    struct Case {
        const char* name;
        std::vector<uint8_t> signature;
        std::vector<std::string> extra;
        int records;
        const char* refusal;  // in the log when the patch is refused
    };
    const std::vector<Case> cases = {
        {"signed by the publisher", publisher.Sign(patch), {"--patch-key", key}, 2, nullptr},
        {"signed by another key", forger.Sign(patch), {"--patch-key", key}, 0, "the signature does not check"},
        {"no key configured", publisher.Sign(patch), {}, 0, "the signature does not check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put("Core.patch.bytes.sig", c.signature);
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(c.extra), scratch_.path());
        const json summary = Summary(run);
        ASSERT_TRUE(summary.is_object());
        EXPECT_EQ(summary["codePatchRecords"], c.records);
        if (c.refusal) {
            EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err.substr(0, 3000);
        }
        // A refused patch stays where it is: the old code runs, nothing is lost.
        EXPECT_TRUE(std::filesystem::is_regular_file(files + "/HotPatch/Core.patch.bytes"));
    }

    const tools_test::Run badKey = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--patch-key", "abc"}), scratch_.path());
    EXPECT_EQ(badKey.status, 2);  // a bad order, refused before the boot
    EXPECT_NE(badKey.err.find("--patch-key takes 64 hexadecimal digits"), std::string::npos) << badKey.err;
}

TEST_F(ClientTest, EachFailureExitsWithItsReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> extra;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no level", [] {}, {"--level", "0"}, 2, "bad level 0"},
        {"no move to stop at", [] {}, {"--stop-at-move", "0"}, 2, "bad move number 0"},
        {"unknown argument", [] {}, {"--frames", "3"}, 2, "unknown argument --frames"},
        {"a content server that is no address", [] {}, {"--content", "127.0.0.1/c"}, 2, "--content is not an address"},
        {"a patch key that is no key", [] {}, {"--patch-key", "12ab"}, 2, "--patch-key takes 64 hexadecimal digits"},
        {"refused login",
         [this] {
             game_->SetLoginAnswer(11010, {6, {}});
         },
         {},
         1,
         "the login failed"},
        {"a changed pack", [this] { content_.Serve(packs_[0], {200, "not the base pack"}); }, {}, 1,
         "the content update to a newer version failed, 1.0.0 is kept"},
        {"a cut sound table",
         [this] {
             std::filesystem::remove_all(scratch_.path() + "/cut");
             std::filesystem::copy(SourceDir() + "/assets", scratch_.path() + "/cut", std::filesystem::copy_options::recursive);
             const std::string table = scratch_.path() + "/cut/streaming/AudioConfig_AudioConfig.bytes";
             std::filesystem::resize_file(table, std::filesystem::file_size(table) / 2);
         },
         {"--assets", scratch_.path() + "/cut"},
         1,
         "/cut/streaming/AudioConfig_AudioConfig.bytes is broken: the table AudioConfig/AudioConfig.bin does not load"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        c.arrange();
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(c.extra), scratch_.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ClientTest, BackgroundDownloadsFetchTheModulesBeyondTheFirstPacksTheDeviceLacks) {
    // 1.0.1 with one more area; the update brings it, then the device loses it.
    const std::string area = "the first area of the second world";
    const std::string md5 = engine::AssetPackage::Md5Hex(area);
    json manifest = manifest101_;
    manifest["rawFiles"].push_back({{"path", "W2A1"}, {"md5", md5}, {"size", area.size()}});
    content_.Serve(route_ + "v101/manifest.json", {200, manifest.dump()});
    content_.Serve(route_ + md5, {200, area});
    const auto stored = [&] {
        std::string path;
        for (const auto& e : std::filesystem::recursive_directory_iterator(data_))
            if (e.path().filename() == md5) path = e.path().string();
        return path;
    };
    const json first = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path()));
    ASSERT_TRUE(first.is_object());
    EXPECT_FALSE(first.contains("backgroundDownloaded"));
    ASSERT_EQ(content_.hits(route_ + md5), 1);
    const std::string path = stored();
    ASSERT_FALSE(path.empty());
    std::filesystem::remove(path);

    const json on = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--background-download"}), scratch_.path()));
    ASSERT_TRUE(on.is_object());
    EXPECT_EQ(on["backgroundDownloaded"], json::array({"W2A1"}));
    EXPECT_EQ(content_.hits(route_ + md5), 2);
    EXPECT_EQ(tools_test::Slurp(path), area);

    // A spoiled copy is fetched three times, then the start fails with its reason.
    std::filesystem::remove(path);
    content_.Serve(route_ + md5, {200, std::string(area.size(), 'x')});
    const auto bad = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--background-download"}), scratch_.path());
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.err.find("the background download failed"), std::string::npos);
    EXPECT_NE(bad.err.find("MD5 does not match"), std::string::npos);
    EXPECT_EQ(content_.hits(route_ + md5), 2 + 3);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ClientTest, AFailedUpdateKeepsTheVersionThePlayerHadOfflineAndAfterARollBack) {
    const json first = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path()));
    ASSERT_EQ(first["contentVersion"], "1.0.1");
    const std::string manifest = Stored("manifest.json"), versions = Stored("versions.txt");
    ASSERT_EQ(versions, "1.0.0\n1.0.1\n");

    // 1.0.2 is published, and each way it can be broken leaves 1.0.1 as it was.
    const std::string area = "the first area of the second world";
    json next = manifest101_;
    next["version"] = "1.0.2";
    next["rawFiles"].push_back({{"path", "W2A1"}, {"md5", engine::AssetPackage::Md5Hex(area)}, {"size", area.size()}});
    json notHex = next;
    notHex["rawFiles"].back()["md5"] = std::string(32, 'z');
    // Packs whose names are paths out of the data folder: nothing is written
    // for them (files go by their MD5), but the version is refused naming them.
    json upward = next, absolute = next;
    upward["rawFiles"].back()["path"] = "../../../x";
    absolute["rawFiles"].back()["path"] = "/tmp/x";
    content_.Serve(route_ + "UpdateInfo.json", {200, R"({"version":"1.0.2","grayRelease":1,"versions":"v102/versions.txt"})"});
    content_.Serve(route_ + "v102/versions.txt", {200, "1.0.0\n1.0.1\n1.0.2\n"});
    const std::string manifestUrl = content_.base() + "c/Bundles/Android/v102/manifest.json";
    struct Case {
        const char* name;
        std::string manifest;
        std::string reason;
    };
    const std::string cut = next.dump().substr(0, next.dump().size() / 2);
    content_.Serve(route_ + engine::AssetPackage::Md5Hex(area), {200, std::string(area.size(), 'x')});
    const std::vector<Case> cases = {
        {"a corrupt pack", next.dump(), "the files of 1.0.2 did not arrive: W2A1: MD5 does not match"},
        {"a cut manifest", cut, "manifest " + manifestUrl + ": not JSON: parse error at line 1, column "},
        {"an md5 that is not hex", notHex.dump(), "manifest " + manifestUrl + ": raw file \"W2A1\""},
        {"a pack named ../../../x", upward.dump(),
         "manifest " + manifestUrl + ": raw file \"../../../x\": the name is a path out of the content folder"},
        {"a pack named by an absolute path", absolute.dump(),
         "manifest " + manifestUrl + ": raw file \"/tmp/x\": the name is a path out of the content folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content_.Serve(route_ + "v102/manifest.json", {200, c.manifest});
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path());
        EXPECT_EQ(run.status, 1);
        // The error line of the check and the client's last line both name the fault.
        for (const std::string line : {"HotUpdate 1.0.2 not taken, 1.0.1 kept: ",
                                       "tessily_client: the content update to a newer version failed, 1.0.1 is kept: "}) {
            const size_t at = run.err.find(line);
            ASSERT_NE(at, std::string::npos) << line << "\n" << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
            EXPECT_EQ(run.err.compare(at + line.size(), c.reason.size(), c.reason), 0) << run.err.substr(at, 300);
        }
        EXPECT_EQ(Stored("manifest.json"), manifest);
        EXPECT_EQ(Stored("versions.txt"), versions);
    }

    // The next start without a content server, and the one after the server went back to 1.0.1.
    const json offline =
        Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--content", "http://127.0.0.1:1/c"}), scratch_.path()));
    EXPECT_EQ(offline["contentVersion"], "1.0.1");
    EXPECT_NE(offline["contentError"].get<std::string>().find("http://127.0.0.1:1/c/"), std::string::npos) << offline;
    EXPECT_EQ(offline["downloaded"], json::array());
    content_.Serve(route_ + "UpdateInfo.json", {200, R"({"version":"1.0.1","grayRelease":1,"versions":"v101/versions.txt"})"});
    const json rolledBack = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path()));
    EXPECT_EQ(rolledBack["contentVersion"], "1.0.1");
    EXPECT_EQ(rolledBack["savedState"]["plays"], 3);
}

// A stored manifest damaged on the device is an error line naming it; the
// run falls back to the packaged version only until its check has stored the
// newer one again, with the packs that were already whole kept.
TEST_F(ClientTest, ADamagedStoredManifestIsAnErrorAndTheNewerVersionIsStoredAgain) {
    const json first = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path()));
    ASSERT_EQ(first["contentVersion"], "1.0.1");
    std::string stored;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(data_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() == "manifest.json" && it->path().parent_path().filename() == "Patches")
            stored = it->path().string();
    ASSERT_FALSE(stored.empty());
    const std::string whole = tools_test::Slurp(stored);
    std::ofstream(stored, std::ios::trunc) << whole.substr(0, whole.size() / 2);

    const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path());
    const json second = Summary(run);
    const std::string line = "[E] AssetPackage: the stored manifest.json in " + std::filesystem::path(stored).parent_path().string() + ": ";
    EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << tools_test::LastLines(run.err, 60);
    EXPECT_NE(run.err.find("the packaged version 1.0.0 serves until an update replaces it"), std::string::npos);
    EXPECT_EQ(second["contentVersion"], "1.0.1");
    EXPECT_EQ(second["downloaded"], json::array());
    EXPECT_EQ(Stored("manifest.json"), manifest101_.dump());
    EXPECT_EQ(PackHits(), 2);  // the packs were whole and stay
}

// A content server that cannot be asked is an error line naming its address
// and the failure, and the summary carries it; the run goes on offline with
// the content in place (here the packaged version).
TEST_F(ClientTest, AContentServerThatCannotBeAskedIsAnErrorAndTheRunGoesOnOffline) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string content;  // the --content address; empty: the test's server
        std::string reason;   // in the error
    };
    const std::string info = content_.url() + "/Bundles/Android/UpdateInfo.json";
    const std::vector<Case> cases = {
        {"a closed port", [] {}, "http://127.0.0.1:1/c", "http://127.0.0.1:1/c/Bundles/Android/UpdateInfo.json: "},
        {"a failing server", [this] { content_.Serve(route_ + "UpdateInfo.json", {500, "down"}); }, "",
         info + ": HTTP/1.1 500"},
        {"an answer that is no update information", [this] { content_.Serve(route_ + "UpdateInfo.json", {200, "[1,2"}); },
         "", info + ": not an update-information document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        c.arrange();
        std::vector<std::string> args = Args();
        if (!c.content.empty()) *std::next(std::find(args.begin(), args.end(), "--content")) = c.content;
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
        const json summary = Summary(run);
        ASSERT_TRUE(summary.is_object()) << run.out;
        EXPECT_EQ(summary["contentVersion"], "1.0.0");
        ASSERT_TRUE(summary["contentError"].is_string()) << summary;
        EXPECT_EQ(summary["contentError"].get<std::string>().rfind(c.reason, 0), 0u) << summary["contentError"];
        const std::string line = "[E] tessily_client: the content check at " + (c.content.empty() ? content_.url() : c.content) +
                                 " failed, going on offline with content version 1.0.0: " + c.reason;
        EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << tools_test::LastLines(run.err, 60);
        EXPECT_EQ(summary["level"]["level"], 1);
    }
}

// The build's view bundle is the built form of the views in --assets: a file
// whose bytes changed since the build is refused, naming it; one whose time
// alone changed (a fresh clone, a checkout) is the same file.
TEST_F(ClientTest, ViewsChangedSinceTheBuildAreRefusedButATouchedFileIsNot) {
    const std::filesystem::path assets = std::filesystem::path(scratch_.path()) / "assets";
    std::filesystem::create_directories(assets);
    for (const char* part : {"startup", "streaming", "levels", "views"})
        std::filesystem::copy(SourceDir() + "/assets/" + part, assets / part, std::filesystem::copy_options::recursive);
    const std::filesystem::path views = assets / "views" / "item_views.json";
    std::vector<std::string> args = Args();
    *std::next(std::find(args.begin(), args.end(), "--assets")) = assets.string();

    std::filesystem::last_write_time(views, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
    const tools_test::Run touched = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
    EXPECT_EQ(Summary(touched)["level"]["level"], 1);

    std::ofstream(views, std::ios::app) << "\n";
    const int hits = PackHits();
    const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("tessily_client: the item views " + views.string() + " differ from the file their built bundle"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(PackHits(), hits);
}

TEST_F(ClientTest, NoTokenPasswordOrDeviceIdReachesALogLine) {
    // The server's answers carry secrets of their own: the login answer a
    // password and an account id, and a push after it a login token.
    using namespace Com::Orvane::Tessily::Protocol;
    LoginDevV2Response login;
    login.set_userid(LoopbackGameServer::kDefaultUserId);
    login.set_pwd("pw-SECRET-7731");
    login.set_specialsdkaccountid("acct-SECRET-5524");
    game_->SetLoginAnswer(11010, {0, login.SerializeAsString()});
    LoginResponse tokenLogin;
    tokenLogin.set_userid(LoopbackGameServer::kDefaultUserId);
    tokenLogin.set_token("tok-SECRET-9182");
    auto push = QuorNetwork::Sockets::ProtoData::EncodeOuterResponsePacket(30001, tokenLogin.SerializeAsString(), 0);
    push.set_statuscode(0);
    game_->SetPushesAfterLogin({push});

    const json summary = Summary(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args(), scratch_.path()));
    ASSERT_TRUE(summary.is_object());
    EXPECT_EQ(summary["userId"], LoopbackGameServer::kDefaultUserId);

    // What the client sent: its device id in every envelope, and the login's
    // account and attribution ids.
    std::vector<std::string> secrets = {"pw-SECRET-7731", "acct-SECRET-5524", "tok-SECRET-9182"};
    bool sawLogin = false;
    for (const auto& e : game_->Log()) {
        OuterRequestPacket envelope;
        ASSERT_TRUE(envelope.ParseFromString(e.frame));
        ASSERT_FALSE(envelope.deviceid().empty());
        secrets.push_back(envelope.deviceid());
        if (e.command != 11010) continue;
        sawLogin = true;
        LoginDevV2Request request;
        ASSERT_TRUE(request.ParseFromString(e.serialized));
        for (const std::string& id : {request.accountid(), request.traceid(), request.pwd()})
            if (!id.empty()) secrets.push_back(id);
    }
    ASSERT_TRUE(sawLogin);

    // Every log line: standard output and error, and the log files under the data folder.
    std::vector<std::pair<std::string, std::string>> logs = {{"stdout", tools_test::Slurp(scratch_.path() + "/stdout")},
                                                             {"stderr", tools_test::Slurp(scratch_.path() + "/stderr")}};
    ASSERT_NE(logs[1].second.find("game server: logged in"), std::string::npos) << "the run's lines were collected";
    for (const auto& f : std::filesystem::recursive_directory_iterator(data_)) {
        std::string name = f.path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (f.is_regular_file() && (name.find("log") != std::string::npos || name.ends_with(".txt")))
            logs.emplace_back(f.path().string(), tools_test::Slurp(f.path().string()));
    }
    for (const auto& [where, text] : logs)
        for (const std::string& secret : secrets) {
            const size_t at = text.find(secret);
            EXPECT_EQ(at, std::string::npos)
                << secret << " in " << where << ": " << (at == std::string::npos ? "" : text.substr(at > 200 ? at - 200 : 0, 400));
        }
}

// Each line of a run's standard output, parsed.
std::vector<json> Lines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line, nullptr, false));
    return lines;
}

// The line of a journey step, or null.
json StepLine(const std::vector<json>& lines, int step) {
    for (const json& l : lines)
        if (l.is_object() && l.value("step", 0) == step) return l;
    return nullptr;
}

// The sample journey's furniture, placed in its edit step, among the home's buildings of a line.
bool ShowsThePlacedFurniture(const json& line) {
    if (!line.is_object()) return false;
    for (const json& b : line["happened"].value("buildings", json::array()))
        if (b["object"] == 1100200001 && b["box"] == json({13, 13, 16, 15})) return true;
    return false;
}

// The journey's step numbers in a run's lines.
std::vector<int> Steps(const std::vector<json>& lines) {
    std::vector<int> steps;
    for (const json& l : lines)
        if (l.is_object() && l.contains("step")) steps.push_back(l["step"].get<int>());
    return steps;
}

TEST_F(ClientTest, TheSampleJourneyGoesThroughEveryWorldAndResumesWhereARunEnded) {
    const std::string script = SourceDir() + "/assets/journeys/sample.json";
    const std::vector<std::string> args = Args({"--journey", script, "--wiring"});
    const tools_test::Run first = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
    ASSERT_EQ(first.status, 0) << first.err.substr(first.err.size() > 4000 ? first.err.size() - 4000 : 0);
    EXPECT_EQ(first.err.find("[E]"), std::string::npos) << first.err;
    const std::vector<json> lines = Lines(first.out);
    ASSERT_GE(lines.size(), 3u) << first.out;
    EXPECT_EQ(lines.front()["world"], "boot");
    EXPECT_EQ(lines.front()["journey"], json({{"round", 1}, {"resumeAt", 1}, {"resumed", false}}));
    EXPECT_EQ(lines.front()["userId"], LoopbackGameServer::kDefaultUserId);
    std::set<std::string> worlds;
    for (const json& l : lines)
        if (l.contains("world")) worlds.insert(l["world"].get<std::string>());
    EXPECT_EQ(worlds, (std::set<std::string>{"boot", "home", "story", "level", "merge"}));
    std::vector<int> all(14);
    std::iota(all.begin(), all.end(), 1);
    EXPECT_EQ(Steps(lines), all);
    // The connection holds through the worlds: no step tells its loss.
    for (const json& l : lines) EXPECT_FALSE(l.contains("gameServer")) << l;
    // The home: shown, a function building tapped, a bought furniture
    // placed and kept, and shown again when the home is entered again.
    for (const json& l : lines)
        if (l.value("world", "") == "home") {
            EXPECT_TRUE(l["missing"].empty()) << l;
        }
    EXPECT_TRUE(StepLine(lines, 1)["happened"]["WorldReady"].is_object()) << StepLine(lines, 1);
    EXPECT_FALSE(ShowsThePlacedFurniture(StepLine(lines, 1)));
    EXPECT_EQ(StepLine(lines, 2)["happened"]["events"], json::parse(R"([{"event": 12800}])")) << StepLine(lines, 2);
    const json edit = StepLine(lines, 3);
    EXPECT_EQ(edit["happened"]["placed"], true) << edit;
    EXPECT_EQ(edit["saves"], json({"home_saved_blocks.json"})) << edit;
    // Both changed sub-blocks (the opened land's and the furniture's) are in
    // the kept file before the line is out: a kill after it loses neither. A
    // slower run may also keep a block whose upload has not gone out yet.
    EXPECT_GE(edit["happened"]["keptBlocks"].get<int>(), 2) << edit;
    EXPECT_EQ(StepLine(lines, 4)["happened"]["wasEditing"], true);
    EXPECT_TRUE(ShowsThePlacedFurniture(StepLine(lines, 4))) << StepLine(lines, 4);
    EXPECT_TRUE(ShowsThePlacedFurniture(StepLine(lines, 14))) << StepLine(lines, 14);
    // The story world and the level took only the home's scene down: the home
    // is entered again through the entry it kept.
    EXPECT_EQ(StepLine(lines, 14)["happened"]["entered"], true) << StepLine(lines, 14);
    EXPECT_EQ(StepLine(lines, 14)["happened"]["entryKept"], true) << StepLine(lines, 14);
    EXPECT_TRUE(StepLine(lines, 14)["happened"]["WorldReady"].is_object()) << StepLine(lines, 14);
    // The level's play is saved in the player state, and its line names the save.
    const auto level = std::find_if(lines.begin(), lines.end(), [](const json& l) { return l.value("world", "") == "level"; });
    ASSERT_NE(level, lines.end());
    EXPECT_EQ((*level)["happened"]["level"]["savedState"]["plays"], 1);
    // Its line lists the events raised, by name: the story world that makes
    // room for the level lets go of its furniture and choice, then the board
    // is entered and the robot moves.
    EXPECT_EQ((*level)["happened"]["leftStoryWorld"], true) << *level;
    const json& events = (*level)["events"];
    ASSERT_TRUE(events.is_array() && !events.empty()) << *level;
    const auto entered = std::find(events.begin(), events.end(), "GameChessBoardEnter");
    ASSERT_NE(entered, events.end()) << events;
    EXPECT_NE(std::find(entered, events.end(), "GameUseStep"), events.end()) << events;
    EXPECT_TRUE(std::all_of(events.begin(), entered, [](const json& e) {
        return e == "FurnitureExit" || e == "ThreeInOneExit" || e == "HideBalloon";
    })) << events;
    EXPECT_NE(std::find((*level)["saves"].begin(), (*level)["saves"].end(), "Archive/player_state.archive"),
              (*level)["saves"].end())
        << *level;
    // The merge: a drag of two equal items through the board makes one of the
    // next kind, and the board is saved as the merge world saves it.
    const auto mergeLine = [](const std::vector<json>& in, const char* action) {
        const auto it = std::find_if(in.begin(), in.end(), [action](const json& l) {
            return l.value("world", "") == "merge" && l.value("do", "") == action;
        });
        return it == in.end() ? json() : *it;
    };
    const json opened = mergeLine(lines, "open"), merged = mergeLine(lines, "merge");
    ASSERT_TRUE(opened.is_object() && merged.is_object()) << first.out;
    EXPECT_EQ(opened["happened"]["resumed"], false) << opened;
    EXPECT_EQ(merged["happened"]["merged"], true) << merged;
    EXPECT_EQ(merged["happened"]["from"], merged["happened"]["onto"]) << merged;
    EXPECT_TRUE(merged["happened"]["produced"].is_number_integer()) << merged;
    EXPECT_NE(merged["happened"]["produced"], merged["happened"]["onto"]) << merged;
    EXPECT_NE(std::find(merged["saves"].begin(), merged["saves"].end(), "merge_board.bin"), merged["saves"].end())
        << merged;
    EXPECT_TRUE(merged["missing"].empty()) << merged;

    // The story world: world 1, the task line's world, switched to through
    // its entry in place of the home; a task's furniture set up and its
    // characters placed; the task line's dialog and cut-scene played in it;
    // a style chosen through the furniture's long tap.
    const json switched = StepLine(lines, 5);
    EXPECT_TRUE(switched["missing"].empty()) << switched;
    EXPECT_EQ(switched["happened"]["homeSceneUnloaded"], true) << switched;
    EXPECT_EQ(switched["happened"]["switched"]["storyWorld"], 1) << switched;
    EXPECT_EQ(switched["happened"]["switched"]["event"], true) << switched;
    EXPECT_GT(switched["happened"]["switched"]["attachments"].get<int>(), 0) << switched;
    EXPECT_GT(switched["happened"]["switched"]["npcSlots"].get<int>(), 0) << switched;
    // Entered as the game enters it: from the new home the camera goes to the
    // world, and the home's switcher, finding the world under the view, loads
    // it in the new home's place (the scene's origin) and the camera stays on
    // it; the switch ends once the world stands.
    const json& switcher = switched["happened"]["switched"]["switcher"];
    EXPECT_EQ(switcher["loadedWorld"], 1) << switched;
    EXPECT_EQ(switcher["switchEnded"], true) << switched;
    EXPECT_EQ(switcher["origin"], json({0.0, 0.0})) << switched;
    ASSERT_TRUE(switcher["camera"].is_array()) << switched;
    EXPECT_LE(std::abs(switcher["camera"][0].get<double>()), 50) << "in world 1's load polygon: " << switched;
    EXPECT_LE(std::abs(switcher["camera"][1].get<double>()), 50) << "in world 1's load polygon: " << switched;
    const json& switchEvents = switched["events"];
    const auto offset = std::find(switchEvents.begin(), switchEvents.end(), "InitWorldOffset");
    const auto loaded = std::find(offset, switchEvents.end(), "SwitchWorldAsyncOK");
    EXPECT_NE(std::find(loaded, switchEvents.end(), "SwitchWorldEnd"), switchEvents.end()) << switchEvents;
    // The world-entry flow's script split the sections' load before the switch.
    EXPECT_EQ(switched["happened"]["switched"]["sectionSplit"], 8) << switched;
    const json task = StepLine(lines, 6);
    EXPECT_TRUE(task["missing"].empty()) << task;
    EXPECT_EQ(task["happened"]["task"], 10101001) << task;
    ASSERT_FALSE(task["happened"]["furniture"].empty()) << task;
    for (const json& f : task["happened"]["furniture"]) EXPECT_EQ(f["shown"], true) << task;
    EXPECT_EQ(task["happened"]["characters"]["placed"], true) << task;
    // The characters the task's states place stand where its records put
    // them; the one its state hides is not placed.
    const json& npcs = task["happened"]["characters"]["npcs"];
    const auto at = [&npcs](int id) {
        const auto n = std::find_if(npcs.begin(), npcs.end(), [id](const json& c) { return c["id"] == id; });
        return n == npcs.end() ? json() : (*n)["position"];
    };
    EXPECT_EQ(at(2), json({0.5, 1.5})) << task;
    EXPECT_EQ(at(4), json({1.0, 0.5})) << task;
    EXPECT_TRUE(at(3).is_null()) << task;
    // The task line, opened from the player's task archive, plays its current
    // task's cut-scene with its dialogs, then the next task's, each submitted
    // and the archive stored.
    const json dialog = StepLine(lines, 7), cutscene = StepLine(lines, 8);
    for (const json& l : {dialog, cutscene}) {
        EXPECT_TRUE(l["missing"].empty()) << l;
        EXPECT_NE(std::find(l["saves"].begin(), l["saves"].end(), kTaskArchive), l["saves"].end()) << l;
    }
    EXPECT_EQ(dialog["happened"]["taskLine"]["current"], 10101001) << dialog;
    const json& said = dialog["happened"]["dialog"];
    EXPECT_EQ(said["task"], 10101001) << dialog;
    EXPECT_EQ(said["ended"], true) << dialog;
    ASSERT_FALSE(said["dialogs"].empty()) << dialog;
    EXPECT_EQ(said["dialogs"][0]["speaker"], "Pella") << dialog;
    EXPECT_GT(said["dialogsFinished"].get<int>(), 0) << dialog;
    const json& played = cutscene["happened"]["cutscene"];
    EXPECT_EQ(played["task"], said["next"]) << cutscene;
    EXPECT_EQ(played["ended"], true) << cutscene;
    EXPECT_FALSE(played["timeline"].get<std::string>().empty()) << cutscene;
    // Its build step puts the square's node 1 in its second style, shown in the world.
    EXPECT_EQ(played["built"], json::parse(R"([{"area":1,"node":1,"from":10101100100100,"now":10101100100200,"shown":true}])"))
        << cutscene;
    EXPECT_TRUE(said["built"].empty()) << dialog;
    const json style = StepLine(lines, 9);
    EXPECT_TRUE(style["missing"].empty()) << style;
    EXPECT_EQ(style["happened"]["style"]["opened"], true) << style;
    EXPECT_EQ(style["happened"]["style"]["changed"], true) << style;
    EXPECT_EQ(style["happened"]["style"]["shown"], true) << style;
    // The choice is kept in the save database, which the line names.
    EXPECT_EQ(style["saves"], json({"data/archiveData.ga"})) << style;

    // The last line: what each world's entry and the boot installed, nothing
    // unset but what no world a program enters can reach (the same list as the host's).
    const json wiring = lines.back()["wiring"];
    ASSERT_TRUE(wiring.is_object()) << lines.back();
    for (const char* world : {"home", "story", "merge", "game"}) {
        ASSERT_TRUE(wiring.contains(world)) << wiring;
        EXPECT_FALSE(wiring[world].empty()) << world;
        for (const auto& [name, set] : wiring[world].items())
            if (std::string(world) != "story" || !tools_test::NotReachedInAWorld(name)) {
                EXPECT_TRUE(set.get<bool>()) << world << ": " << name;
            }
    }

    // The second run resumes: the journey's next round over the saved player state.
    const tools_test::Run second = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
    ASSERT_EQ(second.status, 0) << second.err.substr(second.err.size() > 4000 ? second.err.size() - 4000 : 0);
    EXPECT_EQ(second.err.find("[E]"), std::string::npos) << second.err;
    const std::vector<json> again = Lines(second.out);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.front()["journey"], json({{"round", 2}, {"resumeAt", 1}, {"resumed", true}}));
    EXPECT_EQ(again.front()["loadedState"]["plays"], 1);
    EXPECT_EQ(Steps(again), all);
    // The board opens as the first round left it: the merged item is on its
    // cell, so the same drag now starts from an empty one.
    const json reopened = mergeLine(again, "open"), remerged = mergeLine(again, "merge");
    ASSERT_TRUE(reopened.is_object() && remerged.is_object()) << second.out;
    EXPECT_EQ(reopened["happened"]["resumed"], true) << reopened;
    EXPECT_EQ(reopened["happened"]["items"], merged["happened"]["items"]) << reopened;
    EXPECT_EQ(remerged["happened"]["from"], 0) << remerged;
    EXPECT_EQ(remerged["happened"]["onto"], merged["happened"]["produced"]) << remerged;
    EXPECT_EQ(remerged["happened"]["merged"], false) << remerged;
    // A step with nothing to do says why: the drag starts where the last round left nothing.
    EXPECT_EQ(remerged["happened"]["why"], "the drag starts on an empty cell") << remerged;
    // Each save a step made is named once, however often it was written,
    // from the data folder: the preferences kept beside it too.
    for (const std::vector<json>* run : {&lines, &again})
        for (const json& l : *run)
            if (l.contains("saves")) {
                const std::set<std::string> names(l["saves"].begin(), l["saves"].end());
                EXPECT_EQ(names.size(), l["saves"].size()) << l;
                for (const std::string& name : names) {
                    EXPECT_TRUE(std::filesystem::path(name).is_relative()) << l;
                    const std::string at = (std::filesystem::path(data_) / "files" / name).lexically_normal().string();
                    EXPECT_EQ(at.rfind(data_ + "/", 0), 0u) << name << " is outside " << data_;
                }
            }
    // The task line goes on from the stored archive: the next task plays.
    EXPECT_EQ(StepLine(again, 7)["happened"]["dialog"]["task"], cutscene["happened"]["cutscene"]["next"]) << StepLine(again, 7);
    // That task's cut-scene holds no dialog: the dialog step says so.
    const json noDialog = StepLine(again, 7)["happened"]["dialog"];
    if (noDialog["dialogs"].empty()) {
        EXPECT_NE(noDialog.value("why", "").find("holds no dialog"), std::string::npos) << noDialog;
    }
    // The home of the next start is the edited one, and the furniture already
    // there is not bought again.
    EXPECT_TRUE(ShowsThePlacedFurniture(StepLine(again, 1))) << StepLine(again, 1);
    EXPECT_EQ(StepLine(again, 3)["happened"]["alreadyPlaced"], true) << StepLine(again, 3);
    EXPECT_TRUE(StepLine(again, 3)["saves"].empty()) << StepLine(again, 3);
}

TEST_F(ClientTest, AJourneyKilledAtRandomStepsResumesAtTheStepAfterItsLastLine) {
    const std::string script = SourceDir() + "/assets/journeys/sample.json";
    const std::vector<std::string> args = Args({"--journey", script});
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<int> played;  // every step line of every run, in order
    json homeAgain;           // the last line of the home entered again at the journey's end
    for (int kill = 0; kill < 2; ++kill) {
        // Killed once that many more step lines are out.
        const int after = std::uniform_int_distribution<int>(1, 5)(random);
        const pid_t pid = tools_test::SpawnProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
        ASSERT_GT(pid, 0);
        const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
        for (;;) {
            const std::string out = tools_test::Slurp(scratch_.path() + "/stdout");
            if (static_cast<int>(Steps(Lines(out)).size()) >= after || std::chrono::steady_clock::now() > guard) break;
            if (tools_test::Slurp(scratch_.path() + "/stderr").find("tessily_client: the") != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ::kill(pid, SIGKILL);
        const tools_test::Run killed = tools_test::WaitProgram(pid, scratch_.path());
        const std::vector<json> lines = Lines(killed.out);
        ASSERT_FALSE(lines.empty()) << killed.err;
        const std::vector<int> steps = Steps(lines);
        // It starts at the step after the last line of the run before, or at
        // that step again when the kill came between its line and its save.
        const int resumeAt = lines.front()["journey"]["resumeAt"].get<int>();
        if (!played.empty()) {
            EXPECT_TRUE(resumeAt == played.back() + 1 || resumeAt == played.back()) << resumeAt;
        }
        if (!steps.empty()) {
            EXPECT_EQ(steps.front(), resumeAt);
        }
        if (!played.empty() && resumeAt == played.back()) played.pop_back();
        played.insert(played.end(), steps.begin(), steps.end());
        if (const json l = StepLine(lines, 14); l.is_object()) homeAgain = l;
    }
    const tools_test::Run last = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
    ASSERT_EQ(last.status, 0) << last.err.substr(last.err.size() > 4000 ? last.err.size() - 4000 : 0);
    EXPECT_EQ(last.err.find("[E]"), std::string::npos) << last.err;
    const std::vector<json> lines = Lines(last.out);
    ASSERT_FALSE(lines.empty());
    const int resumeAt = lines.front()["journey"]["resumeAt"].get<int>();
    if (!played.empty() && resumeAt == played.back()) played.pop_back();
    const std::vector<int> steps = Steps(lines);
    played.insert(played.end(), steps.begin(), steps.end());
    // Across the runs every step played once, in order, the last run to the end.
    std::vector<int> all(14);
    std::iota(all.begin(), all.end(), 1);
    if (lines.front()["journey"]["round"] == 1) {
        EXPECT_EQ(played, all);
    }
    // The furniture placed in whichever run played the edit is in the home at the end.
    if (const json l = StepLine(lines, 14); l.is_object()) homeAgain = l;
    EXPECT_TRUE(ShowsThePlacedFurniture(homeAgain)) << homeAgain;
}

// Story sources that differ from the build's are built again for the run
// inside the data folder: nothing goes to the temporary, home or user data
// folders, and what a killed run built there is gone by the end of the next.
TEST_F(ClientTest, StorySourcesBuiltAgainForAJourneyStayInsideTheDataFolder) {
    const std::filesystem::path assets = std::filesystem::path(scratch_.path()) / "assets";
    std::filesystem::copy(SourceDir() + "/assets", assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets / "story" / "move_speed.json", std::ios::app) << "\n";
    const std::string script = scratch_.Put("story.json", R"({"steps": [{"world": "story", "do": "switch", "storyWorld": 1},
                                                                      {"world": "level", "do": "play", "level": 1}]})");
    const auto args = [&](std::vector<std::string> extra) {
        std::vector<std::string> out = Args({"--journey", script});
        *(std::find(out.begin(), out.end(), "--assets") + 1) = assets.string();
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    };
    const std::string tmp = scratch_.path() + "/tmp", home = scratch_.path() + "/home", built = data_ + "/files/story_built";
    const std::vector<std::string> outside = {tmp, home};
    for (const std::string& folder : outside) std::filesystem::create_directories(folder);
    const auto madeOutside = [&] {
        std::vector<std::string> made;
        for (const std::string& folder : outside)
            for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) made.push_back(e.path().string());
        return made;
    };
    const tools_test::ScopedEnvironment t("TMPDIR", tmp), h("HOME", home), x("XDG_DATA_HOME", home + "/xdg");
    // Killed in the level's save, after the story world was shown over the files built again.
    const tools_test::Run killed = KilledRun(args({"--stop-in-save", "1"}), "stopped in save 1");
    ASSERT_NE(killed.err.find("stopped in save 1"), std::string::npos) << tools_test::LastLines(killed.err, 5);
    EXPECT_NE(killed.err.find("the story's built files of " + (assets / "story" / "move_speed.json").string() +
                              " were made for this run in " + built),
              std::string::npos)
        << tools_test::LastLines(killed.err, 5);
    EXPECT_EQ(Steps(Lines(killed.out)), std::vector<int>{1}) << killed.out;
    EXPECT_EQ(madeOutside(), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::is_directory(built));
    const tools_test::Run next = tools_test::RunProgram(TESSILY_CLIENT_PATH, args({}), scratch_.path());
    ASSERT_EQ(next.status, 0) << tools_test::LastLines(next.err, 5);
    EXPECT_EQ(madeOutside(), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(built));
}

// Makes a folder immutable while in scope: not even the owner (or root) can
// add, replace or remove a file in it, though its files read as before.
class ImmutableFolder {
public:
    explicit ImmutableFolder(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY)) {
        int flags = 0;
        held_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0 &&
                (flags |= FS_IMMUTABLE_FL, ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~ImmutableFolder() {
        int flags = 0;
        if (held_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0) ::close(fd_);
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

// A level's play is counted once however a kill cuts its step: killed once
// the player state's save is whole and before the step's line, the next run
// finds the play saved and prints the line kept for it without playing it
// again; killed inside that save, it plays the level again. Either way the
// journey ends with the archive of a run that was never killed.
TEST_F(ClientTest, AJourneyKilledAroundALevelsSaveCountsEachPlayOnce) {
    const std::string script = scratch_.Put("levels.json", R"({"steps": [{"world": "level", "do": "play", "level": 1},
                                                                       {"world": "level", "do": "play", "level": 1}]})");
    const std::string archive = data_ + "/files/Archive/player_state.archive";
    const tools_test::Run whole = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--journey", script}), scratch_.path());
    ASSERT_EQ(whole.status, 0) << tools_test::LastLines(whole.err, 5);
    const std::vector<json> unkilled = Lines(whole.out);
    const json saved = StepLine(unkilled, 2)["happened"]["level"]["savedState"];
    ASSERT_EQ(saved["plays"], 2) << whole.out;
    ASSERT_EQ(saved["wins"], 2) << whole.out;
    const std::string savedArchive = tools_test::Slurp(archive);
    struct Case {
        const char* drill;
        const char* marker;
        bool saved;  // the play is in the player state at the kill
    };
    for (const Case& c : {Case{"--stop-after-save", "stopped after save 1", true}, Case{"--stop-in-save", "stopped in save 1", false}}) {
        SCOPED_TRACE(c.drill);
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(data_);
        const tools_test::Run killed = KilledAt({"--journey", script, c.drill, "1"}, c.marker);
        ASSERT_NE(killed.err.find(c.marker), std::string::npos) << tools_test::LastLines(killed.err, 5);
        EXPECT_TRUE(Steps(Lines(killed.out)).empty()) << "killed before the first step's line: " << killed.out;
        const tools_test::Run resumed = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--journey", script}), scratch_.path());
        ASSERT_EQ(resumed.status, 0) << tools_test::LastLines(resumed.err, 5);
        const std::vector<json> lines = Lines(resumed.out);
        EXPECT_EQ(Steps(lines), (std::vector<int>{1, 2})) << resumed.out;
        const json first = StepLine(lines, 1);
        EXPECT_EQ(first["happened"].value("alreadyPlayed", false), c.saved) << first;
        EXPECT_EQ(first["happened"]["level"], StepLine(unkilled, 1)["happened"]["level"]) << first;
        EXPECT_EQ(StepLine(lines, 2)["happened"]["level"]["savedState"], saved) << resumed.out;
        EXPECT_EQ(tools_test::Slurp(archive), savedArchive);
    }
}

// Killed right after its merge line, a journey opens the board as that line
// says: the next run's merge step finds the merged item on the target cell
// and nothing on the cell it was dragged from.
TEST_F(ClientTest, AJourneyKilledRightAfterItsMergeLineOpensTheBoardTheLineShows) {
    const std::string script = scratch_.Put("merge.json", R"({"steps": [{"world": "merge", "do": "open", "board": "test"},
                                                                      {"world": "merge", "do": "merge", "from": [1, 0], "to": [1, 1]}]})");
    pid_t pid = -1;
    {
        // The boot's line, the open step's and the merge step's.
        const tools_test::ScopedEnvironment stop(tools::LineWriter::kStopAfterLine, "3");
        pid = tools_test::SpawnProgram(TESSILY_CLIENT_PATH, Args({"--journey", script}), scratch_.path());
    }
    ASSERT_GT(pid, 0);
    tools_test::Run ended;
    ASSERT_TRUE(tools_test::AwaitStop(pid, scratch_.path(), ended)) << tools_test::LastLines(ended.err, 5);
    ::kill(pid, SIGKILL);
    const tools_test::Run killed = tools_test::WaitProgram(pid, scratch_.path());
    const json merged = StepLine(Lines(killed.out), 2)["happened"];
    ASSERT_EQ(merged.value("merged", false), true) << killed.out;
    const tools_test::Run next = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--journey", script}), scratch_.path());
    ASSERT_EQ(next.status, 0) << tools_test::LastLines(next.err, 5);
    const std::vector<json> lines = Lines(next.out);
    // The kill came before the step's progress: the merge step plays again, over the board its line showed.
    EXPECT_EQ(lines.front()["journey"]["resumeAt"], 2) << next.out;
    const json again = StepLine(lines, 2)["happened"];
    EXPECT_EQ(again["resumed"], true) << again;
    EXPECT_EQ(again["items"], merged["items"]) << again;
    EXPECT_EQ(again["from"], 0) << again;
    EXPECT_EQ(again["onto"], merged["produced"]) << again;
}

// A task archive that no longer stores after the task line opened and stored
// it stops the journey at the task step that stores it: status 1 naming the
// archive, no line for that step and the progress left before it.
TEST_F(ClientTest, ATaskArchiveThatStopsStoringStopsItsStepNamingIt) {
    const std::string script = scratch_.Put("tasks.json", R"({"steps": [{"world": "story", "do": "switch", "storyWorld": 1},
                                                                      {"world": "story", "do": "dialog"},
                                                                      {"world": "story", "do": "cutscene"}]})");
    const std::string archive = data_ + "/files/" + kTaskArchive;
    const std::string progress = data_ + "/files/Journey/journey_state.json";
    pid_t pid = -1;
    {
        // Stopped once the dialog step, which opened the task line and stored the archive, has its line out.
        const tools_test::ScopedEnvironment stop(tools::LineWriter::kStopAfterLine, "3");
        pid = tools_test::SpawnProgram(TESSILY_CLIENT_PATH, Args({"--journey", script}), scratch_.path());
    }
    ASSERT_GT(pid, 0);
    tools_test::Run ended;
    ASSERT_TRUE(tools_test::AwaitStop(pid, scratch_.path(), ended)) << tools_test::LastLines(ended.err, 5);
    ASSERT_TRUE(std::filesystem::is_regular_file(archive));
    const std::string stored = tools_test::Slurp(archive);
    tools_test::Run run;
    {
        const ImmutableFolder locked(std::filesystem::path(archive).parent_path().string());
        if (!locked.held()) {
            ::kill(pid, SIGKILL);
            tools_test::WaitProgram(pid, scratch_.path());
            GTEST_SKIP() << "this file system cannot make a folder immutable";
        }
        ::kill(pid, SIGCONT);
        run = tools_test::WaitProgram(pid, scratch_.path());
    }
    EXPECT_EQ(run.status, 1) << tools_test::LastLines(run.err, 5);
    EXPECT_NE(tools_test::LastLines(run.err, 1).find("the journey stopped at step 3 (story cutscene): the task archive was not stored to " +
                                                     archive),
              std::string::npos)
        << tools_test::LastLines(run.err, 5);
    EXPECT_EQ(Steps(Lines(run.out)), (std::vector<int>{1, 2})) << run.out;
    EXPECT_EQ(json::parse(tools_test::Slurp(progress), nullptr, false).value("next", -1), 2) << tools_test::Slurp(progress);
    EXPECT_EQ(tools_test::Slurp(archive), stored);
}

// A task archive that cannot be stored stops the journey at its step, naming the file.
TEST_F(ClientTest, ATaskArchiveThatCannotBeStoredStopsTheJourneyNamingIt) {
    const std::vector<std::string> args = Args({"--journey", SourceDir() + "/assets/journeys/sample.json"});
    const tools_test::Run first = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
    ASSERT_EQ(first.status, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
    const std::string archive = data_ + "/files/data/default_account_private/TaskData/TaskArchive.bin";
    ASSERT_TRUE(std::filesystem::is_regular_file(archive));
    const std::string stored = tools_test::Slurp(archive);
    // The archive reads as it was stored; no new one can take its place.
    const ImmutableFolder locked(std::filesystem::path(archive).parent_path().string());
    if (!locked.held()) GTEST_SKIP() << "this file system cannot make a folder immutable";
    const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
    EXPECT_EQ(run.status, 1) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    EXPECT_NE(run.err.find("the task archive was not stored to " + archive), std::string::npos)
        << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    EXPECT_EQ(tools_test::Slurp(archive), stored);
}

// A style chosen for a furniture is kept: the next start of the program,
// even after a kill, opens the world with that style on its node.
TEST_F(ClientTest, AStyleChosenIsTheStyleTheNextRunOpensWith) {
    // The long tap is on the node's other style: the choice replaces the one it showed.
    const std::string choose = scratch_.Put(
        "choose.json", R"({"steps": [{"world": "story", "do": "switch", "storyWorld": 1},
                                     {"world": "story", "do": "style", "fid": 10101100100200, "style": 1}]})");
    const std::string look = scratch_.Put("look.json", R"({"steps": [{"world": "story", "do": "switch", "storyWorld": 1}]})");
    // Node 1 of the square (area 1), as a world opens: styles[area][node].
    const auto node1 = [](const std::vector<json>& lines) { return StepLine(lines, 1)["happened"]["switched"]["styles"][1][1]; };
    const tools_test::Run fresh = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--journey", look}), scratch_.path());
    ASSERT_EQ(fresh.status, 0) << fresh.err.substr(fresh.err.size() > 3000 ? fresh.err.size() - 3000 : 0);
    EXPECT_EQ(node1(Lines(fresh.out)), 10101100100100) << fresh.out;

    // Each run plays its journey from the start over the same player's data.
    const auto newJourney = [this] { std::filesystem::remove(data_ + "/files/Journey/journey_state.json"); };
    newJourney();
    // The choosing run is killed once its style line is out, before it ends.
    const pid_t pid = tools_test::SpawnProgram(TESSILY_CLIENT_PATH, Args({"--journey", choose}), scratch_.path());
    ASSERT_GT(pid, 0);
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
    while (Steps(Lines(tools_test::Slurp(scratch_.path() + "/stdout"))).size() < 2 && std::chrono::steady_clock::now() < guard &&
           tools_test::Slurp(scratch_.path() + "/stderr").find("tessily_client: the") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ::kill(pid, SIGKILL);
    const tools_test::Run chosen = tools_test::WaitProgram(pid, scratch_.path());
    const json style = StepLine(Lines(chosen.out), 2)["happened"]["style"];
    ASSERT_TRUE(style.is_object()) << chosen.out << chosen.err.substr(chosen.err.size() > 3000 ? chosen.err.size() - 3000 : 0);
    EXPECT_EQ(style["from"], 10101100100100) << style;
    EXPECT_EQ(style["now"], 10101100100200) << style;
    EXPECT_EQ(style["changed"], true) << style;
    EXPECT_EQ(style["kept"], true) << style;

    newJourney();
    const tools_test::Run next = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--journey", look}), scratch_.path());
    ASSERT_EQ(next.status, 0) << next.err.substr(next.err.size() > 3000 ? next.err.size() - 3000 : 0);
    EXPECT_EQ(node1(Lines(next.out)), 10101100100200) << next.out;
}

// A tap in the story world picks the furniture under the finger as a
// player's does: the world's click layers are named by the game, so its tap
// router finds the furniture's tap object and raises its tap event.
TEST_F(ClientTest, AStoryTapPicksTheFurnitureUnderTheFinger) {
    const std::string tap = scratch_.Put(
        "tap.json", R"({"steps": [{"world": "story", "do": "switch", "storyWorld": 1},
                                  {"world": "story", "do": "tap", "at": [-3, -3]},
                                  {"world": "story", "do": "tap", "at": [40, 40]}]})");
    const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--journey", tap}), scratch_.path());
    ASSERT_EQ(run.status, 0) << tools_test::LastLines(run.err, 10);
    const std::vector<json> lines = Lines(run.out);
    // Node 0 of the square (area 1) lies under the point, and shows the style the world opened with.
    const json shown = StepLine(lines, 1)["happened"]["switched"]["styles"][1][0];
    const json hit = StepLine(lines, 2)["happened"]["tap"];
    ASSERT_TRUE(hit.is_object()) << run.out;
    EXPECT_EQ(hit["furniture"], shown) << hit;
    ASSERT_FALSE(hit["events"].empty()) << hit;
    EXPECT_EQ(hit["events"][0], "4002 " + shown.dump()) << hit;
    // The switcher showed or hid the scripts' arrows with the HUD on the way in.
    const json arrows = StepLine(lines, 1)["happened"]["switched"]["arrows"];
    ASSERT_TRUE(arrows.is_object()) << StepLine(lines, 1);
    EXPECT_GE(arrows["shown"].get<int>() + arrows["hidden"].get<int>(), 1) << arrows;
    const json miss = StepLine(lines, 3)["happened"]["tap"];
    EXPECT_EQ(miss["furniture"], 0) << miss;
    EXPECT_EQ(std::count(miss["events"].begin(), miss["events"].end(), json("4002 0")), 0) << miss;
}

// A usage error names what was wrong with the order.
TEST_F(ClientTest, AnUnknownOptionIsNamedAsUnknown) {
    for (const auto& [args, why] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--bogus"}, "unknown argument --bogus"},
             {{"--data"}, "no value for --data"},
             {{"--level", "0"}, "bad level 0"}}) {
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
        EXPECT_EQ(run.status, 2) << why;
        EXPECT_NE(run.err.find("tessily_client: " + why), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ClientTest, ABadJourneyIsABadOrder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{}", "not a journey"},
        {"{\"steps\": [\n  {\"world\": \"home\", \"do\": \"enter\"},\n", "is not JSON: parse error at line 3, column 1"},
        {R"({"steps": []})", "1 to 1000 steps"},
        {R"({"steps": [{"world": "moon", "do": "enter"}]})", "no world \"moon\""},
        {R"({"steps": [{"world": "home", "do": "fly"}]})", "does not \"fly\""},
        {R"({"steps": [{"world": "level", "do": "play"}]})", "names its \"level\""},
        {R"({"steps": [{"world": "merge", "do": "merge", "from": [1, 0]}]})", "drags \"from\" [row, col] \"to\""},
        {R"({"steps": [{"world": "merge", "do": "merge", "from": [1, 0], "to": [1, 99]}]})", "step 1: a merge step's cells"},
        {R"({"steps": [{"world": "home", "do": "tap", "cell": [2]}]})", "\"cell\" is a cell"},
        {R"({"steps": [{"world": "home", "do": "edit", "at": [-1, 3]}]})", "\"at\" is a cell"},
        {R"({"steps": [{"world": "home", "do": "edit", "furniture": "sofa"}]})", "\"furniture\" is a config object id"},
        // A story step's numbers out of range, named with the step and the field.
        {R"({"steps": [{"world": "story", "do": "switch"}, {"world": "story", "do": "task", "task": 0}]})",
         "step 2: a story task step's \"task\" is a number (1 to"},
        {R"({"steps": [{"world": "story", "do": "task", "task": -1}]})", "step 1: a story task step's \"task\" is a number"},
        {R"({"steps": [{"world": "story", "do": "switch", "storyWorld": 0}]})",
         "step 1: a story switch step's \"storyWorld\" is a number (1 to 99)"},
        {R"({"steps": [{"world": "story", "do": "switch", "storyWorld": 100}]})",
         "step 1: a story switch step's \"storyWorld\" is a number (1 to 99)"},
        {R"({"steps": [{"world": "story", "do": "style", "fid": 0, "style": 0}]})",
         "step 1: a story style step's \"fid\" is a number (1 to"},
        {R"({"steps": [{"world": "story", "do": "style", "fid": 10101100100200, "style": -1}]})",
         "step 1: a story style step's \"style\" is a number (0 to 15)"},
        {R"({"steps": [{"world": "story", "do": "style", "fid": 10101100100200, "style": 16}]})",
         "step 1: a story style step's \"style\" is a number (0 to 15)"},
        // Numbers no double holds, or too large for their field, or of another kind: named, never an abort.
        {R"({"steps": [{"world": "level", "do": "play", "level": 1e400}]})", "is not JSON: number overflow parsing '1e400'"},
        {R"({"steps": [{"world": "home", "do": "tap", "cell": [-1e400, 2]}]})",
         "is not JSON: number overflow parsing '-1e400'"},
        {R"({"steps": [{"world": "level", "do": "play", "level": 99999999999999999999}]})",
         "names its \"level\" (1 to 100000), not 1e+20"},
        {R"({"steps": [{"world": "story", "do": "task", "task": 1e300}]})", "\"task\" is a number (1 to 999999999), not 1e+300"},
        {R"({"steps": [{"world": "level", "do": "play", "level": "1"}]})", "names its \"level\" (1 to 100000), not \"1\""},
        {R"({"steps": [{"world": "merge", "do": "open", "board": 7}]})", "a merge step's \"board\" is the name of a board, not 7"},
    };
    for (const auto& [text, why] : cases) {
        const std::string path = scratch_.Put("journey.json", text);
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--journey", path}), scratch_.path());
        EXPECT_EQ(run.status, 2) << text;
        EXPECT_NE(run.err.find(path), std::string::npos) << text << "\n" << run.err;
        EXPECT_NE(run.err.find(why), std::string::npos) << text << "\n" << run.err;
        EXPECT_TRUE(run.out.empty()) << text;
    }
    // The sample journey with a number no double holds is refused as a bad order too.
    std::string sample = tools_test::Slurp(SourceDir() + "/assets/journeys/sample.json");
    const size_t level = sample.find("\"level\": 1}");
    ASSERT_NE(level, std::string::npos);
    sample.replace(level, 11, "\"level\": 1e400}");
    const tools_test::Run overflow =
        tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--journey", scratch_.Put("sample.json", sample)}), scratch_.path());
    EXPECT_EQ(overflow.status, 2) << overflow.err;
    EXPECT_NE(overflow.err.find("number overflow parsing '1e400'"), std::string::npos) << overflow.err;
    // A state left by another journey is refused, not played over.
    const std::string other = scratch_.Put("other.json", R"({"steps": [{"world": "home", "do": "enter"}]})");
    std::filesystem::create_directories(data_);
    ASSERT_EQ(tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--journey", other}), scratch_.path()).status, 0);
    const tools_test::Run refused = tools_test::RunProgram(
        TESSILY_CLIENT_PATH, Args({"--journey", SourceDir() + "/assets/journeys/sample.json"}), scratch_.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("another journey's"), std::string::npos) << refused.err;
}

// A task archive that does not read is not played over: the journey stops,
// naming it, and the file stays as it was. An archive whose root offset was
// changed to lead to another table inside it verifies as a table by itself:
// it is refused all the same, not read as a fresh start.
TEST_F(ClientTest, ATaskArchiveThatDoesNotReadStopsTheJourneyAndIsKept) {
    const std::string script = scratch_.Put(
        "journey.json", R"({"steps": [{"world": "story", "do": "switch"}, {"world": "story", "do": "dialog"}]})");
    const std::vector<std::string> args = Args({"--journey", script});
    const tools_test::Run first = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
    ASSERT_EQ(first.status, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
    const std::filesystem::path archive = std::filesystem::path(data_) / "files" / kTaskArchive;
    const std::string stored = tools_test::Slurp(archive.string());
    ASSERT_GT(stored.size(), static_cast<size_t>(static_cast<uint8_t>(stored[0]) | 0x80) + 8) << "the root moved stays inside";
    std::string rooted = stored;
    rooted[0] = static_cast<char>(rooted[0] ^ 0x80);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"the root offset's top bit flipped", rooted}, {"not an archive", "not an archive"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(archive, std::ios::binary | std::ios::trunc) << c.bytes;
        std::filesystem::remove(data_ + "/files/Journey/journey_state.json");
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
        EXPECT_EQ(run.status, 1) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
        EXPECT_NE(run.err.find("step 2 (story dialog): the task line did not load from the player's task archive " +
                               archive.string() + " (it is kept as it is)"),
                  std::string::npos)
            << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
        EXPECT_EQ(tools_test::Slurp(archive.string()), c.bytes);
    }
}

// The home's copies of what the server holds, damaged: the block cache or
// the saved blocks file is moved aside with one warning naming it, and the
// home is shown from what is whole, the run going on. A damaged cache leaves
// the saved blocks (the placed furniture); a damaged saved-blocks file, or
// one whose entries are no blocks, leaves the sample home.
TEST_F(ClientTest, ADamagedBlockCacheOrSavedBlocksFileIsSetAsideAndTheHomeGoesOn) {
    const std::string script = scratch_.Put(
        "journey.json", R"({"steps": [{"world": "home", "do": "enter"},
                                      {"world": "home", "do": "edit", "openZone": [9, 9], "furniture": 1100200001, "at": [13, 13]},
                                      {"world": "home", "do": "leave"}]})");
    const std::vector<std::string> args = Args({"--journey", script});
    const tools_test::Run placed = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
    ASSERT_EQ(placed.status, 0) << placed.err.substr(placed.err.size() > 3000 ? placed.err.size() - 3000 : 0);
    const json sample = StepLine(Lines(placed.out), 1)["happened"]["buildings"];
    ASSERT_FALSE(ShowsThePlacedFurniture(StepLine(Lines(placed.out), 1)));
    const std::string cache = data_ + "/files/data/lbc_1.db", kept = data_ + "/files/home_saved_blocks.json";
    ASSERT_TRUE(std::filesystem::is_regular_file(cache));
    ASSERT_TRUE(std::filesystem::is_regular_file(kept));
    const std::string snapshot = scratch_.path() + "/placed";
    std::filesystem::copy(data_, snapshot, std::filesystem::copy_options::recursive);
    const std::string db = tools_test::Slurp(cache), blocks = tools_test::Slurp(kept);

    std::string header = db;  // the SQLite header's magic text
    header.replace(0, 16, std::string("Garbage format 3\0", 16));
    std::string flipped = db;  // the first page's b-tree header
    flipped[100] = static_cast<char>(flipped[100] ^ 0x55);
    // Entries that read as JSON and Base64, but whose bytes are no block.
    json notBlocks = json::parse(blocks);
    for (json& b : notBlocks["blocks"]) b["data"] = "b2s=";
    std::string badJson = blocks;
    badJson[badJson.size() / 2] = '\xff';
    const struct {
        const char* what;
        std::string file;
        std::string bytes;
        bool furniture;  // the placed furniture is still shown
    } cases[] = {
        {"whole", "", "", true},
        {"cache cut short", cache, db.substr(0, db.size() / 2), true},
        {"cache header garbage", cache, header, true},
        {"cache page header flipped", cache, flipped, true},
        {"saved blocks cut short", kept, blocks.substr(0, blocks.size() / 2), false},
        {"saved blocks byte flipped", kept, badJson, false},
        {"saved blocks that are no blocks", kept, notBlocks.dump(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(data_);
        std::filesystem::copy(snapshot, data_, std::filesystem::copy_options::recursive);
        std::filesystem::remove(data_ + "/files/Journey/journey_state.json");
        if (!c.file.empty()) std::ofstream(c.file, std::ios::binary | std::ios::trunc) << c.bytes;
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
        ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
        const json enter = StepLine(Lines(run.out), 1);
        EXPECT_EQ(ShowsThePlacedFurniture(enter), c.furniture) << enter;
        if (!c.furniture) {
            EXPECT_EQ(enter["happened"]["buildings"], sample);
        }
        size_t told = 0;
        for (size_t at = run.err.find("damaged file "); at != std::string::npos; at = run.err.find("damaged file ", at + 1)) ++told;
        if (c.file.empty()) {
            EXPECT_EQ(told, 0u) << run.err;
            continue;
        }
        EXPECT_EQ(told, 1u) << run.err;
        EXPECT_NE(run.err.find("damaged file " + c.file + " ("), std::string::npos) << run.err;
        EXPECT_EQ(tools_test::Slurp(c.file + ".damaged"), c.bytes);
    }

    // A whole file whose rows hold no blocks: each is read from the server's
    // copy, which takes the row's place.
    std::filesystem::remove_all(data_);
    std::filesystem::copy(snapshot, data_, std::filesystem::copy_options::recursive);
    std::filesystem::remove(data_ + "/files/Journey/journey_state.json");
    storage::SQLiteConnection(cache).Execute("UPDATE BlockBytesSQLiteData SET bytes = substr(bytes, 1, length(bytes) / 2)");
    const std::string decodes = "the block cache's copy does not decode";
    for (bool again : {false, true}) {
        SCOPED_TRACE(again ? "the run after" : "cache rows cut short");
        std::filesystem::remove(data_ + "/files/Journey/journey_state.json");
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
        ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 4000 ? run.err.size() - 4000 : 0);
        EXPECT_TRUE(ShowsThePlacedFurniture(StepLine(Lines(run.out), 1))) << run.out;
        EXPECT_EQ(run.err.find(decodes) != std::string::npos, !again) << run.err;
        EXPECT_EQ(run.err.find("damaged file "), std::string::npos) << run.err;
    }
}

// A world piece that does not load fails its step, naming it, instead of the
// journey going on over what is missing: a story table whose bytes do not
// verify, a task table (not the player's archive, which reads), a cut-scene
// cut short, a home world setting cut short, a home asset with a number no
// double holds (it aborted the client).
TEST_F(ClientTest, AWorldPieceThatDoesNotLoadFailsItsStepNamingIt) {
    const std::string script = scratch_.Put(
        "journey.json", R"({"steps": [{"world": "story", "do": "switch"}, {"world": "story", "do": "dialog"},
                                      {"world": "home", "do": "enter"}]})");
    struct Case {
        std::string file;  // under the assets copy
        bool cut;          // cut in half, else its bytes turned over
        std::string told;
        std::string number = {};  // else this number put first in its JSON object
    };
    const std::vector<Case> cases = {
        {"story/NPCData_NpcConfig.bytes", false,
         "step 1 (story switch): Load NativeBinaryAsset: NPCData/NpcConfig.bin failed, table bytes failed verification"},
        {"story/DialogData_Dialog_W1A1.bytes", false, "step 2 (story dialog): Load NativeBinaryAsset: DialogData/Dialog_W1A1.bin failed"},
        {"story/TaskData_Task_W1A1.bytes", false,
         "step 2 (story dialog): the task line did not load over its task tables (the player's task archive "},
        {"story/cutscenes/task_dialogs_w1a1.json", true, "step 2 (story dialog): TaskTimelineModule: cut-scene task_dialogs_w1a1"},
        {"home/Assets/CodeGenData/IsometricEngine/Runtime/WorldSetting/1.bytes", true,
         "step 3 (home enter): " + scratch_.path() + "/assets/home/Assets/CodeGenData/IsometricEngine/Runtime/WorldSetting/1.bytes"},
        {"home/Assets/Home/FlyPaths/FarmExptoUIPath.asset", false,
         "step 3 (home enter): " + scratch_.path() +
             "/assets/home/Assets/Home/FlyPaths/FarmExptoUIPath.asset is not JSON: number overflow parsing '1e400'",
         "1e400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The sample's content, its story as the build made it (a folder of built files).
        const std::filesystem::path assets = std::filesystem::path(scratch_.path()) / "assets";
        std::filesystem::remove_all(assets);
        std::filesystem::remove_all(data_);
        std::filesystem::create_directories(assets);
        for (const char* part : {"startup", "streaming", "levels", "views", "home", "merge"})
            std::filesystem::copy(SourceDir() + "/assets/" + part, assets / part, std::filesystem::copy_options::recursive);
        std::filesystem::copy(TESSILY_STORY_ASSETS_DIR, assets / "story", std::filesystem::copy_options::recursive);
        const std::string path = (assets / c.file).string();
        std::string bytes = tools_test::Slurp(path);
        ASSERT_GT(bytes.size(), 16u);
        if (!c.number.empty()) bytes = "{\"Scale\": " + c.number + ", " + bytes.substr(1);
        else if (c.cut) bytes.resize(bytes.size() / 2);
        else
            for (size_t i = 8; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::vector<std::string> args = Args({"--journey", script});
        *std::next(std::find(args.begin(), args.end(), "--assets")) = assets.string();
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("tessily_client: the journey stopped at " + c.told), std::string::npos)
            << tools_test::LastLines(run.err, 5);
    }
}

// A save cut short is never played over: the run stops, its last line names
// the file and says what to do, the file stays as it was, and a script's trace
// is told once at most.
TEST_F(ClientTest, ACutSaveStopsTheJourneyNamingTheFileAndWhatToDo) {
    // Without --log info: what a player sees, the program's own line last.
    std::vector<std::string> args = Args({"--journey", SourceDir() + "/assets/journeys/sample.json"});
    args.erase(args.begin(), args.begin() + 2);
    ASSERT_EQ(tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path()).status, 0);
    const std::filesystem::path played = std::filesystem::path(scratch_.path()) / "played";
    std::filesystem::copy(data_, played, std::filesystem::copy_options::recursive);
    for (const std::string& file : std::vector<std::string>{"Journey/journey_state.json", "Archive/player_state.archive",
                                                            "merge_board.bin", kTaskArchive}) {
        SCOPED_TRACE(file);
        std::filesystem::remove_all(data_);
        std::filesystem::copy(played, data_, std::filesystem::copy_options::recursive);
        const std::string path = data_ + "/files/" + file;
        const std::string whole = tools_test::Slurp(path);
        ASSERT_GT(whole.size(), 8u);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
        const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, args, scratch_.path());
        EXPECT_EQ(run.status, 1);
        const std::string last = tools_test::LastLines(run.err, 1);
        EXPECT_NE(last.find(path), std::string::npos) << last;
        EXPECT_NE(last.find("(it is kept as it is): move it away"), std::string::npos) << last;
        EXPECT_EQ(run.err.find("stack traceback"), run.err.rfind("stack traceback")) << run.err;
        EXPECT_EQ(tools_test::Slurp(path), whole.substr(0, whole.size() / 2));
    }
}

// The game server stopped after the login: the step that meets its loss says
// so on its line, one warning tells it, and the worlds go on without the
// server (the game does not connect again by itself).
TEST_F(ClientTest, AGameServerLostDuringAJourneyIsToldOnceAndTheWorldsGoOn) {
    const std::string script = scratch_.Put(
        "journey.json", R"({"steps": [{"world": "home", "do": "enter"}, {"world": "level", "do": "play", "level": 1},
                                      {"world": "home", "do": "enter"}, {"world": "home", "do": "leave"}]})");
    const pid_t pid = tools_test::SpawnProgram(TESSILY_CLIENT_PATH, Args({"--journey", script}), scratch_.path());
    ASSERT_GT(pid, 0);
    const std::string boot = tools_test::AwaitFirstLine(pid, scratch_.path());
    EXPECT_NE(boot.find(R"("world":"boot")"), std::string::npos) << boot;
    game_.reset();  // stopped, its connections dropped
    const tools_test::Run run = tools_test::WaitProgram(pid, scratch_.path());
    EXPECT_EQ(run.status, 0) << tools_test::LastLines(run.err, 5);
    const std::vector<json> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 5u) << run.out;
    int told = 0;
    for (const json& l : lines)
        if (l.contains("gameServer")) {
            ++told;
            EXPECT_EQ(l["gameServer"].get<std::string>().rfind("lost: ", 0), 0u) << l;
        }
    EXPECT_EQ(told, 1) << run.out;
    EXPECT_EQ(lines.back()["do"], "leave");
    const std::string warning = "tessily_client: the game server connection was lost by step ";
    EXPECT_NE(run.err.find(warning), std::string::npos) << tools_test::LastLines(run.err, 5);
    EXPECT_EQ(run.err.find(warning), run.err.rfind(warning)) << run.err;
}

// Each level step opens the level's view bundle again: a second level of
// one run plays as the first did, with the home shown between them.
TEST_F(ClientTest, AJourneyPlaysALevelAgainInTheSameRun) {
    const std::string script = scratch_.Put(
        "journey.json", R"({"steps": [{"world": "level", "do": "play", "level": 1}, {"world": "home", "do": "enter"},
                                      {"world": "level", "do": "play", "level": 1}]})");
    const tools_test::Run run = tools_test::RunProgram(TESSILY_CLIENT_PATH, Args({"--journey", script}), scratch_.path());
    ASSERT_EQ(run.status, 0) << tools_test::LastLines(run.err, 5);
    const std::vector<json> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    const json first = StepLine(lines, 1)["happened"]["level"]["result"];
    const json again = StepLine(lines, 3)["happened"]["level"]["result"];
    EXPECT_EQ(first["success"], true) << first;
    EXPECT_EQ(again, first);
    EXPECT_EQ(StepLine(lines, 3)["happened"]["level"]["savedState"]["plays"], 2) << StepLine(lines, 3);
}

TEST_F(ClientTest, ASecondClientOnOneDataFolderIsRefusedAndChangesNothing) {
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
    EXPECT_EQ(left, std::vector<std::string>{engine::DataFolderLock::kFileName});
}

}  // namespace tessily_client_test
}  // namespace
