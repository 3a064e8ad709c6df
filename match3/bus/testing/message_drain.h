#pragma once
// Test helpers (header only): read everything a channel has produced so far
// the way its consumer would, on the calling thread. The reader ticks a
// consumer of its own over the channel, one frame per tick, and forces the
// hand-over of frames still waiting in the produce list, so a test sees
// every closed frame in order. Use it on a channel whose own consumer is
// not ticked at the same time.

#include <functional>
#include <vector>

#include "match3/bus/consumer.h"
#include "match3/bus/frame_message.h"
#include "match3/bus/message_center.h"
#include "match3/bus/message_manager.h"
#include "match3/bus/message_pool_manager.h"

namespace Core::testing {

using MessageVisitor = std::function<void(const FrameMessage&, const MessageLocation&, MessagePoolObjectHandle&)>;

class ChannelReader : public IConsumeProcess {
public:
    ChannelReader(MessageVisitor visit, std::function<void(const FrameMessage&)> frameDone = {})
        : visit_(std::move(visit)), frameDone_(std::move(frameDone)) {}
    void Initialize(Consumer* consumer) override { consumer_ = consumer; }
    void PreProcessFrame(FrameMessage*) override {}
    void ProcessMessage(FrameMessage* frame, const MessageLocation& location) override {
        if (visit_) visit_(*frame, location, *consumer_->GetHandle(location));
    }
    void PostProcessFrame(FrameMessage* frame) override {
        if (frameDone_) frameDone_(*frame);
    }

private:
    MessageVisitor visit_;
    std::function<void(const FrameMessage&)> frameDone_;
    Consumer* consumer_ = nullptr;
};

// Every frame closed so far, in order; returns the number of frames read.
inline int DrainChannel(MessageManager& channel, MessageVisitor visit,
                        std::function<void(const FrameMessage&)> frameDone = {}) {
    ChannelReader reader(std::move(visit), std::move(frameDone));
    Consumer consumer(&channel, &reader);
    reader.Initialize(&consumer);
    int frames = 0;
    for (;;) {
        if (!channel.ConsumeReady()) {
            if (channel.ProduceCount() == 0) break;
            channel.ExeSwap();
            if (!channel.ConsumeReady()) break;
        }
        const int32_t batch = channel.GetConsumeFrameCount();
        for (int32_t i = 0; i < batch; ++i) consumer.Update();
        frames += batch;
        if (channel.ProduceCount() == 0) break;
    }
    consumer.Dispose();
    return frames;
}

inline int DrainChannel(MessageCenter& channel, MessageVisitor visit,
                        std::function<void(const FrameMessage&)> frameDone = {}) {
    return DrainChannel(*channel.GetMessageManager(), std::move(visit), std::move(frameDone));
}

// Every record of type T in the frames closed so far (drains them).
template <class T>
std::vector<T> TakeRecords(MessageManager& channel) {
    std::vector<T> out;
    DrainChannel(channel, [&](const FrameMessage&, const MessageLocation& location, MessagePoolObjectHandle& handle) {
        T record;
        if (handle.Get(location, record)) out.push_back(record);
    });
    return out;
}

}  // namespace Core::testing
