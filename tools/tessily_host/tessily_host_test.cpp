// The start-up host: its arguments, and a boot to the first idle frame.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <chrono>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/data_folder_lock.h"
#include "net/loopback/loopback_game_server.h"
#include "net/loopback/test_certificate.h"
#include "tools/shared/sample_content_server.h"
#include "tools/testing/story_wiring_check.h"
#include "tools/testing/tools_test_support.h"

namespace {
namespace tessily_host_test {

// The tests read the boot's info lines, which only --log info writes.
tools_test::Run RunProgram(const std::string& program, std::vector<std::string> args, const std::string& scratch) {
    args.insert(args.begin(), {"--log", "info"});
    return tools_test::RunProgram(program, args, scratch);
}

std::string Assets() {
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    return std::string(src ? src : ".") + "/assets";
}

// The entries the host's page lists as unset with a story world shown: the
// names in backquotes at the head of each list item, up to its colon.
std::set<std::string> PagedUnsetEntries() {
    const std::string page = tools_test::Slurp(Assets() + "/../docs/tessily_host.md");
    const size_t start = page.find("## Unset in the `--wiring` report");
    const std::string section = page.substr(start, page.find("\nBefore a world is shown", start) - start);
    std::set<std::string> names;
    for (size_t item = section.find("\n- "); item != std::string::npos; item = section.find("\n- ", item + 1)) {
        const std::string head = section.substr(item, section.find("`:", item) + 1 - item);
        for (size_t open = head.find('`'); open != std::string::npos;) {
            const size_t close = head.find('`', open + 1);
            if (close == std::string::npos) break;
            names.insert(head.substr(open + 1, close - open - 1));
            open = head.find('`', close + 1);
        }
    }
    return names;
}

TEST(TessilyHost, ABadArgumentIsAUsageError) {
    tools_test::ScratchFolder scratch;
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"abc"}, {"-5"}, {"0"}, {"12x"}, {""}, {" 7"}, {"+7"}, {"2147483648"}, {"99999999999999999999"},
             {"1000001"}, {"10", "extra"}, {"--assets"}, {"--frames", "3"}, {"--ca", "ca.pem"},
             {"--level", "0"}, {"--level", "x"}, {"--level"}, {"--screen"}, {"--patch-key", "abc"},
             {"--patch-key", std::string(64, 'g')}, {"--story-world", "0"}, {"--story-world", "100"}, {"--story-world"}}) {
        tools_test::Run run = RunProgram(TESSILY_HOST_PATH, args, scratch.path());
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find("usage: tessily_host"), std::string::npos) << run.err;
        EXPECT_EQ((run.out + run.err).find("tessily host started"), std::string::npos) << args[0];
    }
    // The first line says what was wrong, before the usage.
    for (const auto& [args, why] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--bogus"}, "unknown option --bogus"},
             {{"--level"}, "no value for --level"},
             {{"--level", "x"}, "--level takes a level from 1 to 100000, not x"},
             {{"10", "extra"}, "one frame count only: extra"},
             {{"--qa-robot"}, "--qa-robot goes with --level"},
             {{"--story-world", "7", "--assets", Assets()}, "--story-world 7: the story content " + Assets() +
                                                                "/story holds worlds 1, 2"}}) {
        tools_test::Run run = RunProgram(TESSILY_HOST_PATH, args, scratch.path());
        EXPECT_EQ(run.status, 2) << why;
        EXPECT_EQ(run.err.rfind("tessily_host: " + why + "\n", 0), 0u) << run.err;
        EXPECT_EQ((run.out + run.err).find("tessily host started"), std::string::npos) << why;
    }
}

// The host's boot installs the story world through the library's entry, the
// same hooks and services as every story program.
TEST(TessilyHost, TheBootInstallsTheStoryWorldThroughTheEntry) {
    tools_test::ScratchFolder scratch;
    const tools_test::Run run =
        RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data", "--wiring"}, scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    tools_test::ExpectStoryWiring(run.out, "tessily_host");
}

// After the boot the host switches into a story world through the same
// entry: the world, its characters and its home scene are attached while it
// is shown, and the story world's entry reports them set.
TEST(TessilyHost, AStoryWorldIsEnteredThroughTheEntryAfterTheBoot) {
    tools_test::ScratchFolder scratch;
    // Both sample worlds: the task line's world 1 and world 2.
    for (const int world : {1, 2}) {
        const std::string data = scratch.path() + "/data" + std::to_string(world);
        const tools_test::Run run = RunProgram(
            TESSILY_HOST_PATH, {"--assets", Assets(), "--data", data, "--story-world", std::to_string(world)}, scratch.path());
        ASSERT_EQ(run.status, 0) << world << ": " << run.err;
        nlohmann::json line;
        std::istringstream in(run.out);
        for (std::string l; std::getline(in, l);)
            if (auto j = nlohmann::json::parse(l, nullptr, false); j.is_object() && j.contains("storyWorld")) line = j;
        ASSERT_TRUE(line.is_object()) << run.out;
        const nlohmann::json& switched = line["storyWorld"]["switched"];
        EXPECT_EQ(switched["storyWorld"], world) << line;
        EXPECT_EQ(switched["event"], true) << line;
        // The camera's first look streams in some of the world's furniture.
        EXPECT_GT(switched["attachments"].get<int>(), 0) << line;
        EXPECT_GT(switched["npcSlots"].get<int>(), 0) << line;
        tools_test::ExpectStoryWiring(run.out, "tessily_host --story-world " + std::to_string(world),
                                      tools_test::WorldShown::yes);
        // The page lists every entry a shown world leaves unset, and no other.
        std::set<std::string> unset;
        for (const auto& [name, set] : line["wiring"].items())
            if (!set.get<bool>()) unset.insert(name);
        EXPECT_EQ(unset, PagedUnsetEntries()) << world;
    }
}

// A data folder given relative to the working folder, as the pages write it
// (out/host, ../d), is the one the file roots hold: the language choice is
// stored there at the first start and read back at the next.
TEST(TessilyHost, ARelativeDataFolderKeepsTheLanguageChoice) {
    tools_test::ScratchFolder scratch;
    const std::string run = scratch.path() + "/run";
    std::filesystem::create_directories(run);
    for (const auto& [data, root] : std::vector<std::pair<std::string, std::string>>{
             {"out/host", run + "/out/host"}, {"../d", scratch.path() + "/d"}}) {
        SCOPED_TRACE(data);
        const std::string choice = root + "/files/data/default_account_private/User/LanguageInfo";
        for (int start = 1; start <= 2; ++start) {
            const tools_test::Run r = tools_test::RunProgramIn(
                run, TESSILY_HOST_PATH, {"--log", "info", "--assets", Assets(), "--data", data}, scratch.path());
            EXPECT_EQ(r.status, 0) << tools_test::LastLines(r.err, 20);
            EXPECT_EQ(r.err.find("was not stored"), std::string::npos) << start << ": " << r.err;
            EXPECT_EQ(r.err.find("outside the file roots"), std::string::npos) << start << ": " << r.err;
            EXPECT_TRUE(std::filesystem::exists(choice + ".enc")) << start;
            if (start == 2) {
                EXPECT_NE(r.err.find("ReadText path: " + choice + ","), std::string::npos) << r.err;
            }
        }
    }
}

// A designer's copy of the content, played from another working folder: the
// level reads the copy's levels and item views (the goals' targets fly to
// the panel as from the source tree), and a copy without its views is named.
TEST(TessilyHost, ACopyOfTheContentPlaysItsLevelFromAnyWorkingFolder) {
    tools_test::ScratchFolder scratch;
    const std::string run = scratch.path() + "/run";
    std::filesystem::create_directories(run);
    std::filesystem::copy(Assets(), scratch.path() + "/copy", std::filesystem::copy_options::recursive);
    auto levelLine = [](const std::string& out) {
        const size_t at = out.find("level 1 played: ");
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    const tools_test::Run source =
        RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data", "--level", "1"}, scratch.path());
    ASSERT_EQ(source.status, 0) << tools_test::LastLines(source.err, 20);
    ASSERT_NE(levelLine(source.out).find(" goal flights"), std::string::npos) << source.out;
    const std::vector<std::string> args = {"--assets", "../copy", "--data", "data", "--level", "1"};
    const tools_test::Run copied = tools_test::RunProgramIn(run, TESSILY_HOST_PATH, args, scratch.path());
    EXPECT_EQ(copied.status, 0) << tools_test::LastLines(copied.err, 20);
    EXPECT_EQ(levelLine(copied.out), levelLine(source.out)) << copied.out;
    EXPECT_EQ(copied.err.find("[E]"), std::string::npos) << copied.err;

    std::filesystem::remove_all(scratch.path() + "/copy/views");
    const tools_test::Run noViews = tools_test::RunProgramIn(run, TESSILY_HOST_PATH, args, scratch.path());
    EXPECT_EQ(noViews.status, 1);
    EXPECT_NE(noViews.err.find("tessily_host: level 1 could not be played: the item views ../copy/views/item_views.json "
                               "cannot be read"),
              std::string::npos)
        << noViews.err;
}

TEST(TessilyHost, ADataFolderHeldByAnotherProcessIsRefused) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    engine::DataFolderLock held(data);
    ASSERT_TRUE(held.ok()) << held.error();
    tools_test::Run run = RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", data}, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("tessily_host: the data folder " + data + " is in use by process " +
                           std::to_string(::getpid())),
              std::string::npos)
        << run.err;
    EXPECT_EQ((run.out + run.err).find("tessily host started"), std::string::npos);
}

TEST(TessilyHost, AContentServerSwitchesTheDownloadsOn) {
    tools_test::ScratchFolder scratch;
    tools::SampleContentServer content(Assets());
    const std::vector<std::string> args = {"--assets", Assets(), "--data", scratch.path() + "/data", "--content",
                                           content.url()};
    const tools_test::Run run = RunProgram(TESSILY_HOST_PATH, args, scratch.path());
    EXPECT_EQ(run.status, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    EXPECT_NE(run.err.find("content downloads from " + content.url()), std::string::npos);
    // The in-game check of the boot asked this server and found its newer version.
    EXPECT_GE(content.hits(tools::SampleContentServer::route() + "UpdateInfo.json"), 1);
    EXPECT_NE(run.err.find("HotUpdate serverAssetsVersion: 1.0.1"), std::string::npos);
    // Standard output says which server it was, the version the run reached and what it downloaded.
    EXPECT_NE(run.out.find("\ncontent version 1.0.1 (content server " + content.url() + "; downloaded: BasePack, W1A1)\n"),
              std::string::npos)
        << run.out;
    // The next start runs on that version, fetches nothing, and the application
    // version it stored is still the application's.
    const tools_test::Run again = RunProgram(TESSILY_HOST_PATH, args, scratch.path());
    EXPECT_EQ(again.status, 0) << again.err.substr(again.err.size() > 3000 ? again.err.size() - 3000 : 0);
    EXPECT_NE(again.out.find("boot finished: version 1.1.0.1, environment 1"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("\ncontent version 1.0.1 (content server " + content.url() + "; downloaded: nothing)\n"),
              std::string::npos)
        << again.out;
    const nlohmann::json stored =
        nlohmann::json::parse(tools_test::Slurp(scratch.path() + "/data/files/AppConfig.json"), nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored.value("appVersion", ""), "1.1.0.1") << stored;
    // Without one nothing is asked for; an address that is none is refused.
    const tools_test::Run bad = RunProgram(TESSILY_HOST_PATH, {"--content", "127.0.0.1/c"}, scratch.path());
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--content is not an address"), std::string::npos) << bad.err;
}

// The boot is idle only once the content check it started has its answer:
// while the server holds that answer back the host goes on running frames.
TEST(TessilyHost, TheBootIsIdleOnlyOnceItsContentCheckHasItsAnswer) {
    tools_test::ScratchFolder scratch;
    tools::SampleContentServer content(Assets());
    const std::string check = tools::SampleContentServer::route() + "UpdateInfo.json";
    content.Serve(check, {200, "", engine::HttpServer::Fault::Stall});
    const pid_t pid = tools_test::SpawnProgram(
        TESSILY_HOST_PATH, {"--log", "info", "--assets", Assets(), "--data", scratch.path() + "/data", "--content", content.url()},
        scratch.path());
    ASSERT_GT(pid, 0);
    content.WaitForHitsAbove(check, 0);
    // A host that did not wait says it is idle at once; one that waits says nothing until the answer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until &&
           tools_test::Slurp(scratch.path() + "/stderr").find("tessily host idle at frame") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(tools_test::Slurp(scratch.path() + "/stderr").find("tessily host idle at frame"), std::string::npos)
        << "idle before the content check had its answer";
    content.Release();
    const tools_test::Run run = tools_test::WaitProgram(pid, scratch.path());
    EXPECT_NE(run.err.find("tessily host idle at frame"), std::string::npos) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
}

TEST(TessilyHost, BootsThroughThePipelineToAnIdleFrame) {
    tools_test::ScratchFolder scratch;
    tools_test::Run run =
        RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data"}, scratch.path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::string log = run.out + run.err;
    // The script's steps, in order on standard output.
    size_t last = 0;
    for (const char* step : {"boot step InitAdjust", "boot step CoreHotFix", "boot step InitAccount",
                             "boot step InitDataCollect",
                             "boot step LoadProto done: true", "boot step LoadLua done: true",
                             "boot step PauseDlc done: true", "boot step DlcLoadDomain done: true",
                             "boot step WaitSQLiteInit done: true", "boot step DlcInitialize done: true", "boot step InitChannelConfig done: true",
                             "text filter: \"What the heck is this\" -> \"What the **** is this\"",
                             "text filter: \"Welcome to the garden\" -> \"Welcome to the garden\"",
                             "boot step CgLoginController.Enter",
                             // The first start of the folder shows the opening video.
                             "boot step LanguageManager.InitAsync done: true", "opening video OpeningCG playing",
                             "ui text 1000: Cards",
                             "feature Mail opens at level 6", "feature NewHome opens at level 31",
                             "boot step FlyPathManager.PreLoadFlyPathData done: true",
                             "boot step OpeningVideo.SkipCG", "boot step OpeningVideo.SkipCG done: true",
                             // The events the content runs, registered for the levels to come.
                             "boot step SetRunningEvents", "running events: 901110005",
                             // The home guide over the shipped guide tables: its step shows a frame later.
                             "boot step SetupHomeGuide", "home guide: set up true",
                             "boot finished: version 1.1.0.1, environment 1",
                             "home guide: step 0 shown, group type 10, highlights MainButton"}) {
        size_t at = run.out.find(step, last);
        EXPECT_NE(at, std::string::npos) << step << "\n" << run.out;
        if (at != std::string::npos) last = at;
    }
    // The listed fly path curves were in the content (a missing or bad one is an error line).
    EXPECT_EQ(log.find("飞行曲线"), std::string::npos) << log;
    EXPECT_EQ(log.find("is not a curve"), std::string::npos) << log;
    // What the content gave, on standard output: the welcome text and the version.
    EXPECT_NE(run.out.find("\nwelcome text: \"Welcome to the sample content.\\n\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\ncontent version 1.0.0\n"), std::string::npos) << run.out;
    // The sample content package opens, and its welcome text loads by key and by package path.
    for (const char* line : {"content package ready: version 1.0.0", "keyed assets: started",
                             "keyed asset Welcome: 31 bytes", "package asset Assets/Sample/Welcome.txt: 31 bytes",
                             "content modules: 1 in the catalogue, 1 complete"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    for (const char* line : {"tessily host started",
                             "mail templates: 1 titles, 1 contents, signature The Tessily team", "sprite dictionary: 3 sprites",
                             "tessily host idle at frame",
                             "local databases ready: yes, save job committed: yes", "tessily host finished"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The first start wrote the stored configuration.
    tools_test::Run again =
        RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data"}, scratch.path());
    EXPECT_EQ(again.status, 0) << tools_test::LastLines(again.err, 40);
    EXPECT_NE((again.out + again.err).find("AppConfig LoadAppExternalConfig"), std::string::npos);
    // The opening video was stored as played: the second start shows none.
    EXPECT_EQ(again.out.find("opening video"), std::string::npos) << again.out;
    EXPECT_EQ(again.out.find("OpeningVideo.SkipCG"), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("boot finished: version 1.1.0.1, environment 1"), std::string::npos) << again.out;
}

// The sound tables of the sample content reach the audio layer: the boot's
// loading music and the played level's effects, each through its mixer group;
// the level's scene load and stopwatch moments.
TEST(TessilyHost, TheBootPlaysItsMusicAndAPlayedLevelItsSceneLoadAndEffects) {
    tools_test::ScratchFolder scratch;
    tools_test::Run run = RunProgram(
        TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data", "--level", "1"}, scratch.path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("AudioConfig/AudioConfig.bin"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("SoundEffect/SoundEffect.bin"), std::string::npos) << run.err;
    std::vector<std::string> boot, level;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("audio boot: ", 0) == 0) boot.push_back(line.substr(12));
        if (line.rfind("audio level 1: ", 0) == 0) level.push_back(line.substr(15));
    }
    ASSERT_EQ(boot.size(), 2u) << run.out;
    EXPECT_EQ(boot[0].rfind("Audio_10000 group Music start ", 0), 0u) << boot[0];
    EXPECT_NE(boot[0].find(" loop yes"), std::string::npos) << boot[0];
    EXPECT_EQ(boot[1], "1 plays");
    ASSERT_GT(level.size(), 10u) << run.out;
    EXPECT_EQ(level.back(), std::to_string(level.size() - 1) + " plays");
    std::map<std::string, int> clips;
    for (size_t i = 0; i + 1 < level.size(); ++i) {
        EXPECT_NE(level[i].find(" group SFX start "), std::string::npos) << level[i];
        EXPECT_NE(level[i].find(" loop no"), std::string::npos) << level[i];
        ++clips[level[i].substr(0, level[i].find(' '))];
    }
    // Matches and landings, the landing sounds played through the one clip they share.
    EXPECT_GT(clips["Audio_200034"], 0) << run.out;
    EXPECT_GT(clips["Audio_200014"], 0) << run.out;
    for (const char* redirected : {"Audio_200015", "Audio_200016", "Audio_200035"}) EXPECT_EQ(clips.count(redirected), 0u);

    // The level scene's load reaches the frame-rate controller and the GM
    // speed; the loading stopwatch times the level start and the save database.
    const std::string log = run.out + run.err;
    for (const char* line : {"scene GameScene loaded: time scale 1", "framerate---: Scene Changed: GameScene",
                             "stopwatch level: 10825|Level start|", "Watch => ID: 1008, DES: SQLite RegisterController",
                             "Watch => ID: 1008, DES: SQLite CheckDB", "Watch => ID: 1008, DES: SQLite ArchiveCreateTable"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // Each moment once, though the scene records the level start twice.
    std::map<std::string, int> moments;
    std::istringstream watch(run.out);
    for (std::string line; std::getline(watch, line);)
        if (line.rfind("stopwatch level: ", 0) == 0) ++moments[line.substr(0, line.find('|'))];
    EXPECT_EQ(moments["stopwatch level: 10825"], 1) << run.out;
    EXPECT_EQ(moments["stopwatch level: 10899"], 1) << run.out;
    EXPECT_EQ(moments["stopwatch level: 3"], 2) << "the stream's name and end";

    // A level that is not there fails the run after the boot.
    run = RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data", "--level", "99999"},
                     scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("level 99999 could not be played"), std::string::npos) << run.err;
}

// The scripts' QA robot, started by a Lua chunk on the game's Lua host once
// the board is in, plays the open level to its end by itself.
TEST(TessilyHost, TheScriptsQARobotPlaysTheOpenLevelToItsEnd) {
    tools_test::ScratchFolder scratch;
    tools_test::Run run = RunProgram(
        TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data", "--level", "1", "--qa-robot"},
        scratch.path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const size_t started = run.out.find("qa robot: CS.TestGameRobot.StartQARobot(true) gave true\n");
    ASSERT_NE(started, std::string::npos) << run.out;
    const size_t played = run.out.find("level 1 played: ", started);
    ASSERT_NE(played, std::string::npos) << run.out;
    const std::string line = run.out.substr(played, run.out.find('\n', played) - played);
    EXPECT_TRUE(line.find(" won in ") != std::string::npos || line.find(" lost in ") != std::string::npos) << line;
    EXPECT_EQ(run.out.find("qa robot:", started + 1), std::string::npos) << "started once";
}

// The mainland channel's SDK picks Simplified Chinese: the sample carries its
// interface texts and the font its font module loads, so the boot prints what
// a plain one does but for the language's text.
TEST(TessilyHost, TheVendorSdkBootsInSimplifiedChineseWithItsTextsAndFont) {
    tools_test::ScratchFolder scratch;
    auto lines = [](const std::string& out) {
        std::vector<std::string> kept;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("audio boot: ", 0) != 0) kept.push_back(line);  // the music's start is the wall clock's
        return kept;
    };
    const tools_test::Run plain =
        RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/plain"}, scratch.path());
    ASSERT_EQ(plain.status, 0) << tools_test::LastLines(plain.err, 20);
    const tools_test::Run vendor = RunProgram(
        TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/vendor", "--vendor-sdk"}, scratch.path());
    ASSERT_EQ(vendor.status, 0) << tools_test::LastLines(vendor.err, 20);
    EXPECT_EQ(vendor.err.find("[E]"), std::string::npos) << vendor.err;
    std::vector<std::string> expected = lines(plain.out);
    for (std::string& line : expected)
        if (line == "ui text 1000: Cards") line = "ui text 1000: 卡片";
    EXPECT_EQ(lines(vendor.out), expected) << vendor.out;
}

TEST(TessilyHost, ADamagedWordFileLetsTextsThroughUnmasked) {
    tools_test::ScratchFolder scratch;
    const std::filesystem::path assets = std::filesystem::path(scratch.path()) / "assets";
    std::filesystem::create_directories(assets);
    for (const char* part : {"startup", "streaming"})
        std::filesystem::copy(Assets() + "/" + part, assets / part, std::filesystem::copy_options::recursive);
    std::filesystem::resize_file(assets / "streaming/FilterWord/FilterWord.bin", 5);
    tools_test::Run run =
        RunProgram(TESSILY_HOST_PATH, {"--assets", assets.string(), "--data", scratch.path() + "/data"}, scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("text filter: \"What the heck is this\" -> \"What the heck is this\""), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("FilterWord.bin refused: its length 5 is not a multiple of 4"), std::string::npos) << run.err;
}

// A content file the boot needs that is there but cut short fails the run, named.
TEST(TessilyHost, ABrokenContentFileExitsWithOneNamingIt) {
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {{"streaming/KeyedAssets/BundleInfos.json", " is broken: "},
                 {"streaming/Patches/manifest.json", " is broken: "},
                 // The tables the boot loads: the sounds, the interface's texts.
                 {"streaming/AudioConfig_AudioConfig.bytes", " is broken: the table AudioConfig/AudioConfig.bin does not load: "},
                 {"streaming/Language_UI_3.bytes", " is broken: the table Language/UI/3.bin does not load: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        tools_test::ScratchFolder scratch;
        const std::filesystem::path assets = std::filesystem::path(scratch.path()) / "assets";
        std::filesystem::create_directories(assets);
        for (const char* part : {"startup", "streaming"})
            std::filesystem::copy(Assets() + "/" + part, assets / part, std::filesystem::copy_options::recursive);
        const std::string path = (assets / c.file).string();
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        const tools_test::Run run =
            RunProgram(TESSILY_HOST_PATH, {"--assets", assets.string(), "--data", scratch.path() + "/data"}, scratch.path());
        EXPECT_EQ(run.status, 1) << tools_test::LastLines(run.err, 20);
        EXPECT_NE(run.err.find("tessily_host: " + path + c.says), std::string::npos) << tools_test::LastLines(run.err, 20);
        EXPECT_EQ(run.out.find("welcome text"), std::string::npos) << run.out;
    }
}

// A boot or story script cut short is one error with its stack trace and one
// line of the program naming the script, status 1.
TEST(TessilyHost, ACutScriptIsOneTraceAndALineNamingIt) {
    struct Case {
        const char* file;
        std::vector<std::string> extra;
        std::string named;
    } cases[] = {{"startup/BootingUp/Lua/BootingUpPipeline.lua", {}, "/startup/BootingUp/Lua/BootingUpPipeline.lua did not load: "},
                 {"story/Lua/Home/Lua/HomeSceneLoader.lua", {"--story-world", "1"}, "HomeSceneLoader.lua"},
                 {"story/Lua/WorldEntry.lua", {"--story-world", "1"}, "WorldEntry.lua: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        tools_test::ScratchFolder scratch;
        const std::string assets = scratch.path() + "/assets";
        std::filesystem::copy(Assets(), assets, std::filesystem::copy_options::recursive);
        const std::string path = assets + "/" + c.file;
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        std::vector<std::string> args = {"--assets", assets, "--data", scratch.path() + "/data"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const tools_test::Run run = tools_test::RunProgram(TESSILY_HOST_PATH, args, scratch.path());
        EXPECT_EQ(run.status, 1) << run.err;
        size_t traces = 0;
        for (size_t at = run.err.find("stack traceback:"); at != std::string::npos; at = run.err.find("stack traceback:", at + 1))
            ++traces;
        EXPECT_EQ(traces, 1u) << run.err;
        std::string line;
        for (std::istringstream lines(run.err); std::getline(lines, line);)
            if (line.rfind("tessily_host: ", 0) == 0) break;
        EXPECT_NE(line.find(c.named), std::string::npos) << run.err;
    }
}

TEST(TessilyHost, WithAGameServerTheBootLogsInThroughTheLoginProcess) {
    tools_test::ScratchFolder scratch;
    auto cert = QuorNetwork::TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"});
    const std::string ca = scratch.Put("ca.pem", cert.certPem);
    QuorNetwork::LoopbackGameServer::Options o;
    o.certPem = cert.certPem;
    o.keyPem = cert.keyPem;
    QuorNetwork::LoopbackGameServer server(o);
    const std::vector<std::string> args = {"--assets", Assets(), "--data", scratch.path() + "/data",
                                           "--game-server", server.Url(), "--ca", ca};
    tools_test::Run run = RunProgram(TESSILY_HOST_PATH, args, scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = run.out + run.err;
    for (const char* line : {"tessily host idle at frame", "game server: logged in as user 10001", "tessily host finished"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_NE(run.out.find("\nlogin: user 10001 logged in at " + server.Url() + "\n"), std::string::npos) << run.out;
    ASSERT_FALSE(server.Log().empty());
    EXPECT_EQ(server.Log().front().command, 11010);

    // A refused login fails the run; without the trusted root the connection fails.
    server.SetLoginAnswer(11010, {6, {}});
    run = RunProgram(TESSILY_HOST_PATH, args, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the login failed: the game server refused the login"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\nlogin: failed at " + server.Url() + "\n"), std::string::npos) << run.out;
    run = RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data", "--game-server", server.Url()},
                     scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the login failed"), std::string::npos) << run.err;
}

TEST(TessilyHost, APipelineThatCannotFinishExitsWithOne) {
    tools_test::ScratchFolder scratch;
    tools_test::Run run = RunProgram(TESSILY_HOST_PATH, {"--assets", scratch.path(), "5"}, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot read"), std::string::npos) << run.err;
}

TEST(TessilyHost, ADataRootThatIsNoFolderExitsWithOne) {
    tools_test::ScratchFolder scratch;
    const std::string file = scratch.path() + "/plain";
    { std::ofstream(file) << "not a folder"; }
    for (const std::string& data : {file, file + "/below"}) {
        tools_test::Run run = RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", data, "5"}, scratch.path());
        EXPECT_EQ(run.status, 1) << data << ": " << run.err;
        EXPECT_EQ(run.err.rfind("tessily_host: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(data), std::string::npos) << run.err;
    }
    EXPECT_EQ(tools_test::Slurp(file), "not a folder");
}

// A node of that name in a dumped tree, depth first.
const nlohmann::json* FindNode(const nlohmann::json& nodes, const std::string& name) {
    for (const auto& n : nodes) {
        if (n.value("name", "") == name) return &n;
        if (const auto* below = FindNode(n["children"], name)) return below;
    }
    return nullptr;
}

// The sample card row: twelve entries on five cells, flung left and back;
// each fling comes to rest on a column, showing four whole cards, with cells
// that left the view reused for the entries coming in.
TEST(TessilyHost, TheSampleCardRowRecyclesItsCellsAndSnapsToAColumn) {
    tools_test::ScratchFolder scratch;
    tools_test::Run run = RunProgram(
        TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data", "--screen", "CardRow", "--ui-tree"},
        scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<nlohmann::json> flings;
    nlohmann::json tree;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '{') continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.contains("fling")) flings.push_back(j);
        if (j.contains("uiTree")) tree = j["uiTree"];
    }
    ASSERT_EQ(flings.size(), 2u) << run.out;
    float previous = 0;
    for (const auto& f : flings) {
        SCOPED_TRACE(f.dump());
        EXPECT_EQ(f["screen"], "CardRow");
        EXPECT_EQ(f["entries"], 12);
        EXPECT_EQ(f["cells"], 5) << "one column more than the four in view";
        EXPECT_FALSE(f["snapping"].get<bool>());
        const float x = f["contentX"].get<float>();
        const float w = f["cellWidth"].get<float>();
        ASSERT_EQ(w, 200);
        EXPECT_NE(x, previous) << "the fling moved the row";
        previous = x;
        EXPECT_EQ(std::fmod(x, w), 0.0f) << "at rest on a column";
        EXPECT_LT(x, 0);
        EXPECT_GE(x, -8 * w) << "within the row";
        // The four cards in view start at the column the row rests on.
        const int first = static_cast<int>(-x / w);
        EXPECT_EQ(f["visible"], (std::vector<int>{first, first + 1, first + 2, first + 3}));
        const auto live = f["live"].get<std::vector<int>>();
        EXPECT_EQ(std::set<int>(live.begin(), live.end()).size(), 5u) << "no entry on two cells";
        EXPECT_GE(f["reusedCells"].get<int>(), 1);
        EXPECT_GT(f["fills"].get<int>(), 5) << "reused cells were filled again";
    }
    EXPECT_GT(flings[0]["live"].back().get<int>(), 4) << "entries past the first five were shown";

    const auto* row = FindNode(tree, "Row");
    ASSERT_NE(row, nullptr) << tree.dump();
    EXPECT_EQ((*row)["reuse"]["cellCount"], 12);
    EXPECT_EQ((*row)["reuse"]["cells"], 5);
    // The cells' labels name the entries they show now.
    std::set<std::string> labels;
    std::function<void(const nlohmann::json&)> collect = [&](const nlohmann::json& nodes) {
        for (const auto& n : nodes) {
            if (n.value("name", "") == "Label" && n.value("text", "").rfind("Card ", 0) == 0) labels.insert(n["text"]);
            collect(n["children"]);
        }
    };
    collect(nlohmann::json::array({*row}));
    std::set<std::string> expected;
    for (int i : flings.back()["live"]) expected.insert("Card " + std::to_string(i));
    EXPECT_EQ(labels, expected);
    // Every text the screen shows is its language's: the title's row, and no text left empty.
    const auto* title = FindNode(tree, "Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ((*title)["text"], "Cards");
    std::function<void(const nlohmann::json&)> shown = [&](const nlohmann::json& nodes) {
        for (const auto& n : nodes) {
            if (!n.value("active", true)) continue;
            if (n.contains("text")) {
                EXPECT_FALSE(n["text"].get<std::string>().empty()) << n.dump();
            }
            shown(n["children"]);
        }
    };
    shown(tree);
}

TEST(TessilyHost, AScreenThatIsNoSampleScreenIsRefused) {
    tools_test::ScratchFolder scratch;
    struct Case {
        std::string name, message;
        int status;
    } cases[] = {{"../Update/UI/UpdateRoot", "--screen takes a screen name", 2},
                 {"Missing", "no sample screen Sample/UI/Missing", 1}};
    for (const auto& c : cases) {
        tools_test::Run run =
            RunProgram(TESSILY_HOST_PATH, {"--assets", Assets(), "--data", scratch.path() + "/data", "--screen", c.name},
                       scratch.path());
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace tessily_host_test
}  // namespace
