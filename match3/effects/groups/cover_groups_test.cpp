// The cover and machine-tool groups on fixture boards, with stand-in cover
// items made through the cover makers.

#include <gtest/gtest.h>

#include "match3/effects/groups/cover_item_groups.h"
#include "match3/effects/groups/machine_tool_group.h"
#include "match3/items/group_member_interfaces.h"
#include "match3/level/level_data.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace cover_groups_test {

using testing::ItemLevel;
using testing::ViewParams;

// One class stands in for reel, mat and glass cover: it implements both interfaces that the groups
// look for with dynamic_cast, and keeps what it was given so that the tests can read it back.
struct TestCover : MapItem, IMatItem, IGlassCoverPiece {
    CoverSpec spec;
    std::vector<RowCol> cells;
    std::shared_ptr<const std::vector<RowCol>> inner;
    std::vector<RowCol>& wholeCellPos() override { return cells; }
    void setInnerCells(std::shared_ptr<const std::vector<RowCol>> c) override { inner = std::move(c); }
};

// Logs the arguments of each call in order, so the tests can check the sequence of steps as well
// as the end state.
struct TestTool : StackItem, IMachineToolItem {
    std::vector<int32_t> shown;
    std::vector<int32_t> goods;
    void Play(int32_t count) override { shown.push_back(count); }
    void GenGoods(int32_t len) override { goods.push_back(len); }
};

// Makers for the cover kinds while the test runs.
struct Makers {
    // Makers are registered globally, and the groups get their items through CoverKinds::Make, so
    // a Makers object must exist before a group's Init runs.
    Makers() {
        for (ItemType t : {ItemType::ReelMap, ItemType::Mat, ItemType::GlassCoverMap})
            CoverKinds::SetMaker(t, [t](const CoverSpec& s) {
                auto c = std::make_shared<TestCover>();
                c->init(s.row, s.col, s.width, s.height, s.level, t);
                c->GenGUID();
                // The spec is the only trace of the anchor, size and sweep flag that the group
                // worked out, so it is copied for the checks.
                c->spec = s;
                return c;
            });
        for (ItemType t : {ItemType::MachineTool, ItemType::MachineToolPiping})
            CoverKinds::SetMaker(t, [t](const CoverSpec& s) {
                auto tool = std::make_shared<TestTool>();
                tool->initItemData(s.row, s.col, 1, 1, s.level, t, false);
                tool->GenGUID();
                return tool;
            });
    }
    ~Makers() {
        for (ItemType t : {ItemType::ReelMap, ItemType::Mat, ItemType::GlassCoverMap, ItemType::MachineTool,
                           ItemType::MachineToolPiping})
            CoverKinds::SetMaker(t, nullptr);
    }
};

// Only the address is stored, and groups keep it as pathData, so pass a named record that outlives
// the group; a temporary would bind here and leave a dangling pointer.
ItemGroupInitData With(const itemData& record) {
    ItemGroupInitData data;
    data.record = &record;
    return data;
}

// Covers the facing rules first, then the life of a five-cell reel that is released in two goes,
// from level 5 to 2 and from 2 to 0.
TEST(ReelGroup, FacesAlongItsPathAndIsReleasedFromItsFarEnd) {
    EXPECT_EQ(ReelItemGroup::getReelDirection(RowCol(3, 1), std::vector<RowCol>{RowCol(3, 1), RowCol(2, 1)}, 0), AroundDir::Top);
    EXPECT_EQ(ReelItemGroup::getReelDirection(RowCol(3, 1), std::vector<RowCol>{RowCol(3, 1), RowCol(3, 2)}, 0), AroundDir::Right);
    // The second cell is diagonal to the first, so neither a row nor a column matches and the
    // fallback, Bottom, applies.
    EXPECT_EQ(ReelItemGroup::getReelDirection(RowCol(3, 1), std::vector<RowCol>{RowCol(3, 1), RowCol(4, 2)}, 0), AroundDir::Bottom);
    // A path of one cell has no step to read, so the record's code decides; 7 is not a known code
    // and falls back to Bottom.
    for (auto [data, dir] : std::vector<std::pair<int32_t, AroundDir>>{
             {1, AroundDir::Top}, {2, AroundDir::Bottom}, {3, AroundDir::Left}, {4, AroundDir::Right}, {7, AroundDir::Bottom}})
        EXPECT_EQ(ReelItemGroup::getReelDirection(RowCol(0, 0), std::vector<RowCol>{RowCol(0, 0)}, data), dir);

    Makers makers;
    ItemLevel level({"12345"});
    LevelData::ReelItemData record;
    record.path = std::vector<RowCol>{RowCol(0, 0), RowCol(0, 1), RowCol(0, 2), RowCol(0, 3), RowCol(0, 4)};
    ReelItemGroup group;
    level.inFrame([&] { group.Init(With(record)); });
    ASSERT_NE(group.reel(), nullptr);
    EXPECT_EQ(group.level(), 5);
    EXPECT_EQ(group.direction, AroundDir::Right);
    // The level is the index on the path: the cell at index 3 gives 3, and a cell off the path
    // gives 0.
    EXPECT_EQ(group.CalculateLevel(RowCol(0, 3)), 3);
    EXPECT_EQ(group.CalculateLevel(RowCol(4, 4)), 0);
    // The sum is 2 because one forbidAdd raises the fall and the match counter by one each.
    for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(level.cell(0, c)->forbidFall + level.cell(0, c)->forbidMatch, 2);
    std::vector<RowCol> freed;
    level.inFrame([&] { freed = group.releasePath(group.reel(), 2); });
    // Level 2 keeps indexes 0 and 1, so 4, 3 and 2 are freed, from the far end inwards.
    EXPECT_EQ(freed, (std::vector<RowCol>{RowCol(0, 4), RowCol(0, 3), RowCol(0, 2)}));
    EXPECT_EQ(group.level(), 2);
    EXPECT_EQ(level.cell(0, 2)->forbidFall, 0);
    EXPECT_EQ(level.cell(0, 1)->forbidFall, 1);
    EXPECT_EQ(level.cell(0, 4)->getItemByType(ItemType::ReelMap), nullptr);
    // The freed pieces settle 1/60 s (two steps) later.
    level.piece(0, 3)->SetCurItemStatus(GameItemStatus::Stable, true);
    level.frame();
    EXPECT_FALSE(level.piece(0, 3)->containStatus(GameItemStatus::HalfStable));
    level.frame();
    EXPECT_TRUE(level.piece(0, 3)->containStatus(GameItemStatus::HalfStable));
    // The head is freed at level 0 but keeps the reel.
    level.inFrame([&] { freed = group.releasePath(group.reel(), 0); });
    // Indexes 1 and 0 were all that was left on the path.
    EXPECT_EQ(freed.size(), 2u);
    EXPECT_EQ(level.cell(0, 0)->forbidFall, 0);
    EXPECT_NE(level.cell(0, 0)->getItemByType(ItemType::ReelMap), nullptr);
}

TEST(MatGroup, LiesOverItsRectangleFromTheAnchorItsDirectionGives) {
    Makers makers;
    // The corners (0, 1) and (1, 3) span 3 columns and 2 rows. Vertical directions take the
    // height, 2, as level and horizontal ones the width, 3; code 9 is unknown, so the direction is
    // None and the level 0.
    for (auto [data, dir, anchor, lvl] : std::vector<std::tuple<int32_t, AroundDir, RowCol, int32_t>>{
             {0, AroundDir::Bottom, RowCol(0, 1), 2},
             {1, AroundDir::Top, RowCol(1, 3), 2},
             {4, AroundDir::Right, RowCol(0, 1), 3},
             {9, AroundDir::None, RowCol(1, 3), 0}}) {
        EXPECT_EQ(MatItemGroup::GetDirection(data), dir);
        LevelData::MatItemData record;
        record.direction = data;
        record.path = std::vector<RowCol>{RowCol(0, 1), RowCol(1, 3)};
        ItemLevel level({"1234", "2341", "3412"});
        MatItemGroup group;
        level.inFrame([&] { group.Init(With(record)); });
        auto* mat = dynamic_cast<TestCover*>(group.mat());
        ASSERT_NE(mat, nullptr);
        // Bottom and Right anchor at the first corner, Top and None at the last.
        EXPECT_EQ(RowCol(mat->spec.row, mat->spec.col), anchor) << data;
        EXPECT_EQ(mat->spec.level, lvl) << data;
        EXPECT_EQ(mat->spec.width, 3);
        EXPECT_EQ(mat->spec.height, 2);
        EXPECT_EQ(mat->cells.size(), 6u);
        EXPECT_EQ(level.cell(1, 2)->forbidFall, 1);
        EXPECT_EQ(level.cell(1, 2)->forbidMatch, 1);
        // Row 2 lies just below the rectangle and must stay open.
        EXPECT_EQ(level.cell(2, 2)->forbidFall, 0);
    }
}

TEST(GlassCoverGroup, InnerPiecesAreClosedAndBreakingFreesTheWholeRectangle) {
    Makers makers;
    ItemLevel level({"12345", "23451", "34512", "45123"});
    LevelData::GlassCoverData big, thin;
    big.path = std::vector<RowCol>{RowCol(0, 0), RowCol(2, 2)};
    thin.path = std::vector<RowCol>{RowCol(3, 0), RowCol(3, 4)};
    GlassCoverGroup a, b;
    level.inFrame([&] {
        a.Init(With(big));
        b.Init(With(thin));
    });
    // The index comes from a counter shared by all glass groups, so just the difference is
    // checked, not a fixed value.
    EXPECT_EQ(b.groupIndex, a.groupIndex + 1);
    // A 3 by 3 cover has one cell that is off its border; the single-row cover below has none.
    EXPECT_EQ(a.innerCells(), (std::vector<RowCol>{RowCol(1, 1)}));
    EXPECT_TRUE(b.innerCells().empty());
    auto* centre = dynamic_cast<TestCover*>(level.cell(1, 1)->getItemByType(ItemType::GlassCoverMap));
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->itemStage(), ItemStage::ClosedStage);
    EXPECT_TRUE(centre->spec.sweep);
    EXPECT_EQ(centre->spec.level, GlassCoverGroup::kPieceLevel);
    // The pieces share one list of inner cells, so each sees its final content however early it
    // was made.
    EXPECT_EQ(centre->inner->size(), 1u);
    int destroyedEvents = 0;
    // Counts glass pieces only, since the handler hears about every item reported on this level.
    level.L().gameEvents.onItemDestroy += [&](Item* item) { destroyedEvents += item->itemType == ItemType::GlassCoverMap; };
    level.inFrame([&] { GlassCoverGroup::DestroyGlassCoverGroup(a.groupIndex, RowCol(0, 0)); });
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) {
            EXPECT_EQ(level.cell(r, c)->forbidFall, 0);
            // The source cell (0, 0) keeps its piece, because the group merely reports that one
            // and destroys the others.
            EXPECT_EQ(level.cell(r, c)->getItemByType(ItemType::GlassCoverMap) != nullptr, r == 0 && c == 0);
        }
    EXPECT_GE(destroyedEvents, 1);
    // The second cover was built separately under its own index and must not be opened along with
    // the first.
    EXPECT_EQ(level.cell(3, 0)->forbidFall, 1);
}

TEST(MachineToolGroup, ACutToolRetractsOneShownCellPerStepAndGoesWithItsHead) {
    Makers makers;
    ViewParams params;
    params.set(ItemType::MachineTool, {{"HitTime", 0.032f}, {"MoveTime", 0.064f}});
    ItemLevel level({"#####"});
    itemData record;
    record.path = std::vector<RowCol>{RowCol(0, 0), RowCol(0, 1), RowCol(0, 2), RowCol(0, 3), RowCol(0, 4)};
    MachineToolGroup group;
    level.inFrame([&] { group.Init(With(record)); });
    auto* tool = dynamic_cast<TestTool*>(group.tool());
    ASSERT_NE(tool, nullptr);
    // Five cells give level 4, one less than the path length, whereas a reel starts at the full
    // length.
    EXPECT_EQ(tool->level(), 4);
    // The cells it lies on hold it; only a cut cell waiting for the shown
    // tool to leave it is closed (an occupied cell closed too was a stuck cell
    // to the board's lock check).
    for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(level.cell(0, c)->forbidFall, 0);
    // Here the level is one below the index, so index 3 gives 2; a cell off the path gives 0.
    EXPECT_EQ(group.CalculateLevel(RowCol(0, 3)), 2);
    EXPECT_EQ(group.CalculateLevel(RowCol(3, 3)), 0);
    // A hit on the cell of index 3 leaves cells 0 to 2.
    level.inFrame([&] {
        tool->setLevel(group.CalculateLevel(RowCol(0, 3)));
        group.onHit();
    });
    // The logical path is cut at once to three cells, while AniPaths still holds four, as the
    // shown tool has yet to draw back from cell 3.
    EXPECT_EQ(group.Paths().size(), 3u);
    EXPECT_EQ(level.cell(0, 4)->getItemByType(ItemType::MachineTool), nullptr);
    EXPECT_EQ(group.piping()->level(), 3);
    EXPECT_EQ(group.AniPaths().size(), 4u);
    EXPECT_EQ(level.cell(0, 4)->forbidFall, 0);
    EXPECT_EQ(level.cell(0, 3)->forbidFall, 1);
    EXPECT_EQ(level.cell(0, 2)->forbidFall, 0);
    // Two frames make 1/60 s, so eight come to about 0.067 s, just past the 0.064 set as MoveTime.
    level.frames(8);
    EXPECT_EQ(level.cell(0, 3)->forbidFall, 0);
    EXPECT_EQ(group.AniPaths().size(), 3u);
    // One entry for each length the shown tool has had since the cut: 4 right after the hit, 3
    // once it has left cell 3.
    EXPECT_EQ(tool->goods, (std::vector<int32_t>{4, 3}));
    EXPECT_FALSE(group.isDead());
    // A hit on the head: the tool retracts step by step and goes with the last.
    level.inFrame([&] {
        tool->setLevel(group.CalculateLevel(RowCol(0, 0)));
        group.onHit();
    });
    level.frames(20);
    // The log runs on from the first hit, so this second cut adds only 2 and 1, and no entry for
    // length 0.
    EXPECT_EQ(tool->goods, (std::vector<int32_t>{4, 3, 2, 1}));
    EXPECT_TRUE(group.isDead());
    for (int32_t c = 0; c < 5; ++c) EXPECT_EQ(level.cell(0, c)->forbidFall, 0);
    EXPECT_TRUE(tool->containStatus(GameItemStatus::Destroy));
    // Over both hits the shown count falls by one at a time down to 0, without skipping or
    // repeating a value.
    EXPECT_EQ(tool->shown, (std::vector<int32_t>{3, 2, 1, 0}));
}

}  // namespace cover_groups_test
}  // namespace
}  // namespace Core
