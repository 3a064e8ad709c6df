// Book cases, cupboards and rose conveyors: parts worn down one by one, the
// whole piece removed at once when its last part is spent, the events the
// goals count, and the conveyor's step along its path.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/board/move_game_item_action.h"
#include "match3/items/item_group.h"
#include "match3/items/multi_part_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace multi_part_items_test {

using testing::HitTables;
using testing::ItemLevel;

// Both ids must be entered by Tables before Hit can use them.
constexpr int32_t kHit = 1005;
constexpr int32_t kCatHit = 2005;

HitProperty From(HitSource source) { return HitProperty(source, ColorType::None, HitSource::None, -1); }

template <class T>
T* Put(ItemLevel& level, ItemType type, int32_t dataId, int32_t r, int32_t c) {
    // The part is made from its data id, so the tests also cover how ids become levels. The cast
    // is unchecked, so T has to be the class that belongs to type.
    auto made = std::static_pointer_cast<T>(DataIdMaps::newByDataId(type, dataId, DataIdSource::Init, r, c));
    return level.place(made, r, c);
}

void Tables(HitTables& tables) {
    tables.hit(kHit);
    tables.hit(kCatHit);
    for (ItemType t : {ItemType::Bookcase, ItemType::CupBoard, ItemType::RoseConveyor}) tables.row(t, {kHit, kCatHit});
    tables.apply();
}

// Keeps the two lists the way the parts expect: full is never shortened, so the removal finds the
// whole piece, while live loses a part once its level is 0.
template <class P, class Base>
struct PathGroup : Base {
    std::vector<P*> full, live;
    void drop(P* part) {
        // A part that still has levels stays in the list, even if the group is told about it.
        if (part->level() == 0) live.erase(std::remove(live.begin(), live.end(), part), live.end());
    }
    const std::vector<P*>& fullList() const override { return full; }
    const std::vector<P*>& liveList() const override { return live; }
};

struct BookCases : PathGroup<BookCaseItem, IBookCaseItemGroup> {
    void onBookCaseHit(BookCaseItem* part) override { drop(part); }
};

struct Roses : PathGroup<RoseConveyorItem, IRoseConveyorItemGroup> {
    std::vector<Item*> backs, quads;
    // Counts the hits that left the piece standing.
    int shakes = 0;
    std::vector<StableExeState> notices;
    void RemoveDestroyedConveyorItem(RoseConveyorItem* part) override { drop(part); }
    const std::vector<Item*>& roseBackItems() const override { return backs; }
    const std::vector<Item*>& roseQuadItems() const override { return quads; }
    void onRoseConveyorHit() override { ++shakes; }
    // Records the notices instead of acting on them, so a test can count how often parts report a
    // step end.
    void ItemNoticeGroup(Item*, StableExeState state) override { notices.push_back(state); }
};

// Knows a single cupboard, number 1, and returns null for other indexes. A part is dropped on its
// first notice without a look at its level, which fits because cupboard parts have only one.
struct CupBoards : ICupBoardItemGroup {
    std::vector<CupBoardItem*> full, alive;
    void OnCupBoardItemHit(int32_t, CupBoardItem* part) override {
        alive.erase(std::remove(alive.begin(), alive.end(), part), alive.end());
    }
    const std::vector<CupBoardItem*>* getGroupItems(int32_t index) const override {
        return index == 1 ? &full : nullptr;
    }
    const std::vector<CupBoardItem*>* getAliveItems(int32_t index) const override {
        return index == 1 ? &alive : nullptr;
    }
};

struct Counts {
    int hits = 0, destroyed = 0;
    // The handlers capture this, so a Counts must not be copied or moved and has to stay alive
    // while hits are run.
    explicit Counts(ItemLevel& level) {
        level.L().gameEvents.onItemHit += [this](Item*) { ++hits; };
        level.L().gameEvents.onItemDestroy += [this](Item*) { ++destroyed; };
    }
};

// Each call makes its own guid, so two calls on the same cell are two separate hits. The source
// picks the table id as well as the hit property.
void Hit(ItemLevel& level, int32_t r, int32_t c, HitSource source = HitSource::Match) {
    level.inFrame([&] {
        HitManager::execHitInfo(source == HitSource::Cat ? kCatHit : kHit, RowCol(r, c), From(source),
                                HitManager::GenHitGuid());
    });
}

TEST(MultiPart, ABookCaseStaysUntilItsLastLivePartIsSpent) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"###"});
    BookCases group;
    // Registered under its kind, which is where the parts look it up. The parts' groupId of 0 has
    // to equal the group's indexID, so the test relies on that starting at 0.
    level.groups.byKind[EItemGroup::EIBookCase] = {&group};
    const std::vector<RowCol> path{{0, 0}, {0, 1}, {0, 2}};
    for (int32_t c = 0; c < 3; ++c) {
        auto* part = Put<BookCaseItem>(level, ItemType::Bookcase, c == 0 ? 283 : 282, 0, c);  // levels 2, 1, 1
        part->groupId = 0;
        part->initItemDir(path);
        group.full.push_back(part);
        group.live.push_back(part);
    }
    // The end parts have one neighbour on the path and the middle part has two.
    EXPECT_EQ(group.full[0]->aroundDirs, AroundDir::Right);
    EXPECT_EQ(group.full[1]->aroundDirs, AroundDir::Left_Right);
    EXPECT_EQ(group.full[2]->aroundDirs, AroundDir::Left);
    Counts counts(level);
    // Takes the middle part from level 1 to 0, so the group drops it from live while full keeps
    // it.
    Hit(level, 0, 1);
    EXPECT_EQ(counts.destroyed, 1);
    EXPECT_NE(level.piece(0, 1), nullptr);  // spent but still there
    EXPECT_EQ(level.piece(0, 1)->level(), 0);
    // After these two hits the levels are 1, 0 and 0, and only the first part is still live.
    Hit(level, 0, 0);
    Hit(level, 0, 2);
    int32_t factor = 0;
    std::string key;
    group.full[0]->LevelSubIncome(factor, key);
    EXPECT_EQ(factor, 2);  // the live parts add up to one level
    EXPECT_EQ(key, "BookCase_Decay");
    std::vector<RowCol> cells;
    group.full[1]->GetWholeAddIncomeCells(cells);  // a spent part scores on the live ones
    EXPECT_EQ(cells, (std::vector<RowCol>{{0, 0}}));
    EXPECT_NE(level.piece(0, 0), nullptr);
    EXPECT_NE(level.piece(0, 2), nullptr);
    // The levels were 2 + 1 + 1, so this fourth accepted hit spends the last one and clears the
    // row.
    Hit(level, 0, 0);
    EXPECT_EQ(counts.destroyed, 4);  // one per accepted hit, none for the removal
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(level.piece(0, c), nullptr) << c;
}

TEST(MultiPart, ACatHitOnABookCaseCountsItsWholeLevelAndALonePartGoesAlone) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##"});
    auto* part = Put<BookCaseItem>(level, ItemType::Bookcase, 284, 0, 0);  // level 3, no group
    Counts counts(level);
    // Lowers the level by hand and calls the logic directly, without the hit tables. lastHitLevel
    // still holds 3, which is where the three events come from.
    part->setLevel(0);
    level.inFrame([&] { part->execItemLogic(From(HitSource::Cat)); });
    EXPECT_EQ(counts.destroyed, 3);
    EXPECT_EQ(level.piece(0, 0), nullptr);
}

TEST(MultiPart, ACupboardGoesWithItsFourthHitAllPartsAtOnce) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##", "##"});
    CupBoards group;
    level.groups.byKind[EItemGroup::EIGCupBoard] = {&group};
    for (RowCol pos : std::vector<RowCol>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
        auto* part = Put<CupBoardItem>(level, ItemType::CupBoard, 161, pos.row, pos.col);
        part->groupIndex = 1;
        group.full.push_back(part);
        group.alive.push_back(part);
    }
    group.full[0]->GetViewData();
    int32_t sides = 0;
    ASSERT_TRUE(group.full[0]->viewDatabases.TryGetValue(ViewDatabasesKey::AroundUsedCells, sides));
    // From the top left of a 2 by 2 cupboard the others lie below, to the right and diagonally
    // between; cells off the board set no bit.
    EXPECT_EQ(sides, static_cast<int32_t>(AroundDir::Bottom) | static_cast<int32_t>(AroundDir::Right) |
                         static_cast<int32_t>(AroundDir::Right_Bottom));
    Counts counts(level);
    Hit(level, 0, 0);
    Hit(level, 0, 1);
    Hit(level, 1, 0);
    EXPECT_NE(level.piece(0, 0), nullptr);
    // Five hits are sent in this test but four are counted, because this one lands on a part
    // already at level 0.
    Hit(level, 0, 0);  // a spent part takes no further hit
    EXPECT_NE(level.piece(1, 1), nullptr);
    Hit(level, 1, 1);
    EXPECT_EQ(counts.hits, 4);
    // Cupboards raise the hit event alone, so the item-destroyed count stays at 0 even though the
    // piece goes.
    EXPECT_EQ(counts.destroyed, 0);
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) EXPECT_EQ(level.piece(r, c), nullptr);
}

// With no group registered the destroy check returns early, so the spent part stays in its cell at
// level 0.
TEST(MultiPart, ACupboardWithoutItsGroupOnlyReportsItsHits) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"#"});
    Put<CupBoardItem>(level, ItemType::CupBoard, 161, 0, 0);
    Counts counts(level);
    Hit(level, 0, 0);
    EXPECT_EQ(counts.hits, 1);
    ASSERT_NE(level.piece(0, 0), nullptr);
    EXPECT_EQ(level.piece(0, 0)->level(), 0);
}

TEST(MultiPart, ARoseConveyorShakesUntilItsLastPartIsSpentThenTakesItsBacksAlong) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##"});
    Roses group;
    level.groups.byKind[EItemGroup::EIGRoseConveyor] = {&group};
    for (int32_t c = 0; c < 2; ++c) {
        auto* part = Put<RoseConveyorItem>(level, ItemType::RoseConveyor, 294, 0, c);  // level 2
        // Sets the link that step reports go through; without it no notices would arrive.
        part->InitGroup(&group);
        group.full.push_back(part);
        group.live.push_back(part);
    }
    Counts counts(level);
    Hit(level, 0, 0);
    Hit(level, 0, 0);  // level 0: one item-destroyed event
    EXPECT_EQ(counts.destroyed, 1);
    // The first hit leaves the part at level 1 and the second spends it, but the other part is
    // still live, so both count as shakes.
    EXPECT_EQ(group.shakes, 2);
    Hit(level, 0, 1);
    // Spends the last live part, so the group's live list is empty and both cells are cleared.
    Hit(level, 0, 1);
    EXPECT_EQ(counts.destroyed, 2);
    EXPECT_EQ(level.piece(0, 0), nullptr);
    EXPECT_EQ(level.piece(0, 1), nullptr);
    // Each part tells its group once that its step is over, also when it dies.
    EXPECT_EQ(group.notices.size(), 2u);
}

TEST(MultiPart, ARoseConveyorPartStepsAlongItsPathAndWrapsAtTheEnd) {
    testing::ViewParams params;
    // moveCell reads this setting to work out how long the move lasts.
    params.set(ItemType::RoseConveyor, {{"AnimationTime", 0.2f}});
    ItemLevel level({"###"});
    EXPECT_EQ(RoseConveyorItem::GetMoveToRowCol(2, 3, RoseConveyorItem::LeftToRight), RowCol(2, 4));
    EXPECT_EQ(RoseConveyorItem::GetMoveFromRowCol(2, 3, RoseConveyorItem::LeftToRight), RowCol(2, 2));
    EXPECT_EQ(RoseConveyorItem::GetMoveToRowCol(2, 3, RoseConveyorItem::BottomToTop), RowCol(1, 3));
    EXPECT_EQ(RoseConveyorItem::GetMoveFromRowCol(2, 3, RoseConveyorItem::TopToBottom), RowCol(1, 3));
    // A direction outside 1 to 4 falls through to the default cell.
    EXPECT_EQ(RoseConveyorItem::GetMoveToRowCol(2, 3, 9), RowCol(0, 0));
    Roses group;
    auto* last = Put<RoseConveyorItem>(level, ItemType::RoseConveyor, 294, 0, 2);
    last->InitGroup(&group);
    // moveCell adds its action to the current state, so a state has to be entered first.
    level.enterState(level.L().stableState);
    level.inFrame([&] {
        // This is the wrapping step, from the path's last cell back to its first, so isEnd is
        // true.
        last->moveCell(RowCol(0, 2), RowCol(0, 0), true, RoseConveyorItem::LeftToRight,
                       RoseConveyorItem::LeftToRight);
    });
    ASSERT_FALSE(level.L().getCurrentState()->actions().empty());
    auto* move = dynamic_cast<MoveGameItemAction*>(level.L().getCurrentState()->actions().back().get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->toCell, level.cell(0, 0));
    EXPECT_EQ(move->fromCell, level.cell(0, 2));
    // The move has only been queued; the report waits for the callback at its end.
    EXPECT_TRUE(group.notices.empty());
}

}  // namespace multi_part_items_test
}  // namespace
}  // namespace Core
