/*
 * Drives a frame from opening to hand-over or disposal. Opening only notes the numbers; makeRoom
 * takes the pool frame when the first message arrives, and closing passes a filled frame to the
 * message manager. AddMessage moves _next without telling the frame, so settleFrame has to run
 * before the frame's length is read or the frame is given away.
 */
#include "match3/bus/producer.h"

namespace Core {

void Producer::BeginProduceFrame(int32_t delay, int32_t produceFrame) {
    if (_messageManager == nullptr) return;
    hasMsg = false;
    // A frame left open is never handed over; its messages are freed.
    if (_curFrame != nullptr) closeUnsent();
    _open = true;
    _delay = delay;
    _produceFrame = produceFrame;
}

FrameMessage* Producer::takeFrame() {
    _curFrame = _messageManager->FrameObjectPool().Get();
    _curFrame->Init(&_messageManager->PoolManager(), _delay, _produceFrame);
    return _curFrame;
}

MessageLocation* Producer::makeRoom() {
    if (_curFrame == nullptr) takeFrame();
    // AppendMessage continues from the frame's own end, so that end must be current first. This
    // also nulls _next, which AddMessage sets again from the returned place.
    settleFrame();
    MessageLocation* const location = &_curFrame->AppendMessage();
    _room = _curFrame->Limit();
    return location;
}

void Producer::EndProduceFrame() {
    if (_messageManager == nullptr) return;
    _open = false;
    if (_curFrame != nullptr) {
        settleFrame();
        // Kept in a field because HasMsg must still answer once _curFrame is gone.
        hasMsg = heldByFrame();
        if (_curFrame->IsValid() && _curFrame->Length() > 0) {
            _messageManager->AddProduceFrame(_curFrame);
            _curFrame = nullptr;
        } else {
            closeUnsent();
        }
    }
    _messageManager->ExeSwap();
    _messageManager->ShareDataManager().AutoRelease();
}

void Producer::ProduceEmptyFrame() {
    if (_messageManager == nullptr) return;
    hasMsg = false;
    if (_curFrame != nullptr) closeUnsent();
    _open = false;
    _delay = 0;
    _produceFrame = 0;
    _messageManager->ExeSwap();
    _messageManager->ShareDataManager().AutoRelease();
}

// Needs a non-null _curFrame. A valid frame is reset and reused, an invalid one deleted.
void Producer::closeUnsent() {
    settleFrame();
    if (_curFrame->IsValid()) {
        _messageManager->FrameObjectPool().Release(_curFrame);
    } else {
        delete _curFrame;
    }
    _curFrame = nullptr;
}

// May run twice, since the destructor calls it too: the second call finds both pointers null.
void Producer::Dispose() {
    _open = false;
    if (_messageManager != nullptr) _messageManager->PoolManager().ReleaseCursor(_cursor);
    if (_curFrame != nullptr) {
        settleFrame();
        hasMsg = hasMsg || heldByFrame();
        _curFrame->Dispose();
        delete _curFrame;
        _curFrame = nullptr;
    }
    _messageManager = nullptr;
}

}  // namespace Core
