/*
 * Checks the naming rule and the reading of guide and catalog buffers. The buffers are built in
 * memory by the fixture's helpers, then passed to the readers whole, cut short or altered.
 * Accepted guide rows go on through FromRow, so the tests also cover how missing fields reach a
 * step.
 */
#include "match3/guide/level/level_guide_file.h"

#include <gtest/gtest.h>

#include "match3/guide/level/level_guide_config.h"
#include "match3/guide/testing/level_guide_fixture.h"

namespace Core {
namespace {
namespace level_guide_file_test {

using guide_testing::CatalogFile;
using guide_testing::GuideFile;
using guide_testing::StepRow;

TEST(LevelGuideFileTest, NamesFollowTheGroupRule) {
    const std::string dir = "Assets/ArtAssetBuild/InLevel/LevelGuide/";
    // The blank group shows that spaces alone count as no group, and "A" shows that the comparison
    // with "a" is case-sensitive.
    struct Case {
        std::string group, expected;
    } cases[] = {{"", "LevelGuideCatalog.bytes"},
                 {"a", "LevelGuideCatalog.bytes"},
                 {"   ", "LevelGuideCatalog.bytes"},
                 {"b", "LevelGuideCatalog_b.bytes"},
                 {"A", "LevelGuideCatalog_A.bytes"}};
    for (const Case& c : cases) EXPECT_EQ(LevelGuideFile::CatalogFileName(c.group), dir + c.expected) << c.group;
    // A guide's file name is built with an empty group, so it has no group suffix.
    EXPECT_EQ(LevelGuideFile::GuideFileName(1203), dir + "LevelGuide1203.bytes");
}

TEST(LevelGuideFileTest, StepRowsReadWithDefaultsAndAbsentTexts) {
    StepRow full;
    full.guideId = 5;
    full.triggerType = 1;
    full.trigger = "3014";
    full.mustTrigger = true;
    full.textPosition = "AUTO";
    full.force = 2;
    StepRow bare;
    // Only the id is set here, so the other fields show what a reader gets for values the row
    // doesn't give: false, 0 and absent texts.
    bare.guideId = 5;
    const std::vector<uint8_t> bytes = GuideFile({full, bare});
    const auto* table = LevelGuideFile::Guide(bytes);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Data()->size(), 2u);
    const LevelGuideConfig a = LevelGuideConfig::FromRow(*table->Data()->Get(0));
    const LevelGuideConfig b = LevelGuideConfig::FromRow(*table->Data()->Get(1));
    EXPECT_EQ(a.guideId, 5);
    EXPECT_TRUE(a.mustTrigger);
    // Comparing the optional with a string also fails when the text is absent, so no separate
    // has_value check is needed.
    EXPECT_EQ(a.trigger, "3014");
    EXPECT_EQ(a.text_position, "AUTO");
    EXPECT_EQ(a.force, 2);
    EXPECT_FALSE(b.mustTrigger);
    EXPECT_EQ(b.triggerType, 0);
    EXPECT_FALSE(b.text_position.has_value());
    EXPECT_FALSE(b.trigger.has_value());
}

TEST(LevelGuideFileTest, DamagedBuffersAreRefused) {
    const std::vector<uint8_t> guide = GuideFile({StepRow{}});
    const std::vector<uint8_t> catalog = CatalogFile({{1, 2, 0, "3"}});
    ASSERT_NE(LevelGuideFile::Catalog(catalog), nullptr);
    // The cuts cover no bytes at all, fewer than the four bytes of the root offset, half a buffer
    // and a buffer that lacks just its last byte.
    for (size_t cut : {size_t{0}, size_t{3}, guide.size() / 2, guide.size() - 1}) {
        std::vector<uint8_t> truncated(guide.begin(), guide.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(LevelGuideFile::Guide(truncated), nullptr) << cut;
    }
    std::vector<uint8_t> wild = guide;
    wild[0] = 0xF0;  // root offset past the end
    EXPECT_EQ(LevelGuideFile::Guide(wild), nullptr);
    // A table without its row vector has no rows.
    flatbuffers::FlatBufferBuilder b;
    b.Finish(LevelGuideData::CreateLevelGuideTable(b));
    std::vector<uint8_t> empty(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
    ASSERT_NE(LevelGuideFile::Guide(empty), nullptr);
    // Such a buffer passes verification, so callers have to test Data() for null before they loop
    // over the rows.
    EXPECT_EQ(LevelGuideFile::Guide(empty)->Data(), nullptr);
}

}  // namespace level_guide_file_test
}  // namespace
}  // namespace Core
