/*
 * Drives the heartbeat and time-sync timers through a manager on a fake socket. The tests step
 * frames and look at the commands the socket sent, or raise an answer on the socket and look at
 * the recorded time, the configuration map and the events. The fixture connects and clears the
 * login request first, so the sent list starts with the timers' own messages.
 */
#include "net/net_timers.h"

#include <gtest/gtest.h>

#include "net/net_clock.h"
#include "net/testing/net_fixture.h"

namespace QuorNetwork::testing {
namespace {
namespace net_timers_test {

using Com::Orvane::Tessily::Protocol::HeartbeatResponse;
using Com::Orvane::Tessily::Protocol::TimeSynRequest;
using Com::Orvane::Tessily::Protocol::TimeSynResponse;

class ThreadedTimersTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        UseFakes();
        m = BH_NetworkManager::Instance();
        m->Connect("wss://gw.test/");
        fakes[0]->RaiseOpen();
        // The open sends the login request; the timers are what these tests watch.
        PumpUntil([&] { return !fakes[0]->Sent().empty(); });
        fakes[0]->ClearSent();
    }
    void TearDown() override {
        // A test's Unix clock captures a local variable, so it must be gone before later code
        // reads the time.
        NetClock::SetUnixClock(nullptr);
        NetTest::TearDown();
    }
    FakeSocket& socket() { return *fakes[0]; }
    BH_NetworkManager* m = nullptr;
};

TEST_F(ThreadedTimersTest, FirstUpdateSendsBothAndALongStepSendsOneHeartbeat) {
    Frame();
    m->EnableUpdateNetTimes();
    Frame();
    EXPECT_EQ(SentCommands(socket()), (std::vector<int32_t>{10000, 10002}));
    // 16 seconds passes both intervals once; both counters restart at 0, so no remainder carries
    // over.
    Frame(16.0f);
    EXPECT_EQ(SentCommands(socket()), (std::vector<int32_t>{10000, 10002, 10000, 10002}));
    Frame(9.9f);  // heartbeat 9.9 of 15, sync 9.9 of 10
    EXPECT_EQ(SentCommands(socket()).size(), 4u);
    // The sync reaches 10.1 of 10 seconds and goes out; the heartbeat stands at 10.1 of 15.
    Frame(0.2f);
    EXPECT_EQ(SentCommands(socket()), (std::vector<int32_t>{10000, 10002, 10000, 10002, 10002}));

    // The heartbeat body is the empty request: no payload field on the wire.
    auto hb = Sockets::ProtoData::DecodeOuterRequestPacket(std::string_view(
        reinterpret_cast<const char*>(socket().Sent()[0].data()), socket().Sent()[0].size()));
    EXPECT_TRUE(hb->serialized().empty());

    // Closed socket: nothing is sent and no time is counted.
    socket().state = WebSocketState::Closed;
    Frame(30.0f);
    socket().state = WebSocketState::Open;
    // The heartbeat now stands at 10.1 + 4.8 = 14.9 seconds, just short of 15. Had the 30 closed
    // seconds counted, it would have gone out.
    Frame(4.8f);
    EXPECT_EQ(SentCommands(socket()).size(), 5u);
}

TEST_F(ThreadedTimersTest, TimeSyncRecordsHalfTheRoundTripOnTheEstimate) {
    int64_t unix = 1'700'000'000'000;
    NetClock::SetUnixClock([&] { return unix; });
    auto& t = m->Time();
    EXPECT_EQ(t.GetCurrentServerTimeMilli(), unix);
    t.SendTimeSyncRequest();
    auto req = Sockets::ProtoData::DecodeOuterRequestPacket(std::string_view(
        reinterpret_cast<const char*>(socket().Sent()[0].data()), socket().Sent()[0].size()));
    TimeSynRequest sent;
    ASSERT_TRUE(sent.ParseFromString(req->serialized()));
    EXPECT_EQ(sent.clientunixmilli(), unix);

    const int64_t T = unix, S = 1'800'000'000'000;
    // With no server time recorded, the estimate is the fake Unix clock, so the round trip is 300
    // ms and its half, 150, is added to S.
    unix = T + 300;
    auto answer = [&](int64_t client, int64_t server, int32_t status) {
        TimeSynResponse r;
        r.set_clientunixmilli(client);
        r.set_serverunixmilli(server);
        socket().RaiseFrame(10003, 1, r.SerializeAsString(), status);
        Frame();
        Frame();
    };
    answer(T, S, 5);   // refused status: ignored
    answer(T, 0, 0);   // no server time: ignored
    EXPECT_EQ(t.ServerRecordTimeMilli, 0);
    answer(T, S, 0);
    EXPECT_EQ(t.ServerRecordTimeMilli, S + 150);
    // The fake Unix clock stands still here; the estimate moves with engine time alone.
    Frame(1.0f);
    EXPECT_EQ(t.GetCurrentServerTimeMilli(), S + 150 + 1000);

    // A negative round trip still counts, truncated toward zero.
    answer(S + 150 + 1000 + 32 + 7, S, 0);  // the estimate reads S + 1182 when it is handled
    // The round trip is 1182 - 1189 = -7, and -7 / 2 is -3 in C++.
    EXPECT_EQ(t.ServerRecordTimeMilli, S - 3);

    // 1999 ms gives second 1: the fraction is cut, not rounded.
    t.SetRecordServerTime(1999);
    EXPECT_EQ(t.GetCurrentServerTimeSec(), 1);
}

TEST_F(ThreadedTimersTest, HeartbeatAnswersFillTheConfigurationAndRaiseEvent12) {
    auto answer = [&](std::vector<std::pair<std::string, std::string>> kv, int32_t status) {
        HeartbeatResponse r;
        for (auto& [k, v] : kv) {
            auto* e = r.add_configs();
            e->set_key(k);
            e->set_value(v);
        }
        r.set_action(HeartbeatResponse::FetchGMLuaScript);
        socket().RaiseFrame(10001, 1, r.SerializeAsString(), status);
        Frame();
        Frame();
    };
    // The second A overwrites the first, and an empty key is stored like any other.
    answer({{"A", "1"}, {"A", "2"}, {"", "empty key"}}, 0);
    answer({{"B", "3"}}, 0);
    answer({{"A", "refused"}}, 1);
    answer({{"A", "need update"}}, 4);  // only a login takes status 4
    auto& c = Sockets::NetworkPing::Configs();
    EXPECT_EQ(c.at("A"), "2");
    EXPECT_EQ(c.at(""), "empty key");
    EXPECT_EQ(c.at("B"), "3");
    auto events = EventValues<HeartbeatResponse>(12);
    // Only the two accepted answers raise the event, one each.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].action(), HeartbeatResponse::FetchGMLuaScript);
    // The envelope has status 0, so this gets as far as decoding the payload, which fails without
    // raising an event.
    socket().RaiseFrame(10001, 1, "\xff\xff", 0);  // does not decode
    Frame();
    Frame();
    EXPECT_EQ(EventValues<HeartbeatResponse>(12).size(), 2u);
}

}  // namespace net_timers_test
}  // namespace
}  // namespace QuorNetwork::testing
