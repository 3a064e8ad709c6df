#include "match3/effects/item_group_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/core/item_type.h"
#include "match3/level/level_data.h"

namespace Core {
namespace {
namespace item_group_manager_test {

// Every Init and OnDestroy of the test groups, as "kind:index:what".
std::vector<std::string>& Journal() {
    // One journal outlives the single tests, so SetUp clears it; otherwise entries of an earlier
    // test would break the exact comparisons.
    static std::vector<std::string> journal;
    return journal;
}

// Stands in for many kinds at once, so the factory passes the kind in and the journal entry can
// name it.
struct TestGroup : ItemGroup {
    explicit TestGroup(EItemGroup k) : kind(k) {}
    EItemGroup kind;
    // A copy of what Init was given; it keeps its default value when Init is not called.
    ItemGroupInitData received;
    void Init(const ItemGroupInitData& data) override {
        received = data;
        // The index is read during Init, so an entry such as "EICat:1:init" also proves that
        // indexID was set before Init ran.
        Journal().push_back(std::string(ItemGroupManager::KindName(kind)) + ":" + std::to_string(indexID) + ":init");
    }
    // Reads only kind and indexID. TearDown ends groups after the test body's LevelData has gone,
    // so following a pointer in received here would reach freed records.
    void OnDestroy() override {
        Journal().push_back(std::string(ItemGroupManager::KindName(kind)) + ":" + std::to_string(indexID) + ":end");
    }
};

// A group that also has the stable-item interface, which is what gets it queued to act between
// moves. The answers are fixed; the tests look at the queue's content and do not depend on an
// effect.
struct StableGroup : TestGroup, IStableItem {
    using TestGroup::TestGroup;
    bool IsDead() override { return false; }
    void StableEffect() override {}
    int32_t GetIndex() override { return 11; }
    bool isOneTime() override { return false; }
    void RefreshStatus() override {}
    StableExeState CurExecuteState() override { return m_StableExeState; }
    bool CanExeStableEffect() override { return true; }
};

// Keeps the merged grid as the sequence of calls it arrives in, each as value, row, column, so
// both the order and the skipped cells can be checked.
struct ButtonGroup : TestGroup, IButtonsItemGroup {
    using TestGroup::TestGroup;
    std::vector<std::array<int32_t, 3>> cells;
    void setBombWallNum(int32_t value, int32_t row, int32_t col) override { cells.push_back({value, row, col}); }
};

// Test classes for the kinds these tests build; the built-in ones come back after.
class ItemGroupManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        // GetInstance comes before the registrations below because its first call registers the
        // built-in classes, which would otherwise replace the test ones.
        ItemGroupManager::GetInstance().OnDestroy();
        for (int k = 2; k <= 33; ++k) {
            const auto kind = static_cast<EItemGroup>(k);
            ItemGroupManager::RegisterGroupClass(kind, [kind] { return std::make_unique<TestGroup>(kind); });
        }
        // Registered after the loop, since the later registration for a kind wins; the same holds
        // for the buttons class below.
        ItemGroupManager::RegisterGroupClass(EItemGroup::EICat,
                                             [] { return std::make_unique<StableGroup>(EItemGroup::EICat); });
        ItemGroupManager::RegisterGroupClass(EItemGroup::EIGButtons,
                                             [] { return std::make_unique<ButtonGroup>(EItemGroup::EIGButtons); });
        // The line is copied into a string because a string_view does not own its text. The
        // handler captures the fixture, so TearDown must remove it before the fixture is
        // destroyed.
        Match3LogBridge::SetLogError([this](std::string_view line) { errors.emplace_back(line); });
        DataBuffStreamsManager::Instance().Init();
    }
    void TearDown() override {
        ItemGroupManager::GetInstance().OnDestroy();
        Match3LogBridge::SetLogError(nullptr);
        // A null factory takes the test class away. This must precede RegisterItemGroupKinds, so
        // that a kind with no built-in class does not keep a test one.
        for (int k = 2; k <= 33; ++k) ItemGroupManager::RegisterGroupClass(static_cast<EItemGroup>(k), nullptr);
        RegisterItemGroupKinds();
    }
    static void addRecord(LevelData& d, ItemType type, std::vector<RowCol> path = {}) {
        auto r = std::make_unique<itemData>();
        auto& list = d.itemDataDic[ToInt(type)];
        // Ids count from 1 within each item type: the second Cat record gets id 2, whatever other
        // types the level holds.
        r->id = static_cast<int32_t>(list.size()) + 1;
        r->path.emplace(path.begin(), path.end());
        list.push_back(std::move(r));
    }
    // Lists a kind's number once per group, in ascending number and not in map order. Two cats
    // would give their number twice; a kind without a list adds nothing.
    static std::vector<int32_t> kinds() {
        std::vector<int32_t> out;
        for (int k = 1; k <= 33; ++k)
            if (const auto* list = ItemGroupManager::GetInstance().GetItemGroupByGroupType(static_cast<EItemGroup>(k)))
                for (size_t i = 0; i < list->size(); ++i) out.push_back(k);
        return out;
    }
    std::vector<std::string> errors;
};

// An empty level still gets one group each of kinds 18, 19 and 22, and no others.
TEST_F(ItemGroupManagerTest, LevelWithoutGroupedItemsGetsTheThreeFlyerGroups) {
    LevelData d;
    ItemGroupManager::GetInstance().init(&d);
    EXPECT_EQ(kinds(), (std::vector<int32_t>{18, 19, 22}));
    for (EItemGroup k : {EItemGroup::EIGPlaneFlyItemGroup, EItemGroup::EIGButterflyItemGroup,
                         EItemGroup::EIGFireworkRocketItemGroup}) {
        ASSERT_NE(ItemGroupManager::GetInstance().GetCurDicItemGroup(k, 0), nullptr);
        EXPECT_EQ(ItemGroupManager::GetInstance().GetCurDicItemGroup(k, 0)->indexID, 0);
    }
    // Made without a record, so never initialised.
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(errors.empty());
}

// Two curtain records reach a single group through records, while two cat records make two groups
// that each get their own through record.
TEST_F(ItemGroupManagerTest, RecordsMakeOneGroupEachExceptCurtainsWhichShareOne) {
    LevelData d;
    addRecord(d, ItemType::CurtainMap);
    addRecord(d, ItemType::CurtainMap);
    addRecord(d, ItemType::Cat);
    addRecord(d, ItemType::Cat);
    ItemGroupManager& m = ItemGroupManager::GetInstance();
    m.init(&d);
    const auto* curtains = m.GetItemGroupByGroupType(EItemGroup::EIGCurtain);
    ASSERT_NE(curtains, nullptr);
    ASSERT_EQ(curtains->size(), 1u);
    auto* curtain = static_cast<TestGroup*>(curtains->front());
    ASSERT_NE(curtain->received.records, nullptr);
    EXPECT_EQ(curtain->received.records->size(), 2u);
    const auto* cats = m.GetItemGroupByGroupType(EItemGroup::EICat);
    ASSERT_NE(cats, nullptr);
    ASSERT_EQ(cats->size(), 2u);
    EXPECT_EQ((*cats)[0]->indexID, 0);
    EXPECT_EQ((*cats)[1]->indexID, 1);
    EXPECT_EQ(static_cast<TestGroup*>((*cats)[1])->received.record->id, 2);
    // The cat groups act between moves: both queued, in building order.
    const auto& queued = DataBuffStreamsManager::Instance().stableItems();
    ASSERT_EQ(queued.size(), 2u);
    // ItemGroup and IStableItem are separate bases of StableGroup, so their pointers may differ in
    // address; the cross-cast gives the pointer to compare with the queue.
    EXPECT_EQ(queued[0], dynamic_cast<IStableItem*>((*cats)[0]));
    EXPECT_EQ(queued[1], dynamic_cast<IStableItem*>((*cats)[1]));
    // Building order: cats (step 4) before the curtain (step 7).
    EXPECT_EQ(Journal(), (std::vector<std::string>{"EICat:0:init", "EICat:1:init", "EIGCurtain:0:init"}));
    // An index past the end of a list and a kind without groups both answer null.
    EXPECT_EQ(m.GetCurDicItemGroup(EItemGroup::EICat, 2), nullptr);
    EXPECT_EQ(m.GetCurDicItemGroup(EItemGroup::EIGDog, 0), nullptr);
}

// Each case must end with exactly one water group. Only water cells supply a record, so only they
// lead to Init; a crusher or water bomb alone gives a group that is listed but not initialised.
TEST_F(ItemGroupManagerTest, WaterGroupComesFromWaterCellsElseEmptyForCrushersOrWaterBombs) {
    struct Case {
        const char* name;
        bool waterCells, crusher, waterBomb;
        bool initialised;
    };
    for (const Case& c : {Case{"water cells and a crusher", true, true, false, true},
                          Case{"crusher only", false, true, false, false},
                          Case{"water bomb only", false, false, true, false},
                          Case{"water cells and a water bomb", true, false, true, true}}) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, not per case, so the journal is emptied here.
        Journal().clear();
        LevelData d;
        if (c.waterCells) addRecord(d, ItemType::WaterMap);
        if (c.crusher) d.iceCrusher.push_back(LevelData::IceCrusherItemData{});
        d.item = LevelData::Grid(3, std::vector<int32_t>(3, 2));
        if (c.waterBomb) d.item[1][2] = 399;
        ItemGroupManager& m = ItemGroupManager::GetInstance();
        m.init(&d);
        const auto* water = m.GetItemGroupByGroupType(EItemGroup::WaterMap);
        ASSERT_NE(water, nullptr);
        EXPECT_EQ(water->size(), 1u);
        const bool init = std::find(Journal().begin(), Journal().end(), "WaterMap:0:init") != Journal().end();
        EXPECT_EQ(init, c.initialised);
        // Ends the groups while this case's LevelData still exists and leaves no map behind for
        // the next case.
        m.OnDestroy();
    }
}

// The first two paths share cell (0,1), so their bits 2 and 4 join to 6 on all four of their
// cells, even (0,0), which only the first path visits. The third path touches neither and keeps 8.
// Every group receives the whole grid row by row, without its zero cells.
TEST_F(ItemGroupManagerTest, ButtonPathsMergeTheirConnectedBits) {
    LevelData d;
    addRecord(d, ItemType::Buttons, {RowCol(0, 0), RowCol(0, 1), RowCol(0, 2)});
    addRecord(d, ItemType::Buttons, {RowCol(1, 1), RowCol(0, 1)});
    addRecord(d, ItemType::Buttons, {RowCol(5, 5)});
    ItemGroupManager& m = ItemGroupManager::GetInstance();
    m.init(&d);
    const auto* groups = m.GetItemGroupByGroupType(EItemGroup::EIGButtons);
    ASSERT_NE(groups, nullptr);
    ASSERT_EQ(groups->size(), 3u);
    const std::vector<std::array<int32_t, 3>> grid = {{6, 0, 0}, {6, 0, 1}, {6, 0, 2}, {6, 1, 1}, {8, 5, 5}};
    for (ItemGroup* g : *groups) EXPECT_EQ(static_cast<ButtonGroup*>(g)->cells, grid);
}

// Three of the four cells in the second path lie outside, giving three errors. Its remaining cell
// (8,11) is shared with the first path, so 2 | 4 = 6 still spreads to (8,10), and no other cell is
// set.
TEST_F(ItemGroupManagerTest, MergeGridRefusesCellsOutsideTheBoard) {
    const std::vector<RowCol> inside = {RowCol(8, 11), RowCol(8, 10)};
    const std::vector<RowCol> outside = {RowCol(9, 0), RowCol(8, 11), RowCol(0, 12), RowCol(-1, 3)};
    bool bad = false;
    const auto grid = ItemGroupManager::mergeGroup({inside, outside}, &bad);
    EXPECT_TRUE(bad);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(grid[8][11], 6);
    EXPECT_EQ(grid[8][10], 6);
    int nonZero = 0;
    for (const auto& row : grid)
        for (int32_t v : row) nonZero += v != 0;
    EXPECT_EQ(nonZero, 2);
}

// With the class removed, each record fails on its own: two records, two identical errors, and no
// group to look up.
TEST_F(ItemGroupManagerTest, ConveyorsLogOneErrorEachAndMakeNoGroup) {
    ItemGroupManager::RegisterGroupClass(EItemGroup::EIGConvey, nullptr);
    LevelData d;
    addRecord(d, ItemType::ConveyorMap);
    addRecord(d, ItemType::ConveyorMap);
    ItemGroupManager::GetInstance().init(&d);
    EXPECT_EQ(errors, (std::vector<std::string>{"_____ not find EIGConvey", "_____ not find EIGConvey"}));
    EXPECT_EQ(ItemGroupManager::GetInstance().GetCurDicItemGroup(EItemGroup::EIGConvey, 0), nullptr);
}

// Jam is recorded first, yet the cat ends first: map order follows the building steps, not the
// order of the records. The flyer groups are ended too, although they had no Init.
TEST_F(ItemGroupManagerTest, EndingTheLevelEndsEveryGroupInMapOrderAndDropsTheMap) {
    LevelData d;
    addRecord(d, ItemType::Jam);
    addRecord(d, ItemType::Cat);
    ItemGroupManager& m = ItemGroupManager::GetInstance();
    EXPECT_EQ(m.EnsureItemGroup(EItemGroup::EIGJam), nullptr);  // no level yet
    m.init(&d);
    // Drops the init entries so that only the endings are compared.
    Journal().clear();
    m.OnDestroy();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"EICat:0:end", "EIGJam:0:end", "EIGPlaneFlyItemGroup:0:end",
                                                   "EIGButterflyItemGroup:0:end",
                                                   "EIGFireworkRocketItemGroup:0:end"}));
    EXPECT_FALSE(m.hasGroups());
    EXPECT_EQ(m.GetItemGroupByGroupType(EItemGroup::EICat), nullptr);
    // The cat had been queued, and the queue must not keep pointing at a group that has ended.
    EXPECT_TRUE(DataBuffStreamsManager::Instance().stableItems().empty());
}

// The first EnsureItemGroup call creates the group and runs Init with empty data; the second
// returns the same pointer and adds no journal entry.
TEST_F(ItemGroupManagerTest, GroupsMadeDuringPlayAreInitialisedWithNothingOnce) {
    LevelData d;
    ItemGroupManager& m = ItemGroupManager::GetInstance();
    m.init(&d);
    ItemGroup* jam = m.EnsureItemGroup(EItemGroup::EIGJam);
    ASSERT_NE(jam, nullptr);
    EXPECT_TRUE(static_cast<TestGroup*>(jam)->received.empty());
    EXPECT_EQ(m.EnsureItemGroup(EItemGroup::EIGJam), jam);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"EIGJam:0:init"}));
}

}  // namespace item_group_manager_test
}  // namespace
}  // namespace Core
