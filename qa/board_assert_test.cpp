// The board assertions over small boards that break one rule each, and over a
// level scene waiting for a move for the view checks; the checks never change
// the board they read.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object.h"
#include "match3/board/game_border_cell.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"
#include "match3/scene/testing/scene_content.h"
#include "match3/scene/testing/scene_driver.h"
#include "match3/testing/board_fixture.h"
#include "match3/testing/rules_fixture.h"
#include "match3/scene/game_res_manager.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view.h"
#include "qa/board_assert.h"
#include "qa/in_level_pre_load_assert.h"

namespace Core {
namespace {
namespace board_assert_test {

using namespace std::chrono_literals;

// Looks for a plain substring in the whole list kept since the last clear, so a line from an
// earlier step can satisfy a later check. Tests that look for the same text twice call
// ClearFailures() in between.
bool AnyFailureHas(const std::string& fragment) {
    for (const auto& f : TestGameAssert::Failures())
        if (f.find(fragment) != std::string::npos) return true;
    return false;
}

// The lists, sets, limits and failures of TestGameAssert are static and shared by every test in
// the process, so the fixture resets them on both sides of each test. Nothing armed or reported in
// one test may reach the next.
class BoardAssertTest : public ::testing::Test {
protected:
    void SetUp() override { TestGameAssert::ResetForTests(); }
    void TearDown() override {
        // The hooks a test installs can refer to its locals, such as the captured available flag,
        // and those are gone by the time this runs. Empty callbacks replace them before anything
        // else can call the bridge.
        TestGameAssertBridge::Install({});
        TestGameAssert::ResetForTests();
    }
    // Plain pieces without a match, one cage at (2,2).
    std::unique_ptr<LevelData> record() {
        // No row or column holds three equal neighbours, so the match check has nothing to find.
        // Four rows of five columns give the 20 cells that the water floor test counts.
        auto d = testing::MakeLevel({"12312", "23123", "31231", "12312"});
        d->stack[2][2] = 5;
        return d;
    }
    engine::ScopedLogCapture log;
};

TEST_F(BoardAssertTest, ACleanBoardPassesAndNoListPassesBeforeTheFirstLevel) {
    auto d = record();
    testing::RunningLevel level(d.get());
    // NewLevel() has not run since the reset, so both list optionals are still empty, and a
    // missing list counts as a pass.
    EXPECT_TRUE(TestGameAssert::AssertStepLogic(level.logic.get()));
    EXPECT_TRUE(TestGameAssert::AssertStepView(level.logic.get()));
    TestGameAssert::NewLevel();
    // The match step passes its first three calls without reporting, so a single call would prove
    // little. Calls four and five reach the real search on a board that must have no match.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(TestGameAssert::AssertStepLogic(level.logic.get())) << i;
    EXPECT_TRUE(TestGameAssert::Failures().empty());
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

// Taking the lines hands each over once, in order, after a take and after a
// clear alike, and a line written later is taken again.
TEST_F(BoardAssertTest, TakenFailureLinesComeOnceAndLaterLinesAreTakenAgain) {
    std::vector<std::string> taken;
    // With no failure written, the flag test in the header ends the call, and the vector stays as
    // it was.
    TestGameAssert::TakeFailures(taken);
    EXPECT_TRUE(taken.empty());
    TestGameAssert::Fail("first");
    TestGameAssert::Fail("second");
    // Lines are appended to the vector, not assigned. The same vector therefore runs through the
    // whole test, and its size shows whether a take brought anything new.
    TestGameAssert::TakeFailures(taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(TestGameAssert::Failures().empty());
    TestGameAssert::TakeFailures(taken);
    EXPECT_EQ(taken.size(), 2u);
    TestGameAssert::Fail("cleared");
    TestGameAssert::ClearFailures();
    // A clear has to empty the list for takers too: "cleared" was written but never taken, and it
    // must not show up here or in the final list.
    TestGameAssert::TakeFailures(taken);
    EXPECT_EQ(taken.size(), 2u);
    TestGameAssert::Fail("third");
    TestGameAssert::TakeFailures(taken);
    EXPECT_EQ(taken, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(BoardAssertTest, OnePieceInTwoCellsFailsTheHashCheckAndHidesLaterSteps) {
    auto d = record();
    testing::RunningLevel level(d.get());
    GameCell* a = level.cell(0, 0);
    GameCell* b = level.cell(0, 1);
    // Holds a share of the piece that belongs in (0,1), so that it outlives its removal from the
    // cell and can be put back at the end.
    std::shared_ptr<Item> own = b->item()->self();
    b->removeGameItem(false);
    // The same item now stands in (0,0) and (0,1), so its code is met twice. The expected line
    // names col 1, the second of the two cells.
    b->addItem(a->item());
    b->forbidFallAdd();  // a lock fault behind it stays unreported
    TestGameAssert::NewLevel();
    EXPECT_FALSE(TestGameAssert::AssertStepLogic(level.logic.get()));
    // One line, although the cell also has a fall prohibition: the run stops at the first step
    // that fails, so the lock step behind the hash step is never asked.
    ASSERT_EQ(TestGameAssert::Failures().size(), 1u);
    EXPECT_NE(TestGameAssert::Failures()[0].find("[@##NeedSend##@][AssertHash]  Hash POS IS ERROR  row 0 col 1"),
              std::string::npos);
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    // Undoes both faults, lock first, then the piece. The same step objects must pass afterwards,
    // which shows that the hash step carries no codes over from the failed call.
    b->forbidFallSub();
    b->removeGameItem(false);
    b->addItem(own.get());
    EXPECT_TRUE(TestGameAssert::AssertStepLogic(level.logic.get()));
}

TEST_F(BoardAssertTest, ALeftLockFailsUnlessTheCellIsCagedOrHidden) {
    auto d = record();
    testing::RunningLevel level(d.get());
    struct Case {
        int row, col;
        bool fall;
        bool hide;
        bool passes;
    };
    const Case cases[] = {
        {1, 1, true, false, false},  // a fall prohibition left behind
        {1, 3, false, false, false},  // a match prohibition left behind
        {2, 2, true, false, true},   // the cage holds its cell on purpose
        {3, 0, true, true, true},    // a hidden cell is not looked at
    };
    for (const Case& c : cases) {
        // Without this, the line of an earlier case could satisfy the text checks of a later one.
        TestGameAssert::ClearFailures();
        GameCell* cell = level.cell(c.row, c.col);
        // Prohibitions are counters, so each case adds one here and takes the same one off at its
        // end. A missed subtraction would leave the level locked for the cases that follow.
        c.fall ? cell->forbidFallAdd() : cell->forbidMatchAdd();
        cell->m_isHidden = c.hide;
        // The step is asked directly and not through the list, so no other check can decide the
        // result.
        LockAssertStep step;
        EXPECT_EQ(step.Assert(level.logic.get()), c.passes) << c.row << "," << c.col;
        if (!c.passes) {
            const std::string expected = "[AssertLock] row " + std::to_string(c.row) + " col " + std::to_string(c.col);
            EXPECT_TRUE(AnyFailureHas(expected)) << expected;
            // The line prints both counters, which tells the two kinds of fault apart. Case (1,1)
            // adds a fall prohibition and must read "forbidFall 1 forbidMatch 0"; case (1,3) must
            // read the reverse.
            EXPECT_TRUE(AnyFailureHas(c.fall ? "forbidFall 1 forbidMatch 0" : "forbidFall 0 forbidMatch 1"));
        }
        c.fall ? cell->forbidFallSub() : cell->forbidMatchSub();
        cell->m_isHidden = false;
    }
}

TEST_F(BoardAssertTest, AnOpenMatchFailsAfterThreeCallsAndStaysOnTheBoard) {
    testing::RulesHitTables tables;  // a piece that takes no hit cannot match
    auto d = testing::MakeLevel({"11123", "23231", "31312", "12123"});
    testing::RunningLevel level(d.get());
    const std::vector<std::string> before = testing::BoardRows(*level.logic);
    // Makes sure the three equal pieces really stand in the first row once the level is built;
    // otherwise the failure expected below would test nothing.
    ASSERT_EQ(before[0].substr(0, 3), "111");
    MatchAssertStep step;
    // These calls pass in spite of the open match, because the step counts its first three calls
    // and lets them through. The fourth is the first that can fail.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(step.Assert(level.logic.get())) << i;
    EXPECT_FALSE(step.Assert(level.logic.get()));
    EXPECT_TRUE(AnyFailureHas("\n[@##NeedSend##@][AssertMatch]  Has Match In SwapState"));
    // Only read: the pieces stand, nothing is locked or queued.
    EXPECT_EQ(testing::BoardRows(*level.logic), before);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(level.cell(0, c)->forbidMatch, 0);
        EXPECT_FALSE(level.cell(0, c)->item()->isStatus(GameItemStatus::Destroy));
    }
    // The search fills the match list of the step's own reader. If it used the level's matchLogic,
    // the found match would be left here for the game to act on.
    EXPECT_TRUE(level.logic->matchLogic->matchs.empty());
}

TEST_F(BoardAssertTest, ASnailNotHitThatStaysBelowItsTopLevelFailsWhenCallsArePaired) {
    auto d = testing::MakeLevel({"12312", "23123", "31231", "12312"});
    // The asserts below confirm that this id gives a snail, so a change in the item table stops
    // the test here and not in a confusing comparison later.
    d->item[1][1] = 176;
    testing::RunningLevel level(d.get());
    Item* snail = level.cell(1, 1)->item();
    ASSERT_NE(snail, nullptr);
    ASSERT_EQ(snail->itemType, ItemType::Snail);
    snail->setLevel(1);
    // Snapshots are kept in a static stack, so pairing follows the order of calls across step
    // objects. The six calls of this test make three whole pairs: levels 1 and 1, then 1 and 2,
    // then 2 and 2.
    SnailItemAssertStep step;
    EXPECT_TRUE(step.Assert(level.logic.get()));   // first of a pair: nothing to compare
    EXPECT_FALSE(step.Assert(level.logic.get()));  // not hit, still at level 1
    EXPECT_TRUE(AnyFailureHas("The snail is not hit, but the level is the same as the previous level. pos : 1,1 level 1"));
    TestGameAssert::ClearFailures();
    EXPECT_TRUE(step.Assert(level.logic.get()));
    snail->setLevel(2);  // grown back between the calls of a pair
    // Closes the second pair. The level went from 1 to 2 since the snapshot, so the snail did not
    // stand still, even though it was not hit.
    EXPECT_TRUE(step.Assert(level.logic.get()));
    EXPECT_TRUE(step.Assert(level.logic.get()));
    EXPECT_TRUE(step.Assert(level.logic.get()));  // at its top level it may stand still
    EXPECT_TRUE(TestGameAssert::Failures().empty());
}

TEST_F(BoardAssertTest, ATimeLimitIsReportedOnceAfterItRunsOutAndReArmingRestartsIt) {
    auto t = std::chrono::system_clock::time_point(1000s);
    // The clock reads t by reference, so adding to t moves time for the limits without any
    // waiting. Here "step" is armed at 0 s and falls due at 16 s.
    TestGameAssert::now = [&t] { return t; };
    TestGameAssert::AssertTimeInterval("step", 16s);
    TestGameAssert::AssertTimeInterval("other", 16s);
    t += 10s;
    // Arming an existing key replaces its start time: "other" now falls due at 26 s, not at 16 s.
    TestGameAssert::AssertTimeInterval("other", 16s);  // restarts at +10 s
    TestGameAssert::AssertTimeInterval("gone", 1s);
    // "gone" would run out at 11 s. Removed here, it must leave no line in the checks from 16 s
    // on.
    TestGameAssert::AssertRemoveTimeInterval("gone");
    t += 6s;  // exactly at the limit: not yet
    EXPECT_TRUE(TestGameAssert::AssertUpdate(nullptr));
    EXPECT_TRUE(TestGameAssert::Failures().empty());
    t += 1ms;
    EXPECT_TRUE(TestGameAssert::AssertUpdate(nullptr));
    t += 1s;
    TestGameAssert::AssertUpdate(nullptr);
    // Two updates have run past the limit of "step", yet there is a single line: a reported limit
    // is dropped, not repeated every frame.
    ASSERT_EQ(TestGameAssert::Failures().size(), 1u);
    EXPECT_EQ(TestGameAssert::Failures()[0], "\n[@##NeedSend##@][AssertTime] Key step");
    t += 10s;
    // The clock stands at 27.001 s, past the 26 s of "other". The count grows by one only, so
    // "step" is still not reported again.
    TestGameAssert::AssertUpdate(nullptr);
    ASSERT_EQ(TestGameAssert::Failures().size(), 2u);
    EXPECT_EQ(TestGameAssert::Failures()[1], "\n[@##NeedSend##@][AssertTime] Key other");
}

// The water floor under every cell has a view only once wet; the view checks
// leave each one out from the moment the board is built.
TEST_F(BoardAssertTest, EveryWaterFloorIsLeftOutOfTheViewChecks) {
    // Must come before the level is built: the floors are put in the ignore set through the bridge
    // during building, and the set takes codes only while the availability hook answers true.
    TestGameAssert::Install([] { return true; });
    auto d = record();
    testing::RunningLevel level(d.get());
    size_t waters = 0;
    for (int32_t r = 0; r < level.logic->rows; ++r)
        for (int32_t c = 0; c < level.logic->cols; ++c) {
            Item* water = level.cell(r, c)->getItemByType(ItemType::WaterMap);
            ASSERT_NE(water, nullptr) << r << "," << c;
            EXPECT_EQ(TestGameAssert::ignoreAssertViewHash.count(water->GetHashCode()), 1u) << r << "," << c;
            ++waters;
        }
    // Four rows by five columns. The count proves that the loops covered the whole board, since an
    // empty loop would pass every check inside it.
    EXPECT_EQ(waters, 20u);
}

TEST_F(BoardAssertTest, TheBridgeCarriesTheOperations) {
    bool available = false;
    // Captured by reference, so the test can switch the answer later without installing the hooks
    // again.
    TestGameAssert::Install([&available] { return available; });
    EXPECT_FALSE(TestGameAssertBridge::IsAvailable());
    TestGameAssertBridge::AddIgnoreAssertViewHash(5);
    EXPECT_TRUE(TestGameAssert::ignoreAssertViewHash.empty());  // not in the test scene
    available = true;
    EXPECT_TRUE(TestGameAssertBridge::IsAvailable());
    TestGameAssertBridge::AddIgnoreAssertViewHash(5);
    EXPECT_EQ(TestGameAssert::ignoreAssertViewHash.count(5), 1u);
    TestGameAssertBridge::RemoveIgnoreAssertViewHash(5);
    EXPECT_TRUE(TestGameAssert::ignoreAssertViewHash.empty());
    TestGameAssertBridge::NewLevel();
    EXPECT_TRUE(TestGameAssert::assertStepListLogic.has_value());
    // The butterfly and snail steps are in neither list, which leaves four steps for the board and
    // two for the views.
    EXPECT_EQ(TestGameAssert::assertStepListLogic->size(), 4u);
    EXPECT_EQ(TestGameAssert::assertStepListView->size(), 2u);
    TestGameAssertBridge::AssertTimeInterval("step", 1s);
    EXPECT_EQ(TestGameAssert::_assertTimeData.count("step"), 1u);
    TestGameAssertBridge::AssertRemoveTimeInterval("step");
    EXPECT_TRUE(TestGameAssert::_assertTimeData.empty());
}

// Butterfly animations on the view: three in a line fail, unless one is held by
// a jam effect or its animation is off.
TEST_F(BoardAssertTest, ThreeFreeButterfliesInALineFail) {
    struct Obj {
        const char* name;
        float x, y;
        bool enabled = true;
    };
    struct Case {
        const char* what;
        std::vector<Obj> objs;
        bool pass;
    };
    // Offsets are chosen around Spacing 0.8 and Near 0.1. In "column" the third piece is 0.05 off
    // the line and still counts; in "too far" it stands at 0.95, which is 0.15 past the spacing,
    // and does not. The jam effect at 0.85 is 0.05 from the second butterfly, near enough to hold
    // it.
    const std::vector<Case> cases = {
        {"column", {{"Butterfly_a", 0, 0}, {"Butterfly_b", 0, 0.8f}, {"Butterfly_c", 0.05f, -0.8f}}, false},
        {"row", {{"Butterfly_a", 1, 1}, {"Butterfly_b", 1.8f, 1}, {"Butterfly_c", 0.2f, 1}}, false},
        {"corner", {{"Butterfly_a", 0, 0}, {"Butterfly_b", 0, 0.8f}, {"Butterfly_c", 0.8f, 0}}, true},
        {"too far", {{"Butterfly_a", 0, 0}, {"Butterfly_b", 0, 0.8f}, {"Butterfly_c", 0, -0.95f}}, true},
        {"jammed",
         {{"Butterfly_a", 0, 0}, {"Butterfly_b", 0, 0.8f}, {"Butterfly_c", 0, -0.8f}, {"effect_jam_01(Clone)", 0, 0.85f}},
         true},
        {"off", {{"Butterfly_a", 0, 0}, {"Butterfly_b", 0, 0.8f}, {"Butterfly_c", 0, -0.8f, false}}, true},
        {"others", {{"Butterfly_a", 0, 0}, {"Piece_b", 0, 0.8f}, {"Butterfly_c", 0, -0.8f}}, true},
    };
    for (const Case& c : cases) {
        std::vector<engine::GameObject*> made;
        for (const Obj& o : c.objs) {
            engine::GameObject* go = engine::GameObject::Create(o.name);
            go->transform()->SetPosition({o.x, o.y, 3});
            // Every object gets the animation component, "Piece_b" included, so in "others" the
            // name alone keeps it out of the line.
            go->AddComponent<AniFixedRateCom>()->SetEnabled(o.enabled);
            made.push_back(go);
        }
        ButterflyAssertStep step;
        // The step reads scene objects only, so it needs no board.
        EXPECT_EQ(step.Assert(nullptr), c.pass) << c.what;
        EXPECT_EQ(AnyFailureHas("\n[@##NeedSend##@][AssertButterfly]  Has Match In SwapState"), !c.pass) << c.what;
        TestGameAssert::ClearFailures();
        // Butterflies left in the scene would form lines with those of the next case.
        for (engine::GameObject* go : made) engine::Object::DestroyImmediate(go);
    }
}

// ---- the view checks, over a sample level waiting for its first move ----------

struct ContentHolder {
    scene_testing::SceneContent content;
};

// Bases are built in the order listed and destroyed in reverse, so the content exists before the
// driver and outlives it. As a plain member of this class it would be built after the driver and
// destroyed before it.
class ViewAssertTest : public ::testing::Test, protected ContentHolder, public scene_testing::SceneDriver {
protected:
    void SetUp() override {
        TestGameAssert::ResetForTests();
        TestGameAssert::isAvailable = [] { return true; };
        GameLogic::RobotFast = true;
        GameLogic::isThreadLogic = false;
        start(1);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // with a null logic.
        ASSERT_NE(scene->GetGameLogic(), nullptr);
        ASSERT_TRUE(waitForMove());
        logic = scene->GetGameLogic();
        // Comes after the wait, so the skip counters start at zero and each test can count its own
        // calls from one.
        TestGameAssert::NewLevel();
    }
    void TearDown() override {
        // These switches are static and would carry over into later tests, so they are turned back
        // here.
        GameLogic::RobotFast = false;
        GameLogic::isThreadLogic = true;
        TestGameAssert::ResetForTests();
    }
    View* pieceView(int r, int c) { return NewViewManager::FindItemViewByHashCode(logic->getCell(r, c)->item()->GetHashCode()); }
    GameLogic* logic = nullptr;
    engine::ScopedLogCapture log;
};

TEST_F(ViewAssertTest, AViewOffItsCellFailsFromTheFourthCallOnUnlessInactive) {
    EXPECT_TRUE(TestGameAssert::AssertStepLogic(logic));
    EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
    engine::Transform* tf = pieceView(4, 4)->getSceneObject()->transform();
    const engine::Vector3 home = tf->localPosition();
    // The view is now 0.4 off in x, and the item on the board has not moved. Call 1 was made above
    // with everything in place.
    tf->SetLocalPosition({home.x + 0.4f, home.y, home.z});
    EXPECT_TRUE(TestGameAssert::AssertStepView(logic));  // calls 2 and 3 still pass
    EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
    EXPECT_TRUE(TestGameAssert::Failures().empty());
    EXPECT_FALSE(TestGameAssert::AssertStepView(logic));
    EXPECT_TRUE(AnyFailureHas("[AssertItemPos]  VIEW POS IS ERROR  row 4 col 4"));
    TestGameAssert::ClearFailures();
    // An offset of 0.39 passes where 0.4 failed, which fixes the tolerance between the two and
    // checks the y axis as well.
    tf->SetLocalPosition({home.x, home.y - 0.39f, home.z});
    EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
    tf->SetLocalPosition({home.x, home.y + 2.0f, home.z});
    // Two units off would fail an active view; an inactive one is not measured.
    pieceView(4, 4)->getSceneObject()->SetActive(false);
    EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
    pieceView(4, 4)->getSceneObject()->SetActive(true);
    tf->SetLocalPosition(home);
    EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
    EXPECT_TRUE(TestGameAssert::Failures().empty());
}

TEST_F(ViewAssertTest, AMissingViewFails) {
    // Uses up the three calls that the position step lets through, so the next one really checks.
    for (int i = 0; i < 3; ++i) TestGameAssert::AssertStepView(logic);
    const int32_t hash = logic->getCell(2, 3)->item()->GetHashCode();
    // Copies the shared pointer so that the view stays alive while it is out of the map and can be
    // put back afterwards.
    std::shared_ptr<View> view = *NewViewManager::ItemViewDic.find(hash);
    NewViewManager::ItemViewDic.erase(hash);
    EXPECT_FALSE(TestGameAssert::AssertStepView(logic));
    EXPECT_TRUE(AnyFailureHas("[AssertItemPos]  VIEW IS NULL  row 2 col 3"));
    NewViewManager::ItemViewDic.set(hash, view);
}

TEST_F(ViewAssertTest, AnOrphanViewPassesOnceThenFailsUnlessIgnored) {
    for (int i = 0; i < 3; ++i) TestGameAssert::AssertStepView(logic);
    constexpr int32_t orphan = 987654;
    // Enters a real view under a code that no item of the level has, so the key alone is at fault.
    NewViewManager::ItemViewDic.set(orphan, *NewViewManager::ItemViewDic.find(logic->getCell(0, 0)->item()->GetHashCode()));
    EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
    EXPECT_FALSE(TestGameAssert::AssertStepView(logic));
    EXPECT_TRUE(AnyFailureHas("\n[@##NeedSend##@][AssertView]  GameItemToViewMap IS ERROR  Games Name   "));
    // Still counted after a new level: the seen set lives for the whole run.
    TestGameAssert::NewLevel();
    // The new step objects let three calls through again. The fourth fails at once, without the
    // one tolerated sighting, because the code is still in the seen set.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
    EXPECT_FALSE(TestGameAssert::AssertStepView(logic));
    TestGameAssert::AddIgnoreAssertViewHash(orphan);
    EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
    NewViewManager::ItemViewDic.erase(orphan);
}

// Orphans just outside the live codes and at the ends of the code range are
// found; every live item's view still passes.
TEST_F(ViewAssertTest, OrphansAroundTheLiveCodesAreFound) {
    for (int i = 0; i < 3; ++i) TestGameAssert::AssertStepView(logic);
    std::vector<int32_t> live;
    // Gathers the codes of all items in the cells of the match area and then of the border items,
    // so that the smallest and largest live codes are known.
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c)
            if (GameCell* cell = logic->getCell(r, c))
                for (Item* item : cell->getAllItemList()) live.push_back(item->GetHashCode());
    for (auto* borders : {&logic->gameHorBorderCells, &logic->gameVerBorderCells, &logic->gameLinkBorderCells})
        for (auto& line : *borders)
            for (GameBorderCell* b : line)
                if (b != nullptr && b->borderItem() != nullptr) live.push_back(b->borderItem()->GetHashCode());
    ASSERT_FALSE(live.empty());
    std::sort(live.begin(), live.end());
    // The first two sit directly beside the live range, where a bound wrong by one would show. The
    // last two are the ends of int32_t, where a distance computed in 32 bits could overflow.
    std::vector<int32_t> orphans = {live.front() - 1, live.back() + 1, INT32_MIN, INT32_MAX};
    const auto view = *NewViewManager::ItemViewDic.find(logic->getCell(0, 0)->item()->GetHashCode());
    for (int32_t orphan : orphans) {
        SCOPED_TRACE(orphan);
        // If the code already keys a view, setting and erasing it would destroy a genuine entry.
        if (NewViewManager::ItemViewDic.contains(orphan)) continue;
        NewViewManager::ItemViewDic.set(orphan, view);
        EXPECT_TRUE(TestGameAssert::AssertStepView(logic));  // tolerated once
        EXPECT_FALSE(TestGameAssert::AssertStepView(logic));
        NewViewManager::ItemViewDic.erase(orphan);
        TestGameAssert::ClearFailures();
        EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
    }
}

// Live codes far from those of the calls before (new items, a new level)
// still count as live, and an orphan beside them is still found.
TEST_F(ViewAssertTest, LiveCodesFarFromTheLastOnesStillCount) {
    for (int i = 0; i < 3; ++i) TestGameAssert::AssertStepView(logic);
    EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
    Item* piece = logic->getCell(1, 1)->item();
    const int32_t old = piece->guid;
    const auto view = *NewViewManager::ItemViewDic.find(old);
    for (int32_t moved : {old + 1000000, old - 1000000, old + (1 << 23)}) {
        SCOPED_TRACE(moved);
        ASSERT_FALSE(NewViewManager::ItemViewDic.contains(moved));
        // The map is keyed by the item's code, so the old entry has to go while guid still holds
        // that code. Then guid changes, and the view is entered under the new one.
        NewViewManager::ItemViewDic.erase(piece->guid);
        piece->guid = moved;
        NewViewManager::ItemViewDic.set(moved, view);
        // Two calls are needed: a live code mistaken for an orphan would be tolerated on the first
        // and reported only on the second.
        for (int i = 0; i < 2; ++i) EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
        NewViewManager::ItemViewDic.set(moved + 1, view);
        EXPECT_TRUE(TestGameAssert::AssertStepView(logic));  // tolerated once
        EXPECT_FALSE(TestGameAssert::AssertStepView(logic));
        NewViewManager::ItemViewDic.erase(moved + 1);
        TestGameAssert::ClearFailures();
    }
    NewViewManager::ItemViewDic.erase(piece->guid);
    piece->guid = old;
    NewViewManager::ItemViewDic.set(old, view);
    EXPECT_TRUE(TestGameAssert::AssertStepView(logic));
    EXPECT_TRUE(TestGameAssert::Failures().empty());
}

TEST_F(ViewAssertTest, AnItemAtLevelZeroInTheSwapStateFailsItsStateCheck) {
    EXPECT_TRUE(TestGameAssert::AssertStepLogic(logic));
    GameItem* piece = logic->getCell(5, 5)->item();
    // Keeps the level so that the last call can show the failure came from level 0 alone.
    const int32_t level = piece->level();
    piece->setLevel(0);
    EXPECT_FALSE(TestGameAssert::AssertStepLogic(logic));
    EXPECT_TRUE(AnyFailureHas("\n[@##NeedSend##@][AssertItemState] row 5 col 5[AssertLevel] type"));
    piece->setLevel(level);
    EXPECT_TRUE(TestGameAssert::AssertStepLogic(logic));
}

// From the level's start to its first wait for input, a view the factory has
// to make (none pooled) is reported, in the test scene with the robot off.
TEST_F(ViewAssertTest, AViewMadeWhileTheLevelStartsIsReportedUntilTheBoardWaits) {
    bool robotOn = false;
    // Forgets the level's view before the fixture destroys it, also after a failed assertion.
    struct Forget {
        // A failed ASSERT returns from the body, and this destructor still runs, before TearDown.
        // It is declared after robotOn and so is destroyed first, while the flag its hook refers
        // to still exists.
        ~Forget() { InLevelPreLoadAssert::ResetForTests(); }
    } forget;
    InLevelPreLoadAssert::isTestScene = [] { return true; };
    InLevelPreLoadAssert::isRobotOn = [&robotOn] { return robotOn; };
    GameResManager& factory = GameResManager::Instance();
    const EngineViewId id = factory.getViewId(pieceView(4, 4)->getSceneObject());
    ASSERT_NE(id, EngineViewId::None);
    std::vector<engine::GameObject*> taken;
    // Takes copies until the factory has to make one; true when it reported it.
    auto takeUntilMade = [&] {
        const size_t before = TestGameAssert::Failures().size();
        // Takes one more than the pool holds, so the last take has to be made: with 3 pooled, the
        // loop runs 4 times. Comparing the number of failures before and after works whether or
        // not the list was cleared between calls.
        const int32_t pooled = factory.getViewCount(id, 0);
        for (int32_t i = 0; i <= pooled; ++i) taken.push_back(factory.getView(id, 0));
        return TestGameAssert::Failures().size() > before;
    };
    EXPECT_FALSE(InLevelPreLoadAssert::IsCheck());
    // A view is made here too, but no level start is being watched yet, so nothing is reported.
    EXPECT_FALSE(takeUntilMade());
    InLevelPreLoadAssert::AddEvent(GameViewLogic::Instance);
    EXPECT_TRUE(InLevelPreLoadAssert::IsCheck());
    EXPECT_TRUE(takeUntilMade());
    EXPECT_TRUE(AnyFailureHas("\n[@##NeedSend##@][AssertPreLoad]  Has Load  id:"));
    EXPECT_TRUE(AnyFailureHas(" lod:0 prefabName "));
    TestGameAssert::ClearFailures();
    robotOn = true;
    // The level is still starting, so the robot flag alone silences the report.
    EXPECT_FALSE(takeUntilMade());
    robotOn = false;
    // The first wait for input ends the check and its subscription.
    GameViewLogic::Instance->gameViewEvents.OnInSwapAndCanTouch();
    EXPECT_FALSE(InLevelPreLoadAssert::IsCheck());
    EXPECT_EQ(InLevelPreLoadAssert::m_logicCache, nullptr);
    EXPECT_FALSE(takeUntilMade());
    // The list holds the copies from all four rounds; each goes back with the lod 0 it was taken
    // with.
    for (engine::GameObject* go : taken) factory.recycle(go, 0);
}

}  // namespace board_assert_test
}  // namespace
}  // namespace Core
