#pragma once
// The logic side of the robot's move request: while the level waits in its
// swap state and accepts touches, a random or a smart command is chosen and
// handed to the main thread's single receiver of move answers; otherwise the
// request is dropped.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "match3/bus/logic_consume_process_manager.h"
#include "match3/core/game_oper_log.h"
#include "qa/robot_random.h"

namespace Core {
class GameLogic;
}

namespace Core::QA {

class TestGameIncomeCalcViewConsumeProcess final : public ILogicMessageProcess {
public:
    using CallBack = std::function<void(std::optional<RobotPlayerCmd>)>;

    // The single receiver of move answers (a later one replaces it).
    static void SetCallBack(CallBack callBack);
    // The random player's generator (logic side); the host seeds it per level.
    static void Seed(uint32_t seed);
    // Adds the handler to the level's view-to-logic handlers.
    static void Register(GameLogic& logic);

    void ProcessMessage(IConsumeProcess* consumeProcess, MessagePoolObjectHandle* handle,
                        const MessageLocation& location) override;

private:
    static std::mutex& mutex();
    static std::shared_ptr<CallBack>& callBack();
    static RobotRandom& random();
};

}  // namespace Core::QA
