#pragma once
// One produced frame of a channel: the locations of its messages in
// production order, stamped with the logic time that produced it (0 for the
// view's frames). Frames are recycled through the channel's frame pool; going
// back to the pool frees the frame's messages, each once.

#include <cstdint>
#include <memory>

#include "match3/bus/message_location.h"
#include "match3/bus/object_pool.h"
#include "match3/bus/stable_list.h"

namespace Core {

class MessagePoolManager;

// On lines of its own: the producer fills one frame while the consumer reads another.
class alignas(kCacheLine) FrameMessage final : public Message::IObjectPoolReset {
public:
    FrameMessage();
    ~FrameMessage() override = default;
    FrameMessage(const FrameMessage&) = delete;
    FrameMessage& operator=(const FrameMessage&) = delete;

    void Init(MessagePoolManager* poolManager, int32_t delay, int32_t produceFrame);
    void AddMessage(const MessageLocation& location) { AppendMessage() = location; }
    // A new last location for the caller to fill; DropLastMessage takes it back.
    MessageLocation& AppendMessage() {
        if (_end == _limit) [[unlikely]]
            grow();
        MessageLocation& at = *_end++;
        *_end = MessageLocation{};
        return at;
    }
    void DropLastMessage() {
        if (_end != _messages.get()) *--_end = MessageLocation{};
    }
    // For a writer that fills the storage itself: its end, the last place it
    // may fill (kept for the end marker, so not to be filled), and the new end.
    MessageLocation* End() { return _end; }
    const MessageLocation* End() const { return _end; }
    MessageLocation* Limit() { return _limit; }
    void SetEnd(MessageLocation* end) {
        _end = end;
        *end = MessageLocation{};
    }
    // out_of_range outside 0 .. Length() - 1.
    const MessageLocation& GetMessage(int32_t index) const;

    // The Length() locations in order; valid until the frame changes.
    const MessageLocation* Messages() const { return _messages.get(); }

    int32_t Delay() const { return _delay; }
    int32_t ProduceFrame() const { return _produceFrame; }
    int32_t Length() const { return static_cast<int32_t>(_end - _messages.get()); }
    bool IsValid() const { return _valid; }

    // Frees every location in order and empties the frame, keeping its storage.
    void OnReset4EnterObjectPool() override;
    // Drops the location storage for good (IsValid turns false).
    void Dispose();

private:
    void grow();

    // The locations, in storage that only grows; a location is written once,
    // when appended. The place past the last one always holds a location of
    // no record type, so a run of one type ends at the frame's end by itself.
    std::unique_ptr<MessageLocation[]> _messages;
    // Past the last location, and the last place of the storage (kept for
    // the end marker the recycling free stops at).
    MessageLocation* _end = nullptr;
    MessageLocation* _limit = nullptr;
    bool _valid = true;
    MessagePoolManager* _poolManager = nullptr;
    int32_t _produceFrame = 0;
    int32_t _delay = 0;
};

}  // namespace Core
