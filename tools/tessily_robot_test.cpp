// The robot program's replay order: a level record given as a file or in the
// order itself plays back to one report line; a record that does not read is
// a usage error.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/tools_test_support.h"

namespace {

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

TEST(TessilyRobotReplay, ABadRecordIsAUsageError) {
    tools_test::ScratchFolder scratch;
    const std::string bad = scratch.Put("bad.json", "[1, 2]");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--replay", bad}, "not a level record"},
        {{"Recovery {\"levelId\": 0}"}, "names no level"},
        {{"--replay", scratch.path() + "/missing.json"}, "cannot read the record file"},
    };
    for (const Case& c : cases) {
        const tools_test::Run run = RunProgram(TESSILY_ROBOT_PATH, c.args, scratch.path());
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
