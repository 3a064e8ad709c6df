// Milk boxes, shooting boxes and colour palettes: what they report of their
// levels, when, and that pending steps keep them out of their pools.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/config/game_config.h"
#include "match3/items/milk_box_item.h"
#include "match3/items/shooting_box_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace box_report_items_test {

using testing::HitTables;
using testing::ItemLevel;

// Ids of the three hits that Tables registers: one that takes one level, one that takes two, and
// one with destroy damage.
constexpr int32_t kHit = 1005, kDouble = 2002, kCat = 2005;

HitProperty From(HitSource source) { return HitProperty(source, ColorType::None, HitSource::None, -1); }

template <class T>
T* Put(ItemLevel& level, ItemType type, int32_t dataId, int32_t r = 0, int32_t c = 0) {
    // The item is built through the data id map, as for a level's initial items. The cast is
    // unchecked, so T must be the class that the map makes for this type.
    auto made = std::static_pointer_cast<T>(DataIdMaps::newByDataId(type, dataId, DataIdSource::Init, r, c));
    return level.place(made, r, c);
}

void Tables(HitTables& tables) {
    tables.hit(kHit);
    tables.hit(kDouble, 2);
    tables.hit(kCat, 1, 0, {}, DamageType::Destroy);
    // Both stages get the same rows because a shelled milk box is in the closed stage when its
    // first hit arrives.
    for (ItemType t : {ItemType::MilkBox, ItemType::ShootingBox, ItemType::ColorPalette})
        for (ItemStage s : {ItemStage::DefaultStage, ItemStage::ClosedStage}) tables.row(t, {kHit, kDouble, kCat}, s);
    tables.apply();
}

void Hit(ItemLevel& level, int32_t id, HitSource source, int32_t r = 1, int32_t c = 1) {
    // Each call draws a new hit guid, so two calls in a test count as separate hits. The default
    // cell (1, 1) is not the root of a box placed at (0, 0), which also checks that hits on its
    // other cells reach it.
    level.inFrame([&] { HitManager::execHitInfo(id, RowCol(r, c), From(source), HitManager::GenHitGuid()); });
}

struct DelayTime {
    // The delay is a global setting. The old value is saved before the body overwrites it, and the
    // destructor puts it back even when a failed ASSERT leaves the test early.
    explicit DelayTime(float seconds) : old(GameConfig::MilkBoxItemHitCollectDelayTime) {
        GameConfig::MilkBoxItemHitCollectDelayTime = seconds;
    }
    ~DelayTime() { GameConfig::MilkBoxItemHitCollectDelayTime = old; }
    float old;
};

// ---- milk box -----------------------------------------------------------------------------------

TEST(MilkBox, LostLevelsAreHandedOutOnePacingDelayApartWithTheirCounts) {
    HitTables tables;
    Tables(tables);
    DelayTime pace(GameLogic::FrameToTime(6));
    ItemLevel level({"##", "##"});
    auto* box = Put<MilkBoxItem>(level, ItemType::MilkBox, 59);  // 3 bottles
    std::vector<int32_t> counts;
    // The reports come from clones that carry the level each bottle left behind, while the box
    // itself is already at its final level.
    level.L().gameEvents.onItemHit += [&](Item* item) {
        EXPECT_NE(item, box);
        EXPECT_TRUE(item->isClone);
        counts.push_back(item->level());
    };
    // Level 3 drops to 1, which queues levels 2 and 1. The first is reported within the hit and
    // the second waits for the pacing delay of 6 frames.
    Hit(level, kDouble, HitSource::Match);
    EXPECT_EQ(box->level(), 1);
    EXPECT_EQ(counts, std::vector<int32_t>{2});
    // Five frames are still too few for the second report; two more make seven and pass the delay.
    level.frames(5);
    EXPECT_EQ(counts, std::vector<int32_t>{2});
    level.frames(2);
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(box->firstCustomData(), 1);
    level.frames(20);
    EXPECT_EQ(counts.size(), 2u);  // the chain stops with its queue
    EXPECT_EQ(box->recycleLock(), 0);
}

TEST(MilkBox, ACatHandsOutAllButTheLastBottleAtOnceAndTheBoxWaitsForItsSteps) {
    HitTables tables;
    Tables(tables);
    DelayTime pace(GameLogic::FrameToTime(6));
    ItemLevel level({"##", "##"});
    std::weak_ptr<Item> boxRef = Put<MilkBoxItem>(level, ItemType::MilkBox, 59)->self();
    std::vector<int32_t> counts;
    int destroyed = 0;
    level.L().gameEvents.onItemHit += [&](Item* item) { counts.push_back(item->level()); };
    level.L().gameEvents.onItemDestroy += [&](Item*) { ++destroyed; };
    // The same pacing of 6 frames is set, yet levels 2 and 1 both arrive within the hit. The third
    // bottle shows up as the destroy event and not as a hit.
    Hit(level, kCat, HitSource::Cat);
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(destroyed, 1);  // the last bottle
    EXPECT_EQ(level.piece(0, 0), nullptr);
    EXPECT_EQ(level.piece(1, 1), nullptr);
    level.frames(3);
    EXPECT_EQ(counts.size(), 2u);
}

TEST(MilkBox, ABoxDestroyedWithBottlesStillQueuedKeepsHandingThemOut) {
    HitTables tables;
    Tables(tables);
    DelayTime pace(GameLogic::FrameToTime(6));
    ItemLevel level({"##", "##"});
    auto* box = Put<MilkBoxItem>(level, ItemType::MilkBox, 60);  // 4 bottles
    std::vector<int32_t> counts;
    level.L().gameEvents.onItemHit += [&](Item* item) { counts.push_back(item->level()); };
    Hit(level, kDouble, HitSource::Match);  // 4 -> 2: two queued, one handed out
    Hit(level, kDouble, HitSource::Match);  // 2 -> 0: destroyed by its cell
    EXPECT_EQ(level.piece(0, 0), nullptr);
    // Its steps still to come hold it out of the pool.
    EXPECT_GT(box->recycleLock(), 0);
    EXPECT_EQ(box->itemType, ItemType::MilkBox);
    // The loop is capped at 60 frames, so a lock that is never released cannot hang the test.
    // Levels 3, 2 and 1 must all arrive although the box has left the board; level 0 is not
    // reported as a hit.
    for (int i = 0; i < 60 && box->recycleLock() > 0; ++i) level.frame();
    EXPECT_EQ(counts, (std::vector<int32_t>{3, 2, 1}));
}

TEST(MilkBox, AShelledBoxShowsItsBottlesAndItsFirstHitOnlyOpensIt) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##", "##"}, [](LevelData& d) {
        LevelData::MillBox record;
        record.shell = true;
        d.millBoxs.push_back(record);
    });
    auto* box = Put<MilkBoxItem>(level, ItemType::MilkBox, 59);
    // The shell adds one level to the 3 bottles of id 59. The count sent to the view leaves it
    // out, hence 3 below.
    EXPECT_EQ(box->level(), 4);
    EXPECT_EQ(box->itemStage(), ItemStage::ClosedStage);
    box->GetViewData();
    int32_t shown = 0;
    ASSERT_TRUE(box->viewDatabases.TryGetValue(ViewDatabasesKey::Count, shown));
    EXPECT_EQ(shown, 3);
    int hits = 0;
    level.L().gameEvents.onItemHit += [&](Item*) { ++hits; };
    Hit(level, kHit, HitSource::Match);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(box->itemStage(), ItemStage::DefaultStage);
    EXPECT_EQ(box->level(), 3);
    Hit(level, kHit, HitSource::Match);
    EXPECT_EQ(hits, 1);
    // A curtain reads the queued levels in order, then -1.
    EXPECT_EQ(box->getCurtainCollectLevel(), 2);
    EXPECT_EQ(box->getCurtainCollectLevel(), -1);
}

TEST(MilkBox, BottleOffsetsFollowTheirRowAndColumn) {
    struct Case {
        int32_t n;
        float x, y;
    };
    for (const Case& c : {Case{1, 0.825f, -0.625f}, Case{5, 0.375f, -0.3f}, Case{9, -0.05f, 0.0f},
                          Case{10, 0.0f, -0.625f}}) {
        // Bottles 1 and 10 share their y but not their x, so the cases also cover the step to a
        // further group of bottles.
        const Point p = MilkBoxItem::getBottlePosOffest(c.n);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.n;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.n;
    }
}

// ---- shooting box -------------------------------------------------------------------------------

TEST(ShootingBox, ReportsEachLostLevelAndGoesFourFramesAfterItsLast) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##", "##"});
    auto* box = Put<ShootingBoxItem>(level, ItemType::ShootingBox, 241);  // level 3
    int hits = 0, destroyed = 0;
    level.L().gameEvents.onItemHit += [&](Item*) { ++hits; };
    level.L().gameEvents.onItemDestroy += [&](Item*) { ++destroyed; };
    // Level 3 falls to 0 in one hit. Levels 2 and 1 are reported as hits at once, and the last one
    // comes later as the destroy event.
    Hit(level, kCat, HitSource::Match);
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(box->level(), 0);
    EXPECT_EQ(level.piece(1, 1), box);  // its cell does not destroy it
    // The removal is bracketed: the box is still there after 3 frames and gone after 5.
    level.frames(3);
    EXPECT_EQ(level.piece(0, 0), box);
    level.frames(2);
    EXPECT_EQ(destroyed, 1);
    for (RowCol p : std::vector<RowCol>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}) EXPECT_EQ(level.piece(p.row, p.col), nullptr);
}

TEST(ShootingBox, GrowsBackAfterAMoveWithoutAHitUpToFour) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##", "##"});
    auto* box = Put<ShootingBoxItem>(level, ItemType::ShootingBox, 240);  // level 2
    int created = 0;
    level.L().gameEvents.onItemCreate += [&](Item*) { ++created; };
    // The handler is called directly in place of the end of a move. Each regrown level is
    // announced as a create event, which is what created counts.
    EXPECT_TRUE(box->onStableHandler());
    EXPECT_EQ(box->level(), 3);
    EXPECT_EQ(created, 1);
    Hit(level, kHit, HitSource::Match, 0, 1);
    // This call uses up the hit, so the next one grows the box again: 2 to 3, then 3 to 4. With
    // the first growth that makes three create events, and at 4 the handler declines.
    EXPECT_FALSE(box->onStableHandler());  // hit during the move
    EXPECT_EQ(box->level(), 2);
    EXPECT_TRUE(box->onStableHandler());
    EXPECT_TRUE(box->onStableHandler());
    EXPECT_EQ(box->level(), 4);
    EXPECT_FALSE(box->onStableHandler());
    EXPECT_EQ(created, 3);
}

// ---- colour palette -----------------------------------------------------------------------------

struct PaletteGroup : ItemGroup {
    // Records who notified the group, so the test can check that the palette did so exactly once
    // and passed itself.
    std::vector<Item*> fired;
    void ItemNoticeGroup(Item* item, StableExeState) override { fired.push_back(item); }
};

TEST(ColorPalette, ReplaysEveryLevelItLostAndHandsItselfToItsGroup) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##", "##"});
    PaletteGroup group;
    level.groups.byKind[EItemGroup::EIColorPalette] = {&group};
    // Palette ids run against their levels: 307 gives level 8 and 312 gives level 3.
    EXPECT_EQ(std::static_pointer_cast<GameItem>(DataIdMaps::newByDataId(ItemType::ColorPalette, 307,
                                                                          DataIdSource::Init, 0, 0))
                  ->level(),
              8);
    auto* palette = Put<ColorPaletteItem>(level, ItemType::ColorPalette, 312);  // level 3
    level.watchBaseData();
    // Drops what placing the palette has already sent, so the values read below come from the hit.
    level.drain();
    Hit(level, kCat, HitSource::Match);
    std::vector<int32_t> levels;
    // Several updates may carry the same level; runs of equal values are folded into one before
    // comparing.
    for (const auto& values : level.baseData(palette->GetHashCode()))
        if (levels.empty() || levels.back() != values[testing::kLevel]) levels.push_back(values[testing::kLevel]);
    // The hit's own 0, then 3, 2, 1 and 0 again.
    ASSERT_GE(levels.size(), 5u);
    // Only the last five values are compared, so earlier updates may come before them.
    EXPECT_EQ(std::vector<int32_t>(levels.end() - 5, levels.end()), (std::vector<int32_t>{0, 3, 2, 1, 0}));
    EXPECT_EQ(group.fired, std::vector<Item*>{palette});
    // Reaching level 0 does not take the palette off the board; it stays until its group removes
    // it.
    EXPECT_EQ(level.piece(1, 1), palette);
    // The group's removal takes it from all four cells.
    level.inFrame([&] { palette->RunDestroy(From(HitSource::EffectHit), false, false); });
    for (RowCol p : std::vector<RowCol>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}) EXPECT_EQ(level.piece(p.row, p.col), nullptr);
}

}  // namespace box_report_items_test
}  // namespace
}  // namespace Core
