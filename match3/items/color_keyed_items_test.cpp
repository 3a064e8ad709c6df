// Windmills, fridges and light boxes: colours from their records, the blade,
// slot and lamp each hit takes, cat hits, and the degenerate records that
// leave nothing to draw or to cycle.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/items/color_keyed_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace color_keyed_items_test {

using testing::HitTables;
using testing::ItemLevel;
using C = ColorType;

// Most hits below use kHit, which tests the hit's colour against the piece. Tables registers
// kBlank with ignoreColor set, so a hit with kBlank gets through whatever colour it carries.
constexpr int32_t kHit = 1005, kBlank = 2001;

HitProperty From(HitSource source, ColorType color = ColorType::None) {
    return HitProperty(source, color, HitSource::None, -1);
}

// The cast to T is unchecked, so type must name the kind that T implements. The default anchor 0,
// 0 is where the records added below apply; the lone windmill made at 5, 5 finds none.
template <class T>
T* Put(ItemLevel& level, ItemType type, int32_t dataId, int32_t r = 0, int32_t c = 0) {
    auto made = std::static_pointer_cast<T>(DataIdMaps::newByDataId(type, dataId, DataIdSource::Init, r, c));
    return level.place(made, r, c);
}

// Both ids are listed for both stages because a fridge with a shell starts in ClosedStage and
// drops to DefaultStage after a hit. A missing row would leave one of the two stages without its
// hits.
void Tables(HitTables& tables) {
    tables.hit(kHit, 0);  // these kinds set their level themselves
    HitInfo blank;
    blank.id = kBlank;
    blank.damageMete = 0;
    blank.ignoreColor = true;
    HitManager::SetHitInfo(blank);
    for (ItemType t : {ItemType::WindMill, ItemType::Fridge, ItemType::LightBox})
        for (ItemStage s : {ItemStage::DefaultStage, ItemStage::ClosedStage}) tables.row(t, {kHit, kBlank}, s);
    tables.apply();
}

// Each call runs in a frame of its own under a fresh guid, so two calls in a row are two separate
// hits. The default cell 1, 1 is not the anchor but the far corner of a 2x2 piece, which shows
// that a hit on a covered cell reaches the piece.
void Hit(ItemLevel& level, HitProperty prop, int32_t r = 1, int32_t c = 1, int32_t id = kHit) {
    level.inFrame([&] { HitManager::execHitInfo(id, RowCol(r, c), prop, HitManager::GenHitGuid()); });
}

// Colours come out in blade order, lit or not, so the result can be compared directly with the
// list the view reads.
std::vector<ColorType> Blades(const WindMillItem& w) {
    std::vector<ColorType> out;
    for (const WindMillColor& b : w.windMillColors) out.push_back(b.color);
    return out;
}

// ---- windmill -----------------------------------------------------------------------------------

TEST(WindMill, BladesTakeTheirDefaultsUnlessTheRecordNamesAColour) {
    ItemLevel level({"##", "##"}, [](LevelData& d) {
        LevelData::WindMill record;
        // A 0 keeps the blade's default. With the defaults Color4, Color5 and Color6, the 2 in
        // second place replaces only the middle one; the remaining entries lie past the three
        // blades of data id 90.
        record.colors = {0, 2, 0, 0, 0, 0};
        d.windMill.push_back(record);
    });
    auto* w = Put<WindMillItem>(level, ItemType::WindMill, 90);  // three blades
    EXPECT_EQ(Blades(*w), (std::vector<ColorType>{C::Color4, C::Color2, C::Color6}));
    // The level counts the blades still unlit, so it starts at the number of blades.
    EXPECT_EQ(w->level(), 3);
    // The view's colour slots read the blades as a colour list.
    const std::vector<ColorType>* shown = nullptr;
    // An ASSERT, since the next check dereferences the pointer that this lookup fills.
    ASSERT_TRUE(w->viewDatabases.TryGetValue(ViewDatabasesKey::Colors, shown));
    EXPECT_EQ(*shown, Blades(*w));
    EXPECT_FALSE(w->IsUseUniversalDestroy());
    // Without a record: no blades, level 0, and it spins away at the first stable phase.
    auto lone = std::static_pointer_cast<WindMillItem>(
        DataIdMaps::newByDataId(ItemType::WindMill, 93, DataIdSource::Init, 5, 5));
    EXPECT_TRUE(lone->windMillColors.empty());
    EXPECT_EQ(lone->level(), 0);
    EXPECT_TRUE(lone->isForceEnterStableHandler());
}

TEST(WindMill, EachHitLightsABladeOfItsColourOrARandomOneAndTheLastSpinsItAway) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"###", "###", "###"}, [](LevelData& d) { d.windMill.push_back(LevelData::WindMill{}); });
    testing::Effects effects;
    level.L().itemEffects = &effects;
    auto* w = Put<WindMillItem>(level, ItemType::WindMill, 90);  // Color4, Color5, Color6
    // No blade has Color1, so the hit that tests colour is refused, while the one registered with
    // ignoreColor is accepted.
    EXPECT_FALSE(w->canHitByHitProperty(From(HitSource::Match, C::Color1), kHit));
    EXPECT_TRUE(w->canHitByHitProperty(From(HitSource::Match, C::Color1), kBlank));
    Hit(level, From(HitSource::Match, C::Color5));
    EXPECT_TRUE(w->windMillColors[1].isActive);
    EXPECT_EQ(w->level(), 2);
    Hit(level, From(HitSource::Match, C::Color5));  // that blade is lit already
    EXPECT_EQ(w->level(), 2);
    // The blade is drawn at random, so only the count is checked: 2 goes to 1, whichever of Color4
    // and Color6 was lit.
    Hit(level, From(HitSource::Bomb), 0, 0, kBlank);  // colourless: one of the two others
    EXPECT_EQ(w->level(), 1);
    EXPECT_FALSE(w->isPowerful);
    Hit(level, From(HitSource::Bomb), 0, 1, kBlank);
    // The windmill becomes powerful exactly when the level reaches 0, not one hit earlier.
    EXPECT_TRUE(w->isPowerful);
    EXPECT_EQ(w->level(), 0);
    Hit(level, From(HitSource::Bomb), 0, 0, kBlank);  // all lit: nothing
    EXPECT_EQ(w->level(), 0);
    EXPECT_EQ(level.piece(0, 0), w);  // its cell does not destroy it
    level.enterState(level.L().stableState);
    EXPECT_TRUE(w->isForceEnterStableHandler());
    // The first call starts the spin and raises execWindMillNum to 1. The counter must be back at
    // 0 once the windmill has gone, as checked after the loop.
    level.inFrame([&] { EXPECT_TRUE(w->onStableHandler()); });
    EXPECT_EQ(level.L().execWindMillNum, 1);
    EXPECT_FALSE(w->onStableHandler());  // once
    // The spin takes several frames, so the current state is updated until the root cell is empty.
    // The limit of 60 makes a windmill that never leaves fail the checks below instead of hanging
    // the test.
    for (int i = 0; i < 60 && level.piece(0, 0) != nullptr; ++i)
        level.inFrame([&] { level.L().getCurrentState()->updateAction(); });
    for (RowCol p : std::vector<RowCol>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}) EXPECT_EQ(level.piece(p.row, p.col), nullptr);
    EXPECT_EQ(level.L().execWindMillNum, 0);
    EXPECT_EQ(effects.calls, std::vector<std::string>{"WindMill00"});  // its ring bomb from the root
}

TEST(WindMill, ACatLightsEveryBladeAndReportsEachToTheTracker) {
    struct Tracker : testing::Goals {
        int blades = 0;
        // Only reports of kind 33 are added up; other progress passing through the same call is
        // ignored.
        void DDACollectProgress(int32_t kind, int32_t amount) override { blades += kind == 33 ? amount : 0; }
    };
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##", "##"}, [](LevelData& d) { d.windMill.push_back(LevelData::WindMill{}); });
    Tracker tracker;
    level.L().levelMode = &tracker;
    auto* w = Put<WindMillItem>(level, ItemType::WindMill, 93);  // six blades
    Hit(level, From(HitSource::Match, C::Color2));
    Hit(level, From(HitSource::Match, C::Color4));
    Hit(level, From(HitSource::Cat), 1, 1, kBlank);
    // The two matches report one blade each and the cat reports all six, the two already lit
    // included: 1 + 1 + 6 = 8.
    EXPECT_EQ(tracker.blades, 8);
    EXPECT_EQ(w->level(), 0);
    EXPECT_TRUE(w->isPowerful);
    // The tracker is declared after the level and is therefore destroyed first. Pointing levelMode
    // back at the level's own goals keeps it from dangling while the level is torn down.
    level.L().levelMode = &level.goals;
}

// ---- fridge -------------------------------------------------------------------------------------

ItemLevel FridgeLevel(std::array<int32_t, 9> colors) {
    // A short list such as {4, 5} leaves the rest of the nine entries at 0, and a 0 makes no slot.
    return ItemLevel({"##", "##"}, [colors](LevelData& d) {
        LevelData::Fridge record;
        record.colors = colors;
        d.fridges.push_back(record);
    });
}

TEST(Fridge, AHitOfASlotsColourEmptiesTheFirstSuchSlot) {
    HitTables tables;
    Tables(tables);
    ItemLevel level = FridgeLevel({1, 1, 3, 9, 0, 2});  // the sixth entry is past the five slots
    auto* f = Put<FridgeItem>(level, ItemType::Fridge, 182);
    // Neither 9 nor 0 names a slot colour, so 1, 1, 3, 9, 0 gives three slots, and the level
    // equals their number.
    EXPECT_EQ(f->fridgeItemColor.colors, (std::vector<ColorType>{C::Color1, C::Color1, C::Color3}));
    EXPECT_EQ(f->level(), 3);
    const std::vector<ColorType>* shown = nullptr;
    ASSERT_TRUE(f->viewDatabases.TryGetValue(ViewDatabasesKey::Colors, shown));
    EXPECT_EQ(*shown, f->fridgeItemColor.colors);
    EXPECT_EQ(f->GetWholeCellPos(), nullptr);
    int hits = 0;
    level.L().gameEvents.onItemHit += [&](Item*) { ++hits; };
    Hit(level, From(HitSource::Match, C::Color1));
    // An emptied slot becomes None and keeps its place, so the indexes of the other slots do not
    // shift. With two Color1 slots, the first hit takes index 0 and the second takes index 1.
    EXPECT_EQ(f->fridgeItemColor.colors[0], C::None);
    EXPECT_EQ(hits, 1);
    Hit(level, From(HitSource::Match, C::Color1));
    EXPECT_EQ(f->fridgeItemColor.colors[1], C::None);
    // No slot holds Color2, so the level stays at the 1 left by the two hits before.
    Hit(level, From(HitSource::Match, C::Color2));
    EXPECT_EQ(f->level(), 1);
    Hit(level, From(HitSource::Match, C::Color3));  // the last slot: counted by the destruction
    EXPECT_EQ(hits, 2);
    // The fridge covers 2x2 cells; both its root and its far corner must be free once the last
    // slot goes.
    EXPECT_EQ(level.piece(0, 0), nullptr);
    EXPECT_EQ(level.piece(1, 1), nullptr);
}

TEST(Fridge, AShellTakesOneHitAndAColourBombPairEmptiesARandomSlot) {
    HitTables tables;
    Tables(tables);
    ItemLevel level = FridgeLevel({4, 5});
    auto* f = Put<FridgeItem>(level, ItemType::Fridge, 183);
    // Two slots and the shell: 2 + 1 = 3.
    EXPECT_EQ(f->level(), 3);
    EXPECT_EQ(f->itemStage(), ItemStage::ClosedStage);
    // Color4 matches a slot, yet the shell absorbs the whole hit. Only the stage and the shell's
    // own level change.
    Hit(level, From(HitSource::Match, C::Color4));
    EXPECT_EQ(f->itemStage(), ItemStage::DefaultStage);
    EXPECT_EQ(f->level(), 2);  // no slot emptied
    // Color6 is in neither slot. A FiveFive hit does not need a match and empties a slot at
    // random, so the level drops from 2 to 1.
    Hit(level, From(HitSource::FiveFive, C::Color6));
    EXPECT_EQ(f->level(), 1);
}

TEST(Fridge, ACatEmptiesEverySlotAndReportsAllButOne) {
    HitTables tables;
    Tables(tables);
    ItemLevel level = FridgeLevel({1, 2, 3});
    Put<FridgeItem>(level, ItemType::Fridge, 182);
    int hits = 0;
    level.L().gameEvents.onItemHit += [&](Item*) { ++hits; };
    Hit(level, From(HitSource::Cat));
    // Three slots go in one hit. The first two raise onItemHit and the last is left to the
    // destruction, hence 3 - 1 = 2.
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(level.piece(0, 0), nullptr);
}

TEST(Fridge, WithNoColourLeftADrawStopsAtOnce) {
    HitTables tables;
    Tables(tables);
    // No record: no slots at level 1; a colourless hit has nothing to land on.
    ItemLevel level({"##", "##"});
    auto* f = Put<FridgeItem>(level, ItemType::Fridge, 182);
    EXPECT_TRUE(f->fridgeItemColor.colors.empty());
    EXPECT_EQ(f->level(), 1);
    // The draw finds no slot to pick and must still come to an end; the fridge is then gone from
    // the board.
    Hit(level, From(HitSource::FiveFive), 1, 1, kBlank);
    EXPECT_EQ(level.piece(0, 0), nullptr);
    // Every slot already empty, the level still up: the same.
    ItemLevel emptied = FridgeLevel({2});
    auto* g = Put<FridgeItem>(emptied, ItemType::Fridge, 182);
    // Emptying the slot by hand leaves the level untouched, so the level says there is something
    // to take while no slot can be drawn.
    g->fridgeItemColor.colors[0] = C::None;
    // The call returning at all is half of the check: a draw that kept looking for a filled slot
    // would never come back.
    emptied.inFrame([&] { g->PreHitHandle(&emptied.L(), From(HitSource::Butterfly, C::Color2)); });
    EXPECT_EQ(g->filledSlots(), 0);
}

// ---- light box ----------------------------------------------------------------------------------

ItemLevel LightLevel(int32_t start, std::vector<bool> flags) {
    // The five flags select the colours of the cycle. The cases below show the first standing for
    // Color1, the second for Color3, the third for Color4 and the last for Color6.
    return ItemLevel({"###", "###", "###"}, [start, flags](LevelData& d) {
        LevelData::LightBox record;
        record.startColor = start;
        record.selectedColors = flags;
        d.lightBox.push_back(record);
    });
}

TEST(LightBox, CyclesItsSelectedColoursInTheirFixedOrder) {
    struct Case {
        std::vector<bool> flags;
        int32_t start;
        std::vector<ColorType> seen;
    };
    const Case cases[] = {
        {{true, false, true, false, false}, 4, {C::Color1, C::Color4, C::Color1}},  // Color1 and Color4
        {{false, false, false, false, true}, 6, {C::Color6, C::Color6}},            // one colour
        {{false, false, false, false, false}, 3, {C::Color3, C::Color3}},           // none: the colour stays
        {{true, true, false, false, false}, 2, {C::Color3, C::Color1}},             // an absent colour starts the cycle
    };
    for (const Case& c : cases) {
        ItemLevel level = LightLevel(c.start, c.flags);
        auto* box = Put<LightBoxItem>(level, ItemType::LightBox, 288);
        // The box carries a colour but must not join a match of that colour itself.
        EXPECT_TRUE(box->forbidMatch);
        std::vector<ColorType> seen;
        // The length of the expected list sets how many stable phases are run. The handler returns
        // true in each of them, even when the colour does not change.
        for (std::size_t i = 0; i < c.seen.size(); ++i) {
            level.inFrame([&] { EXPECT_TRUE(box->onStableHandler()); });
            seen.push_back(box->color());
        }
        // The start colour differs in every case, so printing it tells which one failed.
        EXPECT_EQ(seen, c.seen) << c.start;
    }
}

TEST(LightBox, TakesALampPerHitOfItsColourOrOfAStrongKindAndACatTakesAll) {
    HitTables tables;
    Tables(tables);
    ItemLevel level = LightLevel(4, {false, false, true, false, false});
    auto* box = Put<LightBoxItem>(level, ItemType::LightBox, 288);
    EXPECT_EQ(level.piece(2, 2), box);
    int destroyed = 0;
    level.L().gameEvents.onItemDestroy += [&](Item*) { ++destroyed; };
    // The box shows Color4 and has six lamps. A Line hit of Color3 has neither the right colour
    // nor a strong source, so all six stay.
    Hit(level, From(HitSource::Line, C::Color3), 2, 2);
    EXPECT_EQ(box->level(), 6);
    // A bomb takes a lamp in spite of the same wrong colour, 6 to 5, and the match of Color4 takes
    // another, 5 to 4.
    Hit(level, From(HitSource::Bomb, C::Color3), 2, 2);
    Hit(level, From(HitSource::Match, C::Color4), 0, 2);
    EXPECT_EQ(box->level(), 4);
    EXPECT_EQ(destroyed, 2);
    Hit(level, From(HitSource::Cat), 1, 0);
    // Each lamp raises onItemDestroy once. The cat takes the four that are left: 2 + 4 = 6, with
    // no further event for the box as a whole.
    EXPECT_EQ(destroyed, 6);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(level.piece(r, c), nullptr);
}

}  // namespace color_keyed_items_test
}  // namespace
}  // namespace Core
