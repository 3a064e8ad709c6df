// The switches every program takes: --help on standard output with status 0,
// and --log LEVEL setting which log lines reach standard error.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tools/shared/program_switches.h"
#include "tools/testing/tools_test_support.h"

namespace {
namespace program_switches_test {

namespace fs = std::filesystem;

std::string Source() {
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    return src ? src : ".";
}

struct Program {
    const char* source;  // below tools/: its folder, then the file
    const char* file;    // the built program, below the build's tools/
};

// Every source of tools/ with a main, and what it builds: a program's main
// stands in the folder named for it, the harness's in testing/.
const std::vector<Program> kPrograms = {
    {"home_data_tool/home_data_tool.cpp", "home_data_tool"},
    {"level_data_tool/level_data_tool.cpp", "level_data_tool"},
    {"lua_balance/lua_balance.cpp", "lua_balance"},
    {"navigation_tool/navigation_tool.cpp", "navigation_tool"},
    {"npc_assets_tool/npc_assets_tool.cpp", "npc_assets_tool"},
    {"story_scene_tool/story_scene_tool.cpp", "story_scene_tool"},
    {"table_data_tool/table_data_tool.cpp", "table_data_tool"},
    {"tessily_client/tessily_client.cpp", "tessily_client"},
    {"tessily_dev_servers/tessily_dev_servers.cpp", "tessily_dev_servers"},
    {"tessily_home/tessily_home.cpp", "tessily_home"},
    {"tessily_host/tessily_host.cpp", "tessily_host"},
    {"tessily_merge/tessily_merge.cpp", "tessily_merge"},
    {"tessily-robot/tessily_robot.cpp", "tessily-robot"},
    {"tessily_story/tessily_story.cpp", "tessily_story"},
    {"view_bundle_tool/view_bundle_tool.cpp", "view_bundle_tool"},
    {"testing/hang_at_exit.cpp", "tools_hang_at_exit"},
};

std::string ProgramPath(const Program& p) { return std::string(TOOLS_PROGRAM_DIR) + "/" + p.file; }

TEST(ProgramSwitches, EveryProgramWritesItsUsageOnStandardOutputForHelp) {
    std::set<std::string> listed;
    for (const Program& p : kPrograms) listed.insert(p.source);
    const fs::path tools = fs::path(Source()) / "tools";
    // tools/ holds its folders and their list only: which files make which
    // program is read off the folder they stand in.
    for (const auto& entry : fs::directory_iterator(tools))
        EXPECT_TRUE(entry.is_directory() || entry.path().filename() == "CMakeLists.txt")
            << entry.path() << " stands in tools/ itself, outside a program's or the shared folder";
    for (const Program& p : kPrograms) {
        const std::string folder = fs::path(p.source).parent_path().string();
        EXPECT_TRUE(folder == p.file || folder == "testing") << p.source << " builds " << p.file;
    }
    for (const auto& entry : fs::recursive_directory_iterator(tools)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("\nint main(") == std::string::npos) continue;
        EXPECT_TRUE(listed.count(fs::relative(entry.path(), tools).string()))
            << entry.path() << " has a main but is not in the table";
    }

    tools_test::ScratchFolder scratch;
    for (const Program& p : kPrograms) {
        // --help wins wherever it stands, also after the program's own arguments.
        std::vector<std::vector<std::string>> orders = {{"--help"}};
        // The harness's program takes its first argument as a file to make.
        if (std::string(p.file) != "tools_hang_at_exit") orders.push_back({"check", "--help"});
        for (const std::vector<std::string>& args : orders) {
            const tools_test::Run run = tools_test::RunProgram(ProgramPath(p), args, scratch.path());
            EXPECT_EQ(run.status, 0) << p.file << " " << args[0] << ": " << run.err;
            EXPECT_EQ(run.out.rfind("usage: ", 0), 0u) << p.file << ": " << run.out;
            EXPECT_EQ(run.err, "") << p.file;
            if (std::string(p.file) != "tools_hang_at_exit") {
                EXPECT_NE(run.out.find(tools::ProgramSwitches::kSharedUsage), std::string::npos) << p.file;
            }
        }
    }
}

// The robot's asset loader writes info lines for every level it loads.
tools_test::Run RobotLevel(const std::vector<std::string>& log, const std::string& scratch) {
    std::vector<std::string> args = {"--levels", Source() + "/assets/levels"};
    args.insert(args.end(), log.begin(), log.end());
    args.push_back("local -level 1 -seed 7");
    return tools_test::RunProgram(ProgramPath({"tessily-robot/tessily_robot.cpp", "tessily-robot"}), args, scratch);
}

size_t Lines(const std::string& text, const std::string& marker) {
    size_t n = 0;
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, marker.size(), marker) == 0) ++n;
        const size_t nl = text.find('\n', at);
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return n;
}

TEST(ProgramSwitches, InfoLinesReachStandardErrorOnlyWithLogInfo) {
    tools_test::ScratchFolder scratch;
    const tools_test::Run quiet = RobotLevel({}, scratch.path());
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    const tools_test::Run warning = RobotLevel({"--log", "warning"}, scratch.path());
    ASSERT_EQ(warning.status, 0) << warning.err;
    const tools_test::Run info = RobotLevel({"--log", "info"}, scratch.path());
    ASSERT_EQ(info.status, 0) << info.err;
    const tools_test::Run errors = RobotLevel({"--log", "error"}, scratch.path());
    ASSERT_EQ(errors.status, 0) << errors.err;
    // The summary carries a rate, so the runs are compared by their log lines.
    EXPECT_EQ(Lines(quiet.err, "[I] "), 0u) << quiet.err;
    EXPECT_EQ(Lines(warning.err, "[I] "), 0u) << warning.err;
    EXPECT_EQ(Lines(errors.err, "[I] "), 0u) << errors.err;
    EXPECT_GT(Lines(info.err, "[I] "), 0u) << info.err;
    EXPECT_EQ(quiet.out, info.out);
    EXPECT_EQ(quiet.out, errors.out);
}

TEST(ProgramSwitches, ALogWithoutAKnownLevelIsABadOrder) {
    tools_test::ScratchFolder scratch;
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{{{"--log"}, "tessily_host: --log takes error, warning or info\n"},
                                          {{"--log", "loud"}, "tessily_host: --log takes error, warning or info, not loud\n"},
                                          {{"--log", "INFO"}, "tessily_host: --log takes error, warning or info, not INFO\n"},
                                          {{"--log", ""}, "tessily_host: --log takes error, warning or info, not \n"},
                                          {{"--log", "--help"}, "tessily_host: --log takes error, warning or info, not --help\n"}}) {
        const tools_test::Run run =
            tools_test::RunProgram(ProgramPath({"tessily_host/tessily_host.cpp", "tessily_host"}), c.args, scratch.path());
        EXPECT_EQ(run.status, 2) << c.args.size();
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace program_switches_test
}  // namespace
