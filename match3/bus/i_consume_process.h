#pragma once
// What a channel's consumer hands each frame and message to.

#include <cstdint>

#include "match3/bus/frame_message.h"
#include "match3/bus/message_location.h"

namespace Core {

class Consumer;

class IConsumeProcess {
public:
    virtual ~IConsumeProcess() = default;
    virtual void Initialize(Consumer* consumer) = 0;
    virtual void PreProcessFrame(FrameMessage* frame) = 0;
    virtual void ProcessMessage(FrameMessage* frame, const MessageLocation& location) = 0;
    // The frame's messages from next on, in order, in one call. Each message
    // is taken (next moves past it) before it is processed: after a throw the
    // consumer logs it and calls again for the messages left. By default each
    // goes to ProcessMessage.
    virtual void ProcessMessages(FrameMessage* frame, int32_t& next) {
        const MessageLocation* const messages = frame->Messages();
        const int32_t length = frame->Length();
        while (next < length) ProcessMessage(frame, messages[next++]);
    }
    virtual void PostProcessFrame(FrameMessage* frame) = 0;
};

}  // namespace Core
