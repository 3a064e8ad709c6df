/*
 * Runs the producer-to-consumer message channel end to end on one thread and compares what the
 * consumer hands over with the channel's counters. Frames are opened, filled and closed on the
 * producer side; a close passes the waiting frames across if the consumer has finished its last
 * batch, and recycles that batch. Update then works through the new batch one frame at a time,
 * calling a consume process that writes a text log. Because the tests drive both ends in turn, the
 * log and the counters have exact expected values. Log sinks and clock sources are set globally,
 * so the tests that install one remove it again before they return.
 */
#include "match3/bus/message_center.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/bridge/time_bridge.h"
#include "match3/bus/message_structs.h"

namespace Core {
namespace {
namespace message_center_test {

// Records what the consumer hands over: "pre:<time>", "msg:<hash>", "post:<time>".
class Recorder : public IConsumeProcess {
public:
    // The first test finds this pointer set right after the center is built, before any frame;
    // ProcessMessage depends on it to look up a message's handle.
    void Initialize(Consumer* c) override { consumer = c; }
    void PreProcessFrame(FrameMessage* f) override {
        // Logged before the throw, so a callback that fails still leaves its entry and the order
        // of calls stays visible.
        log.push_back("pre:" + std::to_string(f->ProduceFrame()));
        if (throwInPre) throw std::runtime_error("pre");
    }
    void ProcessMessage(FrameMessage*, const MessageLocation& at) override {
        RemoveItemViewStruct m;
        // A failed ASSERT leaves this callback only, not the test; the missing msg entry then
        // makes the log comparison fail too.
        ASSERT_TRUE(consumer->GetHandle(at)->Get(at, m));
        log.push_back("msg:" + std::to_string(m.hashCode));
        if (m.hashCode == throwOn) throw std::runtime_error("bad message");
    }
    void PostProcessFrame(FrameMessage* f) override {
        log.push_back("post:" + std::to_string(f->ProduceFrame()));
        if (throwInPost) throw std::runtime_error("post");
    }
    // Empties the log as it answers it, so each comparison covers just the callbacks since the
    // last take.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    Consumer* consumer = nullptr;
    std::vector<std::string> log;
    // No test using this recorder sends a hash of -1, so by default no message throws.
    int throwOn = -1;
    bool throwInPre = false;
    bool throwInPost = false;
};

// One complete channel per test. The process is declared before the center because the center is
// built with its address, and members are destroyed in reverse order, so the process also outlives
// the center.
struct Channel {
    Recorder process;
    MessageCenter center{&process};
    Producer& producer() { return *center.GetProducer(); }
    Consumer& consumer() { return *center.GetConsumer(); }
    MessageManager& manager() { return *center.GetMessageManager(); }
    // Produces one whole frame with no delay. An empty list still opens and closes a frame, which
    // matters because the close is what attempts the hand-over.
    void frame(int32_t time, std::initializer_list<int32_t> hashes) {
        producer().BeginProduceFrame(0, time);
        for (int32_t h : hashes) producer().AddMessage(RemoveItemViewStruct{h});
        producer().EndProduceFrame();
    }
};

using Log = std::vector<std::string>;

TEST(MessageCenter, TheFirstFrameIsHandedOverAtOnceAndTakesOneTick) {
    Channel ch;
    EXPECT_EQ(ch.process.consumer, &ch.consumer());
    // The two counters tell whose turn it is. With swap one behind request (-1 and 0) the consumer
    // is free and a close may hand over; the close raises swap to 0, and equal counters mean the
    // consumer is busy. Finishing the batch raises request to 1 and opens the way again.
    EXPECT_EQ(ch.manager().SwapCount(), -1);
    EXPECT_EQ(ch.manager().RequestCount(), 0);
    ch.consumer().Update();  // nothing handed over: nothing happens
    EXPECT_TRUE(ch.process.log.empty());
    ch.frame(16, {1, 2});
    EXPECT_EQ(ch.manager().SwapCount(), 0);
    EXPECT_TRUE(ch.consumer().HasMsg());
    ch.consumer().Update();
    EXPECT_EQ(ch.process.take(), (Log{"pre:16", "msg:1", "msg:2", "post:16"}));
    EXPECT_EQ(ch.manager().RequestCount(), 1);
    EXPECT_FALSE(ch.consumer().HasMsg());
}

TEST(MessageCenter, FramesPileUpWhileTheConsumerWorksAndCrossTogether) {
    Channel ch;
    ch.frame(16, {1});
    ch.frame(32, {2});  // the consumer owns [16]: these wait
    ch.frame(48, {3});
    ch.frame(64, {4});
    // Frames 32, 48 and 64 wait on the producer side: swap and request are both 0, so none of the
    // three closes could hand anything over.
    EXPECT_EQ(ch.manager().ProduceCount(), 3);
    EXPECT_EQ(ch.manager().SwapCount(), 0);
    ch.consumer().Update();  // finishes [16]
    EXPECT_EQ(ch.process.take(), (Log{"pre:16", "msg:1", "post:16"}));
    // Finishing a batch does not fetch the next one. The waiting frames cross inside a producer
    // call, so this tick finds nothing although three frames are ready.
    ch.consumer().Update();  // nothing until the producer's next close
    EXPECT_TRUE(ch.process.log.empty());
    // An empty frame is recycled, but its close still hands the pile over.
    ch.frame(80, {});
    EXPECT_EQ(ch.manager().SwapCount(), 1);
    // Frames 32, 48 and 64 cross; the empty frame 80 triggered the hand-over but is not counted in
    // the batch.
    EXPECT_EQ(ch.manager().GetConsumeFrameCount(), 3);
    for (int tick = 0; tick < 3; ++tick) ch.consumer().Update();
    EXPECT_EQ(ch.process.take(), (Log{"pre:32", "msg:2", "post:32", "pre:48", "msg:3", "post:48", "pre:64",
                                      "msg:4", "post:64"}));
    // Three ticks raise the count by one, from 1 to 2, because it counts finished batches and not
    // frames.
    EXPECT_EQ(ch.manager().RequestCount(), 2);
}

TEST(MessageCenter, EachTickTakesOneFrameAndTheLastHandsTheBatchBack) {
    Channel ch;
    ch.frame(16, {1});
    ch.consumer().Update();
    ch.frame(32, {2});
    ch.frame(48, {3});  // the consumer is done: 32 crossed alone at its close
    EXPECT_EQ(ch.manager().GetConsumeFrameCount(), 1);
    // Frame 32 has crossed but is not consumed yet, so 64 joins 48 on the producer side.
    ch.frame(64, {4});
    ch.consumer().Update();
    EXPECT_EQ(ch.manager().RequestCount(), 2);
    ch.frame(80, {5});  // [48, 64, 80] cross
    // This tick consumes 48 alone; the batch is given back after 64 and 80 have been consumed as
    // well.
    ch.consumer().Update();
    EXPECT_EQ(ch.manager().RequestCount(), 2);  // two frames still to go
    ch.consumer().Update();
    ch.consumer().Update();
    EXPECT_EQ(ch.manager().RequestCount(), 3);
    ch.process.take();
}

TEST(MessageCenter, MessagesOutsideAFrameAreLost) {
    Channel ch;
    // With no frame open there is nothing to attach the message to, so the store is refused and
    // the caller learns it from the false.
    EXPECT_FALSE(ch.producer().AddMessage(RemoveItemViewStruct{1}));
    ch.producer().BeginProduceFrame(0, 16);
    EXPECT_FALSE(ch.producer().HasMsg());
    EXPECT_TRUE(ch.producer().AddMessage(RemoveItemViewStruct{2}));
    EXPECT_TRUE(ch.producer().HasMsg());
    ch.producer().EndProduceFrame();
    EXPECT_FALSE(ch.producer().AddMessage(RemoveItemViewStruct{3}));
    ch.consumer().Update();
    EXPECT_EQ(ch.process.take(), (Log{"pre:16", "msg:2", "post:16"}));
    // A hand-over with nothing produced changes nothing, even while the consumer is busy.
    ch.frame(32, {4});
    // Frame 32 has already crossed at its own close, so no frame is waiting. The call answers true
    // and leaves the swap count at 1.
    EXPECT_TRUE(ch.manager().ExeSwap());
    EXPECT_EQ(ch.manager().SwapCount(), 1);
    ch.frame(48, {5});
    // Now frame 48 is waiting while the consumer still owns 32, so the hand-over is refused and 48
    // stays in the produce list.
    EXPECT_FALSE(ch.manager().ExeSwap());
    EXPECT_EQ(ch.manager().ProduceCount(), 1);
    ch.producer().BeginProduceFrame(0, 64);
    ch.producer().BeginProduceFrame(0, 80);  // the frame left open is dropped
    ch.producer().AddMessage(RemoveItemViewStruct{6});
    ch.producer().EndProduceFrame();
    // Frames 48 and 80 are waiting. Frame 64 was replaced while still open and never joined the
    // list.
    EXPECT_EQ(ch.manager().ProduceCount(), 2);
}

TEST(MessageCenter, SlotsComeBackOnlyAtTheHandOverAfterTheConsumerFinished) {
    Channel ch;
    ch.frame(16, {1, 2});
    // Held as a copy, because the frame it is read from is recycled further down.
    MessageLocation first = ch.manager().GetConsumeFrame(0)->GetMessage(0);
    ch.frame(32, {3});  // consumer busy: slots 0 and 1 are still its
    EXPECT_EQ(ch.manager().ProduceCount(), 1);
    EXPECT_EQ(ch.manager().FrameObjectPool().CountInactive(), 0);
    ch.consumer().Update();
    // The consumer has finished frame 16, yet its frame object and slots stay taken: recycling is
    // done by the producer's close, which keeps the pools' stores and frees on one side.
    EXPECT_EQ(ch.manager().FrameObjectPool().CountInactive(), 0);  // not before the producer's close
    ch.frame(48, {4});  // recycles [16], hands [32, 48] over
    EXPECT_EQ(ch.manager().FrameObjectPool().CountInactive(), 1);
    ch.producer().BeginProduceFrame(0, 64);
    MessageLocation reused;
    // Recycling freed slot 0 and then slot 1, and the stack gives back the last one first: this
    // message takes slot 1 and the direct store below takes slot 0.
    ch.producer().AddMessage(RemoveItemViewStruct{5});
    // Stored straight into the pools, past the open frame, because this call writes the location
    // out for the test to compare.
    ch.manager().PoolManager().Set(RemoveItemViewStruct{6}, reused);
    EXPECT_EQ(reused.Index, first.Index);  // slots 1 then 0 came back
    ch.producer().EndProduceFrame();
}

TEST(MessageCenter, AThrowingConsumeProcessIsLoggedAndTheRestFollows) {
    std::vector<std::string> logged;
    Match3LogBridge::ClearMessageNum();
    // The sink refers to a local vector, so it has to be removed before the test returns. The text
    // is copied into a string because a string_view does not own its characters.
    Match3LogBridge::SetLogException([&](std::string_view m) { logged.emplace_back(m); });
    Channel ch;
    ch.process.throwOn = 2;
    ch.process.throwInPre = true;
    ch.process.throwInPost = true;
    ch.frame(16, {1, 2, 3});
    ch.consumer().Update();
    // Three callbacks throw and none of them cuts the frame short: the messages follow the failed
    // pre step, message 3 follows the failed message 2, and the post step still runs.
    EXPECT_EQ(ch.process.take(), (Log{"pre:16", "msg:1", "msg:2", "msg:3", "post:16"}));
    EXPECT_EQ(logged, (std::vector<std::string>{"[TestGameLogic] PreProcessFrame exception:pre",
                                                "[TestGameLogic] StartProcess exception:bad message",
                                                "[TestGameLogic] PostProcessFrame exception:post"}));
    // A frame with failures still counts as finished. Otherwise the producer could never hand over
    // again.
    EXPECT_EQ(ch.manager().RequestCount(), 1);
    Match3LogBridge::SetLogException(nullptr);
    Match3LogBridge::ClearMessageNum();
}

// Reads two record types, either message by message or the whole frame in
// one call; throws on the hashes listed.
class MixedRecorder : public IConsumeProcess {
public:
    explicit MixedRecorder(bool wholeFrame) : wholeFrame(wholeFrame) {}
    void Initialize(Consumer* c) override { consumer = c; }
    void PreProcessFrame(FrameMessage*) override {}
    void ProcessMessage(FrameMessage*, const MessageLocation& at) override { read(*consumer->GetHandle(at), at); }
    // Chooses between the two consume paths. The position is passed by reference, so progress
    // recorded in it outlives a call left by a throw, and reading can go on after the failed
    // message instead of starting the frame again.
    void ProcessMessages(FrameMessage* frame, int32_t& next) override {
        if (!wholeFrame) return IConsumeProcess::ProcessMessages(frame, next);
        consumer->ForEachMessage(*frame, next, [this](MessagePoolObjectHandle& handle, const MessageLocation& at) {
            read(handle, at);
        });
    }
    void PostProcessFrame(FrameMessage*) override { log.push_back("post"); }
    // Finds the record type by trying: Get answers false when the location holds another type, so
    // a create record falls through to the second test. The entry is logged before the throw, so a
    // failing message can still be checked for type and order.
    void read(const MessagePoolObjectHandle& handle, const MessageLocation& at) {
        RemoveItemViewStruct removed;
        CreateItemViewStruct created;
        int32_t hash = -1;
        if (handle.Get(at, removed)) {
            hash = removed.hashCode;
            log.push_back("remove:" + std::to_string(hash));
        } else if (handle.Get(at, created)) {
            hash = created.hashCode;
            log.push_back("create:" + std::to_string(hash));
        } else {
            // Would show a location that neither type accepts; the hash then stays -1, which is in
            // no throw list here.
            log.push_back("unread");
        }
        for (int32_t bad : throwOn)
            if (hash == bad) throw std::runtime_error("bad " + std::to_string(hash));
    }

    bool wholeFrame;
    Consumer* consumer = nullptr;
    std::vector<std::string> log;
    std::vector<int32_t> throwOn;
};

// A throw in the middle of a run of one type, at the start of a run and at
// the frame's end: every message is still read once, in order, under its own type.
TEST(MessageCenter, AThrowCostsOnlyItsMessageOnBothConsumePaths) {
    for (bool wholeFrame : {false, true}) {
        SCOPED_TRACE(wholeFrame ? "whole frame" : "message by message");
        std::vector<std::string> logged;
        Match3LogBridge::ClearMessageNum();
        Match3LogBridge::SetLogException([&](std::string_view m) { logged.emplace_back(m); });
        // A new process and center for each path, so both passes start from the same empty pools
        // and counters.
        MixedRecorder process(wholeFrame);
        // Hash 2 lies inside the run of removes 1 to 3, 4 opens the run of creates, and 7 is the
        // frame's last message.
        process.throwOn = {2, 4, 7};
        MessageCenter center(&process);
        Producer& producer = *center.GetProducer();
        producer.BeginProduceFrame(0, 16);
        producer.AddMessage(RemoveItemViewStruct{1});
        producer.AddMessage(RemoveItemViewStruct{2});
        producer.AddMessage(RemoveItemViewStruct{3});
        producer.AddMessage(CreateItemViewStruct{4});
        producer.AddMessage(CreateItemViewStruct{5});
        producer.AddMessage(RemoveItemViewStruct{6});
        producer.AddMessage(RemoveItemViewStruct{7});
        producer.EndProduceFrame();
        center.GetConsumer()->Update();
        EXPECT_EQ(process.log, (Log{"remove:1", "remove:2", "remove:3", "create:4", "create:5", "remove:6", "remove:7",
                                    "post"}));
        EXPECT_EQ(logged, (std::vector<std::string>{"[TestGameLogic] StartProcess exception:bad 2",
                                                    "[TestGameLogic] StartProcess exception:bad 4",
                                                    "[TestGameLogic] StartProcess exception:bad 7"}));
        EXPECT_EQ(center.GetMessageManager()->RequestCount(), 1);
        Match3LogBridge::SetLogException(nullptr);
        Match3LogBridge::ClearMessageNum();
    }
}

// The producer stores through a cursor of its own, which the pools keep at
// their current chunk: slots a recycled frame gives back in an earlier chunk,
// and chunks the sweep releases, are seen by the very next store.
TEST(MessageCenter, TheProducersStoresFollowThePoolsCurrentChunk) {
    MixedRecorder process(true);
    MessageCenter center(&process);
    Producer& producer = *center.GetProducer();
    MessageManager& manager = *center.GetMessageManager();
    constexpr int32_t perChunk = MessageChunk<RemoveItemViewStruct>::kCapacity;
    int32_t time = 0;
    // One frame of removes, handed over and consumed; answers its last location.
    auto frame = [&](int32_t removes) {
        // The close inside this lambda recycles the frame consumed by the previous call, so the
        // new frame is at index 0 of the consume list. Its message was stored before that
        // recycling.
        producer.BeginProduceFrame(0, time += 16);
        for (int32_t i = 0; i < removes; ++i) producer.AddMessage(RemoveItemViewStruct{i});
        producer.EndProduceFrame();
        const MessageLocation at = manager.GetConsumeFrame(0)->GetMessage(removes - 1);
        center.GetConsumer()->Update();
        return at;
    };
    // The first perChunk messages fill chunk 0, so the extra one opens chunk 1 at slot 0.
    EXPECT_EQ(frame(perChunk + 1), (MessageLocation{0, 1, 0}));
    // Stored before the last frame comes back, which then empties chunk 0.
    EXPECT_EQ(frame(1), (MessageLocation{0, 1, 1}));
    // Chunk 0 has all its slots back and comes before chunk 1. They were freed in ascending order,
    // so the last one, perChunk - 1, goes out first.
    EXPECT_EQ(frame(1), (MessageLocation{0, 0, perChunk - 1}));
    // Both chunks empty and age out, the current one last.
    manager.ClearConsumeFrames();
    // Clearing the consume list gave back the slot that the last frame held in chunk 0. While that
    // slot was live, the sweep would have stopped at chunk 0 and kept it.
    for (int k = 0; k < MessagePoolObject<RemoveItemViewStruct>::ReleaseMinTime; ++k)
        manager.PoolManager().AutoReleaseUpdateAll();
    ASSERT_EQ(manager.PoolManager().GetHandle<RemoveItemViewStruct>()->poolOf<RemoveItemViewStruct>()->ChunkCount(), 0);
    producer.BeginProduceFrame(0, time += 16);
    producer.AddMessage(RemoveItemViewStruct{7});
    producer.EndProduceFrame();
    // With no chunk left, the store has to make a new chunk 0 and start at slot 0. A cursor still
    // pointing at a released chunk would not give this location.
    EXPECT_EQ(manager.GetConsumeFrame(0)->GetMessage(0), (MessageLocation{0, 0, 0}));
    center.GetConsumer()->Update();
    EXPECT_EQ(process.log.back(), "post");
    // Reading the record back shows that the store went into the storage the consumer reads, not
    // just that the location looks right.
    EXPECT_EQ(process.log[process.log.size() - 2], "remove:7");
}

TEST(MessageCenter, ADelayedFrameWaitsForTheRealClock) {
    float now = 10.0f;
    TimeBridge::SetRealtimeSource([&] { return now; });
    Channel ch;
    // The delay is in milliseconds and the clock in seconds: armed at 10.0, the frame is due at
    // 10.5.
    ch.producer().BeginProduceFrame(500, 16);
    ch.producer().AddMessage(RemoveItemViewStruct{1});
    ch.producer().EndProduceFrame();
    ch.consumer().Update();  // arms the delay
    // The pre step runs on the tick that arms the delay; the messages and the post step wait, and
    // the pre step is not repeated later.
    EXPECT_EQ(ch.process.take(), (Log{"pre:16"}));
    now = 10.4f;
    ch.consumer().Update();
    EXPECT_TRUE(ch.process.log.empty());
    // Both 10.0 and 10.5 are exact as floats, so exactly half a second has passed and the due
    // moment itself counts as reached.
    now = 10.5f;
    ch.consumer().Update();
    EXPECT_EQ(ch.process.take(), (Log{"msg:1", "post:16"}));
    // The clock source reads a local variable by reference, so it must not outlive the test.
    TimeBridge::SetRealtimeSource(nullptr);
}

TEST(MessageCenter, DisposeRecyclesBothListsAndEmptiesThePools) {
    Channel ch;
    ch.frame(16, {1});
    ch.frame(32, {2});
    // Dispose now meets a frame in each state: 16 handed over, 32 waiting and 48 still open.
    ch.producer().BeginProduceFrame(0, 48);
    ch.producer().AddMessage(RemoveItemViewStruct{3});
    ch.center.Dispose();
    EXPECT_EQ(ch.manager().PoolManager().Count(), 0);
    EXPECT_EQ(ch.manager().FrameObjectPool().CountAll, 0);
    ch.consumer().Update();  // disposed ends do nothing
    // The frame left open went with the dispose, so closing it has to do nothing.
    ch.producer().EndProduceFrame();
    EXPECT_TRUE(ch.process.log.empty());
}

}  // namespace message_center_test
}  // namespace
}  // namespace Core
