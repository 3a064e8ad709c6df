#pragma once
// One one-way channel of the bus: its storage and double buffer, its
// producing end and its consuming end, wired to a consume process that is
// owned elsewhere.

#include <memory>

#include "match3/bus/consumer.h"
#include "match3/bus/i_consume_process.h"
#include "match3/bus/message_manager.h"
#include "match3/bus/producer.h"

namespace Core {

class MessageCenter {
public:
    // Builds the channel and initialises the consume process with its consumer.
    explicit MessageCenter(IConsumeProcess* consumeProcess);
    virtual ~MessageCenter() { Dispose(); }
    MessageCenter(const MessageCenter&) = delete;
    MessageCenter& operator=(const MessageCenter&) = delete;

    Producer* GetProducer() const { return _producer.get(); }
    Consumer* GetConsumer() const { return _consumer.get(); }
    MessageManager* GetMessageManager() const { return _messageManager.get(); }

    // Producer, consumer, then the storage (both threads at rest).
    virtual void Dispose();

private:
    std::unique_ptr<MessageManager> _messageManager;
    std::unique_ptr<Producer> _producer;
    std::unique_ptr<Consumer> _consumer;
};

}  // namespace Core
