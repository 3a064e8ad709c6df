/*
 * Checks the edit mode's storage: how many copies of each kind are held, the net change since
 * Init, the sorted tabs and the comparison with the starting state. Init loads the baseline,
 * SetBuildingStorage adds or takes out copies under a function id, and the queries are read after
 * that. The fixture answers the mode's lookups from its own maps, so a test can change a row or a
 * furnished house midway and see the effect on the next query.
 */
#include "storyworld/homefeatures/iso_edit_mode2.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/log_console.h"

namespace storyworld {
namespace {

// Config ids of the sample rows.
constexpr uint32_t kRoad = 1100100001;     // type 3, grade 5
constexpr uint32_t kTree = 1100100002;     // type 3, grade 3
constexpr uint32_t kLamp = 1100100003;     // type 3, grade 4
constexpr uint32_t kLamp2 = 1100100004;    // type 3, grade 4
constexpr uint32_t kHouse = 1100100005;    // types 3 and 17, grade 2
constexpr uint32_t kSofa = 1100100006;     // type 11, placement row Indoor
// Shares its type with the sofa, so a difference between the two can only come from the placement
// row.
constexpr uint32_t kShelf = 1100100007;    // type 11, not Indoor
constexpr uint32_t kStatue = 1100100008;   // grade 6
constexpr uint32_t kFountain = 1100100009; // grade 7
constexpr uint32_t kField = 1400001010;    // the farm field, grade 2
// Left out of the fixture's rows on purpose, to stand for an id the config doesn't know.
constexpr uint32_t kUnlisted = 1199999999;

// Widened before multiplying, because the ids nearly fill 32 bits: 1100100001 x 4 = 4400400004 is
// already too large.
uint64_t Sid(uint32_t config) { return uint64_t{config} * IsoEditMode2::StorageScale; }

class IsoEditMode2Test : public ::testing::Test {
protected:
    void SetUp() override {
        rows_ = {{kRoad, {{3}, 5}},  {kTree, {{3}, 3}},  {kLamp, {{3}, 4}},   {kLamp2, {{3}, 4}},
                 {kHouse, {{3, 17}, 2}}, {kSofa, {{11}, 1}}, {kShelf, {{11}, 1}}, {kStatue, {{3}, 6}},
                 {kFountain, {{3}, 7}}, {kField, {{3}, 2}}};
        // The lookups read the maps on each call, so later changes to rows_ and furnished_ count
        // at once.
        mode_.buildingRow = [this](uint32_t id) -> std::optional<IsoEditMode2::BuildingRow> {
            auto it = rows_.find(id);
            if (it == rows_.end()) return std::nullopt;
            return it->second;
        };
        mode_.indoorRow = [](uint32_t id) { return id == kSofa; };
        mode_.hasFurnitureInHouse = [this](uint32_t id) { return furnished_.count(id) > 0; };
        mode_.onStorageChange = [this] { ++events_; };
    }
    // Keeps the tab's order, so comparing the result also checks the sorting.
    std::vector<uint64_t> TabIds(int32_t index) const {
        std::vector<uint64_t> ids;
        for (const auto& e : mode_.GetBuildingsByIndex(index)) ids.push_back(e.first);
        return ids;
    }
    // Gives 0 both for a kind with no action and for one whose changes cancel out; a test can't
    // tell the two apart through this.
    int32_t Action(uint32_t config) const {
        for (const auto& [sid, net] : mode_.GetActions())
            if (sid == Sid(config)) return net;
        return 0;
    }

    std::map<uint32_t, IsoEditMode2::BuildingRow> rows_;
    std::set<uint32_t> furnished_;
    IsoEditMode2 mode_;
    int events_ = 0;
    engine::ScopedLogCapture log_;
};

TEST_F(IsoEditMode2Test, StoringAndTakingOutCountsCopiesActionsAndEvents) {
    // Each entry is a config id, a function id and a number of copies. Loaded copies are the
    // baseline and leave no action.
    mode_.Init(true, {{kRoad, 5, 1}});
    EXPECT_EQ(events_, 1);  // once per loaded entry
    EXPECT_TRUE(mode_.GetActions().empty());
    // A change of 0 raises no event.
    mode_.SetBuildingStorage(Sid(kTree), 9, 0);
    EXPECT_EQ(events_, 1);
    mode_.SetBuildingStorage(Sid(kTree), 9, 3);
    mode_.SetBuildingStorage(Sid(kTree), 9, -1);
    EXPECT_EQ(mode_.GetBuildingStorage(Sid(kTree)), 2);
    EXPECT_EQ(Action(kTree), 2);
    // One event from loading and one for each of the two real changes.
    EXPECT_EQ(events_, 3);
    // Taking out more than stored takes out what there is and records just that.
    mode_.SetBuildingStorage(Sid(kTree), 9, -5);
    EXPECT_EQ(mode_.GetBuildingStorage(Sid(kTree)), 0);
    // 3 - 1 = 2 copies were left, so asking for 5 takes out 2 and the net action is 2 - 2 = 0.
    EXPECT_EQ(Action(kTree), 0);
    // The last copy takes the kind's entry with it, and its place in the tabs too.
    EXPECT_EQ(mode_.GetStorage().count(Sid(kTree)), 0u);
    for (int32_t t = 0; t < static_cast<int32_t>(mode_.TabCount()); ++t)
        for (uint64_t id : TabIds(t)) EXPECT_NE(id, Sid(kTree));
    // A function id not stored takes out nothing.
    mode_.SetBuildingStorage(Sid(kRoad), 6, -1);
    EXPECT_EQ(mode_.GetBuildingStorage(Sid(kRoad)), 1);
    EXPECT_EQ(Action(kRoad), 0);
    // Taking out what is not stored at all: logged, no action, no event.
    const int before = events_;
    mode_.SetBuildingStorage(Sid(kLamp), 1, -1);
    EXPECT_TRUE(log_.Contains("Invalid Storage Change on Object: " + std::to_string(Sid(kLamp))));
    EXPECT_EQ(events_, before);
    EXPECT_EQ(mode_.GetBuildingFuncId(Sid(kRoad)), 5u);
    // Any facing of one kind shares its storage id.
    EXPECT_EQ(IsoEditMode2::ResetObjectId(Sid(kRoad) + 3), Sid(kRoad));
}

TEST_F(IsoEditMode2Test, TabsKeepTheBestGradeFirstAndTheFieldAhead) {
    mode_.Init(true, {});
    auto store = [this](uint32_t id) { mode_.SetBuildingStorage(Sid(id), 1, 1); };
    store(kRoad);
    store(kTree);
    store(kLamp);
    // Grades 5, 4 and 3, although the lamp was stored last.
    EXPECT_EQ(TabIds(2), (std::vector<uint64_t>{Sid(kRoad), Sid(kLamp), Sid(kTree)}));
    store(kLamp2);
    // Among equal grades the one stored later goes behind.
    EXPECT_EQ(TabIds(2), (std::vector<uint64_t>{Sid(kRoad), Sid(kLamp), Sid(kLamp2), Sid(kTree)}));
    store(kField);
    store(kStatue);  // the field counts as grade 6: a 6 goes after it
    store(kFountain);
    // The field's row says grade 2, yet it sorts as a 6: behind the fountain's 7 and ahead of the
    // statue, which is also a 6 but came later.
    EXPECT_EQ(TabIds(2), (std::vector<uint64_t>{Sid(kFountain), Sid(kField), Sid(kStatue), Sid(kRoad), Sid(kLamp),
                                                Sid(kLamp2), Sid(kTree)}));
    EXPECT_EQ(TabIds(0), TabIds(2));
    // This counts kinds, while the total below counts copies: seven kinds with one copy each, then
    // two more roads under another function id, make 7 + 2 = 9.
    EXPECT_EQ(mode_.GetBuildingNum(2), 7);
    mode_.SetBuildingStorage(Sid(kRoad), 2, 2);
    EXPECT_EQ(mode_.GetBuildingTotalNum(2), 9);
    EXPECT_EQ(mode_.GetBuildingTotalNum(5), 0);
    EXPECT_EQ(mode_.GetBuildingId(2, 0), Sid(kFountain));
}

TEST_F(IsoEditMode2Test, TabsOfTypesOutdoorsAndIndoors) {
    mode_.Init(true, {{kHouse, 1, 1}});
    EXPECT_EQ(TabIds(2), std::vector<uint64_t>{Sid(kHouse)});
    EXPECT_EQ(TabIds(1), std::vector<uint64_t>{Sid(kHouse)});
    EXPECT_EQ(TabIds(0), std::vector<uint64_t>{Sid(kHouse)});
    // The order follows the row's types, 3 and then 17, and is not sorted by tab. Tab 0 is not
    // named, though it lists the house as well.
    EXPECT_EQ(mode_.GetIndex(Sid(kHouse)), (std::vector<int32_t>{2, 1}));

    // A second Init starts over: the house, already stored once, must count 1 below and not 2.
    mode_.Init(false, {{kHouse, 1, 1}, {kSofa, 2, 1}, {kShelf, 3, 1}, {kUnlisted, 4, 1}});
    EXPECT_EQ(mode_.TabCount(), 5u);
    EXPECT_EQ(TabIds(0), std::vector<uint64_t>{Sid(kSofa)});
    EXPECT_EQ(TabIds(1), std::vector<uint64_t>{Sid(kSofa)});
    // Untabbed, yet stored.
    for (uint32_t id : {kHouse, kShelf, kUnlisted}) EXPECT_EQ(mode_.GetBuildingStorage(Sid(id)), 1) << id;
    EXPECT_TRUE(log_.Contains("Invalid Object ID: " + std::to_string(Sid(kUnlisted))));

    struct Case {
        bool outdoor;
        int32_t tab, type;
    } cases[] = {{true, 0, 0}, {true, 1, 17}, {true, 5, 6}, {false, 0, 0}, {false, 3, 13}, {false, 6, -1}};
    for (const Case& c : cases) {
        mode_.Init(c.outdoor, {});
        EXPECT_EQ(mode_.GetTypeByIndex(c.tab), c.type) << c.outdoor << " " << c.tab;
    }
}

TEST_F(IsoEditMode2Test, ChangedComparesStoredCopiesAsMultisets) {
    mode_.Init(true, {{kRoad, 1, 1}, {kTree, 2, 2}});
    EXPECT_FALSE(mode_.IsChanged());
    mode_.SetBuildingStorage(Sid(kLamp), 7, 1);
    EXPECT_TRUE(mode_.IsChanged());
    // Taking the lamp out again must leave no trace, such as an empty entry, that would count as a
    // change.
    mode_.SetBuildingStorage(Sid(kLamp), 7, -1);
    EXPECT_FALSE(mode_.IsChanged());
    // [2, 2] becomes [2, 3]: same length, different copies.
    mode_.SetBuildingStorage(Sid(kTree), 3, 1);
    mode_.SetBuildingStorage(Sid(kTree), 2, -1);
    EXPECT_TRUE(mode_.IsChanged());
    // Both lists have the same length and hold the same values, so only counting the copies of
    // each value tells them apart.
    EXPECT_FALSE(IsoEditMode2::ListEquals({1, 1, 2}, {1, 2, 2}));
    EXPECT_TRUE(IsoEditMode2::ListEquals({1, 2, 2}, {2, 1, 2}));
}

TEST_F(IsoEditMode2Test, StorageHousesAreTheFurnishedHousesStoredSinceInit) {
    constexpr uint32_t kHouse2 = 1100100010, kHouse3 = 1100100011, kLost = 1100100012;
    rows_[kHouse2] = {{17}, 1};
    rows_[kHouse3] = {{17}, 1};
    rows_[kLost] = {{17}, 1};
    furnished_ = {kHouse, kHouse2, kHouse3, kLost};
    mode_.Init(true, {{kHouse2, 1, 1}});
    mode_.SetBuildingStorage(Sid(kHouse), 4, 1);
    mode_.SetBuildingStorage(Sid(kHouse), 4, -1);  // net 0 still counts
    // Stored at Init and taken out since, so this house must not be listed.
    mode_.SetBuildingStorage(Sid(kHouse2), 1, -1);  // net -1: was stored at Init
    mode_.SetBuildingStorage(Sid(kLost), 5, 1);
    mode_.SetBuildingStorage(Sid(kHouse3), 6, 1);
    mode_.SetBuildingStorage(Sid(kRoad), 7, 1);  // not a house
    // The row disappears after the house was stored, so the lookup fails during the query, which
    // must log it and go on with the others.
    rows_.erase(kLost);
    EXPECT_EQ(mode_.GetStorageHouses(), (std::vector<uint64_t>{Sid(kHouse), Sid(kHouse3)}));
    EXPECT_TRUE(log_.Contains("Object Id Cannot find"));
    furnished_.erase(kHouse3);
    // Whether a house is furnished is asked anew on each call and not remembered from the time it
    // was stored.
    EXPECT_EQ(mode_.GetStorageHouses(), std::vector<uint64_t>{Sid(kHouse)});
}

TEST_F(IsoEditMode2Test, DisposeDropsTabsAndStorageAndTheSlotMakesTheFullForm) {
    mode_.Init(true, {{kRoad, 1, 1}});
    mode_.Dispose();
    EXPECT_EQ(mode_.TabCount(), 0u);
    EXPECT_EQ(mode_.GetBuildingStorage(Sid(kRoad)), 0);
    // With no tabs left, even index 0 is out of range and must give 0.
    EXPECT_EQ(mode_.GetBuildingNum(0), 0);
    InstallIsoEditMode2Slot();
    auto made = home::CreateIsoEditMode2();
    EXPECT_NE(dynamic_cast<IsoEditMode2*>(made.get()), nullptr);
    // The factory is shared state, so it is reset here; otherwise later tests would get the full
    // form too.
    home::SetIsoEditMode2Factory(nullptr);
    EXPECT_EQ(dynamic_cast<IsoEditMode2*>(home::CreateIsoEditMode2().get()), nullptr);
}

}  // namespace
}  // namespace storyworld
