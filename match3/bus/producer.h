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
        // One compare answers for a closed producer, a frame without its
        // pool frame yet and a full one: all three go the slow way.
        MessageLocation* location = _next;
        if (location == _room) [[unlikely]] {
            if (!_open) return false;
            if (!IsStorableRecord(msg)) return refuse(msg);
            location = makeRoom();
        } else if (!IsStorableRecord(msg)) {
            return refuse(msg);
        }
        // The record's location is written straight into the frame.
        _next = location + 1;
        // The chunk straight from the producer's own cursor while the record
        // type stays and the chunk has room.
        auto* chunk = static_cast<MessageChunk<T>*>(_cursor.chunk);
        if (_cursor.tag != RecordTagOf<T>() || !chunk->HasRoom()) [[unlikely]] {
            try {
                chunk = _messageManager->PoolManager().StoreChunk<T>(_cursor);
            } catch (...) {
                _next = location;
                throw;
            }
        }
        chunk->SetWithRoom(msg, *location);
        return true;
    }

    // Closes the frame (an empty one goes straight back to the pool), tries
    // the hand-over and releases the share data the consumer handed back.
    void EndProduceFrame();
    // Opens and closes a frame without messages, as the two calls would (the
    // view's tick: a retry of the hand-over and the share-data release).
    void ProduceEmptyFrame();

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
    template <class T>
    static bool refuse(const T& msg) {
        Match3LogBridge::LogError(RecordErrorText(msg));
        return false;
    }
    void closeUnsent();
    // The open frame gets its pool frame with its first message: most frames
    // of the view's side stay empty and need none.
    FrameMessage* takeFrame();
    // The place of the next location when _next has run into _room: the pool
    // frame taken, or its storage grown.
    [[gnu::noinline]] MessageLocation* makeRoom();
    // The frame at hand learns where its locations end; the next store goes the slow way.
    void settleFrame() {
        if (_next != nullptr) _curFrame->SetEnd(_next);
        _next = nullptr;
        _room = nullptr;
    }
    // The frame at hand holds messages (all stored since it was opened).
    bool heldByFrame() const {
        if (_curFrame == nullptr) return false;
        return _next != nullptr ? _next != _curFrame->Messages() : _curFrame->Length() > 0;
    }

    // While a frame with its pool frame is open, the place of its next
    // location and the end of its storage (the frame's own end is written
    // back only when the frame is looked at); both null otherwise.
    MessageLocation* _next = nullptr;
    MessageLocation* _room = nullptr;
    // Where the stores go (the pools keep it up to date while the registry points at it).
    StoreCursor _cursor;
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
