/*
 * Builds small boards, hits one piece of a chain and steps frames to check which partners die,
 * when they die, and which columns stay held. Button walls and power links run through the fuse
 * hit set up in the hit tables, while the candy cane tests plug in CaneGroup, which picks the next
 * part itself and destroys it directly. Timing is part of what is asserted, so the frame counts
 * are chosen to fall just before or just after a fuse step. View parameters and hit tables are set
 * up before the first hit of each test.
 */
#include "match3/items/chain_items.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "match3/items/simple_items.h"
#include "match3/items/split_placement.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace chain_items_test {

using testing::HitTables;
using testing::ItemLevel;

constexpr int32_t kHit = 1005;
constexpr int32_t kFuse = 3005;

// The linked pieces need a row for kFuse as well as kHit, because a dying piece reaches its
// partners by hitting them. The cane row has kHit alone: its fuse destroys the next part directly
// and sends no hit.
template <class Piece>
void ChainTables(HitTables& tables, ItemType type) {
    tables.hit(kHit);
    tables.hit(kFuse, 9);
    tables.row(type, {kHit, kFuse});
    tables.row(ItemType::CandyCane, {kHit});
    tables.apply();
}

template <class Piece>
Piece* Link(ItemLevel& level, int32_t r, int32_t c, int32_t number) {
    // Both ids give level 1 (36 - 35 for a button wall, the first of 362 to 364 for a power link),
    // so a single hit brings the piece to level 0 and kills it.
    auto piece = std::static_pointer_cast<Piece>(Piece::newByDataId(Piece::kItemType == ItemType::Buttons ? 36 : 362,
                                                                    DataIdSource::Init, &level.L(), r, c));
    piece->linkNum = number;
    return level.place(piece, r, c);
}

bool Alive(ItemLevel& level, int32_t r, int32_t c) { return level.piece(r, c) != nullptr; }

TEST(LinkedChains, ButtonWallsSpreadToCornerPartnersOfTheirNumberAndPowerLinksOnlyToSides) {
    // Both kinds get the same layout, so the only expected difference is the corner: (1,1) shares
    // number 2 with the hit piece but touches it diagonally.
    for (bool buttons : {true, false}) {
        SCOPED_TRACE(buttons ? "button walls" : "power links");
        testing::ViewParams params;
        params.set(ItemType::PowerLink, {{"DelayRunDestroy", GameLogic::FrameToTime(7)}});
        HitTables tables;
        ItemLevel level({"###", "###", "###"});
        if (buttons) {
            ChainTables<BombWallItem>(tables, ItemType::Buttons);
            Link<BombWallItem>(level, 0, 0, 2);
            Link<BombWallItem>(level, 1, 1, 2);  // touches (0,0) at a corner only
            Link<BombWallItem>(level, 0, 1, 4);  // beside it, another chain
        } else {
            ChainTables<PowerLinkItem>(tables, ItemType::PowerLink);
            Link<PowerLinkItem>(level, 0, 0, 2);
            Link<PowerLinkItem>(level, 1, 1, 2);
            Link<PowerLinkItem>(level, 0, 1, 4);
        }
        level.hit(kHit, 0, 0);
        EXPECT_FALSE(Alive(level, 0, 0));
        level.frames(7);
        EXPECT_TRUE(Alive(level, 1, 1));  // one fuse step is 7 frames
        // 17 frames have now passed, more than one step for either kind, so a power link that
        // still stands at (1,1) was not reached at all rather than reached late.
        level.frames(10);
        EXPECT_EQ(Alive(level, 1, 1), !buttons);
        // The piece of number 4 touches both others by a side and still lives, which shows that
        // the number decides and not the contact alone.
        EXPECT_TRUE(Alive(level, 0, 1));
    }
}

TEST(LinkedChains, ButtonWallLevelsComeFromTheirIds) {
    ItemLevel level({"#"});
    // 88 is a single exception and not the start of a new range: 36 - 35 = 1, 39 - 35 = 4, 88
    // gives 5, and 89 is back on the rule with 89 - 35 = 54.
    const std::pair<int32_t, int32_t> cases[] = {{36, 1}, {39, 4}, {88, 5}, {89, 54}};
    for (auto [id, expected] : cases)
        EXPECT_EQ(BombWallItem::newByDataId(id, DataIdSource::Init, &level.L(), 0, 0)->level(), expected) << id;
    EXPECT_EQ(PowerLinkItem::newByDataId(364, DataIdSource::Init, &level.L(), 0, 0)->level(), 3);
}

TEST(LinkedChains, ABurningChainHoldsItsColumnUntilItsLastPieceThereIsGone) {
    HitTables tables;
    ChainTables<BombWallItem>(tables, ItemType::Buttons);
    ItemLevel level({"##", "##", "##"});
    // The column is three pieces deep, so a hit at the bottom needs two fuse steps to reach the
    // top: (2,0) dies at once, (1,0) after one step and (0,0) after two.
    for (int32_t r = 0; r < 3; ++r) Link<BombWallItem>(level, r, 0, 2);
    // Column 1: a chain piece under a cake, which does not fall itself.
    level.place(CakeItem::getItem(0, 1, 1), 0, 1);
    Link<BombWallItem>(level, 1, 1, 2);
    level.hit(kHit, 2, 0);
    // The count is 1 in each cell although three pieces of the chain share the column. A second
    // hold on a cell would need a second release, and the zero checks at the end would fail.
    EXPECT_EQ(level.cell(0, 0)->forbidFall, 1);
    EXPECT_EQ(level.cell(1, 0)->forbidFall, 1);
    EXPECT_EQ(level.cell(2, 0)->forbidFall, 1);  // the dead piece's cell too
    // The mark carries the chain's link number, here 2, and goes back to -1 when the column is
    // released.
    EXPECT_EQ(level.cell(2, 0)->bombWallMarkId, 2);
    level.frames(9);  // (1,0) and, at a corner, (1,1) go
    EXPECT_FALSE(Alive(level, 1, 0));
    EXPECT_FALSE(Alive(level, 1, 1));
    EXPECT_EQ(level.cell(1, 1)->forbidFall, 0);  // under the cake: never held
    EXPECT_EQ(level.cell(2, 0)->forbidFall, 1);  // (0,0) still stands in column 0
    level.frames(9);
    EXPECT_FALSE(Alive(level, 0, 0));
    for (int32_t r = 0; r < 3; ++r) {
        EXPECT_EQ(level.cell(r, 0)->forbidFall, 0) << r;
        EXPECT_EQ(level.cell(r, 0)->bombWallMarkId, -1) << r;
    }
}

TEST(LinkedChains, WithNoStepDelayTheWholeFuseRunsAtOnceAndLeavesNoCellHeld) {
    // The fuse step then runs inside the dying piece's destruction and clears
    // its number before the piece releases its column.
    testing::ViewParams params;
    params.set(ItemType::PowerLink, {{"DelayRunDestroy", 0.0f}});
    HitTables tables;
    ChainTables<PowerLinkItem>(tables, ItemType::PowerLink);
    ItemLevel level({"##", "##"});
    Link<PowerLinkItem>(level, 0, 0, 2);
    Link<PowerLinkItem>(level, 1, 0, 2);  // below it, the same column
    Link<PowerLinkItem>(level, 1, 1, 2);  // beside that one
    // No frames are stepped after this hit, so all three deaths and every release must be finished
    // when the call returns.
    level.hit(kHit, 0, 0);
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) {
            EXPECT_FALSE(Alive(level, r, c)) << r << "," << c;
            EXPECT_EQ(level.cell(r, c)->forbidFall, 0) << r << "," << c;
            EXPECT_EQ(level.cell(r, c)->forbidMatch, 0) << r << "," << c;
            EXPECT_EQ(level.cell(r, c)->powerLinkMarkId, -1) << r << "," << c;
        }
}

TEST(LinkedChains, APieceOfNoChainDiesAloneAndHoldsNothing) {
    HitTables tables;
    ChainTables<BombWallItem>(tables, ItemType::Buttons);
    ItemLevel level({"##", "##"});
    // Two neighbours that both carry -1 would look like partners if the numbers were merely
    // compared, so -1 has to be ruled out before the spread.
    Link<BombWallItem>(level, 0, 0, -1);
    Link<BombWallItem>(level, 0, 1, -1);
    level.hit(kHit, 0, 0);
    // 20 frames cover two button steps of 9, long enough for a wrong spread to show.
    level.frames(20);
    EXPECT_FALSE(Alive(level, 0, 0));
    EXPECT_TRUE(Alive(level, 0, 1));
    for (int32_t r = 0; r < 2; ++r) EXPECT_EQ(level.cell(r, 0)->forbidFall, 0);
}

// A candy cane group as the group manager builds it: its parts in path order.
struct CaneGroup : ICandyCaneItemGroup {
    // Plain pointers in path order that own nothing. The order matters, since the next part to
    // burn is simply the one after the dying part.
    std::vector<CandyCaneItem*> live;
    std::vector<CandyCaneItem*> cantHit;
    ArenaVector<RowCol> path;
    bool canHitItem(CandyCaneItem* part) override {
        return std::find(cantHit.begin(), cantHit.end(), part) == cantHit.end();
    }
    // Marks the part at the position and all behind it: a hit on row 1 of four marks rows 1, 2 and
    // 3 and spares row 0. The part must still be in the live list, otherwise nothing is found and
    // nothing is marked. Parts already marked are not added twice.
    void addCantHitItem(RowCol position) override {
        auto from = std::find_if(live.begin(), live.end(), [&](CandyCaneItem* p) { return p->getRowCol() == position; });
        for (auto it = from; it != live.end(); ++it)
            if (canHitItem(*it)) cantHit.push_back(*it);
    }
    void noticeGroupExplode(CandyCaneItem* part) override {
        auto at = std::find(live.begin(), live.end(), part);
        // The end of the list is tested first, because stepping past it is not allowed. The last
        // part has no successor, and there the fuse stops.
        if (at == live.end() || at + 1 == live.end()) return;
        // The successor is picked now and not when the step fires, because by then the dying part
        // may have left the list and its place could no longer be found.
        CandyCaneItem* next = *(at + 1);
        SplitPlacement::OnFallMatchState(GameLogic::FrameToTime(7), [this, next] {
            // The next part can die by other means during the 7 frames. The pointer is only
            // compared with the live list here, and is not used unless it is still in it.
            if (std::find(live.begin(), live.end(), next) == live.end()) return;
            // The part was marked unhittable when the cane began to break, so it is destroyed
            // outright instead of being hit.
            next->RunDestroy(HitProperty(HitSource::None, ColorType::None, HitSource::None, -1), false, true);
        });
    }
    // The remaining parts keep their order, which the search for the next part relies on.
    void removeItem(CandyCaneItem* part) override { live.erase(std::remove(live.begin(), live.end(), part), live.end()); }
    const std::vector<CandyCaneItem*>& liveList() const override { return live; }
    const ArenaVector<RowCol>* GetPathData() const override { return &path; }
};

struct CaneLevel {
    // A cane down column 0, its head on top.
    CaneLevel() : level({"##", "##", "##", "##"}) {
        ChainTables<CandyCaneItem>(tables, ItemType::CandyCane);
        // The handler keeps a pointer to this object, so a CaneLevel has to stay where it was
        // built. Other item types add 0 to the count.
        level.L().gameEvents.onItemDestroy += [this](Item* item) { counted += item->itemType == ItemType::CandyCane; };
        for (int32_t r = 0; r < 4; ++r) {
            CandyCaneItem* part = level.place(CandyCaneItem::getItem(r, 0, 1), r, 0);
            part->groupId = 0;
            part->InitGroup(&group);
            group.live.push_back(part);
            group.path.push_back(RowCol(r, 0));
        }
        group.live[0]->isHead = true;
        group.live[0]->setFirstCustomData(1);
    }
    HitTables tables;
    ItemLevel level;
    CaneGroup group;
    int counted = 0;
};

TEST(LinkedChains, ACaneBreaksFromTheHitPartToItsEndAndCountsOnceWhenItsHeadGoes) {
    CaneLevel cane;
    ItemLevel& level = cane.level;
    level.hit(kHit, 1, 0);
    EXPECT_FALSE(Alive(level, 1, 0));
    // The doomed parts hold the column, the spared head does not.
    EXPECT_EQ(level.cell(0, 0)->forbidFall, 0);
    for (int32_t r = 1; r < 4; ++r) EXPECT_EQ(level.cell(r, 0)->forbidFall, 1) << r;
    // One step takes 7 frames, so 8 frames cover the first step but not the second at 14; the next
    // 8 bring the total to 16 and cover that one too.
    level.frames(8);
    EXPECT_FALSE(Alive(level, 2, 0));
    EXPECT_TRUE(Alive(level, 3, 0));
    level.frames(8);
    EXPECT_FALSE(Alive(level, 3, 0));
    for (int32_t r = 1; r < 4; ++r) EXPECT_EQ(level.cell(r, 0)->forbidFall, 0) << r;
    // Three parts are gone and none has raised the destroy event for the goal; the head alone does
    // that.
    EXPECT_EQ(cane.counted, 0);
    // The head was spared and can still be hit; its end counts the cane.
    level.hit(kHit, 0, 0);
    EXPECT_FALSE(Alive(level, 0, 0));
    EXPECT_EQ(cane.counted, 1);
}

TEST(LinkedChains, ACatBreaksAnyHittablePartAndAnUnhittablePartIgnoresHits) {
    CaneLevel cane;
    ItemLevel& level = cane.level;
    auto* last = static_cast<CandyCaneItem*>(level.piece(3, 0));
    // At level 3 an ordinary single step down would leave the part standing, so its death shows
    // that the cat's hit takes all levels at once.
    last->setLevel(3);
    level.hit(kHit, 3, 0, HitProperty(HitSource::Cat, ColorType::None, HitSource::None, -1));
    EXPECT_FALSE(Alive(level, 3, 0));
    // A part the group has made unhittable keeps its level.
    auto* part = static_cast<CandyCaneItem*>(level.piece(2, 0));
    part->setLevel(3);
    // The part is marked by hand, because breaking the last part marks from that part on and
    // leaves row 2 hittable.
    cane.group.cantHit.push_back(part);
    // The logic step is called directly, so the group's answer is tested without the hit tables
    // taking part.
    level.inFrame([&] { part->execItemLogic(HitProperty(HitSource::Cat, ColorType::None, HitSource::None, -1)); });
    EXPECT_EQ(part->level(), 3);
}

TEST(LinkedChains, APartsViewDataShowItsLiveNeighboursAndItsPlaceOnThePath) {
    CaneLevel cane;
    auto* head = static_cast<CandyCaneItem*>(cane.level.piece(0, 0));
    auto* middle = static_cast<CandyCaneItem*>(cane.level.piece(1, 0));
    // The directions are bits that add up to a mask: the head has a neighbour below only, the
    // middle part one on either side.
    EXPECT_EQ(head->getAroundDir(1), static_cast<int32_t>(Dir::Bottom));
    EXPECT_EQ(middle->getAroundDir(1), static_cast<int32_t>(Dir::Top) | static_cast<int32_t>(Dir::Bottom));
    EXPECT_EQ(middle->getAroundDir(2), 0);  // the neighbours are at level 1
    // The path direction points from the part's own cell to the next one on the path, here from
    // row 0 to row 1.
    EXPECT_EQ(head->getPathDir(), Dir::Bottom);
    int32_t start = 0;
    EXPECT_TRUE(head->viewDatabases.TryGetValue(ViewDatabasesKey::isStart, start));
    EXPECT_EQ(start, 1);
}

}  // namespace chain_items_test
}  // namespace
}  // namespace Core
