/*
 * Builds one channel's storage with a producer and a consumer over it, and shuts the ends down
 * before the storage.
 */
#include "match3/bus/message_center.h"

namespace Core {

// _messageManager must stay declared first, since both ends are constructed from its pointer.
MessageCenter::MessageCenter(IConsumeProcess* consumeProcess)
    : _messageManager(std::make_unique<MessageManager>()),
      _producer(std::make_unique<Producer>(_messageManager.get())),
      _consumer(std::make_unique<Consumer>(_messageManager.get(), consumeProcess)) {
    if (consumeProcess != nullptr) consumeProcess->Initialize(_consumer.get());
}

void MessageCenter::Dispose() {
    if (_producer) _producer->Dispose();
    if (_consumer) _consumer->Dispose();
    if (_messageManager) _messageManager->Dispose();
}

}  // namespace Core
