#include "match3/core/game_action.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "match3/core/action_manager.h"
#include "match3/core/match3_exception.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/base_state.h"

namespace Core {
namespace {
namespace game_action_test {

// Counts its hooks; endEarlyAt makes a hook end it before its time.
class CountingAction : public GameAction {
public:
    static ActionPool<CountingAction>& Pool() {
        static auto* p = new ActionPool<CountingAction>();
        return *p;
    }
    static std::shared_ptr<CountingAction> Make(BaseState* s, int32_t ms, bool loop = false) {
        auto a = Pool().getItem();
        a->init(ms, s, loop);
        return a;
    }
    int starts = 0, steps = 0, ends = 0;
    int endEarlyAt = -1;
    void stepLogicStart() override { ++starts; }
    void stepLogic() override {
        if (++steps == endEarlyAt) isEnd = true;
    }
    void stepLogicEnd() override { ++ends; }
    void reuse() override {
        starts = steps = ends = 0;
        endEarlyAt = -1;
        GameAction::reuse();
    }
};

class Obj : public HashObject {
public:
    explicit Obj(int32_t k) : key(k) {}
    int32_t GetHashCode() const override { return key; }
    int32_t key;
};

int StepsUntilEnd(int32_t ms) {
    BaseState state(StateName::FallMatchState);
    int endedAt = 0, frame = 0;
    auto a = CountingAction::Make(&state, ms);
    CountingAction* raw = a.get();
    state.addAction(a, [&] { endedAt = frame; });
    for (frame = 1; frame <= 20 && endedAt == 0; ++frame) state.updateAction();
    EXPECT_EQ(raw->ends, 1);
    return endedAt;
}

TEST(GameAction, EndsInTheStepThatReachesItsDuration) {
    EXPECT_EQ(StepsUntilEnd(100), 7);
    EXPECT_EQ(StepsUntilEnd(96), 6);
    EXPECT_EQ(StepsUntilEnd(16), 1);
    EXPECT_EQ(StepsUntilEnd(17), 2);
    EXPECT_EQ(StepsUntilEnd(0), 1);
    EXPECT_EQ(StepsUntilEnd(-5), 1);
}

TEST(GameAction, HooksRunInOrderAndProgressIsNotClamped) {
    BaseState state(StateName::FallMatchState);
    auto a = CountingAction::Make(&state, 100);
    CountingAction* raw = a.get();
    std::vector<std::string> order;
    state.addAction(a, [&] { order.push_back("end"); });
    for (int i = 0; i < 6; ++i) state.updateAction();
    EXPECT_EQ(raw->starts, 1);
    EXPECT_EQ(raw->steps, 6);
    EXPECT_EQ(raw->ends, 0);
    state.updateAction();
    EXPECT_EQ(raw->ends, 1);
    EXPECT_EQ(order.size(), 1u);
    EXPECT_FLOAT_EQ(raw->progress(), 1.12f);
    EXPECT_TRUE(raw->destroyed);
    // Dropped into its pool at the start of the next pass.
    EXPECT_EQ(state.actions().size(), 1u);
    state.updateAction();
    EXPECT_TRUE(state.actions().empty());
}

TEST(GameAction, AnEarlyEndFromAHookRunsTheEndInThatStep) {
    BaseState state(StateName::FallMatchState);
    auto a = CountingAction::Make(&state, 1000);
    a->endEarlyAt = 2;
    CountingAction* raw = a.get();
    bool ended = false;
    state.addAction(a, [&] { ended = true; });
    state.updateAction();
    EXPECT_FALSE(ended);
    state.updateAction();
    EXPECT_TRUE(ended);
    EXPECT_EQ(raw->ends, 1);
}

TEST(GameAction, RepeatsRunLoopCallbacksOncePerPeriodAndNeverEnd) {
    BaseState state;
    std::vector<int> loops, zeroLoops;
    int frame = 0;
    GameAction* every40 = state.repeat(0.04f, [&] { loops.push_back(frame); });
    state.repeat(0.0f, [&] { zeroLoops.push_back(frame); });
    bool ended = false;
    every40->endHandler.add([&] { ended = true; });
    for (frame = 1; frame <= 9; ++frame) state.updateAction();
    EXPECT_EQ(loops, (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(zeroLoops.size(), 9u);
    EXPECT_FALSE(ended);
    state.StopAction(every40);
    state.updateAction();
    EXPECT_FALSE(ended);  // StopAction empties the end callbacks first
}

TEST(BaseState, DelayThatRoundsToZeroRunsAtOnceAndAddsNothing) {
    BaseState state(StateName::FallMatchState);
    int calls = 0;
    EXPECT_EQ(state.delay(0.0004f, [&] { ++calls; }), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(state.actions().empty());
    GameAction* a = state.delay(0.05f, [&] { ++calls; });
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getDuration(), 50);
    for (int i = 0; i < 4; ++i) state.updateAction();
    EXPECT_EQ(calls, 2);  // 50 ms end in the 4th step
}

TEST(BaseState, AnActionStoppedBeforeItsFirstStepIsNeverStepped) {
    BaseState state(StateName::FallMatchState);
    auto a = CountingAction::Make(&state, 64);
    CountingAction* raw = a.get();
    int ends = 0;
    state.addAction(a, [&] { ++ends; });
    raw->stop();
    EXPECT_EQ(ends, 1);
    state.updateAction();
    EXPECT_EQ(raw->starts, 0);
    EXPECT_TRUE(state.actions().empty());
}

TEST(BaseState, AnActionCancelledDuringAPassIsSkippedAndDroppedNext) {
    BaseState state(StateName::FallMatchState);
    auto victim = CountingAction::Make(&state, 160);
    CountingAction* v = victim.get();
    auto killer = CountingAction::Make(&state, 16);
    // Same remaining time: the later id goes to the end, so the killer runs first.
    state.addAction(killer, [v] { v->setDestroyed(); });
    state.addAction(victim);
    ASSERT_EQ(state.actions()[0].get(), killer.get());
    state.updateAction();
    EXPECT_EQ(v->steps, 0);
    EXPECT_EQ(state.actions().size(), 2u);
    state.updateAction();
    EXPECT_TRUE(state.actions().empty());
}

// A pass with nothing to drop skips the look, so every way of cancelling an
// action between passes must reach the state that holds it.
TEST(BaseState, EveryWayOfCancellingBetweenPassesIsSeenByTheNextPass) {
    struct Way {
        const char* name;
        std::function<void(BaseState&, CountingAction&)> cancel;
    };
    const Way ways[] = {
        {"setDestroyed", [](BaseState&, CountingAction& a) { a.setDestroyed(); }},
        {"stop", [](BaseState&, CountingAction& a) { a.stop(); }},
        {"StopAction", [](BaseState& s, CountingAction& a) { s.StopAction(&a); }},
        {"object unlinked", [](BaseState&, CountingAction&) { ActionManager::UnlinkRelationObjByKey(818181); }},
        {"object lost", [](BaseState&, CountingAction& a) { a.setRelationObj(nullptr); }},
    };
    for (const Way& way : ways) {
        BaseState state(StateName::FallMatchState);
        Obj o(818181);
        auto keeper = CountingAction::Make(&state, 1000);
        auto victim = CountingAction::Make(&state, 1000);
        state.addAction(keeper);
        state.addAction(victim, {}, &o);
        state.updateAction();
        state.updateAction();  // quiet: nothing was cancelled since the last look
        way.cancel(state, *victim);
        state.updateAction();
        ASSERT_EQ(state.actions().size(), 1u) << way.name;
        EXPECT_EQ(state.actions()[0], keeper) << way.name;
        EXPECT_EQ(state.findAction(victim->guid), nullptr) << way.name;
        EXPECT_EQ(keeper->steps, 3) << way.name;
    }
}

// An action in two lists tells only the last one; the first must still see it go.
TEST(BaseState, AnActionHeldByTwoStatesIsDroppedByBoth) {
    BaseState first(StateName::FallMatchState), second(StateName::SwapState);
    auto shared = std::make_shared<CountingAction>();  // no pool: it stays cancelled once dropped
    shared->init(1000, &first, false);
    first.addAction(shared);
    second.addAction(shared);
    for (BaseState* s : {&first, &second}) s->updateAction();
    shared->setDestroyed();
    for (BaseState* s : {&first, &second}) s->updateAction();
    EXPECT_TRUE(first.actions().empty());
    EXPECT_TRUE(second.actions().empty());
}

TEST(BaseState, PlacementByRemainingTimeAndId) {
    BaseState state(StateName::FallMatchState);
    auto first = CountingAction::Make(&state, 100);
    state.addAction(first);
    auto shorter = CountingAction::Make(&state, 50);  // r1 > r: right after the first
    state.addAction(shorter);
    auto longer = CountingAction::Make(&state, 200);  // r1 < r: at the end
    state.addAction(longer);
    auto equal = CountingAction::Make(&state, 100);  // r1 = r, the largest id: at the end
    state.addAction(equal);
    const auto& list = state.actions();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list[1], shorter);
    EXPECT_EQ(list[2], longer);
    EXPECT_EQ(list[3], equal);
    // An action made earlier (smaller id) with the same remaining time goes after
    // the first listed action whose id is not smaller than its own.
    auto early = CountingAction::Make(&state, 100);
    early->guid = shorter->guid;
    state.addAction(early);
    EXPECT_EQ(list[2], early);
    EXPECT_EQ(state.findAction(longer->guid), longer.get());
}

// Many drops at once (the id list is then compacted) keep the others found and in order.
TEST(BaseState, DroppedActionsAreNotFoundAndTheRestKeepTheirPlaces) {
    BaseState state(StateName::FallMatchState);
    std::vector<std::shared_ptr<CountingAction>> made;
    for (int i = 0; i < 100; ++i) {
        made.push_back(CountingAction::Make(&state, 1000));
        state.addAction(made.back());
    }
    for (int i = 0; i < 100; ++i)
        if (i % 5 != 0) made[i]->setDestroyed();
    state.updateAction();
    std::vector<GameAction*> expected;
    for (int i = 0; i < 100; i += 5) expected.push_back(made[i].get());
    std::vector<GameAction*> listed;
    for (const auto& a : state.actions()) listed.push_back(a.get());
    EXPECT_EQ(listed, expected);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(state.findAction(made[i]->guid), i % 5 == 0 ? made[i].get() : nullptr) << i;
    // A dropped id may come back. With the same time left as the first action
    // and a smaller id than most, it goes after the first listed id not smaller.
    auto back = CountingAction::Make(&state, 1000 - 16);
    back->guid = made[3]->guid;
    state.addAction(back);
    EXPECT_EQ(state.findAction(made[3]->guid), back.get());
    EXPECT_EQ(state.actions()[2], back);  // after made[5]
}

// An id is found while its action is held, also when added during a pass. An
// action from another state may bring an id this state gave too: from then on
// the one added last is found under it.
TEST(BaseState, IdsAreFoundFromTheirAddingAlsoAfterAnotherStatesAction) {
    BaseState state(StateName::FallMatchState), other(StateName::SwapState);
    auto own = CountingAction::Make(&state, 1000);
    state.addAction(own);
    std::shared_ptr<CountingAction> late;
    GameAction* foundInPass = nullptr;
    state.addAction(CountingAction::Make(&state, 16), [&] {
        late = CountingAction::Make(&state, 1000);
        state.addAction(late);
        foundInPass = state.findAction(late->guid);
    });
    state.updateAction();
    EXPECT_EQ(foundInPass, late.get());
    EXPECT_EQ(state.findAction(own->guid), own.get());
    // Both states count from the same start: the other's first id is own's.
    auto foreign = CountingAction::Make(&other, 1000);
    ASSERT_EQ(foreign->guid, own->guid);
    state.addAction(foreign);
    EXPECT_EQ(state.findAction(own->guid), foreign.get());
    EXPECT_EQ(state.findAction(late->guid), late.get());
    state.updateAction();  // drops the ended one
    EXPECT_EQ(state.findAction(late->guid), late.get());
    EXPECT_EQ(state.findAction(late->guid - 1), nullptr);
}

TEST(BaseState, ActionsAddedWhileSteppingJoinAfterThePass) {
    BaseState state(StateName::FallMatchState);
    int lateSteps = 0;
    std::shared_ptr<CountingAction> late;
    state.addAction(CountingAction::Make(&state, 16), [&] {
        late = CountingAction::Make(&state, 48);
        state.addAction(late, [&] { ++lateSteps; });
    });
    state.updateAction();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->steps, 0);
    EXPECT_EQ(state.actions().size(), 2u);
    for (int i = 0; i < 3; ++i) state.updateAction();
    EXPECT_EQ(lateSteps, 1);
}

TEST(BaseState, GuidsStartAtTwoAndStoppedStatesAddNothing) {
    BaseState state;
    EXPECT_EQ(state.GenGUID(), 2);
    EXPECT_EQ(state.GenGUID(), 3);
    state.StopAllActions();
    EXPECT_EQ(state.addAction(CountingAction::Make(&state, 16)), nullptr);
    EXPECT_EQ(state.addAction(nullptr), nullptr);
}

TEST(ActionManager, UnlinkingAnObjectCancelsItsActionsSilently) {
    BaseState state(StateName::FallMatchState);
    Obj o(424242);
    int ends = 0;
    auto a = CountingAction::Make(&state, 160);
    auto b = CountingAction::Make(&state, 160);
    state.addAction(a, [&] { ++ends; }, &o);
    state.addAction(b, [&] { ++ends; }, &o);
    EXPECT_EQ(ActionManager::Registry().CountByKey(424242), 2u);
    EXPECT_TRUE(a->hasRelationObj);
    ActionManager::UnlinkRelationObjByKey(424242);
    EXPECT_TRUE(a->destroyed);
    EXPECT_TRUE(b->destroyed);
    EXPECT_EQ(ActionManager::Registry().CountByKey(424242), 0u);
    EXPECT_TRUE(ActionManager::Registry().HasKey(424242));  // the empty list is kept
    state.updateAction();
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(a->steps, 0);
    ActionManager::UnlinkRelationObjByKey(424242);  // empty list: nothing
    ActionManager::UnlinkRelationObjByKey(999999);  // unknown key: nothing
}

TEST(ActionManager, SmallIdsAndLargeKeysUntieFromAnyPlaceUnderTheirKey) {
    ActionRelationRegistry reg(false);
    BaseState state(StateName::FallMatchState);
    for (const int32_t key : {5, 1 << 20, -7}) {
        Obj o(key), twin(key);
        std::vector<std::shared_ptr<CountingAction>> a;
        for (int i = 0; i < 5; ++i) a.push_back(CountingAction::Make(&state, 160));
        for (int i = 0; i < 4; ++i) reg.LinkRelationObj(a[i].get(), &o);
        reg.LinkRelationObj(a[4].get(), &twin);
        EXPECT_EQ(reg.CountByKey(key), 5u);
        // Middle, first and last ties go; the rest stay chained.
        reg.UnlinkRelationObjByAction(a[1].get());
        reg.UnlinkRelationObjByAction(a[0].get());
        reg.UnlinkRelationObjByAction(a[4].get());
        EXPECT_EQ(reg.CountByKey(key), 2u);
        reg.UnlinkRelationObjByAction(a[1].get());  // untied already: nothing
        reg.LinkRelationObj(a[4].get(), &twin);     // tied again at the end
        reg.UnlinkRelationObjByKeyAndObj(key, &twin);
        EXPECT_TRUE(a[4]->destroyed);
        EXPECT_FALSE(a[2]->destroyed);
        EXPECT_EQ(reg.CountByKey(key), 2u);
        reg.UnlinkRelationObjByKey(key);
        EXPECT_TRUE(a[2]->destroyed && a[3]->destroyed);
        EXPECT_FALSE(a[0]->destroyed || a[1]->destroyed);
        EXPECT_EQ(reg.CountByKey(key), 0u);
        EXPECT_TRUE(reg.HasKey(key));
        EXPECT_FALSE(reg.HasKey(key + 1));
    }
}

TEST(ActionManager, ATieFromBeforeAClearNeitherCountsNorUntiesTheNewOnes) {
    ActionRelationRegistry reg(false);
    BaseState state(StateName::FallMatchState);
    Obj o(9);
    auto old = CountingAction::Make(&state, 160);
    auto fresh = CountingAction::Make(&state, 160);
    reg.LinkRelationObj(old.get(), &o);
    reg.Clear();
    EXPECT_FALSE(reg.HasKey(9));
    reg.LinkRelationObj(fresh.get(), &o);
    EXPECT_THROW(reg.LinkRelationObj(old.get(), &o), Match3Exception);  // still marked as tied
    reg.UnlinkRelationObjByAction(old.get());
    EXPECT_EQ(reg.CountByKey(9), 1u);
    reg.LinkRelationObj(old.get(), &o);  // free again
    EXPECT_EQ(reg.CountByKey(9), 2u);
    reg.UnlinkRelationObjByKey(9);
    EXPECT_TRUE(old->destroyed && fresh->destroyed);
}

TEST(ActionManager, ReusedActionsKeepTheirLastObjectButAreNotLost) {
    CountingAction::Pool().clearPool();  // the pool hands out its oldest object: start it empty
    BaseState state(StateName::FallMatchState);
    Obj o(515151);
    auto a = CountingAction::Make(&state, 16);
    GameAction* raw = a.get();
    state.addAction(a, {}, &o);
    a.reset();
    state.updateAction();
    state.updateAction();  // back in the pool
    auto again = CountingAction::Make(&state, 16);
    ASSERT_EQ(again.get(), raw);
    EXPECT_EQ(again->relationObj, &o);
    EXPECT_FALSE(again->hasRelationObj);
    EXPECT_FALSE(again->IsLostRelationObj());
    again->setRelationObj(nullptr);
    EXPECT_TRUE(again->IsLostRelationObj());
    state.addAction(again);
    state.updateAction();  // a lost action is dropped without a step
    EXPECT_EQ(again->steps, 0);
}

TEST(ActionManager, LinkingTwiceLogsAndLinkingElsewhereFails) {
    std::vector<std::string> errors;
    Match3LogBridge::SetLogErrorCallback([&](std::string_view m) { errors.emplace_back(m); });
    BaseState state(StateName::FallMatchState);
    Obj o(616161), other(717171);
    auto a = CountingAction::Make(&state, 160);
    state.addAction(a, {}, &o);
    ActionManager::LinkRelationObj(a.get(), &o);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("出现重复添加的action:"), std::string::npos);
    EXPECT_NE(errors[0].find("   o:616161"), std::string::npos);
    EXPECT_EQ(ActionManager::Registry().CountByKey(616161), 1u);
    EXPECT_THROW(ActionManager::LinkRelationObj(a.get(), &other), Match3Exception);
    EXPECT_EQ(ActionManager::Registry().CountByKey(717171), 0u);
    ActionManager::LinkRelationObj(nullptr, &o);
    ActionManager::LinkRelationObj(a.get(), nullptr);

    // The main-thread registry logs the error and raises it again.
    BaseState view(StateName::AnimRunnerState);
    auto m = CountingAction::Make(&view, 16);
    ActionMainThreadManager::LinkRelationObj(m.get(), &o);
    EXPECT_THROW(ActionMainThreadManager::LinkRelationObj(m.get(), &other), Match3Exception);
    EXPECT_EQ(errors.size(), 2u);
    ActionMainThreadManager::UnlinkRelationObjByAction(m.get());
    Match3LogBridge::SetLogErrorCallback(nullptr);
    ActionManager::UnlinkRelationObjByKey(616161);
}

}  // namespace game_action_test
}  // namespace
}  // namespace Core
