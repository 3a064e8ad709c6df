// The story run: the sample world's tables pass their check, `worlds 2` prints
// the same lines every run with every holder ready, and the exit status of a
// bad order and of missing content.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/tools_test_support.h"

namespace {
namespace tessily_story_test {

namespace fs = std::filesystem;
using tools_test::RunProgram;

// Each test runs built programs as child processes in a scratch folder of its own and judges them
// by exit status, standard output and standard error. Story passes its arguments to the story
// program, and Lines splits the JSON it prints, one object per line, into table records or walk
// steps. Runs in one test share the folder's stdout and stderr files, so they must go one after
// another; RunProgram reads both files back before the next run truncates them.
tools_test::Run Story(const std::vector<std::string>& args, const tools_test::ScratchFolder& scratch) {
    return RunProgram(TESSILY_STORY_PATH, args, scratch.path());
}

// The table lines (steps: the home scene walk's lines).
std::vector<nlohmann::json> Lines(const std::string& out, bool steps = false) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Throws on a line that is not JSON, an empty one included, so stray text on standard
        // output fails the calling test.
        nlohmann::json j = nlohmann::json::parse(line);
        // The presence of the key decides, not its value, so the two kinds may be interleaved in
        // the output.
        if (j.contains("step") == steps) lines.push_back(j);
    }
    return lines;
}

TEST(TessilyStory, SampleTablesPassTheirCheck) {
    tools_test::ScratchFolder scratch;
    std::ifstream manifest(std::string(TESSILY_STORY_ASSETS_DIR) + "/tables.list");
    ASSERT_TRUE(manifest) << "no table list in " << TESSILY_STORY_ASSETS_DIR;
    int checked = 0;
    for (std::string line; std::getline(manifest, line);) {
        const auto bar = line.find('|');
        // Without a bar, bar + 1 would wrap to 0 and the whole line would pass for a file name.
        ASSERT_NE(bar, std::string::npos) << line;
        std::string file = line.substr(bar + 1);
        // The assets lie flat in one folder: NPCTaskState/NpcState.bin is looked up as
        // NPCTaskState_NpcState.bytes.
        for (char& c : file) c = c == '/' ? '_' : c;
        file.replace(file.rfind(".bin"), 4, ".bytes");
        auto r = RunProgram(TABLE_DATA_TOOL_PATH,
                            {"check", line.substr(0, bar), std::string(TESSILY_STORY_ASSETS_DIR) + "/" + file}, scratch.path());
        EXPECT_EQ(r.status, 0) << line << ": " << r.err;
        ++checked;
    }
    // Keeps an empty or shortened list from passing with nothing checked; a table added to the
    // list must raise this count.
    EXPECT_EQ(checked, 19);
}

TEST(TessilyStory, WorldTwoGivesTheSameLinesEveryRunWithEveryHolderReady) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    auto a = Story({"--data", data, "worlds", "2"}, scratch);
    // Uses the same data folder again, so whatever the first run left there must not change the
    // output.
    auto b = Story({"--data", data, "worlds", "2"}, scratch);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    auto lines = Lines(a.out);
    ASSERT_EQ(lines.size(), 19u);  // mapping, five character tables, twelve animation tables, colours
    std::map<std::string, nlohmann::json> byTable;
    for (const auto& l : lines) {
        EXPECT_EQ(l["world"], 2);
        EXPECT_TRUE(l["ready"].get<bool>()) << l.dump();
        EXPECT_GT(l["rows"].get<int>(), 0) << l.dump();
        byTable[l["table"].get<std::string>()] = l;
    }
    EXPECT_EQ(byTable["TaskData/TaskIDMapping_W2.bin"]["rows"], 6);
    EXPECT_EQ(byTable["NPCData/NpcConfig.bin"]["rows"], 12);
    EXPECT_EQ(byTable["AnimationLoad/CAT.bin"]["rows"], 2);
    EXPECT_EQ(byTable["NPCTaskState/TaskNpcState_W2.bin"]["holder"], "TableBatchNpcData");
    EXPECT_GT(byTable["NPCTaskState/NpcState.bin"]["nativeBytes"].get<int>(), 0);

    // The home scene walk: world 3 lacks its module, world 2 switches in and shifts.
    std::map<std::string, nlohmann::json> step;
    // Keyed by step name, so the size below counts distinct names and the order of the steps is
    // not checked.
    for (const auto& l : Lines(a.out, true)) step[l["step"].get<std::string>()] = l;
    ASSERT_EQ(step.size(), 8u);
    EXPECT_EQ(step["start"]["events"][0], "18");
    const auto& three = step["pan into world 3"];
    EXPECT_EQ(three["world"], 1);
    EXPECT_EQ(three["clouded"], nlohmann::json::array({3}));
    EXPECT_EQ(three["events"], nlohmann::json::array({"1031 This world is still downloading"}));
    // The message comes on entering the clouded world and is not repeated while the view stays
    // there.
    EXPECT_TRUE(step["stay in world 3"]["events"].empty());
    const auto& two = step["pan into world 2"];
    EXPECT_EQ(two["world"], 2);
    EXPECT_EQ(two["camera"][0], -5.0);  // every world moved by (-100, 0)
    EXPECT_EQ(two["lua"], nlohmann::json::array({"load world 2"}));
    EXPECT_EQ(step["pinch"]["targetSize"], 3.7);
    // Ending the pinch itself changes the target, from 3.7 back up to 4.0.
    EXPECT_EQ(step["pinch ends"]["targetSize"], 4.0);
    EXPECT_EQ(step["double tap"]["targetSize"], 6.0);
    EXPECT_GT(step["drag"]["camera"][0].get<double>(), -5.0);
}

TEST(TessilyStory, BadOrdersExitTwoAndHelpExitsZero) {
    tools_test::ScratchFolder scratch;
    // "2x" must fail as a whole, although its leading digit alone would be a valid world; the last
    // order lacks the value of its option.
    const std::vector<std::vector<std::string>> orders = {
        {}, {"worlds"}, {"worlds", "x"}, {"worlds", "0"}, {"worlds", "2x"}, {"world", "2"}, {"worlds", "2", "3"}, {"--bogus"},
        {"worlds", "2", "--data"},
    };
    for (const auto& o : orders) {
        auto r = Story(o, scratch);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(o);
        EXPECT_NE(r.err.find("usage: tessily_story"), std::string::npos);
        // Usage goes to standard error for a bad order, but to standard output when asked for with
        // --help.
        EXPECT_TRUE(r.out.empty());
    }
    auto help = Story({"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("worlds N"), std::string::npos);
}

TEST(TessilyStory, MissingContentExitsOneNamingTheTable) {
    tools_test::ScratchFolder scratch;
    const fs::path assets = fs::path(scratch.path()) / "assets";
    // The table is removed from a copy, so the assets other tests read stay whole.
    fs::copy(TESSILY_STORY_ASSETS_DIR, assets);
    fs::remove(assets / "NPCTaskState_NpcState.bytes");
    const std::string data = scratch.path() + "/data";
    auto r = Story({"--assets", assets.string(), "--data", data, "worlds", "2"}, scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot load NPCTaskState/NpcState.bin"), std::string::npos) << r.err;
    auto lines = Lines(r.out);
    // A table that cannot load still gets its line: the count equals that of a complete run.
    ASSERT_EQ(lines.size(), 19u);

    // Here the default assets are used, and both missing tables must be named, so loading goes on
    // past the first failure.
    auto other = Story({"--data", data, "worlds", "3"}, scratch);
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("cannot load TaskData/TaskIDMapping_W3.bin"), std::string::npos) << other.err;
    EXPECT_NE(other.err.find("cannot load NPCTaskState/TaskNpcState_W3.bin"), std::string::npos) << other.err;

    // A well-formed order with an assets folder that does not exist counts as missing content,
    // status 1, not as a bad order, status 2.
    auto none = Story({"--assets", (assets / "none").string(), "--data", data, "worlds", "2"}, scratch);
    EXPECT_EQ(none.status, 1);
}

}  // namespace tessily_story_test
}  // namespace
