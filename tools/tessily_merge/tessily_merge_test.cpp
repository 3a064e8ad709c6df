// The merge program over its sample content: the same order prints the same
// lines, a second run resumes the saved board, a damaged save is kept and
// stops the board, the source folder is played from its own JSON like the
// built one, bad orders and boards fail.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/shared/line_writer.h"
#include "tools/testing/tools_test_support.h"

namespace {
namespace tessily_merge_test {

using tools_test::RunProgram;

const std::string kAssets = TESSILY_MERGE_ASSETS;

tools_test::Run Merge(const std::string& data, const tools_test::ScratchFolder& scratch,
                      std::vector<std::string> extra = {}, const std::string& assets = kAssets) {
    std::vector<std::string> args = {"test", "--assets", assets, "--data", data, "--gestures",
                                     assets + "/sample_gestures.json"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(TESSILY_MERGE_PATH, args, scratch.path());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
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

// The board starts through its entry: every service, scene part and the Lua
// face is in place, and the report is the last line, after the board's lines.
TEST(TessilyMerge, TheBoardStartsThroughItsEntry) {
    tools_test::ScratchFolder scratch;
    const auto plain = Merge(scratch.path() + "/a", scratch);
    const auto run = Merge(scratch.path() + "/b", scratch, {"--wiring"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    const nlohmann::json& wiring = lines.back()["wiring"];
    ASSERT_TRUE(wiring.is_object()) << run.out;
    for (const char* name : {"services.tables", "services.layouts", "services.random", "services.views",
                             "services.playSound", "services.scene", "audio.tables", "MergeMain", "templates",
                             "lua.MergeBridge"})
        EXPECT_EQ(wiring.value(name, false), true) << name;
    for (const auto& [name, set] : wiring.items()) EXPECT_TRUE(set.get<bool>()) << name;
    EXPECT_EQ(run.out.substr(0, plain.out.size()), plain.out);
}

TEST(TessilyMerge, LinesShowTheSoundsAndTheScenesViews) {
    tools_test::ScratchFolder scratch;
    const auto run = Merge(scratch.path() + "/a", scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    bool clickSound = false, mergeSound = false, selected = false;
    for (const auto& l : Lines(run.out)) {
        EXPECT_EQ(l["views"]["cellViews"], 63);
        for (const auto& id : l["sounds"]) {
            clickSound |= id == 200160;
            mergeSound |= id == 200074;
        }
        selected |= l["views"]["select"] == "0,0";
    }
    EXPECT_TRUE(clickSound);
    EXPECT_TRUE(mergeSound);
    EXPECT_TRUE(selected) << "the selection frame shows over a tapped piece";
    const auto first = Lines(run.out).front();
    EXPECT_EQ(first["views"]["covers"].size(), 4u) << first.dump();
}

// Killed at any line, the next run resumes the board of the last line printed,
// or of the line that was due next when the kill came between its save and its
// printing: never an older board.
TEST(TessilyMerge, AKilledRunResumesTheBoardItLastShowed) {
    tools_test::ScratchFolder scratch;
    // A piece carried to and fro: the board changes every few frames.
    std::string steps = R"({"steps": [)";
    for (int i = 0; i < 250; ++i) steps += std::string(i ? "," : "") + R"({"drag": [3, 0, 5, 5]}, {"drag": [5, 5, 3, 0]})";
    steps += "]}";
    const std::string gestures = scratch.path() + "/long.json";
    WriteFile(gestures, steps);
    const auto whole = RunProgram(TESSILY_MERGE_PATH,
                                  {"test", "--assets", kAssets, "--data", scratch.path() + "/whole", "--gestures", gestures},
                                  scratch.path());
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto all = Lines(whole.out);
    // Every line that shows a changed board was saved with it: a record left
    // pending to a later frame would show the board before the save has it.
    for (size_t i = 1; i < all.size(); ++i)
        if (all[i]["cells"] != all[i - 1]["cells"]) {
            const auto& calls = all[i]["calls"];
            ASSERT_NE(std::find(calls.begin(), calls.end(), "SetMergeGameData"), calls.end()) << "line " << i << ": " << all[i];
        }
    for (size_t near : {40u, 150u, 400u}) {
        // Killed the moment a line that shows a drop is read: the drop is saved by then.
        size_t killAt = near;
        while (killAt < all.size() && all[killAt - 1]["cells"] == all[killAt - 2]["cells"]) ++killAt;
        SCOPED_TRACE(killAt);
        const std::string data = scratch.path() + "/data" + std::to_string(near);
        const std::string runDir = data + "_run";
        std::filesystem::create_directories(runDir);
        std::vector<nlohmann::json> shown;
        std::vector<std::string> ahead;
        tools_test::RunKilledAtLine(
            TESSILY_MERGE_PATH, {"test", "--assets", kAssets, "--data", data, "--gestures", gestures}, runDir + "/stderr",
            [&](const std::string& line) {
                shown.push_back(nlohmann::json::parse(line));
                return shown.size() == killAt;
            },
            &ahead);
        ASSERT_EQ(shown.size(), killAt);
        // The run may have printed ahead of the reader: its last line is the last one it got out.
        for (const std::string& line : ahead) shown.push_back(nlohmann::json::parse(line));
        ASSERT_LE(shown.size(), all.size());
        for (size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(shown[i], all[i]) << i;
        const auto resumed = RunProgram(TESSILY_MERGE_PATH, {"test", "--assets", kAssets, "--data", data}, runDir);
        ASSERT_EQ(resumed.status, 0) << resumed.err;
        const auto board = Lines(resumed.out).front()["cells"];
        // Saved, then printed: killed between the two, the board is the next line's.
        const auto& next = shown.size() < all.size() ? all[shown.size()]["cells"] : shown.back()["cells"];
        EXPECT_TRUE(board == shown.back()["cells"] || board == next)
            << board << "\nlast shown " << shown.back()["cells"];
    }
}

// Killed right after a line that shows a drop (a change its frame left
// waiting for the board's next update), the next run opens the board that
// line shows, every time: a line goes out only once its board is saved.
TEST(TessilyMerge, ARunKilledRightAfterALineOpensTheBoardItShows) {
    tools_test::ScratchFolder scratch;
    const std::string gestures = scratch.path() + "/drags.json";
    WriteFile(gestures, R"({"steps": [{"drag": [3, 0, 5, 5]}, {"drag": [5, 5, 3, 0]}, {"drag": [3, 0, 5, 5]}]})");
    const auto args = [&](const std::string& data) {
        return std::vector<std::string>{"test", "--assets", kAssets, "--data", data, "--gestures", gestures};
    };
    const auto whole = RunProgram(TESSILY_MERGE_PATH, args(scratch.path() + "/whole"), scratch.path());
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto all = Lines(whole.out);
    std::vector<size_t> drops;  // the lines, from 1, whose board changed
    for (size_t i = 1; i < all.size(); ++i)
        if (all[i]["cells"] != all[i - 1]["cells"]) drops.push_back(i + 1);
    ASSERT_GE(drops.size(), 3u) << whole.out;
    for (const size_t line : drops) {
        SCOPED_TRACE("killed after line " + std::to_string(line));
        const std::string data = scratch.path() + "/data" + std::to_string(line);
        pid_t pid = -1;
        {
            const tools_test::ScopedEnvironment stop(tools::LineWriter::kStopAfterLine, std::to_string(line));
            pid = tools_test::SpawnProgram(TESSILY_MERGE_PATH, args(data), scratch.path());
        }
        ASSERT_GT(pid, 0);
        tools_test::Run ended;
        ASSERT_TRUE(tools_test::AwaitStop(pid, scratch.path(), ended)) << ended.err;
        ::kill(pid, SIGKILL);
        const auto killed = tools_test::WaitProgram(pid, scratch.path());
        const auto shown = Lines(killed.out);
        ASSERT_EQ(shown.size(), line) << killed.out;
        EXPECT_EQ(shown.back(), all[line - 1]);
        const auto resumed = RunProgram(TESSILY_MERGE_PATH, {"test", "--assets", kAssets, "--data", data}, scratch.path());
        ASSERT_EQ(resumed.status, 0) << resumed.err;
        EXPECT_EQ(Lines(resumed.out).front()["cells"], shown.back()["cells"]);
    }
}

// The program's folders (its cache, its preferences) are its data folder's:
// nothing goes to the user's data, home or temporary folders.
TEST(TessilyMerge, WritesNothingOutsideItsDataFolder) {
    tools_test::ScratchFolder scratch;
    const std::string xdg = scratch.path() + "/xdg", home = scratch.path() + "/home", tmp = scratch.path() + "/tmp";
    for (const std::string& folder : {xdg, home, tmp}) std::filesystem::create_directories(folder);
    {
        const tools_test::ScopedEnvironment x("XDG_DATA_HOME", xdg), h("HOME", home), t("TMPDIR", tmp);
        const auto run = Merge(scratch.path() + "/data", scratch);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    for (const std::string& folder : {xdg, home, tmp}) {
        std::vector<std::string> made;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) made.push_back(e.path().string());
        EXPECT_TRUE(made.empty()) << folder << ": " << made.front();
    }
}

TEST(TessilyMerge, DamagedSaveIsKeptAndStopsTheBoard) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/a";
    const auto first = Merge(data, scratch);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string save = data + "/merge_board.bin";
    const std::string good = ReadFile(save);
    ASSERT_GT(good.size(), 16u);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"overwritten", std::string(good.size(), '\x5a')},
        {"emptied", ""},
    };
    for (const Case& c : cases) {
        WriteFile(save, c.bytes);
        const auto run = Merge(data, scratch);
        EXPECT_EQ(run.status, 1) << c.name << "\n" << run.err;
        // The last line names the save and what to do; the script's trace is told once, above it.
        const std::string last = tools_test::LastLines(run.err, 1);
        EXPECT_NE(last.find("the saved board " + save + " cannot be read (it is kept as it is): move it away"),
                  std::string::npos)
            << c.name << "\n" << run.err;
        EXPECT_EQ(run.err.find("stack traceback"), run.err.rfind("stack traceback")) << c.name << "\n" << run.err;
        EXPECT_EQ(ReadFile(save), c.bytes) << c.name << ": the damaged save was replaced";
    }
    WriteFile(save, good);
    const auto again = Merge(data, scratch);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Lines(again.out).front()["event"], "resume");
}

TEST(TessilyMerge, TheSourceFolderIsPlayedFromItsOwnJson) {
    tools_test::ScratchFolder scratch;
    const auto built = Merge(scratch.path() + "/a", scratch);
    ASSERT_EQ(built.status, 0) << built.err;
    const auto source = Merge(scratch.path() + "/b", scratch, {}, TESSILY_MERGE_SOURCE);
    ASSERT_EQ(source.status, 0) << source.err;
    EXPECT_EQ(source.out, built.out);

    // A designer's edit of the layout takes effect on the next run.
    const std::string edited = scratch.path() + "/source";
    std::filesystem::copy(TESSILY_MERGE_SOURCE, edited, std::filesystem::copy_options::recursive);
    const std::string layout = ReadFile(edited + "/layout_test.json");
    const std::string row = R"({ "Element": [0] })";
    ASSERT_NE(layout.find(row), std::string::npos);
    std::string changed = layout;
    changed.replace(changed.find(row), row.size(), R"({ "Element": [11010] })");
    WriteFile(edited + "/layout_test.json", changed);
    const auto run = Merge(scratch.path() + "/c", scratch, {}, edited);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto first = Lines(run.out).front()["cells"];
    EXPECT_NE(std::find(first.begin(), first.end(), "5,0:1101"), first.end()) << first;
    const auto unedited = Lines(built.out).front()["cells"];
    EXPECT_EQ(std::find(unedited.begin(), unedited.end(), "5,0:1101"), unedited.end()) << unedited;

    // The scene's sprites come from the folder's scene file; a bad one stops the run, named.
    WriteFile(edited + "/merge_scene.json", R"({"coverSprites": ["", "web", "box", "crate", "soap"]})");
    const auto sprites = Merge(scratch.path() + "/g", scratch, {}, edited);
    ASSERT_EQ(sprites.status, 0) << sprites.err;
    EXPECT_EQ(Lines(sprites.out).front()["views"]["covers"][0], "0,1:web");
    WriteFile(edited + "/merge_scene.json", R"({"gridSprites": ["a"]})");
    const auto badScene = Merge(scratch.path() + "/h", scratch, {}, edited);
    EXPECT_EQ(badScene.status, 1);
    EXPECT_NE(badScene.err.find(edited + "/merge_scene.json: "), std::string::npos) << badScene.err;
    EXPECT_EQ(badScene.out, "");
    std::filesystem::remove(edited + "/merge_scene.json");

    // The pieces' pictures come from the folder's sprite list: every picture
    // of the sample is there; one left out is named, a bad list stops the run.
    EXPECT_EQ(built.err.find("no picture"), std::string::npos) << built.err;
    EXPECT_EQ(source.err.find("no picture"), std::string::npos) << source.err;
    const std::string list = ReadFile(edited + "/merge_sprites.json");
    ASSERT_NE(list.find("\"Merge/Shell1\", "), std::string::npos);
    std::string fewer = list;
    fewer.erase(fewer.find("\"Merge/Shell1\", "), std::string("\"Merge/Shell1\", ").size());
    WriteFile(edited + "/merge_sprites.json", fewer);
    const auto unpictured = Merge(scratch.path() + "/i", scratch, {}, edited);
    ASSERT_EQ(unpictured.status, 0) << unpictured.err;
    EXPECT_NE(unpictured.err.find("warning: no picture Assets/ArtAssetBuild/UIXasset/Merge/AtlasImg/Merge/Shell1 "),
              std::string::npos)
        << unpictured.err;
    EXPECT_EQ(unpictured.err.find("no picture Assets/ArtAssetBuild/UIXasset/Merge/AtlasImg/Merge/Shell2"), std::string::npos);
    EXPECT_EQ(Lines(unpictured.out).back()["cells"], Lines(run.out).back()["cells"]) << "a missing picture stops nothing";
    WriteFile(edited + "/merge_sprites.json", R"({"sprites": ["Merge/Shell1", 2]})");
    const auto badList = Merge(scratch.path() + "/j", scratch, {}, edited);
    EXPECT_EQ(badList.status, 1);
    EXPECT_NE(badList.err.find(edited + "/merge_sprites.json: "), std::string::npos) << badList.err;
    EXPECT_EQ(badList.out, "");
    WriteFile(edited + "/merge_sprites.json", list);

    // The views' templates come from the folder's template list, checked
    // whole: a tree that would not build, or a template the scene names and
    // the list lacks, stops the run, named.
    const std::string templates = ReadFile(edited + "/merge_templates.json");
    const std::string field = R"("iconObject": "Ani/icon")";
    ASSERT_NE(templates.find(field), std::string::npos);
    std::string unbuilt = templates;
    unbuilt.replace(unbuilt.find(field), field.size(), R"("iconObject": "Ani/none")");
    WriteFile(edited + "/merge_templates.json", unbuilt);
    const auto badTree = Merge(scratch.path() + "/k", scratch, {}, edited);
    EXPECT_EQ(badTree.status, 1);
    EXPECT_NE(badTree.err.find(edited + "/merge_templates.json: "), std::string::npos) << badTree.err;
    EXPECT_NE(badTree.err.find("Ani/none"), std::string::npos) << badTree.err;
    EXPECT_EQ(badTree.out, "");
    WriteFile(edited + "/merge_templates.json", templates);
    WriteFile(edited + "/merge_scene.json", R"({"templates": {"piecePrefab": "Assets/Nowhere.prefab"}})");
    const auto unlisted = Merge(scratch.path() + "/l", scratch, {}, edited);
    EXPECT_EQ(unlisted.status, 1);
    EXPECT_NE(unlisted.err.find("template piecePrefab: Assets/Nowhere.prefab"), std::string::npos) << unlisted.err;
    EXPECT_EQ(unlisted.out, "");
    std::filesystem::remove(edited + "/merge_scene.json");

    // A source that does not convert stops the run, named; so does a folder with neither form.
    WriteFile(edited + "/merge_item_data.json", R"({"Data": [{"ItemID": "one"}]})");
    const auto broken = Merge(scratch.path() + "/d", scratch, {}, edited);
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find(edited + "/merge_item_data.json: "), std::string::npos) << broken.err;
    EXPECT_EQ(broken.out, "");
    const auto none = RunProgram(TESSILY_MERGE_PATH, {"test", "--assets", scratch.path(), "--data", scratch.path() + "/e"},
                                 scratch.path());
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("merge_item_data.json"), std::string::npos) << none.err;
    EXPECT_NE(none.err.find("ActivityMergeEvent_MergeItemData.bytes"), std::string::npos) << none.err;
}

TEST(TessilyMerge, BadOrdersAndBoards) {
    tools_test::ScratchFolder scratch;
    const std::string bad = scratch.path() + "/bad.json";
    struct Case {
        const char* gestures;
        int status;
        const char* says;  // after the file's name
    } cases[] = {
        {R"({"steps":[{"tap":[0,9]}]})", 2, "step 0: tap[1]: 9 is off the board"},
        {R"({"steps":[{"fly":[0,0]}]})", 2, "step 0: unknown step \"fly\""},
        {R"({"steps":[{"drag":[0,0,1]}]})", 2, "step 0: drag takes [row, col, toRow, toCol]"},
        {R"({"steps":[{"wait":-1}]})", 2, "step 0: wait: seconds from 0 to 86400, not -1"},
        // Numbers past 32 bits, of the wrong kind or type: named, never wrapped onto the board.
        {R"({"steps":[{"tap":[0,0]},{"tap":[0,4294967296]}]})", 2, "step 1: tap[1]: 4294967296 is off the board"},
        {R"({"steps":[{"drag":[18446744073709551615,0,0,0]}]})", 2, "step 0: drag[0]: 18446744073709551615 is off the board"},
        {R"({"steps":[{"tap":[0.5,0]}]})", 2, "step 0: tap[0]: a whole number, not 0.5"},
        {R"({"steps":[{"drag":[0,0,"1",0]}]})", 2, "step 0: drag[2]: a whole number, not \"1\""},
        {R"({"steps":[{"wait":"5"}]})", 2, "step 0: wait: seconds from 0 to 86400, not \"5\""},
        {R"({"steps":[{"wait":1e300}]})", 2, "step 0: wait: seconds from 0 to 86400"},
        {"not json", 2, "not an object with a \"steps\" array"},
        {R"({"steps":[]})", 0, ""},
    };
    for (const Case& c : cases) {
        std::ofstream(bad) << c.gestures;
        auto run = RunProgram(TESSILY_MERGE_PATH, {"test", "--assets", kAssets, "--data", scratch.path() + "/d",
                                                   "--gestures", bad},
                              scratch.path());
        EXPECT_EQ(run.status, c.status) << c.gestures << "\n" << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("tessily_merge: " + bad + ": " + c.says), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
        }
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
