// A running level in steady state allocates nothing: timed actions, their
// registries, falls and glides between cells and the logic-to-view frames all
// reuse pooled objects, and a full board that keeps cascading (matches, new
// pieces from the producers, the move list and board picture each time it
// waits for a move) reuses its buffers. Global allocation is counted while a
// counter is armed (engine/testing/counting_new.h).

#include <gtest/gtest.h>

#include <array>

#include "engine/testing/counting_new.h"

#include "match3/board/fall_action.h"
#include "match3/board/hit_manager.h"
#include "match3/board/move_game_item_action.h"
#include "match3/board/view_bridge.h"
#include "match3/bus/consumer.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/view_consume_process_manager.h"
#include "match3/config/game_config.h"
#include "match3/core/action_manager.h"
#include "match3/core/hash_code_generator.h"
#include "match3/items/game_item.h"
#include "match3/testing/board_fixture.h"
#include "match3/testing/cascading_board.h"
#include "match3/testing/rules_fixture.h"

using engine::testing::gAllocations;
using engine::testing::gCounting;

namespace Core {
namespace {
namespace steady_state_alloc_test {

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

// Hands each record's share data back once read, as the scene's handlers of
// the move's records do after copying what they keep.
template <class T>
class HandBack : public IMessageProcess {
public:
    int32_t GetResult(MessagePoolObjectHandle* handle, const MessageLocation& location) override {
        T record{};
        if (handle == nullptr || !handle->Get(location, record)) return 0;
        ids_[(next_++) % ids_.size()] = record.shareDataInstanceId;
        return next_;
    }
    void ProcessMessage(IConsumeProcess* consumeProcess, int32_t, int32_t key) override {
        auto* manager = dynamic_cast<ViewConsumeProcessManager*>(consumeProcess);
        if (manager == nullptr || manager->GetConsumer() == nullptr || key <= 0) return;
        manager->GetConsumer()->AddRequestRelease(ids_[static_cast<size_t>(key - 1) % ids_.size()]);
    }

private:
    std::array<uint32_t, 64> ids_{};
    int32_t next_ = 0;
};

// A full board of random pieces with a producer over every column.
std::unique_ptr<LevelData> FullBoardWithProducers() {
    auto record = testing::MakeLevel(std::vector<std::string>(testing::CascadingBoard::kRows,
                                                              std::string(testing::CascadingBoard::kCols, '.')),
                                     4242);
    for (int32_t c = 0; c < testing::CascadingBoard::kCols; ++c) {
        LevelData::Produce p;
        p.row = 0;
        p.col = c;
        record->produce.push_back(p);
    }
    return record;
}

TEST(SteadyState, ACascadingFullBoardAllocatesNothingPerFrame) {
    // The frames run here, the view on this thread.
    struct OneThread {
        OneThread() { GameLogic::isThreadLogic = false; }
        ~OneThread() { GameLogic::isThreadLogic = true; }
    } oneThread;
    {
        testing::RulesHitTables hits;
        testing::CascadingBoard board(FullBoardWithProducers());
        if (ViewMessageProcessMap* map = board.viewProcesses()) {
            map->Add<SetSwapTipsStruct>(std::make_unique<HandBack<SetSwapTipsStruct>>());
            map->Add<SetGameCellTopItemTypesViewConsumeStruct>(
                std::make_unique<HandBack<SetGameCellTopItemTypesViewConsumeStruct>>());
            map->Add<InSwapCellMsgViewConsumeStruct>(std::make_unique<HandBack<InSwapCellMsgViewConsumeStruct>>());
        }
        // Long enough for the move list to reach the largest size this board gives.
        for (int i = 0; i < 6000; ++i) ASSERT_TRUE(board.frame()) << "left play in set-up at frame " << i;
        ASSERT_GT(board.repaints, 5);
        const int64_t repaints = board.repaints, falling = board.fallMatchFrames;
        const int32_t codes = HashCodeGenerator::_hashCode.load();
        gAllocations = 0;
        gCounting = true;
        bool inPlay = true;
        for (int i = 0; i < 1500 && inPlay; ++i) inPlay = board.frame();
        gCounting = false;
        EXPECT_TRUE(inPlay);
        EXPECT_EQ(gAllocations.load(), 0);
        // It really played: repainted rows matched away, and the producers
        // dropped new pieces in their place.
        EXPECT_GT(board.repaints - repaints, 100);
        EXPECT_GT(board.fallMatchFrames - falling, 500);
        EXPECT_GT(HashCodeGenerator::_hashCode.load() - codes, 100);
    }
}

TEST(SteadyState, TheCounterSeesAllocations) {
    gAllocations = 0;
    gCounting = true;
    auto* p = new int(5);
    gCounting = false;
    delete p;
    EXPECT_EQ(gAllocations.load(), 1);
}

}  // namespace steady_state_alloc_test
}  // namespace
}  // namespace Core
