/*
 * Checks the mutex and isolated slot rules against an in-memory world, with config tables written
 * as rows of text. The fixture closes the loop the rules depend on: a patch sent with mutual
 * exclusion on calls back into the rules, and the selection reaches them through a hook. Tests
 * store choices, set what the scene shows, run a rule and then compare shown styles with stored
 * ones. Changes sent as patches are queued, so a test applies them before it looks.
 */
#include "storyworld/furniture/furniture_slot_mutex.h"

#include <gtest/gtest.h>

#include <set>

#include "data/storage/int_array2_data_manager.h"
#include "data/storage/user_data_folder.h"
#include "runtime/core/singleton.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/memory_world.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace storyworld {
namespace {
namespace furniture_slot_mutex_test {

using testing::MemoryWorld;

std::string Num(int64_t v) { return std::to_string(v); }

class SlotRulesTest : public ::testing::Test {
protected:
    // The hook follows its mutex pointer without a check, so the pointer is set here, before a
    // test hands hooks to sel.Init.
    void SetUp() override {
        Global::Singleton::ResetForTests();
        storage::UserDataFolder::Set("/acct");
        world.AddArea(4, 4, {2, 3, 5});
        world.AddArea(5, 2, {2, 3});
        // The scene runs the rules for every patch sent with mutual exclusion on.
        world.onMutex = [this](int64_t fid, bool preview) { mutex.ChangeToMutexFurniture(fid, preview); };
        hooks.mutex = &mutex;
    }
    // The rules are disposed before the selection they point to. The stored data is cleared before
    // the singletons are reset, while GetInstance still returns the manager the test filled.
    void TearDown() override {
        mutex.Dispose();
        isolated.Dispose();
        sel.Dispose();
        Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
        Global::Singleton::ResetForTests();
    }
    void Put(const char* root, const char* name, const std::string& rows) { testing::PutTable(folder, root, name, rows); }
    // The node's fid with style 0, the form in which the mutex rows name a slot.
    int64_t Node(int32_t area, int32_t node) const { return world.Fid(area, node, 0); }
    // Main slot (4, 0); mutex slots (4, 1) and (5, 0).
    void StartWithRule() {
        // The rule spans areas 4 and 5, so a test can see a run for one area reach a slot of the
        // other.
        Put("FurnitureSlotMutexTable", FurnitureSlotMutexTable1::FurnitureSlotMutexName,
            "{ \"MainKey\": " + Num(Node(4, 0)) + ", \"MutexKey\": [" + Num(Node(4, 1)) + ", " + Num(Node(5, 0)) + "] }");
        sel.Init(world, false, &hooks);
        // With no solo furniture passed, no choice is held back for a missing module.
        mutex.Init(world, sel, nullptr, folder.manager);
    }

    struct Hooks : IFurnitureSelectionHooks {
        FurnitureSlotMutexExtend* mutex = nullptr;
        std::optional<std::vector<int64_t>> MutexSlotsOfMain(int64_t fid) override { return mutex->MutexSlotsOfMain(fid); }
    } hooks;
    // The order matters at destruction: the selection and both rule objects work on world and
    // folder, so they are declared after them and destroyed first.
    MemoryWorld world{1, 8};
    tables::testing::TableFolder folder;
    FurnitureSelectedDataManager sel;
    FurnitureSlotMutexExtend mutex;
    IsolateFurnitureSlot isolated;
};

TEST_F(SlotRulesTest, RuleLookups) {
    StartWithRule();
    EXPECT_TRUE(mutex.CheckIsMutexFur(world.Fid(4, 0, 3, 7)));  // style and state digits find the node's rule
    EXPECT_TRUE(mutex.CheckIsMutexFur(world.Fid(5, 0, 2)));
    EXPECT_FALSE(mutex.CheckIsMutexFur(world.Fid(4, 2, 2)));
    EXPECT_EQ(mutex.GetMutexKeyArrayByFid(world.Fid(4, 0, 2)), (std::vector<int64_t>{Node(4, 1), Node(5, 0)}));
    // The lookup runs from the main slot to its mutex slots only. A mutex slot gets an empty list,
    // even though CheckIsMutexFur accepts both kinds.
    EXPECT_TRUE(mutex.GetMutexKeyArrayByFid(Node(4, 1)).empty());

    // Related slots stay within the area asked about: (4, 1) and its main slot (4, 0) bring each
    // other, in that order, while (5, 0) of the same rule is left out. A slot without a rule, (4,
    // 3), yields just itself.
    struct Case {
        int64_t fid;
        std::vector<int64_t> want;
    } cases[] = {{Node(4, 1), {Node(4, 1), Node(4, 0)}}, {Node(4, 0), {Node(4, 1), Node(4, 0)}}, {Node(4, 3), {Node(4, 3)}}};
    for (auto& c : cases) {
        std::vector<int64_t> got;
        mutex.GetRelateFnId4SlotMutex(c.fid, got, false);
        EXPECT_EQ(got, c.want) << c.fid;
    }
    // Without a rule file, Init still succeeds and no slot counts as exclusive.
    FurnitureSlotMutexExtend none;
    tables::testing::TableFolder empty;
    none.Init(world, sel, nullptr, empty.manager);
    EXPECT_FALSE(none.CheckIsMutexFur(Node(4, 0)));
}

TEST_F(SlotRulesTest, AreaStateAtBuild) {
    StartWithRule();
    // This changes the scene only and stores no choice. The rule decides by stored choices, so
    // style 3 survives the next call.
    world.ForceSetFnProperty(4, 1, FnPropertyType::Style, world.Fid(4, 1, 3));
    mutex.InitAreaSlotMutexState(4);  // no stored choice for the main slot: untouched
    EXPECT_EQ(world.StyleOf(4, 1), world.Fid(4, 1, 3));

    // Both sides now have a stored choice: style 5 for the main slot, style 3 for (5, 0). The main
    // slot wins, so it shows 5 and both mutex slots go empty, the one in area 5 included.
    sel.ForceApply(world.Fid(4, 0, 5));
    sel.ForceApply(world.Fid(5, 0, 3));
    mutex.InitAreaSlotMutexState(4);
    EXPECT_EQ(world.StyleOf(4, 0), world.Fid(4, 0, 5));
    EXPECT_EQ(world.StyleOf(4, 1), 0);
    EXPECT_EQ(world.StyleOf(5, 0), 0);
    // Area 5 holds only a mutex slot: the first rule that named it is processed.
    world.ForceSetFnProperty(5, 0, FnPropertyType::Style, world.Fid(5, 0, 3));
    mutex.InitAreaSlotMutexState(5);
    EXPECT_EQ(world.StyleOf(5, 0), 0);

    // The main furniture's module is missing: the mutex slots show their own choices.
    Put("SoloFurnitureDLCTable", SoloFurnitureDLCData::SoloFurnitureDlcName, "{ \"MainKey\": " + Num(world.Fid(4, 0, 5)) + ", \"DlcID\": 3 }");
    // HasModule answers true, so the refused area download alone makes the furniture of DlcID 3
    // count as missing.
    struct NoModules : IContentModules {
        bool IsAreaDownloaded(int32_t) override { return false; }
        bool HasModule(const std::string&) override { return true; }
    };
    // The manager is a static member, so it has to be reset at the end of the test or later tests
    // would inherit it.
    SoloFurnitureDLCExtend::DlcManager = std::make_shared<NoModules>();
    SoloFurnitureDLCExtend solo;
    solo.Init(folder.manager);
    // Init runs again on the same object, this time with the solo furniture; the stored choices in
    // sel are kept.
    mutex.Init(world, sel, &solo, folder.manager);
    mutex.InitAreaSlotMutexState(4);
    // Main style 5 is stored but cannot be shown, so the slot stays empty. (5, 0) returns to its
    // stored 3, and (4, 1) has no stored choice to return to.
    EXPECT_EQ(world.StyleOf(4, 0), 0);
    EXPECT_EQ(world.StyleOf(5, 0), world.Fid(5, 0, 3));
    EXPECT_EQ(world.StyleOf(4, 1), 0);
    SoloFurnitureDLCExtend::DlcManager.reset();
    solo.Dispose();
}

TEST_F(SlotRulesTest, ChoosingAMutexSlot) {
    StartWithRule();
    sel.ForceApply(world.Fid(5, 0, 3));
    // Main empty: only empty mutex slots with a stored choice are filled (a preview fills the rest with style 2).
    mutex.ChangeToMutexFurniture(world.Fid(4, 1, 2), false);
    world.ApplyPatches();
    EXPECT_EQ(world.StyleOf(5, 0), world.Fid(5, 0, 3));
    EXPECT_EQ(world.StyleOf(4, 1), 0);
    // Emptying (5, 0) by force leaves its stored style 3 in place; only the scene changes.
    world.ForceSetFnProperty(5, 0, FnPropertyType::Style, 0);
    mutex.ChangeToMutexFurniture(world.Fid(5, 0, 2), true);
    world.ApplyPatches();
    EXPECT_EQ(world.StyleOf(4, 1), world.Fid(4, 1, 2));

    // Main shows furniture: choosing a mutex slot caches its emptying; a cancel brings it back.
    world.ForceSetFnProperty(4, 1, FnPropertyType::Style, 0);
    // The scene is set so that the main slot shows style 3 and (4, 1) is empty before the mutex
    // slot is chosen.
    world.ForceSetFnProperty(4, 0, FnPropertyType::Style, world.Fid(4, 0, 3));
    sel.Select(world.Fid(4, 1, 5), world.GetFidStruct(world.Fid(4, 1, 5)), false, true);
    world.ApplyPatches();
    EXPECT_EQ(world.StyleOf(4, 0), 0);
    EXPECT_EQ(world.StyleOf(4, 1), world.Fid(4, 1, 5));
    sel.SelectCancel();
    world.ApplyPatches();
    EXPECT_EQ(world.StyleOf(4, 0), world.Fid(4, 0, 3));

    // Choosing the main slot empties the mutex slots.
    world.ForceSetFnProperty(4, 1, FnPropertyType::Style, world.Fid(4, 1, 2));
    sel.Select(world.Fid(4, 0, 5), world.GetFidStruct(world.Fid(4, 0, 5)), false, true);
    world.ApplyPatches();
    EXPECT_EQ(world.StyleOf(4, 1), 0);
    EXPECT_EQ(world.StyleOf(4, 0), world.Fid(4, 0, 5));

    // Before a preview the shown style of a slot without a choice is stored.
    world.ForceSetFnProperty(4, 2, FnPropertyType::Style, world.Fid(4, 2, 3));
    // Slot (4, 2) belongs to no rule; its shown style 3 becomes the stored index 3.
    mutex.SavePreSelectResult(Node(4, 2));
    EXPECT_EQ(sel.GetOperator(4)->GetSelectedIndex(2), 3);
}

TEST_F(SlotRulesTest, IsolatedSlots) {
    struct Gifts : IGiftAcquisitions {
        // Gift 30 is owned from the start, so a replacement gift tied to it can be granted.
        std::set<int32_t> acquired{30};
        std::vector<int32_t> applied;
        bool IsInitialized() const override { return true; }
        bool IsAcquired(int32_t g) override { return acquired.count(g) > 0; }
        bool Acquired(int32_t g) override { return acquired.insert(g).second; }
        void ForceSelectFs4Gift(int32_t g) override { applied.push_back(g); }
    } gifts;
    // Builds one table row; empty vectors become "[]", which the row of the other world uses.
    auto row = [&](int64_t fn, std::vector<int64_t> styles, std::vector<int> styleGifts, std::vector<int> replace, int def) {
        auto list = [](auto v) {
            std::string s;
            for (auto x : v) s += (s.empty() ? "" : ",") + std::to_string(x);
            return "[" + s + "]";
        };
        return "{ \"FN\": " + Num(fn) + ", \"FStyles\": " + list(styles) + ", \"FStyleGiftIDs\": " + list(styleGifts) +
               ", \"ReplaceGiftID\": " + list(replace) + ", \"DefaultAcquired\": " + std::to_string(def) + " }";
    };
    Put("IsolateFurnitureSlotTable", IsolateFurnitureSlot::SoloFurnitureDlcName,
        row(world.Fid(4, 2, 3), {world.Fid(4, 2, 3, 4), world.Fid(4, 2, 5)}, {30, 0}, {31, 32}, 0) + "," +
            row(world.Fid(4, 3, 2), {world.Fid(4, 3, 3)}, {0}, {40}, 1) + "," + row(world.Fid(4, 1, 2), {1, 2}, {0}, {41}, 1) + "," +
            row(IsometricSceneUtility::CreateFid(2, 4, 1, 0, 2, 0), {}, {}, {}, 0));
    sel.Init(world, false);
    // Stored before Init, because Init compares the stored style with the row's styles to decide
    // whether a granted gift is also applied.
    sel.ForceApply(world.Fid(4, 2, 3));
    isolated.Init(1, world, sel, gifts, folder.manager);
    // Row 1: gift 31 through its style gift 30, and applied (stored style 3 matches);
    // 32 has no style gift. Row 2: acquired by default, not applied (style 2 stored is no choice).
    EXPECT_EQ(gifts.acquired, (std::set<int32_t>{30, 31, 40}));
    EXPECT_EQ(gifts.applied, std::vector<int32_t>{31});
    EXPECT_EQ(sel.GetOperator(4)->GetSelectedIndex(3), 2);
    // Unequal lengths: locked only.
    EXPECT_EQ(sel.GetOperator(4)->GetSelectedIndex(1), 0);
    for (int n : {1, 2, 3}) EXPECT_TRUE(world.IsLockFn(4, n)) << n;
    // The last row names node 0 of area 4 but in world 2. Init ran for world 1, so the slot stays
    // unlocked.
    EXPECT_FALSE(world.IsLockFn(4, 0));
}

TEST_F(SlotRulesTest, AGiftTheStoreRefusesAcquiresNothingAfterIt) {
    struct FullStore : IGiftAcquisitions {
        std::set<int32_t> acquired{30};
        std::vector<int32_t> asked;
        bool IsInitialized() const override { return true; }
        bool IsAcquired(int32_t g) override { return acquired.count(g) > 0; }
        // No room for 31; 32 would still fit.
        bool Acquired(int32_t g) override {
            // Recorded before the refusal, so the list shows each request, refused ones included.
            asked.push_back(g);
            return g != 31 && acquired.insert(g).second;
        }
        void ForceSelectFs4Gift(int32_t) override {}
    } gifts;
    // 31 through its style gift 30, then 32 through 31.
    Put("IsolateFurnitureSlotTable", IsolateFurnitureSlot::SoloFurnitureDlcName,
        "{ \"FN\": " + Num(world.Fid(4, 2, 3)) + ", \"FStyles\": [" + Num(world.Fid(4, 2, 3, 4)) + "," +
            Num(world.Fid(4, 2, 5)) + "], \"FStyleGiftIDs\": [30, 31], \"ReplaceGiftID\": [31, 32], \"DefaultAcquired\": 0 }");
    sel.Init(world, false);
    isolated.Init(1, world, sel, gifts, folder.manager);
    // Gift 30 is owned, so 31 is asked for and refused. Gift 32 depends on 31, which is still not
    // owned, so it is never asked for although it would fit.
    EXPECT_EQ(gifts.asked, std::vector<int32_t>{31});
    EXPECT_EQ(gifts.acquired, std::set<int32_t>{30});
}

}  // namespace furniture_slot_mutex_test
}  // namespace
}  // namespace storyworld
