/*
 * Answers a queued move request by picking one robot command for the running level and posting it
 * to the main thread. Register puts a handler on the level, ProcessMessage does the work, and
 * SetCallBack names who gets the answer. The receiver and the random generator are statics shared
 * by all handler instances, and one mutex guards both.
 */
#include "qa/test_game_income_calc_view_consume_process.h"

#include <memory>
#include <utility>

#include "match3/board/game_logic.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "qa/income_calc.h"
#include "qa/robot_op.h"

namespace Core::QA {

std::mutex& TestGameIncomeCalcViewConsumeProcess::mutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<TestGameIncomeCalcViewConsumeProcess::CallBack>& TestGameIncomeCalcViewConsumeProcess::callBack() {
    static std::shared_ptr<CallBack> cb;
    return cb;
}

RobotRandom& TestGameIncomeCalcViewConsumeProcess::random() {
    static RobotRandom r;
    return r;
}

void TestGameIncomeCalcViewConsumeProcess::SetCallBack(CallBack cb) {
    std::lock_guard<std::mutex> lock(mutex());
    // Shared with the answers posted to the main thread, so that none copies
    // it; one that no answer holds any more is written over in place.
    std::shared_ptr<CallBack>& held = callBack();
    // The pointer is copied only under this mutex, so a count of 1 cannot rise during the
    // overwrite. With an answer still pending the count is higher, and that answer keeps the
    // receiver it was posted with.
    if (held && held.use_count() == 1)
        *held = std::move(cb);
    else
        held = std::make_shared<CallBack>(std::move(cb));
}

void TestGameIncomeCalcViewConsumeProcess::Seed(uint32_t seed) {
    std::lock_guard<std::mutex> lock(mutex());
    random().Seed(seed);
}

void TestGameIncomeCalcViewConsumeProcess::Register(GameLogic& logic) {
    // The level's own handlers are in place once its message centre exists; a
    // centre made again later registers them through the level, so both ways are covered.
    auto previous = logic.logicMessageProcesses;
    // The earlier hook is captured by value and runs first, so hooks chain instead of replacing
    // one another.
    logic.logicMessageProcesses = [previous](LogicConsumeProcessManager& manager) {
        if (previous) previous(manager);
        manager.Register<TestGameIncomeCalcStruct>(std::make_unique<TestGameIncomeCalcViewConsumeProcess>());
    };
    if (logic.ViewCenter && logic.ViewCenter->LogicProcesses() != nullptr)
        logic.ViewCenter->LogicProcesses()->Register<TestGameIncomeCalcStruct>(
            std::make_unique<TestGameIncomeCalcViewConsumeProcess>());
}

void TestGameIncomeCalcViewConsumeProcess::ProcessMessage(IConsumeProcess*, MessagePoolObjectHandle* handle,
                                                          const MessageLocation& location) {
    TestGameIncomeCalcStruct request;
    if (handle == nullptr || !handle->Get(location, request)) {
        Match3LogBridge::LogError("TestGameIncomeCalcViewConsumeProcess can't find result");
        return;
    }
    GameLogic* level = GameLogic::Instance;
    // A dropped request posts nothing, so the receiver is not called at all.
    if (level == nullptr || level->fsm.stateName != StateName::SwapState || !level->fsm.canTouch()) return;
    std::optional<RobotPlayerCmd> cmd;
    std::shared_ptr<CallBack> cb;
    {
        // The lock ends before the answer is posted. The mutex is not recursive, so a receiver
        // calling SetCallBack or Seed under it would deadlock.
        std::lock_guard<std::mutex> lock(mutex());
        cmd = request.isRandomTest ? RobotOp::RandomRobotCmd(*level, random(), request.toolRate)
                                   : IncomeCalc::CalcSwap(*level);
        cb = callBack();
    }
    GameLogicBridge::PostMain([cb = std::move(cb), cmd = std::move(cmd)] {
        if (cb && *cb) (*cb)(cmd);
    });
}

}  // namespace Core::QA
