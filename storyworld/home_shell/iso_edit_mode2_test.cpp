/*
 * Checks the edit mode's storage counts, tab order, type mapping, change detection and
 * furnished-house list. The fixture replaces the table and script hooks with in-memory rows and
 * sets, so most tests call Init, store or take out copies, and read the results back. The last
 * test leaves the furniture hook as constructed and runs it against a Lua script, both with the
 * script environment alive and after it is gone.
 */
#include "storyworld/home_shell/iso_edit_mode2.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/file_reader.h"
#include "engine/log_console.h"
#include "home/scene_world/new_home_system_data_manager.h"

namespace storyworld {
namespace {

// Config ids of the sample rows.
constexpr uint32_t kWarehouseRoad = 1100100001;     // type 3, grade 5
constexpr uint32_t kWarehouseTree = 1100100002;     // type 3, grade 3
constexpr uint32_t kWarehouseLamp = 1100100003;     // type 3, grade 4
constexpr uint32_t kWarehouseLamp2 = 1100100004;    // type 3, grade 4
constexpr uint32_t kWarehouseHouse = 1100100005;    // types 3 and 17, grade 2
constexpr uint32_t kWarehouseSofa = 1100100006;     // type 11, placement row Indoor
constexpr uint32_t kWarehouseShelf = 1100100007;    // type 11, not Indoor
constexpr uint32_t kWarehouseStatue = 1100100008;   // grade 6
constexpr uint32_t kWarehouseFountain = 1100100009; // grade 7
constexpr uint32_t kWarehouseField = 1400001010;    // the farm field, grade 2
constexpr uint32_t kWarehouseUnlisted = 1199999999;

// Builds the same form ResetObjectId returns, so the result matches the keys of GetStorage and the
// ids in tabs: 1100100001 becomes 110010000100000000.
uint64_t WarehouseSid(uint32_t config) { return uint64_t{config} * IsoEditMode2::StorageScale; }

// The hooks capture this and read rows_ and furnished_ at call time, so a test can change either
// after Init and see the effect at the next query. Both are declared ahead of mode_ and therefore
// outlive it.
class IsoEditMode2Test : public ::testing::Test {
protected:
    void SetUp() override {
        // Each row reads {types, grade}. kWarehouseUnlisted is left out on purpose, as the id
        // whose lookup finds no row.
        rows_ = {{kWarehouseRoad, {{3}, 5}},  {kWarehouseTree, {{3}, 3}},  {kWarehouseLamp, {{3}, 4}},   {kWarehouseLamp2, {{3}, 4}},
                 {kWarehouseHouse, {{3, 17}, 2}}, {kWarehouseSofa, {{11}, 1}}, {kWarehouseShelf, {{11}, 1}}, {kWarehouseStatue, {{3}, 6}},
                 {kWarehouseFountain, {{3}, 7}}, {kWarehouseField, {{3}, 2}}};
        mode_.buildingRow = [this](uint32_t id) -> std::optional<IsoEditMode2::BuildingRow> {
            auto it = rows_.find(id);
            if (it == rows_.end()) return std::nullopt;
            return it->second;
        };
        mode_.indoorRow = [](uint32_t id) { return id == kWarehouseSofa; };
        mode_.hasFurnitureInHouse = [this](uint32_t id) { return furnished_.count(id) > 0; };
        // Counts calls, which lets the tests tell a change that was announced from one that
        // returned early.
        mode_.onStorageChange = [this] { ++events_; };
    }
    std::vector<uint64_t> TabIds(int32_t index) const {
        std::vector<uint64_t> ids;
        for (const auto& e : mode_.GetBuildingsByIndex(index)) ids.push_back(e.first);
        return ids;
    }
    // Returns 0 both for a net of 0 and for an id with no entry, so a check that nothing was
    // recorded at all has to look at GetActions itself.
    int32_t Action(uint32_t config) const {
        for (const auto& [sid, net] : mode_.GetActions())
            if (sid == WarehouseSid(config)) return net;
        return 0;
    }

    std::map<uint32_t, IsoEditMode2::BuildingRow> rows_;
    std::set<uint32_t> furnished_;
    IsoEditMode2 mode_;
    int events_ = 0;
    engine::ScopedLogCapture log_;
};

TEST_F(IsoEditMode2Test, StoringAndTakingOutCountsCopiesActionsAndEvents) {
    mode_.Init(true, {{kWarehouseRoad, 5, 1}});
    EXPECT_EQ(events_, 1);  // once per loaded entry
    EXPECT_TRUE(mode_.GetActions().empty());
    // A num of 0 returns before anything else, so the event count stays at 1.
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseTree), 9, 0);
    EXPECT_EQ(events_, 1);
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseTree), 9, 3);
    // Three copies less one leave 2, the net is 3 - 1 = 2, and the two calls bring the events from
    // 1 to 3.
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseTree), 9, -1);
    EXPECT_EQ(mode_.GetBuildingStorage(WarehouseSid(kWarehouseTree)), 2);
    EXPECT_EQ(Action(kWarehouseTree), 2);
    EXPECT_EQ(events_, 3);
    // Taking out more than stored takes out what there is and records just that.
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseTree), 9, -5);
    EXPECT_EQ(mode_.GetBuildingStorage(WarehouseSid(kWarehouseTree)), 0);
    // Only two copies were there, so -2 is recorded rather than -5, and the net is 2 - 2 = 0.
    EXPECT_EQ(Action(kWarehouseTree), 0);
    // The last copy takes the key with it, and the loop below checks that the kind left each tab
    // as well.
    EXPECT_EQ(mode_.GetStorage().count(WarehouseSid(kWarehouseTree)), 0u);
    for (int32_t t = 0; t < static_cast<int32_t>(mode_.TabCount()); ++t)
        for (uint64_t id : TabIds(t)) EXPECT_NE(id, WarehouseSid(kWarehouseTree));
    // A function id not stored takes out nothing.
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseRoad), 6, -1);
    // The stored copy has function id 5, so asking for 6 matches nothing and no action is
    // recorded.
    EXPECT_EQ(mode_.GetBuildingStorage(WarehouseSid(kWarehouseRoad)), 1);
    EXPECT_EQ(Action(kWarehouseRoad), 0);
    // Taking out what is not stored at all: logged, no action, no event.
    const int before = events_;
    // The lamp has no key in the storage, so the call returns before the refresh, unlike the
    // unmatched function id above.
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseLamp), 1, -1);
    EXPECT_TRUE(log_.Contains("Invalid Storage Change on Object: " + std::to_string(WarehouseSid(kWarehouseLamp))));
    EXPECT_EQ(events_, before);
    EXPECT_EQ(mode_.GetBuildingFuncId(WarehouseSid(kWarehouseRoad)), 5u);
    // Any facing of one kind shares its storage id.
    EXPECT_EQ(IsoEditMode2::ResetObjectId(WarehouseSid(kWarehouseRoad) + 3), WarehouseSid(kWarehouseRoad));
}

// The rows used here have type 3 alone, so outdoors they land in tab 2 and in the collecting tab
// 0, and both must show the same order.
TEST_F(IsoEditMode2Test, TabsKeepTheBestGradeFirstAndTheFieldAhead) {
    mode_.Init(true, {});
    auto store = [this](uint32_t id) { mode_.SetBuildingStorage(WarehouseSid(id), 1, 1); };
    store(kWarehouseRoad);
    store(kWarehouseTree);
    store(kWarehouseLamp);
    // Stored as grades 5, 3, 4: the lamp's 4 goes in before the tree's 3, which gives 5, 4, 3.
    EXPECT_EQ(TabIds(2), (std::vector<uint64_t>{WarehouseSid(kWarehouseRoad), WarehouseSid(kWarehouseLamp), WarehouseSid(kWarehouseTree)}));
    store(kWarehouseLamp2);
    // The comparison is strict, so a second grade 4 goes behind the first and ahead of the 3.
    EXPECT_EQ(TabIds(2), (std::vector<uint64_t>{WarehouseSid(kWarehouseRoad), WarehouseSid(kWarehouseLamp), WarehouseSid(kWarehouseLamp2), WarehouseSid(kWarehouseTree)}));
    store(kWarehouseField);
    store(kWarehouseStatue);  // the field counts as grade 6: a 6 goes after it
    store(kWarehouseFountain);
    // The field went to the front on arrival. The statue's 6 is not above the field's 6, so it
    // stops before the road's 5; the fountain's 7 is above 6 and goes ahead of the field.
    EXPECT_EQ(TabIds(2), (std::vector<uint64_t>{WarehouseSid(kWarehouseFountain), WarehouseSid(kWarehouseField), WarehouseSid(kWarehouseStatue), WarehouseSid(kWarehouseRoad), WarehouseSid(kWarehouseLamp),
                                                WarehouseSid(kWarehouseLamp2), WarehouseSid(kWarehouseTree)}));
    EXPECT_EQ(TabIds(0), TabIds(2));
    EXPECT_EQ(mode_.GetBuildingNum(2), 7);
    // More copies of a stored kind add no tab entry: still 7 kinds, but six with one copy and the
    // road with 3 make 9.
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseRoad), 2, 2);
    EXPECT_EQ(mode_.GetBuildingTotalNum(2), 9);
    // Tab 5 exists outdoors but holds nothing here, so the sum is 0.
    EXPECT_EQ(mode_.GetBuildingTotalNum(5), 0);
    EXPECT_EQ(mode_.GetBuildingId(2, 0), WarehouseSid(kWarehouseFountain));
}

TEST_F(IsoEditMode2Test, TabsOfTypesOutdoorsAndIndoors) {
    mode_.Init(true, {{kWarehouseHouse, 1, 1}});
    EXPECT_EQ(TabIds(2), std::vector<uint64_t>{WarehouseSid(kWarehouseHouse)});
    EXPECT_EQ(TabIds(1), std::vector<uint64_t>{WarehouseSid(kWarehouseHouse)});
    EXPECT_EQ(TabIds(0), std::vector<uint64_t>{WarehouseSid(kWarehouseHouse)});
    // The order follows the row's types {3, 17}, not the tab numbers.
    EXPECT_EQ(mode_.GetIndex(WarehouseSid(kWarehouseHouse)), (std::vector<int32_t>{2, 1}));

    // Three of the four stay out of the tabs, each for its own reason: the house's types have no
    // indoor tab, the shelf's type 11 has one but its Indoor flag is false, and the unlisted id
    // has no row.
    mode_.Init(false, {{kWarehouseHouse, 1, 1}, {kWarehouseSofa, 2, 1}, {kWarehouseShelf, 3, 1}, {kWarehouseUnlisted, 4, 1}});
    EXPECT_EQ(mode_.TabCount(), 5u);
    EXPECT_EQ(TabIds(0), std::vector<uint64_t>{WarehouseSid(kWarehouseSofa)});
    EXPECT_EQ(TabIds(1), std::vector<uint64_t>{WarehouseSid(kWarehouseSofa)});
    // Untabbed, yet stored.
    for (uint32_t id : {kWarehouseHouse, kWarehouseShelf, kWarehouseUnlisted}) EXPECT_EQ(mode_.GetBuildingStorage(WarehouseSid(id)), 1) << id;
    EXPECT_TRUE(log_.Contains("Invalid Object ID: " + std::to_string(WarehouseSid(kWarehouseUnlisted))));

    // Outdoors tab 1 is the house type and tab 5 is 5 + 1 = 6. Indoors tab 3 belongs to type 13,
    // and tab 6 matches no slot of the table, which gives -1.
    struct Case {
        bool outdoor;
        int32_t tab, type;
    } cases[] = {{true, 0, 0}, {true, 1, 17}, {true, 5, 6}, {false, 0, 0}, {false, 3, 13}, {false, 6, -1}};
    for (const Case& c : cases) {
        // Init is run per case because the mapping depends on the outdoor flag it sets.
        mode_.Init(c.outdoor, {});
        EXPECT_EQ(mode_.GetTypeByIndex(c.tab), c.type) << c.outdoor << " " << c.tab;
    }
}

TEST_F(IsoEditMode2Test, ChangedComparesStoredCopiesByLengthAndMembership) {
    mode_.Init(true, {{kWarehouseRoad, 1, 1}, {kWarehouseTree, 2, 2}});
    EXPECT_FALSE(mode_.IsChanged());
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseLamp), 7, 1);
    EXPECT_TRUE(mode_.IsChanged());
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseLamp), 7, -1);
    // Taking out the only lamp erases its key, so the map has the baseline's two keys again.
    EXPECT_FALSE(mode_.IsChanged());
    // [2, 2] becomes [2, 3]: same length, different copies.
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseTree), 3, 1);
    // Storing 3 before taking out a 2 goes through [2, 2, 3] to [2, 3]; the 3 is not in the
    // baseline's [2, 2], hence a change.
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseTree), 2, -1);
    EXPECT_TRUE(mode_.IsChanged());
    // Repeats are not counted: the same ids in other multiplicities compare equal.
    EXPECT_TRUE(IsoEditMode2::ListEquals({1, 1, 2}, {1, 2, 2}));
    EXPECT_TRUE(IsoEditMode2::ListEquals({1, 2, 2}, {2, 1, 2}));
    // Same length, but 3 is missing from the second list.
    EXPECT_FALSE(IsoEditMode2::ListEquals({1, 2, 3}, {1, 1, 2}));
    // The length check fails before membership is looked at.
    EXPECT_FALSE(IsoEditMode2::ListEquals({1, 2}, {1, 2, 2}));
    // [2, 2, 3] becomes [2, 3, 3]: the same ids, so nothing counts as changed.
    mode_.Init(true, {{kWarehouseTree, 2, 2}, {kWarehouseTree, 3, 1}});
    // The two Init entries share a kind and merge into one list, [2, 2, 3]. The steps pass through
    // [2, 3] to [2, 3, 3].
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseTree), 2, -1);
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseTree), 3, 1);
    EXPECT_FALSE(mode_.IsChanged());
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseTree), 3, 1);
    EXPECT_TRUE(mode_.IsChanged());  // one more copy
}

TEST_F(IsoEditMode2Test, StorageHousesAreTheFurnishedHousesStoredSinceInit) {
    constexpr uint32_t kWarehouseHouse2 = 1100100010, kWarehouseHouse3 = 1100100011, kWarehouseLost = 1100100012;
    rows_[kWarehouseHouse2] = {{17}, 1};
    rows_[kWarehouseHouse3] = {{17}, 1};
    rows_[kWarehouseLost] = {{17}, 1};
    furnished_ = {kWarehouseHouse, kWarehouseHouse2, kWarehouseHouse3, kWarehouseLost};
    // House2 is loaded rather than stored, so it has no action until it is taken out below, and
    // that leaves it at -1.
    mode_.Init(true, {{kWarehouseHouse2, 1, 1}});
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseHouse), 4, 1);
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseHouse), 4, -1);  // net 0 still counts
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseHouse2), 1, -1);  // net -1: was stored at Init
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseLost), 5, 1);
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseHouse3), 6, 1);
    mode_.SetBuildingStorage(WarehouseSid(kWarehouseRoad), 7, 1);  // not a house
    // The row goes only after the kind was stored, so the lookup fails inside GetStorageHouses.
    // House3 was stored after it and must still be returned, which shows the loop carries on.
    // Results follow the order of first change.
    rows_.erase(kWarehouseLost);
    EXPECT_EQ(mode_.GetStorageHouses(), (std::vector<uint64_t>{WarehouseSid(kWarehouseHouse), WarehouseSid(kWarehouseHouse3)}));
    EXPECT_TRUE(log_.Contains("Object Id Cannot find"));
    // Furniture is asked for at each query, so emptying the house drops it from the list without
    // any storage change.
    furnished_.erase(kWarehouseHouse3);
    EXPECT_EQ(mode_.GetStorageHouses(), std::vector<uint64_t>{WarehouseSid(kWarehouseHouse)});
}

TEST_F(IsoEditMode2Test, DisposeDropsTabsAndStorageAndTheSlotMakesTheFullForm) {
    mode_.Init(true, {{kWarehouseRoad, 1, 1}});
    mode_.Dispose();
    EXPECT_EQ(mode_.TabCount(), 0u);
    EXPECT_EQ(mode_.GetBuildingStorage(WarehouseSid(kWarehouseRoad)), 0);
    EXPECT_EQ(mode_.GetBuildingNum(0), 0);
    // Called without a setup, so the factory must cope with an empty function and still make the
    // mode.
    InstallIsoEditMode2Slot();
    auto made = home::CreateIsoEditMode2();
    EXPECT_NE(dynamic_cast<IsoEditMode2*>(made.get()), nullptr);
    // The factory outlives this test, so it is cleared here; what is created afterwards must no
    // longer be an IsoEditMode2.
    home::SetIsoEditMode2Factory(nullptr);
    EXPECT_EQ(dynamic_cast<IsoEditMode2*>(home::CreateIsoEditMode2().get()), nullptr);
}

// Without a hook of its own the mode asks the scripts' build-detail manager.
TEST(IsoEditMode2Scripts, StoredHousesAskTheScriptsWhetherTheyHoldFurniture) {
    // The script is read from disk under this directory, or under the working directory when the
    // variable is not set.
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    std::string script;
    ASSERT_TRUE(engine::FileReader::ReadAll(std::string(dir ? dir : ".") + "/assets/home/scripts/new_home_data_manager.lua", script));
    constexpr uint32_t house = 1100100005, bare = 1100100015;
    auto storeBoth = [&](IsoEditMode2& mode) {
        // Both ids get the same house row, so only the script's answer can tell them apart.
        mode.buildingRow = [](uint32_t) -> std::optional<IsoEditMode2::BuildingRow> { return IsoEditMode2::BuildingRow{{3, 17}, 2}; };
        mode.Init(true, {});
        mode.SetBuildingStorage(uint64_t{house} * IsoEditMode2::StorageScale, 0, 1);
        mode.SetBuildingStorage(uint64_t{bare} * IsoEditMode2::StorageScale, 0, 1);
        return mode.GetStorageHouses();
    };
    engine::ScopedLogCapture log;
    {
        // The inner block bounds the life of env: the bindings go in first, then the script runs,
        // then the manager attaches to it. Leaving the block destroys env for the check that
        // follows.
        Lua::Env env;
        home::NewHomeSystemDataManager::InstallBindings(env);
        env.DoString(script, "new_home_data_manager.lua");
        ASSERT_TRUE(home::NewHomeSystemDataManager::Instance().Init(env));
        // Only house is registered with the script, so bare must be missing from the result.
        env.DoString("NewHomeSystemDataManager.buildObjectDetailManager:Store(" + std::to_string(house) + ")");
        IsoEditMode2 mode;
        EXPECT_EQ(storeBoth(mode), std::vector<uint64_t>{uint64_t{house} * IsoEditMode2::StorageScale});
    }
    // The machine is gone: a failing script counts as an empty house, logged.
    IsoEditMode2 mode;
    // The hook catches the exception, logs it and answers false, so neither house is listed and
    // nothing escapes to the caller.
    EXPECT_TRUE(storeBoth(mode).empty());
    EXPECT_TRUE(log.Contains("IsoEditMode2 HasFurnitureInHouse"));
}

}  // namespace
}  // namespace storyworld
