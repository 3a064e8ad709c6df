#pragma once
// The producing end of a channel, used from one thread: it opens a frame,
// stores each message in its record type's pool and appends the location,
// and closes the frame, which tries the hand-over and runs the share-data
// release. It never waits for the consumer.

#include <cstdint>
#include <memory>
#include <string>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/bus/frame_message.h"
#include "match3/bus/i_share_data.h"
#include "match3/bus/message_manager.h"

namespace Core {

// Every record can be stored unless its type says otherwise (an overload in
// the record's namespace, found when the producer is instantiated for it).
template <class T>
constexpr bool IsStorableRecord(const T&) {
    return true;
}
template <class T>
std::string RecordErrorText(const T&) {
    return {};
}

// On a cache line of its own: the consumer's fields are written as often.
class alignas(kCacheLine) Producer {
public:
    explicit Producer(MessageManager* messageManager) : _messageManager(messageManager) {}
    virtual ~Producer() { Dispose(); }
    Producer(const Producer&) = delete;
    Producer& operator=(const Producer&) = delete;

    // Opens a frame; a frame still open is replaced and never handed over.
    void BeginProduceFrame(int32_t delay, int32_t produceFrame);

    // Stores the record in the open frame. False when no frame is open (the
    // record is dropped) or the record is refused (reported to the log).
    template <class T>
    bool AddMessage(const T& msg) {
        if (!_open) return false;
        if (!IsStorableRecord(msg)) {
            Match3LogBridge::LogError(RecordErrorText(msg));
            return false;
        }
        // The record's location is written straight into the frame.
        FrameMessage* const frame = _curFrame != nullptr ? _curFrame : takeFrame();
        MessageLocation& location = frame->AppendMessage();
        bool stored = false;
        try {
            stored = _messageManager->PoolManager().Set(msg, location);
        } catch (...) {
            frame->DropLastMessage();
            throw;
        }
        if (!stored) {
            frame->DropLastMessage();
            return false;
        }
        return true;
    }

    // Closes the frame (an empty one goes straight back to the pool), tries
    // the hand-over and releases the share data the consumer handed back.
    void EndProduceFrame();

    uint32_t AddShareData(std::shared_ptr<IShareData> data) {
        return _messageManager->ShareDataManager().AddShareData(std::move(data));
    }
    // A message was stored since the frame was opened.
    bool HasMsg() const { return hasMsg || heldByFrame(); }
    bool IsFrameOpen() const { return _open; }
    int32_t ProduceCount() const { return _messageManager->ProduceCount(); }

    // Disposes the open frame without freeing its messages (they go with the pools).
    virtual void Dispose();

private:
    void closeUnsent();
    // The open frame gets its pool frame with its first message: most frames
    // of the view's side stay empty and need none.
    FrameMessage* takeFrame();
    // The frame at hand holds messages (all stored since it was opened).
    bool heldByFrame() const { return _curFrame != nullptr && _curFrame->Length() > 0; }

    FrameMessage* _curFrame = nullptr;
    bool _open = false;
    int32_t _delay = 0;
    int32_t _produceFrame = 0;
    // The frame last closed or disposed held messages; while a frame is open
    // its messages are counted by the frame itself, so a store writes nothing here.
    bool hasMsg = false;
    MessageManager* _messageManager;
};

}  // namespace Core
