// The scene hub: the Lua bridge, statistics, reward and order flights, and
// held pieces on pause.

#include "merge/merge_main.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "merge/merge_lua_bindings.h"
#include "merge/testing/merge_test_board.h"
#include "services/lua/binding/lua_call.h"

namespace merge {
namespace {

using testing::MergeBoardTest;

// This layout value places the box itself instead of a piece, so the tests write it bare, without
// the item-and-cover pairing that values such as 1010 have.
constexpr int32_t kMainBox = MergeConst::layoutBoxValue;

// Records each call as its name followed by its arguments and compares the whole list at the end.
// The Lua recorder drops its first parameter as self, so the bridge must pass the table first:
// without that, SubEnergyValue(1) would be recorded as "SubEnergyValue" and lose its 1. An
// argument that arrives as a table is reduced to its itemId, which is how the piece given to
// ShowItemDetails shows up as 101.
TEST(MergeBridgeTest, LuaTableAnswersAllNineteenMembers) {
    Lua::Env env;
    env.DoString(R"(
        calls = {}
        local function rec(name) return function(self, ...)
            local args = table.pack(...)
            local s = name
            for i = 1, args.n do
                local a = args[i]
                if type(a) == "table" then a = a.itemId end
                s = s .. " " .. tostring(a)
            end
            calls[#calls + 1] = s
            if name == "GetEnergyValue" then return 5 end
            if name == "IsMergeGuideOver" then return true end
            if name == "IsShopGuideTriggered" then return false end
        end end
        MergeBridge = {}
        for _, n in ipairs({"GetEnergyValue", "SubEnergyValue", "ShowEnergyView", "ShowItemDetails",
            "GenOneMergeItem", "RemoveOneMergeItem", "SetMergeGameData", "GuideStepOver", "GuideShopBoxClick",
            "GuideMergeItemFromOrder", "GuideMergeItemFromShop", "GuideMergeGenBubble", "GuideMergeGenRequire",
            "GuideMergeProduceNoEnergy", "GuideMergeGenTool", "NoEmptyGrid", "IsMergeGuideOver",
            "IsShopGuideTriggered", "OnMerge"}) do MergeBridge[n] = rec(n) end
    )");
    // A manager of its own keeps the test off the shared instance. MergeMain holds it by
    // reference, so it must be declared first and thereby destroyed last.
    MergeManager manager;
    MergeMain main(LuaMergeBridge(env.Global().Get<Lua::LuaTable>("MergeBridge")), manager);
    // The counter is static and survives from one test to the next, so it is zeroed here and again
    // at the end.
    MergeMain::costPowerCount = 0;
    MergeItem item;
    item.id = 7;
    item.itemId = 101;
    EXPECT_EQ(main.GetEnergyValue(), 5);
    main.SubEnergyValue(1);
    main.ShowEnergyView();
    main.ShowItemDetails(&item);
    main.GenOneMergeItem(101);
    main.RemoveOneMergeItem(101, 7);
    main.SetMergeGameData();
    main.GuideStepOver();
    main.GuideShopBoxClick();
    main.GuideMergeItemFromOrder();
    main.GuideMergeItemFromShop();
    main.GuideMergeGenBubble();
    main.GuideMergeGenRequire();
    main.GuideMergeProduceNoEnergy();
    main.GuideMergeGenTool();
    main.NoEmptyGrid();
    EXPECT_TRUE(main.IsMergeGuideOver());
    EXPECT_FALSE(main.IsShopGuideTriggered());
    main.OnMergeItem();
    Lua::LuaTable calls = env.Global().Get<Lua::LuaTable>("calls");
    std::vector<std::string> got;
    // Lua sequences start at 1, hence the inclusive upper bound.
    for (int64_t i = 1; i <= calls.Length(); ++i) got.push_back(calls.Get<std::string>(i));
    // Comparing the full list checks the order and that no forward calls the bridge twice.
    // OnMergeItem() is the one forward whose Lua member has another name, "OnMerge".
    EXPECT_EQ(got, (std::vector<std::string>{
                       "GetEnergyValue", "SubEnergyValue 1", "ShowEnergyView", "ShowItemDetails 101",
                       "GenOneMergeItem 101", "RemoveOneMergeItem 101 7", "SetMergeGameData", "GuideStepOver",
                       "GuideShopBoxClick", "GuideMergeItemFromOrder", "GuideMergeItemFromShop", "GuideMergeGenBubble",
                       "GuideMergeGenRequire", "GuideMergeProduceNoEnergy", "GuideMergeGenTool", "NoEmptyGrid",
                       "IsMergeGuideOver", "IsShopGuideTriggered", "OnMerge"}));
    // SubEnergyValue(1) also adds its amount to the static counter, so it stands at 1 after that
    // single call.
    EXPECT_EQ(MergeMain::costPowerCount, 1);
    MergeMain::costPowerCount = 0;
}

// Covers two ways to fail: GetEnergyValue exists but raises an error, and GuideStepOver is absent
// from the table. Both must end in a log line that names the member, and a getter that fails
// answers 0.
TEST(MergeBridgeTest, MissingMembersAreLoggedNotThrown) {
    // Declared ahead of the bridge so that it captures what is logged during the whole test, up to
    // the destruction of main and the Lua state.
    engine::ScopedLogCapture log;
    Lua::Env env;
    env.DoString("MergeBridge = { GetEnergyValue = function(self) error('no energy table') end }");
    MergeManager manager;
    MergeMain main(LuaMergeBridge(env.Global().Get<Lua::LuaTable>("MergeBridge")), manager);
    EXPECT_EQ(main.GetEnergyValue(), 0);
    main.GuideStepOver();
    EXPECT_TRUE(log.Contains("MergeBridge.GetEnergyValue failed"));
    EXPECT_TRUE(log.Contains("MergeBridge.GuideStepOver failed"));
}

class MergeMainTest : public MergeBoardTest {
protected:
    // Gives the board the tests below count on: two uncovered pieces of kind 101 at (0, 0) and (0,
    // 1), one of kind 102 at (0, 2) and the box at (6, 0). A layout value is the kind times ten
    // plus the cover id, so 1020 is kind 102 with cover 0.
    void StartWithBox() {
        std::vector<std::vector<int32_t>> layout(7);
        layout[0] = {1010, 1010, 1020};
        layout[6] = {kMainBox};
        Start(layout);
        // The frame lets calls raised by loading, such as the save request, go out; Take() then
        // empties the record so that a test counts only its own calls.
        Frame();
        Take();
    }
    StackCom* Stack() { return At(6, 0)->GetCom<StackCom>(); }
    // Thirty frames of 0.05 s make 1.5 s, well past the half second a flight takes by default.
    void Fly() {
        for (int i = 0; i < 30; ++i) Frame(0.05f);
    }
};

// Each landed piece makes its own guide call, but the box's view is rebuilt and opened once for
// the whole batch.
TEST_F(MergeMainTest, ShopRewardsLandOneByOneAndRefreshTheBoxOnce) {
    StartWithBox();
    for (int32_t k : {101, 102, 103}) main->AddStackItem(k);
    EXPECT_EQ(Count("SetMergeGameData"), 3);
    // The count is 1 before anything has flown and still 1 after the landing: a waiting piece
    // counts as owned, and landing must not count it twice.
    EXPECT_EQ(main->GetStackItemCount(101), 1);
    // Forgets the steps the box's view took so far, so that the InitView and ShowOpen counts below
    // come from the landing alone.
    View(At(6, 0))->steps.clear();
    bridge->shopGuideTriggered = false;
    main->OnShopClose();
    EXPECT_TRUE(main->guideLock) << "the shop guide was not triggered yet";
    // Only the state at the moment of closing decides whether the lock is set; flipping the answer
    // now must not stop the pieces from landing.
    bridge->shopGuideTriggered = true;
    Fly();
    EXPECT_EQ(Count("GuideMergeItemFromShop"), 3);
    EXPECT_EQ(Stack()->items, (std::vector<int32_t>{101, 102, 103}));
    EXPECT_TRUE(Stack()->cache.empty());
    auto& steps = View(At(6, 0))->steps;
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "InitView"), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "ShowOpen"), 1);
    EXPECT_EQ(main->GetStackItemCount(101), 1);
}

// Closing the shop again while pieces are in the air must not lose them. The two running flights
// are put into the box during the call, without guide calls, and only the new piece flies and
// reports itself.
TEST_F(MergeMainTest, SecondShopCloseLandsRunningFlightsAtOnce) {
    StartWithBox();
    main->AddStackItem(101);
    main->AddStackItem(102);
    main->OnShopClose();
    // A tenth of a second starts the flights but leaves them far from landing, which is the state
    // the second close has to deal with.
    Frame(0.1f);
    main->AddStackItem(103);
    main->OnShopClose();
    EXPECT_EQ(Stack()->items, (std::vector<int32_t>{101, 102})) << "landed without their guide calls";
    EXPECT_EQ(Count("GuideMergeItemFromShop"), 0);
    Fly();
    EXPECT_EQ(Stack()->items, (std::vector<int32_t>{101, 102, 103}));
    EXPECT_EQ(Count("GuideMergeItemFromShop"), 1);
}

// With nothing to fly there is no landing that could release the lock later, so it has to be clear
// by the time OnShopClose() returns.
TEST_F(MergeMainTest, EmptyShopCloseClearsItsLockAtOnce) {
    StartWithBox();
    bridge->shopGuideTriggered = false;
    main->OnShopClose();
    EXPECT_FALSE(main->guideLock);
    EXPECT_EQ(Count("GuideMergeItemFromShop"), 0);
}

// Pieces leave the board as soon as they are collected, while the callback waits for the flights.
// Asking for more than the board holds still completes, so an order can't hang on a shortage.
TEST_F(MergeMainTest, CollectTargetCallsBackAfterTheLastPieceEvenWhenShort) {
    StartWithBox();
    int over = 0;
    main->CollectTarget(101, 5, {0, 5, 0}, [&] { ++over; });
    EXPECT_EQ(manager.GetNoCoverMergeItemNum(101), 0);
    // The ids are 0 and 1 because the layout creates the twins first. Adding both counts accepts
    // the removals in either order.
    EXPECT_EQ(Count("RemoveOneMergeItem 101 0") + Count("RemoveOneMergeItem 101 1"), 2);
    EXPECT_EQ(over, 0);
    Fly();
    EXPECT_EQ(over, 1);
    EXPECT_TRUE(log.Contains("asks for 5 of kind 101, the board has 2"));
    main->CollectTarget(102, 1, {0, 5, 0}, [&] { ++over; });
    Fly();
    // The second request can be met in full with the single piece of kind 102, and its callback
    // also runs exactly once.
    EXPECT_EQ(over, 2);
}

TEST_F(MergeMainTest, FrameStatistics) {
    StartWithBox();
    // The totals are static, so frames from earlier tests would otherwise be averaged in. With no
    // time counted yet the average is 0 and not a division by zero.
    main->ResetFrameInfo();
    EXPECT_EQ(main->GetAvgFrame(), 0.0f);
    main->Update(0.5f);
    main->Update(5.0f);  // too long to count
    main->OnApplicationPause(false);
    main->Update(0.5f);  // the frame after resuming
    main->Update(0.5f);
    // Half-second frames average 1 / 0.5 = 2 per second. Letting the 5 s frame in would pull the
    // result down to 4 / 6.5, about 0.6, at best.
    EXPECT_FLOAT_EQ(main->GetAvgFrame(), 2.0f);
}

// The application can be paused in mid-drag, and no end of the drag may ever follow, so the pause
// itself has to let go of the piece and send it home.
TEST_F(MergeMainTest, PauseReturnsAHeldPiece) {
    StartWithBox();
    MergeItem* item = At(0, 2);
    item->OnBeginDrag();
    item->OnDrag(manager.GetGridCenterXY(3, 3));
    Frame();
    main->OnApplicationPause(true);
    EXPECT_FALSE(item->HasCom<HoldOnCMDCom>());
    // The way back is a glide and not a jump: the piece is still moving after 0.1 s and at rest
    // after 0.21 s in all.
    Frame(0.1f);
    EXPECT_TRUE(View(item)->moving());
    Frame(0.11f);
    EXPECT_FALSE(View(item)->moving());
    EXPECT_NEAR(item->GetPosition().x, manager.GetGridCenterXY(0, 2).x, 1e-4);
    // The cell kept its piece all along; a drag moves only the view until the piece is dropped.
    EXPECT_EQ(At(0, 2), item);
}

TEST_F(MergeMainTest, SelectionFrameWaitsForThePieceToRest) {
    StartWithBox();
    // Dropping one twin on the other merges them, so the piece dragged on from (0, 1) below is the
    // result of that merge.
    Drag(0, 0, 0, 1);
    Frame();
    Frame();
    EXPECT_TRUE(main->selectImgActive) << "the merge result shows it at once";
    Drag(0, 1, 3, 3);
    Frame();
    EXPECT_FALSE(main->selectImgActive) << "hidden while the piece moves";
    Fly();
    EXPECT_TRUE(main->selectImgActive);
    // The frame reappears at the cell the piece came to rest in, not at the one it left.
    EXPECT_NEAR(main->selectImgPos.x, manager.GetGridCenterXY(3, 3).x, 1e-4);
}

}  // namespace
}  // namespace merge

namespace merge {
namespace {

TEST_F(MergeMainTest, ScriptsDriveTheBoardThroughTheBindings) {
    StartWithBox();
    Lua::Env env;
    InstallMergeBindings(env);
    // Order matters in the script: the forced state is read while the guide is set, before
    // SetMergeGuideOver() clears it. CollectTarget takes its position from Lua as two plain
    // numbers, x and y, ahead of the callback.
    env.DoString(R"(
        local main = CS.MergeMain.Instance
        main:AddStackItem(103)
        count = main:GetStackItemCount(103)
        lower = main:GetLowerMergeItem().itemId
        main:SelectMergeItemByRowCol(0, 2)
        main:SetGuideRowCol(0, 0, 0, 1, true)
        forced = main:IsInForceGuide()
        main:SetMergeGuideOver()
        main:CollectTarget(102, 1, 0.0, 5.0, function() collected = true end)
        level = main:GetMergeManager().level
    )");
    auto g = env.Global();
    EXPECT_EQ(g.Get<int64_t>("count"), 1);
    EXPECT_EQ(g.Get<int64_t>("lower"), 101);
    EXPECT_TRUE(g.Get<bool>("forced"));
    EXPECT_FALSE(manager.isNeedGuide);
    EXPECT_EQ(g.Get<std::string>("level"), "test");
    // The piece is already off the board here, before any frame has run; only the callback checked
    // below needs the flight.
    EXPECT_EQ(manager.GetNoCoverMergeItemNum(102), 0);
    Fly();
    EXPECT_TRUE(g.Get<bool>("collected"));
}

// The board's other members from the scripts, each called once: the bridge
// forwards reach the event script's bridge (the recorded call), the board's
// places and pictures answer, an award flies and is gone once it lands.
TEST_F(MergeMainTest, EveryOtherMemberOfTheBoardIsReachedFromLua) {
    StartWithBox();
    Lua::Env env;
    InstallMergeBindings(env);
    engine::GameObject* award = engine::GameObject::Create("award");
    // Made a Lua global because the CollectAward row has to hand this very object back to the
    // board.
    env.Global().Set("award", award);
    struct Row {
        const char* member;
        const char* chunk;  // run with main = CS.MergeMain.Instance; its result as text
        std::string result;
        std::string call;  // the bridge's last recorded call, when one is expected
    };
    // The rows share one board and run from top to bottom. The SubEnergyValue row first calls
    // GetCostPowerCount(), which zeroes the counter as it reads it, so the 2 returned afterwards
    // is that row's own spending.
    const Row rows[] = {
        {"SetMergeGameData", "main:SetMergeGameData()", "nil", "SetMergeGameData"},
        {"GetEnergyValue", "return main:GetEnergyValue()", std::to_string(energy), "GetEnergyValue"},
        {"SubEnergyValue", "main:GetCostPowerCount(); main:SubEnergyValue(2); return main:GetCostPowerCount()", "2", "SubEnergyValue 2"},
        {"ShowEnergyView", "main:ShowEnergyView()", "nil", "ShowEnergyView"},
        {"ShowItemDetails", "main:ShowItemDetails(main:GetMergeItemByRowCol(0, 2))", "nil", "ShowItemDetails 102"},
        {"GenOneMergeItem", "main:GenOneMergeItem(103)", "nil", "GenOneMergeItem 103"},
        {"RemoveOneMergeItem", "main:RemoveOneMergeItem(103, 7)", "nil", "RemoveOneMergeItem 103 7"},
        {"GuideStepOver", "main:GuideStepOver()", "nil", "GuideStepOver"},
        {"GuideShopBoxClick", "main:GuideShopBoxClick()", "nil", "GuideShopBoxClick"},
        {"GuideMergeItemFromOrder", "main:GuideMergeItemFromOrder()", "nil", "GuideMergeItemFromOrder"},
        {"GuideMergeItemFromShop", "main:GuideMergeItemFromShop()", "nil", "GuideMergeItemFromShop"},
        {"GuideMergeGenBubble", "main:GuideMergeGenBubble()", "nil", "GuideMergeGenBubble"},
        {"GuideMergeGenRequire", "main:GuideMergeGenRequire()", "nil", "GuideMergeGenRequire"},
        {"NoEmptyGrid", "main:NoEmptyGrid()", "nil", "NoEmptyGrid"},
        {"GuideMergeProduceNoEnergy", "main:GuideMergeProduceNoEnergy()", "nil", "GuideMergeProduceNoEnergy"},
        {"GuideMergeGenTool", "main:GuideMergeGenTool()", "nil", "GuideMergeGenTool"},
        {"IsMergeGuideOver", "return main:IsMergeGuideOver()", "true", "IsMergeGuideOver"},
        {"IsShopGuideTriggered", "return main:IsShopGuideTriggered()", "true", "IsShopGuideTriggered"},
        {"OnMergeItem", "main:OnMergeItem()", "nil", "OnMerge"},
        {"GetGirdWorldPos", "local p = main:GetGirdWorldPos(1, 2); return string.format('%.2f %.2f', p.x, p.y)", [this] {
             // The expected text is worked out from the manager with the same two-decimal format
             // the Lua chunk uses, so both sides round alike.
             const engine::Vector3 p = manager.GetGridCenterXY(1, 2);
             char text[64];
             std::snprintf(text, sizeof text, "%.2f %.2f", p.x, p.y);
             return std::string(text);
         }(), ""},
        {"GetGridObject", "return main:GetGridObject(main:GetMergeItemByRowCol(0, 0)) == nil", "true", ""},
        {"GetCobWebSprite", "return main:GetCobWebSprite() == nil", "true", ""},
        {"GetBubbleSprite", "return main:GetBubbleSprite() == nil", "true", ""},
        {"CollectAward", "main:CollectAward(0, 0, 1, 2, function() awarded = true end, award)", "nil", ""},
        {"Init", "return main:Init(nil, 1, false)", "true", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        // Drops what earlier rows left behind, so the calls taken after the chunk belong to this
        // row.
        Take();
        // The inner function lets a chunk use return. The extra parentheses around its call cut
        // the result to exactly one value, so a chunk that returns nothing gives "nil"; tostring
        // called with no argument would raise an error.
        env.DoString(std::string("result = tostring(((function() local main = CS.MergeMain.Instance; ") + r.chunk + " end)()))",
                     r.member);
        EXPECT_EQ(env.Global().Get<std::string>(std::string("result")), r.result);
        const std::vector<std::string> made = Take();
        if (!r.call.empty()) {
            ASSERT_FALSE(made.empty());
            EXPECT_EQ(made.back(), r.call);
        }
    }
    // The award lands after its half second and is gone.
    engine::ObjectRef<engine::GameObject> flown(award);
    // Fifteen frames of 0.05 s make 0.75 s. The reference taken above reads null once its object
    // is destroyed, which is how the last check sees that the award is gone.
    for (int i = 0; i < 15; ++i) engine::FrameDriver::RunFrame(0.05f);
    EXPECT_TRUE(env.Global().Get<bool>(std::string("awarded")));
    EXPECT_EQ(flown.get(), nullptr);
}

// The manager's face from the scripts, each member called once on a board of
// two twins, a bubble-covered piece and the box.
TEST_F(MergeMainTest, EveryMemberOfTheManagersFaceAnswersFromLua) {
    std::vector<std::vector<int32_t>> layout(7);
    layout[0] = {1010, 1010, 1014};
    layout[6] = {kMainBox};
    Start(layout);
    Frame();
    Lua::Env env;
    InstallMergeBindings(env);
    // Ids are handed out at run time, so they are read from the board and passed to the script as
    // globals.
    const std::string bubble = std::to_string(At(0, 2)->id);
    env.Global().Set("twin", static_cast<int64_t>(At(0, 0)->id));
    env.Global().Set("bubble", static_cast<int64_t>(At(0, 2)->id));
    struct Row {
        const char* member;
        const char* chunk;  // run with m = the manager; its result as text
        std::string result;
    };
    const engine::Vector3 centre = manager.GetGridCenterXY(2, 3);
    const std::string centreText = [&] {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f %.2f", centre.x, centre.y);
        return std::string(text);
    }();
    // Later rows build on earlier ones. Deleting one twin leaves 1 counted, revoking brings back
    // 2, and only then is the twin removed for good; the bubble is bought last because earlier
    // rows look it up. "231" is row 2, column 3 and a found flag of 1, while "3,0" is the first
    // empty cell with its column ahead of its row.
    const Row rows[] = {
        {"nowTime", "return m.nowTime", std::to_string(now)},
        {"GetTime", "return m:GetTime()", std::to_string(now)},
        {"isForceStep", "return m.isForceStep", "false"},
        {"IsNeedRecord", "return m.IsNeedRecord", "false"},
        {"items", "return #m.items", "4"},
        {"GetGridCenterXY", "local p = m:GetGridCenterXY(2, 3); return string.format('%.2f %.2f', p.x, p.y)", centreText},
        {"GetRowCol", "local p = m:GetGridCenterXY(2, 3); local r = m:GetRowCol(p.y, p.x); return r[1] .. r[2] .. r[3]", "231"},
        {"GetGridObject", "return m:GetGridObject(0, 0) == nil", "true"},
        {"GetEmptyGrids", "local e = m:GetEmptyGrids(); return #e .. ' ' .. e[1][1] .. ',' .. e[1][2]", "59 3,0"},
        {"GetNoCoverMergeItemList", "return #m:GetNoCoverMergeItemList(101)", "2"},
        {"GetLowerMergeItem", "return m:GetLowerMergeItem().itemId", "101"},
        {"GetBubbleMergeItem", "return m:GetBubbleMergeItem().id", bubble},
        {"GetRequireMergeItem", "return m:GetRequireMergeItem() == nil", "true"},
        {"GetToolMergeItem", "return m:GetToolMergeItem() == nil", "true"},
        {"AddTargetId", "m:AddTargetId({101}); return #m.targetIds", "1"},
        {"HideGridColor", "m:HideGridColor(0, 0)", "nil"},
        {"DeleteMergeItem", "m:DeleteMergeItem(twin); return m:GetNoCoverMergeItemNum(101)", "1"},
        {"RevokeDeleteMergeItem", "m:RevokeDeleteMergeItem(); return m:GetNoCoverMergeItemNum(101)", "2"},
        {"RealDeleteMergeItem", "m:DeleteMergeItem(twin); m:RealDeleteMergeItem(); return m:GetMergeItemByRowCol(0, 0) == nil",
         "true"},
        {"ResetProduceCD", "m:ResetProduceCD(bubble)", "nil"},
        {"HideMergeHintMergeItem", "m:HideMergeHintMergeItem()", "nil"},
        {"SetGuideRowCol", "m:SetGuideRowCol(0, 1, 0, 2, true); return tostring(m.isNeedGuide) .. ' ' .. tostring(m.isForceStep)",
         "true true"},
        {"SetMergeGuideOver", "m:SetMergeGuideOver(); return m.isNeedGuide", "false"},
        {"BuyBubbleItem", "m:BuyBubbleItem(bubble); return m:GetBubbleMergeItem() == nil", "true"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        env.DoString(std::string("result = tostring(((function() local m = CS.MergeMain.Instance:GetMergeManager(); ") +
                         r.chunk + " end)()))",
                     r.member);
        EXPECT_EQ(env.Global().Get<std::string>(std::string("result")), r.result);
    }
}

// The shop's buys from the scripts: a generator's cool-down bought ends at
// once with its productions back, a bubble bought frees its piece.
TEST_F(MergeMainTest, ScriptsBuyAGeneratorsCoolDownAndABubble) {
    // A generator of kind 201 at (0, 0) and a bubble-covered piece of kind 101 at (0, 1).
    Start({{2010, 1014}});
    Frame();
    MergeItem* generator = At(0, 0);
    ProduceCom* produce = generator->GetCom<ProduceCom>();
    ASSERT_NE(produce, nullptr);
    // Puts the generator into its cool-down by hand: nothing left to produce and an end 600 s
    // away.
    produce->residueNum = 0;
    produce->cdStartTimestamp = now;
    produce->cdEndTimestamp = now + 600;
    // Makes sure the cover is there to begin with; otherwise its absence at the end would prove
    // nothing.
    ASSERT_NE(At(0, 1)->GetCom<CoverCom>(), nullptr);
    Lua::Env env;
    InstallMergeBindings(env);
    env.Global().Set("generator", static_cast<int64_t>(generator->id));
    env.Global().Set("bubble", static_cast<int64_t>(At(0, 1)->id));
    env.DoString(R"(
        local main = CS.MergeMain.Instance
        main:BuyMergeItemProduceCD(generator)
        main:BuyMergeItemBubbleCD(bubble)
    )");
    EXPECT_EQ(produce->cdStartTimestamp, 0);
    EXPECT_EQ(produce->cdEndTimestamp, 0);
    // The purchase gives back the full number from the item table, and the next check rules out a
    // table value of 0 that would match trivially.
    EXPECT_EQ(produce->residueNum, generator->data->GernerateNumber());
    EXPECT_GT(produce->residueNum, 0);
    EXPECT_EQ(At(0, 1)->GetCom<CoverCom>(), nullptr);
    EXPECT_EQ(manager.GetNoCoverMergeItemNum(101), 1);
}

}  // namespace
}  // namespace merge
