/*
 * Runs the navigation export end to end: a scene is loaded from JSON text, ImportNavData writes
 * JSON files below a scratch folder, and the tests read them back and, in one case, bake them and
 * inspect the flatbuffer. The tool keeps its data path and its lists of file names in static
 * state, so the fixture resets them around each test. ImportNavData takes no arguments, so the
 * scene has to be loaded before it is called.
 */
#include "storyworld/navigation/editor/import_navigation_data_tool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/blob/home_data_blob_generated.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"
#include "storyworld/navigation/editor/home_region_navigation_data.h"
#include "storyworld/navigation/navigation_bake.h"

namespace storyworld {
namespace {

struct ExportScene : ::testing::Test {
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        // The sink captures this fixture, so TearDown has to remove it before logs is destroyed.
        // Each message is copied because a string_view does not own its text.
        sink = engine::LogConsole::AddSink([this](engine::LogType, std::string_view m) { logs.emplace_back(m); });
        ImportNavigationDataTool::SetDataPath(scratch.path());
        // The lists are static, so names from an earlier test could otherwise show up in the exact
        // comparisons below.
        ImportNavigationDataTool::RegionNavDataList.clear();
        ImportNavigationDataTool::WorldLinkPointList.clear();
    }
    void TearDown() override {
        engine::LogConsole::RemoveSink(sink);
        ImportNavigationDataTool::SetDataPath("");
    }
    // A file that can't be read fails the test under its name. Empty text gives a null value
    // instead of going to the parser, which would throw on it.
    nlohmann::json Read(const std::string& name) {
        std::string text;
        EXPECT_TRUE(engine::FileReader::ReadAll(scratch.path() + "/CodeGenData/NavigationDatas/Json/" + name, text)) << name;
        return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
    }
    engine::testing::ScratchFolder scratch{"tessily-navexport-"};
    std::vector<std::string> logs;
    int sink = 0;
};

// The main map has a 4 by 4 square and a triangle of area 0.5. Its object stands at x = 10, so the
// local corner (4, 0) is expected as (14, 0) in the export.
TEST_F(ExportScene, TwoColliderPathsBecomeTwoPolygonsAndBakeKeepsTheLarger) {
    NavigationAuthoringScene scene;
    std::string error;
    ASSERT_TRUE(scene.Load(R"({"objects": [
      {"name": "main", "position": {"x": 10, "y": 0}, "mainMap": {"regionId": 1020501, "paths": [
         [{"x": 0, "y": 0}, {"x": 4, "y": 0}, {"x": 4, "y": 4}, {"x": 0, "y": 4}],
         [{"x": 6, "y": 0}, {"x": 7, "y": 0}, {"x": 7, "y": 1}]]}},
      {"name": "chair", "active": false, "obstacle": {"obstaclesId": 102050101, "isDefaultExist": true, "paths": [
         [{"x": 1, "y": 1}, {"x": 2, "y": 1}, {"x": 2, "y": 2}]]}},
      {"name": "stray", "obstacle": {"obstaclesId": 102090101, "paths": [[{"x": 0, "y": 0}, {"x": 1, "y": 0}, {"x": 1, "y": 1}]]}},
      {"name": "door", "position": {"x": 3, "y": 2}, "linkPoint": {"linkPointId": 7, "regionMapIds": [1020501, 1020601]}}
    ]})", error)) << error;
    ImportNavigationDataTool::ImportNavData();
    EXPECT_EQ(ImportNavigationDataTool::RegionNavDataList, (std::vector<std::string>{"Navdata_W2A5.json"}));
    EXPECT_EQ(ImportNavigationDataTool::WorldLinkPointList, (std::vector<std::string>{"LinkPoint_W2.json"}));
    const auto area = Read("Navdata_W2A5.json").get<Core::home::HomeRegionNavigationData>();
    ASSERT_EQ(area.HomeMainMapDatas.size(), 1u);
    // The export keeps both rings; reducing them to one happens only in the bake further down.
    ASSERT_EQ(area.HomeMainMapDatas[0].map.size(), 2u);
    EXPECT_EQ(area.HomeMainMapDatas[0].map[0].polyUV[1], engine::Vector2(14, 0));  // world space
    // The inactive obstacle is exported; one of a region without main maps is not.
    ASSERT_EQ(area.HomeObstacleMapDatas.size(), 1u);
    EXPECT_EQ(area.HomeObstacleMapDatas[0].isDefaultExist, 1);
    const auto links = Read("LinkPoint_W2.json").get<Core::home::HomeWorldLinkPointData>();
    ASSERT_EQ(links.HomeLinkPointDatas.size(), 1u);
    EXPECT_EQ(links.HomeLinkPointDatas[0].linkPoint, engine::Vector2(3, 2));

    const BakeResult baked = NavigationBake::Area(area);
    ASSERT_EQ(baked.notes.size(), 1u);  // the smaller ring is reported
    EXPECT_NE(baked.notes[0].find("1020501"), std::string::npos);
    flatbuffers::Verifier v(baked.bytes.data(), baked.bytes.size());
    // Verification comes first because GetRoot only casts the bytes and checks no offsets.
    ASSERT_TRUE(v.VerifyBuffer<HomeDataBlob::HomeNavigationDataBlob>(nullptr));
    const auto* t = flatbuffers::GetRoot<HomeDataBlob::HomeNavigationDataBlob>(baked.bytes.data());
    const auto* ring = t->HomeMainMapDatas()->Get(0)->Map()->PolyUV()->PolyUV();
    ASSERT_EQ(ring->size(), 4u);
    // Vertex 2 of the square is (4, 4) moved by 10, so its x is 14; the triangle's vertex 2 would
    // give 17.
    EXPECT_EQ(ring->Get(2)->X(), 14.0f);
}

TEST_F(ExportScene, FirstLinkPointWithoutMainMapsWritesNoLinkPointFile) {
    NavigationAuthoringScene scene;
    std::string error;
    ASSERT_TRUE(scene.Load(R"({"objects": [{"name": "lost", "linkPoint": {"linkPointId": 9, "regionMapIds": []}}]})", error));
    ImportNavigationDataTool::ImportNavData();
    EXPECT_TRUE(ImportNavigationDataTool::WorldLinkPointList.empty());
    // Not even the folder may be created, which is stricter than finding the list empty.
    EXPECT_FALSE(std::filesystem::exists(scratch.path() + "/CodeGenData/NavigationDatas/Json"));
    bool named = false;
    for (const auto& l : logs) named = named || l.find("link point 9") != std::string::npos;
    EXPECT_TRUE(named);
    // This text is well-formed JSON, so the refusal comes from the object's content: its mainMap
    // has neither a regionId nor paths.
    EXPECT_FALSE(NavigationAuthoringScene().Load("{\"objects\": [{\"mainMap\": {}}]}", error));
}

}  // namespace
}  // namespace storyworld
