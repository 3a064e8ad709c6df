// Per-area furniture id tables for a two-area world: the fid map (first pair
// wins), per-fid answers, node groups with their giving rules, area colour
// shares, render grids and covers, and each damaged case logged and skipped.

#include "tables/fid_tables.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/log_console.h"
#include "tables/render_grid_tables.h"
#include "tables/story_table_samples.h"
#include "tables/table_test_support.h"

namespace tables {
namespace {
namespace fid_tables_test {

using fid::Compose;

// Chair and lamp differ in node and style but share world 1, area 2; the third fid repeats the
// lamp's type, node, style and state in area 3. A lookup that ignored the area would therefore mix
// up kLamp and kOther.
const int64_t kChair = Compose(1, 2, 1, 3, 1, 0);
const int64_t kLamp = Compose(1, 2, 1, 4, 2, 0);
const int64_t kOther = Compose(1, 3, 1, 4, 2, 0);

// TEST_F builds a new fixture for each test, so no table file or log line carries over from one
// test to the next.
class FidTablesTest : public ::testing::Test {
protected:
    testing::TableFolder folder;
    // Declared after the folder, so the capture starts once the folder stands and ends before the
    // folder is torn down.
    engine::ScopedLogCapture log;
};

TEST(FidMath, PartsOfAFid) {
    const int64_t f = Compose(7, 12, 3, 456, 78, 9);
    // The parts sit in fixed decimal places behind a leading 1: world 07, area 12, type 3, node
    // 456, style 078, state 09. Distinct values in each part show at once if two places were
    // swapped.
    EXPECT_EQ(f, 10712345607809LL);
    EXPECT_EQ((std::array{fid::WorldOf(f), fid::AreaOf(f), fid::TypeOf(f), fid::NodeOf(f), fid::StyleOf(f), fid::StateOf(f)}),
              (std::array{7, 12, 3, 456, 78, 9}));
    // The node fid clears the last five digits (style and state), while WithoutState clears only
    // the last two, so 07809 becomes 00000 and 07800.
    EXPECT_EQ(fid::NodeFid(f), 10712345600000LL);
    EXPECT_EQ(fid::WithoutState(f), 10712345607800LL);
    // World times 100 plus area: 7 * 100 + 12 = 712.
    EXPECT_EQ(fid::AreaGroupOf(f), 712);
    // One below 10^13, the smallest number that carries the leading 1.
    EXPECT_FALSE(fid::IsFid(9999999999999LL));
    EXPECT_EQ(RuntimeFidTable::WorldSetName(2), "FurnitureID_W02_c");
    EXPECT_EQ(RuntimeFidTable::WorldPairName(2), "FurnitureID_W02_p");
    // The name has room for a two-digit world, so 100 gets no name instead of a longer one.
    EXPECT_EQ(RuntimeFidTable::WorldSetName(100), std::nullopt);
}

TEST_F(FidTablesTest, TheFidMapAnswersEachQuestionWithOneLookup) {
    // Each entry gives a fid, its PathBase, click type and camera values, and the last argument
    // holds the obstacle lists by fid. The third entry is the lamp in state 1, with no path and
    // four camera values, so one load covers the good and the incomplete rows.
    folder.Put("Area2_c", samples::FidSet({{kChair, "Home/A02/Chair", 1, {1, 2, 5}},
                                          {kLamp, "Home/A02/Lamp", 0, {1, 2}},
                                          {kLamp + 1, nullptr, -3, {1, 2, 3, 4}}},
                                         4, {{kChair, {70, 71}}, {kLamp, {}}}));
    // A pair maps a fid to its index in the per-fid vectors. The chair appears again with index 2,
    // which must not replace its 0, or the chair would answer with the data of the third entry.
    folder.Put("Area2_p", samples::FidPairs({{kChair, 0}, {kLamp, 1}, {kLamp + 1, 2}, {kChair, 2}}));
    RuntimeFidTable t;
    ASSERT_TRUE(t.Load(folder.manager, "Area2_c", "Area2_p"));
    EXPECT_EQ(t.FnCount(), 4);
    EXPECT_EQ(t.GetIndex(kChair), 0);  // the first pair of a fid wins
    EXPECT_EQ(t.GetIndex(kOther), -1);
    EXPECT_EQ(t.GetIndex(123), -1);  // below 10^13: no fid
    EXPECT_EQ(t.GetFidStruct(kLamp)->FNodeId(), 4);
    // The style comes out of the stored value id here, not out of the fid that was asked; both say
    // 2 for the lamp.
    EXPECT_EQ(fid::StyleOfValue(t.GetFidStruct(kLamp)->FValueId()), 2);
    EXPECT_EQ(t.GetSectionKey(kChair), "Home/A02/Chair_section.bytes");
    EXPECT_EQ(t.GetClickType(kChair), 1);
    EXPECT_EQ(t.GetClickType(kLamp + 1), -3);
    // A camera position needs exactly three values; the two cases below have one too few and one
    // too many.
    EXPECT_EQ(t.GetCameraPos(kChair), (std::array<float, 3>{1, 2, 5}));
    EXPECT_EQ(t.GetCameraPos(kLamp), std::nullopt);      // two values: the default view
    EXPECT_EQ(t.GetCameraPos(kLamp + 1), std::nullopt);  // four values
    EXPECT_EQ(std::vector<int64_t>(t.GetObstacleMaps(kChair).begin(), t.GetObstacleMaps(kChair).end()),
              (std::vector<int64_t>{70, 71}));
    EXPECT_TRUE(t.GetObstacleMaps(kLamp).empty());  // an empty list is ignored
    EXPECT_EQ(t.GetSectionKey(kLamp + 1), std::nullopt);
    EXPECT_TRUE(log.Contains("Area2_c: fid " + std::to_string(kLamp + 1) + " has no PathBase"));
    // The pair file went back once the map stood; the set stays open.
    EXPECT_FALSE(folder.manager.IsCached("Area2_p"));
    EXPECT_TRUE(folder.manager.IsCached("Area2_c"));
    // The set is read in place for as long as the table is in use, so its cache entry may go only
    // on Dispose.
    t.Dispose();
    EXPECT_FALSE(folder.manager.IsCached("Area2_c"));
    EXPECT_FALSE(t.Load(folder.manager, "", "Area2_p"));  // an empty name: no tables, no log
}

TEST_F(FidTablesTest, DamagedSetsAreRefusedOrWalkedToTheShorterVector) {
    // The suffix "_section.bytes" adds 14 bytes: 1011 + 14 = 1025, one more than the 1,024 the
    // builder holds.
    const std::string longBase(1011, 'p');
    // One past the highest accepted count, so the set is refused as a whole even though its single
    // entry is sound.
    folder.Put("Bad_c", samples::FidSet({{kChair, "A"}}, 1001));
    folder.Put("Short_c", samples::FidSet({{kChair, "A"}, {kLamp, longBase.c_str()}}, 2, {}, /*shortVectors=*/true));
    // With one usable per-fid entry only index 0 is in range. Indexes 1, 7 and -1 are dropped,
    // which gives the 3 in the log line; the negative one shows that the lower bound is checked
    // too.
    folder.Put("P_p", samples::FidPairs({{kChair, 0}, {kLamp, 1}, {kOther, 7}, {kOther + 1, -1}}));
    RuntimeFidTable t;
    EXPECT_FALSE(t.Load(folder.manager, "Bad_c", "P_p"));
    EXPECT_TRUE(log.Contains("Bad_c: FnCount 1001 outside 0 to 1000; the set is not used"));
    // The same table object loads after a refusal, so a failed Load leaves it fit for another try.
    ASSERT_TRUE(t.Load(folder.manager, "Short_c", "P_p"));
    EXPECT_TRUE(log.Contains("Short_c: per-fid vectors of 2, 2, 2 and 1 entries; 1 are used"));
    EXPECT_TRUE(log.Contains("P_p: 3 pairs index past the per-fid vectors; dropped"));
    // The lamp's pair pointed at index 1, past the one usable entry, so the fid reads as unknown
    // instead of reaching outside a vector.
    EXPECT_EQ(t.GetIndex(kLamp), -1);
    EXPECT_EQ(t.GetIndex(kChair), 0);
    EXPECT_FALSE(t.Load(folder.manager, "Missing_c", "P_p"));

    // A PathBase that cannot take its suffix in the 1,024-byte builder.
    folder.Put("Long_c", samples::FidSet({{kChair, longBase.c_str()}}));
    folder.Put("Long_p", samples::FidPairs({{kChair, 0}}));
    // An oversized path does not fail the load; only the section key of that fid is withheld, with
    // a log line.
    ASSERT_TRUE(t.Load(folder.manager, "Long_c", "Long_p"));
    EXPECT_EQ(t.GetSectionKey(kChair), std::nullopt);
    EXPECT_TRUE(log.Contains("has a PathBase of 1011 bytes, more than the location builder holds"));
}

// Builds one node group with parallel lists of styles, icons and giving types. The lists may
// differ in length on purpose, which is how the tests make a damaged group.
flatbuffers::Offset<FIDConfig::FnGroupInfo> Group(flatbuffers::FlatBufferBuilder& fbb, int64_t node,
                                                   const std::vector<int64_t>& styles,
                                                   const std::vector<std::string>& icons,
                                                   const std::vector<int32_t>& giving) {
    std::vector<flatbuffers::Offset<flatbuffers::String>> paths;
    // The strings are written before the group that refers to them, because a FlatBuffers builder
    // cannot create one object while another table is still open.
    for (const std::string& i : icons) paths.push_back(fbb.CreateString(i));
    return FIDConfig::CreateFnGroupInfoDirect(fbb, node, &styles, nullptr, &paths, &giving);
}

TEST_F(FidTablesTest, NodeGroupsFindTheirNodeAndGiftIcons) {
    flatbuffers::FlatBufferBuilder fbb;
    // Style numbers count in hundreds, so node + 100, + 200 and + 300 are styles 1 to 3 of the
    // chair's node in state 0.
    const int64_t node = fid::NodeFid(kChair);
    std::vector<flatbuffers::Offset<FIDConfig::FnGroupInfo>> groups = {
        Group(fbb, node, {node + 100, node + 200, node + 300}, {"", "Icons/Two", "../x"}, {0, 1}),
        Group(fbb, node, {node + 100}, {"Icons/Late"}, {0}),  // a repeated node: the first stays
    };
    fbb.Finish(FIDConfig::CreateRunTimeFnInfoDirect(fbb, &groups));
    folder.Put("FnIcons_A2", samples::Done(fbb));
    FnGroupTable t;
    ASSERT_TRUE(t.Load(folder.manager, "FnIcons_A2"));
    // Style 2 in state 1 is listed nowhere; the group is still found because the lookup cuts the
    // fid down to its node first.
    const FIDConfig::FnGroupInfo* g = t.GetGroup(node + 201);  // any fid of the node
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(FnGroupTable::StyleCount(g), 2u);  // GivingType is shorter than FId
    EXPECT_TRUE(log.Contains("has 3 styles and 2 giving types; 2 are used"));
    EXPECT_TRUE(log.Contains("repeated in group 1 (first in group 0)"));
    EXPECT_EQ(t.GetGiftIcon(node + 200), "Icons/Two");
    // The repeated group offers "Icons/Late" for this very style, so an empty answer also proves
    // that the second group was not merged into the first.
    EXPECT_EQ(t.GetGiftIcon(node + 100), std::nullopt);  // an empty path
    EXPECT_EQ(t.GetGiftIcon(node + 300), std::nullopt);  // a refused path
    EXPECT_EQ(t.GetGroup(kOther), nullptr);
    // Covers each rule along with numbers that have none: 1, 3 and 6 all mean a gift, while 7 and
    // -1 fall through to Never, so an unknown type gives nothing away.
    const std::pair<int32_t, GivingRule> rules[] = {{0, GivingRule::Always}, {1, GivingRule::Gift},  {3, GivingRule::Gift},
                                                    {4, GivingRule::Upgrade}, {6, GivingRule::Gift}, {7, GivingRule::Never},
                                                    {-1, GivingRule::Never}};
    for (auto [type, rule] : rules) EXPECT_EQ(FnGroupTable::RuleOf(type), rule) << type;
    FnGroupTable none;
    // An empty name loads nothing, and a table in that state must answer a lookup with null.
    EXPECT_FALSE(none.Load(folder.manager, ""));
    EXPECT_EQ(none.GetGroup(node), nullptr);
}

// Colour rows of (fid, contribution, colour).
samples::StoryBytes Colors(const std::vector<std::tuple<int64_t, int32_t, int32_t>>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<FIDConfig::FurnitureID_AreaColorAll>> v;
    // Only fid, share and colour vary; the other columns hold fixed filler that these tests do not
    // check.
    for (auto [f, share, color] : rows) v.push_back(FIDConfig::CreateFurnitureID_AreaColorAll(fbb, 2, f, share, 0, 1, color));
    fbb.Finish(FIDConfig::CreateFurnitureID_AreaColorAllTableDirect(fbb, &v));
    return samples::Done(fbb);
}

TEST_F(FidTablesTest, ColourSharesAddUpToWholeColours) {
    // Neither table name exists yet, so Init leaves an empty map, and the warning carries the
    // first name although the fallback was tried too.
    AreaColorMap empty;
    empty.Init(folder.manager);
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_TRUE(log.Contains("FlatbufferObjManager.GetObject Warning: FurnitureID_AreaColor.bin"));

    // Drops the lines of the failed Init above; otherwise the check for a missing log line would
    // look at both runs.
    log.Clear();
    // Only the second name exists: the silent first attempt logs nothing.
    folder.Put(AreaColorMap::kFallbackName, Colors({{kChair, 50, 7}, {kLamp, 50, 7}, {kOther, 100, 8}, {kChair, 10, 9}}));
    AreaColorMap colors;
    colors.Init(folder.manager);
    // Four rows but three distinct fids: the chair's second row, 10 towards colour 9, is dropped
    // and its first row keeps 50 towards colour 7.
    EXPECT_EQ(colors.Count(), 3u);
    EXPECT_FALSE(log.Contains("failed, data can't be empty"));
    EXPECT_TRUE(log.Contains("repeated in row 3; the first row stays"));
    const int64_t both[] = {kChair, kLamp}, half[] = {kChair}, whole[] = {kOther};
    // A colour is complete when the shares of the given fids reach 100: chair and lamp give 50 +
    // 50 for colour 7, the chair alone stops at 50, and kOther brings all 100 of colour 8 by
    // itself.
    EXPECT_TRUE(colors.IsComplete(7, both));
    EXPECT_FALSE(colors.IsComplete(7, half));
    EXPECT_TRUE(colors.IsComplete(8, whole));
    // Differs from the chair only in its state, so the lookup compares the whole fid.
    EXPECT_EQ(colors.Find(kChair + 1), nullptr);
}

// A render grid of (fid, min x, min y, max x, max y, cell indexes) over cells.
samples::StoryBytes Grid(float step, const std::vector<std::tuple<int64_t, std::array<float, 4>, std::vector<int32_t>>>& infos,
                         const std::vector<std::pair<int32_t, int32_t>>& cells) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<FurnitureRG::FRGInfo>> v;
    for (const auto& [f, r, idx] : infos)
        v.push_back(FurnitureRG::CreateFRGInfoDirect(fbb, f, FurnitureRG::Createfloat4(fbb, r[0], r[1], r[2], r[3]), &idx));
    std::vector<flatbuffers::Offset<FurnitureRG::Int2>> c;
    for (auto [x, y] : cells) c.push_back(FurnitureRG::CreateInt2(fbb, x, y));
    // All infos share the one cell list, and the indexes in each info point into it.
    fbb.Finish(FurnitureRG::CreateAreaRenderGridDirect(fbb, step, &v, &c));
    return samples::Done(fbb);
}

TEST_F(FidTablesTest, RenderGridsKeepTheFirstStepAndAreaAndTestViewsInclusively) {
    // Positions beyond the grid's range take its nearest end (they overflowed the conversion before).
    const std::pair<float, int32_t> cells[] = {{1.0f, 0},
                                               {3.0f, 2},
                                               {1.2f, 1},
                                               {-1.0f, 0},
                                               {5.0f, 2},
                                               {1e25f, std::numeric_limits<int32_t>::max()},
                                               {-1e25f, std::numeric_limits<int32_t>::min()},
                                               {std::numeric_limits<float>::quiet_NaN(), 0}};
    // Position over step is rounded to the nearest cell, with halves going to the even one: 1.0 /
    // 2 = 0.5 gives 0, 3.0 / 2 = 1.5 gives 2 and 5.0 / 2 = 2.5 gives 2. Rounding halves away from
    // zero would give 1 for the first and 3 for the last. NaN lands in cell 0.
    for (auto [x, cell] : cells) EXPECT_EQ(RenderGridTables::GetGridCoords(x, x, 2.0f), (GridCell{cell, cell})) << x;

    folder.Put("RG_A2", Grid(2.0f, {{kChair, {0, 0, 4, 4}, {0, 1, 9, -1}}}, {{0, 0}, {1, 2}}));
    // Puts the chair far from its first place and uses another step, so keeping the wrong area or
    // step would show in the checks below.
    folder.Put("RG_A3", Grid(2.5f, {{kChair, {100, 100, 110, 110}, {}}, {kOther, {10, 10, 12, 12}, {}}}, {}));
    folder.Put("RG_Bad", Grid(0.0f, {}, {}));
    RenderGridTables grids(3);
    ASSERT_TRUE(grids.LoadTable(folder.manager, 2, "RG_A2"));
    // 103 is the group form, world 1 and area 3, and the row reads back as plain area 3. A
    // differing step is reported but does not refuse the table.
    ASSERT_TRUE(grids.LoadTable(folder.manager, 103, "RG_A3"));
    EXPECT_EQ(grids.GridStep(), 2.0f);
    EXPECT_TRUE(log.Contains("The area grid step is inconsistent!!!!! first gird step:2,RG_A3 grid step:2.5"));
    // Counted before RG_Bad is loaded, so the step mismatch alone accounts for the number.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);  // an error, not a warning
    EXPECT_FALSE(grids.LoadTable(folder.manager, 4, "RG_Bad"));
    EXPECT_TRUE(log.Contains("RG_Bad: grid step 0.000000 is not a positive number"));
    EXPECT_EQ(grids.GetFRGInfo(kChair).area, 2);  // the area loaded first
    EXPECT_EQ(grids.GetFRGInfo(kOther).area, 3);
    EXPECT_EQ(grids.GetFRGInfo(kLamp).area, -1);
    // Chair covers cells 0..2 on both axes: a view touching cell 2 sees it, one from cell 3 does not.
    EXPECT_TRUE(grids.FRGInView(kChair, {{2, 2}, {5, 5}}));
    // The y ranges overlap here and only x lies apart, so missing on one axis is enough to be out
    // of view.
    EXPECT_FALSE(grids.FRGInView(kChair, {{3, 0}, {5, 5}}));
    // A fid without a grid row is never in view, however large the view is.
    EXPECT_FALSE(grids.FRGInView(kLamp, {{-99, -99}, {99, 99}}));
    EXPECT_EQ(grids.GetGridCoords(kChair), (std::vector<GridCell>{{0, 0}, {1, 2}}));  // 9 and -1 skipped

    flatbuffers::FlatBufferBuilder fbb;
    std::vector<int64_t> covers = {501, 502}, none;
    // The chair's second row is empty; had it replaced the first, the covers 501 and 502 would be
    // lost.
    std::vector<flatbuffers::Offset<CoverConfig::FIDToCoversBlob>> v = {
        CoverConfig::CreateFIDToCoversBlobDirect(fbb, kChair, &covers),
        CoverConfig::CreateFIDToCoversBlobDirect(fbb, kLamp, &none),
        CoverConfig::CreateFIDToCoversBlobDirect(fbb, kChair, &none)};
    fbb.Finish(CoverConfig::CreateFIDToCoversListBlobDirect(fbb, &v));
    folder.Put("Covers_A2", samples::Done(fbb));
    FidToCoversTable fidCovers;
    ASSERT_TRUE(fidCovers.Load(folder.manager, "Covers_A2"));
    EXPECT_EQ(fidCovers.GetCovers(kChair), covers);
    EXPECT_TRUE(fidCovers.GetCovers(kLamp).empty());
    // No row and an empty row give the same answer, so callers need not tell them apart.
    EXPECT_TRUE(fidCovers.GetCovers(kOther).empty());
}

}  // namespace fid_tables_test
}  // namespace
}  // namespace tables
