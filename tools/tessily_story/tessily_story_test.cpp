// The story run: the sample world's tables pass their check, `worlds 2` prints
// the same lines every run with every holder ready, and the exit status of a
// bad order and of missing content.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <fstream>
#include <sstream>
#include <tuple>

#include "engine/game_object.h"
#include "engine/object_tree.h"
#include "engine/transform.h"
#include "storyworld/navigation/canvas_group_fade.h"
#include "storyworld/world/home_scene_kinds.h"
#include "tools/testing/story_wiring_check.h"
#include "tools/shared/line_writer.h"
#include "tools/testing/tools_test_support.h"

namespace {
namespace tessily_story_test {

namespace fs = std::filesystem;
using tools_test::RunProgram;

tools_test::Run Story(const std::vector<std::string>& args, const tools_test::ScratchFolder& scratch) {
    return RunProgram(TESSILY_STORY_PATH, args, scratch.path());
}

// The table lines (steps: the home scene walk's lines).
// Table lines, or with steps the home walk's lines; the world switch's lines apart.
std::vector<nlohmann::json> Lines(const std::string& out, bool steps = false, bool switchSteps = false) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line);
        if (j.contains("choiceStep") || j.contains("plateStep") || j.contains("taskStep") || j.contains("transitionStep") ||
            j.contains("coverStep"))
            continue;
        if (j.contains("switchStep") ? switchSteps : !switchSteps && j.contains("step") == steps) lines.push_back(j);
    }
    return lines;
}

TEST(TessilyStory, SampleTablesPassTheirCheckAndMatchTheirSources) {
    tools_test::ScratchFolder scratch;
    std::ifstream manifest(std::string(TESSILY_STORY_ASSETS_DIR) + "/tables.list");
    ASSERT_TRUE(manifest) << "no table list in " << TESSILY_STORY_ASSETS_DIR;
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    int checked = 0;
    for (std::string line; std::getline(manifest, line);) {
        const auto bar = line.find('|');
        const auto bar2 = line.find('|', bar + 1);
        ASSERT_NE(bar2, std::string::npos) << line;
        const std::string root = line.substr(0, bar);
        std::string file = line.substr(bar + 1, bar2 - bar - 1);
        for (char& c : file) c = c == '/' ? '_' : c;
        file.replace(file.rfind(".bin"), 4, ".bytes");
        const std::string shipped = std::string(TESSILY_STORY_ASSETS_DIR) + "/" + file;
        auto r = RunProgram(TABLE_DATA_TOOL_PATH, {"check", root, shipped}, scratch.path());
        EXPECT_EQ(r.status, 0) << line << ": " << r.err;
        // The shipped file is what its JSON source writes now.
        const std::string again = scratch.path() + "/again.bytes";
        auto w = RunProgram(TABLE_DATA_TOOL_PATH, {"bin", root, line.substr(bar2 + 1), again}, scratch.path());
        ASSERT_EQ(w.status, 0) << line << ": " << w.err;
        EXPECT_EQ(bytes(again), bytes(shipped)) << line;
        ++checked;
    }
    EXPECT_EQ(checked, 81);
}

TEST(TessilyStory, TheMarkerSampleCutscenePlaysTheSameLinesEveryRunAndNothingAfterItsEnd) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    auto a = Story({"--data", data, "cutscene", "sample_markers"}, scratch);
    auto b = Story({"--data", data, "cutscene", "sample_markers"}, scratch);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    const auto lines = Lines(a.out, true);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["step"], "prepared");
    EXPECT_EQ(lines.front()["title"], "The market opens");
    std::vector<nlohmann::json> stops, shows, casts, cameras;
    double lastSub = 0;
    for (const auto& l : lines) {
        if (l["step"] == "stop") stops.push_back(l);
        if (l["step"] == "npcs") casts.push_back(l);
        if (l["step"] == "camera") cameras.push_back(l);
        if (l["step"] == "skip button" && l["action"] == "show") shows.push_back(l);
        if (l["step"] == "sub-timelines") lastSub = l["time"].get<double>();
    }
    // The skip button first at the earlier show-skip-all clip (5 s), not at 8 s.
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_NEAR(shows[0]["time"].get<double>(), 5.0, 0.1);
    // The finish marker reports at 12 s, the real end at 15 s.
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0]["realFinish"], false);
    EXPECT_EQ(stops[0]["reason"], "Success");
    EXPECT_NEAR(stops[0]["time"].get<double>(), 12.0, 0.05);
    EXPECT_EQ(stops[1]["realFinish"], true);
    EXPECT_NEAR(stops[1]["time"].get<double>(), 15.0, 0.05);
    // The sample world's characters: all shown, all faded out while the scene
    // (which names none) plays, all back at the finish marker.
    ASSERT_EQ(casts.size(), 3u);
    EXPECT_TRUE(casts[0]["hidden"].empty());
    EXPECT_FALSE(casts[0]["shown"].empty());
    EXPECT_TRUE(casts[1]["shown"].empty());
    EXPECT_EQ(casts[1]["hidden"], casts[0]["shown"]);
    EXPECT_LT(casts[1]["time"].get<double>(), 0.1);
    EXPECT_EQ(casts[2]["shown"], casts[0]["shown"]);
    EXPECT_NEAR(casts[2]["time"].get<double>(), 12.0, 0.05);
    // The finish marker asks the loaded task line about the current task once.
    ASSERT_EQ(cameras.size(), 1u);
    EXPECT_GT(cameras[0]["task"].get<int>(), 0);
    EXPECT_EQ(cameras[0]["return"], true);
    // The repeating sub-timeline stops with the cut-scene: nothing runs or waits afterwards.
    EXPECT_LT(lastSub, 15.0);
    EXPECT_EQ(lines.back()["step"], "end");
    EXPECT_EQ(lines.back()["packs"], 0);
    EXPECT_EQ(lines.back()["repeats"], 0);
    auto missing = Story({"--data", data, "cutscene", "no_such_scene"}, scratch);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no_such_scene"), std::string::npos);
}

// The talking sample: dialogs held and answered, the choice and its answer,
// the share page, the black screen with its caption, the video skipped, the
// illustration, the bell, then the stop. When the sample
// changes on purpose, rewrite the fixture with the run's output.
TEST(TessilyStory, TheTalkingSampleCutscenePrintsTheLinesOfItsFixture) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    auto a = Story({"--data", data, "cutscene", "sample_dialog"}, scratch);
    auto b = Story({"--data", data, "cutscene", "sample_dialog"}, scratch);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.out, tools_test::Slurp(std::string(TESSILY_STORY_SOURCE_DIR) + "/tools/tessily_story/fixtures/cutscene_sample_dialog.jsonl"))
        << "tools/tessily_story/fixtures/cutscene_sample_dialog.jsonl";
    // The porch picture of the dialog's first line raises the dark backdrop while it shows.
    bool raised = false;
    for (const auto& l : Lines(a.out))
        if (l.contains("dialog") && l["dialog"] == 1010100102 && l["line"] == 0 && !raised) {
            raised = true;
            EXPECT_EQ(l.value("backdrop", 0.0), 1.0) << l.dump();
        }
    EXPECT_TRUE(raised);
}

// The walking sample's character lines: commands, balloons and props, as checked in.
TEST(TessilyStory, TheWalkingSampleDirectsTheWorldsCharactersAsItsFixtureSays) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    auto a = Story({"--data", data, "cutscene", "sample_walk"}, scratch);
    ASSERT_EQ(a.status, 0) << a.err;
    auto b = Story({"--data", data, "cutscene", "sample_walk"}, scratch);
    EXPECT_EQ(a.out, b.out);
    std::vector<nlohmann::json> got;
    for (const auto& l : Lines(a.out, true))
        if (l["step"] == "npc" || l["step"] == "balloon" || l["step"] == "prop") got.push_back(l);
    std::vector<nlohmann::json> want;
    std::ifstream fixture(std::string(TESSILY_STORY_SOURCE_DIR) + "/tools/tessily_story/fixtures/cutscene_sample_walk_npcs.jsonl");
    ASSERT_TRUE(fixture);
    for (std::string line; std::getline(fixture, line);) want.push_back(nlohmann::json::parse(line));
    EXPECT_EQ(got, want);

    auto first = [&](int id, const char* command) -> nlohmann::json {
        for (const auto& l : got)
            if (l["step"] == "npc" && l["id"] == id && l["command"] == command) return l;
        return {};
    };
    // Pella: placed and turned at 0.5 s, walks on after her clip and arrives where it sent her.
    ASSERT_FALSE(first(2, "moveTo").is_null());
    EXPECT_EQ(first(2, "moveTo")["position"], nlohmann::json::array({1.0, -1.0}));
    EXPECT_EQ(first(2, "moveTo")["facing"], 90.0);
    EXPECT_EQ(first(2, "arrived")["position"], first(2, "moveTo")["target"]);
    EXPECT_GT(first(2, "arrived")["time"].get<double>(), 2.0) << "after its clip ended";
    // Osrik walks out and is removed where he arrived.
    EXPECT_EQ(first(3, "NpcDirectDestroy")["position"], first(3, "moveToThenDestroy")["target"]);
    EXPECT_FALSE(first(3, "removed").is_null());
    // One text balloon over Pella; her prop comes to her hand, then its effect goes on.
    std::vector<nlohmann::json> balloons, props;
    for (const auto& l : got) {
        if (l["step"] == "balloon") balloons.push_back(l);
        if (l["step"] == "prop") props.push_back(l);
    }
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons[0]["id"], 2);
    ASSERT_EQ(props.size(), 2u);
    EXPECT_NEAR(props[0]["time"].get<double>(), 4.0, 0.05);
    EXPECT_NEAR(props[1]["time"].get<double>(), 5.0, 0.05);
    EXPECT_EQ(props[1]["on"], nlohmann::json::array({"Pages", "Dust"}));
}

// The building sample over the sample world: its patches, covers, the host's
// answer and the variant, the final node styles, the nested clip that names a
// scene object; and the skip path, where the build's cover goes back and
// nothing after the skip is built.
TEST(TessilyStory, TheBuildingSampleChangesTheSampleWorldAsItsLinesSay) {
    tools_test::ScratchFolder scratch;
    struct Row {
        std::vector<std::string> args;
        const char* fixture;
    };
    const std::vector<Row> rows = {
        {{"cutscene", "sample_build"}, "sample_build_lines.jsonl"},
        {{"--skip-at", "3", "cutscene", "sample_build"}, "sample_build_skip_lines.jsonl"},
    };
    for (const Row& r : rows) {
        std::vector<std::string> args = {"--data", scratch.path() + "/" + r.fixture};
        args.insert(args.end(), r.args.begin(), r.args.end());
        auto run = Story(args, scratch);
        ASSERT_EQ(run.status, 0) << r.fixture << ": " << run.err;
        EXPECT_EQ(run.out, tools_test::Slurp(std::string(TESSILY_STORY_SOURCE_DIR) + "/tools/tessily_story/fixtures/" + r.fixture)) << r.fixture;
        if (r.args[0] != "cutscene") continue;  // the skipped run stops before them
        // The nested clip without a template finds the scene object its
        // source names by path, through the director's exposed references.
        bool found = false;
        for (const auto& l : Lines(run.out, true))
            if (l["step"] == "references") found = l["found"]["HomeClickWorld/ClickArea_W02A01"] == true;
        EXPECT_TRUE(found) << run.out;
        // Every transition that waits for its node's new furniture is taken
        // over when the furniture comes (the build, the three-in-one variant,
        // the black mask, the square mask): none is left waiting.
        std::vector<nlohmann::json> transitions;
        for (const auto& l : Lines(run.out, true))
            if (l["step"] == "transitions") transitions.push_back(l);
        int waits = 0;
        for (size_t i = 0; i < transitions.size(); ++i) {
            if (transitions[i]["waiting"].get<int>() == 0) continue;
            ++waits;
            EXPECT_TRUE(i + 1 < transitions.size() && transitions[i + 1]["waiting"] == 0) << transitions[i].dump();
        }
        EXPECT_EQ(waits, 4);
        ASSERT_GE(transitions.size(), 2u);
        EXPECT_EQ(transitions.back()["waiting"], 0) << transitions.back().dump();
        // The masks have their packaged material: each waiting transition
        // runs once its furniture comes, and the square mask, last, spreads
        // over its two seconds instead of ending the frame it starts.
        for (size_t i = 0; i + 1 < transitions.size(); ++i) {
            if (transitions[i]["waiting"] != 0) {
                EXPECT_GE(transitions[i + 1]["running"].get<int>(), 1) << transitions[i + 1].dump();
            }
        }
        const nlohmann::json& spread = transitions[transitions.size() - 2];
        EXPECT_EQ(spread["running"], 1) << spread.dump();
        EXPECT_GE(transitions.back()["time"].get<double>() - spread["time"].get<double>(), 1.9);
    }
    auto bad = Story({"--data", scratch.path() + "/bad", "--skip-at", "soon", "cutscene", "sample_build"}, scratch);
    EXPECT_NE(bad.status, 0);
}

// The people's animation groups carry a talk clip: the chat cut-scene loads
// Pella's from the package with its pack and plays it once as she talks.
TEST(TessilyStory, TheChatCutsceneLoadsAndPlaysPellasTalkClip) {
    tools_test::ScratchFolder scratch;
    auto run = Story({"--log", "info", "--data", scratch.path() + "/data", "cutscene", "behaviour_chat"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("LoadAssetInternal end talk talk"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("[E]"), std::string::npos) << run.err;
    bool prepared = false, played = false;
    for (const auto& l : Lines(run.out, true)) {
        if (l["step"] == "prepared") prepared = l["keys"] == 1;
        if (l["step"] == "npc" && l["id"] == 2 && l["command"] == "triggerAction") played = l["action"] == 1 && l["time"] == 0.2;
    }
    EXPECT_TRUE(prepared) << run.out;
    EXPECT_TRUE(played) << run.out;
}

// A run keeps to its own data folder: what the user's data folder holds (a
// language choice stored under a key this run has not) is never read, and
// nothing is written there, with or without --data.
TEST(TessilyStory, ARunNeitherReadsNorWritesTheUsersDataFolder) {
    tools_test::ScratchFolder scratch;
    const fs::path home = fs::path(scratch.path()) / "home";
    const fs::path stored = ".local/share/tessily/files/data/default_account/User/LanguageInfo.enc";
    fs::create_directories((home / stored).parent_path());
    std::ofstream(home / stored) << "not this run's";
    const std::vector<std::vector<std::string>> orders = {{"dialog", "10101001"}, {"--data", scratch.path() + "/data", "tasks"}};
    std::vector<tools_test::Run> asUsual;
    for (const auto& order : orders) asUsual.push_back(Story(order, scratch));
    fs::remove_all(scratch.path() + "/data");
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    std::vector<tools_test::Run> runs;
    for (const auto& order : orders) runs.push_back(Story(order, scratch));
    ::setenv("HOME", savedHome.c_str(), 1);
    if (xdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    for (size_t i = 0; i < orders.size(); ++i) {
        SCOPED_TRACE(orders[i].back());
        ASSERT_EQ(runs[i].status, 0) << runs[i].err;
        EXPECT_EQ(runs[i].out, asUsual[i].out);
    }
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(home))
        if (!e.is_directory()) left.push_back(fs::relative(e.path(), home).string());
    EXPECT_EQ(left, std::vector<std::string>{stored.string()});
}

// Story sources changed since the build are built again for the run inside its
// data folder: a run killed meanwhile leaves nothing in the temporary folder,
// and the next run takes the leftover away.
TEST(TessilyStory, StorySourcesBuiltAgainStayInsideTheDataFolder) {
    tools_test::ScratchFolder scratch;
    const fs::path assets = fs::path(scratch.path()) / "story";
    fs::copy(std::string(TESSILY_STORY_SOURCE_DIR) + "/assets/story", assets, fs::copy_options::recursive);
    std::ofstream(assets / "move_speed.json", std::ios::app) << "\n";
    const std::string tmp = scratch.path() + "/tmp", data = scratch.path() + "/data";
    fs::create_directories(tmp);
    const tools_test::ScopedEnvironment t("TMPDIR", tmp);
    const std::vector<std::string> args = {"--assets", assets.string(), "--data", data, "tasks"};
    pid_t pid = -1;
    {
        const tools_test::ScopedEnvironment stop(tools::LineWriter::kStopAfterLine, "1");
        pid = tools_test::SpawnProgram(TESSILY_STORY_PATH, args, scratch.path());
    }
    ASSERT_GT(pid, 0);
    tools_test::Run stopped;
    ASSERT_TRUE(tools_test::AwaitStop(pid, scratch.path(), stopped)) << tools_test::LastLines(stopped.err, 5);
    ::kill(pid, SIGKILL);
    tools_test::WaitProgram(pid, scratch.path());
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_TRUE(fs::is_directory(data + "/story_built"));
    const tools_test::Run next = Story(args, scratch);
    ASSERT_EQ(next.status, 0) << tools_test::LastLines(next.err, 5);
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_FALSE(fs::exists(data + "/story_built"));
}

TEST(TessilyStory, DialogPlaysEveryDialogOfTheAreaInIdOrderTheSameEveryRun) {
    tools_test::ScratchFolder scratch;
    auto a = Story({"dialog", "10101"}, scratch);
    auto b = Story({"dialog", "10101"}, scratch);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    std::vector<int64_t> finished;
    std::vector<std::string> sides;  // the speaking positions of dialog 1010100101
    std::vector<nlohmann::json> said;
    std::istringstream in(a.out);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        if (j.contains("step")) {
            EXPECT_EQ(j["step"], "dialog_finish");
            finished.push_back(j["dialog"].get<int64_t>());
            continue;
        }
        said.push_back(j);
        if (j["dialog"] == 1010100101) sides.push_back(j["speakers"][0].get<std::string>());
    }
    EXPECT_EQ(finished, (std::vector<int64_t>{1010100101, 1010100102, 1010100201}));
    // Two speakers keep their sides and take turns.
    EXPECT_EQ(sides, (std::vector<std::string>{"Left1", "Right1", "Left1"}));
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0]["text"], "Morning, Osrik! The porch is full of leaves again.");
    // The box pages a long line: the pages make up the line, each of them fits the box, and the
    // line's text is its last page.
    const std::string longLine =
        "Only if you open the shutters first. Then we sweep the steps together and still have the whole "
        "afternoon for the garden.";
    bool paged = false;
    for (const auto& j : said) {
        std::string joined;
        for (const auto& page : j["pages"]) joined += page.get<std::string>();
        EXPECT_EQ(j["text"], j["pages"].back()) << j.dump();
        if (j["dialog"] != 1010100101 || j["line"] != 2) {
            EXPECT_EQ(j["pages"].size(), 1u) << j.dump();
            continue;
        }
        paged = true;
        EXPECT_EQ(joined, longLine);
        EXPECT_GT(j["pages"].size(), 1u);
        for (const auto& page : j["pages"]) EXPECT_LT(page.get<std::string>().size(), longLine.size());
    }
    EXPECT_TRUE(paged);
    // Highlights (1, 5): the first speaker and the second listener.
    bool highlighted = false;
    for (const auto& j : said)
        if (j["dialog"] == 1010100102 && j["line"] == 0) {
            highlighted = true;
            EXPECT_EQ(j["speakers"], nlohmann::json::array({"Left1", "Right2"}));
            EXPECT_EQ(j["text"], "Look at the porch now, Player!");
        }
    EXPECT_TRUE(highlighted);
    // The name plate shows on the speaker's side with the box of the line's style (the
    // common box until a style changes it; a pointer only for a style of its own), and
    // a line spoken from both sides shows none.
    struct Plate {
        int64_t dialog;
        int line;
        nlohmann::json plate;
        nlohmann::json pointers;
    };
    const Plate plates[] = {
        {1010100101, 0, {{"side", "left"}, {"name", "Pella"}, {"box", "UI_Dialog_dialogue_meddle_bg_9slices"}}, nullptr},
        {1010100101, 1, {{"side", "right"}, {"name", "Osrik"}, {"box", "UI_Dialog_dialogue_Shock02"}}, {3}},
        {1010100102, 0, nullptr, {3}},
        {1010100102, 1, {{"side", "right"}, {"name", "Pella"}, {"box", "UI_Dialog_dialogue_imagine3"}}, {3}},
    };
    for (const Plate& p : plates) {
        bool seen = false;
        for (const auto& j : said)
            if (j["dialog"] == p.dialog && j["line"] == p.line) {
                seen = true;
                EXPECT_EQ(j.value("plate", nlohmann::json()), p.plate) << j.dump();
                EXPECT_EQ(j.value("pointers", nlohmann::json()), p.pointers) << j.dump();
            }
        EXPECT_TRUE(seen) << p.dialog << " " << p.line;
    }
    // A task id plays its own dialogs; an area without dialogs fails; a bad id is a bad order.
    auto task = Story({"dialog", "10102001"}, scratch);
    ASSERT_EQ(task.status, 0) << task.err;
    EXPECT_NE(task.out.find("1010200101"), std::string::npos);
    EXPECT_EQ(task.out.find("1010100101"), std::string::npos);
    EXPECT_EQ(Story({"dialog", "10109"}, scratch).status, 1);
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"dialog"}, {"dialog", "x"}, {"dialog", "0"},
                                                 {"dialog", "1", "2"}}) {
        auto r = Story(bad, scratch);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(bad);
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(TessilyStory, StateRunGivesTheSameFramesEveryRun) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    auto a = Story({"--data", data, "state", "--world", "2"}, scratch);
    auto b = Story({"--data", data, "state", "--world", "2"}, scratch);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    std::vector<nlohmann::json> frames;
    std::istringstream in(a.out);
    for (std::string l; std::getline(in, l);) frames.push_back(nlohmann::json::parse(l));
    // The switched world's line, then one line per frame of the script.
    ASSERT_EQ(frames.size(), 9u);
    EXPECT_EQ(frames.front()["world"], 2);
    frames.erase(frames.begin());
    // The first view loads area 1's corner, with the grid's margin of a cell round the view:
    // its first frame places what the view sees, the margin streams in behind it.
    EXPECT_EQ(frames[0]["cells"], nlohmann::json::parse("[[-1,-1],[3,3]]"));
    EXPECT_EQ(frames[0]["changed"], nlohmann::json::array({1}));
    EXPECT_FALSE(frames[0]["Ready"].empty());
    for (int slot : {4, 9, 14}) EXPECT_NE(std::find(frames[1]["Ready"].begin(), frames[1]["Ready"].end(), slot), frames[1]["Ready"].end()) << slot;
    // Panning on into area 2 releases what the view left behind.
    EXPECT_FALSE(frames[4]["released"].empty());
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_GE(frames[i]["version"], frames[i - 1]["version"]);
    // The last frame raises the grid's level through the scripts' binding: its
    // view keeps wider margins of cells than the frames before.
    EXPECT_EQ(frames[0]["level"], 1);
    EXPECT_EQ(frames[6]["level"], 1);
    EXPECT_EQ(frames[7]["level"], 2);
    auto span = [](const nlohmann::json& f) { return f["cells"][1][0].get<int>() - f["cells"][0][0].get<int>(); };
    EXPECT_GT(span(frames[7]), span(frames[6]));
    // A patch outside the scene (an area or a node it does not have) is dropped, named.
    std::ifstream sample(std::string(TESSILY_STORY_SOURCE_DIR) + "/assets/story/state_w2.json");
    nlohmann::json script = nlohmann::json::parse(sample);
    script["frames"][2]["patches"].push_back({{"area", 9}, {"node", 0}, {"type", "Style"}, {"value", 10209100000100}});
    script["frames"][4]["patches"] = nlohmann::json::array({{{"area", 1}, {"node", 25}, {"type", "Style"}, {"value", 10201102500100}}});
    std::ofstream(scratch.path() + "/outside.json") << script.dump();
    auto outside = Story({"--data", data, "state", "--world", "2", "--script", scratch.path() + "/outside.json"}, scratch);
    ASSERT_EQ(outside.status, 0) << outside.err;
    EXPECT_NE(outside.err.find("area 9, node 0, fid 10209100000100"), std::string::npos) << outside.err;
    EXPECT_NE(outside.err.find("area 1, node 25"), std::string::npos) << outside.err;
    EXPECT_EQ(outside.out.size(), a.out.size());
    auto bad = Story({"--data", data, "state", "--world", "2", "--script", scratch.path() + "/none.json"}, scratch);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("none.json"), std::string::npos);
}

TEST(TessilyStory, WorldTwoGivesTheSameLinesEveryRunWithEveryHolderReady) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    auto a = Story({"--data", data, "worlds", "2"}, scratch);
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

    // The world behaviour switches into world 2: each step in order, its
    // loading moment where it records one, one 4034 and one end of loading.
    // Each line names its step and number, never the world's log sentence.
    std::vector<std::tuple<std::string, int, int>> switched;
    for (const auto& l : Lines(a.out, false, true)) {
        EXPECT_EQ(l["world"], 2);
        switched.emplace_back(l["switchStep"].get<std::string>(), l.value("number", 0), l.value("moment", 0));
    }
    const std::vector<std::tuple<std::string, int, int>> expected = {
        {"awake", 0, 0},
        {"switchWorld", 0, 0},
        {"switchWorldAsync", 1, 0},
        {"loadWorldTable", 2, 1035},
        {"worldTableLoaded", 3, 0},
        {"loadAreaTables", 4, 1036},
        {"batchLoadingTables", 5, 0},
        {"areaTablesLoaded", 6, 0},
        {"setTaskTable", 7, 0},
        {"batchLoadingTables", 5, 0},  // the world's task tables, loaded on its first switch
        {"clearOldWorld", 8, 1037},
        {"createNewWorld", 9, 1038},
        {"loadWorldAssets", 10, 1039},
        {"answer", 0, 0},
        {"placeSceneData", 10, 1042},
        {"endStreamLoadAsset", 11, 1043}};
    EXPECT_EQ(switched, expected);
    for (const auto& l : Lines(a.out, false, true))
        if (l["switchStep"] == "answer") {
            EXPECT_TRUE(l["switched"].get<bool>());
            EXPECT_EQ(l["event"], 4034);
            EXPECT_EQ(l["npcSlots"], 12) << "the story's character manager over the world's character table";
        }

    // In the loaded world a long tap opens the sample group's choice: the view
    // lists the styles with an icon only, its first entry is previewed and
    // confirmed during a cut-scene, applied once it ends; the activity
    // furniture waits while on screen and goes once the camera looks away.
    std::map<std::string, nlohmann::json> choice;
    std::istringstream out(a.out);
    for (std::string l; std::getline(out, l);)
        if (auto j = nlohmann::json::parse(l); j.contains("choiceStep")) choice[j["choiceStep"].get<std::string>()] = j;
    using J = nlohmann::json;
    const int64_t a1 = 10201100100100, a2 = 10201100100200;  // the styles with icons; 10201100100300 has none
    EXPECT_EQ(choice["long tap"]["events"], J::parse(R"([{"event":1021,"fid":10201100100200}])"));
    EXPECT_EQ(choice["open"]["events"][0]["fIds"], J::array({a1, a2}));
    EXPECT_EQ(choice["open"]["events"][0]["selectIndex"], 1);
    EXPECT_EQ(choice["highlight"]["previewed"], a1);
    EXPECT_EQ(choice["highlight"]["shown"], a2);
    const J& during = choice["confirm during a cut-scene"];
    EXPECT_EQ(during["waiting"], 1);
    // The confirmation is announced once, when the player confirms.
    EXPECT_EQ(during["events"], J::parse(R"([{"event":1025}])"));
    EXPECT_EQ(during["shown"], a2);  // nothing applied while the cut-scene plays
    const J& after = choice["cut-scene ended"];
    EXPECT_EQ(after["events"], J::array());
    EXPECT_EQ(after["waiting"], 0);
    EXPECT_EQ(after["shown"], a1);
    EXPECT_TRUE(after["attached"].get<bool>());
    // The chosen style comes in behind the sample fade through the slice
    // translator: hidden while the fade plays, shown once it is gone.
    const J& fading = choice["transition"];
    EXPECT_EQ(fading["fade"], "W0201_n001_s00900_section");
    EXPECT_EQ(fading["playing"], 1);
    EXPECT_FALSE(fading["styleShown"].get<bool>());
    EXPECT_TRUE(fading["fadeShown"].get<bool>());
    const J& faded = choice["transition ended"];
    EXPECT_EQ(faded["playing"], 0);
    EXPECT_GE(faded["frames"].get<int>(), 31);  // the fade's half second at 16 ms a frame
    EXPECT_TRUE(faded["styleShown"].get<bool>());
    EXPECT_TRUE(faded["fadeGone"].get<bool>());
    // The feature furniture: the easel and the sign announce themselves, the
    // sign shows the home name, the wind publishes its field and only a move
    // past its threshold.
    const J& features = choice["feature furniture"];
    // Once each: the templates they are copied from never start.
    EXPECT_EQ(features["announced"], J::parse("[4017, 4014]"));
    EXPECT_TRUE(features["easel"]["picture"].get<bool>());
    EXPECT_EQ(features["sign"]["text"], "Fern Cottage");
    const J& wind = features["wind"];
    EXPECT_EQ(wind["field"], J::parse("[1.0, 0.0, 0.5, 2.0]"));
    EXPECT_EQ(wind["center"], J::parse("[0.5, -0.5]")) << "where its section places it";
    EXPECT_EQ(wind["moves"][0]["center"], wind["center"]);
    EXPECT_NE(wind["moves"][1]["center"], wind["center"]);
    EXPECT_TRUE(features["activity"].get<bool>());
    EXPECT_EQ(choice["activity in view"]["waiting"], 1);
    EXPECT_EQ(choice["activity in view"]["now"], 10201100800100);
    EXPECT_EQ(choice["activity hidden"]["waiting"], 0);
    EXPECT_EQ(choice["activity hidden"]["now"], 0);

    // Then the garden's plate takes the home name, the next task's furniture
    // is set up, node 3 changes style behind the sample transition (the
    // target shown only once the group ends), and the iris covers and
    // uncovers the screen with the overlay the script answers a few frames late.
    std::map<std::string, J> further;
    std::istringstream rest(a.out);
    for (std::string l; std::getline(rest, l);) {
        const J j = J::parse(l);
        for (const char* key : {"plateStep", "taskStep", "transitionStep", "coverStep"})
            if (j.contains(key)) further[j[key].get<std::string>()] = j;
    }
    EXPECT_EQ(further["named"]["texts"], J::array({"Rosehill"}));
    EXPECT_EQ(further["named"]["fid"].get<int64_t>() / 100000 % 1000, 13);
    const J& setup = further["setup"];
    EXPECT_EQ(setup["task"], 10201001);
    ASSERT_EQ(setup["records"].size(), 1u);
    EXPECT_EQ(setup["records"][0]["now"], 10201100000200);
    EXPECT_NE(setup["records"][0]["from"], setup["records"][0]["now"]);
    EXPECT_TRUE(setup["records"][0]["attached"].get<bool>());
    EXPECT_EQ(further["waiting"]["waiting"], 1);
    EXPECT_FALSE(further["waiting"]["sourceShown"].get<bool>());  // hidden as the transition starts
    EXPECT_EQ(further["start"]["waiting"], 0);
    EXPECT_EQ(further["start"]["active"], 1);
    EXPECT_GE(further["start"]["frames"].get<int>(), 1);
    EXPECT_EQ(further["end"]["active"], 0);
    EXPECT_TRUE(further["end"]["shown"].get<bool>());
    EXPECT_EQ(further["end"]["now"], further["waiting"]["to"]);
    EXPECT_GE(further["cover"]["frames"].get<int>(), 3);  // the overlay answers after its frames
    EXPECT_EQ(further["cover"]["answered"], 1);
    EXPECT_DOUBLE_EQ(further["cover"]["radius"].get<double>(), -5.0);  // closed past the border
    EXPECT_EQ(further["uncover"]["hidden"], 1);
    EXPECT_TRUE(further["uncover"]["closed"].get<bool>());

    // The home scene walk: world 3 lacks its module, world 2 switches in and shifts.
    std::map<std::string, nlohmann::json> step;
    for (const auto& l : Lines(a.out, true)) step[l["step"].get<std::string>()] = l;
    ASSERT_EQ(step.size(), 19u);
    EXPECT_EQ(step["start"]["events"][0], "18");
    EXPECT_EQ(step["start"]["camera"][2], 4.5);  // world 1's phone camera map
    const auto& three = step["pan into world 3"];
    EXPECT_EQ(three["world"], 1);
    EXPECT_EQ(three["clouded"], nlohmann::json::array({3}));
    EXPECT_EQ(three["events"], nlohmann::json::array({"1031 This world is still downloading"}));
    EXPECT_TRUE(step["stay in world 3"]["events"].empty());
    const auto& two = step["pan into world 2"];
    EXPECT_EQ(two["world"], 2);
    EXPECT_EQ(two["camera"][0], -5.0);  // every world moved by (-100, 0)
    EXPECT_EQ(two["lua"], nlohmann::json::array({"load world 2"}));
    // The cloud meshes feed the clouds' mask camera: it is open while any is
    // shown, and world 2's cloud leaves it as world 2 is entered.
    EXPECT_EQ(three["cloudMask"]["open"], true) << three;
    EXPECT_EQ(two["cloudMask"]["open"], true) << two;
    EXPECT_EQ(two["cloudMask"]["clouds"].get<int>(), three["cloudMask"]["clouds"].get<int>() - 1) << two;
    EXPECT_EQ(two["targetSize"], 4.0);  // world 2's map, taken once it loaded
    EXPECT_EQ(step["pinch"]["targetSize"], 3.7);
    EXPECT_EQ(step["pinch ends"]["targetSize"], 4.0);
    EXPECT_EQ(step["double tap"]["targetSize"], 6.0);
    EXPECT_GT(step["drag"]["camera"][0].get<double>(), -5.0);

    // Taps on world 2's click templates and its character reach the events.
    EXPECT_EQ(step["tap furniture"]["events"], J::array({"4002 10201100100100", "4003 1"}));
    EXPECT_EQ(step["long-tap furniture"]["events"], J::array({"4005 10202100100100", "4006 10202100100100"}));
    EXPECT_EQ(step["tap character"]["events"], J::array({"4001 5", "4003 2"}));
    EXPECT_EQ(step["long-tap character"]["events"], J::array({"4006 0"}));
    // The scripts hand the new home back and load it again through the
    // switcher, then leave it.
    EXPECT_EQ(step["reload the new home"]["world"], 100) << step["reload the new home"];
    EXPECT_EQ(step["reload the new home"]["lua"], J::array({"enter new home 0 -1"})) << step["reload the new home"];
    EXPECT_EQ(step["leave the new home"]["lua"], J::array({"left new home, showing 100"})) << step["leave the new home"];
    // Shown again, the HUD is built by the switcher's script, which fades the
    // scene's HUD in through its fade and hears when it has.
    const J& shown = step["show the hud"];
    EXPECT_EQ(shown["lua"], J::array({"build hud"})) << shown;
    EXPECT_GT(shown["hudAlpha"].get<double>(), 0.0) << shown;
    EXPECT_LT(shown["hudAlpha"].get<double>(), 1.0) << shown;
    // Its title's text fades in beside it, and its banner's image as the
    // script switches it on.
    for (const char* part : {"titleAlpha", "bannerAlpha"}) {
        EXPECT_GT(shown[part].get<double>(), 0.0) << part << " " << shown;
        EXPECT_LT(shown[part].get<double>(), 1.0) << part << " " << shown;
    }
    EXPECT_FALSE(step["start"].contains("bannerAlpha")) << "the banner is off until the HUD is built: " << step["start"];
    EXPECT_EQ(step["hud faded in"]["lua"], J::array({"hud shown", "title shown"})) << step["hud faded in"];
    EXPECT_EQ(step["hud faded in"]["hudAlpha"], 1.0);
    EXPECT_EQ(step["hud faded in"]["titleAlpha"], 1.0);
    EXPECT_EQ(step["hud faded in"]["bannerAlpha"], 1.0);

    // The HUD's area status buttons: hidden until the switcher's script sets
    // them up, then each area report shows on its area's button only; a
    // report of progress not yet seen shows the second downloading look.
    const J none = {{"Btn_10201", "none"}, {"Btn_10202", "none"}, {"Btn_10101", "none"}};
    EXPECT_EQ(step["start"]["statusButtons"], none);
    EXPECT_EQ(step["set up the status buttons"]["statusButtons"], none);
    EXPECT_EQ(step["set up the status buttons"]["lua"], J::array({"status buttons 10201 10202 10101"}));
    EXPECT_EQ(step["areas downloading"]["statusButtons"],
              J({{"Btn_10201", "downloading 2"}, {"Btn_10202", "downloading 2"}, {"Btn_10101", "none"}}));
    EXPECT_EQ(step["area 10201 downloaded"]["statusButtons"],
              J({{"Btn_10201", "downloaded"}, {"Btn_10202", "downloading 2"}, {"Btn_10101", "none"}}));
}

TEST(TessilyStory, BadOrdersExitTwoAndHelpExitsZero) {
    tools_test::ScratchFolder scratch;
    const std::vector<std::vector<std::string>> orders = {
        {}, {"worlds"}, {"worlds", "x"}, {"worlds", "0"}, {"worlds", "2x"}, {"world", "2"}, {"worlds", "2", "3"}, {"--bogus"},
        {"worlds", "2", "--data"}, {"npc"}, {"walk", "--npc", "2"}, {"walk", "--to", "1,2"},
        {"npc", "--npc", "0", "--to", "1,2"}, {"npc", "--npc", "2", "--to", "1"}, {"npc", "--npc", "2", "--to", "x,2"},
        {"npc", "--npc", "2", "--to", "1,nan"}, {"worlds", "2", "--npc", "2"},
    };
    for (const auto& o : orders) {
        auto r = Story(o, scratch);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(o);
        EXPECT_NE(r.err.find("usage: tessily_story"), std::string::npos);
        EXPECT_TRUE(r.out.empty());
    }
    auto help = Story({"--help"}, scratch);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("worlds N"), std::string::npos);
}

// Every subcommand starts its story world through the library's entry: each
// reports the same installed hooks and services, and runs as without the report.
TEST(TessilyStory, EverySubcommandStartsTheStoryWorldThroughTheEntry) {
    tools_test::ScratchFolder scratch;
    const std::vector<std::vector<std::string>> orders = {
        {"worlds", "2"}, {"walk"}, {"walk", "--npc", "2", "--to", "20,5"}, {"state", "--world", "2"}, {"tasks"},
        {"scene", "--world", "2"}, {"cutscene", "sample_build"}, {"dialog", "10101"},
    };
    int n = 0;
    for (std::vector<std::string> o : orders) {
        const std::string what = testing::PrintToString(o);
        o.insert(o.begin(), {"--wiring", "--data", scratch.path() + "/data" + std::to_string(n++)});
        const auto r = Story(o, scratch);
        EXPECT_EQ(r.status, 0) << what << "\n" << r.err;
        tools_test::ExpectStoryWiring(r.out, what);
    }
}

// The walk's, the scene's and the state run's world is world 2 as the entry
// switches into it: while it runs the entry reports the world's, its
// characters' and its home scene's services set (the report the host's story
// world gives), and its world line tells what the switch brought in, as the
// task line's does.
TEST(TessilyStory, TheWalkSceneAndStateRunsRunTheWorldTheEntrySwitchedTo) {
    tools_test::ScratchFolder scratch;
    int n = 0;
    for (const std::vector<std::string>& order : {std::vector<std::string>{"walk"}, {"walk", "--npc", "2", "--to", "20,5"},
                                                  {"scene", "--world", "2"}, {"state", "--world", "2"}}) {
        const std::string what = testing::PrintToString(order);
        std::vector<std::string> args = {"--wiring", "--data", scratch.path() + "/data" + std::to_string(n++)};
        args.insert(args.end(), order.begin(), order.end());
        const auto r = Story(args, scratch);
        ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
        // The entry's report before the run, then the world line with the report of the switched world.
        std::istringstream in(r.out);
        std::string report, line;
        ASSERT_TRUE(std::getline(in, report) && std::getline(in, line)) << r.out;
        nlohmann::json world = nlohmann::json::parse(line);
        ASSERT_TRUE(world.contains("wiring")) << what << ": " << line;
        tools_test::ExpectStoryWiring(line, what, tools_test::WorldShown::yes);
        world.erase("wiring");
        EXPECT_EQ(world, nlohmann::json::parse(R"({"world":2,"areas":3,"furniture":6,"clickAreas":1,"maps":true})")) << what;
    }
}

TEST(TessilyStory, MissingContentExitsOneNamingTheTable) {
    tools_test::ScratchFolder scratch;
    const fs::path assets = fs::path(scratch.path()) / "assets";
    fs::copy(TESSILY_STORY_ASSETS_DIR, assets);
    fs::remove(assets / "NPCTaskState_NpcState.bytes");
    const std::string data = scratch.path() + "/data";
    auto r = Story({"--assets", assets.string(), "--data", data, "worlds", "2"}, scratch);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot load NPCTaskState/NpcState.bin"), std::string::npos) << r.err;
    auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 19u);

    auto other = Story({"--data", data, "worlds", "3"}, scratch);
    EXPECT_EQ(other.status, 1);
    EXPECT_NE(other.err.find("cannot load TaskData/TaskIDMapping_W3.bin"), std::string::npos) << other.err;
    EXPECT_NE(other.err.find("cannot load NPCTaskState/TaskNpcState_W3.bin"), std::string::npos) << other.err;

    auto none = Story({"--assets", (assets / "none").string(), "--data", data, "worlds", "2"}, scratch);
    EXPECT_EQ(none.status, 1);
}

TEST(TessilyStory, TheHomeSceneTemplatesAreRequiredButTheCloudsAndSharedObjectsAreNot) {
    struct Case {
        const char* removed;
        int status;
        const char* told;
    };
    for (const Case& c : {Case{"HomeSceneQuor.prefab", 1, "\"HomeSceneQuor\" did not load"},
                          Case{"CloudRoot.prefab", 0, "\"CloudRoot\" could not be loaded"},
                          Case{"VirtualWorldPublic.prefab", 0, "\"VirtualWorldPublic\" could not be loaded"}}) {
        SCOPED_TRACE(c.removed);
        tools_test::ScratchFolder scratch;
        const fs::path assets = fs::path(scratch.path()) / "assets";
        fs::copy(TESSILY_STORY_ASSETS_DIR, assets, fs::copy_options::recursive);
        ASSERT_TRUE(fs::remove(assets / "home_scene" / c.removed));
        auto r = Story({"--assets", assets.string(), "--data", scratch.path() + "/data", "worlds", "2"}, scratch);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        if (c.status != 0) continue;
        // Switching goes on: world 2 still loads, with nothing clouded when the clouds are gone.
        std::map<std::string, nlohmann::json> step;
        for (const auto& l : Lines(r.out, true)) step[l["step"].get<std::string>()] = l;
        EXPECT_EQ(step["pan into world 2"]["world"], 2);
        if (std::string(c.removed) == "CloudRoot.prefab") {
            EXPECT_TRUE(step["pan into world 3"]["clouded"].empty());
        }
    }
}

TEST(TessilyStory, TheSceneToolWritesCheckedTemplatesAndRefusesABadDescription) {
    tools_test::ScratchFolder scratch;
    const std::string source = std::string(std::getenv("TESSILY_SOURCE_DIR")) + "/assets/story/home_scene/home_scene.json";
    const std::string out = scratch.path() + "/out";
    auto good = RunProgram(STORY_SCENE_TOOL_PATH, {"templates", source, out}, scratch.path());
    ASSERT_EQ(good.status, 0) << good.err;
    // The tool writes only what the kinds register: nothing to warn about.
    EXPECT_EQ(good.err, "");
    storyworld::RegisterHomeSceneKinds();
    ASSERT_TRUE(engine::TemplateNames::Strict());
    for (const char* name : {"HomeSceneQuor.prefab", "CloudRoot.prefab", "VirtualWorldPublic.prefab"}) {
        SCOPED_TRACE(name);
        std::ifstream shipped(std::string(TESSILY_STORY_ASSETS_DIR) + "/home_scene/" + name), written(out + "/" + name);
        ASSERT_TRUE(written);
        nlohmann::json tree = nlohmann::json::parse(written);
        EXPECT_EQ(tree, nlohmann::json::parse(shipped));
        // Loaded strictly, an unregistered kind or field throws.
        std::vector<std::string> errors;
        EXPECT_NO_THROW(engine::CheckObjectTree(tree, name));
        EXPECT_NO_THROW(engine::CheckTreeFields(tree, nullptr, errors, name));
        EXPECT_TRUE(errors.empty()) << errors.front();
        if (std::string(name) != "HomeSceneQuor.prefab") continue;
        // The world title's fade takes the values the tool gave it (a value
        // its kind does not register is dropped from the written tree).
        const nlohmann::json* hud = nullptr;
        for (const auto& c : tree["children"])
            if (c["name"] == "Hud") hud = &c;
        ASSERT_NE(hud, nullptr);
        engine::GameObject* title = engine::BuildObjectTree(hud->at("children").at(0), nullptr, name);
        ASSERT_NE(title, nullptr);
        const auto* fade = title->GetComponent<storyworld::TextFade>();
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->duration, 0.2f);
        EXPECT_FLOAT_EQ(fade->delay, 0.0f);
        EXPECT_FLOAT_EQ(fade->start, 0.0f);
        EXPECT_FLOAT_EQ(fade->endAlpha, 1.0f);
        engine::Object::DestroyImmediate(title);
    }

    struct Case {
        const char* text;
        int status;
        const char* told;
    };
    for (const Case& c : {Case{R"({"worlds": [], "cloudRoot": {"subWorlds": []}})", 1, "camera"},
                          Case{R"({"camera": {"orthographicSize": 4, "leftBottom": [0, 0], "rightTop": [1, 1]},
                                   "worlds": [{"worldId": 1, "position": [0, 0], "half": 5}], "cloudRoot": {"subWorlds": []}})",
                               1, "position not 3 numbers"},
                          Case{R"({"camera": {"orthographicSize": 4, "leftBottom": [0, 0], "rightTop": [1, 1]},
                                   "worlds": [], "cloudRoot": {"subWorlds": []}, "statusButtons": {"Btn": 1}})",
                               1, "\"statusButtons\" must list area module ids"},
                          Case{"{", 1, "parse"}}) {
        SCOPED_TRACE(c.text);
        const std::string bad = scratch.path() + "/bad.json";
        std::ofstream(bad) << c.text;
        auto r = RunProgram(STORY_SCENE_TOOL_PATH, {"templates", bad, scratch.path() + "/bad"}, scratch.path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(scratch.path() + "/bad/HomeSceneQuor.prefab"));
    }
    EXPECT_EQ(RunProgram(STORY_SCENE_TOOL_PATH, {"templates", source}, scratch.path()).status, 2);
}

// A description cut off in the middle is named with where its JSON stops
// reading, whichever order reads it.
TEST(TessilyStory, TheSceneToolNamesWhereACutDescriptionStopsReading) {
    tools_test::ScratchFolder scratch;
    const std::string cut = scratch.path() + "/cut.json";
    std::ofstream(cut) << "{\n  \"Props/Book\": {\"name\": \"Book\",\n";
    for (const char* order : {"templates", "props", "sections"}) {
        SCOPED_TRACE(order);
        auto r = RunProgram(STORY_SCENE_TOOL_PATH, {order, cut, scratch.path() + "/out"}, scratch.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(cut + " is not JSON: parse error at line 3, column 1"), std::string::npos) << r.err;
    }
}

TEST(TessilyStory, WalkPrintsOnePathThenTheSameStepsEveryRunAndDetoursOnceTheGapCloses) {
    tools_test::ScratchFolder scratch;
    const std::string dir = TESSILY_STORY_ASSETS_DIR;
    // The baked navigation tables are tables of their roots.
    for (const auto& [root, file] : std::vector<std::pair<std::string, std::string>>{
             {"HomeNavigationDataBlob", "Navdata_W2A1.bytes"},
             {"HomeNavigationDataBlob", "Navdata_W2A2.bytes"},
             {"HomeNavLinkPointDataBlob", "LinkPoint_W2.bytes"},
             {"HomeNpcToNavTypeDataBlob", "NpcToNavType_W2.bytes"},
             {"HomeNavTypeToRegionDataBlob", "NavTypeToRegion_W2.bytes"},
             {"HomeDataCoverListBlob", "Cover_W02A01.bytes"},
             {"FIDToCoversListBlob", "FidToCover_W02A02.bytes"}}) {
        auto r = RunProgram(TABLE_DATA_TOOL_PATH, {"check", root, dir + "/" + file}, scratch.path());
        EXPECT_EQ(r.status, 0) << file << ": " << r.err;
    }
    const std::string data = scratch.path() + "/data";
    auto a = Story({"--data", data, "walk"}, scratch);
    auto b = Story({"--data", data, "walk"}, scratch);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    auto lines = Lines(a.out);
    ASSERT_GT(lines.size(), 10u);
    // World 2 as its switch enters it; the walk's maps are the ones the switch built.
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"world":2,"areas":3,"furniture":6,"clickAreas":1,"maps":true})"));
    const auto& path = lines[1].at("path");
    EXPECT_EQ(path.at("legs"), 3);
    EXPECT_EQ(path.at("points").front(), nlohmann::json::array({2.0, 4.0}));
    EXPECT_EQ(path.at("points").back(), nlohmann::json::array({32.0, 5.0}));
    // Planned at the start through the lower gap; after the furniture closes
    // it, the second leg goes round through the upper one.
    bool closed = false, upper = false;
    for (const auto& l : lines) {
        if (l.contains("furniture")) closed = true;
        if (closed && l.value("leg", 0) == 2 && l.contains("points"))
            for (const auto& p : l.at("points")) upper = upper || p[1].get<double>() > 8.5;
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(upper);
    EXPECT_EQ(lines.back().at("arrived"), true);
    // Behind the sofa (order 120) and the tree (80) it sorts one below them,
    // on top of everything elsewhere; it talks and hides its balloons.
    std::vector<std::string> sorted, balloons;
    for (const auto& l : lines) {
        if (l.contains("order")) {
            const std::string s = l.at("layer").get<std::string>() + " " + std::to_string(l.at("order").get<int>());
            if (sorted.empty() || sorted.back() != s) sorted.push_back(s);
            EXPECT_EQ(l.contains("covered"), l.at("order") != 32767) << l.dump();
        }
        if (l.contains("balloon"))
            balloons.push_back(std::to_string(l.at("balloon").at("event").get<int>()) + " " +
                               l.at("balloon").at("kind").get<std::string>() + " " +
                               std::to_string(l.at("balloon").at("items").get<int>()));
    }
    EXPECT_EQ(sorted, (std::vector<std::string>{"TopLayer 32767", "Furniture 119", "TopLayer 32767", "Furniture 79",
                                                "TopLayer 32767"}));
    EXPECT_EQ(balloons, (std::vector<std::string>{"1005 BalloonText 8", "1006 BalloonText 8", "1005 BalloonExpression 6",
                                                  "1006 BalloonExpression 6", "1005 BalloonEllipsis 4",
                                                  "1006 BalloonEllipsis 2"}));
    // The book closes 0.7 s after it is put away and fades over 0.3 s; the
    // broom has no closing of its own and goes when it is put away.
    std::vector<std::string> props;
    for (const auto& l : lines)
        if (l.contains("prop"))
            for (const auto& [what, asset] : l.at("prop").items())
                if (what != "kind") props.push_back(what + " " + asset.get<std::string>() + " " + l.at("t").dump());
    EXPECT_EQ(props, (std::vector<std::string>{"shown Props/Book 4.0", "put away Props/Book 7.0", "gone Props/Book 7.9",
                                               "shown Props/Broom 13.0", "put away Props/Broom 15.0", "gone Props/Broom 15.0"}));
    // Every line comes in the order of its time.
    double before = 0;
    for (const auto& l : lines)
        if (l.contains("t") && !l.contains("arrived")) {
            EXPECT_GE(l.at("t").get<double>(), before) << l.dump();
            before = l.at("t").get<double>();
        }
    // Steps are 0.5 s apart.
    double last = 0;
    for (const auto& l : lines)
        if (l.contains("x") && l.contains("leg")) {
            EXPECT_NEAR(l.at("t").get<double>() - last, 0.5, 1e-6);
            last = l.at("t").get<double>();
        }
}

TEST(TessilyStory, ACharacterWalksTurnsActsAndTakesAPropTheSameEveryRun) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    auto a = Story({"--data", data, "walk", "--npc", "2", "--to", "20,5"}, scratch);
    auto b = Story({"--data", data, "npc", "--npc", "2", "--to", "20,5"}, scratch);
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    auto lines = Lines(a.out);
    ASSERT_GT(lines.size(), 10u);
    std::map<std::string, nlohmann::json> events;
    int walking = 0;
    for (const auto& l : lines) {
        if (l.contains("event")) {
            events[l.at("event").get<std::string>()] = l;
        } else if (l.contains("state")) {
            EXPECT_EQ(l.at("frame").get<int>() % 10, 0);
        }
        if (l.value("action", "") == "walk") {
            ++walking;
            EXPECT_EQ(l.at("state"), "Walk");
            EXPECT_EQ(l.at("walking"), true);
        }
    }
    EXPECT_GT(walking, 10);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events["arrived"].at("x"), 20.0);
    EXPECT_EQ(events["arrived"].at("walking"), false);
    // The action cuts the turn short: the character snaps to its facing.
    EXPECT_EQ(events["action"].at("facing"), 180.0);
    EXPECT_EQ(events["prop"].at("prop"), "Props/Broom");
    // Taken from the package it was written into, as the game loads props.
    EXPECT_TRUE(fs::exists(data + "/story_template_package"));
    // The prop model hangs on the bone of the character template.
    EXPECT_EQ(events["prop"].at("bone"), "Dummy002");
    const auto& done = lines.back();
    EXPECT_EQ(done.at("arrived"), true);
    // The last of the character's speed rows for walking type 1.
    EXPECT_EQ(done.at("speed"), 1.5);

    // A character the sample does not have.
    auto none = Story({"--data", data, "walk", "--npc", "40", "--to", "20,5"}, scratch);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no character 40"), std::string::npos) << none.err;
}

TEST(TessilyStory, WalkWithoutNavigationTablesFailsNamingThem) {
    tools_test::ScratchFolder scratch;
    const fs::path assets = fs::path(scratch.path()) / "assets";
    fs::copy(TESSILY_STORY_ASSETS_DIR, assets, fs::copy_options::recursive);
    // The world switches without the garden's maps; the walk names them and walks nowhere.
    fs::remove(assets / "Navdata_W2A1.bytes");
    for (const std::vector<std::string>& order : {std::vector<std::string>{"walk"}, {"walk", "--npc", "2", "--to", "20,5"}}) {
        std::vector<std::string> args = {"--assets", assets.string(), "--data", scratch.path() + "/data"};
        args.insert(args.end(), order.begin(), order.end());
        auto r = Story(args, scratch);
        EXPECT_EQ(r.status, 1) << testing::PrintToString(order);
        EXPECT_NE(r.err.find("world 2: cannot load Navdata_W2A1.bin"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// A walk script naming an area the world lacks, or a change whose fid is no
// style of the node it names, fails naming it before the walk starts (the
// world would drop the one and show the other in the wrong node).
TEST(TessilyStory, AWalkScriptThatDoesNotFitItsWorldFailsNamingWhat) {
    tools_test::ScratchFolder scratch;
    const fs::path assets = fs::path(scratch.path()) / "assets";
    fs::copy(TESSILY_STORY_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::ifstream in(assets / "walk_w2.json");
    const nlohmann::json walk = nlohmann::json::parse(in);
    in.close();
    using P = nlohmann::json::json_pointer;
    struct Case {
        P field;
        nlohmann::json value;
        const char* told;
    };
    for (const Case& c : {Case{P("/open/0"), 7, "walk: world 2 has no area 7 to open"},
                          // The garden's node 3 in the bakery's node 3.
                          Case{P("/changes/0/fid"), 10201100300200LL, "walk: 10201100300200 is no style of node 3 of area 2"},
                          // The node's state, not a style.
                          Case{P("/changes/0/fid"), 10202200300100LL, "walk: 10202200300100 is no style of node 3 of area 2"},
                          Case{P("/changes/0/node"), 4, "walk: 10202100300200 is no style of node 4 of area 2"}}) {
        SCOPED_TRACE(c.told);
        nlohmann::json script = walk;
        script[c.field] = c.value;
        std::ofstream(assets / "walk_w2.json") << script.dump();
        auto r = Story({"--assets", assets.string(), "--data", scratch.path() + "/data", "walk"}, scratch);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// The sample's export JSON as an authoring scene: one object per main map,
// obstacle and link point.
nlohmann::json SceneOfSample() {
    const std::string src = std::string(getenv("TESSILY_SOURCE_DIR")) + "/assets/story/navigation/";
    auto read = [&](const std::string& name) {
        std::ifstream in(src + name);
        return nlohmann::json::parse(in);
    };
    nlohmann::json objects = nlohmann::json::array();
    auto paths = [](const nlohmann::json& map) {
        nlohmann::json p = nlohmann::json::array();
        for (const auto& poly : map) p.push_back(poly.at("polyUV"));
        return p;
    };
    for (const char* area : {"Navdata_W2A1.json", "Navdata_W2A2.json"}) {
        const nlohmann::json a = read(area);
        for (const auto& m : a.at("HomeMainMapDatas"))
            objects.push_back({{"name", "main"}, {"mainMap", {{"regionId", m.at("regionMapID")}, {"paths", paths(m.at("map"))}}}});
        for (const auto& o : a.at("HomeObstacleMapDatas"))
            objects.push_back({{"name", "obstacle"},
                               {"obstacle",
                                {{"obstaclesId", o.at("obstacleMapID")}, {"isDefaultExist", o.at("isDefaultExist") == 1}, {"paths", paths(o.at("map"))}}}});
    }
    const nlohmann::json links = read("LinkPoint_W2.json");
    for (const auto& lp : links.at("HomeLinkPointDatas")) {
        nlohmann::json o = nlohmann::json::object();
        o["name"] = "link";
        o["position"] = lp.at("linkPoint");
        o["linkPoint"]["linkPointId"] = lp.at("linkPointID");
        o["linkPoint"]["regionMapIds"] = lp.at("regionMapIDs");
        objects.push_back(o);
    }
    return {{"objects", objects}};
}

TEST(TessilyStory, ExportThenBakeWalksTheSameAsTheShippedSample) {
    tools_test::ScratchFolder scratch;
    const std::string dir = scratch.path();
    {
        std::ofstream out(dir + "/scene.json");
        out << SceneOfSample().dump();
    }
    auto exported = RunProgram(NAVIGATION_TOOL_PATH, {"export", dir + "/scene.json", dir + "/project"}, dir);
    ASSERT_EQ(exported.status, 0) << exported.err;
    const std::string json = dir + "/project/CodeGenData/NavigationDatas/Json";
    for (const char* f : {"Navdata_W2A1.json", "Navdata_W2A2.json", "LinkPoint_W2.json"}) EXPECT_TRUE(fs::exists(json + "/" + f)) << f;
    const std::string src = std::string(getenv("TESSILY_SOURCE_DIR")) + "/assets/story/navigation/";
    fs::copy_file(src + "NavType_W2.json", json + "/NavType_W2.json");
    const std::string assets = dir + "/assets";
    auto baked = RunProgram(NAVIGATION_TOOL_PATH, {"bake", json, assets}, dir);
    ASSERT_EQ(baked.status, 0) << baked.err;
    // The rest of the world (its areas, covers, sections and the walk) as shipped.
    fs::copy(TESSILY_STORY_ASSETS_DIR, assets, fs::copy_options::recursive | fs::copy_options::skip_existing);
    auto ours = Story({"--assets", assets, "--data", dir + "/data", "walk"}, scratch);
    auto shipped = Story({"--data", dir + "/data", "walk"}, scratch);
    ASSERT_EQ(ours.status, 0) << ours.err;
    EXPECT_EQ(ours.out, shipped.out);
}

TEST(TessilyStory, ANavigationExportThatWritesNothingFailsNamingTheFile) {
    tools_test::ScratchFolder scratch;
    const std::string dir = scratch.path();
    std::ofstream(dir + "/scene.json") << SceneOfSample().dump();
    // The data folder is a file: no file can be written below it.
    std::ofstream(dir + "/project") << "a file";
    auto blocked = RunProgram(NAVIGATION_TOOL_PATH, {"export", dir + "/scene.json", dir + "/project"}, dir);
    EXPECT_EQ(blocked.status, 1);
    EXPECT_TRUE(blocked.out.empty()) << blocked.out;
    EXPECT_NE(blocked.err.find(dir + "/project/CodeGenData/NavigationDatas/Json"), std::string::npos) << blocked.err;
    EXPECT_EQ(blocked.err.find("成功"), std::string::npos) << blocked.err;

    std::ofstream(dir + "/empty.json") << R"({"objects": []})";
    auto empty = RunProgram(NAVIGATION_TOOL_PATH, {"export", dir + "/empty.json", dir + "/other"}, dir);
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("no main map, obstacle or link point"), std::string::npos) << empty.err;
}

// One file that cannot be written fails the export, naming that file, while
// the files around it are written and listed.
TEST(TessilyStory, ANavigationExportThatFailsForOneFileWritesTheOthersAndFailsNamingIt) {
    tools_test::ScratchFolder scratch;
    const std::string dir = scratch.path();
    std::ofstream(dir + "/scene.json") << SceneOfSample().dump();
    const std::string json = dir + "/project/CodeGenData/NavigationDatas/Json";
    fs::create_directories(json + "/Navdata_W2A2.json");  // a folder where one file goes
    auto run = RunProgram(NAVIGATION_TOOL_PATH, {"export", dir + "/scene.json", dir + "/project"}, dir);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "{\"written\":\"Navdata_W2A1.json\"}\n{\"written\":\"LinkPoint_W2.json\"}\n");
    EXPECT_NE(run.err.find("cannot write " + json + "/Navdata_W2A2.json"), std::string::npos) << run.err;
    for (const char* f : {"Navdata_W2A1.json", "LinkPoint_W2.json"}) EXPECT_TRUE(fs::is_regular_file(json + "/" + f)) << f;
    EXPECT_TRUE(fs::is_directory(json + "/Navdata_W2A2.json"));
}

// The characters' side of the task line: every line that is no step, in order.
std::vector<nlohmann::json> TaskLineEvents(const std::string& out) {
    std::vector<nlohmann::json> events;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line);
        if (j.contains("event")) events.push_back(std::move(j));
    }
    return events;
}

TEST(TessilyStory, TheTaskLinePlacesItsCharactersAroundEachCutsceneAsItsFixtureSays) {
    tools_test::ScratchFolder scratch;
    auto run = Story({"--data", scratch.path() + "/data", "tasks"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto got = TaskLineEvents(run.out);
    std::vector<nlohmann::json> want;
    std::ifstream fixture(std::string(TESSILY_STORY_SOURCE_DIR) + "/tools/tessily_story/fixtures/tasks_sample_line_npcs.jsonl");
    ASSERT_TRUE(fixture);
    for (std::string line; std::getline(fixture, line);) want.push_back(nlohmann::json::parse(line));
    EXPECT_EQ(got, want);

    // The line plays in world 1 as the world switch enters it: the square's furniture (one per node)
    // streamed in where the camera looks, its click area and the characters' maps came from the content.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), nlohmann::json::parse(R"({"event":"world","world":1,"areas":3,"furniture":8,"clickAreas":1,"maps":true})"));

    // Before the first task: its characters stand, then the behaviour chat: Pella talks (her talk
    // clip, once, loaded with the chat's pack first), Ulbrecht thinks (a one-off expression and a
    // shock balloon).
    std::vector<nlohmann::json> chat;
    for (const auto& e : got) {
        if (e["event"] == "timeline_play") break;
        if (e["event"] == "balloon" || e.value("command", "") == "triggerAction") chat.push_back(e);
    }
    ASSERT_EQ(chat.size(), 4u);
    EXPECT_EQ(chat[0]["id"], 2);
    EXPECT_EQ(chat[0]["action"], 1);
    EXPECT_EQ(chat[1], nlohmann::json::parse(R"({"event":"balloon","id":2,"text":"Lovely day for it.","duration":1.0,"shock":false,"time":0.367})"));
    EXPECT_EQ(chat[2]["id"], 4);
    EXPECT_EQ(chat[2]["action"], 1);
    EXPECT_EQ(chat[3]["id"], 4);
    EXPECT_EQ(chat[3]["shock"], true);
    // Each task's cut-scene between its start and its submit: the behaviour paused, the cut-scene
    // played and ended with success, the task over, the behaviour resumed as its characters are
    // re-placed for that task with the protagonist among them. Where the cut-scene walks the
    // protagonist, she arrives where it sent her before it ends.
    std::vector<std::string> order;
    nlohmann::json walkTo, arrivedAt;
    int64_t task = 0;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        const std::string step = j.value("step", "");
        if (step == "start") task = j["task"];
        if (step == "submit") {
            EXPECT_EQ(order, (std::vector<std::string>{"behaviour_pause", "timeline_play", "timeline_complete", "task_end",
                                                       "behaviour_resume", "npc_placed"}))
                << task;
            order.clear();
            task = 0;
        }
        const std::string event = j.value("event", "");
        // The furniture's lines (camera, blink, choice, built) have a test of their own.
        const bool furniture = event == "camera" || event == "twinkle" || event == "choice" || event == "built";
        if (task == 0 || event.empty() || event == "balloon" || event == "prop" || furniture) continue;
        if (event == "npc") {
            if (j["id"] != 1 || order.size() != 2) continue;
            if (j["command"] == "moveToThenRotateTo") walkTo = j["target"];
            if (j["command"] == "arrived") arrivedAt = j["position"];
            continue;
        }
        if (event == "timeline_complete") {
            EXPECT_EQ(arrivedAt, walkTo) << task;
            walkTo = arrivedAt = nullptr;
        }
        EXPECT_EQ(j["task"], task) << line;
        order.push_back(event);
        if (event == "timeline_complete") {
            EXPECT_EQ(j["reason"], "Success") << line;
        }
        if (event == "npc_placed") {
            bool merin = false;
            for (const auto& npc : j["npcs"]) merin = merin || npc["id"] == 1;
            EXPECT_TRUE(merin) << line;
        }
    }
}

// The task line's characters walk world 1's navigation maps: each walk's way
// runs from where the walker stands to where the cut-scene sends it, keeps
// off the square's default obstacle, and bends round it where the straight
// line would cross it; no walk is refused.
TEST(TessilyStory, TheTaskLinesCharactersWalkRoundTheWorldsObstacles) {
    tools_test::ScratchFolder scratch;
    auto run = Story({"--data", scratch.path() + "/data", "tasks"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* bad : {"can't find Path", "SetLocation failed", "failed"}) EXPECT_EQ(run.err.find(bad), std::string::npos) << run.err;
    std::ifstream source(std::string(TESSILY_STORY_SOURCE_DIR) + "/assets/story/navigation/Navdata_W1A1.json");
    ASSERT_TRUE(source);
    const nlohmann::json box = nlohmann::json::parse(source)["HomeObstacleMapDatas"][0]["map"][0]["polyUV"];
    const float x0 = box[0]["x"], y0 = box[0]["y"], x1 = box[2]["x"], y1 = box[2]["y"];
    auto inside = [&](float x, float y) { return x > x0 && x < x1 && y > y0 && y < y1; };
    int walks = 0, bent = 0;
    nlohmann::json path;
    for (const auto& e : TaskLineEvents(run.out)) {
        if (e.value("command", "") == "path") {
            path = e["points"];
            ASSERT_GE(path.size(), 2u) << e;
            for (const auto& p : path) EXPECT_FALSE(inside(p[0], p[1])) << e;
            continue;
        }
        if (e.value("command", "") != "moveToThenRotateTo") continue;
        ASSERT_FALSE(path.is_null()) << "a walk without its way: " << e;
        EXPECT_EQ(path.front(), e["position"]) << e;
        EXPECT_EQ(path.back(), e["target"]) << e;
        // The straight line's middle stands in the obstacle only where the way bends.
        const float mx = (path.front()[0].get<float>() + path.back()[0].get<float>()) / 2;
        const float my = (path.front()[1].get<float>() + path.back()[1].get<float>()) / 2;
        if (inside(mx, my)) {
            EXPECT_GT(path.size(), 2u) << e;
            ++bent;
        }
        ++walks;
        path = nullptr;
    }
    EXPECT_GT(walks, 0);
    EXPECT_EQ(bent, 1);
}

// The furniture as the player meets it in the task line, in world 1 entered
// through the story world's entry: before each task's cut-scene the world's
// camera controller brings the task's first furniture into view, at the
// camera place the content records for it; task 10101002's cut-scene builds
// the square's bench in its second style; task 10101003's cut-scene opens the
// bench's style choice, the bench blinks until the screen confirms the first
// style, the confirmation waits for the cut-scene's end, and the end shows
// the chosen bench.
TEST(TessilyStory, TheTaskLineMovesTheCameraToEachTasksFurnitureAndBuildsAndChoosesTheBench) {
    tools_test::ScratchFolder scratch;
    auto run = Story({"--data", scratch.path() + "/data", "tasks"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    // The recorded camera places of the furniture of world 1's two areas, from the content's source.
    std::map<int64_t, nlohmann::json> recorded;
    for (const char* area : {"fid_set_w01a01.json", "fid_set_w01a02.json"}) {
        std::ifstream source(std::string(TESSILY_STORY_SOURCE_DIR) + "/assets/story/" + area);
        ASSERT_TRUE(source) << area;
        const nlohmann::json fids = nlohmann::json::parse(source);
        for (const auto& row : fids["FidCameraPoses"])
            if (row.contains("CameraPos"))
                recorded[row["Fid"].get<int64_t>()] = nlohmann::json::array({row["CameraPos"][0], row["CameraPos"][1]});
    }

    constexpr int64_t bench1 = 10101100100100, bench2 = 10101100100200;
    std::map<int64_t, std::vector<nlohmann::json>> byTask;
    std::vector<nlohmann::json> blinks;
    int cameras = 0;
    int64_t task = 0;
    for (const auto& e : TaskLineEvents(run.out)) {
        const std::string event = e["event"];
        if (event == "timeline_play") task = e["task"];
        if (event == "camera") {
            SCOPED_TRACE(e.dump());
            ++cameras;
            EXPECT_TRUE(e["moved"].get<bool>());
            ASSERT_EQ(recorded.count(e["fid"].get<int64_t>()), 1u);
            EXPECT_EQ(e["position"], recorded[e["fid"].get<int64_t>()]);
        }
        if (event == "twinkle") blinks.push_back(e);
        if (event == "choice" || event == "twinkle" || event == "built" || event == "timeline_complete") byTask[task].push_back(e);
    }
    // One camera move a task, the first to the task line's first furniture (the square's node 0).
    EXPECT_GE(cameras, 8);
    EXPECT_NE(run.out.find(R"({"event":"camera","task":10101001,"fid":10101100000100,"moved":true,"position":[-3.0,-3.0]})"),
              std::string::npos);

    const auto built = [](int64_t from, int64_t now) {
        return nlohmann::json{{"area", 1}, {"node", 1}, {"from", from}, {"now", now}, {"shown", true}};
    };
    ASSERT_FALSE(byTask[10101002].empty());
    EXPECT_EQ(byTask[10101002].back()["built"], nlohmann::json::array({built(bench1, bench2)}));

    const std::vector<nlohmann::json> want = {
        {{"event", "choice"}, {"step", "open"}, {"group", 10101100100000}, {"styles", nlohmann::json::array({bench1, bench2})}},
        {{"event", "twinkle"}, {"fid", bench2}, {"on", true}},
        {{"event", "choice"}, {"step", "confirm"}, {"group", 10101100100000}, {"index", 0}, {"waiting", true}},
        {{"event", "twinkle"}, {"fid", bench2}, {"on", false}},
        {{"event", "timeline_complete"}, {"task", 10101003}, {"realFinish", true}, {"reason", "Success"}},
        {{"event", "built"}, {"task", 10101003}, {"built", nlohmann::json::array({built(bench2, bench1)})}},
    };
    EXPECT_EQ(byTask[10101003], want);
    // The bench is the only furniture that blinked, and nothing blinks once the line is over.
    EXPECT_EQ(blinks.size(), 2u);

    // The same on every run.
    tools_test::ScratchFolder again;
    auto second = Story({"--data", again.path() + "/data", "tasks"}, again);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, run.out);
}

TEST(TessilyStory, TasksCrossIntoTheSecondAreaAndASecondRunResumes) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    auto first = Story({"--data", data, "--budget", "10", "tasks"}, scratch);
    ASSERT_EQ(first.status, 0) << first.err;
    auto a = Lines(first.out, true);
    ASSERT_FALSE(a.empty());
    ASSERT_GE(a.size(), 4u);
    EXPECT_EQ(a[0], nlohmann::json::parse(R"({"step":"load","task":10101,"new":[10101001]})"));
    // The scripts read the chapter, the area chain and the conversion table from their rows.
    EXPECT_EQ(a[1], nlohmann::json::parse(R"({"step":"chapter","task":10101001,"new":[10101001,10101008]})"));
    EXPECT_EQ(a[2], nlohmann::json::parse(R"({"step":"areas","task":10101,"new":[10101,10102]})"));
    EXPECT_EQ(a[3], nlohmann::json::parse(R"({"step":"convert","task":10101001,"new":[10101]})"));
    // The branch: both windows open at once; the join waits for the second.
    EXPECT_NE(first.out.find(R"({"step":"submit","task":10101002,"new":[10101003,10101004]})"), std::string::npos);
    EXPECT_NE(first.out.find(R"({"step":"submit","task":10101003,"new":[]})"), std::string::npos);
    EXPECT_NE(first.out.find(R"({"step":"submit","task":10101008,"new":[10102001]})" "\n" R"({"step":"reload","task":10102)"),
              std::string::npos);
    EXPECT_EQ(a.back(), nlohmann::json::parse(R"({"step":"submit","task":10102002,"new":[]})"));
    // The first task of each area plays its dialog cut-scene between its start and its submit: the
    // same lines as the dialog viewer prints for those dialogs, each dialog closed by its finish.
    auto told = [](const std::string& out, const std::set<int64_t>& dialogs, bool withTask) {
        std::vector<std::string> lines;
        int64_t task = 0;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line);
            const std::string step = j.value("step", "");
            if (step == "start" || step == "submit") task = step == "start" ? j["task"].get<int64_t>() : 0;
            if (!j.contains("dialog") || !dialogs.count(j["dialog"].get<int64_t>())) continue;
            // The box's look follows the screen's earlier lines, which differ between the runs.
            for (const char* look : {"plate", "pointers", "backdrop"}) j.erase(look);
            lines.push_back((withTask ? std::to_string(task) + " " : std::string()) + j.dump());
        }
        return lines;
    };
    const std::set<int64_t> taskDialogs{1010100101, 1010100102, 1010200101};
    std::vector<std::string> viewer;
    for (const char* area : {"10101001", "10102001"})
        for (const auto& line : told(Story({"dialog", area}, scratch).out, taskDialogs, false))
            viewer.push_back((std::string(area) + " ") + line);
    ASSERT_EQ(viewer.size(), 10u);
    EXPECT_EQ(told(first.out, taskDialogs, true), viewer);

    auto second = Story({"--data", data, "tasks"}, scratch);
    ASSERT_EQ(second.status, 0) << second.err;
    auto b = Lines(second.out, true);
    ASSERT_GE(b.size(), 6u);
    EXPECT_EQ(b[0]["step"], "load");
    EXPECT_EQ(b[0]["task"], 10102);
    EXPECT_EQ(b[1]["step"], "chapter");
    EXPECT_EQ(b[1]["task"], 10102001);
    EXPECT_EQ(b[4], nlohmann::json::parse(R"({"step":"start","task":10102003,"new":[]})"));
    EXPECT_EQ(b.back(), nlohmann::json::parse(R"({"step":"done","task":10102,"new":[]})"));
    // The rest of the line has no cut-scenes.
    EXPECT_EQ(second.out.find("\"dialog\""), std::string::npos);
    // The archive was stored where the main line keeps it.
    EXPECT_TRUE(fs::exists(data + "/player/TaskData/TaskArchive.bin"));
}


// ---- the programs tell the truth ----

std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Runs `tasks` over data, reading its lines as they come, and kills it the
// moment a line meets stop; the lines it printed up to then.
std::vector<nlohmann::json> TasksKilledAt(const std::function<bool(const nlohmann::json&)>& stop, const std::string& data,
                                          const tools_test::ScratchFolder& scratch) {
    std::vector<nlohmann::json> lines;
    tools_test::RunKilledAtLine(TESSILY_STORY_PATH, {"--data", data, "tasks"}, scratch.path() + "/killed_stderr",
                                [&](const std::string& line) {
                                    lines.push_back(nlohmann::json::parse(line));
                                    return stop(lines.back());
                                });
    return lines;
}

// The tasks a killed run said it submitted, killed at its n-th submit line.
std::vector<int> TasksKilledAtSubmit(int n, const std::string& data, const tools_test::ScratchFolder& scratch) {
    int seen = 0;
    std::vector<int> submitted;
    for (const auto& j : TasksKilledAt([&](const nlohmann::json& j) { return j.value("step", "") == "submit" && ++seen == n; }, data, scratch))
        if (j.value("step", "") == "submit") submitted.push_back(j.at("task").get<int>());
    return submitted;
}

std::vector<int> Submits(const std::string& out) {
    std::vector<int> tasks;
    for (const auto& j : JsonLines(out))
        if (j.value("step", "") == "submit") tasks.push_back(j.at("task").get<int>());
    return tasks;
}

TEST(TessilyStoryTruth, ASubmitLineIsPrintedOnlyOnceTheArchiveHoldsIt) {
    tools_test::ScratchFolder scratch;
    const auto whole = Story({"--data", scratch.path() + "/whole", "tasks"}, scratch);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::vector<int> line = Submits(whole.out);
    ASSERT_GE(line.size(), 6u);
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("killed at submit " + std::to_string(n));
        const std::string data = scratch.path() + "/killed" + std::to_string(n);
        const std::vector<int> told = TasksKilledAtSubmit(n, data, scratch);
        ASSERT_EQ(told.size(), static_cast<size_t>(n));
        // What the killed run told is in the archive: the rerun goes on after it.
        const auto rerun = Story({"--data", data, "tasks"}, scratch);
        ASSERT_EQ(rerun.status, 0) << rerun.err;
        const std::vector<int> rest = Submits(rerun.out);
        for (int task : told) EXPECT_EQ(std::count(rest.begin(), rest.end(), task), 0) << task << " submitted twice";
        ASSERT_FALSE(rest.empty());
        EXPECT_EQ(rest.back(), line.back());
    }
}

TEST(TessilyStoryTruth, AKilledSavesTemporaryFileIsRemovedAtTheNextStart) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    auto first = Story({"--data", data, "--budget", "1", "tasks"}, scratch);
    ASSERT_EQ(first.status, 0) << first.err;
    fs::path archive;
    for (const auto& e : fs::recursive_directory_iterator(data))
        if (e.path().filename() == "TaskArchive.bin") archive = e.path();
    ASSERT_FALSE(archive.empty()) << "no TaskArchive.bin under " << data;
    // What a save killed before its rename leaves, and a file that only looks like one.
    const fs::path left = archive.string() + ".tmp-Kq3x9Z", other = archive.string() + ".tmp-notours";
    std::ofstream(left) << "half a save";
    std::ofstream(other) << "kept";
    // Gone by the first step of the next run (after the world's line), before it saves anything.
    const auto lines = TasksKilledAt([](const nlohmann::json& j) { return j.contains("step"); }, data, scratch);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().value("step", ""), "load");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(other));
}

// A damaged task archive is not read as a fresh start: the run fails naming
// it and the file stays as it was. A root offset changed to lead to another
// table inside the archive verifies as a table by itself: refused all the same.
TEST(TessilyStoryTruth, ADamagedTaskArchiveFailsTheRunAndIsKept) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    auto first = Story({"--data", data, "--budget", "1", "tasks"}, scratch);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string archive = data + "/player/TaskData/TaskArchive.bin";
    const std::string stored = tools_test::Slurp(archive);
    ASSERT_GT(stored.size(), static_cast<size_t>(static_cast<uint8_t>(stored[0]) | 0x80) + 8) << "the root moved stays inside";
    std::string rooted = stored;
    rooted[0] = static_cast<char>(rooted[0] ^ 0x80);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"the root offset's top bit flipped", rooted},
                 {"cut short", stored.substr(0, stored.size() / 2)},
                 {"not an archive", "not an archive"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(archive, std::ios::binary | std::ios::trunc) << c.bytes;
        auto r = Story({"--data", data, "tasks"}, scratch);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("the archive " + archive + " holds progress that could not be read"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("\"step\":\"load\""), std::string::npos) << r.out;
        EXPECT_EQ(tools_test::Slurp(archive), c.bytes);
    }
}

TEST(TessilyStoryTruth, ACutTableFailsTheWorldsAndTasksRunsNamingIt) {
    struct Case {
        std::vector<std::string> order;
        const char* file;
        const char* table;
    };
    // Tables the runs read past their batch, and so went on without.
    for (const Case& c : {Case{{"worlds", "2"}, "FurnitureID_W02_c.bytes", "cannot load FurnitureID_W02_c.bin: its bytes are damaged"},
                          Case{{"worlds", "2"}, "CameraData_camera_map.bytes", "cannot load CameraData/camera_map.bin"},
                          Case{{"tasks"}, "AnimationLoad_MERIN.bytes", "cannot load AnimationLoad/MERIN.bin: its bytes are damaged"},
                          Case{{"tasks"}, "AnimationLoad_MoveSpeed.bytes", "cannot load AnimationLoad/MoveSpeed.bin"},
                          Case{{"tasks"}, "Navdata_W1A1.bytes", "world 1: cannot load Navdata_W1A1.bin"},
                          Case{{"tasks"}, "Worlds.bytes", "the worlds table (Worlds.bin) has no row of world 1"}}) {
        SCOPED_TRACE(c.file);
        tools_test::ScratchFolder scratch;
        const fs::path assets = fs::path(scratch.path()) / "assets";
        fs::copy(TESSILY_STORY_ASSETS_DIR, assets, fs::copy_options::recursive);
        fs::resize_file(assets / c.file, fs::file_size(assets / c.file) / 2);
        std::vector<std::string> args = {"--assets", assets.string(), "--data", scratch.path() + "/data"};
        args.insert(args.end(), c.order.begin(), c.order.end());
        auto r = Story(args, scratch);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.table), std::string::npos) << r.err;
    }
}

TEST(TessilyStoryTruth, AnUnknownCharacterIsNamedAndAClampedTargetSaysSo) {
    tools_test::ScratchFolder scratch;
    const std::string data = scratch.path() + "/data";
    auto unknown = Story({"--data", data, "walk", "--npc", "99", "--to", "20,5"}, scratch);
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("no character 99 in NPCData/NpcConfig.bin"), std::string::npos) << unknown.err;
    EXPECT_EQ(unknown.err.find("navigation tables"), std::string::npos) << unknown.err;

    auto far = Story({"--data", data, "walk", "--npc", "2", "--to", "999,999"}, scratch);
    ASSERT_EQ(far.status, 0) << far.err;
    const auto lines = JsonLines(far.out);
    const auto& done = lines.back();
    EXPECT_EQ(done.at("arrived"), true);
    EXPECT_EQ(done.at("clamped"), true);
    EXPECT_EQ(done.at("to"), nlohmann::json::array({999.0, 999.0}));
    EXPECT_NE(done.at("x"), 999.0);
    for (const auto& l : lines) {
        if (l.value("event", "") == "arrived") {
            EXPECT_EQ(l.at("clamped"), true);
        }
    }
    auto near = Story({"--data", data, "walk", "--npc", "2", "--to", "20,5"}, scratch);
    ASSERT_EQ(near.status, 0) << near.err;
    EXPECT_EQ(JsonLines(near.out).back().at("clamped"), false);
}

TEST(TessilyStoryTruth, ADataFolderThatIsAFileFailsEverySubcommandNamingIt) {
    tools_test::ScratchFolder scratch;
    const std::string file = scratch.path() + "/not_a_folder";
    std::ofstream(file) << "x";
    for (const std::vector<std::string>& order :
         {std::vector<std::string>{"dialog", "10101"}, {"worlds", "2"}, {"walk"}, {"tasks"}, {"state", "--world", "2"},
          {"scene", "--world", "2"}, {"cutscene", "sample_markers"}, {"walk", "--npc", "2", "--to", "20,5"}}) {
        std::vector<std::string> args = {"--data", file};
        args.insert(args.end(), order.begin(), order.end());
        auto r = Story(args, scratch);
        EXPECT_EQ(r.status, 1) << testing::PrintToString(order);
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(TessilyStoryTruth, TheSourceFolderAsAssetsReadsTheBuiltContent) {
    tools_test::ScratchFolder scratch;
    const std::string source = std::string(TESSILY_STORY_SOURCE_DIR) + "/assets/story";
    auto walk = Story({"--assets", source, "--data", scratch.path() + "/walk", "walk"}, scratch);
    ASSERT_EQ(walk.status, 0) << walk.err;
    EXPECT_EQ(JsonLines(walk.out).back().at("arrived"), true);
    EXPECT_EQ(walk.out, Story({"--data", scratch.path() + "/walk", "walk"}, scratch).out);
    auto cutscene = Story({"--assets", source, "--data", scratch.path() + "/cut", "cutscene", "sample_markers"}, scratch);
    EXPECT_EQ(cutscene.status, 0) << cutscene.err;
}

// The story plays from any copy of its source folder, whose files have new
// times (a designer's copy, another checkout): the same lines as the sample's
// own folder; an edited source's built file is made for the run and used, the
// build's own left alone.
// Every subcommand keeps what it writes of the player in its data folder (a
// scratch one without --data), never under the user's home.
TEST(TessilyStoryTruth, NoSubcommandWritesUnderTheHomeFolder) {
    tools_test::ScratchFolder scratch;
    const std::string home = scratch.path() + "/home";
    fs::create_directories(home);
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    std::vector<std::pair<std::string, int>> statuses;
    for (const std::vector<std::string>& order :
         {std::vector<std::string>{"dialog", "10101"}, {"worlds", "2"}, {"walk"}, {"tasks"}, {"state", "--world", "2"},
          {"scene", "--world", "2"}, {"cutscene", "sample_dialog"}, {"walk", "--npc", "2", "--to", "20,5"}})
        statuses.emplace_back(order.front(), Story(order, scratch).status);
    ::setenv("HOME", savedHome.c_str(), 1);
    if (xdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    for (const auto& [order, status] : statuses) EXPECT_EQ(status, 0) << order;
    EXPECT_TRUE(fs::is_empty(home)) << fs::recursive_directory_iterator(home)->path();
}

TEST(TessilyStoryTruth, ACopyOfTheSourceFolderPlaysTheStoryAndItsEditsShow) {
    tools_test::ScratchFolder scratch;
    const fs::path copy = fs::path(scratch.path()) / "story";
    fs::copy(std::string(TESSILY_STORY_SOURCE_DIR) + "/assets/story", copy, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(copy))
        fs::last_write_time(entry.path(), fs::file_time_type::clock::now() + std::chrono::hours(1));
    const auto sample = Story({"--data", scratch.path() + "/a", "scene", "--world", "2"}, scratch);
    ASSERT_EQ(sample.status, 0) << sample.err;
    const auto copied = Story({"--assets", copy.string(), "--data", scratch.path() + "/b", "scene", "--world", "2"}, scratch);
    ASSERT_EQ(copied.status, 0) << copied.err;
    EXPECT_EQ(copied.out, sample.out);

    // One task mapping row fewer in the copy: its table is built again and read.
    const fs::path mapping = copy / "task_id_mapping_w2.json";
    nlohmann::json table = nlohmann::json::parse(tools_test::Slurp(mapping.string()));
    table["Data"].erase(table["Data"].size() - 1);
    std::ofstream(mapping) << table.dump(1);
    const std::string shipped = tools_test::Slurp(std::string(TESSILY_STORY_ASSETS_DIR) + "/TaskData_TaskIDMapping_W2.bytes");
    const auto edited = Story({"--assets", copy.string(), "--data", scratch.path() + "/c", "worlds", "2"}, scratch);
    ASSERT_EQ(edited.status, 0) << edited.err;
    const nlohmann::json first = Lines(edited.out).front();
    EXPECT_EQ(first["table"], "TaskData/TaskIDMapping_W2.bin") << first;
    EXPECT_EQ(first["rows"], 5) << first;
    EXPECT_EQ(tools_test::Slurp(std::string(TESSILY_STORY_ASSETS_DIR) + "/TaskData_TaskIDMapping_W2.bytes"), shipped);
}

TEST(TessilyStoryTruth, AWrongFieldOfAScriptExitsTwoNamingTheStepAndField) {
    tools_test::ScratchFolder scratch;
    const std::string src = std::string(TESSILY_STORY_SOURCE_DIR) + "/assets/story/";
    std::ifstream walkIn(src + "walk_w2.json"), stateIn(src + "state_w2.json");
    const nlohmann::json walk = nlohmann::json::parse(walkIn), state = nlohmann::json::parse(stateIn);
    struct Case {
        bool walk;
        nlohmann::json::json_pointer field;
        nlohmann::json value;
        const char* told;
    };
    using P = nlohmann::json::json_pointer;
    const Case cases[] = {
        {true, P("/changes/0/fid"), "a sofa", "changes[0]: field \"fid\": must be an integer"},
        {true, P("/changes/0/node"), 1e20, "changes[0]: field \"node\": must be an integer"},
        {true, P("/open"), nlohmann::json::array({2, 100}), "the walk: field \"open\": must be an integer from 0 to 99"},
        {true, P("/walker/npc"), 4294967296LL, "walker: field \"npc\""},
        {true, P("/walker/start/x"), "left", "walker.start: field \"x\": must be a number"},
        {true, P("/walker/speed"), 0, "walker: field \"speed\""},
        {true, P("/talk/2/t"), nlohmann::json::object(), "talk[2]: field \"t\""},
        {true, P("/props/0/show"), -1, "props[0]: field \"show\""},
        {true, P("/covers/areas/0/clickArea"), nlohmann::json::array({1, 2}), "covers: areas[0]: field \"clickArea\""},
        {true, P("/open"), "the bakery", "the walk: field \"open\": must be an array of integers"},
        {false, P("/frames/2/camera"), nlohmann::json::array({1}), "frames[2]: field \"camera\""},
        {false, P("/frames/1/patches"), nlohmann::json::array({{{"type", "Style"}, {"area", 1}, {"node", 1}, {"value", "x"}}}),
         "frames[1]: patches[0]: field \"value\""},
        {false, P("/frames/0/level"), 1e12, "frames[0]: field \"level\""},
        {false, P("/camera/width"), -5, "camera: field \"width\""},
    };
    // A walk script is read from the story's source folder: a copy of the sample's with it edited.
    const std::string folder = scratch.path() + "/script";
    fs::copy(src, folder, fs::copy_options::recursive);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        nlohmann::json script = c.walk ? walk : state;
        script[c.field] = c.value;
        const std::string file = c.walk ? folder + "/walk_w2.json" : folder + "/state.json";
        std::ofstream(file) << script.dump();
        const std::vector<std::string> args =
            c.walk ? std::vector<std::string>{"--assets", folder, "--data", scratch.path() + "/data", "walk"}
                   : std::vector<std::string>{"--data", scratch.path() + "/data", "state", "--world", "2", "--script", file};
        auto r = Story(args, scratch);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(TessilyStoryTruth, AWrongFieldOfTheHomeScenesWalkExitsTwoNamingTheStepAndField) {
    tools_test::ScratchFolder scratch;
    const fs::path assets = fs::path(scratch.path()) / "assets";
    fs::copy(TESSILY_STORY_ASSETS_DIR, assets, fs::copy_options::recursive);
    std::ifstream in(std::string(TESSILY_STORY_SOURCE_DIR) + "/assets/story/home_scene/home_scene.json");
    const nlohmann::json sample = nlohmann::json::parse(in);
    using P = nlohmann::json::json_pointer;
    for (const auto& [field, value, told] : std::vector<std::tuple<P, nlohmann::json, std::string>>{
             {P("/walk/1/look"), nlohmann::json::array({"east", 0}), "walk[1]: field \"look\": must be a number"},
             {P("/walk/2/seconds"), 1e9, "walk[2]: field \"seconds\""},
             {P("/characters/0/npcId"), 2.5, "characters[0]: field \"npcId\""},
             {P("/clickAreas/0"), "../../elsewhere.json", "field \"clickAreas\""},
             {P("/statusButtons/0"), 102, "field \"statusButtons\": must be an integer from 10001"},
             {P("/walk/17/areaStatus/downloaded"), "10201", "walk[17]: areaStatus: field \"downloaded\""}}) {
        SCOPED_TRACE(told);
        nlohmann::json scene = sample;
        scene[field] = value;
        std::ofstream(assets / "home_scene" / "home_scene.json") << scene.dump();
        auto r = Story({"--assets", assets.string(), "--data", scratch.path() + "/data", "worlds", "2"}, scratch);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
    }
}

// The lines a clean sample run must never print on stderr.
bool WarnsOrErrs(const std::string& err) {
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[W]", 0) == 0 || line.rfind("[E]", 0) == 0) return true;
    return false;
}

TEST(TessilyStoryTruth, TheReadmesSampleRunsPrintNoWarningOrError) {
    tools_test::ScratchFolder scratch;
    std::vector<std::vector<std::string>> orders = {
        {"worlds", "2"}, {"tasks"}, {"walk"}, {"walk", "--npc", "2", "--to", "20,5"}, {"state", "--world", "2"},
        {"--frames", "8", "scene", "--world", "2"}, {"dialog", "10101"}};
    // Every sample cut-scene (a "<name>_pack" file describes a cut-scene's pack).
    for (const auto& e : fs::directory_iterator(std::string(TESSILY_STORY_ASSETS_DIR) + "/cutscenes")) {
        const std::string name = e.path().stem().string();
        if (e.path().extension() == ".json" && !name.ends_with("_pack")) orders.push_back({"cutscene", name});
    }
    ASSERT_GT(orders.size(), 7u) << "no sample cut-scenes";
    int n = 0;
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::PrintToString(order));
        std::vector<std::string> args = {"--data", scratch.path() + "/data" + std::to_string(n++)};
        args.insert(args.end(), order.begin(), order.end());
        auto r = Story(args, scratch);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(WarnsOrErrs(r.err)) << r.err;
    }
}

}  // namespace tessily_story_test
}  // namespace
