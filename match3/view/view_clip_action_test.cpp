/*
 * Drives the manager by hand in steps of 0.02 s and checks which delayed callbacks run, in what
 * order and how often. Callbacks write words into a journal, so one comparison covers both order
 * and count. The manager is a single shared instance, so the fixture clears it before and after
 * each test. The cases cover the delay limits, stops by action and by view, clearing, actions made
 * inside callbacks, and the return to the pool.
 */
#include "match3/view/view_clip_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_console.h"
#include "match3/core/game_status.h"
#include "match3/view/testing/view_fixture.h"
#include "match3/view/view.h"
#include "runtime/logging/zb_debug.h"

namespace Core {
namespace {
namespace view_clip_action_test {

// Fixes the step length that the expected step counts rest on; a different deltaTime would change
// most of them.
class ViewClipActions : public view_testing::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        GameStatus::deltaTime.store(0.02f);
        ViewClipActionManager::Instance().Clear();
    }
    void TearDown() override {
        // Waiting callbacks capture the fixture, so they are dropped while it still exists.
        ViewClipActionManager::Instance().Clear();
        ViewTest::TearDown();
    }
    static ViewClipActionManager& M() { return ViewClipActionManager::Instance(); }
    // Steps until the journal grows; the step count it took, or -1 after `limit` steps.
    int StepsUntilFired(const std::vector<std::string>& journal, int limit) {
        // Compared with the size at entry, so entries already in the journal do not count as a
        // firing.
        const std::size_t before = journal.size();
        for (int i = 1; i <= limit; ++i) {
            M().Update();
            if (journal.size() > before) return i;
        }
        return -1;
    }
    std::vector<std::string> journal;
};

TEST_F(ViewClipActions, DelayDecidesBetweenAtOnceLaterAndNever) {
    struct Case {
        float delay;
        bool madeAction;
        int firesInStep;  // 0: inside GetAction; -1: never
    };
    // The first step reaches 0.02, which is past 0.011. A delay of 0.04 is met exactly on the
    // second step, as reaching the delay is enough, and 0.05 has to wait for 0.06. Negative delays
    // beyond the 0.01 limit make actions that wait forever.
    const Case cases[] = {
        {0.01f, false, 0}, {-0.01f, false, 0}, {0.0f, false, 0},  {0.011f, true, 1},
        {0.05f, true, 3},  {0.04f, true, 2},   {-1.0f, true, -1}, {-0.02f, true, -1},
    };
    for (const Case& c : cases) {
        journal.clear();
        ViewClipAction* a = ViewClipAction::GetAction(c.delay, [this] { journal.push_back("fired"); });
        EXPECT_EQ(a != nullptr, c.madeAction) << c.delay;
        if (c.firesInStep == 0) {
            EXPECT_EQ(journal.size(), 1u) << c.delay;
            continue;
        }
        EXPECT_TRUE(journal.empty()) << c.delay;
        EXPECT_EQ(StepsUntilFired(journal, 20), c.firesInStep) << c.delay;
        if (c.firesInStep > 0) {
            // Removed at the end of the step that fired it: its id no longer resolves.
            EXPECT_EQ(M().Find(a->guid), nullptr) << c.delay;
            EXPECT_FALSE(M().HasAction()) << c.delay;
        }
        // Takes out the actions with negative delays, which would otherwise stay listed into the
        // next case.
        M().Clear();
    }
    // No callback, no action; a null view drops the callback unless it must run on stop.
    EXPECT_EQ(ViewClipAction::GetAction(0.5f, std::function<void()>()), nullptr);
    EXPECT_EQ(ViewClipAction::GetAction(0.0f, static_cast<View*>(nullptr), [this] { journal.push_back("dropped"); }),
              nullptr);
    journal.clear();
    ViewClipAction::GetAction(0.5f, static_cast<View*>(nullptr), false, [this] { journal.push_back("no"); });
    ViewClipAction::GetAction(0.5f, static_cast<View*>(nullptr), true, [this] { journal.push_back("yes"); });
    // Both calls had a null view; only the one with beStoppedNeedCallback set ran its callback,
    // and it did so inside GetAction.
    EXPECT_EQ(journal, std::vector<std::string>{"yes"});
    EXPECT_FALSE(M().HasAction());
}

TEST_F(ViewClipActions, RemovedViewStopsItsActionsInBindingOrderCallingOnlyFlaggedOnes) {
    auto v = Bound();
    ViewClipAction* quiet = ViewClipAction::GetAction(0.5f, v.get(), [this] { journal.push_back("quiet"); });
    ViewClipAction::GetAction(0.5f, v.get(), true, [this] { journal.push_back("first"); });
    // Time never fires a negative delay, so "second" in the journal can only come from the stop.
    ViewClipAction::GetAction(-1.0f, v.get(), true, [this] { journal.push_back("second"); });
    ViewClipAction::GetAction(0.5f, [this] { journal.push_back("unbound"); });
    // Copied now, because the instance may carry another id once it has gone back to the pool.
    const int32_t quietId = quiet->guid;
    // One step brings the clocks to 0.02, far below 0.5, so what the journal holds after the
    // removal comes from the stop.
    M().Update();
    v->remove();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(M().Find(quietId), nullptr);
    EXPECT_EQ(M().ActionCount(), 1u);
    // A second stop of the same view has nothing left to call.
    M().StopActionByView(v.get());
    EXPECT_EQ(journal.size(), 2u);
    // Together with the earlier step this makes 31 steps, about 0.62 s. That is past 0.5, so
    // "quiet" would show up here if it were still listed.
    for (int i = 0; i < 30; ++i) M().Update();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "unbound"}));
}

TEST_F(ViewClipActions, StopActionRunsFlaggedCallbackOnceAndIsANoOpAfterFiring) {
    engine::ScopedLogCapture log;
    ViewClipAction* flagged = ViewClipAction::GetAction(0.5f, true, [this] { journal.push_back("flagged"); });
    ViewClipAction* plain = ViewClipAction::GetAction(0.5f, false, [this] { journal.push_back("plain"); });
    M().StopAction(flagged);
    M().StopAction(plain);
    EXPECT_EQ(journal, std::vector<std::string>{"flagged"});
    EXPECT_FALSE(M().HasAction());

    // Stopping an action from a callback in the step where it fired changes nothing.
    journal.clear();
    // Declared ahead of the second lambda, which captures it by reference and stops it.
    ViewClipAction* due = nullptr;
    due = ViewClipAction::GetAction(0.02f, true, [this] { journal.push_back("due"); });
    ViewClipAction::GetAction(0.02f, [&] {
        M().StopAction(due);
        journal.push_back("after");
    });
    // Both are due in this step and "due" was made first, so it has fired and is queued when the
    // other callback stops it. StopAction then returns early.
    M().Update();
    EXPECT_EQ(journal, (std::vector<std::string>{"due", "after"}));
    // An error here would mean that an action was destroyed a second time.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
    EXPECT_FALSE(M().HasAction());
}

TEST_F(ViewClipActions, ClearCallsNothingAndEmptiesTheManager) {
    auto v = Bound();
    ViewClipAction* a = ViewClipAction::GetAction(0.5f, v.get(), true, [this] { journal.push_back("bound"); });
    ViewClipAction::GetAction(-1.0f, true, [this] { journal.push_back("endless"); });
    const int32_t id = a->guid;
    EXPECT_EQ(M().Find(id), a);
    M().Clear();
    // The bound action carries the flag that makes a stop call it, yet Clear destroys without
    // stopping.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(M().HasAction());
    EXPECT_EQ(M().Find(id), nullptr);
    EXPECT_EQ(M().debugTime, 0.0f);
    // The binding went with Clear, so removing the view afterwards finds nothing to stop.
    v->remove();
    M().Update();
    EXPECT_TRUE(journal.empty());
}

TEST_F(ViewClipActions, SameStepActionsFireInCreationOrderAndNewDueOnesInTheSamePass) {
    ViewClipAction::GetAction(0.06f, [this] { journal.push_back("long"); });
    ViewClipAction::GetAction(0.04f, [this] {
        journal.push_back("short");
        // Due by its own first time step, so it fires later in this very pass.
        ViewClipAction::GetAction(0.015f, [this] { journal.push_back("made in callback"); });
        // Also gets its first 0.02 in the pass that makes it, which is short of 0.03, so it fires
        // one pass later.
        ViewClipAction::GetAction(0.03f, [this] { journal.push_back("next pass"); });
    });
    M().Update();
    M().Update();
    EXPECT_EQ(journal, (std::vector<std::string>{"short", "made in callback"}));
    // The third pass brings "long" to 0.06 and "next pass" to 0.04. Both are due, and "long" has
    // the earlier slot.
    M().Update();
    EXPECT_EQ(journal, (std::vector<std::string>{"short", "made in callback", "long", "next pass"}));
    EXPECT_FALSE(M().HasAction());
}

TEST_F(ViewClipActions, DestroyingTwiceOnlyLogsAndPoolGetsEveryActionBack) {
    engine::ScopedLogCapture log;
    ViewClipAction* a = ViewClipAction::GetAction(0.5f, [] {});
    M().StopAction(a);
    // StopAction has already destroyed it, so this is the second call; it finds no handle and only
    // reports.
    a->Destroy();
    EXPECT_TRUE(log.Contains("referenced is Null"));
    // Every ended action went back to the pool, and reuse hands them out with new ids.
    const int32_t before = ViewClipAction::ObjectPool().Count();
    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(ViewClipAction::GetAction(0.03f, [] {})->guid);
    // A delay of 0.03 is reached on the second step, at 0.04; the third is spare.
    for (int i = 0; i < 3; ++i) M().Update();
    // Five actions were live together, so the pool ends with at least five; a larger count from
    // before stays as it was.
    EXPECT_EQ(ViewClipAction::ObjectPool().Count(), std::max(before, 5));
    for (int32_t id : ids) EXPECT_EQ(M().Find(id), nullptr);
}

// With logging on, an action keeps the stack trace of its making; a second
// Destroy writes it after "referenced is Null", then the stack of that call.
TEST_F(ViewClipActions, ASecondDestroyLogsTheTracesOfTheMakingAndOfTheCall) {
    // Switched on before the action is made, since the trace is taken in GetAction. The old
    // setting is put back below.
    const bool wasOn = ZBDebug::EnableLog.exchange(true);
    std::vector<std::string> errors;
    const int sink = engine::LogConsole::AddSink([&errors](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Error) errors.emplace_back(line);
    });
    ViewClipAction* a = ViewClipAction::GetAction(1.0f, [] {});
    ASSERT_NE(a, nullptr);
    // A copy, so the comparison below does not depend on what later happens to the instance.
    const std::string made = a->debugInfo;
    EXPECT_NE(made.find("0# "), std::string::npos) << made;
    a->Destroy();
    EXPECT_TRUE(errors.empty());
    a->Destroy();
    engine::LogConsole::RemoveSink(sink);
    ZBDebug::EnableLog.store(wasOn);
    // Two lines from one call: the report with the trace of the making, then the trace of the
    // second Destroy. The assertion also guards the indexing below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "referenced is Null\n" + made);
    EXPECT_NE(errors[1].find("0# "), std::string::npos) << errors[1];
    EXPECT_EQ(errors[1].find("destroyed twice"), std::string::npos);
}

}  // namespace view_clip_action_test
}  // namespace
}  // namespace Core
