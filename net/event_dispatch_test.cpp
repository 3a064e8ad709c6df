#include "net/event_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "protocol/core/core.pb.h"

namespace QuorNetwork {
namespace {
namespace event_dispatch_test {

using Com::Orvane::Tessily::Protocol::OuterResponsePacket;
constexpr auto kId = EventConst::EVENT_HEARTBEAT_RESPONSE;

class EventDispatchTest : public ::testing::Test {
protected:
    void SetUp() override { bus.ResetForTests(); }
    void TearDown() override { bus.ResetForTests(); }
    EventDispatch& bus = EventDispatch::Instance();
    std::vector<std::string> calls;
    EventHandler Obj(const char* name) {
        return EventHandler::Make<NetObject>(this, name, [this, name](NetObject o) {
            calls.push_back(std::string(name) + (o.As<OuterResponsePacket>() ? ":envelope" : ":other"));
        });
    }
};

TEST_F(EventDispatchTest, RaiseBeforeAnyHandlerAndUnacceptedValuesDoNothing) {
    bus.TriggerEvent(kId);
    bus.AddEvent(kId, Obj("a"));
    bus.TriggerEvent(kId);           // no value: the one-parameter handler is skipped
    bus.TriggerEvent(kId, 1, true);  // two values: skipped
    EXPECT_TRUE(calls.empty());
    OuterResponsePacket p;
    bus.TriggerEvent(kId, p);
    bus.TriggerEvent(kId, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:envelope", "a:other"}));
}

TEST_F(EventDispatchTest, TypedParametersAcceptOnlyTheirOwnType) {
    auto typed = EventHandler::Make<const OuterResponsePacket&, bool>(
        this, "typed", [this](const OuterResponsePacket& p, bool b) {
            calls.push_back(std::to_string(p.sequenceid()) + (b ? "T" : "F"));
        });
    bus.AddEvent(EventConst::EVENT_DelayTest_RESPONSE, typed);
    OuterResponsePacket p;
    p.set_sequenceid(4);
    bus.TriggerEvent(EventConst::EVENT_DelayTest_RESPONSE, p, true);
    bus.TriggerEvent(EventConst::EVENT_DelayTest_RESPONSE, 4, true);
    EXPECT_EQ(calls, (std::vector<std::string>{"4T"}));
}

TEST_F(EventDispatchTest, DuplicatesRemovalAndSignatureRules) {
    bus.AddEvent(kId, Obj("a"));
    bus.AddEvent(kId, Obj("b"));
    bus.AddEvent(kId, Obj("a"));
    bus.TriggerEvent(kId, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:other", "b:other", "a:other"}));
    calls.clear();
    bus.RemoveEvent(kId, Obj("a"));  // the later copy only
    bus.TriggerEvent(kId, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:other", "b:other"}));

    auto noArgs = EventHandler::Make<>(this, "n", [] {});
    try {
        bus.AddEvent(kId, noArgs);
        FAIL() << "a second signature was accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "EventDispatch evt type is null");
    }
    EXPECT_THROW(bus.RemoveEvent(kId, noArgs), std::logic_error);
    EXPECT_EQ(bus.HandlerCount(kId), 2u);

    bus.RemoveEvent(kId, Obj("a"));
    bus.RemoveEvent(kId, Obj("b"));
    EXPECT_FALSE(bus.Has(kId));
    bus.AddEvent(kId, noArgs);  // a fresh list takes any signature
    EXPECT_EQ(bus.HandlerCount(kId), 1u);

    // An empty handler leaves an entry without handlers that nothing can join.
    bus.AddEvent(EventConst::EVENT_LOGIN_COMPLETE, EventHandler());
    EXPECT_TRUE(bus.Has(EventConst::EVENT_LOGIN_COMPLETE));
    EXPECT_THROW(bus.AddEvent(EventConst::EVENT_LOGIN_COMPLETE, noArgs), std::logic_error);
    EXPECT_THROW(bus.RemoveEvent(EventConst::EVENT_LOGIN_COMPLETE, noArgs), std::logic_error);
}

TEST_F(EventDispatchTest, RaiseRunsOverASnapshotAndStopsAtAThrowingHandler) {
    EventHandler b = Obj("b");
    bus.AddEvent(kId, EventHandler::Make<NetObject>(this, "remover", [&](NetObject) {
        calls.push_back("remover");
        bus.RemoveEvent(kId, b);
    }));
    bus.AddEvent(kId, b);
    bus.TriggerEvent(kId, 1);
    bus.TriggerEvent(kId, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "b:other", "remover"}));

    calls.clear();
    bus.ResetForTests();
    bus.AddEvent(kId, EventHandler::Make<NetObject>(this, "thrower", [](NetObject) { throw std::runtime_error("x"); }));
    bus.AddEvent(kId, Obj("after"));
    EXPECT_THROW(bus.TriggerEvent(kId, 1), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatchTest, ThreadedRaiseFromTheSocketThreadWhileTheMainThreadRegisters) {
    std::atomic<int> seen{0};
    std::atomic<bool> stop{false};
    std::thread raiser([&] {
        OuterResponsePacket p;
        while (!stop) bus.TriggerEvent(EventConst::EVENT_DelayTest_RESPONSE, p, false);
    });
    for (int i = 0; i < 2000; ++i) {
        auto h = EventHandler::Make<NetObject, bool>(this, "probe", [&](NetObject, bool) { ++seen; });
        bus.AddEvent(EventConst::EVENT_DelayTest_RESPONSE, h);
        bus.RemoveEvent(EventConst::EVENT_DelayTest_RESPONSE, h);
    }
    stop = true;
    raiser.join();
    EXPECT_FALSE(bus.Has(EventConst::EVENT_DelayTest_RESPONSE));
}

}  // namespace event_dispatch_test
}  // namespace
}  // namespace QuorNetwork
