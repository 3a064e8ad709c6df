// The robot program: a replay order (a level record given as a file or in the
// order itself) plays back to one report line; a record that does not read,
// and an order with any option out of its range, is a usage error; the board
// checks stay quiet over the sample levels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "qa/testing/beast_task_server.h"
#include "tools/testing/tools_test_support.h"

namespace {
namespace tessily_robot_test {

using tools_test::RunProgram;

std::string Levels() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/assets/levels";
}

// A record cut off before its first move.
constexpr const char* kRecord = R"({"levelId":1,"levelDataGroupPrefix":"Main","step":20,"seed":7,"logicFrameRate":1,"logs":[]})";

TEST(TessilyRobotReplay, ARecordPlaysBackToOneLine) {
    tools_test::ScratchFolder scratch;
    const std::string file = scratch.Put("record.json", kRecord);
    const tools_test::Run fromFile = RunProgram(TESSILY_ROBOT_PATH, {"--levels", Levels(), "--replay", file}, scratch.path());
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    const nlohmann::json line = nlohmann::json::parse(fromFile.out);
    EXPECT_EQ(line["level"], 1);
    EXPECT_EQ(line["seed"], 7);
    EXPECT_EQ(line["player"], "recovery");
    EXPECT_EQ(line["stepsUsed"], 0);
    EXPECT_EQ(line["stepLimit"], 20);
    const tools_test::Run inOrder =
        RunProgram(TESSILY_ROBOT_PATH, {"--levels", Levels(), std::string("Recovery ") + kRecord}, scratch.path());
    EXPECT_EQ(inOrder.status, 0) << inOrder.err;
    EXPECT_EQ(inOrder.out, fromFile.out);
}

TEST(TessilyRobotReplay, TheUiTreeFlagAddsOneLastLine) {
    tools_test::ScratchFolder scratch;
    const tools_test::Run r = RunProgram(
        TESSILY_ROBOT_PATH, {"--levels", Levels(), "--ui-tree", std::string("Recovery ") + kRecord}, scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first, last;
    std::getline(lines, first);
    std::getline(lines, last);
    EXPECT_EQ(nlohmann::json::parse(first)["player"], "recovery");
    const nlohmann::json tree = nlohmann::json::parse(last);
    ASSERT_TRUE(tree.contains("uiTree"));
    EXPECT_TRUE(tree["uiTree"].is_array());
}

// The first node of that name in a dumped tree, depth first; null when none.
const nlohmann::json* FindNode(const nlohmann::json& nodes, const std::string& name) {
    for (const auto& n : nodes) {
        if (n.value("name", "") == name) return &n;
        if (n.contains("children"))
            if (const auto* below = FindNode(n["children"], name)) return below;
    }
    return nullptr;
}

TEST(TessilyRobotOrders, TheUiTreeShowsTheScenesGoalPanelAfterTheLastLevel) {
    tools_test::ScratchFolder scratch;
    const tools_test::Run r =
        RunProgram(TESSILY_ROBOT_PATH, {"--levels", Levels(), "--ui-tree", "local -level 1;2 -ai 1 -seed 7"}, scratch.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> lines;
    std::istringstream text(r.out);
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u) << r.out;
    const nlohmann::json& tree = lines.back()["uiTree"];
    ASSERT_TRUE(tree.is_array());
    const nlohmann::json* canvas = FindNode(tree, "TestGameCanvas");
    ASSERT_NE(canvas, nullptr) << tree.dump();
    EXPECT_EQ((*canvas)["kinds"], nlohmann::json::array({"Canvas"}));
    const nlohmann::json* level = FindNode(tree, "levelText");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ((*level)["text"], "Level 2");
    // The goal slots of the last level: one shown per goal, its count left.
    const nlohmann::json& goals = lines[1]["goals"];
    for (size_t i = 0; i < 4; ++i) {
        const nlohmann::json* slot = FindNode(tree, "target" + std::to_string(i + 1));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ((*slot)["active"], i < goals.size()) << slot->dump();
    }
}

TEST(TessilyRobotReplay, ABadRecordIsAUsageError) {
    tools_test::ScratchFolder scratch;
    const std::string bad = scratch.Put("bad.json", "[1, 2]");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--replay", bad}, "not a level record"},
        // The record's own line break stays inside the one message line, escaped.
        {{"--replay", scratch.Put("two-lines.json", "[1,\n2]")}, R"(bad order "Recovery [1,\n2]": )"},
        {{"Recovery {\"levelId\": 0}"}, "names no level"},
        {{"--replay", scratch.path() + "/missing.json"}, "cannot read the record file"},
    };
    for (const Case& c : cases) {
        const tools_test::Run run = RunProgram(TESSILY_ROBOT_PATH, c.args, scratch.path());
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

// The device id and logs go to the data folder, or a temporary one, never into the user's home.
TEST(TessilyRobotOrders, NothingIsWrittenUnderTheHomeFolder) {
    tools_test::ScratchFolder scratch;
    const std::string home = scratch.path() + "/home", data = scratch.path() + "/data";
    std::filesystem::create_directories(home);
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    const tools_test::Run unset = RunProgram(TESSILY_ROBOT_PATH, {"--levels", Levels(), "local -level 1 -ai 1 -seed 7"},
                                             scratch.path());
    const tools_test::Run given = RunProgram(
        TESSILY_ROBOT_PATH, {"--levels", Levels(), "--data", data, "local -level 1 -ai 1 -seed 7"}, scratch.path());
    ::setenv("HOME", savedHome.c_str(), 1);
    if (xdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    ASSERT_EQ(unset.status, 0) << unset.err;
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(unset.out, given.out);
    EXPECT_TRUE(std::filesystem::is_empty(home)) << std::filesystem::recursive_directory_iterator(home)->path();
    bool deviceId = false;
    for (const auto& e : std::filesystem::recursive_directory_iterator(data)) deviceId |= e.path().filename() == "deviceID";
    EXPECT_TRUE(deviceId) << "the device id is kept in the data folder";
}

TEST(TessilyRobotOrders, AnOptionOutOfRangeIsABadOrderNamingIt) {
    tools_test::ScratchFolder scratch;
    struct Case {
        const char* order;
        const char* says;
    } cases[] = {
        {R"(local -level 1 -props {"1":2147483647})", "-props count of tool 1"},
        {"local -level 3;1", "-level 3;1"},
        {"local -level 1 -seed 0", "-seed"},
        {"local -level 1 -toolrate nan", "-toolrate"},
        {"local -level 1 -repeat 0", "-repeat"},
        {"local -level 1 -ai 1 and more", "unexpected text \"and\""},
        {R"(Recovery {"levelId":1,"logs":[{"row":2147483647,"dir":3}]})", "logs[0].row"},
    };
    for (const Case& c : cases) {
        const tools_test::Run run = RunProgram(TESSILY_ROBOT_PATH, {"--levels", Levels(), c.order}, scratch.path());
        EXPECT_EQ(run.status, 2) << c.order;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // 60,000 nested lists: refused, not a stack overflow.
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    for (const std::string& order : {"local -level 1 -props " + deep, "Recovery " + deep}) {
        const tools_test::Run run = RunProgram(TESSILY_ROBOT_PATH, {"--levels", Levels(), order}, scratch.path());
        EXPECT_EQ(run.status, 2) << run.err.substr(0, 200);
        EXPECT_LT(run.err.size(), 400u);
    }
}

// The orders that once left a windmill at level 0 with a blade unlit, so the
// board check saw it at every move of level 14.
// A level file cut short is named with its fault, and nothing on the way
// claims that there is no level file.
TEST(TessilyRobotOrders, ACutLevelFileIsNamedWithItsFault) {
    tools_test::ScratchFolder scratch;
    const std::string levels = scratch.path() + "/levels";
    std::filesystem::create_directories(levels);
    const std::string text = tools_test::Slurp(Levels() + "/level_1.json");
    std::ofstream(levels + "/level_1.json", std::ios::binary) << text.substr(0, text.size() / 2);
    const tools_test::Run run = RunProgram(TESSILY_ROBOT_PATH, {"--levels", levels, "local -level 1"}, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("level file " + levels + "/level_1.json does not convert: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("no level file"), std::string::npos) << run.err;
}

// A designer's copy of the content played from another working folder, with
// the view bundle built from the copy's views: the copy's levels and item
// views are read (their sprites name what the bundle's templates name), as
// the source tree's are; a copy without its views is named.
TEST(TessilyRobotOrders, ACopyOfTheContentPlaysFromAnyWorkingFolder) {
    tools_test::ScratchFolder scratch;
    const std::string copy = scratch.path() + "/copy", run = scratch.path() + "/run";
    std::filesystem::create_directories(run);
    std::filesystem::create_directories(copy);
    for (const char* part : {"levels", "views"})
        std::filesystem::copy(Levels() + "/../" + part, copy + "/" + part, std::filesystem::copy_options::recursive);
    const tools_test::Run built = RunProgram(TOOLS_PROGRAM_DIR "/view_bundle_tool",
                                             {copy + "/views/item_views.json", copy + "/built_views"}, scratch.path());
    ASSERT_EQ(built.status, 0) << built.err;
    const std::string order = "local -level 1;2 -seed 7";
    const tools_test::Run source =
        RunProgram(TESSILY_ROBOT_PATH, {"--assets", Levels() + "/..", order}, scratch.path());
    ASSERT_EQ(source.status, 0) << source.err;
    const tools_test::Run copied = tools_test::RunProgramIn(
        run, TESSILY_ROBOT_PATH, {"--assets", "../copy", "--views", "../copy/built_views", order}, scratch.path());
    EXPECT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(copied.err.find("[E]"), std::string::npos) << copied.err;
    EXPECT_EQ(copied.out, source.out);

    std::filesystem::remove(copy + "/views/item_views.json");
    const tools_test::Run noViews = tools_test::RunProgramIn(
        run, TESSILY_ROBOT_PATH, {"--assets", "../copy", "--views", "../copy/built_views", order}, scratch.path());
    EXPECT_EQ(noViews.status, 1);
    EXPECT_NE(noViews.err.find("tessily-robot: the item views ../copy/views/item_views.json cannot be read"),
              std::string::npos)
        << noViews.err;
    EXPECT_TRUE(noViews.out.empty()) << noViews.out;
}

TEST(TessilyRobotOrders, TheWindmillLevelPlaysWithoutAssertionFailures) {
    tools_test::ScratchFolder scratch;
    for (const char* order : {"local -level 1;20 -ai 1 -seed 78", "local -level 14 -ai 1 -seed 80",
                              "local -level 14 -ai 1 -seed 123"}) {
        const tools_test::Run run = RunProgram(TESSILY_ROBOT_PATH, {"--levels", Levels(), order}, scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        int played = 0;
        for (std::string line; std::getline(lines, line); ++played) {
            const nlohmann::json j = nlohmann::json::parse(line);
            EXPECT_TRUE(j["assertFailures"].empty()) << order << ": " << line.substr(0, 300);
            EXPECT_FALSE(j.contains("stalled")) << order << ": " << line.substr(0, 300);
        }
        EXPECT_GT(played, 0) << order;
    }
}

// The sample guides: level 6 shows a booster tip over its cake, level 10 a
// forced swap with its mask and then a tip over the jam; the smart player
// plays the forced swap, the random one does not; the levels between carry
// no guide.
TEST(TessilyRobotGuides, TheGuidedSampleLevelsReportTheStepsTheyShowed) {
    tools_test::ScratchFolder scratch;
    for (const char* ai : {"0", "1"}) {
        const bool smart = std::string(ai) == "1";
        const std::string order = std::string("local -level 6;10 -ai ") + ai + " -seed 7";
        const tools_test::Run run = RunProgram(TESSILY_ROBOT_PATH, {"--levels", Levels(), order}, scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream text(run.out);
        std::vector<nlohmann::json> lines;
        for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
        ASSERT_EQ(lines.size(), 5u) << order;
        for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(lines[i].contains("guide")) << lines[i].dump();

        ASSERT_TRUE(lines[0].contains("guide")) << lines[0].dump();
        const nlohmann::json tip = lines[0]["guide"];
        ASSERT_EQ(tip.size(), 1u);
        EXPECT_EQ(tip[0]["guideId"], 1006);
        EXPECT_EQ(tip[0]["controlId"], 1004);
        EXPECT_FALSE(tip[0]["force"].get<bool>());
        // The cake's cell, found on the board, and a dialog placed off it.
        EXPECT_EQ(tip[0]["highlights"], "5,4");
        EXPECT_EQ(tip[0]["textPosition"], "3,4");
        EXPECT_TRUE(tip[0]["ended"].get<bool>());
        EXPECT_FALSE(tip[0].contains("forcedSwap"));

        ASSERT_TRUE(lines[4].contains("guide")) << lines[4].dump();
        const nlohmann::json swap = lines[4]["guide"];
        ASSERT_EQ(swap.size(), 2u) << swap.dump();
        EXPECT_EQ(swap[0]["guideId"], 1010);
        EXPECT_TRUE(swap[0]["force"].get<bool>());
        EXPECT_EQ(swap[0]["moves"], "2,4;1,4");
        EXPECT_EQ(swap[0]["highlights"], "1,2;1,3;1,4;2,4");
        EXPECT_EQ(swap[0]["mask"], nlohmann::json({"1,2 FilletedLeft", "1,3 Filleted", "1,4 FilletedCornerRightTop",
                                                   "2,4 FilletedBottom", "2,3 EmptyCornerLeftBottom"}));
        EXPECT_EQ(swap[0]["shownAtMove"], 0);
        EXPECT_TRUE(swap[0]["ended"].get<bool>());
        if (smart)
            EXPECT_EQ(swap[0].value("forcedSwap", ""), "played");
        else
            EXPECT_FALSE(swap[0].contains("forcedSwap"));
        // The next step waits for the board after the first move.
        EXPECT_EQ(swap[1]["shownAtMove"], 1);
        EXPECT_EQ(swap[1]["highlights"], "4,4");
    }
}

// A guide catalog or guide file cut short: the level is played without it,
// with a warning naming the file and the level, and its line says so.
TEST(TessilyRobotGuides, ABrokenGuideFileIsAWarningAndTheLevelLineSaysSo) {
    for (const char* file : {"LevelGuideCatalog.bytes", "LevelGuide1006.bytes"}) {
        SCOPED_TRACE(file);
        tools_test::ScratchFolder scratch;
        const std::filesystem::path levels = std::filesystem::path(scratch.path()) / "levels";
        std::filesystem::copy(Levels(), levels, std::filesystem::copy_options::recursive);
        const std::string path = (levels / "guides" / file).string();
        std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
        const tools_test::Run run =
            RunProgram(TESSILY_ROBOT_PATH, {"--levels", levels.string(), "local -level 6 -ai 1 -seed 7"}, scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("tessily-robot: warning: level 6: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(path + " is no valid"), std::string::npos) << run.err;
        const nlohmann::json line = nlohmann::json::parse(run.out);
        EXPECT_FALSE(line.contains("guide")) << line.dump();
        ASSERT_TRUE(line.contains("guideErrors")) << line.dump();
        ASSERT_EQ(line["guideErrors"].size(), 1u);
        EXPECT_NE(line["guideErrors"][0].get<std::string>().find(path), std::string::npos) << line["guideErrors"];
    }
}

}  // namespace tessily_robot_test
}  // namespace

namespace {
namespace tessily_robot_task_server_test {

using tools_test::RunProgram;

TEST(TessilyRobotTaskServer, ABadServerIsAUsageError) {
    tools_test::ScratchFolder scratch;
    for (const char* server : {"127.0.0.1", "localhost:9999", "::1:9999", "127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:9x"}) {
        SCOPED_TRACE(server);
        const tools_test::Run run = RunProgram(TESSILY_ROBOT_QA_PATH, {"--task-server", server}, scratch.path());
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
    }
}

#if !TESSILY_QA_REMOTE
// The shipped robot takes no orders from the network: it names the QA build.
TEST(TessilyRobotTaskServer, TheShippedRobotHasNoTaskServerMode) {
    tools_test::ScratchFolder scratch;
    const tools_test::Run run = RunProgram(TESSILY_ROBOT_PATH, {"--task-server", "127.0.0.1:9999"}, scratch.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("tessily-robot-qa"), std::string::npos) << run.err;
}
#endif

// The QA build plays as the app's robot does: the order the app's scripts
// give goes to the in-app mode (the test scene not in use), which plays the
// open level to its move budget or its end and tells it.
TEST(TessilyRobotQa, TheAppsRobotPlaysTheOpenLevelToItsBudgetOrItsEnd) {
    tools_test::ScratchFolder scratch;
    struct Case {
        const char* order;
        const char* told;
        int moves;  // -1: the level's own end
    };
    for (const Case& c : {Case{R"({"step":5,"ai":1})", "False", 5}, Case{R"({"step":-5,"ai":1})", "True", -1}}) {
        SCOPED_TRACE(c.order);
        const tools_test::Run run =
            RunProgram(TESSILY_ROBOT_QA_PATH, {"--levels", tessily_robot_test::Levels(), "--in-app", c.order, "local -level 1 -seed 7"}, scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json line = nlohmann::json::parse(run.out);
        EXPECT_EQ(line["inApp"]["level"], 1);
        EXPECT_EQ(line["inApp"]["told"], c.told) << run.out;
        if (c.moves >= 0) {
            EXPECT_EQ(line["inApp"]["stepsUsed"], c.moves) << run.out;
        }
    }
    // Not in the shipped robot (a tree built with the remote modes ships them), and only over a local order.
#ifndef TESSILY_QA_REMOTE
    EXPECT_EQ(RunProgram(TESSILY_ROBOT_PATH, {"--in-app", "{}", "local -level 1"}, scratch.path()).status, 2);
#endif
    EXPECT_EQ(RunProgram(TESSILY_ROBOT_QA_PATH, {"--in-app", "{}", "ui"}, scratch.path()).status, 2);
}

// A Tab pressed while the level runs shows the debug panel on its frame
// panel, which reads the running level's clock; the level plays on as it
// would without the panel.
TEST(TessilyRobotQa, TabShowsTheDebugPanelOverTheRunningLevel) {
    tools_test::ScratchFolder scratch;
    const std::vector<std::string> order = {"--levels", tessily_robot_test::Levels(), "local -level 1 -seed 7 -ai 1"};
    std::vector<std::string> withPanel = order;
    withPanel.insert(withPanel.begin(), "--debug-panel");
    const tools_test::Run plain = RunProgram(TESSILY_ROBOT_QA_PATH, order, scratch.path());
    const tools_test::Run run = RunProgram(TESSILY_ROBOT_QA_PATH, withPanel, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream in(run.out);
    std::string first, level;
    std::getline(in, first);
    std::getline(in, level);
    const nlohmann::json panel = nlohmann::json::parse(first)["debugPanel"];
    EXPECT_EQ(panel["shown"], true) << first;
    EXPECT_EQ(panel["panel"], "Frame") << first;
    EXPECT_NE(panel["frame"].get<std::string>().find("frame = "), std::string::npos) << first;
    EXPECT_EQ(level + "\n", plain.out);
}

// The settings panel's repeat count, typed in, and an order that is neither
// local nor a replay choose the panel's mode, which writes its start to the
// console; it plays the level the editor sent, and a build without editor
// levels has none to play.
TEST(TessilyRobotQa, ARepeatTypedIntoThePanelStartsTheSettingsViewMode) {
    tools_test::ScratchFolder scratch;
#ifdef TESSILY_EDITOR_INPUT
    const tools_test::Run run =
        RunProgram(TESSILY_ROBOT_QA_PATH, {"--levels", tessily_robot_test::Levels(), "--settings-repeat", "3", "--custom-level", "1", "ui"}, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    // The mode's start, a line per play, and what it played at its end.
    std::istringstream in(run.out);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines.front()["settingsView"]["console"], "start TestLevel Task!") << run.out;
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(lines[i]["play"], i) << run.out;
    EXPECT_EQ(lines.back()["settingsView"]["played"], 3) << run.out;
#else
    const tools_test::Run run = RunProgram(TESSILY_ROBOT_QA_PATH, {"--levels", tessily_robot_test::Levels(), "--settings-repeat", "3", "ui"}, scratch.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(R"({"settingsView": {"repeat": 3, "console": "start TestLevel Task!"}})"));
    EXPECT_NE(run.err.find("a negative level needs a level from the editor"), std::string::npos) << run.err;
    EXPECT_EQ(RunProgram(TESSILY_ROBOT_QA_PATH, {"--settings-repeat", "3", "--custom-level", "1", "ui"}, scratch.path()).status, 2);
#endif
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--settings-repeat", "0", "ui"}, {"--settings-repeat", "3", "local -level 1"}}) {
        EXPECT_EQ(RunProgram(TESSILY_ROBOT_QA_PATH, bad, scratch.path()).status, 2) << bad[1];
    }
}

// Each build's usage is its own: the QA build names itself and its task-server
// mode, the shipped robot never offers the modes it refuses.
TEST(TessilyRobotTaskServer, EachBuildsUsageNamesWhatItTakes) {
    tools_test::ScratchFolder scratch;
    const tools_test::Run qa = RunProgram(TESSILY_ROBOT_QA_PATH, {"--help"}, scratch.path());
    EXPECT_EQ(qa.status, 0);
    EXPECT_EQ(qa.out.rfind("usage: tessily-robot-qa ", 0), 0u) << qa.out;
    EXPECT_NE(qa.out.find("--task-server HOST:PORT"), std::string::npos) << qa.out;
#if !TESSILY_QA_REMOTE
    const tools_test::Run shipped = RunProgram(TESSILY_ROBOT_PATH, {"--help"}, scratch.path());
    EXPECT_EQ(shipped.status, 0);
    EXPECT_EQ(shipped.out.rfind("usage: tessily-robot ", 0), 0u) << shipped.out;
    EXPECT_EQ(shipped.out.find("--task-server"), std::string::npos) << shipped.out;
    EXPECT_EQ(shipped.out.find("--in-app"), std::string::npos) << shipped.out;
#endif
}

TEST(TessilyRobotTaskServer, PlaysTheServersTasksAndPrintsEachReport) {
    tools_test::ScratchFolder scratch;
    Core::QA::testing::BeastTaskServer server;
    server.Then("GetTestLevel", {200, R"({"level":1,"randomTest":true,"step":20,"round":4})"});
    server.Serve("GetTestLevel", {200, "null"});
    for (const char* endpoint : {"TestLevelSuccess", "TestLevelFail", "TestLevelError"}) server.Serve(endpoint, {200, "{}"});
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    const std::string levels = std::string(dir != nullptr ? dir : ".") + "/assets/levels";
    const tools_test::Run run = RunProgram(
        TESSILY_ROBOT_QA_PATH, {"--levels", levels, "--task-server", "127.0.0.1:" + std::to_string(server.port())}, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream lines(run.out);
    std::vector<nlohmann::json> task, reports, all;
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        if (j.contains("task")) task.push_back(j["task"]);
        if (j.contains("endpoint")) reports.push_back(j);
        all.push_back(j);
    }
    ASSERT_EQ(task.size(), 1u);
    // The level's line comes with its report, under the task's player, before the answer.
    ASSERT_EQ(all.size(), 3u) << run.out;
    EXPECT_TRUE(all[0].contains("task"));
    EXPECT_EQ(all[1].value("level", 0), 1) << all[1];
    EXPECT_EQ(all[1].value("player", ""), "random") << all[1];
    EXPECT_TRUE(all[2].contains("endpoint")) << all[2];
    EXPECT_EQ(task[0]["round"], 4);
    ASSERT_FALSE(reports.empty());
    const std::string first = reports[0]["endpoint"];
    EXPECT_TRUE(first == "TestLevelSuccess" || first == "TestLevelFail") << first;
    EXPECT_EQ(reports[0]["status"], 200);
    // The report names the task's level and round, and the next request found no task.
    const auto requests = server.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[1].body.substr(0, 8), "level=1&");
    EXPECT_NE(requests[1].body.find("&round=4&"), std::string::npos);
    EXPECT_EQ(requests.back().endpoint(), "GetTestLevel");
}

// A server that does not answer (nothing listening, or an error status for the
// task or for the income config of a smart task) is asked a few times, then the
// run ends naming it, well before the hang guard.
TEST(TessilyRobotTaskServer, AServerThatDoesNotAnswerEndsTheRunNamingIt) {
    struct Case {
        const char* name;
        const char* task;       // the one task it sends, or nothing: the task request fails
        const char* failing;    // the endpoint that answers 500
    };
    for (const Case c : {Case{"nothing listening", nullptr, nullptr}, Case{"task request refused", nullptr, "GetTestLevel"},
                         Case{"income config refused", R"({"level":1})", "GetInComeConfig"}}) {
        SCOPED_TRACE(c.name);
        tools_test::ScratchFolder scratch;
        std::string address = "127.0.0.1:1";
        std::optional<Core::QA::testing::BeastTaskServer> server;
        if (c.failing != nullptr) {
            server.emplace();
            if (c.task != nullptr) server->Then("GetTestLevel", {200, c.task});
            server->Serve("GetTestLevel", {200, "null"});
            server->Serve(c.failing, {500, "down"});
            address = "127.0.0.1:" + std::to_string(server->port());
        }
        const tools_test::Run run = RunProgram(TESSILY_ROBOT_QA_PATH, {"--task-server", address}, scratch.path(), 60);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("http://" + address + "/Test/"), std::string::npos) << run.err;
        if (server) {
            const std::vector<std::string> endpoints = server->endpoints();
            const auto asked = std::count(endpoints.begin(), endpoints.end(), std::string(c.failing));
            // Retried, a few times only.
            EXPECT_GT(asked, 1) << run.err;
            EXPECT_LT(asked, 10) << run.err;
        }
    }
}

}  // namespace tessily_robot_task_server_test
}  // namespace
