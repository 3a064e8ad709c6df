// The haystack, grass spreader and water bomb: which cells their wave takes,
// when it reaches each, and what it leaves alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "match3/items/grass_water_items.h"
#include "match3/items/map_items.h"
#include "match3/testing/hit_recorder.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace grass_water_items_test {

using namespace testing;

constexpr int32_t kHit = 1005, kWater = 3004;

// Returns null when the cell has no grass, which the tests use both to check for absence and to
// compare item identity.
Item* Grass(ItemLevel& level, int32_t r, int32_t c) { return level.cell(r, c)->getItemByType(ItemType::GrassMap); }

void AddGrass(ItemLevel& level, int32_t r, int32_t c, int32_t grassLevel) {
    level.inFrame([&] { level.cell(r, c)->addItem(IceMapItem::getItem(grassLevel, r, c, 0).get()); });
}

// On this 4 x 4 board only five ring cells exist: (0, 2), (1, 2), (2, 0), (2, 1) and (2, 2). The
// offsets at row or column -1 fall outside and must be skipped without harm.
TEST(GrassAndWater, AHaystackInTheCornerGrassesItsCellsAndTheRingThatExistsFromItsRoot) {
    HitTables tables;
    tables.hit(kHit);
    tables.row(ItemType::Haystack, {kHit});
    tables.apply();
    ItemLevel level({"#####", "#####", "#####", "#####"});
    level.place(HaystackItem::getItem(0, 0, 1), 0, 0);
    // Its root lies on the first haystack's far ring corner, which exercises the case where grass
    // is laid under another haystack.
    level.place(HaystackItem::getItem(2, 2, 1), 2, 2);
    AddGrass(level, 0, 2, 1);  // thin grass: thickened by the wave
    AddGrass(level, 1, 2, 2);  // full grass: left alone
    Item* thin = Grass(level, 0, 2);
    Item* full = Grass(level, 1, 2);
    int32_t created = 0;
    // Subscribed after the two AddGrass calls, so only grass created by the wave is counted.
    level.L().gameEvents.onItemCreate += [&](Item* item) { created += item->itemType == ItemType::GrassMap; };

    level.hit(kHit, 1, 1);
    EXPECT_EQ(level.cell(0, 0)->getItemByType(ItemType::Haystack), nullptr);
    for (RowCol own : {RowCol(0, 0), RowCol(0, 1), RowCol(1, 0), RowCol(1, 1)}) {
        ASSERT_NE(Grass(level, own.row, own.col), nullptr);
        EXPECT_EQ(Grass(level, own.row, own.col)->level(), 2);
        EXPECT_TRUE(Grass(level, own.row, own.col)->isProtection());
    }
    // The ring cells that exist hold their grass at once, the other haystack's cell without a goal event.
    for (RowCol ring : {RowCol(2, 0), RowCol(2, 1), RowCol(2, 2)}) EXPECT_NE(Grass(level, ring.row, ring.col), nullptr);
    // The two events come from (2, 0) and (2, 1). The four body cells raise none, (2, 2) lies
    // under a haystack, and the other two ring cells already had grass.
    EXPECT_EQ(created, 2);
    EXPECT_EQ(Grass(level, 0, 2), thin);
    EXPECT_EQ(thin->level(), 1);
    // Offset 3 is beyond the ring, so the wave never lays grass here.
    EXPECT_EQ(Grass(level, 3, 3), nullptr);

    // Five frames per step from the root: (0,2) after 10, (2,2) after 20.
    level.frames(9);
    EXPECT_EQ(thin->level(), 1);
    EXPECT_FALSE(Grass(level, 2, 2)->isProtection());
    // Eleven frames have now passed, just beyond the 10 that (0, 2) waits.
    level.frames(2);
    EXPECT_EQ(thin->level(), 2);
    EXPECT_EQ(full->level(), 2);
    EXPECT_FALSE(full->isProtection());
    // This makes 21 frames. Protection starts at about 20 and lasts five, so checking much later
    // would miss it.
    level.frames(10);
    EXPECT_TRUE(Grass(level, 2, 2)->isProtection());
}

TEST(GrassAndWater, AGrassSpreaderHoldsItsCellsThroughItsPauseAndReachesTheCornersLast) {
    HitTables tables;
    tables.hit(kHit);
    tables.row(ItemType::GrassSpreader, {kHit});
    tables.apply();
    ViewParams params;
    params.set(ItemType::GrassSpreader, {{"DelayRemoveTime", 0.2f}});
    std::vector<std::string> rows(9, "#########");
    ItemLevel level(rows);
    // The wave loops over this rectangle, so it is set to the whole 9 x 9 board to bring the
    // corners into reach.
    level.L().matchMinRow = level.L().matchMinCol = 0;
    level.L().matchMaxRow = level.L().matchMaxCol = 8;
    level.place(GrassSpreaderItem::getItem(3, 3, 1), 3, 3);
    auto& pool = GrassSpreaderItem::ObjectPool();
    // Taken while the spreader is still in play, so its return to the pool shows up as exactly one
    // more.
    const int32_t idle = pool.Count();

    level.hit(kHit, 4, 4);
    EXPECT_EQ(level.cell(3, 3)->getItemByType(ItemType::GrassSpreader), nullptr);
    EXPECT_TRUE(level.cell(3, 3)->isForbidFall());
    EXPECT_TRUE(level.cell(5, 5)->isForbidMatch());
    // Even the covered cells stay bare during the pause, unlike the haystack's, which get grass at
    // once.
    EXPECT_EQ(Grass(level, 4, 4), nullptr);

    // The first frame each cell's grass is protected, i.e. shown.
    std::map<std::pair<int32_t, int32_t>, int32_t> reached;
    // Protection lasts only five frames, so the cells are sampled on every frame, and the count
    // check keeps the first sighting. The range has to outlast the pause plus the 40 frames to the
    // corners.
    for (int32_t f = 1; f <= 80; ++f) {
        level.frame();
        for (auto [r, c] : {std::pair{4, 4}, std::pair{4, 6}, std::pair{0, 0}, std::pair{8, 8}}) {
            Item* g = Grass(level, r, c);
            if (g != nullptr && g->isProtection() && reached.count({r, c}) == 0) reached[{r, c}] = f;
        }
    }
    EXPECT_FALSE(level.cell(3, 3)->isForbidFall());
    ASSERT_EQ(reached.size(), 4u);
    auto when = [&](int32_t r, int32_t c) { return reached[std::pair{r, c}]; };
    // Own cells at the end of the pause; others 5 frames per step from the centre.
    EXPECT_NEAR(when(4, 6) - when(4, 4), 10, 1);
    EXPECT_NEAR(when(0, 0) - when(4, 4), 40, 2);
    // Opposite corners tie because this wave is measured from the centre, whereas the haystack's
    // is measured from its root.
    EXPECT_EQ(when(0, 0), when(8, 8));
    EXPECT_EQ(pool.Count(), idle + 1);  // its view went after the pause, and the item with it
}

TEST(GrassAndWater, AWaterBombWatersItsCellsThenTheRingAndShowsAnEffectOnlyWhereACellChanges) {
    HitTables tables;
    tables.hit(kHit);
    tables.hit(kWater);
    tables.row(ItemType::WaterBomb, {kHit});
    tables.row(ItemType::WaterMap, {kWater}).needSubLevel = false;
    tables.apply();
    ViewParams params;
    params.set(ItemType::WaterBomb, {{"DelayRemoveTime", 0.1f}, {"WaaterBombEffectId", 7.5f}});
    ItemLevel level({"####", "####", "####", "####"});
    // With its root at (1, 1) the bomb covers rows and columns 1 to 2, so body and ring together
    // fill all 16 cells of the board.
    auto* bomb = level.place(WaterBombItem::getItem(1, 1, 1), 1, 1);
    // Saved before the hit because the effect keys are built from it, and the bomb is gone from
    // play when they are checked.
    const int32_t hash = bomb->GetHashCode();
    // Every cell's water floor is dry but this one's: only its hit changes nothing.
    level.cell(0, 1)->getItemByType<WaterMapItem>(ItemType::WaterMap)->hasCreateView = true;
    level.drain();
    HitRecorder recorder(&level.time);

    level.hit(kHit, 2, 2);
    EXPECT_TRUE(level.cell(1, 1)->isForbidFall());
    level.frames(40);
    EXPECT_FALSE(level.cell(1, 1)->isForbidFall());
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c) EXPECT_TRUE(level.cell(r, c)->isWater());

    std::map<std::pair<int32_t, int32_t>, int32_t> at;
    for (auto [r, c, t] : recorder.cells(kWater)) at[{r, c}] = t;
    // The already wet cell (0, 1) is hit as well; being water only suppresses its effect.
    ASSERT_EQ(at.size(), 16u);
    auto when = [&](int32_t r, int32_t c) { return at[std::pair{r, c}]; };
    EXPECT_EQ(when(1, 1), when(2, 2));
    // After the pause the body waits 1 frame, (0, 1) waits 5, (0, 0) waits 10 and (3, 3) waits 20,
    // which gives this order.
    EXPECT_LT(when(1, 1), when(0, 1));
    EXPECT_LT(when(0, 1), when(0, 0));
    EXPECT_LT(when(0, 0), when(3, 3));

    std::vector<std::string> keys;
    GameLogic& logic = level.L();
    DrainChannel(LogicToView(logic), [&](const FrameMessage&, const MessageLocation& loc, MessagePoolObjectHandle& h) {
        CreateEffectViewStruct m;
        // Messages of other types share the channel and are passed over.
        if (!h.Get(loc, m)) return;
        EXPECT_EQ(m.effectId, 8);  // 7.5 to the even neighbour
        if (auto share = ReadShareData<CreateEffectViewShareData>(logic, m.shareDataInstanceId)) keys.push_back(share->hashKey);
    });
    // Sixteen cells were hit and (0, 1) did not change, which leaves 15 effects.
    EXPECT_EQ(keys.size(), 15u);
    EXPECT_NE(std::find(keys.begin(), keys.end(), std::to_string(hash) + "_8_3_3"), keys.end());
    EXPECT_EQ(std::find(keys.begin(), keys.end(), std::to_string(hash) + "_8_0_1"), keys.end());
}

}  // namespace grass_water_items_test
}  // namespace
}  // namespace Core
