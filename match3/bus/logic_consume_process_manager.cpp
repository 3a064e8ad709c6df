#include "match3/bus/logic_consume_process_manager.h"

#include "match3/bus/consumer.h"
#include "match3/bus/i_game_message_level.h"

namespace Core {

void LogicConsumeProcessManager::Initialize(Consumer* consumer) {
    _consumer = consumer;
    if (level_ != nullptr) level_->RegisterLogicMessageProcesses(*this);
}

void LogicConsumeProcessManager::ProcessMessage(FrameMessage*, const MessageLocation& location) {
    if (_consumer == nullptr) return;
    MessagePoolObjectHandle* handle = _consumer->GetHandle(location);
    if (ILogicMessageProcess* process = _processMap.Find(handle->MessageType()))
        process->ProcessMessage(this, handle, location);
}

}  // namespace Core
