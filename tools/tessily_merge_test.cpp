// The merge program over its sample content: the same order prints the same
// lines, a second run resumes the saved board, bad orders and boards fail.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/tools_test_support.h"

namespace {
namespace tessily_merge_test {

using tools_test::RunProgram;

const std::string kAssets = TESSILY_MERGE_ASSETS;

tools_test::Run Merge(const std::string& data, const tools_test::ScratchFolder& scratch,
                      std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"test", "--assets", kAssets, "--data", data, "--gestures",
                                     kAssets + "/sample_gestures.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(TESSILY_MERGE_PATH, args, scratch.path());
}

std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

bool Called(const std::vector<nlohmann::json>& lines, const std::string& call) {
    for (const auto& l : lines)
        for (const auto& c : l["calls"])
            if (c == call) return true;
    return false;
}

TEST(TessilyMerge, SameOrderSameLinesAndTheSecondRunResumes) {
    tools_test::ScratchFolder scratch;
    const auto a = Merge(scratch.path() + "/a", scratch);
    ASSERT_EQ(a.status, 0) << a.err;
    const auto b = Merge(scratch.path() + "/b", scratch);
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    auto lines = Lines(a.out);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines.front()["event"], "start");
    EXPECT_TRUE(Called(lines, "OnMerge"));
    EXPECT_TRUE(Called(lines, "SubEnergyValue 1"));

    const auto again = Merge(scratch.path() + "/a", scratch);
    ASSERT_EQ(again.status, 0) << again.err;
    auto resumed = Lines(again.out);
    EXPECT_EQ(resumed.front()["event"], "resume");
    EXPECT_EQ(resumed.front()["cells"], lines.back()["cells"]);
    // A different seed draws other kinds.
    const auto seeded = Merge(scratch.path() + "/c", scratch, {"--seed", "7"});
    ASSERT_EQ(seeded.status, 0);
}

TEST(TessilyMerge, BadOrdersAndBoards) {
    tools_test::ScratchFolder scratch;
    const std::string bad = scratch.path() + "/bad.json";
    struct Case {
        const char* gestures;
        int status;
    } cases[] = {
        {R"({"steps":[{"tap":[0,9]}]})", 2},
        {R"({"steps":[{"fly":[0,0]}]})", 2},
        {R"({"steps":[{"drag":[0,0,1]}]})", 2},
        {R"({"steps":[{"wait":-1}]})", 2},
        {"not json", 2},
        {R"({"steps":[]})", 0},
    };
    for (const Case& c : cases) {
        std::ofstream(bad) << c.gestures;
        auto run = RunProgram(TESSILY_MERGE_PATH, {"test", "--assets", kAssets, "--data", scratch.path() + "/d",
                                                   "--gestures", bad},
                              scratch.path());
        EXPECT_EQ(run.status, c.status) << c.gestures << "\n" << run.err;
    }
    EXPECT_EQ(RunProgram(TESSILY_MERGE_PATH, {"test", "--data", scratch.path() + "/d"}, scratch.path()).status, 2);
    EXPECT_EQ(RunProgram(TESSILY_MERGE_PATH, {"../up", "--assets", kAssets, "--data", scratch.path() + "/d"},
                         scratch.path())
                  .status,
              2);
    EXPECT_EQ(RunProgram(TESSILY_MERGE_PATH, {"none", "--assets", kAssets, "--data", scratch.path() + "/e"},
                         scratch.path())
                  .status,
              1);
    EXPECT_NE(RunProgram(TESSILY_MERGE_PATH, {"--help"}, scratch.path()).out.find("usage: tessily_merge"),
              std::string::npos);
}

}  // namespace tessily_merge_test
}  // namespace
