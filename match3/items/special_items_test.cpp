/*
 * Checks the special pieces, the plain colour pieces and the flyers, usually on a small level
 * built from a text board, by acting on one piece inside level.inFrame and reading what came out.
 * Results come from the calls recorded by a testing::Effects object installed as
 * GameLogic::itemEffects, from the view messages taken from the level, and from the piece's own
 * fields. Order matters in the setup: hit tables and view parameters are set before the level is
 * built, and the effects object is installed before the piece is hit.
 */
#include "match3/items/special_items.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "match3/items/color_item.h"
#include "match3/items/fly_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace special_items_test {

using testing::HitTables;
using testing::ItemLevel;
using testing::kSource;

HitProperty From(HitSource source, ColorType color = ColorType::None) {
    return HitProperty(source, color, HitSource::None, -1);
}

// Any type other than Line, Four and Bomb gives a colour bomb, including None, Color and
// Butterfly, so the caller must sort those out first.
std::shared_ptr<GameItem> Special(ItemType type, int32_t row, int32_t col) {
    switch (type) {
        case ItemType::Line: return LineItem::getItem(LineType::Row, row, col, false, false);
        case ItemType::Four: return FourItem::getItem(row, col, false, false);
        case ItemType::Bomb: return BombItem::getItem(row, col, false, false);
        default: return FiveItem::getItem(row, col, false, false);
    }
}

// Adds up num instead of counting messages, so two bombs give 2 whether they are reported together
// or apart.
int CollectedBombs(GameLogic& logic) {
    int n = 0;
    for (const auto& m : testing::TakeMessages<ActivityItemCollectViewStruct>(logic))
        if (m.itemType == ItemType::Bomb) n += m.num;
    return n;
}

// One row of the table below: special is destroyed by a hit from source while partner is its swap
// partner. effects is the exact list of recorded calls, so an empty list means that no effect may
// start.
struct EffectCase {
    ItemType special;
    ItemType partner;  // None: no partner
    HitSource source;
    std::vector<std::string> effects;
    int bombsCollected;
};

// Without a partner the source decides, with a special as partner the pair does. A bomb swapped
// with a bomb records a single BombBomb but counts 2 bombs, while a rocket swapped with a bomb
// records BombLine and counts 1. A lone colour bomb gives Five for a double tap or a hammer,
// FiveByHit for a Line hit and nothing for EffectOnlySwap.
TEST(SpecialPieces, ADestroyedSpecialPicksItsEffectOrCombinationByItsPartnerAndSource) {
    const ItemType none = ItemType::None;
    const EffectCase cases[] = {
        {ItemType::Line, none, HitSource::Swap, {"Line"}, 0},
        {ItemType::Line, ItemType::Bomb, HitSource::Swap, {"BombLine"}, 1},
        {ItemType::Line, ItemType::Line, HitSource::Swap, {"LineLine"}, 0},
        {ItemType::Line, ItemType::Four, HitSource::Swap, {"FourLine"}, 0},
        {ItemType::Line, ItemType::Color, HitSource::Swap, {}, 0},
        {ItemType::Line, none, HitSource::EffectOnlySwap, {}, 0},
        {ItemType::Four, none, HitSource::DoubleClick, {"Four"}, 0},
        {ItemType::Four, ItemType::Four, HitSource::Swap, {"FourFour"}, 0},
        {ItemType::Four, ItemType::Bomb, HitSource::Swap, {"BombFour"}, 1},
        {ItemType::Bomb, none, HitSource::Line, {"Bomb"}, 1},
        {ItemType::Bomb, ItemType::Bomb, HitSource::Swap, {"BombBomb"}, 2},
        {ItemType::Bomb, ItemType::Line, HitSource::Swap, {"BombLine"}, 1},
        {ItemType::Bomb, ItemType::Four, HitSource::Swap, {"BombFour"}, 1},
        {ItemType::Five, none, HitSource::DoubleClick, {"Five"}, 0},
        {ItemType::Five, none, HitSource::Hammer, {"Five"}, 0},
        {ItemType::Five, none, HitSource::Line, {"FiveByHit"}, 0},
        {ItemType::Five, ItemType::Line, HitSource::Swap, {"FiveOther"}, 0},
        {ItemType::Five, ItemType::Butterfly, HitSource::Swap, {"FiveOther"}, 0},
        {ItemType::Five, ItemType::Color, HitSource::Swap, {}, 0},
        {ItemType::Five, none, HitSource::EffectOnlySwap, {}, 0},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(std::to_string(ToInt(c.special)) + " with " + std::to_string(ToInt(c.partner)) + " by " +
                     std::to_string(static_cast<int>(c.source)));
        // A new level for each row keeps recorded calls and bomb messages from adding up across
        // rows.
        ItemLevel level({"##"});
        testing::Effects effects;
        level.L().itemEffects = &effects;
        std::shared_ptr<GameItem> special = Special(c.special, 0, 0);
        std::shared_ptr<GameItem> partner;
        // Colour pieces and butterflies need their own factories, since Special would return a
        // colour bomb for them.
        if (c.partner == ItemType::Color)
            partner = ColorItem::GetItem(0, 1, ColorType::Color2, DataIdSource::Init, false);
        else if (c.partner == ItemType::Butterfly)
            partner = ButterflyItem::GetItem(0, 1, false);
        else if (c.partner != none)
            partner = Special(c.partner, 0, 1);
        // swapWithItem takes a raw pointer, so partner has to stay in scope until the destroy has
        // run; with None it is null.
        special->swapWithItem = partner.get();
        level.inFrame([&] { special->execDestroyHit(From(c.source)); });
        EXPECT_EQ(effects.calls, c.effects);
        EXPECT_EQ(CollectedBombs(level.L()), c.bombsCollected);
    }
}

TEST(SpecialPieces, ABombAColourBombClonedOntoTheBoardIsNotCountedAgain) {
    ItemLevel level({"#"});
    testing::Effects effects;
    level.L().itemEffects = &effects;
    auto bomb = BombItem::getItem(0, 0, false, false);
    // This entry marks the bomb at (0, 0) as a clone. The destruction must use the entry up and
    // report 0 bombs, while the blast still starts once.
    level.L().fiveClonedItems.push_back(RowCol(0, 0));
    level.inFrame([&] { bomb->execDestroyHit(From(HitSource::Five)); });
    EXPECT_EQ(CollectedBombs(level.L()), 0);
    EXPECT_TRUE(level.L().fiveClonedItems.empty());
    EXPECT_EQ(effects.calls, std::vector<std::string>{"Bomb"});
}

TEST(SpecialPieces, ASwapWithASpecialShowsTheCombinationSource) {
    ItemLevel level({"##"});
    auto rocket = LineItem::getItem(LineType::Column, 0, 0, false, false);
    auto bomb = BombItem::getItem(0, 1, false, false);
    level.inFrame([&] { rocket->initView(); });
    // Watching and draining come after initView, so the first base data read below belongs to the
    // swap and not to the first display.
    level.watchBaseData();
    level.drain();
    rocket->swapWithItem = bomb.get();
    level.inFrame([&] { rocket->execItemLogic(From(HitSource::Swap)); });
    const auto shown = level.baseData(rocket->GetHashCode());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front()[kSource], static_cast<int32_t>(HitSource::SwapBomb));
    // lineIsRow starts at 1, the value of a row, so a lookup that leaves it untouched cannot pass
    // for the column's 0.
    int32_t partnerType = 0, lineIsRow = 1;
    EXPECT_TRUE(rocket->viewDatabases.TryGetValue(ViewDatabasesKey::SwapWithItemType, partnerType));
    EXPECT_EQ(partnerType, ToInt(ItemType::Bomb));
    EXPECT_TRUE(rocket->viewDatabases.TryGetValue(ViewDatabasesKey::LineIsRow, lineIsRow));
    EXPECT_EQ(lineIsRow, 0);
}

TEST(SpecialPieces, ASpecialFiredByAColourBombShowsItsEffectReduced) {
    ItemLevel level({"#"});
    auto rocket = LineItem::getItem(LineType::Row, 0, 0, false, false);
    level.place(rocket, 0, 0);
    level.inFrame([&] { rocket->execDestroy(From(HitSource::Five)); });
    EXPECT_TRUE(rocket->lowEffect);
}

// firstCustomData follows the orientation, 0 for a column and 1 for a row. With oriLineType at Sum
// the handler has nothing to restore and returns false. With Row remembered and Column set it
// returns true, turns the rocket back and resets oriLineType to Sum, so the next stable board
// leaves it alone.
TEST(SpecialPieces, ATurnedRocketGetsItsOrientationBackWhenTheBoardIsStable) {
    auto rocket = LineItem::getItem(LineType::Row, 0, 0, false, false);
    EXPECT_FALSE(rocket->onStableHandler());
    rocket->oriLineType = LineType::Row;
    rocket->setLineType(LineType::Column);
    EXPECT_EQ(rocket->firstCustomData(), 0);
    EXPECT_TRUE(rocket->onStableHandler());
    EXPECT_EQ(rocket->lineType(), LineType::Row);
    EXPECT_EQ(rocket->firstCustomData(), 1);
    EXPECT_EQ(rocket->oriLineType, LineType::Sum);
}

TEST(SpecialPieces, AColourBombLeavesItsDestructionViewToItsEffectUnlessSwappedOrForced) {
    // The number is how many destruction views RunDestroy itself must send.
    const std::pair<HitSource, int> cases[] = {
        {HitSource::Line, 0}, {HitSource::EffectOnlySwap, 1}, {HitSource::Force, 1}};
    for (const auto& [caseSource, views] : cases) {
        const HitSource source = caseSource;  // a lambda cannot capture a structured binding in clang 14
        ItemLevel level({"#"});
        auto five = FiveItem::getItem(0, 0, false, false);
        level.place(five, 0, 0);
        level.inFrame([&] { five->RunDestroy(From(source), true, true); });
        EXPECT_EQ(static_cast<int>(testing::TakeMessages<DestroyItemViewStruct>(level.L()).size()), views);
        // A view held back is still owed, and DestroyView has to send it exactly once.
        if (views == 0) {
            level.inFrame([&] { five->DestroyView(); });
            EXPECT_EQ(testing::TakeMessages<DestroyItemViewStruct>(level.L()).size(), 1u);
        }
    }
}

TEST(SpecialPieces, AColourBombCanBeDoubleTappedOnlyWithSomethingToAimAt) {
    ItemLevel level({"1"});
    auto five = FiveItem::getItem(0, 0, false, false);
    EXPECT_FALSE(five->isCanDoubleClick());  // no effects installed
    testing::Effects effects;
    level.L().itemEffects = &effects;
    EXPECT_FALSE(five->isCanDoubleClick());
    effects.maxCells.push_back(level.cell(0, 0));
    EXPECT_TRUE(five->isCanDoubleClick());
    // A rocket needs no target: the answer it inherits from EffectItem is a plain true.
    EXPECT_TRUE(LineItem::getItem(LineType::Row, 0, 0, false, false)->isCanDoubleClick());
}

// ---- plain pieces ---------------------------------------------------------------------------------

TEST(ColourPieces, AMatchHitsItsCellAndItsFourNeighboursUnderTheMatchsHitId) {
    HitTables tables;
    tables.hit(1005);
    tables.hit(1006);
    tables.row(ItemType::Color, {1005, 1006}).canDamageMore = true;
    tables.apply();
    // No two neighbours share a colour, so the board holds no match of its own; the centre touches
    // four pieces of colour 3, and the corners of colour 2 lie diagonally to it.
    ItemLevel level({"232", "313", "232"});
    GameItem* centre = level.piece(1, 1);
    std::vector<GameItem*> around = {level.piece(0, 1), level.piece(2, 1), level.piece(1, 0), level.piece(1, 2)};
    for (GameItem* g : around) g->setLevel(5);
    centre->setLevel(5);
    // The id 99 must turn up as the single entry in each neighbour's list. The centre shows
    // GenEffect because its match makes an effect piece, while the neighbours show Match.
    level.inFrame([&] { centre->onMatch(MatchType::EffectLine, 99); });
    EXPECT_EQ(centre->viewDatabases.hitProperty.hitSource, HitSource::GenEffect);
    for (GameItem* g : around) {
        EXPECT_EQ(g->hitGuidList(), std::vector<int32_t>{99});
        EXPECT_EQ(g->viewDatabases.hitProperty.hitSource, HitSource::Match);
    }
    EXPECT_EQ(level.piece(0, 0)->hitGuidList().size(), 0u);
    // At level 0 a matched piece sends nothing.
    GameItem* corner = level.piece(0, 0);
    corner->setLevel(0);
    EXPECT_EQ(corner->onMatch(MatchType::Normal, 100), 0);
    // (0, 1) lies next to the corner and still holds just the id 99 from the first match; a hit
    // sent under 100 would have made two entries.
    EXPECT_EQ(level.piece(0, 1)->hitGuidList().size(), 1u);
}

TEST(ColourPieces, OnlyPiecesNotTakenByMatchesOrBlastsReportAnEventCollection) {
    const std::pair<HitSource, size_t> cases[] = {{HitSource::Line, 1}, {HitSource::Bomb, 0}, {HitSource::Match, 0}};
    for (const auto& [caseSource, messages] : cases) {
        const HitSource source = caseSource;  // a lambda cannot capture a structured binding in clang 14
        ItemLevel level({"1"});
        GameItem* piece = level.piece(0, 0);
        // Drops what building the level has sent, so that only the destruction's messages are
        // counted.
        level.drain();
        level.inFrame([&] { piece->RunDestroy(From(source), false, true); });
        EXPECT_EQ(testing::TakeMessages<ActivityItemCollectViewStruct>(level.L()).size(), messages);
    }
}

TEST(ColourPieces, FixedRandomLettersShareOneColourAndAFireflyPieceKeepsItsFirefly) {
    // The colour behind the letter is random, so the two pieces are compared with each other and
    // not with a named colour.
    ItemLevel level({"AA"});
    EXPECT_EQ(level.piece(0, 0)->color(), level.piece(0, 1)->color());
    auto firefly = std::dynamic_pointer_cast<ColorItem>(
        ColorItem::newByDataId(ItemDataId::Firefly, DataIdSource::Init, &level.L(), 0, 0));
    ASSERT_NE(firefly, nullptr);
    EXPECT_TRUE(firefly->fireflied);
    EXPECT_TRUE(std::static_pointer_cast<ColorItem>(firefly->clone())->fireflied);
}

// ---- flyers ---------------------------------------------------------------------------------------

struct FlyGroup : IFlyItemGroup {
    // flyers holds the bare pointers that AddFlyItem receives, and kept owns the same items, so a
    // copy outlives the destroy that made it and can still be read.
    std::vector<IFlyHitItem*> flyers;
    std::vector<std::shared_ptr<Item>> kept;
    void AddFlyItem(IFlyHitItem* flyer) override {
        flyers.push_back(flyer);
        kept.push_back(flyer->thisItem->self());
    }
};

TEST(Flyers, ADestroyedButterflyFliesOnAsACopyAndItsViewGoesWhenTheCopyLands) {
    ItemLevel level({"y#"}, [](LevelData& d) { d.ice.push_back(LevelData::RowColIdItem{4, 0, 0}); });
    FlyGroup group;
    level.groups.byKind[EItemGroup::EIGButterflyItemGroup] = {&group};
    GameItem* butterfly = level.piece(0, 0);
    // Taken before the destroy: the copy must carry the same hash, because the view message sent
    // at landing names the piece by it.
    const int32_t hash = butterfly->GetHashCode();
    level.inFrame([&] { butterfly->RunDestroy(From(HitSource::Match), false, true); });
    ASSERT_EQ(group.flyers.size(), 1u);
    IFlyHitItem* copy = group.flyers[0];
    EXPECT_TRUE(copy->haveWaterMap);
    EXPECT_TRUE(copy->thisItem->isClone);
    EXPECT_EQ(copy->thisItem->GetHashCode(), hash);
    EXPECT_TRUE(testing::TakeMessages<DestroyItemViewStruct>(level.L()).empty());
    // The group aims it and lands it.
    copy->setHitCell(level.cell(0, 1));
    EXPECT_EQ(copy->hitItem, nullptr);
    level.inFrame([&] { copy->destroyView(From(HitSource::Butterfly)); });
    auto destroyed = testing::TakeMessages<DestroyItemViewStruct>(level.L());
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].hashCode, hash);
}

TEST(Flyers, ARocketMovesOntoItsTargetAndIsReleasedOnlyAfterItsLandingDelay) {
    testing::ViewParams params;
    params.set(ItemType::FireworkRocket, {{"FireworkRocketDelay", 0.1f}});
    ItemLevel level({"##", "##"});
    auto& pool = FireworkRocketItem::ObjectPool();
    auto rocket = FireworkRocketItem::getItem(0, 0);
    rocket->setHitCell(level.cell(1, 1));
    // Aiming moves the rocket's own position to the target at once, before it has landed.
    EXPECT_EQ(rocket->getRowCol(), RowCol(1, 1));
    rocket->SetCurItemStatus(GameItemStatus::Destroy);
    const int32_t idle = pool.Count();
    level.inFrame([&] { rocket->destroy(); });
    EXPECT_EQ(pool.Count(), idle);  // the ordinary destroy keeps it
    level.inFrame([&] { rocket->destroyView(From(HitSource::Line)); });
    // With a delay of 0.1 seconds the rocket must still be held after 6 frames and be back in the
    // pool after 8, which shows as one more idle item.
    level.frames(6);
    EXPECT_EQ(pool.Count(), idle);
    level.frames(2);
    EXPECT_EQ(pool.Count(), idle + 1);
}

}  // namespace special_items_test
}  // namespace
}  // namespace Core
