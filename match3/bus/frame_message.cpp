#include "match3/bus/frame_message.h"

#include "match3/bus/message_pool_manager.h"

namespace Core {

FrameMessage::FrameMessage() { _messages.reserve(16); }

void FrameMessage::Init(MessagePoolManager* poolManager, int32_t delay, int32_t produceFrame) {
    _poolManager = poolManager;
    _delay = delay;
    _produceFrame = produceFrame;
}

void FrameMessage::OnReset4EnterObjectPool() {
    _delay = 0;
    if (_poolManager != nullptr) _poolManager->FreeAll(_messages.data(), static_cast<int32_t>(_messages.size()));
    _messages.clear();
    _poolManager = nullptr;
}

void FrameMessage::Dispose() {
    _poolManager = nullptr;
    std::vector<MessageLocation>().swap(_messages);
    _valid = false;
}

}  // namespace Core
