// Toy boxes, owl boxes, toy makers and egg boxes: how many they send out, to
// which cells, what is counted when nothing can be placed.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/items/release_box_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace release_box_items_test {

using testing::HitTables;
using testing::ItemLevel;

// Ids for two kinds of hit: Tables sets up kHit with the defaults and kAll with Destroy damage,
// which takes all remaining layers in one go.
constexpr int32_t kHit = 1005, kAll = 2005;

void Tables(HitTables& tables) {
    tables.hit(kHit);
    tables.hit(kAll, 1, 0, {}, DamageType::Destroy);
    for (ItemType t : {ItemType::ToyBox, ItemType::OwlBox, ItemType::ToyMaker, ItemType::EggBox})
        tables.row(t, {kHit, kAll});
    tables.apply();
}

// Builds the item through DataIdMaps, so the tests also cover the step from id to level. The cast
// is unchecked: T has to be the class that the type maps to.
template <class T>
T* Put(ItemLevel& level, ItemType type, int32_t dataId, int32_t r, int32_t c) {
    auto made = std::static_pointer_cast<T>(DataIdMaps::newByDataId(type, dataId, DataIdSource::Init, r, c));
    return level.place(made, r, c);
}

int Count(ItemLevel& level, ItemType type, int32_t rows, int32_t cols) {
    int n = 0;
    // A cell without a piece adds 0, since the null test comes before itemType is read.
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) n += level.piece(r, c) != nullptr && level.piece(r, c)->itemType == type;
    return n;
}

// The handlers hold a pointer to this object, so it must not be copied or moved, and it has to
// exist for as long as the events are raised.
struct Events {
    int created = 0, destroyed = 0;
    Events(ItemLevel& level, ItemType type) {
        level.L().gameEvents.onItemCreate += [this, type](Item* i) { created += i->itemType == type; };
        level.L().gameEvents.onItemDestroy += [this, type](Item* i) { destroyed += i->itemType == type; };
    }
};

TEST(ReleaseBoxes, AToyBoxSendsAToyToEachCandidateUpToThree) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##1", "##2"});
    auto* box = Put<ToyBoxItem>(level, ItemType::ToyBox, 220, 0, 0);  // level 1
    Events toys(level, ItemType::Toy);
    // The box sits at (0, 0) but is hit through (1, 1), another of its four cells. Being level 1,
    // it breaks at once.
    level.hit(kHit, 1, 1);
    EXPECT_EQ(level.piece(0, 0), nullptr);
    int32_t sent = -1;
    ASSERT_TRUE(box->viewDatabases.TryGetValue(ViewDatabasesKey::ItemSplitNum, sent));
    // Two or three toys may find a cell, so the checks below compare with the number sent instead
    // of a fixed 3.
    EXPECT_GE(sent, 2);
    EXPECT_EQ(toys.created, sent - 1);  // the second and third count as more to collect
    // Gives the flights time to end. Afterwards each toy sent is on the board and none was
    // destroyed, so no landing was blocked.
    level.frames(60);
    EXPECT_EQ(Count(level, ItemType::Toy, 2, 3), sent);
    EXPECT_EQ(toys.destroyed, 0);
}

TEST(ReleaseBoxes, WithNoCandidateOneToyOrOwlIsCountedAtOnce) {
    for (bool owls : {false, true}) {
        HitTables tables;
        Tables(tables);
        ItemLevel level({"##", "##"});
        for (int32_t r = 0; r < 2; ++r)
            for (int32_t c = 0; c < 2; ++c) level.cell(r, c)->isSplitCell = true;  // nothing may receive an item
        GameItem* box = owls ? static_cast<GameItem*>(Put<OwlBoxItem>(level, ItemType::OwlBox, 348, 0, 0))
                             : static_cast<GameItem*>(Put<ToyBoxItem>(level, ItemType::ToyBox, 220, 0, 0));
        Events counted(level, owls ? ItemType::Owl : ItemType::Toy);
        level.hit(kHit, 0, 0);
        int32_t sent = -1;
        ASSERT_TRUE(box->viewDatabases.TryGetValue(ViewDatabasesKey::ItemSplitNum, sent));
        // The 0 has replaced the 3 that init stored, so the view data tells how many were sent.
        EXPECT_EQ(sent, 0);
        EXPECT_EQ(counted.destroyed, 1);
        level.frames(60);
        // Still one after 60 frames: no late landing adds to the count.
        EXPECT_EQ(counted.destroyed, 1);
    }
}

TEST(ReleaseBoxes, AnEggBoxReleasesAnEggPerLayerButTheFirstOfFive) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##1212", "##2121"});
    // Id 330 gives level 5. The hit leads to level 4, the one step that makes no egg, so none has
    // landed after 60 frames either.
    auto* five = Put<EggBoxItem>(level, ItemType::EggBox, 330, 0, 0);
    level.hit(kHit, 0, 0);
    EXPECT_EQ(five->level(), 4);
    level.frames(60);
    EXPECT_EQ(Count(level, ItemType::Egg, 2, 6), 0);
    // A level-3 box broken by one hit that takes all three layers: three eggs.
    ItemLevel other({"##1212", "##2121"});
    // Id 328 gives level 3, so the loop in execItemLogic runs over 2, 1 and 0.
    Put<EggBoxItem>(other, ItemType::EggBox, 328, 0, 0);
    other.hit(kAll, 0, 0);
    EXPECT_EQ(other.piece(0, 0), nullptr);
    other.frames(60);
    EXPECT_EQ(Count(other, ItemType::Egg, 2, 6), 3);
}

TEST(ReleaseBoxes, AnEggBoxWithNowhereToPutAnEggCountsTwoChicks) {
    HitTables tables;
    Tables(tables);
    ItemLevel level({"##", "##"});
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c) level.cell(r, c)->isSplitCell = true;
    Put<EggBoxItem>(level, ItemType::EggBox, 327, 0, 0);  // level 2
    Events chicks(level, ItemType::Poult);
    // From level 2 to 1 is a single layer. It finds no cell and counts two chicks within the hit
    // itself, so no frames need to run.
    level.hit(kHit, 0, 0);
    EXPECT_EQ(chicks.destroyed, 2);
}

TEST(ReleaseBoxes, AToyMakerTakesItsLevelFromItsSource) {
    ItemLevel level({"#"});
    // 107 - 105 = 2 for the producer's id; below, 383 - 382 = 1 for the level file's.
    auto level2 = DataIdMaps::newByDataId(ItemType::ToyMaker, 107, DataIdSource::UpDownProduce, 0, 0);
    EXPECT_EQ(std::static_pointer_cast<GameItem>(level2)->level(), 2);
    auto fromFile = DataIdMaps::newByDataId(ItemType::ToyMaker, 383, DataIdSource::Init, 0, 0);
    EXPECT_EQ(std::static_pointer_cast<GameItem>(fromFile)->level(), 1);
    // Calls the class directly with a source that is neither Init nor UpDownProduce, so the same
    // id 383 now gives the fallback level.
    auto other = std::static_pointer_cast<GameItem>(
        ToyMakerItem::newByDataId(383, static_cast<DataIdSource>(0), &level.L(), 0, 0));
    EXPECT_EQ(other->level(), 3);
    EXPECT_FALSE(other->isForbidFall());
    EXPECT_TRUE(other->IsCanSwapWithEffect());
    EXPECT_EQ(other->GetWholeCellPos()->size(), 1u);
}

}  // namespace release_box_items_test
}  // namespace
}  // namespace Core
