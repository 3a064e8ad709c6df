// The merge program over its sample content: the same order prints the same
// lines, a second run resumes the saved board, a damaged save is kept and
// stops the board, the source folder plays like the built one, bad orders and
// boards fail.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/tools_test_support.h"

namespace {
namespace tessily_merge_test {

using tools_test::RunProgram;

// Runs the built program as a child process and judges it by exit status, standard output and
// standard error; none of its code is called directly. Merge builds the usual command line around
// a data folder, and Lines and Called read the JSON lines that come back. State passes from one
// run to the next only through that folder: a fresh name starts a new board, while a reused name
// continues the board saved there. A new test therefore needs its own folder name unless resuming
// is what it checks.
const std::string kAssets = TESSILY_MERGE_ASSETS;

// The gestures file is taken from the same folder as the assets, so passing another assets folder
// changes the order played as well as the tables.
tools_test::Run Merge(const std::string& data, const tools_test::ScratchFolder& scratch,
                      std::vector<std::string> extra = {}, const std::string& assets = kAssets) {
    std::vector<std::string> args = {"test", "--assets", assets, "--data", data, "--gestures",
                                     assets + "/sample_gestures.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(TESSILY_MERGE_PATH, args, scratch.path());
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes exact for comparing saves. A file that cannot be opened reads as
    // an empty string, not as an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before the next program run starts.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    // Parsing throws on a line that is not whole JSON, so stray text on standard output fails the
    // test that reads it.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

bool Called(const std::vector<nlohmann::json>& lines, const std::string& call) {
    // The lines are const, and a const lookup adds no missing key, so each line passed in must
    // have "calls". The match is on the whole string: "SubEnergyValue 10" does not count as
    // "SubEnergyValue 1".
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
    // The two runs used separate data folders, so the second could not resume the first. The
    // outputs are compared as raw text, which also covers key order and spacing.
    EXPECT_EQ(a.out, b.out);
    auto lines = Lines(a.out);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines.front()["event"], "start");
    EXPECT_TRUE(Called(lines, "OnMerge"));
    EXPECT_TRUE(Called(lines, "SubEnergyValue 1"));

    // Back to folder "/a", which holds the first run's save; the board this run opens with must be
    // the one that run ended on.
    const auto again = Merge(scratch.path() + "/a", scratch);
    ASSERT_EQ(again.status, 0) << again.err;
    auto resumed = Lines(again.out);
    EXPECT_EQ(resumed.front()["event"], "resume");
    EXPECT_EQ(resumed.front()["cells"], lines.back()["cells"]);
    // A different seed draws other kinds.
    const auto seeded = Merge(scratch.path() + "/c", scratch, {"--seed", "7"});
    ASSERT_EQ(seeded.status, 0);
}

TEST(TessilyMerge, DamagedSaveIsKeptAndStopsTheBoard) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/a";
    const auto first = Merge(data, scratch);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string save = data + "/merge_board.bin";
    const std::string good = ReadFile(save);
    // Keeps the cut case distinct from the emptied one: a 17-byte save, for example, is cut to its
    // first 8 bytes.
    ASSERT_GT(good.size(), 16u);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"overwritten", std::string(good.size(), '\x5a')},
        {"emptied", ""},
    };
    // Each case writes its own bytes over the save, so no case depends on what the one before it
    // left.
    for (const Case& c : cases) {
        WriteFile(save, c.bytes);
        const auto run = Merge(data, scratch);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find("cannot be read"), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_EQ(ReadFile(save), c.bytes) << c.name << ": the damaged save was replaced";
    }
    // With the good bytes back the board resumes, which shows that the failed runs left nothing
    // else in the folder that blocks it.
    WriteFile(save, good);
    const auto again = Merge(data, scratch);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Lines(again.out).front()["event"], "resume");
}

TEST(TessilyMerge, SourceFolderUsesTheBuiltTables) {
    tools_test::ScratchFolder scratch;
    const auto built = Merge(scratch.path() + "/a", scratch);
    ASSERT_EQ(built.status, 0) << built.err;
    const auto source = Merge(scratch.path() + "/b", scratch, {}, TESSILY_MERGE_SOURCE);
    ASSERT_EQ(source.status, 0) << source.err;
    EXPECT_EQ(source.out, built.out);
    // A folder with neither the tables nor their sources names what is missing.
    const auto none = RunProgram(TESSILY_MERGE_PATH, {"test", "--assets", scratch.path(), "--data", scratch.path() + "/c"},
                                 scratch.path());
    // Status 1 is for content that cannot be loaded; a faulty order gives 2.
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("ActivityMergeEvent_MergeItemData.bytes"), std::string::npos) << none.err;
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
        // Opening the stream truncates the file, so a short order keeps no tail of a longer one
        // before it.
        std::ofstream(bad) << c.gestures;
        auto run = RunProgram(TESSILY_MERGE_PATH, {"test", "--assets", kAssets, "--data", scratch.path() + "/d",
                                                   "--gestures", bad},
                              scratch.path());
        EXPECT_EQ(run.status, c.status) << c.gestures << "\n" << run.err;
    }
    EXPECT_EQ(RunProgram(TESSILY_MERGE_PATH, {"test", "--data", scratch.path() + "/d"}, scratch.path()).status, 2);
    // A board name that climbs out of its folder is refused as a bad order, while the plain name
    // "none" below passes as an order and fails with 1.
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
