/*
 * Writes a small set of JSON exports to a scratch directory, loads them with NpcAssetsTool and
 * checks the maps, the lookups and the error texts. The tests share the set from SetUp and change
 * single files to bring about a failure.
 */
#include "story/npc/npc_assets_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/testing/scratch_dir.h"

namespace story {
namespace {

namespace fs = std::filesystem;

class NpcAssetsToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = engine::testing::ScratchDir("npc_assets_").string();
        // Files left from an earlier run would hide a missing export, so the tree starts empty.
        fs::remove_all(root);
        Write("NPCData/NpcConfig.json", R"({"data": [{"NpcID": 1, "NpcName": "Merin", "AddressableName": "MERIN"},
                                                     {"NpcID": 2, "NpcName": "Pella", "AddressableName": "PELLA"}]})");
        // "Wave" and "wave" differ in case alone, so they become the same key.
        Write("AnimationLoad/MERIN.json", R"({"data": [{"ID": 1, "Name": "idle"}, {"ID": 2, "Name": "Wave"}, {"ID": 3, "Name": "wave"}]})");
        Write("AnimationLoad/PELLA.json", R"({"data": [{"ID": 1, "Name": "sweep"}]})");
        Write("NPCData/NpcSkinRuntime.json", R"({"data": [{"NpcID": 1, "SkinName": "Summer"}]})");
        Write("HandObject/HandObjectConfig.json", R"({"data": [{"HandObjectID": 4, "HandObjectName": "Broom"}]})");
    }
    void TearDown() override {
        // The maps are static and would otherwise carry over into the next test.
        NpcAssetsTool::Clear();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        // An ofstream does not create directories. The temporary stream below closes at the end of
        // its statement, so the text is on disk when Write returns.
        fs::create_directories(fs::path(root + "/" + rel).parent_path());
        std::ofstream(root + "/" + rel) << text;
    }
    std::string root;
};

TEST_F(NpcAssetsToolTest, MapsTheExportsAndDropsAnimationNamesThatRepeat) {
    std::string error;
    ASSERT_TRUE(NpcAssetsTool::Start(root, error)) << error;
    EXPECT_EQ(NpcAssetsTool::_npcNameToId.at("PELLA"), 2);
    // The list by character keeps all three rows, while the map by name loses both "WAVE" rows and
    // keeps "IDLE".
    EXPECT_EQ(NpcAssetsTool::_npcAnimations.at(1).size(), 3u);
    EXPECT_EQ(NpcAssetsTool::_handObjectAnimations.at(1).count("WAVE"), 0u);
    EXPECT_EQ(NpcAssetsTool::_handObjectAnimations.at(1).count("IDLE"), 1u);
    EXPECT_EQ(NpcAssetsTool::_npcSkins.at(1).count("SUMMER"), 1u);
    EXPECT_EQ(NpcAssetsTool::_handObjects.at(4)["HandObjectName"], "Broom");
    EXPECT_TRUE(NpcAssetsTool::GetNpcAssets(1).empty());

    EXPECT_EQ(NpcAssetsTool::GetNpcID(root, "PELLA"), 2);
    // "Pella" is the NpcName; GetNpcID compares AddressableName exactly, so it finds nothing and
    // gives 0.
    EXPECT_EQ(NpcAssetsTool::GetNpcID(root, "Pella"), 0);
    const auto* hands = NpcAssetsTool::NpcHandList(root);
    ASSERT_NE(hands, nullptr);
    EXPECT_EQ(hands->at(0).label, "Broom");
}

TEST_F(NpcAssetsToolTest, AMissingExportOrARepeatedIdEndsTheLoadNamingIt) {
    std::string error;
    fs::remove(root + "/AnimationLoad/PELLA.json");
    EXPECT_FALSE(NpcAssetsTool::Start(root, error));
    EXPECT_NE(error.find("PELLA.json"), std::string::npos);
    // An empty list is a valid export, so this load gets past the characters and skins and reaches
    // the props.
    Write("AnimationLoad/PELLA.json", R"({"data": []})");
    // These rows have no names, which is fine because the load needs just the id, and the second 4
    // is the repeat.
    Write("HandObject/HandObjectConfig.json", R"({"data": [{"HandObjectID": 4}, {"HandObjectID": 4}]})");
    EXPECT_FALSE(NpcAssetsTool::Start(root, error));
    EXPECT_NE(error.find("prop 4 repeats"), std::string::npos);
    // A root without "data" is the rows' holder itself.
    Write("x.json", R"({"rows": 1})");
    auto j = NpcAssetsTool::FromJson(root + "/x.json", error);
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["rows"], 1);
}

}  // namespace
}  // namespace story
