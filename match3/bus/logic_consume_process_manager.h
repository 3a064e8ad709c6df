#pragma once
// The consume process of the view-to-logic channel (logic thread): each
// message goes at once to the handler of its record type, inside the logic
// frame, while that frame's logic-to-view frame is open. The level registers
// the handlers; a type without one is ignored.

#include <memory>

#include "match3/bus/i_consume_process.h"
#include "match3/bus/message_pool_manager.h"
#include "match3/bus/message_process_map.h"

namespace Core {

class Consumer;
class IGameMessageLevel;

class ILogicMessageProcess {
public:
    virtual ~ILogicMessageProcess() = default;
    // Reads the record through the handle and acts on the running level.
    virtual void ProcessMessage(IConsumeProcess* consumeProcess, MessagePoolObjectHandle* handle,
                                const MessageLocation& location) = 0;
};

class LogicConsumeProcessManager : public IConsumeProcess {
public:
    explicit LogicConsumeProcessManager(IGameMessageLevel* level = nullptr) : level_(level) {}

    // Keeps the consumer and has the level register its handlers.
    void Initialize(Consumer* consumer) override;
    void PreProcessFrame(FrameMessage*) override {}
    void ProcessMessage(FrameMessage* frame, const MessageLocation& location) override;
    void ProcessMessages(FrameMessage* frame, int32_t& next) override;
    void PostProcessFrame(FrameMessage*) override {}

    template <class T>
    void Register(std::unique_ptr<ILogicMessageProcess> process) {
        _processMap.Add<T>(std::move(process));
    }
    Consumer* GetConsumer() const { return _consumer; }
    const MessageProcessMap<ILogicMessageProcess>& ProcessMap() const { return _processMap; }

private:
    void processMessage(MessagePoolObjectHandle& handle, const MessageLocation& location);

    MessageProcessMap<ILogicMessageProcess> _processMap;
    Consumer* _consumer = nullptr;
    IGameMessageLevel* level_;
};

}  // namespace Core
