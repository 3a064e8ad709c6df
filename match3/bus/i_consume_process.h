#pragma once
// What a channel's consumer hands each frame and message to.

#include "match3/bus/message_location.h"

namespace Core {

class Consumer;
class FrameMessage;

class IConsumeProcess {
public:
    virtual ~IConsumeProcess() = default;
    virtual void Initialize(Consumer* consumer) = 0;
    virtual void PreProcessFrame(FrameMessage* frame) = 0;
    virtual void ProcessMessage(FrameMessage* frame, const MessageLocation& location) = 0;
    virtual void PostProcessFrame(FrameMessage* frame) = 0;
};

}  // namespace Core
