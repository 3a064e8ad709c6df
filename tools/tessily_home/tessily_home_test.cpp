// The headless home world: a pan over the sample world prints its frames and
// its ready line, the same on every run; bad orders and missing content fail
// with their own exit status.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "home/format/persistent_data.h"
#include "home/world_data/utility.h"
#include "net/loopback/loopback_game_server.h"
#include "net/loopback/test_certificate.h"
#include "tools/shared/line_writer.h"
#include "tools/testing/tools_test_support.h"

namespace {
namespace tessily_home_test {

using tools_test::RunProgram;

std::string Source() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

tools_test::Run Home(std::vector<std::string> args, const tools_test::ScratchFolder& scratch) {
    args.insert(args.begin(), {"--assets", Source() + "/assets/home", "--data", scratch.path() + "/data"});
    return RunProgram(TESSILY_HOME_PATH, args, scratch.path());
}

std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// A game server on 127.0.0.1 with a certificate of its own, the CA file in the scratch folder.
struct GameServer {
    explicit GameServer(const tools_test::ScratchFolder& scratch)
        : cert(QuorNetwork::TestCertificate::Make("localhost", {"localhost"}, {"127.0.0.1"})),
          ca(scratch.Put("ca.pem", cert.certPem)),
          server([this] {
              QuorNetwork::LoopbackGameServer::Options options;
              options.certPem = cert.certPem;
              options.keyPem = cert.keyPem;
              return options;
          }()) {}
    QuorNetwork::TestCertificate cert;
    std::string ca;
    QuorNetwork::LoopbackGameServer server;
};

// The one block a one-block window over (8, 8) shows.
const std::vector<std::string> kOneBlock = {"--pan", "8,8:8,8", "--load-half", "0", "--unload-half", "0"};
uint64_t OneBlock(const tools_test::ScratchFolder& scratch) {
    const auto plain = Home(kOneBlock, scratch);
    EXPECT_EQ(plain.status, 0) << plain.err;
    const auto lines = Lines(plain.out);
    return lines.empty() ? 0 : lines.front()["active"][0].get<uint64_t>();
}

// Every mode starts the home through the one entry: each ends with the
// same list of what it installed, all set; the scripts' pieces are set
// where the mode loads the scripts.
TEST(TessilyHome, EveryModeStartsTheHomeThroughTheEntry) {
    tools_test::ScratchFolder scratch;
    const std::string home = Source() + "/assets/home";
    struct Mode {
        std::vector<std::string> args;
        bool scripts;
    };
    const std::vector<Mode> modes = {{kOneBlock, false},
                                     {{"--ops", home + "/ops/sample.jsonl"}, false},
                                     {{"--tour", home + "/tours/sample"}, true},
                                     {{"--enter"}, true},
                                     {{"--enter", "--touches", home + "/touches/features.json"}, true}};
    // The fly path service comes with the scripts (its curves are the home's, loaded then).
    const std::set<std::string> scriptPieces = {"NewHomeSystemDataManager.Init", "MonopolyManager.BindBridge",
                                                "FlyPathManager"};
    std::vector<std::string> firstNames;
    for (const Mode& m : modes) {
        std::vector<std::string> args = m.args;
        args.push_back("--wiring");
        const auto run = Home(args, scratch);
        ASSERT_EQ(run.status, 0) << args[0] << "\n" << run.err;
        const auto lines = Lines(run.out);
        ASSERT_FALSE(lines.empty());
        const nlohmann::json& wiring = lines.back().at("wiring");
        std::vector<std::string> names;
        for (const auto& [name, set] : wiring.items()) {
            names.push_back(name);
            EXPECT_TRUE(set.get<bool>() || (!m.scripts && scriptPieces.count(name) != 0)) << args[0] << ": " << name;
        }
        // EngineHook: the mode's frames update the home's services as the game's do.
        for (const char* piece : {"InstallSceneWorldOperatorBindings", "InstallHomeFeatureAdapters", "IHomeFeatureHost",
                                  "InstallHomeFeaturesBindings", "InstallIsoEditMode2Slot", "IIsoWorldSwitcher",
                                  "EngineHook"})
            EXPECT_NE(std::find(names.begin(), names.end(), piece), names.end()) << piece;
        if (firstNames.empty()) firstNames = names;
        EXPECT_EQ(names, firstNames) << args[0];
    }
}

TEST(TessilyHome, EnteringTheHomeRunsTheEntryToTheFirstShownBlocks) {
    tools_test::ScratchFolder scratch;
    const auto first = Home({"--enter"}, scratch);
    ASSERT_EQ(first.status, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
    EXPECT_EQ(Home({"--enter"}, scratch).out, first.out);
    std::vector<std::string> steps;
    std::vector<nlohmann::json> lines;
    std::istringstream in(first.out);
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j.is_object()) {
            steps.push_back(j["step"].get<std::string>());
            lines.push_back(j);
        } else {
            steps.push_back(j.get<std::string>());
        }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"entry", "scene", "SetupWorld", "init", "init", "switch", "WorldReady",
                                               "WorldReady"}));
    EXPECT_EQ(lines[2]["beginPoint"], nlohmann::json({15.0, 15.0}));
    // The entry script matches the old guide's buildings to the owned list.
    // The sample's owned list lacks the three guide buildings the area places.
    EXPECT_EQ(lines[2]["guideFix"], "removed 0 stored 0 added 3") << first.out;
    EXPECT_EQ(lines[3]["reached"], "Done");
    EXPECT_EQ(lines[5]["mainWorld"], true);
    EXPECT_EQ(lines[6]["world"], 1);

    const auto room = Home({"--enter", "--room", "3"}, scratch);
    ASSERT_EQ(room.status, 0) << room.err.substr(room.err.size() > 3000 ? room.err.size() - 3000 : 0);
    const auto roomLines = Lines(room.out.substr(0, room.out.rfind("\"WorldReady\"")));
    EXPECT_EQ(roomLines[5]["room"], 3);
    EXPECT_EQ(roomLines[5]["needCheckCamera"], false);
    EXPECT_EQ(roomLines[6]["scene"], "RoomWorld");
    EXPECT_EQ(roomLines[6]["room"], 3);

    const auto visit = Home({"--enter", "--friend", "77"}, scratch);
    ASSERT_EQ(visit.status, 0);
    const auto visitLines = Lines(visit.out.substr(0, visit.out.rfind("\"WorldReady\"")));
    EXPECT_EQ(visitLines[3]["friendAccess"], true);
    EXPECT_TRUE(visitLines[2]["guideFix"].is_null());  // a friend's home is not repaired
    EXPECT_EQ(Home({"--friend", "77"}, scratch).status, 2);
}

TEST(TessilyHome, TheReportsOfTheEnteredHomeAsJson) {
    tools_test::ScratchFolder scratch;
    const auto run = Home({"--enter", "--report"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    // The reports read the block cache of the player shown, whose file opens.
    EXPECT_EQ(run.err.find("[E]"), std::string::npos) << run.err;
    std::vector<nlohmann::json> reports;
    for (const auto& j : Lines(run.out))
        if (j.is_object() && j["step"] == "report") reports.push_back(j);
    ASSERT_EQ(reports.size(), 2u);
    // Nothing saved yet: the guide home's port and cottage.
    EXPECT_EQ(reports[0]["objResults"], nlohmann::json::parse(R"([{"count":1,"objectId":1100001010},{"count":1,"objectId":1200001010}])"));
    EXPECT_EQ(reports[0]["buildings"].size(), 2u);
    EXPECT_EQ(reports[1]["report"], "forbiddenZones");
    EXPECT_EQ(reports[1]["errorCount"], 0);
    EXPECT_EQ(Home({"--report"}, scratch).status, 2);
}

TEST(TessilyHome, TheFeatureScriptStoresTakesOutThrowsAndDumpsTheSameOnTwoRuns) {
    tools_test::ScratchFolder scratch, other;
    const std::vector<std::string> args = {"--enter", "--touches", Source() + "/assets/home/touches/features.json"};
    const auto first = Home(args, scratch);
    ASSERT_EQ(first.status, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
    EXPECT_EQ(Home(args, other).out, first.out);
    std::map<std::string, nlohmann::json> last;
    std::vector<nlohmann::json> landed, dice;
    for (const auto& l : Lines(first.out)) {
        if (!l.is_object()) continue;
        if (l.contains("landed")) landed.push_back(l);
        if (l.value("step", "") == "dice") dice.push_back(l);
        if (l.contains("step")) last[l["step"].get<std::string>()] = l;
    }
    // Stored: the tapped house joins its two stored copies; the tower is taken out and placed.
    const uint64_t house = 110010000100000000ull, tower = 110030000100000000ull;
    EXPECT_EQ(last["warehouse"]["warehouse"]["stored"], nlohmann::json({{house, 2}, {tower, 1}}));
    EXPECT_EQ(last["store"]["warehouse"]["stored"], nlohmann::json({{house, 3}, {tower, 1}}));
    EXPECT_EQ(last["takeOut"]["func"], 301);
    EXPECT_EQ(last["end"]["warehouse"]["actions"], nlohmann::json({{house, 1}, {tower, -1}}));
    EXPECT_TRUE(last["end"]["warehouse"]["changed"].get<bool>());
    bool placed = false;
    for (const auto& b : last["saved"]["buildings"]) placed |= b["object"] == 1100300001 && b["box"] == nlohmann::json({13, 13, 16, 15});  // the tower's 3 x 2 cells
    EXPECT_TRUE(placed);
    // Two throws, a landed line per die; the doubles show their effect.
    ASSERT_EQ(dice.size(), 2u);
    for (const auto& d : dice) EXPECT_TRUE(d["finished"].get<bool>());
    ASSERT_EQ(landed.size(), 4u);
    EXPECT_EQ(landed[0]["effect"], "34");
    EXPECT_EQ(landed[0]["at"], nlohmann::json({2.0, 3.0}));
    EXPECT_FALSE(landed[2].contains("effect"));
    // The terrain views: a unit per cell, four corner weights each.
    const nlohmann::json views = last["terrainViews"];
    EXPECT_EQ(views["units"], 16);
    ASSERT_EQ(views["weights"].size(), 16u);
    for (const auto& corners : views["weights"]) EXPECT_EQ(corners.size(), 4u);
}

TEST(TessilyHome, TheSampleTouchScriptEditsTheHomeTheSameOnTwoRuns) {
    tools_test::ScratchFolder scratch, other;
    const std::vector<std::string> args = {"--enter", "--touches", Source() + "/assets/home/touches/sample.json"};
    const auto first = Home(args, scratch);
    ASSERT_EQ(first.status, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
    EXPECT_EQ(Home(args, other).out, first.out);
    std::vector<nlohmann::json> steps, submits, batches, refusals;
    nlohmann::json saved;
    for (const auto& l : Lines(first.out)) {
        if (!l.is_object()) continue;
        if (l.contains("submit")) submits.push_back(l);
        if (l.contains("selected")) steps.push_back(l);
        if (l.value("step", "") == "saved") saved = l;
        if (l.value("step", "") == "batch") batches.push_back(l);
        if (l.value("event", 0) == 12601) refusals.push_back(l);
    }
    ASSERT_GE(steps.size(), 8u);
    EXPECT_EQ(steps[2]["box"], nlohmann::json({18, 18, 21, 20}));  // the tap picked the house
    // It stands on the edit pad: a tile per cell and four arrows, drawn in the
    // frame (tiles, shadow, arrows); no pad before the pick.
    EXPECT_EQ(steps[2]["pad"], nlohmann::json::parse(R"({"tiles": 6, "arrows": 4, "draws": 3})"));
    EXPECT_FALSE(steps[0].contains("pad"));
    EXPECT_EQ(steps[3]["box"], nlohmann::json({11, 11, 14, 13}));  // dragged with the finger's offset
    EXPECT_EQ(steps[4]["box"], nlohmann::json({11, 11, 13, 14}));  // turned
    ASSERT_EQ(submits.size(), 2u);
    EXPECT_EQ(submits[0]["submit"].get<std::string>().substr(0, 5), "{0|5|");  // position and facing
    EXPECT_EQ(submits[1]["wareHouse"], 1);  // a free shop piece comes as a warehouse add
    const nlohmann::json buildings = saved["buildings"];
    auto standsAt = [&](uint32_t object, nlohmann::json box) {
        for (const auto& b : buildings)
            if (b["object"] == object && b["box"] == box) return true;
        return false;
    };
    EXPECT_TRUE(standsAt(1100100001, {11, 11, 13, 14}));
    EXPECT_FALSE(standsAt(1100100001, {18, 18, 21, 20}));
    EXPECT_TRUE(standsAt(1100200001, {13, 9, 16, 11}));  // the workshop's 3 x 2 cells
    // The road laid over two tiles, each cell listed once: the eraser
    // removed the second, which was painted, with no refusal.
    std::vector<bool> roads;
    for (const auto& r : saved["roads"]) roads.push_back(r["road"].get<int>() != 0);
    EXPECT_EQ(roads, (std::vector<bool>{true, false})) << saved.dump();
    EXPECT_EQ(saved["roads"][1]["cell"], nlohmann::json({10, 14}));
    // Each confirm ran in a modify batch of the entry script's, whose records
    // reached the scripts' finish callback: the move, then the placement.
    ASSERT_EQ(batches.size(), 2u) << first.out;
    for (size_t i = 0; i < batches.size(); ++i) {
        EXPECT_EQ(batches[i]["batch"], i + 1);
        EXPECT_EQ(batches[i]["success"], true);
        EXPECT_GE(batches[i]["records"].get<int>(), 1);
    }
    // Water stroked over the two buildings is refused there (no water on an
    // occupied cell) and paints the free cell; the roads raised no refusal.
    EXPECT_EQ(refusals, std::vector<nlohmann::json>(2, {{"event", 12601}, {"error", 6}})) << first.out;
    EXPECT_EQ(saved["surfaces"], nlohmann::json::parse(R"([{"cell": [10, 12], "surface": 0},
        {"cell": [11, 11], "surface": 3}, {"cell": [13, 9], "surface": 3}])"));
    // The wallpaper brushed along the wall is picked by the wall's outline
    // away from its corner and shown by its style controller.
    std::vector<nlohmann::json> papers, opened, flips, bubbles;
    for (const auto& l : steps) {
        if (l["step"] == "wallpaper") papers.push_back(l["shown"]);
        if (l["step"] == "openZone") opened.push_back(l["buyable"]);
        if (l.contains("flip")) flips.push_back(l["flip"]);
        if (l.contains("bubbles")) bubbles.push_back(l["bubbles"]);
    }
    // The locked cottage and port show their bubbles with the Lock material
    // from the first step on, and nothing in the script unlocks them.
    EXPECT_EQ(bubbles, std::vector<nlohmann::json>{nlohmann::json::parse(
                           R"([{"box": [2, 2, 5, 4], "state": 0, "mesh": "Assets/Home/Features/UnlockBubble.mesh",
                                "material": "Assets/Home/Features/UnlockBubble_Lock.mat"},
                               {"box": [18, 2, 21, 4], "state": 0, "mesh": "Assets/Home/Features/UnlockBubble.mesh",
                                "material": "Assets/Home/Features/UnlockBubble_Lock.mat"}])")});
    EXPECT_TRUE(steps.front().contains("bubbles"));
    // The turned house shows its Up mesh once it stands at its new box: Up
    // picks with the front outline, mirrored.
    EXPECT_EQ(flips, std::vector<nlohmann::json>{nlohmann::json::parse(
                         R"([{"box": [11, 11, 13, 14], "direction": 3, "mesh": "Assets/CodeGenData/IsometricEngine/Runtime/SceneObject/1/1001/1100100001_3.mesh",
                              "clickAreas": "front", "outlines": 1, "flipX": -1}])")});
    EXPECT_EQ(papers, std::vector<nlohmann::json>{nlohmann::json::parse(
                          R"([{"wall": [16, 15, 20, 16], "wallpaper": 2, "material": "Assets/AX/WH/Mnw_01/Paper_2.mat",
                               "held": true}])")});
    // Opening a zone makes the locked zones its links name buyable; the
    // first zone's neighbours were past locked already.
    EXPECT_EQ(opened, (std::vector<nlohmann::json>{nlohmann::json::array(), nlohmann::json::parse("[[8, 40], [40, 40]]")}));

    // A later run's reports read the saved blocks, not the guide's.
    auto reportedBoxes = [&](const tools_test::Run& run) {
        std::vector<std::pair<uint32_t, nlohmann::json>> out;
        for (const auto& j : Lines(run.out))
            if (j.is_object() && j.value("report", "") == "objects")
                for (const auto& b : j["buildings"]) out.emplace_back(b["objectConfigId"].get<uint32_t>(), b["box"]);
        return out;
    };
    // The edit journal of the run is in the data folder's persistent files.
    std::string journal;
    {
        std::ifstream in(scratch.path() + "/data/files/IsoWorldRecorder.bytes");
        journal.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(journal.find("] AutoSaveBlockData  "), std::string::npos) << journal.substr(0, 2000);
    EXPECT_NE(journal.find("] ApplyModifyData ModifyMode:"), std::string::npos);
    const auto later = Home({"--enter", "--report"}, scratch);
    ASSERT_EQ(later.status, 0) << later.err.substr(later.err.size() > 3000 ? later.err.size() - 3000 : 0);
    const auto boxes = reportedBoxes(later);
    auto reported = [&](uint32_t object, nlohmann::json box) {
        return std::find(boxes.begin(), boxes.end(), std::make_pair(object, box)) != boxes.end();
    };
    EXPECT_TRUE(reported(1100100001, {11, 11, 13, 14}));
    EXPECT_TRUE(reported(1100200001, {13, 9, 16, 11}));
    EXPECT_FALSE(reported(1100100001, {18, 18, 21, 20}));
    EXPECT_EQ(Home({"--enter", "--report"}, scratch).out, later.out);
    // A damaged copy is set aside with a warning and the guide's blocks are read instead.
    tools_test::ScratchFolder fresh;
    const auto guide = reportedBoxes(Home({"--enter", "--report"}, fresh));
    const std::string keptFile = scratch.path() + "/data/home_saved_blocks.json";
    std::ofstream(keptFile) << "{\"blocks\": [{\"tp\": 1}";
    const auto damaged = Home({"--enter", "--report"}, scratch);
    ASSERT_EQ(damaged.status, 0);
    EXPECT_NE(damaged.err.find("damaged file " + keptFile + " (not a saved-blocks file), moved to " + keptFile + ".damaged"),
              std::string::npos)
        << damaged.err;
    EXPECT_EQ(tools_test::Slurp(keptFile + ".damaged"), "{\"blocks\": [{\"tp\": 1}");
    EXPECT_EQ(reportedBoxes(damaged), guide);
}

TEST(TessilyHome, ABadTouchScriptIsABadOrder) {
    tools_test::ScratchFolder scratch;
    const std::string bad = scratch.path() + "/bad.json";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"not json", "{"},
        {"no steps", R"({"touches": []})"},
        {"unknown step", R"({"steps": [{"op": "fly"}]})"},
        {"cell not two integers", R"({"steps": [{"op": "tap", "cell": [1.5, 2]}]})"},
    };
    for (const auto& c : cases) {
        std::ofstream(bad) << c.text;
        EXPECT_EQ(Home({"--enter", "--touches", bad}, scratch).status, 2) << c.name;
    }
    EXPECT_EQ(Home({"--touches", bad}, scratch).status, 2);
}

// Every script is read and checked whole before the world starts: a value of
// the wrong type or out of its range, or a key the step does not take, is a
// bad order naming the step and the field, and nothing runs.
TEST(TessilyHome, ScriptsAreCheckedWholeNamingTheStepAndTheField) {
    tools_test::ScratchFolder scratch;
    const struct {
        const char* mode;
        std::string text;
        std::string fault;
    } cases[] = {
        {"--touches", R"({"steps": [{"op": "tap", "cell": [4294967296, 2]}]})", "step 1 (tap): cell[0]: 4294967296 is not"},
        {"--touches", R"({"steps": [{"op": "rotate"}, {"op": "tap", "cell": [1, -2147483649]}]})", "step 2 (tap): cell[1]"},
        {"--touches", R"({"steps": [{"op": "stroke", "cells": [[1, 2], [3]]}]})", "step 1 (stroke): cells[1]: a cell is"},
        {"--touches", R"({"steps": [{"op": "frames", "n": "ten"}]})", "step 1 (frames): n: not an integer"},
        {"--touches", R"({"steps": [{"op": "dice", "seed": "x"}]})", "step 1 (dice): seed: not an integer"},
        {"--touches", R"({"steps": [{"op": "editMode", "on": "yes"}]})", "step 1 (editMode): on: not true or false"},
        {"--touches", R"({"steps": [{"op": "tap", "cel": [1, 2]}]})", "step 1 (tap): cel: not a key here"},
        {"--touches", R"({"steps": [{"op": "tap"}]})", "step 1 (tap): needs a cell"},
        {"--touches", R"({"steps": [{"op": "wallpaper", "cells": [[1, 15]]}]})", "step 1 (wallpaper): needs an id and cells"},
        {"--touches", std::string(40, '[') + std::string(40, ']'), "nests deeper than"},
        {"--tour", "{\"wait\": 1}\n\n{\"wiat\": 1}\n", "step 3: wiat: not a key here"},
        {"--tour", "{\"world\": 4294967296}\n", "step 1: world: 4294967296 is not"},
        {"--tour", "{\"wait\": \"long\"}\n", "step 1: wait: not a number"},
        {"--tour", "{\"storage\": {\"object\": 1, \"at\": [1, 2]}}\n", "step 1: storage: needs object, at and move"},
        {"--tour", "{\"tap\": [1, 2e300]}\n", "step 1: tap[1]: not a number"},
        {"--tour", "[1, 2]\n", "step 1: not a JSON object"},
    };
    for (const auto& c : cases) {
        const std::string file = scratch.Put("script", c.text);
        std::vector<std::string> args = {c.mode, file};
        if (std::string_view(c.mode) == "--touches") args.insert(args.begin(), "--enter");
        const auto run = Home(args, scratch);
        EXPECT_EQ(run.status, 2) << c.text;
        EXPECT_NE(run.err.find(file + ": " + c.fault), std::string::npos) << c.text << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.text;
    }
}

// A script file that is not there is a file that cannot be read, as for the
// data tools: exit status 1, naming it.
TEST(TessilyHome, AMissingScriptFileIsStatusOne) {
    tools_test::ScratchFolder scratch;
    const std::string missing = scratch.path() + "/missing.json";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--enter", "--touches", missing}, {"--ops", missing}, {"--tour", missing}}) {
        const auto run = Home(args, scratch);
        EXPECT_EQ(run.status, 1) << args[args.size() - 2];
        EXPECT_NE(run.err.find("cannot read the"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(missing), std::string::npos) << run.err;
    }
}

// A data folder that is a file is refused naming it, in every mode.
TEST(TessilyHome, ADataFolderThatIsAFileFailsEveryModeNamingIt) {
    tools_test::ScratchFolder scratch;
    const std::string file = scratch.Put("plain", "not a folder");
    const std::string home = Source() + "/assets/home";
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--pan", "8,8:8,8"},
             {"--enter"},
             {"--enter", "--touches", home + "/touches/sample.json"},
             {"--ops", home + "/ops/sample.jsonl"},
             {"--tour", home + "/tours/sample"}}) {
        const std::string mode = args[0] + (args.size() > 1 ? " " + args[1] : "");
        args.insert(args.begin(), {"--assets", home, "--data", file});
        const auto run = RunProgram(TESSILY_HOME_PATH, args, scratch.path());
        EXPECT_EQ(run.status, 1) << mode << "\n" << run.err;
        EXPECT_NE(run.err.find(file), std::string::npos) << mode << "\n" << run.err;
        EXPECT_EQ(run.out, "") << mode;
    }
}

// Every mode checks the home files it loads before the world starts: a cut
// area file fails the run naming it, also where the view never reaches its
// area. A room the room file does not hold and a pan of the entered home are
// refused.
TEST(TessilyHome, DamagedContentAndRoomsThatAreNotThereAreRefused) {
    tools_test::ScratchFolder scratch;
    const std::string assets = scratch.path() + "/assets";
    std::filesystem::copy(Source() + "/assets/home", assets, std::filesystem::copy_options::recursive);
    const std::string area = assets + "/Assets/CodeGenData/IsometricEngine/Runtime/World/1/A_B_D/1000010001.bytes";
    const std::string bytes = tools_test::Slurp(area);
    std::ofstream(area, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 40);
    for (const std::vector<std::string>& mode : std::vector<std::vector<std::string>>{
             {"--pan", "8,8:8,8", "--load-half", "0", "--unload-half", "0"},
             {"--enter"},
             {"--ops", Source() + "/assets/home/ops/sample.jsonl"},
             {"--tour", Source() + "/assets/home/tours/sample"}}) {
        std::vector<std::string> args = {"--assets", assets, "--data", scratch.path() + "/data"};
        args.insert(args.end(), mode.begin(), mode.end());
        const auto run = RunProgram(TESSILY_HOME_PATH, args, scratch.path());
        EXPECT_EQ(run.status, 1) << mode[0];
        EXPECT_NE(run.err.find(area + ": "), std::string::npos) << mode[0] << "\n" << run.err;
        EXPECT_EQ(run.out, "") << mode[0];
    }

    // The modes that draw the world without the home scene take its tiles
    // from the scene description: one that is no description stops them.
    const std::string broken = scratch.path() + "/broken";
    std::filesystem::copy(Source() + "/assets/home", broken, std::filesystem::copy_options::recursive);
    std::ofstream(broken + "/scene/home_scene.json", std::ios::trunc) << "{\"scenes\": 1}";
    for (const std::vector<std::string>& mode : std::vector<std::vector<std::string>>{
             {"--pan", "8,8:8,8"}, {"--ops", Source() + "/assets/home/ops/sample.jsonl"},
             {"--tour", Source() + "/assets/home/tours/sample"}}) {
        std::vector<std::string> args = {"--assets", broken, "--data", scratch.path() + "/data"};
        args.insert(args.end(), mode.begin(), mode.end());
        const auto run = RunProgram(TESSILY_HOME_PATH, args, scratch.path());
        EXPECT_EQ(run.status, 1) << mode[0];
        EXPECT_NE(run.err.find(broken + "/scene/home_scene.json: not a scene description"), std::string::npos)
            << mode[0] << "\n" << run.err;
        EXPECT_EQ(run.out, "") << mode[0];
    }

    // A stored mesh or a scriptable asset cut short is refused before any mode starts, naming it.
    for (const auto& [file, told] : std::vector<std::pair<std::string, std::string>>{
             {"Assets/Home/Features/UnlockBubble.mesh", ": not a JSON object"},
             {"Assets/Code/IsometricEngine/NewHomeSystem/Subsystem/EditMode/EditMode.asset", " is not JSON: parse error at line"}}) {
        const std::string cut = scratch.path() + "/cut";
        std::filesystem::remove_all(cut);
        std::filesystem::copy(Source() + "/assets/home", cut, std::filesystem::copy_options::recursive);
        const std::string damaged = cut + "/" + file;
        const std::string text = tools_test::Slurp(damaged);
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << text.substr(0, text.size() / 2);
        for (const std::vector<std::string>& mode :
             std::vector<std::vector<std::string>>{{"--enter"}, {"--tour", Source() + "/assets/home/tours/sample"}}) {
            std::vector<std::string> args = {"--assets", cut, "--data", scratch.path() + "/data"};
            args.insert(args.end(), mode.begin(), mode.end());
            const auto run = RunProgram(TESSILY_HOME_PATH, args, scratch.path());
            EXPECT_EQ(run.status, 1) << file << " " << mode[0];
            EXPECT_NE(run.err.find(damaged + told), std::string::npos) << mode[0] << "\n" << run.err;
            EXPECT_EQ(run.out, "") << mode[0];
        }
    }

    const auto room = Home({"--enter", "--room", "99"}, scratch);
    EXPECT_EQ(room.status, 1);
    EXPECT_NE(room.err.find("no room 99 in the room file of world 2"), std::string::npos) << room.err;
    EXPECT_EQ(room.out.find("WorldReady"), std::string::npos) << room.out;
    // A room shown offline: no error on the way (its world streams before its block manager is there).
    const auto room3 = Home({"--enter", "--room", "3"}, scratch);
    EXPECT_EQ(room3.status, 0);
    EXPECT_EQ(room3.err.find("[E]"), std::string::npos) << room3.err;

    const auto both = Home({"--enter", "--pan", "8,8:8,8"}, scratch);
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("--pan"), std::string::npos) << both.err;
}

// A number no double holds in any of the package's scriptable assets is
// refused before any mode starts, naming the file and the number: it used to
// abort the program.
TEST(TessilyHome, ANumberNoDoubleHoldsInAScriptableAssetIsRefusedNamingIt) {
    tools_test::ScratchFolder scratch;
    const std::string objects = "Assets/CodeGenData/IsometricEngine/Runtime/SceneObject/";
    std::string click;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Source() + "/assets/home/" + objects))
        if (e.path().string().ends_with("_cca.asset")) click = std::filesystem::relative(e.path(), Source() + "/assets/home").string();
    ASSERT_FALSE(click.empty());
    for (const std::string& file : {std::string("Assets/Code/IsometricEngine/NewHomeSystem/Subsystem/EditMode/EditMode.asset"),
                                    std::string("Assets/Home/FlyPaths/FarmExptoUIPath.asset"), click}) {
        for (const char* number : {"1e400", "-1e400"}) {
            const std::string copy = scratch.path() + "/copy";
            std::filesystem::remove_all(copy);
            std::filesystem::copy(Source() + "/assets/home", copy, std::filesystem::copy_options::recursive);
            const std::string damaged = copy + "/" + file;
            const std::string text = tools_test::Slurp(damaged);
            ASSERT_EQ(text.front(), '{') << file;
            std::ofstream(damaged, std::ios::binary | std::ios::trunc) << "{\"Scale\": " << number << ", " << text.substr(1);
            const auto run = RunProgram(TESSILY_HOME_PATH, {"--assets", copy, "--data", scratch.path() + "/data", "--enter"},
                                        scratch.path());
            EXPECT_EQ(run.status, 1) << file << " " << number << "\n" << run.err;
            EXPECT_NE(run.err.find(damaged + " is not JSON: number overflow parsing '" + number + "'"), std::string::npos)
                << run.err;
            EXPECT_EQ(run.out, "") << file;
        }
    }
    // A value its reader cannot take is refused the same way, naming the file and the value.
    struct Bad {
        std::string file, key, value, told;  // the first value after key is replaced
    };
    const std::string flight = "Assets/Home/FlyPaths/FarmExptoUIPath.asset";
    const Bad bad[] = {
        {click, "\"points\":[[", "1e39", "1e+39 is out of range for a float"},
        {click, "\"points\":[[", "\"left\"", "\"left\" is not a number"},
        {flight, "\"Duration\": ", "-1e39", "Duration: -1e+39 is out of range for a float"},
        {flight, "\"EaseType\": ", "99999999999999999999", "EaseType is no ease number: 1e+20 does not fit a 32-bit whole number"},
    };
    for (const Bad& b : bad) {
        const std::string copy = scratch.path() + "/copy";
        std::filesystem::remove_all(copy);
        std::filesystem::copy(Source() + "/assets/home", copy, std::filesystem::copy_options::recursive);
        const std::string damaged = copy + "/" + b.file;
        std::string text = tools_test::Slurp(damaged);
        const size_t at = text.find(b.key);
        ASSERT_NE(at, std::string::npos) << b.file << ": " << b.key;
        const size_t from = at + b.key.size();
        text.replace(from, text.find_first_of(",]", from) - from, b.value);
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << text;
        const auto run =
            RunProgram(TESSILY_HOME_PATH, {"--assets", copy, "--data", scratch.path() + "/data", "--enter"}, scratch.path());
        EXPECT_EQ(run.status, 1) << b.value << "\n" << run.err;
        EXPECT_NE(run.err.find(damaged + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(b.told), std::string::npos) << run.err;
    }
}

TEST(TessilyHome, PanOverTheSampleWorldIsTheSameOnTwoRuns) {
    tools_test::ScratchFolder scratch;
    const std::vector<std::string> pan = {"--pan", "8,8:56,56", "--frames", "6", "--load-half", "0", "--unload-half", "1"};
    const auto first = Home(pan, scratch);
    ASSERT_EQ(first.status, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
    EXPECT_EQ(Home(pan, scratch).out, first.out);
    const auto lines = Lines(first.out);
    ASSERT_GE(lines.size(), 7u);
    std::set<uint64_t> seen;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto& l = lines[i];
        EXPECT_EQ(l["frame"].get<int>(), static_cast<int>(i));
        ASSERT_EQ(l["active"].size(), 1u) << l.dump();  // a one-block window
        seen.insert(l["active"][0].get<uint64_t>());
    }
    EXPECT_GE(seen.size(), 3u);  // the centre crossed blocks on its way
    EXPECT_EQ(lines[0]["centre"], nlohmann::json({8.0, 8.0}));
    EXPECT_EQ(lines[5]["centre"], nlohmann::json({56.0, 56.0}));
    const auto& ready = lines.back();
    EXPECT_TRUE(ready["ready"].get<bool>());
    EXPECT_EQ(ready["load"], nlohmann::json({48, 48, 64, 64}));
    EXPECT_GT(lines[lines.size() - 2]["objectsInView"].get<int>(), 0);
    // Shown: the block's surface with its 16 pieces drawn, its locked-zone object.
    const auto& last = lines[lines.size() - 2];
    EXPECT_EQ(last["state"].get<int>(), 2);
    EXPECT_EQ(last["terrain"]["surfaces"].get<int>(), 1) << last.dump();
    EXPECT_EQ(last["terrain"]["zones"].get<int>(), 1) << last.dump();
    EXPECT_GE(last["draws"].get<int>(), 16) << last.dump();
    int rebuilds = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) rebuilds += lines[i]["rebuilds"].get<int>();
    EXPECT_GE(rebuilds, 3);  // once for each block the window met
}

// Each line is out the moment it is written: a run killed right after a
// line has every line up to it in its output, whole, the last one too.
TEST(TessilyHome, ARunKilledRightAfterALineHasPrintedIt) {
    tools_test::ScratchFolder scratch;
    const std::vector<std::string> pan = {"--pan", "8,8:56,56", "--frames", "4", "--load-half", "0", "--unload-half", "1"};
    const auto whole = Home(pan, scratch);
    ASSERT_EQ(whole.status, 0) << tools_test::LastLines(whole.err, 5);
    const auto all = Lines(whole.out);
    ASSERT_GE(all.size(), 5u) << whole.out;
    for (const size_t line : {size_t{1}, all.size() - 1}) {
        SCOPED_TRACE("killed after line " + std::to_string(line));
        std::vector<std::string> args = {"--assets", Source() + "/assets/home", "--data",
                                         scratch.path() + "/killed" + std::to_string(line)};
        args.insert(args.end(), pan.begin(), pan.end());
        pid_t pid = -1;
        {
            const tools_test::ScopedEnvironment stop(tools::LineWriter::kStopAfterLine, std::to_string(line));
            pid = tools_test::SpawnProgram(TESSILY_HOME_PATH, args, scratch.path());
        }
        ASSERT_GT(pid, 0);
        tools_test::Run ended;
        ASSERT_TRUE(tools_test::AwaitStop(pid, scratch.path(), ended)) << tools_test::LastLines(ended.err, 5);
        ::kill(pid, SIGKILL);
        const auto killed = tools_test::WaitProgram(pid, scratch.path());
        EXPECT_EQ(Lines(killed.out), std::vector<nlohmann::json>(all.begin(), all.begin() + static_cast<long>(line)));
    }
}

TEST(TessilyHome, TheWholeWorldShowsItsRoadBlocks) {
    tools_test::ScratchFolder scratch;
    const auto run = Home({"--pan", "8,8:56,56", "--frames", "2"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    const auto lines = Lines(run.out);
    ASSERT_GE(lines.size(), 2u);
    const auto& last = lines[lines.size() - 2];
    EXPECT_EQ(last["terrain"]["surfaces"].get<int>(), 16) << last.dump();
    EXPECT_EQ(last["terrain"]["roads"].get<int>(), 2) << last.dump();
    EXPECT_EQ(last["terrain"]["zones"].get<int>(), 16) << last.dump();
    EXPECT_GE(last["draws"].get<int>(), 16 * 16 + 2) << last.dump();
}

TEST(TessilyHome, BadOrdersAndMissingContent) {
    tools_test::ScratchFolder scratch;
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"--pan", "8,8"}, 2},
        {{"--frames", "0"}, 2},
        {{"--bogus"}, 2},
        {{"--world", "7"}, 1},  // no setting file for world 7
    };
    for (const Case& c : cases) EXPECT_EQ(Home(c.args, scratch).status, c.status) << c.args[0];
    EXPECT_EQ(RunProgram(TESSILY_HOME_PATH, {"--assets", scratch.path() + "/none"}, scratch.path()).status, 1);
    EXPECT_NE(RunProgram(TESSILY_HOME_PATH, {"--help"}, scratch.path()).out.find("usage: tessily_home"),
              std::string::npos);
}

// The player's blocks from a game server: the first run asks for the three
// sub-blocks of the one active block and caches the answers; the second
// finds them current in the cache and asks for nothing.
TEST(TessilyHome, TheGameServerFillsTheBlockCacheOnce) {
    tools_test::ScratchFolder scratch;
    const std::vector<std::string>& one = kOneBlock;
    const uint64_t block = OneBlock(scratch);
    GameServer game(scratch);
    QuorNetwork::LoopbackGameServer& server = game.server;
    const std::string& ca = game.ca;
    std::set<std::string> ids;
    for (auto type : {home::ObjectBlockType::Terrain, home::ObjectBlockType::Wall, home::ObjectBlockType::Build}) {
        home::PersistentData d;
        d.Init(1, type, block, 2);
        // The server's build holds one object, its terrain and wall none.
        const home::InstanceObjData saved[] = {{{0, 11001000010ull, {2, 2, 3, 3}}, 0, type}};
        d.SetObjects(type == home::ObjectBlockType::Build ? std::span<const home::InstanceObjData>(saved)
                                                         : std::span<const home::InstanceObjData>(),
                     engine::Allocator::Temp);
        const auto bytes = d.ToBytes().value();
        const uint64_t id = home::Utility::GetPersistentBlockId(block, 1, type);
        server.SetHomeBlock(QuorNetwork::LoopbackGameServer::kDefaultUserId, 10001, static_cast<int64_t>(id),
                            std::string(bytes.begin(), bytes.end()));
        ids.insert(std::to_string(id));
    }
    auto args = one;
    args.insert(args.end(), {"--game-server", server.Url(), "--ca", ca, "--server-version", "2"});
    auto events = [](const std::string& out) {
        std::vector<std::string> e;
        for (const auto& l : Lines(out))
            if (l.contains("event")) e.push_back(l["event"].get<std::string>());
        return e;
    };
    const auto first = Home(args, scratch);
    ASSERT_EQ(first.status, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
    const auto e = events(first.out);
    // Each frame lets the block cache's reads end before it runs: the blocks
    // the first frames activate are asked for in one request, each once,
    // however slow the machine (their order is the order the reads ended).
    std::multiset<std::string> requested;
    size_t requests = 0, answers = 0, saves = 0;
    for (const auto& line : e) {
        if (line.starts_with("BatchRequestBlock GetBlockDataRequest ")) {
            ++requests;
            const auto listed = line.find(" : ");
            ASSERT_NE(listed, std::string::npos) << line;
            std::stringstream idText(line.substr(listed + 3));
            for (std::string id; std::getline(idText, id, ',');)
                if (!id.empty()) requested.insert(id);
        } else if (line.starts_with("BatchRequestBlock GetBlockDataResponse ")) {
            ++answers;
        } else if (line.starts_with("SaveRemoteBlockData ")) {
            ++saves;
        } else {
            ADD_FAILURE() << line;
        }
    }
    EXPECT_EQ(requested, std::multiset<std::string>(ids.begin(), ids.end())) << first.out;
    EXPECT_EQ(requests, 1u) << first.out;
    EXPECT_EQ(answers, requests) << first.out;
    EXPECT_EQ(saves, 3u) << first.out;
    ASSERT_FALSE(e.empty());
    EXPECT_TRUE(e.front().starts_with("BatchRequestBlock GetBlockDataRequest ")) << first.out;
    EXPECT_TRUE(Lines(first.out).back()["ready"].get<bool>());
    // The world shows the server's blocks, not the area file's.
    auto lastFrame = [](const std::string& out) {
        nlohmann::json f;
        for (const auto& l : Lines(out))
            if (l.contains("frame") && !l.contains("ready")) f = l;
        return f;
    };
    EXPECT_EQ(lastFrame(first.out)["objectsInView"].get<int>(), 1) << first.out;

    const auto second = Home(args, scratch);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(events(second.out).empty()) << second.out;
    EXPECT_EQ(lastFrame(second.out)["objectsInView"].get<int>(), 1) << second.out;
    EXPECT_TRUE(Lines(second.out).back()["ready"].get<bool>());

    // In a room that owns one of the sample's buildings, the build block
    // gains it; the server's object has no build row and stays.
    auto inRoom = args;
    inRoom.insert(inRoom.end(), {"--room", "1", "--owned", "1100100001:5,5,7,7"});
    const auto third = Home(inRoom, scratch);
    ASSERT_EQ(third.status, 0) << third.err;
    std::vector<std::string> owned;
    for (const auto& l : Lines(third.out))
        if (l.contains("owned")) owned.push_back(l["owned"].get<std::string>());
    ASSERT_EQ(owned.size(), 2u) << third.out;
    EXPECT_EQ(owned[0], "owned room 1 details 1");
    EXPECT_EQ(owned[1], "owned correct block " + std::to_string(block) + " kept 1 replaced 0 added 1 dropped 0");
    EXPECT_EQ(lastFrame(third.out)["objectsInView"].get<int>(), 2) << third.out;
    // The owned buildings are corrected by the content's build table; content
    // without it fails the run naming the table.
    EXPECT_EQ(third.err.find("Failed!!!!"), std::string::npos) << third.err;
    const std::string assets = scratch.path() + "/assets";
    std::filesystem::copy(Source() + "/assets/home", assets, std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets + "/Tables/Farm_FMBuild.bytes");
    std::vector<std::string> noTable = {"--assets", assets, "--data", scratch.path() + "/data"};
    noTable.insert(noTable.end(), inRoom.begin(), inRoom.end());
    const auto missing = RunProgram(TESSILY_HOME_PATH, noTable, scratch.path());
    EXPECT_EQ(missing.status, 1) << missing.err;
    EXPECT_NE(missing.err.find("the build table Farm/FMBuild.bytes did not load"), std::string::npos) << missing.err;
}

TEST(TessilyHome, OperatorCallsOverTheSampleWorldAnswerTheSameOnTwoRuns) {
    tools_test::ScratchFolder scratch;
    const std::vector<std::string> ops = {"--ops", Source() + "/assets/home/ops/sample.jsonl"};
    const auto first = Home(ops, scratch);
    ASSERT_EQ(first.status, 0) << first.err.substr(first.err.size() > 3000 ? first.err.size() - 3000 : 0);
    EXPECT_EQ(Home(ops, scratch).out, first.out);
    std::map<std::string, std::vector<nlohmann::json>> byOp;
    std::vector<nlohmann::json> saves, errors, shown;
    for (const auto& l : Lines(first.out)) {
        if (l.contains("call")) byOp[l["call"]["op"].get<std::string>()].push_back(l);
        if (l.contains("save")) saves.push_back(l["save"]);
        if (l.contains("shown")) shown.push_back(l["shown"]);
        if (l.contains("error")) errors.push_back(l);
    }
    EXPECT_TRUE(byOp["QueryPoint"][1]["answer"].is_null());  // outside the world
    EXPECT_TRUE(byOp["QueryArea"][1]["answer"].empty());      // min past max
    const auto& picks = byOp["IsoQtSelect"];
    ASSERT_EQ(picks.size(), 4u);
    EXPECT_EQ(picks[0]["answer"]["aabb"], nlohmann::json({2, 2, 5, 4}));
    EXPECT_EQ(picks[1]["answer"], picks[0]["answer"]);  // its own kind passes the filter
    EXPECT_TRUE(picks[2]["answer"].is_null());
    std::vector<std::string> checks;
    for (const auto& l : byOp["CheckValidityOfEditing4Terrain"]) checks.push_back(l["editError"].get<std::string>());
    EXPECT_EQ(checks, (std::vector<std::string>{"PurchaseExtension", "WaitingExtension", "UnopenedAreas", "UnopenedAreas",
                                                "PurchaseExtension", "None"}));
    std::vector<bool> changes;
    for (const auto& l : byOp["ChangeForbiddenZoneState"]) changes.push_back(l["answer"].get<bool>());
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(byOp["ForceForbiddenZoneUnlock"][0]["answer"].get<bool>());
    // Every change that answered true is followed by its block's save line.
    ASSERT_EQ(saves.size(), 5u) << first.out;
    EXPECT_EQ(saves[0]["terrain"], 1);
    EXPECT_EQ(saves[1]["terrain"], 2);
    EXPECT_EQ(saves[3]["wall"], 1);
    EXPECT_EQ(saves[4]["wall"], 1);  // the same wallpaper again: saved, no new version
    // Each wallpaper change that answered true shows on the wall: its paper
    // carries the style's material, whose request the wall holds.
    const nlohmann::json paper2 = nlohmann::json::parse(R"([{"wall": [0, 15, 4, 16], "wallpaper": 2,
        "material": "Assets/AX/WH/Mnw_01/Paper_2.mat", "held": true}])");
    EXPECT_EQ(shown, std::vector<nlohmann::json>(2, paper2)) << first.out;
    EXPECT_TRUE(errors.empty()) << first.out;

    // A line that is no call is reported where it stands, the calls around
    // it are answered, and the run fails.
    const std::string calls = scratch.Put("calls.jsonl",
                                          "{\"op\": \"QueryPoint\", \"type\": 2, \"cell\": [3, 3]}\n"
                                          "{\"op\": \"Demolish\", \"cell\": [3, 3]}\n"
                                          "{\"op\": \"QueryPoint\", \"type\": \"build\", \"cell\": [3, 3]}\n"
                                          "{\"op\": \"QueryArea\", \"type\": 2, \"box\": [0, 0, 4294967296, 16]}\n"
                                          "not json\n"
                                          "{\"op\": \"QueryPoint\", \"type\": 2, \"cell\": [3, 3], \"at\": [1, 1]}\n"
                                          "{\"op\": \"QueryPoint\", \"type\": 2, \"cell\": [3, 3]}\n");
    const auto mixed = Home({"--ops", calls}, scratch);
    EXPECT_EQ(mixed.status, 1) << mixed.err;
    const auto lines = Lines(mixed.out);
    ASSERT_EQ(lines.size(), 7u) << mixed.out;
    EXPECT_EQ(lines[0]["answer"], lines[6]["answer"]);
    EXPECT_FALSE(lines[0]["answer"].is_null());
    const std::pair<int, std::string> faults[] = {{2, "unknown op \"Demolish\""},
                                                  {3, "QueryPoint: type: not an integer from 0 to 2"},
                                                  {4, "QueryArea: box[2]: 4294967296 is not an integer"},
                                                  {5, "not JSON"},
                                                  {6, "QueryPoint: at: not a key here"}};
    for (const auto& [line, fault] : faults) {
        EXPECT_EQ(lines[line - 1]["line"], line);
        EXPECT_EQ(lines[line - 1]["error"].get<std::string>().rfind(fault, 0), 0u) << lines[line - 1].dump();
    }
}

// A game server that never answers the block loads: the world waits for
// the answers for its time on the virtual clock, then fails naming the
// sub-blocks still unanswered.
TEST(TessilyHome, AServerThatDoesNotAnswerFailsNamingWhatIsMissing) {
    tools_test::ScratchFolder scratch;
    const uint64_t block = OneBlock(scratch);
    GameServer game(scratch);
    QuorNetwork::HomeFaults faults;
    faults.silent = true;
    game.server.SetHomeFaults(faults);
    auto args = kOneBlock;
    args.insert(args.end(), {"--game-server", game.server.Url(), "--ca", game.ca, "--server-version", "2"});
    const auto run = Home(args, scratch);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("in 30 s, waiting for block " + std::to_string(block) +
                           ": terrain server answer, wall server answer, build server answer"),
              std::string::npos)
        << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    EXPECT_EQ(run.out.find("\"ready\""), std::string::npos);
}

TEST(TessilyHome, AZoneChangeOfAServerBackedWorldIsUploaded) {
    tools_test::ScratchFolder scratch;
    GameServer game(scratch);
    QuorNetwork::LoopbackGameServer& server = game.server;
    const std::string& ca = game.ca;
    const std::string calls = scratch.Put("calls.jsonl",
                                          "{\"op\": \"ChangeForbiddenZoneState\", \"cell\": [9, 9], \"state\": 2}\n"
                                          "{\"op\": \"QueryForbiddenZone\", \"cell\": [9, 9]}\n");
    const auto run = Home({"--pan", "8,8:8,8", "--load-half", "0", "--unload-half", "0", "--game-server", server.Url(),
                           "--ca", ca, "--ops", calls},
                          scratch);
    ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    const auto lines = Lines(run.out);
    size_t change = lines.size(), save = lines.size(), upload = lines.size(), query = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& l = lines[i];
        if (l.contains("call") && l["call"]["op"] == "ChangeForbiddenZoneState") change = i;
        if (l.contains("save") && save == lines.size()) save = i;
        if (l.contains("event") && i > change && upload == lines.size() &&
            l["event"].get<std::string>().rfind("SyncDataToServer ", 0) == 0)
            upload = i;
        if (l.contains("call") && l["call"]["op"] == "QueryForbiddenZone") query = i;
    }
    ASSERT_LT(change, lines.size()) << run.out;
    EXPECT_TRUE(lines[change]["answer"].get<bool>());
    EXPECT_EQ(save, change + 1) << run.out;
    EXPECT_LT(upload, query) << run.out;  // uploaded before the next call
    EXPECT_EQ(lines[query]["answer"][0]["state"], 2);
}

// The sample tour: the locked cottage opens its unlock view, the finished
// unlock shows its confirm bubble and is confirmed by the next tap (which then opens the cottage), a
// field is selected, planted, ripens on the virtual clock and is harvested;
// the unlocked port opens fishing with the first rod, the extension plot
// whose time has run out opens its zone; a storage cell of the edit mode
// dragged sideways scrolls its list and dragged up hands its object to the
// edit controller once past the list; the screens' script puts the content's
// progress widget over the field the world shows at its cell (not at a cell
// with no building) and shows the fishing tip, which a touch elsewhere hides
// at the frame's end; then the board-game room streams in,
// its wait for the 40 squares answers a frame later and one roll lands.
// The farming screen's seed cell plants the harvested field again and its
// harvest tool sends the crop flying along its curve to the warehouse counter; on the board the cat
// piece turns as it jumps and the fund bubble counts up; a tap on the fund
// box is taken by its collider on the "SubWorld" layer.
TEST(TessilyHome, TheSampleTourRunsTheFeatures) {
    tools_test::ScratchFolder scratch;
    const auto run = Home({"--tour", Source() + "/assets/home/tours/sample"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err.substr(run.err.size() > 3000 ? run.err.size() - 3000 : 0);
    const auto steps = Lines(run.out);
    ASSERT_EQ(steps.size(), 26u);
    const auto none = nlohmann::json::array();
    const std::vector<std::pair<nlohmann::json, std::string>> expected = {
        {{12800}, "0"}, {none, "1"}, {none, "2"}, {{12500}, "3"},
        {{12300}, "2"}, {none, "false"}, {none, "true"}, {none, "12"},
        {none, "false"}, {none, "true"}, {none, "1"},
        {none, ""}, {none, ""},  // the harvested crop in the air
        {{12400}, "Assets/CodeGenData/IsometricEngine/Runtime/SceneObject/1/1200/1120000001.prefab"}, {{12104}, "1,1"},
        {none, ""}, {none, ""},  // the storage cell's steps report no script value
        {none, "false,true"}, {none, "true"}, {none, "true"}, {none, "false"},
        {none, "1"}, {none, "40,3,103,true"}, {none, "3"}, {none, "3"}, {{30002}, "3"},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(steps[i]["events"], expected[i].first);
        if (expected[i].second.empty()) EXPECT_FALSE(steps[i].contains("report"));
        else EXPECT_EQ(steps[i]["report"], expected[i].second);
    }
    using Widgets = std::vector<std::string>;
    EXPECT_EQ(steps[8]["widgets"].get<Widgets>(), (Widgets{"FarmSeedItem plant", "FarmingView effects 1"}));
    EXPECT_FALSE(steps[9].contains("widgets"));  // nothing changed on the screen
    // The crop's icon flies the content's curve: from the field up through
    // the curve's middle point (the highest of the flight) to the counter.
    EXPECT_EQ(steps[10]["widgets"].get<Widgets>(),
              (Widgets{"FarmHarvestItem drag", "WarehouseHud state 1 bar 0/50", "EffectHarvestFly at 6.5,6.2"}));
    EXPECT_EQ(steps[11]["widgets"].get<Widgets>(), (Widgets{"WarehouseHud state 2 bar 0/50", "EffectHarvestFly at -2.9,9.2"}));
    EXPECT_EQ(steps[12]["widgets"].get<Widgets>(), (Widgets{"WarehouseHud state 2 bar 1/50", "EffectHarvestFly at 200.0,0.0"}));
    EXPECT_EQ(steps[15]["widgets"].get<Widgets>(), (Widgets{"StorageItem scroll 9"}));
    EXPECT_EQ(steps[16]["widgets"].get<Widgets>(),
              (Widgets{"StorageItem create 110010000100000000 func 0 count 2 after 3 drags over the list"}));
    // The progress widget and its button stand on the field's accelerate
    // button (its footprint's centre, a scene point in the tour, where the
    // harvested crop started its flight) until the script takes the building
    // back before the world goes.
    EXPECT_EQ(steps[17]["widgets"].get<Widgets>(), (Widgets{"ExtendProgressItem at 6.5,6.2 button 6.5,6.2"}));
    EXPECT_EQ(steps[18]["widgets"].get<Widgets>(), (Widgets{"FishingProbBubble shown"}));
    EXPECT_FALSE(steps[19].contains("widgets"));
    EXPECT_EQ(steps[20]["widgets"].get<Widgets>(), (Widgets{"ExtendProgressItem off", "FishingProbBubble hidden"}));
    EXPECT_EQ(steps[24]["widgets"].get<Widgets>(), (Widgets{"MonopolyPieceCatCom yaw 45", "MonopolyFundCom shows 70"}));
    // The unlock bubbles (building's first cell x, state) on the steps after
    // which they changed: both locked, the cottage unlocking, its unlock
    // waiting for the tap that confirms it, the port unlocked by the script
    // (gone at the first frames after it, the wait before the room).
    std::vector<std::pair<int, std::vector<std::pair<int, int>>>> bubbles;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].contains("bubbles")) {
            bubbles.push_back({static_cast<int>(i + 1), {}});
            for (const auto& b : steps[i]["bubbles"]) {
                bubbles.back().second.emplace_back(b["box"][0].get<int>(), b["state"].get<int>());
                EXPECT_EQ(b["material"], b["state"] == 0 ? "Assets/Home/Features/UnlockBubble_Lock.mat"
                                                         : "Assets/Home/Features/UnlockBubble_Confirm.mat");
            }
        }
    using Drawn = std::vector<std::pair<int, int>>;
    EXPECT_EQ(bubbles, (std::vector<std::pair<int, Drawn>>{{1, {{2, 0}, {18, 0}}},
                                                          {3, {{18, 0}}},
                                                          {4, {{2, 2}, {18, 0}}},
                                                          {7, {{18, 0}}},
                                                          {21, {}}}));
    EXPECT_EQ(Home({"--tour", Source() + "/assets/home/tours/sample"}, scratch).out, run.out);

    // A world without content is a failed step; the tour goes on in the world it was in.
    const std::string tour = scratch.Put("tour.jsonl", "{\"world\": 9}\n{\"wait\": 0.1, \"report\": \"1\"}\n");
    const auto bad = Home({"--tour", tour}, scratch);
    EXPECT_EQ(bad.status, 2);
    const auto badSteps = Lines(bad.out);
    ASSERT_EQ(badSteps.size(), 2u) << bad.out;
    EXPECT_TRUE(badSteps[0].contains("error"));
    EXPECT_EQ(badSteps[1]["report"], "1");
}

}  // namespace tessily_home_test
}  // namespace
