/*
 * Drives a cell's item list through adding, removing, swapping and hitting, on boards of one or
 * two cells, and checks what the list, the items and the error log hold afterwards. Cells are
 * handed raw pointers while the tests keep shared pointers, so an item can still be examined after
 * it has left the board. Hits are looked up in HitManager's static tables, so a test fills these
 * before it fires a hit. The log callback is shared in the same way and is set back to null after
 * use. The last test walks one board through a chain of changes, where later steps build on
 * earlier ones.
 */
#include "match3/items/items_manager.h"

#include <gtest/gtest.h>

#include "match3/items/map_items.h"
#include "match3/items/stack_items.h"
#include "match3/core/match3_exception.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/testing/board_fixture.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace items_manager_test {

using testing::MakeLevel;
using testing::RunningLevel;

// The "#" cell starts without a game piece but already holds a WaterMap and a NormalMap, which is
// why these turn up in the expected lists below.
class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        record = MakeLevel({"#"});
        level = std::make_unique<RunningLevel>(record.get());
        cell = level->cell(0, 0);
    }
    // Declared before the level, which works on a raw pointer to it: members are destroyed in
    // reverse order, so the level goes first.
    std::unique_ptr<LevelData> record;
    std::unique_ptr<RunningLevel> level;
    GameCell* cell = nullptr;
};

std::vector<ItemType> Types(const GameCell* c) {
    std::vector<ItemType> out;
    for (Item* it : c->getAllItemList()) out.push_back(it->itemType);
    return out;
}

TEST_F(Registry, ItemsStaySortedFromTheTopLayerDown) {
    auto piece = ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false);
    auto cloud = CloudMapItem::getItem(1, 0, 0);
    cell->addItem(piece.get());
    cell->addItem(cloud.get());
    EXPECT_EQ(Types(cell), (std::vector<ItemType>{ItemType::CloudMap, ItemType::Color, ItemType::WaterMap,
                                                   ItemType::NormalMap}));
    auto tile = TileMapItem::getItem(1, 0, 0);
    cell->addItem(tile.get());
    // With the tile the order is CloudMap, Color, TileMap, WaterMap, NormalMap, so the late
    // arrival is sorted in at index 2 instead of being appended.
    EXPECT_EQ(Types(cell)[2], ItemType::TileMap);
    EXPECT_EQ(cell->getTopItem(), cloud.get());
    EXPECT_EQ(cell->getNextItem(ItemType::Color)->itemType, ItemType::TileMap);
    // Four hash codes for five items: the map items count and the colour piece does not.
    EXPECT_EQ(cell->mapHashCodes().size(), 4u);
}

TEST_F(Registry, ASecondItemOfAKindOrASecondPieceIsRefused) {
    auto a = ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false);
    auto b = ColorItem::GetItem(0, 0, ColorType::Color2, DataIdSource::Init, false);
    cell->addItem(a.get());
    // The two pieces differ in colour but share the item type, and the type is what counts as a
    // duplicate.
    EXPECT_THROW(cell->addItem(b.get()), Match3Exception);
    auto water = WaterMapItem::getItem(0, 0);
    try {
        cell->addItem(water.get());
        // Reached if addItem accepts a second WaterMap; without it the test would pass when
        // nothing is thrown.
        FAIL();
    } catch (const Match3Exception& e) {
        EXPECT_EQ(std::string(e.what()), "ItemManager 新增item错误， item已存在!， itemType：2");
    }
    // A stack item takes the present piece under it.
    auto cage = CageItem::newByDataId(5, DataIdSource::Init, level->logic.get(), 0, 0);
    cell->addItem(cage.get());
    EXPECT_EQ(cell->item(), cage.get());
    // The cage was added to an occupied cell and was not refused as a second piece: it becomes the
    // cell's item and the old piece hangs under it.
    EXPECT_EQ(cage->asGameItem()->subItem(), a.get());
    // Removing the stack item removes its chain.
    cell->removeItem(cage.get(), false);
    EXPECT_EQ(cell->item(), nullptr);
    EXPECT_FALSE(cell->containItemType(ItemType::Color));
}

TEST_F(Registry, RemovingWhatIsNotRegisteredOnlyLogs) {
    std::vector<std::string> errors;
    Match3LogBridge::SetLogErrorCallback([&](std::string_view m) { errors.emplace_back(m); });
    auto stranger = ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false);
    cell->removeItem(stranger.get(), false);
    // The callback holds a reference to the local errors vector, so it must be taken down before
    // the test returns.
    Match3LogBridge::SetLogErrorCallback(nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "ItemManager 移除item失败， item不存在!， itemType：40001");
}

TEST_F(Registry, SwappingWithAnEmptyCellMovesThePiece) {
    auto wide = MakeLevel({"1#"});
    RunningLevel two(wide.get());
    GameCell* a = two.cell(0, 0);
    GameCell* b = two.cell(0, 1);
    GameItem* piece = a->item();
    GameCell::SwapItem(a, b);
    EXPECT_EQ(b->item(), piece);
    EXPECT_TRUE(a->isEmpty());
    // The swap also rewrites the piece's own position, from column 0 to 1, and leaves it
    // HalfStable. Moving just the list entry would let item and cell disagree.
    EXPECT_EQ(piece->col(), 1);
    EXPECT_TRUE(piece->isStatus(GameItemStatus::HalfStable));
    EXPECT_THROW(ItemsManager::SwapItem(&a->items, nullptr), Match3Exception);
}

// The hit is rated 5. Cloud and piece rate it 1, so it passes both; the floor's 9 would stop it,
// but nothing checked here lies deeper. The levels go 2 to 1, 1 to 0 and 1 to 0. The WaterMap
// between piece and floor has no table entry and does not hold the hit up.
TEST_F(Registry, AHitGoesDownWhileEachLayerRatesItLower) {
    HitManager::ClearTables();
    HitInfo hit;
    hit.id = 3;
    hit.downRating = 5;
    HitManager::SetHitInfo(hit);
    ItemHitData soft;
    soft.damageInTypes = {3};
    soft.downRating = 1;
    ItemHitData hard = soft;
    hard.downRating = 9;
    HitManager::SetItemHitData(ItemType::CloudMap, ItemStage::DefaultStage, soft);
    HitManager::SetItemHitData(ItemType::Color, ItemStage::DefaultStage, soft);
    HitManager::SetItemHitData(ItemType::NormalMap, ItemStage::DefaultStage, hard);
    auto cloud = CloudMapItem::getItem(2, 0, 0);
    auto piece = ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false);
    cell->addItem(piece.get());
    cell->addItem(cloud.get());
    // Owns the floor across the hit, which takes it to level 0, so that the checks below still
    // read a live object.
    std::shared_ptr<Item> floorHold = cell->getItemByType(ItemType::NormalMap)->self();
    Item* floor = floorHold.get();
    cell->onHit(40, HitManager::getHitInfo(3), HitProperty{});
    EXPECT_EQ(cloud->level(), 1);
    EXPECT_EQ(piece->level(), 0);
    EXPECT_TRUE(piece->isStatus(GameItemStatus::Destroy));
    EXPECT_EQ(floor->level(), 0);  // reached: the piece rated the hit lower
    EXPECT_EQ(floor->hitGuidList(), std::vector<int32_t>{40});
    EXPECT_EQ(cell->item(), nullptr);
    // The same guid damages an item once.
    cell->onHit(40, HitManager::getHitInfo(3), HitProperty{});
    EXPECT_EQ(cloud->level(), 1);
    // The tables are static and would otherwise carry over into the next test.
    HitManager::ClearTables();
}


// A cover that puts the piece it holds back into the cell when it goes.
class ReleasingCover : public StackItem {
public:
    static std::shared_ptr<ReleasingCover> Make(int32_t row, int32_t col) {
        auto c = std::make_shared<ReleasingCover>();
        // Takes the Cage type so that hits on the cover are looked up in the table row for Cage.
        c->GameItem::init(row, col, 1, 1, 1, ItemType::Cage, false);
        return c;
    }
    // The order matters. The piece is first held by a shared pointer, then unhooked, because a
    // stack item that leaves takes its chain with it. It goes back after the base class has
    // destroyed the cover, since a cell refuses a second piece.
    void execDestroy(HitProperty hitProperty) override {
        std::shared_ptr<Item> held = subItem() != nullptr ? subItem()->self() : nullptr;
        setSubItem_(nullptr);
        GameItem::execDestroy(hitProperty);
        if (held != nullptr) getCell()->addItem(held.get());
    }
};

// A floor that counts how often it became the top item with hit data.
class CountingFloor : public MapItem {
public:
    int onTop = 0;
    void BeOnTop() override { ++onTop; }
};

TEST_F(Registry, ARefusedHitStopsAtTheTopItemUnlessItsRatingLetsItThrough) {
    testing::HitTables tables;
    tables.hit(3, 1, 5);
    // Equal ratings stop the hit: 5 against 5 ends at the cloud, while the 1 set further down lets
    // it through.
    tables.row(ItemType::CloudMap, {3}).downRating = 5;
    tables.row(ItemType::Color, {3});
    tables.apply();
    auto piece = ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false);
    auto cloud = CloudMapItem::getItem(2, 0, 0);
    cell->addItem(piece.get());
    cell->addItem(cloud.get());
    // The protection makes the cloud refuse both hits, so it stays at level 2 and the rating alone
    // decides whether the piece is reached.
    cloud->temporarySetProtect(30, ProtectEnum::HitProtect);
    cell->onHit(50, HitManager::getHitInfo(3), HitProperty{});
    EXPECT_EQ(cloud->level(), 2);
    EXPECT_EQ(piece->level(), 1);  // stopped at the refusing cloud
    tables.row(ItemType::CloudMap, {3}).downRating = 1;
    tables.apply();
    // A new guid, so that this counts as a separate hit and not as a repeat of 50.
    cell->onHit(51, HitManager::getHitInfo(3), HitProperty{});
    EXPECT_EQ(cloud->level(), 2);
    EXPECT_EQ(piece->level(), 0);  // passed on: the cloud rates the hit lower
}

TEST_F(Registry, ACoverDestroyedByAHitShieldsThePieceItReleasesFromTheSameHit) {
    for (bool ignoresDestructionProtection : {false, true}) {
        SCOPED_TRACE(ignoresDestructionProtection);
        testing::HitTables tables;
        tables.hit(3, 1, 9, ignoresDestructionProtection ? std::vector<int32_t>{2} : std::vector<int32_t>{});
        ItemHitData& coverRow = tables.row(ItemType::Cage, {3});
        // A rating of 1 against the hit's 9 sends the hit on below the cover, where it meets the
        // piece just put back. The piece at level 1 would drop to 0 if the cover's destruction
        // protection did not pass to it.
        coverRow.downRating = 1;
        coverRow.destructionProtection = 20;
        tables.row(ItemType::Color, {3}).downRating = 9;
        tables.apply();
        auto record2 = MakeLevel({"#"});
        RunningLevel two(record2.get());
        GameCell* c = two.cell(0, 0);
        auto piece = ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false);
        auto cover = ReleasingCover::Make(0, 0);
        c->addItem(piece.get());
        c->addItem(cover.get());
        ASSERT_EQ(c->item(), cover.get());
        two.logic->beginProducerFrame(0, 0);
        c->onHit(60, HitManager::getHitInfo(3), HitProperty{});
        two.logic->endProducerFrame();
        EXPECT_TRUE(cover->isStatus(GameItemStatus::Destroy));
        // The released piece met the same hit: shielded, unless the hit passes that protection.
        EXPECT_EQ(piece->level(), ignoresDestructionProtection ? 0 : 1);
        EXPECT_EQ(c->item(), ignoresDestructionProtection ? nullptr : piece.get());
    }
}

// A piece whose own hit reaction takes it off the board, as a street lamp's
// group does with the lit lamps when its delay is 0.
class SelfRemovingPiece : public GameItem {
public:
    int destroyed = 0;
    // Leaves the board first and then runs the normal hit logic, which brings the level from 1 to
    // 0. That is the point where a second destruction could start.
    void execItemLogic(HitProperty hitProperty) override {
        RunDestroy(hitProperty, false, true);
        GameItem::execItemLogic(hitProperty);
    }
    void execDestroy(HitProperty hitProperty) override {
        ++destroyed;
        GameItem::execDestroy(hitProperty);
    }
};

TEST_F(Registry, AnItemItsOwnHitTookOffTheBoardIsNotDestroyedAgain) {
    testing::HitTables tables;
    tables.hit(3);
    tables.row(ItemType::StreetLamp, {3});
    tables.apply();
    auto lamp = std::make_shared<SelfRemovingPiece>();
    lamp->GameItem::init(0, 0, 1, 1, 1, ItemType::StreetLamp, false);
    cell->addItem(lamp.get());
    std::vector<std::string> errors;
    Match3LogBridge::SetLogErrorCallback([&](std::string_view m) { errors.emplace_back(m); });
    cell->onHit(70, HitManager::getHitInfo(3), HitProperty{});
    Match3LogBridge::SetLogErrorCallback(nullptr);
    EXPECT_EQ(lamp->level(), 0);
    EXPECT_EQ(lamp->destroyed, 1);
    EXPECT_EQ(cell->item(), nullptr);
    // Removing an item that is not registered logs an error, so an empty log shows that the cell
    // was not asked to remove the lamp twice.
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(Registry, TheItemLeftOnTopIsToldAndTakesTheDestructionProtectionOfTheOneThatLeft) {
    testing::HitTables tables;
    // No hit is fired in this test. The rows are there because they make cage, piece and floor
    // count as items with hit data, and the cage's row supplies the protection.
    tables.row(ItemType::Cage, {3}).destructionProtection = 12;
    tables.row(ItemType::Color, {3});
    tables.row(ItemType::TileMap, {3});
    tables.apply();
    auto floor = std::make_shared<CountingFloor>();
    floor->MapItem::init(0, 0, 1, ItemType::TileMap);
    cell->addItem(floor.get());
    EXPECT_TRUE(cell->isItemOnTopHasHitData(floor.get()));
    auto piece = ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false);
    cell->addItem(piece.get());
    auto cage = CageItem::newByDataId(5, DataIdSource::Init, level->logic.get(), 0, 0);
    cell->addItem(cage.get());
    cell->removeItem(cage.get(), true);
    // The cage left with its piece; the floor, on top again, was told.
    EXPECT_FALSE(cell->containItemType(ItemType::Color));
    EXPECT_EQ(cell->getTopItemHasHitData(), floor.get());
    // One call in the whole test, although the floor was already the top item with hit data right
    // after it was added.
    EXPECT_EQ(floor->onTop, 1);
    // The piece stood directly under the cage and carries the cage's protection even though it
    // left the cell together with it.
    EXPECT_EQ(piece->getProtectCount(), static_cast<int32_t>(ProtectEnum::DestructionProtect));
    // Without items with hit data a cell answers true for no item.
    HitManager::ClearTables();
    // With the tables empty no item has hit data, so the top one is null and equals the null
    // passed in.
    EXPECT_TRUE(cell->isItemOnTopHasHitData(nullptr));
}

// The kind bits stand in for a scan of the items in the type tests: after each
// way an item comes or goes they must say exactly what the list holds.
TEST(RegistryKinds, TheKindBitsAgreeWithTheItemsAfterEveryWayTheyComeAndGo) {
    testing::ItemLevel level({"1c"});
    GameCell* a = level.cell(0, 0);
    GameCell* b = level.cell(0, 1);
    // Shares ownership of the items the steps create, so that the raw pointers kept from one step
    // to the next stay valid.
    std::vector<std::shared_ptr<Item>> held;
    auto piece = [&] {
        auto p = ColorItem::GetItem(0, 0, ColorType::Color2, DataIdSource::Init, false);
        held.push_back(p);
        return p.get();
    };
    // Compares both cells with a fresh scan in two ways: the whole mask, and the answer for each
    // named type. A bit left behind by a departed item fails as surely as one that was not set.
    auto agree = [&](const char* step) {
        for (GameCell* c : {a, b}) {
            ItemKindMask scanned;
            for (Item* it : c->getAllItemList()) scanned.add(it->itemType);
            EXPECT_TRUE(c->items.kindMask() == scanned) << step;
            for (ItemType t : NamedItemTypes()) {
                bool found = false;
                for (Item* it : c->getAllItemList()) found = found || it->itemType == t;
                EXPECT_EQ(c->containItemType(t), found) << step << " kind " << ToInt(t);
            }
        }
    };
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    Item* cloud = nullptr;
    StackItem* cage = nullptr;
    Item* sub = nullptr;
    // The steps share cloud, cage and sub and change the same two cells, so they work in this
    // order alone. The swap, for instance, moves the stack to b, and the steps after it look for
    // it there.
    const std::vector<Step> steps = {
        {"level set-up", [] {}},
        {"a cover over the piece",
         [&] {
             auto c = CloudMapItem::getItem(1, 0, 0);
             held.push_back(c);
             cloud = c.get();
             a->addItem(cloud);
         }},
        {"a stack takes the piece under it",
         [&] {
             auto c = CageItem::newByDataId(5, DataIdSource::Init, &level.L(), 0, 0);
             held.push_back(c);
             cage = static_cast<StackItem*>(c.get());
             sub = a->item()->subItem();
             a->addItem(cage);
         }},
        {"the stack and its piece swap with a rocket", [&] { GameCell::SwapItem(a, b); }},
        {"the piece leaves the stack",
         [&] {
             sub = b->item()->subItem();
             b->removeInStackItem(sub);
         }},
        {"a piece enters the stack", [&] { b->addInStackItem(piece()); }},
        {"the stack leaves with its piece", [&] { b->removeItem(cage, false); }},
        {"the cover leaves", [&] { a->removeItem(cloud, false); }},
        {"the rocket is replaced", [&] { level.inFrame([&] { a->replaceItem(piece()); }); }},
        {"the piece is destroyed",
         [&] {
             const HitProperty match(HitSource::Match, ColorType::None, HitSource::None, -1);
             level.inFrame([&] { a->item()->RunDestroy(match, false, true); });
         }},
        {"a pooled piece comes back", [&] { a->addItem(piece()); }},
    };
    for (const Step& s : steps) {
        s.run();
        agree(s.name);
    }
    // The stack came to b with the swap and later left with its piece, so b ends empty. Cell a
    // received the rocket, lost its cloud, had the rocket replaced and that piece destroyed, and
    // then got the last new piece.
    EXPECT_TRUE(b->isEmpty());
    EXPECT_FALSE(a->isCloud());
    EXPECT_TRUE(a->isUsed());
}

}  // namespace items_manager_test
}  // namespace
}  // namespace Core
