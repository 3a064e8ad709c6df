/*
 * Checks that linked items go together at the right moment and that units of the same kind do not
 * disturb each other. The lamp and wall tests place items by hand, call Init on groups of their
 * own and look at the lists and the board. The book case and cupboard tests instead build a whole
 * level through PartLevel, which lets the level make the groups and the hits reach them through
 * the parts.
 */
#include "match3/effects/groups/linked_item_groups.h"

#include <gtest/gtest.h>

#include "match3/config/game_config.h"
#include "match3/items/chain_items.h"
#include "match3/items/lamp_items.h"
#include "match3/items/multi_part_items.h"
#include "match3/testing/group_fixture.h"

namespace Core {
namespace {
namespace linked_item_groups_test {

using namespace testing;

// The stage given here decides whether the group lists the lamp as lit or dark when it is set up.
std::shared_ptr<StreetLampItem> Lamp(int32_t r, int32_t c, ItemStage stage) {
    auto lamp = StreetLampItem::ObjectPool().getItem();
    lamp->init(r, c, stage, false, false);
    return lamp;
}

TEST(StreetLampGroup, LampsLitAtSetUpCountAndTheUnitGoesAfterTheDelayOnceTheLastIsLit) {
    // The delay is a global setting, saved here and put back at the end. The test uses EXPECT
    // throughout, since a failed ASSERT would return early and leave 0.1 s for the tests after it.
    const float delay = GameConfig::StreetLampItemActivedDelayTime;
    GameConfig::StreetLampItemActivedDelayTime = 0.1f;
    ItemLevel level({"###", "121", "212"});
    level.place(Lamp(0, 0, ItemStage::DefaultStage), 0, 0);
    level.place(Lamp(0, 1, ItemStage::TriggerStage), 0, 1);
    level.place(Lamp(0, 2, ItemStage::DefaultStage), 0, 2);
    StreetLampGroup group;
    itemData record;
    record.dynamicPath = std::vector<RowCol>{{0, 0}, {0, 1}, {0, 2}};
    level.inFrame([&] { group.Init({&record}); });
    EXPECT_EQ(group.GetActiveStreetLampItemList().size(), 1u);
    EXPECT_EQ(group.GetNoActiveStreetLampItemList().size(), 2u);

    const HitProperty hit(HitSource::Match, ColorType::None, HitSource::None, 1);
    level.inFrame([&] { level.piece(0, 0)->execItemLogic(hit); });
    // Ten frames outlast the 0.1 s delay, so a countdown started with a lamp still dark would show
    // here.
    level.frames(10);
    EXPECT_NE(level.piece(0, 0), nullptr);  // one lamp is still dark
    level.inFrame([&] { level.piece(0, 2)->execItemLogic(hit); });
    // The lamps still stand after six frames and are gone after the seventh, which pins the delay
    // to its first due frame.
    level.frames(6);
    EXPECT_NE(level.piece(0, 0), nullptr);
    level.frames(1);
    for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(level.piece(0, c), nullptr) << c;
    GameConfig::StreetLampItemActivedDelayTime = delay;
}

TEST(LampItemGroup, AChainGoesOnItsLastLightingAndChainsCountApart) {
    ItemLevel level({"#####", "12121", "###21"});
    LevelData::LampItemData a, b;
    a.path = std::vector<RowCol>{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    b.path = std::vector<RowCol>{{2, 0}, {2, 1}};
    for (RowCol at : *a.path) level.place(LampItem::GetItem(at.row, at.col, 1, false), at.row, at.col);
    for (RowCol at : *b.path) level.place(LampItem::GetItem(at.row, at.col, 1, false), at.row, at.col);
    LampItemGroup first, second;
    // The indices must be set before Init, and index 0 must go first: its Init empties the shared
    // registry and would wipe the other chain.
    first.indexID = 0;
    second.indexID = 1;
    level.inFrame([&] {
        first.Init({&a});
        second.Init({&b});
    });
    int32_t index = -1;
    // The first group is asked about a cell of the second chain and still finds it, because the
    // registry serves both.
    EXPECT_EQ(first.getLampGroupData({2, 1}, index), &b);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(first.getLampGroupData({1, 1}, index), nullptr);

    level.inFrame([&] {
        // The calls stand for lamps being lit. The first chain falls from 4 to 1 and the second
        // from 2 to 1, so neither may go yet.
        for (int i = 0; i < 3; ++i) first.checkShouldDestroyWholeGroup({0, i});
        second.checkShouldDestroyWholeGroup({2, 0});
    });
    EXPECT_NE(level.piece(0, 0), nullptr);
    EXPECT_NE(level.piece(2, 0), nullptr);
    // The fourth call brings the first chain to 0, while the other stays at 1.
    level.inFrame([&] { first.checkShouldDestroyWholeGroup({0, 3}); });
    for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(level.piece(0, c), nullptr) << c;
    EXPECT_NE(level.piece(2, 0), nullptr);

    // The first lamp group of the next level empties the registry.
    LampItemGroup next;
    // The init data is empty, so this also shows that clearing does not depend on having a lamp
    // record.
    level.inFrame([&] { next.Init({}); });
    EXPECT_EQ(next.getLampGroupData({2, 1}, index), nullptr);
}

TEST(ButtonsItemGroup, WallsTakeTheirMaskAndListTheirChains) {
    ItemLevel level({"##1", "212", "121"});
    for (int32_t c = 0; c < 2; ++c)
        level.place(std::static_pointer_cast<BombWallItem>(BombWallItem::newByDataId(36, DataIdSource::Init, nullptr, 0, c)),
                    0, c);
    ButtonsItemGroup first, second;
    first.indexID = 0;
    second.indexID = 1;
    itemData a, b;
    a.path = std::vector<RowCol>{{0, 0}, {0, 1}};
    b.path = std::vector<RowCol>{{0, 1}};
    level.inFrame([&] {
        // Both groups write the same value to the same walls; it has to stay 6, as the setter
        // replaces instead of adding.
        for (ButtonsItemGroup* g : {&first, &second}) {
            g->setBombWallNum(6, 0, 0);
            g->setBombWallNum(6, 0, 1);
            g->setBombWallNum(6, 1, 1);  // no wall there
        }
        first.Init({&a});
        second.Init({&b});
    });
    BombWallItem* shared = BombWallItem::getBombWallItem(0, 1);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->BombWallNum(), 6);
    // The wall on both chains lists them in the order of their Init calls.
    EXPECT_EQ(shared->addIndexGroup, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(BombWallItem::getBombWallItem(0, 0)->addIndexGroup, (std::vector<uint8_t>{0}));
    EXPECT_EQ(second.path, *b.path);
}

constexpr int32_t kPartHit = 1005;

// Parts of book cases (data ids 282 to 285: levels 1 to 4) and cupboards (161)
// on a small board, with a hit every part takes.
struct PartLevel {
    PartLevel(const std::vector<std::pair<RowCol, int32_t>>& parts, const std::function<void(LevelData&)>& records) {
        tables.hit(kPartHit);
        tables.row(ItemType::Bookcase, {kPartHit});
        tables.row(ItemType::CupBoard, {kPartHit});
        tables.apply();
        // The item ids are written before the records callback runs, so the callback sees a level
        // whose parts are already in place.
        level = std::make_unique<GroupLevel>(std::vector<std::string>{"1212", "2121", "1212"}, [&](LevelData& d) {
            for (const auto& [at, id] : parts) d.item[at.row][at.col] = id;
            records(d);
        });
    }
    // An empty cell gives None, so a check that a part has gone passes both for a bare cell and
    // for one that another piece has since filled.
    ItemType typeAt(int32_t r, int32_t c) {
        GameItem* g = level->piece(r, c);
        return g != nullptr ? g->itemType : ItemType::None;
    }
    // Declared ahead of the level, so the tables are destroyed after it.
    HitTables tables;
    std::unique_ptr<GroupLevel> level;
};

TEST(BookCaseGroup, EachRecordKeepsItsPartsAndTheCaseGoesWhenTheLastLivePartIsSpent) {
    PartLevel t({{{0, 0}, 282}, {{0, 1}, 283}, {{0, 2}, 282}, {{2, 0}, 282}}, [](LevelData& d) {
        AddRecord(d, ItemType::Bookcase, {{0, 0}, {0, 1}, {0, 2}});
        AddRecord(d, ItemType::Bookcase, {{2, 0}});
        AddRecord(d, ItemType::Bookcase, {});  // no path: an idle group
    });
    auto* first = t.level->group<BookCaseItemGroup>(EItemGroup::EIBookCase, 0);
    auto* second = t.level->group<BookCaseItemGroup>(EItemGroup::EIBookCase, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->getOriGroupItem().size(), 3u);
    // Levels 1, 2 and 1 add up to 4.
    EXPECT_EQ(first->getGroupLevel(), 4);
    EXPECT_EQ(second->getOriGroupItem().front()->groupId, 1);
    const BookCaseItem* middle = first->getOriGroupItem()[1];
    EXPECT_EQ(middle->groupId, 0);
    // The part at (0,1) has the case going on at both sides and nothing of it above or below.
    EXPECT_EQ(middle->aroundDirs, static_cast<AroundDir>(static_cast<int32_t>(AroundDir::Left) |
                                                         static_cast<int32_t>(AroundDir::Right)));

    // Both end parts have level 1, so one hit each spends them and only the middle part stays
    // live.
    t.level->hit(kPartHit, 0, 0);
    t.level->hit(kPartHit, 0, 2);
    // Spent parts leave the live list but stay on the board while one part lives.
    EXPECT_EQ(first->getGroupItem().size(), 1u);
    EXPECT_EQ(t.typeAt(0, 0), ItemType::Bookcase);
    t.level->hit(kPartHit, 0, 1);
    // The first hit takes the middle part from 2 to 1, which still holds up the whole case; the
    // second brings it to 0 and all three parts go.
    EXPECT_EQ(t.typeAt(0, 1), ItemType::Bookcase);
    t.level->hit(kPartHit, 0, 1);
    for (int32_t c = 0; c < 3; ++c) EXPECT_NE(t.typeAt(0, c), ItemType::Bookcase) << c;
    // The other case is untouched.
    EXPECT_EQ(t.typeAt(2, 0), ItemType::Bookcase);
}

TEST(CupBoardGroup, APartListedByTwoRecordsBelongsToTheFirstAndEachCupboardGoesOnItsOwn) {
    // Cell (0,1) stands in both records. Cupboard 1 keeps it, which leaves cupboard 2 with (1,1)
    // alone.
    PartLevel t({{{0, 0}, 161}, {{0, 1}, 161}, {{1, 1}, 161}}, [](LevelData& d) {
        LevelData::BasePathItemData a, b;
        a.path = {{0, 0}, {0, 1}};
        b.path = {{0, 1}, {1, 1}};
        d.cupBoards = {a, b};
    });
    auto* group = t.level->group<CupBoardItemGroup>(EItemGroup::EIGCupBoard, 0);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->getGroupItems(1), nullptr);
    ASSERT_NE(group->getGroupItems(2), nullptr);
    EXPECT_EQ(group->getGroupItems(1)->size(), 2u);
    EXPECT_EQ(group->getGroupItems(2)->size(), 1u);
    // Two records give the numbers 1 and 2, so 3 has no entry and yields null, not an empty list.
    EXPECT_EQ(group->getGroupItems(3), nullptr);
    EXPECT_EQ(static_cast<CupBoardItem*>(t.level->piece(0, 1))->groupIndex, 1);

    t.level->hit(kPartHit, 0, 0);
    // The spent part has left the live list, yet it stays on the board until its cupboard has no
    // live part.
    EXPECT_EQ(group->getGroupAliveItems(1)->size(), 1u);
    EXPECT_EQ(t.typeAt(0, 0), ItemType::CupBoard);
    t.level->hit(kPartHit, 0, 1);
    EXPECT_NE(t.typeAt(0, 0), ItemType::CupBoard);
    EXPECT_NE(t.typeAt(0, 1), ItemType::CupBoard);
    // This part lies directly below a cupboard that has just gone, but it belongs to number 2 and
    // must not go with it.
    EXPECT_EQ(t.typeAt(1, 1), ItemType::CupBoard);
}

}  // namespace linked_item_groups_test
}  // namespace
}  // namespace Core
