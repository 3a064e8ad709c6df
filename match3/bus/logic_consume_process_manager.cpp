/*
 * Routes each view-to-logic message to the handler registered for its record type. Initialize has
 * the level fill the map; later, each location resolves to a pool handle whose MessageType selects
 * the handler.
 */
#include "match3/bus/logic_consume_process_manager.h"

#include "match3/bus/consumer.h"
#include "match3/bus/i_game_message_level.h"

namespace Core {

void LogicConsumeProcessManager::Initialize(Consumer* consumer) {
    // Stored before registration, so the level can already reach GetConsumer while adding
    // handlers.
    _consumer = consumer;
    if (level_ != nullptr) level_->RegisterLogicMessageProcesses(*this);
}

void LogicConsumeProcessManager::ProcessMessage(FrameMessage*, const MessageLocation& location) {
    if (_consumer == nullptr) return;
    processMessage(*_consumer->GetHandle(location), location);
}

void LogicConsumeProcessManager::ProcessMessages(FrameMessage* frame, int32_t& next) {
    if (_consumer == nullptr) {
        // With no consumer the whole frame counts as taken, leaving the caller nothing to retry.
        next = frame->Length();
        return;
    }
    _consumer->ForEachMessage(*frame, next, [this](MessagePoolObjectHandle& handle, const MessageLocation& location) {
        processMessage(handle, location);
    });
}

void LogicConsumeProcessManager::processMessage(MessagePoolObjectHandle& handle, const MessageLocation& location) {
    if (ILogicMessageProcess* process = _processMap.Find(handle.MessageType()))
        process->ProcessMessage(this, &handle, location);
}

}  // namespace Core
