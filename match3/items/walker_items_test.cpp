// Cats, dogs, magnets and their ends: levels and directions from their
// groups, hits passed to the groups, and the income cells they report.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "match3/board/data_id_maps.h"
#include "match3/items/group_member_items.h"
#include "match3/items/item_group.h"
#include "match3/items/map_items.h"
#include "match3/items/walker_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace walker_items_test {

using testing::HitTables;
using testing::ItemLevel;

// Both ids mean something only after a test registers them in HitTables and lists them in the row
// of the item type they should reach.
constexpr int32_t kHit = 1005, kTouch = 2001;

// The cast is unchecked, so T has to be the class that the maker builds for this type and id.
template <class T>
T* Put(ItemLevel& level, ItemType type, int32_t dataId, int32_t r, int32_t c) {
    auto made = std::static_pointer_cast<T>(DataIdMaps::newByDataId(type, dataId, DataIdSource::Init, r, c));
    return level.place(made, r, c);
}

// Stands in for the real cat group with the remaining-hits sum and a log of hit sources. The path
// is never walked here: index stays 0 and each hit raises waiting.
struct Cats : ICatItemGroup {
    std::vector<RowCol> cells;
    int32_t index = 0, waiting = 0;
    CatItem* walker = nullptr;
    std::vector<HitSource> hits;
    void OnHit(HitProperty hit) override {
        hits.push_back(hit.hitSource);
        ++waiting;
        // Runs after the count goes up, so the cat's new level already includes this hit. The
        // walker is null until the test sets it.
        if (walker != nullptr) walker->RefreshLevel();
    }
    int32_t GetRemainCanHitCount() const override {
        // Steps left on the path plus hits not yet walked. Six cells at index 0 with nothing
        // waiting give 6 - 0 - 1 + 0 = 5; two waiting hits make it 7.
        return static_cast<int32_t>(cells.size()) - index - 1 + waiting;
    }
    CatItem* cat() const override { return walker; }
    const std::vector<RowCol>& GetPath() const override { return cells; }
};

TEST(Walkers, ACatTakesItsLevelFromItsPathAndCountsItsHitsAndTheHammerOnItsBall) {
    HitTables tables;
    tables.hit(kHit);
    tables.row(ItemType::Cat, {kHit});
    tables.hit(kTouch, 0);  // the ball's own level is not what is tested
    tables.row(ItemType::CatBall, {kTouch});
    tables.apply();
    const std::vector<RowCol> path = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
    // The path must be in the level data before the ball is made, because the ball looks there for
    // the cell it faces.
    ItemLevel level({"######"}, [&](LevelData& d) {
        LevelData::BasePathItemData record;
        record.path = path;
        d.cats.push_back(record);
    });
    Cats group;
    group.cells = path;
    auto* cat = Put<CatItem>(level, ItemType::Cat, 98, 0, 0);
    auto* ball = Put<CatBallItem>(level, ItemType::CatBall, 99, 0, 5);
    // The path ends on the ball at (0, 5), so its second-to-last cell is (0, 4), one column to the
    // left.
    EXPECT_EQ(ball->lastRowCol, RowCol(0, 4));
    EXPECT_EQ(ball->dir, Dir::Left);
    group.walker = cat;
    cat->InitGroup(&group);
    ball->InitGroup(&group);
    EXPECT_EQ(cat->level(), 5);
    level.hit(kHit, 0, 0);
    level.hit(kHit, 0, 0);
    // A hit raises the cat's level instead of wearing it down: 5 at the start, 7 after two hits,
    // and the cat stays on its cell.
    EXPECT_EQ(cat->level(), 7);
    EXPECT_EQ(level.piece(0, 0), cat);
    level.hit(kTouch, 0, 5, HitProperty(HitSource::Hammer, ColorType::None, HitSource::None, -1));
    level.hit(kTouch, 0, 5);  // any other hit on the ball only pulses
    // Two hits on the cat and one hammer on the ball reach the group; the plain touch on the ball
    // does not. The third waiting hit takes the level to 8.
    EXPECT_EQ(group.hits.size(), 3u);
    EXPECT_EQ(cat->level(), 8);
    std::vector<RowCol> income;
    ball->GetWholeAddIncomeCells(income);
    // The ball reports the cell of the cat, not its own (0, 5), since hitting the cat is what
    // brings progress.
    EXPECT_EQ(income, std::vector<RowCol>{RowCol(0, 0)});
}

// A group with room for one treat. Its two directions differ on purpose, so a dog and ball that
// mixed them up would fail the checks.
struct Dogs : IDogItemGroup {
    int32_t counted = 0, room = 1;
    std::vector<RowCol> line;
    Dir GetDogDir() const override { return Dir::Right; }
    Dir GetDogEndDir() const override { return Dir::Left; }
    bool CanHit() const override { return counted < room; }
    void AddHit() override { ++counted; }
    bool isEnd() const override { return false; }
    DogItem* dog() const override { return nullptr; }
    DogBallItem* ball() const override { return nullptr; }
    const std::vector<RowCol>& remainingLine() const override { return line; }
};

TEST(Walkers, ADogBallTakesTreatsOnlyWhileItsGroupHasRoom) {
    ItemLevel level({"###"});
    Dogs group;
    auto* dog = Put<DogItem>(level, ItemType::Dog, 191, 0, 0);
    auto* ball = Put<DogBallItem>(level, ItemType::DogBall, 192, 0, 2);
    dog->InitGroup(&group);
    ball->InitGroup(&group);
    // Joining the group is enough to set the direction each piece shows; no step of the walk is
    // needed.
    EXPECT_EQ(dog->firstCustomData(), static_cast<int32_t>(AroundDir::Right));
    EXPECT_EQ(ball->firstCustomData(), static_cast<int32_t>(AroundDir::Left));
    EXPECT_TRUE(ball->IsDontDestroy());
    EXPECT_TRUE(ball->TryAddHitCount());
    // The first treat takes counted from 0 to 1, and 1 < 1 then refuses the second. The count
    // below stays at 1, so a refused treat never reaches AddHit.
    EXPECT_FALSE(ball->TryAddHitCount());
    EXPECT_EQ(group.counted, 1);
    dog->setPreAndNextPath(RowCol(1, 0), RowCol(0, 0), RowCol(0, 1));
    // Coming from (1, 0) below to (0, 0) is a move to the top, and leaving for (0, 1) is a move to
    // the right. The dog shows the two combined.
    EXPECT_EQ(dog->dir, DirUtility::GetCombineDir(Dir::Top, Dir::Right));
}

// The dog group lays its path's floor through the built-in maker: a line
// cell knows its neighbours on the path and whether it is an end.
TEST(Walkers, TheBuiltInKindsMakeTheDogPathsLineCells) {
    ItemLevel level({"###"});
    Put<DogItem>(level, ItemType::Dog, 191, 0, 0);  // the kinds are registered
    // Stops the test here if no maker is installed, instead of calling an empty one.
    ASSERT_TRUE(GroupMemberMakers::dogLine);
    // Tries both values, so a maker that ignored the flag would fail one of the passes.
    for (bool isStart : {true, false}) {
        std::shared_ptr<Item> made = GroupMemberMakers::dogLine(RowCol(0, 1), RowCol(0, 0), RowCol(0, 2), isStart);
        auto* line = dynamic_cast<DogLineMapItem*>(made.get());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->itemType, ItemType::DogLine);
        EXPECT_EQ(line->getRowCol(), RowCol(0, 1));
        EXPECT_EQ(line->prePathRowCol, RowCol(0, 0));
        EXPECT_EQ(line->nextPathRowCol, RowCol(0, 2));
        EXPECT_EQ(line->start, isStart);
    }
}

// Logs which end each pull came from: true for the left magnet, false for the right.
struct Magnets : IMagnetGroup {
    std::vector<RowCol> cells;
    std::vector<bool> pulls;
    void onHit(bool isLeft, HitProperty) override { pulls.push_back(isLeft); }
    const std::vector<RowCol>& GetPath() const override { return cells; }
};

TEST(Walkers, AMagnetHandsItsHitsToItsGroupAndItsLineCannotBeHit) {
    HitTables tables;
    tables.hit(kHit);
    tables.row(ItemType::Magnet, {kHit});
    // The table lets this hit reach line cells too, so the refusal checked below comes from the
    // line's own override.
    tables.row(ItemType::MagnetMap, {kHit});
    tables.apply();
    ItemLevel level({"####"});
    Magnets group;
    group.cells = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    auto* left = Put<MagnetItem>(level, ItemType::Magnet, 184, 0, 0);
    left->isLeft = true;
    left->InitGroup(&group);
    EXPECT_EQ(left->firstCustomData(), 1);
    // The left end looks along the path from (0, 0) to (0, 1), hence Right.
    EXPECT_EQ(left->lastDir, AroundDir::Right);
    // This reference keeps the line cell alive after removeItem takes it off the board.
    auto line = MagnetLineItem::getItem(0, 1);
    level.inFrame([&] { level.cell(0, 1)->addItem(line.get()); });
    // Only the left end is set. The income below is then (0, 0) alone, as a null magnet adds no
    // cell.
    line->setMagnet(left, nullptr);
    EXPECT_FALSE(line->canHitByHitProperty(HitProperty(), kHit));
    level.watchBaseData();
    level.drain();
    level.hit(kHit, 0, 0);
    EXPECT_EQ(group.pulls, std::vector<bool>{true});
    // The hit shows up as a pull in the group, while the magnet itself must not report the OnHit
    // state.
    for (const auto& values : level.baseData(left->GetHashCode()))
        EXPECT_NE(values[testing::kState], static_cast<int32_t>(ItemState::OnHit));
    std::vector<RowCol> income;
    line->GetWholeAddIncomeCells(income);
    EXPECT_EQ(income, std::vector<RowCol>{RowCol(0, 0)});
    level.inFrame([&] { line->removeItem(); });
    EXPECT_EQ(level.cell(0, 1)->getItemByType(ItemType::MagnetMap), nullptr);
}

}  // namespace walker_items_test
}  // namespace
}  // namespace Core
