/*
 * Builds preload tables in memory with the generated builders and checks how they are read,
 * counted and rejected. Row, element and preload turn literal lists into finished bytes, and
 * sample() gives the one table that all three tests start from. The first two tests hand bytes
 * straight to ReadBinFile, while the last goes through LoadData with a fixture that stands in for
 * the config source and records the log.
 */
#include "match3/config/pre_load_config_data.h"

#include <gtest/gtest.h>

#include "match3/bridge/testing/table_fixture.h"
#include "match3/config/pre_load_config_table_generated.h"

namespace {
namespace pre_load_config_data_test {

using namespace Core;
using namespace LevelDataViewConfig;

// Filled by position: the ids of the minimums come before the minimums themselves.
struct Row {
    int32_t id;
    std::vector<int32_t> views, effects, audio, minIds, mins;
};

// The generated function takes mins before minIds, the reverse of Row. Both are vectors of the
// same type, so a swap would still compile. The vectors are arguments and so are finished before
// the table starts, as flatbuffers does not allow nested building.
flatbuffers::Offset<PreLoadElementTable> element(flatbuffers::FlatBufferBuilder& b, const Row& r) {
    return CreatePreLoadElementTable(b, r.id, b.CreateVector(r.views), b.CreateVector(r.effects),
                                     b.CreateVector(r.audio), b.CreateVector(r.mins), b.CreateVector(r.minIds));
}

// A null common leaves that field out of the table, which then reads as an empty CommandsView.
std::vector<uint8_t> preload(const std::vector<int32_t>& commandItems, const std::vector<Row>& rows,
                             const Row* common) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<PreLoadElementTable>> offs;
    // Children are written first: each row must be finished before the vector of offsets can refer
    // to it, and the root comes last.
    for (const Row& r : rows) offs.push_back(element(b, r));
    auto items = b.CreateVector(offs);
    auto c = common ? element(b, *common) : 0;
    b.Finish(CreatePreLoadConfigTable(b, b.CreateVector(commandItems), items, c));
    return test_support::finished(b);
}

// A missing id gives -1, which tells it apart from a stored count of 0.
int32_t count(const InsertionOrderedMap<int32_t, int32_t>& m, int32_t id) {
    const int32_t* c = m.find(id);
    return c ? *c : -1;
}

// Item type 40001 loads view 10 and effect 20; 40002 loads view 11 and
// effects 20 and 21, with minimums 8 for effect 21 and 0 (none) for view 11;
// every level loads view 10 and sound 7.
std::vector<uint8_t> sample() {
    const Row common{0, {10}, {}, {7}, {}, {}};
    return preload({40001, 40999},
                   {{40001, {10}, {20}, {7, 8}, {}, {}}, {40002, {11}, {20, 21}, {9}, {21, 11}, {8, 0}}}, &common);
}

TEST(PreLoadConfigData, ReadsEveryFieldAndAbsentOnesAsEmpty) {
    PreLoadConfigData full;
    ASSERT_TRUE(full.ReadBinFile(sample()));
    EXPECT_EQ(full.CommandItems, (std::vector<int32_t>{40001, 40999}));
    ASSERT_EQ(full.ItemsViews.size(), 2u);
    const PreLoadElement* e = full.ItemsViews.find(40002);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->EffectViewIds, (std::vector<int32_t>{20, 21}));
    EXPECT_EQ(e->AudioIds, std::vector<int32_t>{9});
    EXPECT_EQ(e->MinLoadCountIds, (std::vector<int32_t>{21, 11}));
    EXPECT_EQ(e->MinLoadCount, (std::vector<int32_t>{8, 0}));
    ASSERT_TRUE(full.CommandsView.has_value());
    EXPECT_EQ(full.CommandsView->ViewIds, std::vector<int32_t>{10});

    // One row with no field set: its lists read as empty and its Id as 0, which is why it is
    // looked up under 0 below. The root has neither command items nor a common list.
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<PreLoadElementTable>> bare{PreLoadElementTableBuilder(b).Finish()};
    auto v = b.CreateVector(bare);
    b.Finish(CreatePreLoadConfigTable(b, 0, v));
    PreLoadConfigData empty;
    ASSERT_TRUE(empty.ReadBinFile(test_support::finished(b)));
    EXPECT_TRUE(empty.CommandItems.empty());
    EXPECT_FALSE(empty.CommandsView.has_value());
    ASSERT_NE(empty.ItemsViews.find(0), nullptr);
    EXPECT_TRUE(empty.ItemsViews.find(0)->ViewIds.empty());
    EXPECT_TRUE(empty.ItemsViews.find(0)->MinLoadCount.empty());
}

TEST(PreLoadConfigData, CommonAndLevelCounts) {
    PreLoadConfigData config;
    ASSERT_TRUE(config.ReadBinFile(sample()));
    PreLoadDataCommonItem common;
    common.Init(config);
    // View 10 is listed by command item 40001 and by the common list; 40999 has no row.
    EXPECT_EQ(count(common.counts.viewCounts, 10), 10);
    // Only command item 40001 lists effect 20, so it has one listing of 5; 40002 has a row but is
    // no command item.
    EXPECT_EQ(count(common.counts.effectViewCounts, 20), 5);
    EXPECT_EQ(common.counts.audioIds, (std::vector<int32_t>{7, 8}));

    PreLoadDataItem level;
    // 40500 has no row, so its 9 items add nothing.
    level.Items2ViewQueue(config, common, {{40002, 3}, {40001, 2}, {40500, 9}});
    EXPECT_EQ(count(level.counts.viewCounts, 11), 3);            // minimum 0 sets none
    EXPECT_EQ(count(level.counts.viewCounts, 10), 12);           // common 10, then 2 more
    EXPECT_EQ(count(level.counts.effectViewCounts, 21), 8);      // 3, raised to its minimum
    EXPECT_EQ(count(level.counts.effectViewCounts, 20), 2);      // set to the last type's count
    EXPECT_EQ(level.counts.audioIds, (std::vector<int32_t>{7, 8, 9}));
    EXPECT_EQ(count(common.counts.viewCounts, 10), 10);          // the common counts are not touched
}

TEST(PreLoadConfigData, BadTablesKeepNothing) {
    const auto good = sample();
    PreLoadConfigData config;
    test_support::TableFixture fx;
    fx.tables["InLevelViewConfig/PreLoadConfig"] = good;
    // A good load comes first, so that the empty members after the first bad table prove that the
    // old contents were cleared.
    ASSERT_TRUE(config.LoadData());
    ASSERT_EQ(config.ItemsViews.size(), 2u);

    const Row twice{40001, {1}, {}, {}, {}, {}};
    // Empty bytes, 24 bytes of 0xff, and a well-formed table that passes verification and fails
    // only on its repeated item type; that last one produces the "twice" message checked below.
    std::vector<std::vector<uint8_t>> bad = {{}, std::vector<uint8_t>(24, 0xff), preload({}, {twice, twice}, nullptr)};
    // Adds each prefix that is at least 8 bytes short: for 100 bytes, lengths 0 to 92. Writing n +
    // 8 on the left avoids an unsigned wrap that size() - 8 could give.
    for (size_t n = 0; n + 8 <= good.size(); ++n) bad.emplace_back(good.begin(), good.begin() + n);
    for (const auto& bytes : bad) {
        fx.tables["InLevelViewConfig/PreLoadConfig"] = bytes;
        EXPECT_FALSE(config.LoadData()) << bytes.size();
        EXPECT_TRUE(config.ItemsViews.empty());
        EXPECT_TRUE(config.CommandItems.empty());
        EXPECT_FALSE(config.CommandsView.has_value());
    }
    EXPECT_TRUE(fx.logged("twice"));
    // With no table at all LoadData fails before any parsing and logs its other message.
    fx.tables.clear();
    EXPECT_FALSE(config.LoadData());
    EXPECT_TRUE(fx.logged("preload table missing"));
}

}  // namespace pre_load_config_data_test
}  // namespace
