// The robot program: a replay order (a level record given as a file or in the
// order itself) plays back to one report line; a record that does not read,
// and an order with any option out of its range, is a usage error; the board
// checks stay quiet over the sample levels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/tools_test_support.h"

namespace {
namespace tessily_robot_test {

using tools_test::RunProgram;

// Without TESSILY_SOURCE_DIR the path is relative to the current folder, so the tests then find
// the levels only when started from the root of the source tree.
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
    // An ASSERT, not an EXPECT: after a failed run there may be no report, and parsing empty text
    // would throw and hide the program's own error message.
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    const nlohmann::json line = nlohmann::json::parse(fromFile.out);
    EXPECT_EQ(line["level"], 1);
    EXPECT_EQ(line["seed"], 7);
    EXPECT_EQ(line["player"], "recovery");
    // The record's "logs" list is empty, so no move is played, while the limit of 20 comes from
    // its "step" field.
    EXPECT_EQ(line["stepsUsed"], 0);
    EXPECT_EQ(line["stepLimit"], 20);
    const tools_test::Run inOrder =
        RunProgram(TESSILY_ROBOT_PATH, {"--levels", Levels(), std::string("Recovery ") + kRecord}, scratch.path());
    EXPECT_EQ(inOrder.status, 0) << inOrder.err;
    // Compares the whole output text, so the two ways of giving a record may not differ even in
    // key order or spacing.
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
    // One order gives one report line, so the second line read here is the tree.
    std::getline(lines, last);
    EXPECT_EQ(nlohmann::json::parse(first)["player"], "recovery");
    const nlohmann::json tree = nlohmann::json::parse(last);
    // Must stop the test on failure: the tree is const, and indexing a const json object with a
    // missing key is undefined behaviour.
    ASSERT_TRUE(tree.contains("uiTree"));
    EXPECT_TRUE(tree["uiTree"].is_array());
}

TEST(TessilyRobotReplay, ABadRecordIsAUsageError) {
    tools_test::ScratchFolder scratch;
    // Well-formed JSON, but a list where a record is an object, so it is refused for its shape and
    // not by the parser.
    const std::string bad = scratch.Put("bad.json", "[1, 2]");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--replay", bad}, "not a level record"},
        {{"Recovery {\"levelId\": 0}"}, "names no level"},
        {{"--replay", scratch.path() + "/missing.json"}, "cannot read the record file"},
    };
    // None of these runs passes --levels, so each refusal has to come without a level folder being
    // named.
    for (const Case& c : cases) {
        const tools_test::Run run = RunProgram(TESSILY_ROBOT_PATH, c.args, scratch.path());
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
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
        // Status 2 with empty output means that the order was refused before any report line was
        // printed.
        EXPECT_EQ(run.status, 2) << c.order;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // 60,000 nested lists: refused, not a stack overflow.
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    // Each order is one program argument. The longer is 22 + 120,000 = 120,022 characters, under
    // the 131,072 bytes Linux usually allows for a single argument; a much deeper nesting would
    // fail to start the program instead of testing its parser.
    for (const std::string& order : {"local -level 1 -props " + deep, "Recovery " + deep}) {
        const tools_test::Run run = RunProgram(TESSILY_ROBOT_PATH, {"--levels", Levels(), order}, scratch.path());
        EXPECT_EQ(run.status, 2) << run.err.substr(0, 200);
        // The message may not repeat the order it refuses, which alone is over 120,000 characters.
        EXPECT_LT(run.err.size(), 400u);
    }
}

// The orders that once left a windmill at level 0 with a blade unlit, so the
// board check saw it at every move of level 14.
TEST(TessilyRobotOrders, TheWindmillLevelPlaysWithoutAssertionFailures) {
    tools_test::ScratchFolder scratch;
    for (const char* order : {"local -level 1;20 -ai 1 -seed 78", "local -level 14 -ai 1 -seed 80",
                              "local -level 14 -ai 1 -seed 123"}) {
        const tools_test::Run run = RunProgram(TESSILY_ROBOT_PATH, {"--levels", Levels(), order}, scratch.path());
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(run.out);
        int played = 0;
        // The count goes up after each parsed line; a line that is not JSON throws and fails the
        // test.
        for (std::string line; std::getline(lines, line); ++played) {
            const nlohmann::json j = nlohmann::json::parse(line);
            EXPECT_TRUE(j["assertFailures"].empty()) << order << ": " << line.substr(0, 300);
            EXPECT_FALSE(j.contains("stalled")) << order << ": " << line.substr(0, 300);
        }
        // With no output the loop above checks nothing, so this keeps an empty report from
        // passing.
        EXPECT_GT(played, 0) << order;
    }
}

}  // namespace tessily_robot_test
}  // namespace
