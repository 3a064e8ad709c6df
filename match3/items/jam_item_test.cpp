// Jam: the layouts that make it, the special a jam carries, its group and its
// joined edges.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match3/effects/groups/jam_item_group.h"
#include "match3/items/fly_items.h"
#include "match3/items/special_items.h"
#include "match3/items/stack_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace jam_item_test {

using testing::HitTables;
using testing::ItemLevel;
using testing::kState;

constexpr int32_t kHit = 3600;

// Must be set up before a jam can be hit: the Jam row is what lets kHit damage it. Tests that just
// read the layout do without it.
struct JamTables {
    JamTables() {
        tables.hit(kHit);
        tables.row(ItemType::Jam, {kHit});
        tables.apply();
    }
    HitTables tables;
};

// Gives null both for an empty cell and for a piece of another type, so callers can assert on the
// pointer.
JamItem* Jam(ItemLevel& level, int32_t r, int32_t c) { return dynamic_cast<JamItem*>(level.piece(r, c)); }

// The item ids of row 0 and the jam-with-effect records (type, jam level) of the cells that have one.
ItemLevel JamLevel(const std::vector<std::string>& rows, const std::vector<int32_t>& ids,
                   const std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>>& records = {}) {
    return ItemLevel(rows, [&](LevelData& d) {
        for (std::size_t c = 0; c < ids.size(); ++c) d.item[0][c] = ids[c];
        // A record {3, {8, 0}} becomes {3, 0, 3, 8, 0}, that is column 3 in row 0 with special
        // type 8 and jam level 0.
        for (const auto& [col, rec] : records) d.jamWithEffect.push_back({col, 0, col, rec.first, rec.second});
    });
}

TEST(JamItem, LayoutIdsAndRecordsGiveLevelAndSpecial) {
    ItemLevel level = JamLevel({"1234512"}, {32, 117, 116, 97, 97, 97, 97},
                               {{3, {8, 0}}, {4, {33, 0}}, {5, {5, 0}}, {6, {11, 116}}});
    // Ids 32 and 117 give level 1 and 116 gives level 2, while 97 takes its level from the record:
    // 0 means level 1 and 116 means level 2. Column 5 has no special because type 5 makes none.
    // Column 6 has none yet, although type 11 makes a bomb, because a level 2 jam holds it back.
    struct Case {
        int32_t col, level;
        ItemType sub;
    };
    for (const Case& c : {Case{0, 1, ItemType::None}, Case{1, 1, ItemType::None}, Case{2, 2, ItemType::None},
                          Case{3, 1, ItemType::Line}, Case{4, 1, ItemType::Butterfly}, Case{5, 1, ItemType::None},
                          Case{6, 2, ItemType::None}}) {
        SCOPED_TRACE(c.col);
        JamItem* jam = Jam(level, 0, c.col);
        ASSERT_NE(jam, nullptr);
        EXPECT_EQ(jam->level(), c.level);
        EXPECT_EQ(jam->subItem() != nullptr ? jam->subItem()->itemType : ItemType::None, c.sub);
        EXPECT_TRUE(jam->isForbidFall());
        EXPECT_TRUE(jam->isForbidSwap());
        EXPECT_EQ(jam->color(), ColorType::None) << "a jam never takes its special's colour";
    }
    EXPECT_EQ(dynamic_cast<LineItem*>(Jam(level, 0, 3)->subItem())->lineType(), LineType::Row);
    // The special is the jam's sub item and is also registered in the cell, so it can be found by
    // type while the jam still covers it.
    EXPECT_EQ(level.cell(0, 3)->getItemByType(ItemType::Line), Jam(level, 0, 3)->subItem());
    EXPECT_FALSE(Jam(level, 0, 3)->coverHashCode.empty()) << "a level-1 jam with a special shows the cover";
    EXPECT_TRUE(Jam(level, 0, 6)->coverHashCode.empty());

    const std::pair<int32_t, ItemType> types[] = {{0, ItemType::Bomb},  {11, ItemType::Bomb}, {8, ItemType::Line},
                                                  {9, ItemType::Line},  {10, ItemType::Four}, {12, ItemType::Five},
                                                  {33, ItemType::Butterfly}};
    for (auto [type, kind] : types) EXPECT_EQ(JamItem::createExtendItem(type, 0, 0)->itemType, kind) << type;
    // An unknown type yields null instead of a default special.
    EXPECT_EQ(JamItem::createExtendItem(7, 0, 0), nullptr);
    EXPECT_EQ(dynamic_cast<LineItem*>(JamItem::createExtendItem(9, 0, 0).get())->lineType(), LineType::Column);
}

TEST(JamItem, ARichJamShowsItsSpecialUnderACoverOnlyOnceHitToLevelOne) {
    JamTables tables;
    ItemLevel level = JamLevel({"12"}, {97}, {{0, {9, 116}}});
    JamItem* jam = Jam(level, 0, 0);
    ASSERT_NE(jam, nullptr);
    EXPECT_EQ(jam->subItem(), nullptr);
    level.watchBaseData();
    // Clears what the set-up produced, so that the refresh looked for below comes from the hit.
    level.drain();
    level.hit(kHit, 0, 0);
    EXPECT_EQ(jam->level(), 1);
    ASSERT_NE(jam->subItem(), nullptr);
    EXPECT_EQ(dynamic_cast<LineItem*>(jam->subItem())->lineType(), LineType::Column);
    EXPECT_EQ(level.cell(0, 0)->getItemByType(ItemType::Line), jam->subItem());
    // The key is the jam's hash code followed by row and column, here both 0.
    EXPECT_EQ(jam->coverHashCode, std::to_string(jam->GetHashCode()) + "_0_0");
    bool refreshed = false;
    // One OnRefresh among the recorded states is enough, because other states may be recorded
    // around it.
    for (const auto& s : level.baseData(jam->GetHashCode()))
        refreshed |= s[kState] == static_cast<int32_t>(ItemState::OnRefresh);
    EXPECT_TRUE(refreshed);

    // Fetched before the second hit, which takes the jam from level 1 to 0 and out of the cell.
    GameItem* special = jam->subItem();
    level.hit(kHit, 0, 0);
    EXPECT_EQ(level.piece(0, 0), special) << "the special is the cell's game item once the jam is gone";
    EXPECT_EQ(level.cell(0, 0)->getItemByType(ItemType::Jam), nullptr);
}

TEST(JamItem, JamsJoinTheFirstJamGroupAndReleaseTheirButterfly) {
    JamTables tables;
    ItemLevel level = JamLevel({"123"}, {32, 97}, {{1, {33, 0}}});
    JamItemGroup group;
    // Registered after the level was built, so the jams of the layout are not members and the
    // group holds just the one laid below.
    level.groups.byKind[EItemGroup::EIGJam] = {&group};
    std::shared_ptr<JamItem> laid;
    level.inFrame([&] { laid = JamItem::GetItem(0, 2, 1, false); });
    EXPECT_EQ(group.items(), std::vector<Item*>{laid.get()});
    EXPECT_EQ(laid->m_itemGroup(), &group);
    std::shared_ptr<Item> copy;
    level.inFrame([&] { copy = laid->clone(); });
    EXPECT_EQ(group.items().size(), 1u) << "a clone stays out of the group";
    // The clone keeps the original's hash code, so the two cannot be told apart by it.
    EXPECT_EQ(copy->GetHashCode(), laid->GetHashCode());
    EXPECT_EQ(copy->level(), 1);

    GameItem* butterfly = Jam(level, 0, 1)->subItem();
    level.hit(kHit, 0, 1);
    EXPECT_EQ(level.piece(0, 1), butterfly);
    // Forced to Stable by hand, so that the HalfStable found two frames later must come from the
    // delayed settling and not from the release itself.
    butterfly->SetCurItemStatus(GameItemStatus::Stable, true);
    level.frames(2);
    EXPECT_TRUE(butterfly->isStatus(GameItemStatus::HalfStable)) << "the released butterfly settles a frame later";
}

TEST(JamItem, EdgesJoinNeighbouringJamsByLevel) {
    // Centre (1, 1); jams of level 2 above and bottom-right, of level 1 to the left.
    ItemLevel level({"123", "231", "312"}, [](LevelData& d) {
        d.item[1][1] = 32;
        d.item[0][1] = 116;
        d.item[2][2] = 116;
        d.item[1][0] = 32;
    });
    JamItem* centre = Jam(level, 1, 1);
    ASSERT_NE(centre, nullptr);
    // The masks are written while the view data is built, so this call has to come before they are
    // read.
    centre->GetViewData();
    int32_t around = 0, side = 0;
    EXPECT_TRUE(centre->viewDatabases.TryGetValue(ViewDatabasesKey::AroundUsedCells, around));
    EXPECT_TRUE(centre->viewDatabases.TryGetValue(ViewDatabasesKey::BoardSideDir, side));
    EXPECT_EQ(around, 2 | 256);
    // The side mask has a bit for each of the three neighbouring jams. The around mask leaves out
    // the 8 of the left one, which is level 1, and keeps the two of level 2: 2 | 256 is 258, and
    // with the 8 it is 266.
    EXPECT_EQ(side, 2 | 8 | 256);
    int32_t factor = 0;
    std::string key;
    Jam(level, 0, 1)->LevelSubIncome(factor, key);
    EXPECT_EQ(factor, 1);
    EXPECT_EQ(key, "Jam_Decay");
}

}  // namespace jam_item_test
}  // namespace
}  // namespace Core
