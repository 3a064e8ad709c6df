// Records per second through one channel of the logic-view bus, beside a
// plain single-producer queue of the same records, on one thread (the logic
// on the main thread) and across two threads (threaded logic). Each record is
// stored, handed over in a frame, read back by value and checked.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include <boost/lockfree/spsc_queue.hpp>

#include "match3/bus/message_center.h"
#include "match3/bus/message_structs.h"

namespace {

using namespace Core;

constexpr int kPerFrame = 64;
constexpr int64_t kPerRun = 1 << 18;

// Each timed function starts on a line of its own: otherwise where the linker
// happens to put the queue's loop moves its figure by a quarter or more from
// one build to the next, and the ratio with it.
#define TIMED_LOOP [[gnu::aligned(64)]]

CreateItemViewStruct Record(int32_t i) { return CreateItemViewStruct{i, ItemType::Color, i & 7, i & 15, 1, 1}; }

class alignas(64) Sum : public IConsumeProcess {
public:
    void Initialize(Consumer* c) override { consumer = c; }
    void PreProcessFrame(FrameMessage*) override {}
    void ProcessMessage(FrameMessage*, const MessageLocation& at) override {
        add(*consumer->GetHandle(at), at, sum, received);
    }
    // The whole frame in one call, as the game's consume processes take it.
    // The frame's sums stay in locals, as the queue loop's do: added to the
    // members per record, the two adds fuse into one read-modify-write of
    // memory and each record waits on the one before.
    void ProcessMessages(FrameMessage* frame, int32_t& next) override {
        int64_t frameSum = 0, frameReceived = 0;
        consumer->ForEachMessage(*frame, next, [&](MessagePoolObjectHandle& handle, const MessageLocation& at) {
            add(handle, at, frameSum, frameReceived);
        });
        sum += frameSum;
        received += frameReceived;
    }
    static void add(const MessagePoolObjectHandle& handle, const MessageLocation& at, int64_t& sum,
                    int64_t& received) {
        CreateItemViewStruct m;
        if (handle.Get(at, m)) {
            sum += m.hashCode + m.col;
            ++received;
        }
    }
    void PostProcessFrame(FrameMessage*) override {}
    Consumer* consumer = nullptr;
    int64_t sum = 0;
    int64_t received = 0;
};

TIMED_LOOP void BM_BusOneThread(benchmark::State& state) {
    Sum sum;
    MessageCenter channel(&sum);
    Producer& producer = *channel.GetProducer();
    Consumer& consumer = *channel.GetConsumer();
    int32_t time = 0;
    for (auto _ : state) {
        producer.BeginProduceFrame(0, time += 16);
        for (int i = 0; i < kPerFrame; ++i) producer.AddMessage(Record(i));
        producer.EndProduceFrame();
        consumer.Update();
    }
    benchmark::DoNotOptimize(sum.sum);
    state.SetItemsProcessed(sum.received);
}
BENCHMARK(BM_BusOneThread);

TIMED_LOOP void BM_QueueOneThread(benchmark::State& state) {
    boost::lockfree::spsc_queue<CreateItemViewStruct, boost::lockfree::capacity<4096>> queue;
    int64_t sum = 0, received = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPerFrame; ++i) queue.push(Record(i));
        CreateItemViewStruct m;
        while (queue.pop(m)) {
            sum += m.hashCode + m.col;
            ++received;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(received);
}
BENCHMARK(BM_QueueOneThread);

// The producer thread closes frames as fast as it can; this thread ticks the
// consumer. The channel stays between runs, as a level's does between frames.
TIMED_LOOP void BM_BusTwoThreads(benchmark::State& state) {
    Sum sum;
    MessageCenter channel(&sum);
    Producer& producer = *channel.GetProducer();
    Consumer& consumer = *channel.GetConsumer();
    int32_t lastTime = 0;
    for (auto _ : state) {
        const int64_t target = sum.received + kPerRun;
        std::atomic<bool> done{false};
        std::thread logic([&] {
            int32_t time = lastTime;
            for (int64_t sent = 0; sent < kPerRun; sent += kPerFrame) {
                producer.BeginProduceFrame(0, time += 16);
                for (int i = 0; i < kPerFrame; ++i) producer.AddMessage(Record(i));
                producer.EndProduceFrame();
            }
            // The last pile crosses at a later close.
            while (!done.load(std::memory_order_acquire)) {
                producer.BeginProduceFrame(0, time);
                producer.EndProduceFrame();
            }
            lastTime = time;
        });
        while (sum.received < target) consumer.Update();
        done.store(true, std::memory_order_release);
        logic.join();
    }
    benchmark::DoNotOptimize(sum.sum);
    state.SetItemsProcessed(sum.received);
}
BENCHMARK(BM_BusTwoThreads)->UseRealTime();

TIMED_LOOP void BM_QueueTwoThreads(benchmark::State& state) {
    int64_t total = 0;
    for (auto _ : state) {
        boost::lockfree::spsc_queue<CreateItemViewStruct, boost::lockfree::capacity<4096>> queue;
        std::thread logic([&] {
            for (int64_t sent = 0; sent < kPerRun; ++sent)
                while (!queue.push(Record(static_cast<int32_t>(sent % kPerFrame)))) {
                }
        });
        int64_t sum = 0, received = 0;
        CreateItemViewStruct m;
        while (received < kPerRun) {
            if (queue.pop(m)) {
                sum += m.hashCode + m.col;
                ++received;
            }
        }
        logic.join();
        benchmark::DoNotOptimize(sum);
        total += received;
    }
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_QueueTwoThreads)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
