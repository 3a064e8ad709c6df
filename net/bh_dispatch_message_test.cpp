/*
 * Tests the path of a packet from the receive queue through the dispatcher to native and script
 * handlers. Packets are either queued and pumped as a frame would do it, or given to the
 * dispatcher directly, and both kinds of handler write a line into the same list, so the order
 * between them shows. The event bus and the level probe outlive a test, so the fixture resets them
 * on both sides.
 */
#include "net/bh_dispatch_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_console.h"
#include "net/event_dispatch.h"
#include "net/multithreading_msg_center.h"

namespace QuorNetwork {
namespace {
namespace bh_dispatch_message_test {

// The lines read "native 10001 p" or "lua 37003#9 p": who took it, the command, the sequence for
// scripts, then the payload. An empty payload leaves a trailing space.
class PumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventDispatch::Instance().ResetForTests();
        BHDispatchMessage::SetLevelRunningProbe([this] { return levelRunning; });
        dispatch.SendDataCallBack.Add([this](int32_t c, uint32_t seq, const OuterResponsePacket& p) {
            lua.push_back("lua " + std::to_string(c) + "#" + std::to_string(seq) + " " + p.serialized());
        });
        // These two events carry the commands 10001 and 37003, one native only and one for both
        // sides, as RoutingByCommand shows.
        for (EventConst id : {EventConst::EVENT_HEARTBEAT_RESPONSE, EventConst::HOME_LOAD_DATA_RESPONSE})
            EventDispatch::Instance().AddEvent(
                id, EventHandler::Make<NetObject>(this, "native", [this](NetObject o) {
                    auto* p = o.As<OuterResponsePacket>();
                    lua.push_back("native " + std::to_string(p->command()) + " " + p->serialized());
                }));
    }
    void TearDown() override {
        // The probe captures this fixture, so it must not stay installed after it.
        BHDispatchMessage::SetLevelRunningProbe(nullptr);
        EventDispatch::Instance().ResetForTests();
    }
    static OuterResponsePacket Packet(int32_t command, uint32_t seq, std::string payload = "") {
        OuterResponsePacket p;
        p.set_command(command);
        p.set_sequenceid(seq);
        p.set_serialized(payload);
        return p;
    }
    void Pump() {
        // One call stands for one frame. A message comes out at the second pump after it was
        // queued, not the first.
        center.DequeueMessageInMainThread([this](OuterResponsePacket& p) { dispatch.DispatchNetworkMessage(p); });
    }

    bool levelRunning = false;
    BHDispatchMessage dispatch;
    MultithreadingMsgCenter<OuterResponsePacket> center{"OuterResponsePacket"};
    std::vector<std::string> lua;
    engine::ScopedLogCapture log_;
};

TEST_F(PumpTest, FramesArrivingBetweenPumpsAreDispatchedBySecondPumpInOrder) {
    Pump();
    for (uint32_t i = 1; i <= 3; ++i) center.EnqueueMessageInSubThread(Packet(30001, i));
    // This pump takes in 1 to 3 but dispatches nothing yet. Number 4 then arrives behind them and
    // has to wait one pump longer than they do.
    Pump();
    EXPECT_TRUE(lua.empty());
    center.EnqueueMessageInSubThread(Packet(30001, 4));
    Pump();
    EXPECT_EQ(lua, (std::vector<std::string>{"lua 30001#1 ", "lua 30001#2 ", "lua 30001#3 "}));
    Pump();
    EXPECT_EQ(lua.back(), "lua 30001#4 ");
    center.EnqueueMessageInSubThread(Packet(30001, 5));
    center.Clear();
    // Two pumps, because a single one would show nothing even if 5 had survived the Clear.
    Pump();
    Pump();
    EXPECT_EQ(lua.size(), 4u);
}

TEST_F(PumpTest, RoutingByCommand) {
    struct Case {
        int32_t command;
        std::vector<std::string> seen;
    };
    // One case for each route: native only, native only without a handler, both in the order
    // native then script, and two unknown numbers that go to the scripts.
    for (const Case& c : {Case{10001, {"native 10001 p"}},
                          Case{10003, {}},  // native only, no handler here
                          Case{37003, {"native 37003 p", "lua 37003#9 p"}},
                          Case{0, {"lua 0#9 p"}},
                          Case{99999, {"lua 99999#9 p"}}}) {
        lua.clear();
        auto p = Packet(c.command, 9, "p");
        dispatch.DispatchNetworkMessage(p);
        EXPECT_EQ(lua, c.seen) << c.command;
    }
    EXPECT_TRUE(BHDispatchMessage::IsNativeCommand(11011));
    EXPECT_TRUE(BHDispatchMessage::IsNativeCommand(12002));
    EXPECT_FALSE(BHDispatchMessage::IsNativeCommand(37003));
    EXPECT_TRUE(BHDispatchMessage::IsNativeLuaBothCommand(37015));
}

TEST_F(PumpTest, TeamPushesAreHeldWhileALevelRunsBoundedAndDroppedWithoutAHandler) {
    std::vector<std::string> released;
    levelRunning = true;
    for (uint32_t i = 1; i <= 3; ++i) {
        auto p = Packet(2010, i);
        dispatch.DispatchNetworkMessage(p);
    }
    EXPECT_TRUE(lua.empty());
    // With no release handler yet, the three packets are lost here, so the next part starts from
    // an empty hold.
    dispatch.PushTeamMassage();  // no handler: the held pushes are dropped
    EXPECT_EQ(dispatch.HeldTeamCount(), 0u);

    for (uint32_t i = 1; i <= 3; ++i) {
        auto p = Packet(2010, i);
        dispatch.DispatchNetworkMessage(p);
    }
    // Lowering the limit drops nothing by itself; the three held packets are trimmed at the next
    // dispatch.
    dispatch.SetTeamHoldLimit(2);
    auto p4 = Packet(2010, 4);
    dispatch.DispatchNetworkMessage(p4);  // the oldest (1) and then (2) give way
    auto p5 = Packet(2010, 5);
    dispatch.DispatchNetworkMessage(p5);
    EXPECT_EQ(dispatch.HeldTeamCount(), 2u);

    dispatch.SendExitDataCallBack.Add([&](const std::vector<OuterResponsePacket>& ps, int32_t n) {
        std::string s = std::to_string(n) + ":";
        for (const auto& q : ps) s += std::to_string(q.sequenceid());
        released.push_back(s);
    });
    dispatch.PushTeamMassage();
    dispatch.PushTeamMassage();
    // The first text is the count 2 and the sequences 4 and 5, oldest first. The second push still
    // calls the handler, with an empty list.
    EXPECT_EQ(released, (std::vector<std::string>{"2:45", "0:"}));

    levelRunning = false;
    auto p6 = Packet(2010, 6);
    dispatch.DispatchNetworkMessage(p6);
    // Number 6 stands alone because released pushes go through the other callback and don't appear
    // in this list.
    EXPECT_EQ(lua, (std::vector<std::string>{"lua 2010#6 "}));
}

TEST_F(PumpTest, AThrowingHandlerCostsOnlyItsOwnMessage) {
    EventDispatch::Instance().AddEvent(EventConst::EVENT_TIMESYNC_RESPONSE,
                                       EventHandler::Make<NetObject>(this, "thrower", [](NetObject) {
                                           throw std::runtime_error("bad answer");
                                       }));
    center.EnqueueMessageInSubThread(Packet(30001, 1));
    center.EnqueueMessageInSubThread(Packet(10003, 2));
    center.EnqueueMessageInSubThread(Packet(30001, 3));
    Pump();
    // The second pump delivers all three in one batch, so the failure of 2 happens with 3 still to
    // come.
    Pump();
    EXPECT_EQ(lua, (std::vector<std::string>{"lua 30001#1 ", "lua 30001#3 "}));
    EXPECT_TRUE(log_.Contains("DequeueMessageInMainThread<OuterResponsePacket> Exception:bad answer"));
}

}  // namespace bh_dispatch_message_test
}  // namespace
}  // namespace QuorNetwork
