// The home file tool: a sample that comes out the same every run and passes
// its own check, records as JSON lines, and the exit status of each failure.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/testing/tools_test_support.h"

namespace {
namespace home_data_tool_test {

namespace fs = std::filesystem;
using tools_test::RunProgram;

tools_test::Run Tool(const std::vector<std::string>& args, const tools_test::ScratchFolder& scratch) {
    return RunProgram(HOME_DATA_TOOL_PATH, args, scratch.path());
}

std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::map<std::string, std::string> Files(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = tools_test::Slurp(e.path().string());
    return files;
}

const std::string kSetting1 = "Assets/CodeGenData/IsometricEngine/Runtime/WorldSetting/1.bytes";

TEST(HomeDataTool, TheSampleIsTheSameEveryRunAndPassesItsCheck) {
    tools_test::ScratchFolder scratch;
    const std::string a = scratch.path() + "/a", b = scratch.path() + "/b";
    auto first = Tool({"sample", a}, scratch);
    ASSERT_EQ(first.status, 0) << first.err;
    const auto written = Lines(first.out);
    ASSERT_EQ(Tool({"sample", b}, scratch).status, 0);
    const auto filesA = Files(a), filesB = Files(b);
    EXPECT_EQ(filesA, filesB);
    EXPECT_EQ(written.size(), filesA.size());
    // Settings of worlds 1 and 2, 4 areas of world 1 and the board-game
    // room's one area of world 2 in each block tag, the road configuration
    // template with two road textures, the edit-mode asset, the room file,
    // the building summary, the five farm tables, the three locked-zone link
    // tables, two sound tables and the fly path names, the two wallpaper
    // materials, the unlock bubble's mesh and two materials, the harvest
    // flight's curve, the audio mixer, the four feature files (stored
    // buildings, dice, terrain test grid, touch script), the locked zone's
    // two meshes and three materials, and two crops' three growth sprites
    // and icon each.
    EXPECT_EQ(filesA.size(), 2u + 10u + 3u + 1u + 1u + 1u + 5u + 6u + 2u + 3u + 1u + 1u + 4u + 5u + 8u);
    EXPECT_TRUE(filesA.count("touches/features.json"));
    EXPECT_EQ(filesA.at("Assets/Art/NewHome/Mesh/GroundXAsset/Road/Texture/201.png").substr(1, 3), "PNG");
    const auto config = nlohmann::json::parse(filesA.at("Assets/CodeGenData/IsometricEngine/TerrainConfig/TerrainConfigAsset.prefab"));
    EXPECT_EQ(config["fields"]["TerrainConfigAsset"]["_roadConfigAsset"]["_configs"].size(), 2u);
    EXPECT_TRUE(filesA.count("Assets/CodeGenData/IsometricEngine/Runtime/World/1/A_B_D/1000010001.bytes"));
    EXPECT_TRUE(filesA.count("Assets/CodeGenData/IsometricEngine/Runtime/World/1/A_B_S/1000000000.bytes"));
    EXPECT_TRUE(filesA.count("Tables/Farm_FMBuild.bytes"));
    EXPECT_TRUE(filesA.count("Tables/SoundEffect_SoundEffect.bytes"));
    EXPECT_TRUE(nlohmann::json::parse(filesA.at("Resources/AudioMixer.json"))["snapshots"].contains("MuteMusic"));

    auto check = Tool({"check-all", a}, scratch);
    ASSERT_EQ(check.status, 0) << check.out << check.err;
    const auto checked = Lines(check.out);
    // The template, the textures, the edit-mode asset, the materials, the
    // meshes, the curve, the mixer, the sprites and the feature files are no home files.
    EXPECT_EQ(checked.size(), filesA.size() - 28);
    for (const auto& line : checked) EXPECT_TRUE(line["ok"].get<bool>()) << line.dump();

    // The display templates and a click file beside each, drawn in the
    // tiles of the sample's hand-written scene description; the turning
    // house also has its two facing meshes and its back outline.
    const char* source = std::getenv("TESSILY_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    fs::create_directories(fs::path(a) / "scene");
    fs::copy_file(fs::path(source) / "assets/home/scene/home_scene.json", fs::path(a) / "scene/home_scene.json");
    ASSERT_EQ(Tool({"display-templates", a}, scratch).status, 0);
    const auto clicks = Tool({"click-assets", a}, scratch);
    ASSERT_EQ(clicks.status, 0) << clicks.err;
    EXPECT_EQ(Lines(clicks.out).size(), 17u);
    EXPECT_EQ(Files(a).size(), filesA.size() + 1 + 1 + 2 + 17);
    // A house of 3 x 2 cells is outlined over about one scene unit a cell
    // (a cell is 2 x 1 units across), not the iso world's default 32.
    const auto house = nlohmann::json::parse(Files(a).at("Assets/CodeGenData/IsometricEngine/Runtime/SceneObject/1/1001/1100100001_cca.asset"));
    float left = 0, right = 0;
    for (const auto& p : house["clickData"][0]["points"]) {
        left = std::min(left, p[0].get<float>());
        right = std::max(right, p[0].get<float>());
    }
    EXPECT_NEAR(left, -2, 1e-3);
    EXPECT_NEAR(right, 3, 1e-3);

    // The committed sample is what the tool writes; the scripts, the scene
    // description, operator calls, tours and the edit touch script beside it
    // are written by hand, as is the feature screens' template (the features
    // touch script is the tool's).
    if (fs::exists(fs::path(source) / "assets/home")) {
        auto committed = Files(fs::path(source) / "assets/home");
        auto written = Files(a);
        for (auto* files : {&committed, &written})
            std::erase_if(*files, [](const auto& file) {
                for (const char* hand : {"scripts/", "scene/", "ops/", "tours/", "touches/sample.json",
                                         "Templates/feature_screens.json"})
                    if (file.first.starts_with(hand)) return true;
                return false;
            });
        EXPECT_EQ(committed, written);
    }
}

TEST(HomeDataTool, TerrainDumpsOneLinePerBlock) {
    tools_test::ScratchFolder scratch;
    const std::string root = scratch.path() + "/home";
    ASSERT_EQ(Tool({"sample", root}, scratch).status, 0);
    auto run = Tool({"terrain", root + "/Assets/CodeGenData/IsometricEngine/Runtime/World/1/A_B_S/1000000000.bytes"},
                    scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u);
    int cells = 0;
    for (const auto& [type, n] : lines[0]["surface"].items()) cells += n.get<int>();
    EXPECT_EQ(cells, 256);
    ASSERT_FALSE(lines[0]["roads"].empty());
    EXPECT_EQ(lines[0]["roads"][0]["main"], 0);
    ASSERT_EQ(lines[0]["zones"].size(), 1u);
    // Zone ids are the instance ids of their boxes: one per zone.
    std::set<uint64_t> ids;
    for (const auto& line : lines) ids.insert(line["zones"][0]["id"].get<uint64_t>());
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids.count(0), 0u);
    EXPECT_EQ(Tool({"terrain", root + "/" + kSetting1}, scratch).status, 1);
}

TEST(HomeDataTool, TerrainPaintPrintsTheChangedCellsJournalAndVersions) {
    tools_test::ScratchFolder scratch;
    const std::string root = scratch.path() + "/home";
    ASSERT_EQ(Tool({"sample", root}, scratch).status, 0);
    const std::string area = root + "/Assets/CodeGenData/IsometricEngine/Runtime/World/1/A_B_S/1000000000.bytes";
    // (20, 20) is Grass inside Grass: water there changes the cell and its
    // eight neighbours, all in block (1, 1) of area 0.
    auto run = Tool({"terrain", area, "--paint", "20,20,Water"}, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1u);
    const auto& paint = lines[0];
    EXPECT_EQ(paint["changedCells"].size(), 9u);
    EXPECT_EQ(paint["changedCells"][0], nlohmann::json::parse("[19,19]"));
    ASSERT_EQ(paint["journal"].size(), 3u);
    const std::string block = "100000000000101000";
    EXPECT_NE(paint["journal"][0].get<std::string>().find(
                  "] SetSurfaceType logicGrid:(20, 20) surfaceType:Water _changeBlockId:" + block),
              std::string::npos);
    EXPECT_NE(paint["journal"][1].get<std::string>().find("] SetSurfaceColorData _changeBlockId:" + block),
              std::string::npos);
    EXPECT_NE(paint["journal"][2].get<std::string>().find("] UpdateBlockUVData _changeBlockId:" + block),
              std::string::npos);
    ASSERT_EQ(paint["blocks"].size(), 1u);
    EXPECT_EQ(paint["blocks"][0]["block"].get<uint64_t>(), 100000000000101000ull);
    EXPECT_EQ(paint["blocks"][0]["surfaceVersion"], 3);
    EXPECT_EQ(paint["blocks"][0]["blockVersion"], 3);

    // Painting what is there changes no cell; a cell on a block's left
    // border reaches the block beside it.
    EXPECT_TRUE(Lines(Tool({"terrain", area, "--paint", "20,20,Grass"}, scratch).out)[0]["changedCells"].empty());
    const auto border = Lines(Tool({"terrain", area, "--paint", "16,20,Snow"}, scratch).out)[0];
    EXPECT_EQ(border["blocks"].size(), 2u);

    // The journal's times are the tool's fixed clock, not the wall clock:
    // the same paint prints the same line.
    const std::time_t fixed = 1767225600;
    std::tm local{};
    localtime_r(&fixed, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "[%m/%d/%Y %H:%M:%S] ", &local);
    for (const auto& line : paint["journal"]) EXPECT_EQ(line.get<std::string>().rfind(stamp, 0), 0u) << line;
    EXPECT_EQ(Tool({"terrain", area, "--paint", "20,20,Water"}, scratch).out, run.out);

    EXPECT_EQ(Tool({"terrain", area, "--paint", "20,20,Lava"}, scratch).status, 2);
    EXPECT_EQ(Tool({"terrain", area, "--paint", "20;20"}, scratch).status, 2);
    EXPECT_EQ(Tool({"terrain", area, "--paint", "500,20,Grass"}, scratch).status, 1);
}

TEST(HomeDataTool, RecordsAsJsonAndBack) {
    tools_test::ScratchFolder scratch;
    const std::string root = scratch.path() + "/home";
    ASSERT_EQ(Tool({"sample", root}, scratch).status, 0);
    auto json = Tool({"json", "WorldSettingData", root + "/" + kSetting1}, scratch);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto lines = Lines(json.out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["GridCountSize"], 16);
    EXPECT_EQ(lines[0]["AreaCountSize"]["X"], 2);

    const std::string jsonPath = scratch.Put("setting.json", json.out);
    const std::string back = scratch.path() + "/setting.bytes";
    auto bin = Tool({"bin", "WorldSettingData", jsonPath, back}, scratch);
    ASSERT_EQ(bin.status, 0) << bin.err;
    EXPECT_EQ(Lines(Tool({"json", "WorldSettingData", back}, scratch).out), lines);

    auto area = Tool({"json", "AreaData", root + "/Assets/CodeGenData/IsometricEngine/Runtime/World/1/A_B_D/1000000000.bytes"},
                     scratch);
    ASSERT_EQ(area.status, 0) << area.err;
    EXPECT_EQ(Lines(area.out)[0]["BuildDatas"].size(), 4u);
}

// A float that is NaN or infinite in a world setting is dumped as a string
// JSON reads, and written back as that float.
TEST(HomeDataTool, FloatsThatAreNoNumbersGoThroughJsonAndBack) {
    tools_test::ScratchFolder scratch;
    const std::string root = scratch.path() + "/home";
    ASSERT_EQ(Tool({"sample", root}, scratch).status, 0);
    auto setting = Lines(Tool({"json", "WorldSettingData", root + "/" + kSetting1}, scratch).out).at(0);
    setting["DefaultZoom"] = "nan";
    setting["MinmaxZoom"]["Y"] = "-inf";
    const std::string nanJson = scratch.Put("nan.json", setting.dump());
    const std::string nanBytes = scratch.path() + "/nan.bytes";
    ASSERT_EQ(Tool({"bin", "WorldSettingData", nanJson, nanBytes}, scratch).status, 0);
    EXPECT_EQ(Tool({"check", "WorldSettingData", nanBytes}, scratch).status, 0);
    const auto json = Tool({"json", "WorldSettingData", nanBytes}, scratch);
    ASSERT_EQ(json.status, 0) << json.err;
    const auto back = Lines(json.out).at(0);
    EXPECT_EQ(back["DefaultZoom"], "nan");
    EXPECT_EQ(back["MinmaxZoom"]["Y"], "-inf");
    const std::string again = scratch.path() + "/again.bytes";
    ASSERT_EQ(Tool({"bin", "WorldSettingData", scratch.Put("back.json", json.out), again}, scratch).status, 0);
    EXPECT_EQ(tools_test::Slurp(again), tools_test::Slurp(nanBytes));
}

TEST(HomeDataTool, FailuresNameTheFaultAndExitWithTheirStatus) {
    tools_test::ScratchFolder scratch;
    const std::string root = scratch.path() + "/home";
    ASSERT_EQ(Tool({"sample", root}, scratch).status, 0);
    std::string area = tools_test::Slurp(root + "/Assets/CodeGenData/IsometricEngine/Runtime/World/1/A_B_S/1000000000.bytes");
    // Cut inside a nested block: the outer file still verifies, the block does not.
    const std::string cut = scratch.Put("cut.bytes", area.substr(0, area.size() / 2));
    auto bad = Tool({"check", "AreaData", cut}, scratch);
    EXPECT_EQ(bad.status, 1);
    EXPECT_FALSE(Lines(bad.out)[0]["ok"].get<bool>());
    EXPECT_FALSE(Lines(bad.out)[0]["fault"].get<std::string>().empty());

    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{}, 2},
        {{"frobnicate"}, 2},
        {{"check", "AreaData"}, 2},
        {{"check", "NoSuchRoot", cut}, 2},
        {{"check", "AreaData", scratch.path() + "/missing.bytes"}, 1},
        {{"json", "WorldSettingData", scratch.Put("short.bytes", "abc")}, 1},
        {{"check-all", scratch.path() + "/missing"}, 1},
        {{"--help"}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Tool(c.args, scratch).status, c.status) << (c.args.empty() ? "" : c.args[0]);

    // A file far larger than any home file is refused unread (sparse: a
    // gigabyte long without writing it).
    const std::string huge = scratch.path() + "/huge.bin";
    { std::ofstream(huge, std::ios::binary).put('\0'); }
    fs::resize_file(huge, uintmax_t{1} << 30);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"check", "AreaData", huge}, {"json", "AreaData", huge}, {"bin", "AreaData", huge, scratch.path() + "/out"}}) {
        const auto run = Tool(args, scratch);
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_EQ(run.err, huge + ": 1073741824 bytes, over the limit of 256 MiB for a table or JSON file\n") << args[0];
    }
    EXPECT_FALSE(fs::exists(scratch.path() + "/out"));
    EXPECT_NE(Tool({"--help"}, scratch).out.find("usage: home_data_tool"), std::string::npos);
}

}  // namespace home_data_tool_test
}  // namespace
