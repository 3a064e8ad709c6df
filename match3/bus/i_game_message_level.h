#pragma once
// What the level's bus needs of the running level, which sits above it: its
// logic time, its thread mode and end, the ends of the channels it holds,
// and the handlers of the view's messages.

#include <cstdint>

namespace Core {

class Consumer;
class LogicConsumeProcessManager;
class Producer;

class IGameMessageLevel {
public:
    virtual ~IGameMessageLevel() = default;
    // The level's logic time in milliseconds (written by the logic thread).
    virtual int32_t LogicTimeMs() const = 0;
    virtual bool IsThreadLogic() const = 0;
    // The logic-to-view producer and the view-to-logic consumer (null when the bus goes).
    virtual void SetMessageEnds(Producer* producer, Consumer* consumer) = 0;
    // Runs the level's frame loop on a worker until the level ends.
    virtual void StartLogicThread() = 0;
    virtual bool IsLogicEnded() const = 0;
    virtual void EndLogic() = 0;
    virtual void RaiseLogicEnd() = 0;
    // Registers one handler per view-to-logic record type.
    virtual void RegisterLogicMessageProcesses(LogicConsumeProcessManager& manager) = 0;
};

}  // namespace Core
