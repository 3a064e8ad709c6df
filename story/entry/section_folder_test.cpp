// A content folder's built sections: each section's template made of its
// atomic parts as the section places them, the clicks' templates after
// them, and a folder that does not read refused with its reason.

#include "story/entry/section_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/testing/scratch_dir.h"
#include "tables/section_packs.h"
#include "tables/story_table_samples.h"

namespace {
namespace section_folder_test {

using nlohmann::json;

constexpr const char* kKey = "W0201_n003_s00900_section.bytes";

// One pack of one section of two parts (Chair, Lamp), their templates and a click template.
struct SampleFolder {
    engine::testing::ScratchFolder dir{"section_folder_"};
    explicit SampleFolder(bool withLamp = true) {
        const tables::samples::StoryBytes pack =
            tables::samples::Pack({{kKey, tables::samples::Section({0, std::nullopt, {"Chair", "Lamp"}, {0, 1}})}});
        dir.Put(*tables::SectionPacks::PackFileName(kKey), std::string(pack.begin(), pack.end()));
        dir.Put("Chair.prefab", R"({"components": ["SpriteRenderer"], "fields": {"SpriteRenderer": {"target": "", "parts": ["seat", ""]}}})");
        if (withLamp) dir.Put("Lamp.prefab", R"({"name": "anything"})");
        dir.Put("click/garden.prefab", R"({"name": "garden", "components": ["ClickFurIDValue"]})");
    }
};

TEST(SectionFolder, EachSectionIsItsKindOverItsPartsPlacedAsItsRecordPlacesThem) {
    SampleFolder sample;
    story::SectionFolder folder(sample.dir.path());
    std::string error;
    ASSERT_TRUE(folder.Load(error)) << error;
    ASSERT_EQ(folder.All().size(), 2u);
    const auto& [path, tree] = folder.All()[0];
    EXPECT_EQ(folder.Find(path), &tree);
    EXPECT_EQ(tree["name"], "W0201_n003_s00900_section");
    EXPECT_EQ(tree["components"], json({"NormalRenderAttachment"}));
    EXPECT_EQ(tree["fields"]["NormalRenderAttachment"]["atomicPrefabs"], json({"Chair", "Lamp"}));
    ASSERT_EQ(tree["children"].size(), 2u);
    const json& chair = tree["children"][0];
    EXPECT_EQ(chair["name"], "Chair");
    // The part's field paths start at the section's root now.
    EXPECT_EQ(chair["fields"]["SpriteRenderer"]["target"], "Chair");
    EXPECT_EQ(chair["fields"]["SpriteRenderer"]["parts"], json({"Chair/seat", "Chair"}));
    EXPECT_EQ(chair["position"], json({1.0, 2.0, 3.0}));
    // Each axis of the record's scale.
    EXPECT_EQ(chair["scale"], json({2.0, 3.0, 4.0}));
    EXPECT_EQ(tree["children"][1]["name"], "Lamp");
    EXPECT_EQ(folder.All()[1].first, "garden.prefab");
    EXPECT_EQ(folder.Find("none"), nullptr);
}

TEST(SectionFolder, AFolderThatDoesNotReadIsRefusedWithItsReason) {
    {
        SampleFolder sample(false);
        story::SectionFolder folder(sample.dir.path());
        std::string error;
        EXPECT_FALSE(folder.Load(error));
        EXPECT_EQ(error, "no template for part Lamp");
    }
    {
        SampleFolder sample;
        sample.dir.Put(*tables::SectionPacks::PackFileName(kKey), "not a pack");
        story::SectionFolder folder(sample.dir.path());
        std::string error;
        EXPECT_FALSE(folder.Load(error));
        EXPECT_NE(error.find("not a section pack"), std::string::npos) << error;
    }
    {
        SampleFolder sample;
        sample.dir.Put("click/broken.prefab", "{");
        story::SectionFolder folder(sample.dir.path());
        std::string error;
        EXPECT_FALSE(folder.Load(error));
        EXPECT_NE(error.find("broken.prefab: not a template"), std::string::npos) << error;
    }
    {
        engine::testing::ScratchFolder empty{"section_folder_"};
        story::SectionFolder folder(empty.path());
        std::string error;
        EXPECT_FALSE(folder.Load(error));
        EXPECT_NE(error.find("no section packs"), std::string::npos) << error;
    }
}

}  // namespace section_folder_test
}  // namespace
