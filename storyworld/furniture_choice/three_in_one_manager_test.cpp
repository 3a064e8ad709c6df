/*
 * Drives the ThreeInOneManager singleton through whole openings of its view against an in-memory
 * world and a small style table. The fixture installs the data, highlight and event hooks, then a
 * long tap opens the view and the tests answer it with OnChange, CheckPreView, OnCancel or
 * OnConfirm, directly or from Lua. Results are read back from three places: the callback's
 * reasons, the events observed and the preview or selection held for area 4. A static hook stands
 * in for a running cut-scene, under which a confirm is announced at once but applied later. The
 * last test replays seeded random call sequences to check that a callback runs at most once.
 */
#include "storyworld/furniture_choice/three_in_one_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "data/storage/int_array2_data_manager.h"
#include "data/storage/user_data_folder.h"
#include "engine/log_console.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_env.h"
#include "storyworld/furniture_choice/three_in_one_manager_lua.h"
#include "storyworld/furniture/furniture_highlights.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/testing/config_tables.h"
#include "storyworld/testing/memory_world.h"
#include "tables/table_test_support.h"

namespace storyworld {
namespace {
namespace three_in_one_manager_test {

using testing::MemoryWorld;
using Ev = Core::Event::GameEventDef;
using Reason = ThreeInOneFinishReason;

// Remembers the fid that was last told to blink, with 0 for none, so a test can check which style
// the manager highlights. The group calls do nothing because no test here looks at them.
struct ChoiceBlinks final : IFurnitureHighlights {
    void OpenFurnitureGroupTwinkle(std::span<const int64_t>) override {}
    void CloseFurnitureGroupTwinkle() override {}
    void CloseFurnitureTwinkle() override { blinking = 0; }
    void OpenFurnitureTwinkle(int64_t fnId) override { blinking = fnId; }
    int64_t blinking = 0;
};

class ThreeInOneTest : public ::testing::Test {
protected:
    // The order matters: singletons are reset first so that nothing from an earlier test survives,
    // the table is written before it is opened, and the selection is ready before data.context
    // points to it.
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        Global::Singleton::ResetForTests();
        storage::UserDataFolder::Set("/acct");
        IsometricAreaTable& area = world.AddArea(4, 3, {2, 3, 5, 6});
        // Node 0 offers three styles, the middle one without an icon; node 1 two.
        const std::string rows = Row(0, {{2, "icon/a"}, {3, ""}, {5, "icon/c"}}) + "," + Row(1, {{2, "icon/d"}, {6, "icon/e"}});
        testing::PutTable(folder, "RunTimeFnInfo", "Fn/w1a4.bin", rows, "FnGroupInfos");
        area.SetFnIconTable(tables::KeptTable<FIDConfig::RunTimeFnInfo>::Open(folder.manager, "Fn/w1a4.bin"));
        selection.Init(world, false);
        // The context holds plain pointers to fixture members, which is why TearDown clears
        // ThreeInOneData::Current before those members go.
        data.context = {&world, &selection, nullptr, nullptr};
        ThreeInOneData::Current = &data;
        IFurnitureHighlights::Installed = &blinks;
        // One observer per event id feeds the same list, so events holds the ids in the order they
        // were posted across all five kinds.
        for (uint32_t id : {Ev::ThreeInOneEnter, Ev::ThreeInOneExit, Ev::ThreeInOneConfirm, Ev::ThreeInOneCancel, Ev::ThreeInOneTokenNotEnough})
            observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(id, [this](Core::Event::GameEvent& e) {
                events.push_back(e.ID());
                // The payload must be a ThreeInOneEnterData in the first slot; at(0) and any_cast
                // throw on anything else, which fails the test.
                if (e.ID() == Ev::ThreeInOneEnter) enter = std::any_cast<ThreeInOneEnterData>(e.Data().at(0));
                // Copies the group and entry as they stand while the event is being handled, so a
                // later change to data cannot alter what was recorded.
                if (e.ID() == Ev::ThreeInOneConfirm) confirmed.push_back({data.CurFnId, data.CurSelectIdx});
            }));
    }
    // The observers capture the fixture, so they are unregistered before it is destroyed.
    // IsTimelineFinished is cleared here as well because some tests leave it holding a reference
    // to one of their own locals.
    void TearDown() override {
        for (uint32_t o : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
        ThreeInOneManager::IsTimelineFinished = nullptr;
        ThreeInOneData::Current = nullptr;
        IFurnitureHighlights::Installed = nullptr;
        selection.Dispose();
        // The stored arrays are emptied while their manager can still be reached; the reset after
        // it discards the singletons.
        Global::Singleton::GetInstance<storage::IntArray2DataManager>()->ClearAllData();
        Global::Singleton::ResetForTests();
    }
    // Builds one JSON table row whose FId, IconPath and GivingType arrays run in parallel, so the
    // same position describes one style in all three. Row(1, {{2, "icon/d"}, {6, "icon/e"}})
    // yields two fids, two icons and "0,0".
    std::string Row(int32_t node, const std::vector<std::pair<int32_t, std::string>>& styles) const {
        std::string fids, icons, giving;
        for (const auto& [style, icon] : styles) {
            // Chosen before fids grows, since the same separator serves all three arrays: empty
            // for the first style, a comma afterwards.
            const char* sep = fids.empty() ? "" : ",";
            fids += sep + std::to_string(world.Fid(4, node, style));
            icons += std::string(sep) + "\"" + icon + "\"";
            giving += std::string(sep) + "0";
        }
        return "{ \"FNId\": " + std::to_string(Group(node)) + ", \"FId\": [" + fids + "], \"IconPath\": [" + icons +
               "], \"GivingType\": [" + giving + "] }";
    }
    // The group id is the node's fid with its last five digits set to zero. Integer division drops
    // them and the product restores the length: 1234567 would become 12, then 1200000.
    int64_t Group(int32_t node) const { return world.Fid(4, node, 0) / 100000 * 100000; }
    // Opens by long tap, counting the callback's calls per reason.
    void LongTap(int64_t fid, std::map<Reason, int>& calls) {
        // The callback keeps a reference to calls, so the map must outlive the opening. The -1
        // passed second names no index; the entry shown at opening then follows from the fid's own
        // style.
        view().Open4ThreeInOneView(fid, -1, true, ThreeInOneSource::Normal, [&calls](Reason r) { ++calls[r]; }, 0, -1, false, 1, -1,
                                   false);
    }
    // Reads the style currently previewed for a node of area 4, which is separate from the
    // confirmed one that GetSelectedIndex returns.
    int64_t Previewed(int32_t node) { return selection.GetOperator(4)->GetSelectedCacheFid(node); }
    ThreeInOneManager& view() { return ThreeInOneManager::Instance(); }

    // Declared before selection and data, so it is destroyed after them; data.context points to
    // it.
    MemoryWorld world{1, 8};
    tables::testing::TableFolder folder;
    FurnitureSelectedDataManager selection;
    ThreeInOneData data;
    ChoiceBlinks blinks;
    std::vector<uint32_t> observers;
    std::vector<uint32_t> events;
    ThreeInOneEnterData enter;
    // Pairs of group id and entry index, one for each confirm event. The entry counts all styles
    // of the row, including those without an icon.
    std::vector<std::pair<int64_t, int32_t>> confirmed;
};

// Three numberings meet here. Node 0 has the styles 2, 3 and 5, but style 3 has no icon, so the
// view shows 2 and 5. View index 1 therefore means entry 2 of the row, which is style 5.
TEST_F(ThreeInOneTest, TheViewListsStylesWithIconsAndItsIndexPicksTheStyleShown) {
    std::map<Reason, int> calls;
    LongTap(world.Fid(4, 0, 5, 1), calls);
    ASSERT_TRUE(view().IsViewOpened());
    EXPECT_EQ(events, std::vector<uint32_t>{Ev::ThreeInOneEnter});
    ASSERT_NE(enter.fIds, nullptr);
    EXPECT_EQ(*enter.fIds, (std::vector<int64_t>{world.Fid(4, 0, 2), world.Fid(4, 0, 5)}));
    EXPECT_EQ(*enter.icons, (std::vector<std::string>{"icon/a", "icon/c"}));
    EXPECT_EQ(enter.selectIndex, 1);  // the current style, by its style id
    EXPECT_TRUE(enter.longTouch);
    EXPECT_EQ(Previewed(0), world.Fid(4, 0, 5));

    view().OnChange(0);
    EXPECT_EQ(blinks.blinking, world.Fid(4, 0, 2));
    EXPECT_EQ(Previewed(0), world.Fid(4, 0, 2));
    view().OnChange(1);  // not the icon-less style behind it
    EXPECT_EQ(blinks.blinking, world.Fid(4, 0, 5));
    EXPECT_EQ(Previewed(0), world.Fid(4, 0, 5));
    view().OnChange(7);  // out of range: nothing changes
    EXPECT_EQ(Previewed(0), world.Fid(4, 0, 5));

    // False does not mean that the confirm was refused: the callback has received Confirm and the
    // view is closed by the time it returns.
    EXPECT_FALSE(view().CheckPreView(1));
    EXPECT_EQ(calls, (std::map<Reason, int>{{Reason::Confirm, 1}}));
    EXPECT_EQ(confirmed, (std::vector<std::pair<int64_t, int32_t>>{{Group(0), 2}}));  // the select entry of style 5
    // This is the style id 5, not the view index 1 or the entry index 2 checked just above.
    EXPECT_EQ(selection.GetOperator(4)->GetSelectedIndex(0), 5);
    EXPECT_FALSE(view().IsViewOpened());
}

// Walks two openings that are cancelled and two that fail. A failed opening reports Error through
// the callback and posts no event, so a listener never sees an Enter without a view behind it.
TEST_F(ThreeInOneTest, OpeningsCancelsAndFailures) {
    struct Case {
        const char* name;
        int64_t fid;
        int32_t option;
        std::map<Reason, int> calls;
        std::vector<uint32_t> events;
    };
    // Node 2 lies in the area but has no row in the table, and area 0 offers no group either. The
    // option is 0 for these two because the view never opens and OnCancel is not reached.
    const Case cases[] = {
        {"manual cancel", world.Fid(4, 1, 6), ThreeInOneCancelOption::Manual, {{Reason::Cancel, 1}}, {Ev::ThreeInOneEnter, Ev::ThreeInOneCancel}},
        {"token short", world.Fid(4, 1, 6), ThreeInOneCancelOption::TokenNotEnough, {{Reason::Cancel, 1}},
         {Ev::ThreeInOneEnter, Ev::ThreeInOneTokenNotEnough}},
        {"no group row", world.Fid(4, 2, 2), 0, {{Reason::Error, 1}}, {}},
        {"area 0", world.Fid(0, 1, 2), 0, {{Reason::Error, 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also discards what the Reset at the end of the previous case posted, so each case
        // compares its own events.
        events.clear();
        std::map<Reason, int> calls, second;
        LongTap(c.fid, calls);
        if (view().IsViewOpened()) {
            // The second caller hears nothing at all, not even Error, and the view keeps its group
            // and selected entry.
            LongTap(world.Fid(4, 0, 2), second);  // ignored while one is open
            EXPECT_TRUE(second.empty());
            EXPECT_EQ(view().FnId(), Group(1));
            EXPECT_EQ(enter.selectIndex, 1);
            view().OnChange(0);
            // The index 0 passed here does not decide the result: after OnChange(0) the cancel
            // still brings the selection back to entry 1, that of style 6.
            view().OnCancel(0, c.option);
            EXPECT_NE(Previewed(1), world.Fid(4, 1, 2));  // the preview reverted
            EXPECT_EQ(data.CurSelectIdx, 1);  // the style shown at opening
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(events, c.events);
        view().Reset();
    }
    // After an ending a new opening loads afresh.
    events.clear();
    std::map<Reason, int> calls;
    LongTap(world.Fid(4, 0, 2), calls);
    EXPECT_EQ(events, std::vector<uint32_t>{Ev::ThreeInOneEnter});
    // Resetting an open view posts Exit but gives the opener no reason, so code that waits for the
    // callback must not rely on it after a Reset.
    view().Reset();
    EXPECT_TRUE(calls.empty());  // dropped uncalled
    EXPECT_EQ(events.back(), Ev::ThreeInOneExit);
}

// The scripts' view answers through its Lua class: a cancel for want of
// tokens reverts the preview and tells the opener, a confirm of a picked
// style applies it.
TEST_F(ThreeInOneTest, TheScriptViewCancelsAndConfirmsThroughItsLuaClass) {
    Lua::Env lua;
    InstallThreeInOneBindings(lua);
    std::map<Reason, int> calls;
    LongTap(world.Fid(4, 1, 6), calls);
    ASSERT_TRUE(view().IsViewOpened());
    // Option 1 is the cancel for missing tokens. It changes the event that is posted, while the
    // callback still receives plain Cancel.
    lua.DoString("CS.ThreeInOneManager.OnChange(0) CS.ThreeInOneManager.OnCancel(0, 1)", "cancel");
    EXPECT_EQ(calls, (std::map<Reason, int>{{Reason::Cancel, 1}}));
    EXPECT_EQ(events, (std::vector<uint32_t>{Ev::ThreeInOneEnter, Ev::ThreeInOneTokenNotEnough}));
    EXPECT_NE(Previewed(1), world.Fid(4, 1, 2));
    view().Reset();

    calls.clear();
    LongTap(world.Fid(4, 0, 5, 1), calls);
    // The group id is passed as 0, yet the choice lands on node 0, the group that is open. View
    // index 0 is style 2.
    lua.DoString("CS.ThreeInOneManager.OnChange(0) CS.ThreeInOneManager.OnThreeInOneOk(0, false, 0)", "confirm");
    EXPECT_EQ(calls, (std::map<Reason, int>{{Reason::Confirm, 1}}));
    EXPECT_EQ(selection.GetOperator(4)->GetSelectedIndex(0), 2);
    view().Reset();

    // While a cut-scene plays the view's confirm waits; OnConfirm applies it once the cut-scene is over.
    bool playing = true;
    // Captures the local by reference, so flipping playing ends the cut-scene for the manager
    // without another call.
    ThreeInOneManager::IsTimelineFinished = [&] { return !playing; };
    calls.clear();
    confirmed.clear();
    events.clear();
    LongTap(world.Fid(4, 0, 5, 1), calls);
    const std::vector<Lua::LuaValue> open = lua.DoString("return CS.ThreeInOneManager.IsViewOpened", "open");
    ASSERT_FALSE(open.empty());
    EXPECT_TRUE(open.front().AsBool());
    const std::vector<Lua::LuaValue> now = lua.DoString("CS.ThreeInOneManager.OnChange(0) return CS.ThreeInOneManager.CheckPreView(0)", "wait");
    ASSERT_FALSE(now.empty());
    EXPECT_FALSE(now.front().AsBool());
    // The opener is told at once even though the choice is still waiting in preConfirmList.
    EXPECT_EQ(calls, (std::map<Reason, int>{{Reason::Confirm, 1}}));
    ASSERT_EQ(view().preConfirmList().size(), 1u);
    // Overwritten on purpose: if the group id is back after OnConfirm, applying the waiting choice
    // must have put it there.
    data.CurFnId = 0;
    playing = false;
    lua.DoString("CS.ThreeInOneManager.OnConfirm()", "over");
    EXPECT_TRUE(view().preConfirmList().empty());
    EXPECT_EQ(data.CurFnId, Group(0));
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev::ThreeInOneConfirm), 1) << "announced when the player confirmed";
    ThreeInOneManager::IsTimelineFinished = nullptr;
    view().Reset();
}

// Confirming closes the view, so a second group can be opened and confirmed while the first choice
// still waits. Each waiting choice has to keep its own group, because data describes just the
// latest opening.
TEST_F(ThreeInOneTest, ConfirmsDuringACutSceneWaitAndApplyInOrderWithTheirGroups) {
    bool playing = true;
    ThreeInOneManager::IsTimelineFinished = [&] { return !playing; };
    std::map<Reason, int> first, second;
    LongTap(world.Fid(4, 0, 2), first);
    view().OnChange(1);
    EXPECT_FALSE(view().CheckPreView(1));
    LongTap(world.Fid(4, 1, 2), second);
    EXPECT_FALSE(view().CheckPreView(0));
    ASSERT_EQ(view().preConfirmList().size(), 2u);
    EXPECT_EQ(first[Reason::Confirm], 1);
    EXPECT_EQ(second[Reason::Confirm], 1);
    // Each choice is announced once, when the player confirms it.
    const std::vector<std::pair<int64_t, int32_t>> announced = {{Group(0), 2}, {Group(1), 0}};
    // View index 1 of node 0 is entry 2, as the style without an icon still counts in the row;
    // view index 0 of node 1 is entry 0.
    EXPECT_EQ(confirmed, announced);
    data.CurFnId = 0;
    playing = false;
    view().OnConfirm();
    EXPECT_EQ(confirmed, announced) << "applying the waiting choices announces nothing again";
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev::ThreeInOneConfirm), 2);
    // Both choices write CurFnId, so the value left behind is that of the one applied last.
    EXPECT_EQ(data.CurFnId, Group(1)) << "the waiting choices are applied in order";
    EXPECT_TRUE(view().preConfirmList().empty());
    // With an empty list the call changes nothing, so it may be repeated.
    view().OnConfirm();  // nothing left
    EXPECT_EQ(confirmed.size(), 2u);
    EXPECT_EQ(first[Reason::Confirm] + second[Reason::Confirm], 2);
}

TEST_F(ThreeInOneTest, ProgressGiftIconsAndChangingTheGroup) {
    struct Step {
        int32_t current, max;
        bool first, last, lastByCancel;
    };
    // The flags are not exclusive: 2 of 2 is first, last and last by cancel at once, whereas 2 of
    // 3 is last by cancel alone.
    for (const Step& s : {Step{0, 3, true, false, false}, Step{2, 3, false, false, true}, Step{2, 2, true, true, true}}) {
        view().SetFurnitureProgress(s.current, s.max);
        EXPECT_EQ(view().isFirstFurniture(), s.first) << s.current << "/" << s.max;
        EXPECT_EQ(view().isLastFurniture(), s.last) << s.current << "/" << s.max;
        EXPECT_EQ(view().isLastFurnitureByCancel(), s.lastByCancel) << s.current << "/" << s.max;
    }
    EXPECT_FALSE(view().GetFurnitureIcon(999).has_value());

    std::map<Reason, int> calls;
    LongTap(world.Fid(4, 0, 2), calls);
    events.clear();
    // Set by hand to show that changing icons clears the flag even when the group is already
    // loaded and no event is posted.
    view().isLoadingState(true);
    view().ChangeIcon4ThreeInOneView(world.Fid(4, 0, 5));  // the loaded group: nothing
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(view().isLoadingState());
    // Another group swaps the open view's content through a second Enter, told apart from an
    // opening by its enterType. Style 6 is the second entry of node 1, hence index 1.
    view().ChangeIcon4ThreeInOneView(world.Fid(4, 1, 6));
    EXPECT_EQ(events, std::vector<uint32_t>{Ev::ThreeInOneEnter});
    EXPECT_EQ(enter.enterType, ThreeInOneEnterType::ChangeIcons);
    EXPECT_EQ(enter.selectIndex, 1);
    EXPECT_EQ(blinks.blinking, world.Fid(4, 1, 6));
    EXPECT_EQ(view().FnId(), Group(1));
}

// A count may stay at 0, since an opening that is ignored or reset is dropped uncalled; what must
// not happen is a second call.
TEST_F(ThreeInOneTest, SeededCallSequencesNeverCallACallbackTwice) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Fixed seeds make a failure repeatable, and the assertion prints the seed to rerun.
        std::mt19937 rng(seed);
        bool playing = false;
        ThreeInOneManager::IsTimelineFinished = [&] { return !playing; };
        // Each counter has its own heap allocation, so the raw pointer kept by a callback stays
        // valid when the vector grows.
        std::vector<std::unique_ptr<int>> counts;
        for (int step = 0; step < 60; ++step) {
            const int32_t node = static_cast<int32_t>(rng() % 3);
            // Ranges from -1 to 2, so out-of-range indices are mixed with valid ones; node 2 above
            // has no row and adds failing openings.
            const int32_t index = static_cast<int32_t>(rng() % 4) - 1;
            switch (rng() % 8) {
                case 0:
                case 1: {
                    counts.push_back(std::make_unique<int>(0));
                    int* n = counts.back().get();
                    // A single rng call in the argument list keeps the sequence independent of the
                    // order in which arguments are evaluated.
                    view().Open4ThreeInOneView(world.Fid(4, node, 2), index, rng() % 2 == 0, ThreeInOneSource::Task,
                                               [n](Reason) { ++*n; }, 0, -1, false, 1, -1, false);
                    break;
                }
                case 2: view().OnChange(index); break;
                case 3: view().CheckPreView(index); break;
                case 4: view().OnCancel(index, static_cast<int32_t>(rng() % 2)); break;
                case 5: view().Reset(); break;
                case 6: view().ChangeIcon4ThreeInOneView(world.Fid(4, node, 2)); break;
                // Calls OnConfirm after every flip, so it runs both just after a cut-scene has
                // started and just after one has ended.
                default:
                    playing = !playing;
                    view().OnConfirm();
                    break;
            }
        }
        // Drops a callback that is still pending before counts, which it points into, goes out of
        // scope with this seed.
        view().Reset();
        for (const auto& n : counts) ASSERT_LE(*n, 1) << "seed " << seed;
    }
}

}  // namespace three_in_one_manager_test
}  // namespace
}  // namespace storyworld
