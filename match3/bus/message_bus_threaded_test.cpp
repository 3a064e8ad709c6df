// Two threads on one channel, as with threaded logic: the producer closes
// frames of varying size as fast as it can and never waits; the consumer
// ticks at its own pace. A million sequenced records of three types (a new
// type joins mid-run, chunks grow and are given back) must arrive complete,
// in order and intact; share data crosses with its records and is released
// back on the producing side.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "match3/bus/message_center.h"
#include "match3/bus/message_structs.h"

namespace Core {
namespace {
namespace message_bus_threaded_test {

constexpr int64_t kMessages = 1000000;

struct Sequence : ShareDataBase {
    explicit Sequence(int64_t s) : seq(s) {}
    int64_t seq;
};

// Checks each record against the next expected sequence number.
class SequenceCheck : public IConsumeProcess {
public:
    void Initialize(Consumer* c) override { consumer = c; }
    void PreProcessFrame(FrameMessage* frame) override {
        if (frame->ProduceFrame() < lastFrameTime) ++errors;
        lastFrameTime = frame->ProduceFrame();
        ++frames;
    }
    void ProcessMessage(FrameMessage*, const MessageLocation& at) override {
        MessagePoolObjectHandle* h = consumer->GetHandle(at);
        int64_t seq = -1;
        RemoveItemViewStruct small;
        OnTargetChangeStruct large;
        SetSwapTipsStruct shared;
        if (h->Get(at, small)) {
            seq = small.hashCode;
        } else if (h->Get(at, large)) {
            seq = large.id;
            if (large.durTime != large.id * 3 || large.key != -large.id) ++errors;
        } else if (h->Get(at, shared)) {
            auto data = std::dynamic_pointer_cast<Sequence>(consumer->GetReadOnly(shared.shareDataInstanceId));
            seq = data != nullptr ? data->seq : -2;
            consumer->AddRequestRelease(shared.shareDataInstanceId);
        }
        if (seq != received) ++errors;
        ++received;
    }
    void PostProcessFrame(FrameMessage*) override {}

    Consumer* consumer = nullptr;
    int64_t received = 0;
    int64_t errors = 0;
    int64_t frames = 0;
    int32_t lastFrameTime = -1;
};

TEST(MessageBusThreaded, AMillionRecordsCrossCompleteAndInOrder) {
    SequenceCheck check;
    MessageCenter channel(&check);
    Producer& producer = *channel.GetProducer();
    Consumer& consumer = *channel.GetConsumer();
    std::atomic<bool> consumed{false};
    int64_t frames = 0;

    std::thread logic([&] {
        int64_t seq = 0;
        int32_t time = 0;
        while (seq < kMessages) {
            producer.BeginProduceFrame(0, time);
            // 0 to 40 records a frame; empty frames never cross.
            const int64_t count = std::min<int64_t>((seq * 7 + frames) % 41, kMessages - seq);
            for (int64_t i = 0; i < count; ++i, ++seq) {
                if (seq % 101 == 0) {
                    const uint32_t id = producer.AddShareData(std::make_shared<Sequence>(seq));
                    producer.AddMessage(SetSwapTipsStruct{id});
                } else if (seq > kMessages / 3 && seq % 5 == 0) {
                    OnTargetChangeStruct m;
                    m.id = static_cast<int32_t>(seq);
                    m.durTime = m.id * 3;
                    m.key = -m.id;
                    producer.AddMessage(m);
                } else {
                    producer.AddMessage(RemoveItemViewStruct{static_cast<int32_t>(seq)});
                }
            }
            producer.EndProduceFrame();
            ++frames;
            time += frames % 3 == 0 ? 0 : 16;
        }
        // Keep closing frames so the last pile crosses and releases run.
        while (!consumed.load(std::memory_order_acquire)) {
            producer.BeginProduceFrame(0, time);
            producer.EndProduceFrame();
            std::this_thread::yield();
        }
    });

    while (check.received < kMessages) {
        consumer.Update();
        if (!consumer.HasMsg()) std::this_thread::yield();
    }
    consumed.store(true, std::memory_order_release);
    logic.join();

    EXPECT_EQ(check.received, kMessages);
    EXPECT_EQ(check.errors, 0);
    EXPECT_GT(check.frames, 1000);
    EXPECT_LE(check.frames, frames);
    // Share data is released as it is consumed: what stays is what was in
    // flight at the end (more when the machine is loaded), far from the whole run.
    EXPECT_LT(channel.GetMessageManager()->ShareDataManager().RegisteredCount(), kMessages / 101 / 4);
}

}  // namespace message_bus_threaded_test
}  // namespace
}  // namespace Core
