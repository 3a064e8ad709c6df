// A running level in steady state allocates nothing: timed actions, their
// registries, falls and glides between cells and the logic-to-view frames all
// reuse pooled objects. Global allocation is counted while a counter is armed
// (engine/testing/counting_new.h).

#include <gtest/gtest.h>

#include "engine/testing/counting_new.h"

#include "match3/core/action_manager.h"
#include "match3/board/fall_action.h"
#include "match3/config/game_config.h"
#include "match3/board/move_game_item_action.h"
#include "match3/board/view_bridge.h"
#include "match3/testing/board_fixture.h"

using engine::testing::gAllocations;
using engine::testing::gCounting;

namespace Core {
namespace {

class Tied : public HashObject {
public:
    int32_t GetHashCode() const override { return 777000; }
};

// One logic frame of work: a delay, a relinked and cancelled action, a timed
// prohibition, a view message, and a piece that falls one cell and glides back.
struct Workload {
    explicit Workload(GameLogic& l, GameCell* top, GameCell* bottom) : logic(l), top(top), bottom(bottom) {}
    void frame() {
        ++n;
        logic.logicRunner.delay(0.05f, [this] { ++fired; });
        GameAction* tied = logic.fallMatchState->delay(0.5f, [this] { ++fired; }, &tie);
        if (n % 3 == 0) ActionManager::UnlinkRelationObjByKey(tie.GetHashCode());
        (void)tied;
        top->temporaryForbidMatch(0.032f);
        ViewBridge::SetViewActiveCommandPlay(static_cast<int32_t>(n));
        if (moving == nullptr) {
            if (!top->isEmpty()) {
                auto fall = UpFallAction::getAction(logic.fallMatchState, bottom->row, bottom->col);
                moving = fall.get();
                logic.fallMatchState->addAction(std::move(fall), [this] {
                    moving = nullptr;
                    ++moves;
                });
            } else if (!bottom->isEmpty()) {
                auto glide = RefreshItemGameAction::getAction(logic.fallMatchState, top->row, top->col, bottom->item(), 32);
                moving = glide.get();
                logic.fallMatchState->addAction(std::move(glide), [this] {
                    moving = nullptr;
                    ++moves;
                });
            }
        }
        logic.RunLogicFrame();
        logic.UpdateGameMessageMode(false, 1.0f / 60.0f);  // the view takes the frame
    }
    GameLogic& logic;
    GameCell* top;
    GameCell* bottom;
    Tied tie;
    GameAction* moving = nullptr;
    long n = 0, fired = 0, moves = 0;
};

TEST(SteadyState, TenThousandFramesOfTimedActionsAllocateNothing) {
    auto record = testing::MakeLevel({"1#", "#2"});
    testing::RunningLevel level(record.get());
    GameLogic& logic = *level.logic;
    logic.fsm.setCurrentState(logic.fallMatchState);
    logic.logicRunner.repeat(0.1f, [] {});
    Workload work(logic, level.cell(0, 0), level.cell(1, 0));
    for (int i = 0; i < 500; ++i) work.frame();  // pools and buffers reach their size
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < 10000; ++i) work.frame();
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_GT(work.fired, 10000);
    EXPECT_GT(work.moves, 1000);
    EXPECT_GT(logic.Frame(), 160000);
}

TEST(SteadyState, TheCounterSeesAllocations) {
    gAllocations = 0;
    gCounting = true;
    auto* p = new int(5);
    gCounting = false;
    delete p;
    EXPECT_EQ(gAllocations.load(), 1);
}

}  // namespace
}  // namespace Core
