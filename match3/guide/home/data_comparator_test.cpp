/*
 * Checks the guide conditions from the interval parser up to a whole Compare, the choice of table
 * paths by the A/B test, and what a table reads as when its fields are unset. Expected values are
 * literal, so a change of path names or interval rules shows here. The singletons, the log switch
 * and the debugger are shared by the whole process, so the tests that set them also clear them.
 */
#include "match3/guide/home/data_comparator.h"

#include <gtest/gtest.h>

#include "engine/player_prefs.h"
#include "engine/testing/engine_fixture.h"
#include "match3/guide/home/guide_debugger.h"
#include "match3/guide/home/guide_utility.h"
#include "runtime/core/config.h"
#include "match3/guide/testing/home_guide_fixture.h"
#include "runtime/core/singleton.h"

namespace Core {
namespace {
namespace data_comparator_test {

// Malformed texts expect none from TryContain but false from Contain, so a case carries one of
// three answers. The texts with 3.004 and 2.999 pin the rounding to hundredths: both bounds become
// 3.00, which "]" includes and "(" excludes.
TEST(DataComparatorTest, RangesHoldTheirValues) {
    struct Case {
        std::optional<std::string> text;
        double value;
        std::optional<bool> holds;  // none: not an interval
    } cases[] = {
        {std::nullopt, 7, true},  {std::string(""), 7, true},  {"[3,∞)", 3, true},   {"[3,∞)", 2.99, false},
        {"(2,5]", 2, false},      {"(2,5]", 2.5, true},         {"(2,5]", 5, true},   {"(2,5)", 5, false},
        {"[,]", -40, true},       {"[5,5]", 5, true},           {"[5,5]", 6, false},  {"(0,∞)", 0, false},
        {"(0,∞)", 1, true},       {"[1,3.004]", 3, true},       {"(2.999,9]", 3, false},
        {"[ 1e1 ,+20]", 10, true}, {"[1,5", 3, std::nullopt},   {"1,5]", 3, std::nullopt}, {"[15]", 3, std::nullopt},
        {"[a,5]", 3, std::nullopt}, {"[1,5,]", 3, std::nullopt}, {"[]", 3, std::nullopt}, {"[0x1,5]", 3, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::string_view> text =
            c.text ? std::optional<std::string_view>(*c.text) : std::nullopt;
        EXPECT_EQ(DataComparator::TryContain(text, c.value), c.holds) << c.text.value_or("none") << " " << c.value;
        EXPECT_EQ(DataComparator::Contain(text, c.value), c.holds.value_or(false));
    }
}

TEST(DataComparatorTest, TablePathsFollowTheAbTest) {
    Global::Singleton::ResetForTests();
    {
        // The inner block ends the fixture before AbTestLogic is removed below.
        guide_testing::HomeGuideTables fixture;
        EXPECT_EQ(GuideUtility::GuideDataPath(), "GuideData/GuideData.bin");
        fixture.ab->guideDataType = "B";
        fixture.ab->guideConfigName = "GuideDataTest";
        EXPECT_EQ(GuideUtility::GuideDataPath(), "GuideData/GuideData.bin");  // no tagged table
        // An entry without bytes is enough: the path is expected to follow the table's presence,
        // not its contents.
        fixture.tables->tables["GuideData/GuideDataTestB.bin"] = {};
        EXPECT_EQ(GuideUtility::GuideDataPath(), "GuideData/GuideDataTestB.bin");
        EXPECT_EQ(GuideUtility::GuideControlGroupPath(), "GuideData/GuideControlGroup.bin");
        fixture.ab->useLevelGuide = true;
        EXPECT_EQ(GuideUtility::GuideDataPath(), "LevelGuideData/LevelGuideData.bin");
        EXPECT_EQ(GuideUtility::GuideControlGroupPath(), "LevelGuideData/GuideControlGroup.bin");
        // The small "c" appears as a capital in the table name, and the untagged path is expected
        // until that table exists.
        fixture.ab->levelDataType = "c";
        EXPECT_EQ(GuideUtility::LevelGuideDataPath(), "LevelGuideData/LevelGuideData.bin");
        fixture.tables->tables["LevelGuideData/LevelGuideDataC.bin"] = {};
        EXPECT_EQ(GuideUtility::LevelGuideDataPath(), "LevelGuideData/LevelGuideDataC.bin");
    }
    Global::Singleton::RemoveInstance<AbTestLogic>();
    Global::Singleton::ResetForTests();
}

TEST(DataComparatorTest, AMissingDataVectorReadsAsNoRows) {
    flatbuffers::FlatBufferBuilder b;
    // No data argument is given, so the field is left out of the buffer; it still verifies, and
    // the accessor gives null instead of an empty vector. Guide::Row has a null check for this
    // case.
    b.Finish(GuideDataSchema::CreateGuideDataTable(b));
    flatbuffers::Verifier v(b.GetBufferPointer(), b.GetSize());
    ASSERT_TRUE(v.VerifyBuffer<GuideDataSchema::GuideDataTable>(nullptr));
    EXPECT_EQ(flatbuffers::GetRoot<GuideDataSchema::GuideDataTable>(b.GetBufferPointer())->data(), nullptr);
    const std::vector<uint8_t> one = guide_testing::GuideDataFile({{}});
    const auto* row = flatbuffers::GetRoot<GuideDataSchema::GuideDataTable>(one.data())->data()->Get(0);
    EXPECT_EQ(row->group_id(), 0);
    EXPECT_EQ(row->level(), nullptr);
}

class DataComparatorTraceTest : public engine::testing::EngineTest {
protected:
    // The base teardown goes last, after the preference key, log switch and debugger, which could
    // otherwise carry over into later tests.
    void TearDown() override {
        engine::PlayerPrefs::DeleteKey(GuideDebugger::PrefKey);
        Config::ResetIsLogOpen();
        GuideDebugger::ResetForTests();
        EngineTest::TearDown();
    }
};

TEST_F(DataComparatorTraceTest, AMalformedRangeFailsItsGuideWithATraceLine) {
    Config::IsLogOpen(true);
    GuideDebugger::ResetForTests();
    GuideDebugger::Instance().SetActive(true);
    guide_testing::GuideRow bad;
    bad.level = "[1,5";
    guide_testing::GuideRow good;
    good.id = 1;
    good.level = "[1,5]";
    good.star = "(0,∞)";
    const std::vector<uint8_t> file = guide_testing::GuideDataFile({bad, good});
    const auto* rows = flatbuffers::GetRoot<GuideDataSchema::GuideDataTable>(file.data())->data();
    DataComparator comparator(2);
    // The snapshot is filled by hand; calling Collect would overwrite it.
    comparator.currentLevel = 3;
    comparator.starCount = 1;
    GuideDebugger::Instance().BeginWrite("check");
    // Starts as true so that the check after the first Compare proves it was written.
    bool skip = true;
    EXPECT_FALSE(comparator.Compare(*rows->Get(0), skip));
    EXPECT_FALSE(skip);
    EXPECT_NE(GuideDebugger::Instance().LogContent.find("[1,5"), std::string::npos);
    EXPECT_TRUE(comparator.Compare(*rows->Get(1), skip));
    comparator.starCount = 0;
    // This failure comes from the stars and leaves no memory, so the next Compare of the row tests
    // its level again.
    EXPECT_FALSE(comparator.Compare(*rows->Get(1), skip));
    // Extra levels: level 12, extra 3 tests 11.3.
    comparator.starCount = 1;
    comparator.currentLevel = 12;
    comparator.extraId = 3;
    EXPECT_FALSE(comparator.Compare(*rows->Get(1), skip));
}

}  // namespace data_comparator_test
}  // namespace
}  // namespace Core
