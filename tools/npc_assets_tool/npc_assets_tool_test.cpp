// The character content tool, run as its program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/file_reader.h"
#include "tools/testing/tools_test_support.h"

namespace {
namespace npc_assets_tool_test {

namespace fs = std::filesystem;
using nlohmann::json;

void Put(const std::string& file, const std::string& text) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << text;
}

json ReadJson(const std::string& file) {
    std::string text;
    if (!engine::FileReader::ReadAll(file, text)) return json();
    return json::parse(text, nullptr, false);
}

TEST(NpcAssetsToolProgram, IndexesTheExportsIntoOneDocument) {
    tools_test::ScratchFolder scratch;
    const std::string root = scratch.path() + "/exports";
    Put(root + "/NPCData/NpcConfig.json", R"({"data": [{"NpcID": 1, "NpcName": "Merin", "AddressableName": "MERIN"},
                                                        {"NpcID": 2, "NpcName": "Pella", "AddressableName": "PELLA"}]})");
    Put(root + "/AnimationLoad/MERIN.json", R"({"data": [{"ID": 1, "Name": "idle"}, {"ID": 2, "Name": "wave"}]})");
    Put(root + "/AnimationLoad/PELLA.json", R"({"data": []})");
    Put(root + "/NPCData/NpcSkinRuntime.json", R"({"data": [{"NpcID": 2, "SkinName": "Summer"}]})");
    Put(root + "/HandObject/HandObjectConfig.json", R"({"data": [{"HandObjectID": 4, "HandObjectName": "Broom"}]})");
    const std::string out = scratch.path() + "/index.json";
    const tools_test::Run run = tools_test::RunProgram(NPC_ASSETS_TOOL_PATH, {"index", root, out}, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const json doc = ReadJson(out);
    ASSERT_TRUE(doc.is_object());
    ASSERT_EQ(doc.at("npcs").size(), 2u);
    EXPECT_EQ(doc["npcs"][0]["addressable"], "MERIN");
    EXPECT_EQ(doc["npcs"][0]["animations"], json({"idle", "wave"}));
    EXPECT_EQ(doc["npcs"][1]["skins"], json({"SUMMER"}));
    EXPECT_EQ(doc["props"][0]["name"], "Broom");
    EXPECT_EQ(doc["npcDropdown"][1], json({{"label", "Pella"}, {"value", 2}}));
    EXPECT_EQ(doc["handDropdown"][0]["label"], "Broom");

    // A missing export names itself and writes nothing.
    fs::remove(root + "/AnimationLoad/PELLA.json");
    fs::remove(out);
    const tools_test::Run missing = tools_test::RunProgram(NPC_ASSETS_TOOL_PATH, {"index", root, out}, scratch.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("PELLA.json"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST(NpcAssetsToolProgram, IndexesTheShippedSampleInTheProjectsTableForm) {
    tools_test::ScratchFolder scratch;
    const std::string sample = std::string(TESSILY_STORY_SOURCE_DIR) + "/assets/story/npc_exports";
    const std::string out = scratch.path() + "/index.json";
    const tools_test::Run run = tools_test::RunProgram(NPC_ASSETS_TOOL_PATH, {"index", sample, out}, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const json doc = ReadJson(out);
    ASSERT_EQ(doc.at("npcs").size(), 4u);
    EXPECT_EQ(doc["npcs"][1]["addressable"], "PELLA");
    EXPECT_EQ(doc["npcs"][1]["skins"], json({"SUMMER"}));
    EXPECT_EQ(doc["npcs"][0]["animations"], json({"idle", "walk", "sweep", "water"}));
    EXPECT_EQ(doc["props"].size(), 4u);
    EXPECT_EQ(doc["handDropdown"][0]["label"], "Props/Broom");
}

TEST(NpcAssetsToolProgram, WritesCheckedTemplatesOrNone) {
    tools_test::ScratchFolder scratch;
    const std::string out = scratch.path() + "/npcs";
    // The sample source writes one template per character; the props are story_scene_tool's.
    const std::string sample = std::string(TESSILY_STORY_SOURCE_DIR) + "/assets/story/npc_templates.json";
    const tools_test::Run run = tools_test::RunProgram(NPC_ASSETS_TOOL_PATH, {"templates", sample, out}, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const json merin = ReadJson(out + "/MERIN.prefab");
    ASSERT_TRUE(merin.is_object());
    EXPECT_EQ(merin.at("fields").at("Animator").at("slots").size(), 16u);
    EXPECT_FALSE(fs::exists(out + "/Broom.prefab"));

    // A description with a character that has no renderers writes nothing at all.
    const std::string bad = scratch.path() + "/bad.json";
    Put(bad, R"({"states": [{"name": "Idle"}], "characters": [{"name": "A", "renderers": ["Body"]}, {"name": "B"}]})");
    const tools_test::Run refused = tools_test::RunProgram(NPC_ASSETS_TOOL_PATH, {"templates", bad, scratch.path() + "/bad"}, scratch.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("B: no renderers"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(scratch.path() + "/bad/A.prefab"));
    EXPECT_EQ(tools_test::RunProgram(NPC_ASSETS_TOOL_PATH, {"templates", bad}, scratch.path()).status, 2);
    // A source that still lists props is refused rather than half written.
    Put(bad, R"({"states": [{"name": "Idle"}], "characters": [{"name": "A", "renderers": ["Body"]}],
                 "props": [{"name": "Broom", "renderers": ["Handle"]}]})");
    const tools_test::Run props = tools_test::RunProgram(NPC_ASSETS_TOOL_PATH, {"templates", bad, scratch.path() + "/bad"}, scratch.path());
    EXPECT_EQ(props.status, 1);
    EXPECT_NE(props.err.find("story_scene_tool props"), std::string::npos) << props.err;
}

// One writer and one source for the hand props: every prop of the shipped
// hand object table is written once by story_scene_tool props under its asset
// name, and the character templates hold none.
// The designer's look-up of an animation asset in the built story content:
// the row of the character's group table that names it, null for an asset
// no row names; a table that does not load is content, a name that is no
// plain name a bad order.
TEST(NpcAssetsToolProgram, LooksUpTheRowOfAnAnimationAsset) {
    tools_test::ScratchFolder scratch;
    const std::string assets = TESSILY_STORY_ASSETS_DIR;
    struct Case {
        std::string npc, asset;
        int status;
        json row;
    };
    const Case cases[] = {
        {"PELLA", "talk", 0, json{{"id", 5}, {"group", 3}, {"groupName", "Talk"}, {"slot", "Once"}}},
        {"CAT", "talk", 0, nullptr},
        {"NOBODY", "talk", 1, nullptr},
        {"../PELLA", "talk", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.npc + " " + c.asset);
        const tools_test::Run run = tools_test::RunProgram(NPC_ASSETS_TOOL_PATH, {"anim-row", assets, c.npc, c.asset}, scratch.path());
        ASSERT_EQ(run.status, c.status) << run.err;
        if (c.status != 0) continue;
        const json line = json::parse(run.out, nullptr, false);
        EXPECT_EQ(line["row"], c.row) << run.out;
    }
}

// The designer's duration button over a built cut-scene and over one of its
// own beside the content's tables: a walk takes its straight length at the
// character's speed of its walking type (1 for a type the table lacks), a
// turn after it 1.334 s more; a balloon's time overrides a walk's, a turn on
// the spot a balloon's; a clip that only places stands 0.5 s, one with a
// single point walks nowhere and keeps its time.
TEST(NpcAssetsToolProgram, SetsEachCharacterClipsDurationAsTheDesignersButtonDoes) {
    tools_test::ScratchFolder scratch;
    const std::string built = TESSILY_STORY_ASSETS_DIR;
    const std::string own = scratch.path() + "/assets";
    std::filesystem::create_directories(own + "/cutscenes");
    for (const char* table : {"AnimationLoad_MoveSpeed.bytes", "NPCData_NpcConfig.bytes"})
        std::filesystem::copy_file(built + "/" + table, own + "/" + table);
    // Pella (2) walks 2.8 at her type-1 speed 1.4 and turns; then she only takes her place.
    Put(own + "/cutscenes/walk_fast.json", R"({"name": "walk_fast", "tracks": [{"type": "NewNpcTrack", "name": "Pella", "clips": [
        {"type": "NPCTimelineClip", "start": 1, "end": 9, "data": {"npcName": 2, "npcSetStateType": 1,
         "initialPosition": {"x": 0, "y": 0}, "npcMoveType": 1, "targetPosition": {"x": 2.8, "y": 0}, "nPCWalkingType": 1,
         "npcRotateTypeAfterMove": 1}},
        {"type": "NPCTimelineClip", "start": 10, "end": 12, "data": {"npcName": 2, "npcSetStateType": 1,
         "initialPosition": {"x": 2.8, "y": 0}}}]}]})");
    struct Case {
        std::string assets, cutscene;
        int status;
        std::vector<std::pair<std::string, double>> durations;  // track, duration, in clip order
    };
    const Case cases[] = {
        {own, "walk_fast", 0, {{"Pella", 2.0 + 1.334}, {"Pella", 0.5}}},
        {built, "task_walk_10101002", 0, {{"Merin", 1.5 + 1.334}, {"Helper", 1.2}}},
        {built, "sample_walk", 0, {{"Pella", 2.5}, {"Pella", 1.2}, {"Osrik", 3.0}}},
        {built, "nope", 1, {}},
        {scratch.path(), "walk_fast", 1, {}},  // no cut-scene folder, no tables
        {built, "../sample_walk", 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutscene);
        const tools_test::Run run =
            tools_test::RunProgram(NPC_ASSETS_TOOL_PATH, {"clip-durations", c.assets, c.cutscene}, scratch.path());
        ASSERT_EQ(run.status, c.status) << run.err;
        std::vector<std::pair<std::string, double>> got;
        for (size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1) {
            const json line = json::parse(run.out.substr(at, end - at), nullptr, false);
            ASSERT_TRUE(line.is_object()) << run.out;
            got.emplace_back(line.at("track").get<std::string>(), line.at("duration").get<double>());
        }
        ASSERT_EQ(got.size(), c.durations.size()) << run.out;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.durations[i].first);
            EXPECT_NEAR(got[i].second, c.durations[i].second, 1e-4) << run.out;
        }
    }
}

TEST(NpcAssetsToolProgram, EveryShippedPropHasOneTemplateUnderItsAssetName) {
    tools_test::ScratchFolder scratch;
    const std::string source = std::string(TESSILY_STORY_SOURCE_DIR) + "/assets/story";
    const tools_test::Run run =
        tools_test::RunProgram(STORY_SCENE_TOOL_PATH, {"props", source + "/props.json", scratch.path() + "/out"}, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const json table = ReadJson(source + "/hand_object_config.json");
    ASSERT_EQ(table.at("Data").size(), 4u);
    size_t lines = 0;
    for (size_t at = run.out.find('\n'); at != std::string::npos; at = run.out.find('\n', at + 1)) ++lines;
    EXPECT_EQ(lines, 4u) << run.out;  // one file each
    for (const json& row : table.at("Data")) {
        const std::string asset = row.at("HandObjectName");
        const json tree = ReadJson(scratch.path() + "/out/" + asset + ".prefab");
        ASSERT_TRUE(tree.is_object()) << asset;
        EXPECT_EQ(tree.at("name"), row.at("PrefabName")) << asset;
    }
    const json broom = ReadJson(scratch.path() + "/out/Props/Broom.prefab");
    EXPECT_EQ(broom.at("components"), json({"MeshRenderer", "Animator", "HandObjectSaozhou"}));
    const json characters = ReadJson(source + "/npc_templates.json");
    EXPECT_FALSE(characters.contains("props"));
}

}  // namespace npc_assets_tool_test
}  // namespace
