// The README's and the pages' sample runs of the host, the client against the
// development servers, the robot, the home modes, the story world and the
// merge board: each ends with status 0 and, without --log info, writes no
// more than its one summary line on standard error, the sample content
// holding everything they ask for.

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/testing/tools_test_support.h"

namespace {
namespace sample_runs_test {

// Without the variable the tests must be run from the source folder.
std::string Source() {
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    return src ? src : ".";
}

std::string Program(const std::string& file) { return std::string(TOOLS_PROGRAM_DIR) + "/" + file; }

// The warning, error, assert and exception lines of a program's standard error.
std::string BadLines(const std::string& err) {
    std::string bad;
    // Goes line by line; a last line without a newline is checked too before the loop ends.
    for (size_t at = 0; at < err.size();) {
        const size_t nl = err.find('\n', at);
        const std::string line = err.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
        // rfind from position 0 matches only at the start of the line, so a marker quoted inside a
        // message does not count.
        for (const char* marker : {"[W] ", "[E] ", "[A] ", "[X] "})
            if (line.rfind(marker, 0) == 0) bad += line + "\n";
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return bad;
}

// A last line without its newline counts as well: "a\nb" gives 2, "a\n" gives 1 and empty text
// gives 0.
size_t LineCount(const std::string& text) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) ++n;
    return n + (!text.empty() && text.back() != '\n');
}

// At most the last 3000 bytes, to keep a failure message readable.
std::string Tail(const std::string& text) { return text.substr(text.size() > 3000 ? text.size() - 3000 : 0); }

// The robot plays every sample level, as scripts/run does without arguments.
std::string AllSampleLevels() {
    // Counts up from level_1.json to the first file that is missing, so a gap in the numbers hides
    // the levels after it. With levels 1 to 3 the order is "local -level 1;3".
    int n = 0;
    while (std::filesystem::exists(Source() + "/assets/levels/level_" + std::to_string(n + 1) + ".json")) ++n;
    return "local -level 1;" + std::to_string(n);
}

TEST(SampleRuns, EveryRunEndsWellWithoutAWarningOrAnError) {
    const std::string assets = Source() + "/assets";
    const std::string home = assets + "/home";
    struct Case {
        const char* name;
        std::string program;
        std::vector<std::string> args;  // --data DIR follows, a fresh folder for each
    };
    // The paths are absolute or relative just as Source() is, and the programs are handed them
    // unchanged.
    const std::vector<Case> cases = {
        {"host", "tessily_host", {"--assets", assets}},
        {"robot", "tessily-robot", {"--levels", assets + "/levels", AllSampleLevels()}},
        {"home pan", "tessily_home",
         {"--assets", home, "--pan", "8,8:56,56", "--frames", "6", "--load-half", "0", "--unload-half", "1"}},
        {"home enter", "tessily_home", {"--assets", home, "--enter"}},
        {"home room", "tessily_home", {"--assets", home, "--enter", "--room", "3"}},
        {"home report", "tessily_home", {"--assets", home, "--enter", "--report"}},
        {"home touches", "tessily_home", {"--assets", home, "--enter", "--touches", home + "/touches/sample.json"}},
        {"home ops", "tessily_home", {"--assets", home, "--ops", home + "/ops/sample.jsonl"}},
        {"home tour", "tessily_home", {"--assets", home, "--tour", home + "/tours/sample"}},
        {"merge", "tessily_merge",
         {"test", "--assets", assets + "/merge", "--gestures", assets + "/merge/sample_gestures.json"}},
        {"story worlds", "tessily_story", {"--assets", assets + "/story", "worlds", "2"}},
        {"story scene", "tessily_story", {"--assets", assets + "/story", "scene", "--world", "2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop, so files saved by one run cannot change the next one.
        tools_test::ScratchFolder scratch;
        std::vector<std::string> args = c.args;
        // The robot is the one program here that is run without --data.
        if (c.program != "tessily-robot") args.insert(args.end(), {"--data", scratch.path() + "/data"});
        const tools_test::Run run = tools_test::RunProgram(Program(c.program), args, scratch.path());
        EXPECT_EQ(run.status, 0) << Tail(run.err);
        EXPECT_EQ(BadLines(run.err), "");
        EXPECT_LE(LineCount(run.err), 1u) << run.err;
        EXPECT_NE(run.out, "");
    }
}

// The servers run beside the test and print one JSON line with their addresses, which each client
// run is then given. They are stopped before any result is checked, and their own exit is checked
// last.
TEST(SampleRuns, TheClientAgainstTheDevelopmentServersWritesNoWarningOrError) {
    tools_test::ScratchFolder servers, client;
    const pid_t pid = tools_test::SpawnProgram(Program("tessily_dev_servers"), {}, servers.path());
    ASSERT_GT(pid, 0);
    // Waiting for this line also means the servers have announced themselves before a client
    // starts. Parsing with exceptions off turns a broken or empty line into a value that is no
    // object.
    const nlohmann::json line = nlohmann::json::parse(tools_test::AwaitFirstLine(pid, servers.path()), nullptr, false);
    // The kill has to come before the assertion, because a failed ASSERT returns from the test at
    // once and would leave the servers running.
    if (!line.is_object()) ::kill(pid, SIGKILL);
    ASSERT_TRUE(line.is_object()) << tools_test::Slurp(servers.path() + "/stderr");
    // A key the line lacks becomes an empty argument, so the fault shows up in the client's run.
    const std::vector<std::string> servers_ = {"--content", line.value("content", ""), "--game-server",
                                               line.value("gameServer", ""), "--ca", line.value("ca", "")};
    // `data` names a folder below the client's scratch folder. Runs given the same name share its
    // files: the two journey runs do, so the second starts from what the first left. The braced
    // list below evaluates its calls from left to right, which keeps that order.
    auto client_run = [&](const std::string& data, std::vector<std::string> args) {
        args.insert(args.begin(), {"--data", client.path() + "/" + data});
        args.insert(args.end(), servers_.begin(), servers_.end());
        return tools_test::RunProgram(Program("tessily_client"), args, client.path());
    };
    // A level, and the sample journey's first two rounds.
    const std::vector<tools_test::Run> runs = {
        client_run("level", {"--level", "1"}),
        client_run("journey", {"--journey", Source() + "/assets/journeys/sample.json"}),
        client_run("journey", {"--journey", Source() + "/assets/journeys/sample.json"})};
    // SIGTERM lets the servers end by themselves, so that their status can be held to 0 below;
    // SIGKILL would leave no exit status to check.
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    const tools_test::Run stopped = tools_test::WaitProgram(pid, servers.path());
    for (const tools_test::Run& run : runs) {
        EXPECT_EQ(run.status, 0) << Tail(run.err);
        EXPECT_EQ(BadLines(run.err), "");
        EXPECT_LE(LineCount(run.err), 1u) << run.err;
    }
    EXPECT_EQ(stopped.status, 0) << stopped.err;
    EXPECT_EQ(BadLines(stopped.err), "");
}

}  // namespace sample_runs_test
}  // namespace
