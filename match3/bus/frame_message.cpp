/*
 * Manages the array behind a frame's locations, with one place kept past the last for a marker:
 * appending doubles it when full, a reset frees the messages but keeps the array, and Dispose
 * drops it.
 */
#include "match3/bus/frame_message.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "match3/bus/message_pool_manager.h"

namespace Core {

FrameMessage::FrameMessage()
    : _messages(std::make_unique<MessageLocation[]>(16)), _end(_messages.get()), _limit(_messages.get() + 15) {}

void FrameMessage::grow() {
    const int32_t length = Length();
    // A full array of 16 holds 15 locations and becomes 32 with its limit at index 31; after
    // Dispose there is no array, so it starts again at 16.
    const int32_t old = _messages ? static_cast<int32_t>(_limit - _messages.get()) + 1 : 0;
    const int32_t capacity = old > 0 ? old * 2 : 16;
    auto larger = std::make_unique<MessageLocation[]>(static_cast<size_t>(capacity));
    std::copy(_messages.get(), _end, larger.get());
    _messages = std::move(larger);
    _end = _messages.get() + length;
    _limit = _messages.get() + capacity - 1;
}

const MessageLocation& FrameMessage::GetMessage(int32_t index) const {
    if (index < 0 || index >= Length()) throw std::out_of_range("frame message " + std::to_string(index));
    return _messages[static_cast<size_t>(index)];
}

void FrameMessage::Init(MessagePoolManager* poolManager, int32_t delay, int32_t produceFrame) {
    _poolManager = poolManager;
    _delay = delay;
    _produceFrame = produceFrame;
}

void FrameMessage::OnReset4EnterObjectPool() {
    _delay = 0;
    // The end marker goes into the reserved place, so it fits even in a full frame.
    if (_poolManager != nullptr) {
        *_end = MessagePoolManager::EndMarker;
        _poolManager->FreeAllMarked(_messages.get(), Length());
    }
    _end = _messages.get();
    if (_end != nullptr) *_end = MessageLocation{};
    _poolManager = nullptr;
}

// Does not free the messages still held; OnReset4EnterObjectPool does that.
void FrameMessage::Dispose() {
    _poolManager = nullptr;
    _messages.reset();
    _end = nullptr;
    _limit = nullptr;
    _valid = false;
}

}  // namespace Core
