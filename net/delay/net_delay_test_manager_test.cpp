#include "net/delay/net_delay_test_manager.h"

#include <gtest/gtest.h>

#include "engine/platform_facts.h"
#include "net/delay/network_ping.h"
#include "net/testing/net_fixture.h"
#include "services/analytics/data_collect_manager.h"

namespace QuorNetwork::testing {
namespace {
namespace net_delay_test_manager_test {

using Com::Orvane::Tessily::Protocol::HeartbeatResponse;

DelayTime Probe(double ms) {
    DelayTime t;
    t.SetBeginTime(1000);
    if (ms >= 0) {
        t.SetEndTime(1000 + int64_t(ms * 10000));
        t.isReceive = true;
    }
    return t;
}

TEST(DelayTimeTest, IntervalsAndMedians) {
    EXPECT_EQ(DelayTime().GetTimeIntervals(), -1);
    EXPECT_EQ(Probe(-1).GetTimeIntervals(), 9999);
    EXPECT_DOUBLE_EQ(Probe(12.5).GetTimeIntervals(), 12.5);
    struct Case {
        std::vector<double> ms;  // -1: unanswered
        const char* median;
    };
    for (const Case& c : {Case{{20, 10, -1, 30, 40}, "30"}, Case{{20, 10, 9999, 30, 40}, "30"},
                          Case{{0, 0, 0, 5, 7}, "0"}, Case{{1.5, 2.25, 3}, "2.25"}}) {
        std::map<uint32_t, DelayTime> probes;
        uint32_t id = 1;
        for (double ms : c.ms) probes[id++] = Probe(ms);
        EXPECT_EQ(NetDelayTestManager::MedianText(probes), c.median);
    }
}

class ThreadedDelayTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        NetDelayTestManager::ResetForTests();
        DataCollectManager::Init();
        DataCollectManager::Instance()->SetSendCommonEvent(
            [this](const std::string& name, const DataCollectManager::Record& r, bool, const auto*, const auto*) {
                if (name == "conn_test") reports.push_back(r);
            });
        NetDelayTestManager::SetIsOpenBridge([this] { return luaFlag; },
                                             [this](const std::string& v) {
                                                 luaSets.push_back(v);
                                                 luaFlag = v;
                                             });
        NetDelayTestManager::SendIntervalMs = 1;
        NetDelayTestManager::SetSocketFactory([this](const std::string& url) {
            auto s = std::make_shared<FakeSocket>(url);
            testSockets.push_back(s);
            return s;
        });
        UseFakes();
        m = BH_NetworkManager::Instance();
        m->Connect("wss://gw.test/");
        fakes[0]->RaiseOpen();
    }
    void TearDown() override {
        NetDelayTestManager::ResetForTests();
        for (auto& s : testSockets)
            if (s->state != WebSocketState::Closed) s->RaiseClose();
        NetDelayTestManager::SetSocketFactory(nullptr);
        NetDelayTestManager::SetIsOpenBridge(nullptr, nullptr);
        NetDelayTestManager::SendIntervalMs = 3000;
        DataCollectManager::Instance()->SetSendCommonEvent(nullptr);
        NetTest::TearDown();
    }
    // One second of the finishing timer (frames are capped at a third of a second).
    void Tick() {
        for (int i = 0; i < 4; ++i) Frame(0.25f);
    }
    // Waits for the worker's five rounds on both connections.
    bool WaitForProbes(FakeSocket& test) {
        auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
        while (fakes[0]->Sent().size() < 5 || test.Sent().size() < 5) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Answers every probe a socket sent, the way that connection would.
    void AnswerAll(FakeSocket& s) {
        for (const auto& f : s.Sent()) {
            auto p = Sockets::ProtoData::DecodeOuterRequestPacket(
                std::string_view(reinterpret_cast<const char*>(f.data()), f.size()));
            s.RaiseFrame(33011, p->sequenceid(), "");
        }
    }

    BH_NetworkManager* m = nullptr;
    std::string luaFlag = "1";
    std::vector<std::string> luaSets;
    std::vector<DataCollectManager::Record> reports;
    std::vector<std::shared_ptr<FakeSocket>> testSockets;
};

TEST_F(ThreadedDelayTest, TheFlagGatesTheTestAndFollowsTheServerConfiguration) {
    for (const char* flag : {"0", "", "1"}) {
        NetDelayTestManager::ResetForTests();
        luaFlag = flag;
        auto& d = NetDelayTestManager::Instance();
        d.StartDelayConnection();
        const bool expectOpen = std::string(flag) != "0";
        EXPECT_EQ(d.Status() == TestStatus::Connecting, expectOpen) << flag;
        if (!expectOpen) {
            EXPECT_TRUE(log_.Contains("NetDelayTest - Start: 没有开启测试延迟"));
        }
        d.CancelProcess();
    }
    size_t opened = testSockets.size();
    EXPECT_EQ(opened, 2u);

    auto& d = NetDelayTestManager::Instance();
    auto heartbeat = [&](const char* value) {
        HeartbeatResponse r;
        auto* kv = r.add_configs();
        kv->set_key("OpenTestSpeed");
        kv->set_value(value);
        fakes[0]->RaiseFrame(10001, 1, r.SerializeAsString());
        Frame();
        Frame();
    };
    heartbeat("1");  // equal to the flag: Lua is not called
    EXPECT_TRUE(luaSets.empty());
    heartbeat("0");
    EXPECT_EQ(luaSets, (std::vector<std::string>{"0"}));
    EXPECT_EQ(d.GetFlag(), "0");
    EXPECT_FALSE(d.CheckIsOpen());
}

TEST_F(ThreadedDelayTest, ASilentTestNodeReports9999AfterTheTimeLimit) {
    auto& d = NetDelayTestManager::Instance();
    d.StartDelayConnection();
    d.StartDelayConnection();  // still connecting: ignored
    ASSERT_EQ(testSockets.size(), 1u);
    auto& test = *testSockets[0];
    test.RaiseOpen();
    ASSERT_TRUE(WaitForProbes(test));
    AnswerAll(*fakes[0]);  // the game connection answers, the test node stays silent
    EXPECT_EQ(d.ReceiveCount(false), 5);
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_TRUE(reports.empty());
    Tick();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["test_delay_time"], "9999 ms");
    EXPECT_NE(reports[0]["current_delay_time"], "9999 ms");
    EXPECT_EQ(reports[0]["current_ipaddress"], "wss://gw.test:443/");
    EXPECT_EQ(d.Status(), TestStatus::None);
    EXPECT_EQ(test.closes, 1);
}

TEST_F(ThreadedDelayTest, AllAnswersEndTheTestAtTheNextTickAndLateAnswersAreIgnored) {
    auto& d = NetDelayTestManager::Instance();
    d.StartDelayConnection();
    auto& test = *testSockets[0];
    test.RaiseOpen();
    ASSERT_TRUE(WaitForProbes(test));
    AnswerAll(*fakes[0]);
    AnswerAll(test);
    AnswerAll(test);  // repeats change nothing
    EXPECT_EQ(d.ReceiveCount(true), 10);  // each answer counts
    Tick();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(d.Status(), TestStatus::None);

    // After a restart the old answers find no probes.
    d.StartDelayConnection();
    ASSERT_EQ(testSockets.size(), 2u);
    testSockets[1]->RaiseOpen();
    d.StartDelayConnection();  // while probing: restarts the rounds on the same connection
    EXPECT_EQ(testSockets.size(), 2u);
    const int before = d.ReceiveCount(false);
    fakes[0]->RaiseFrame(33011, 1, "", 0);
    fakes[0]->RaiseFrame(33011, 999, "", 0);
    EXPECT_LE(d.ReceiveCount(false) - before, 1);
}

TEST_F(ThreadedDelayTest, PingProbeReportsMinusOneWithoutNetworkOrAnswer) {
    engine::PlatformFacts::SetInternetReachability(engine::NetworkReachability::NotReachable);
    auto* ping = Ping::NetworkPing::Instance();
    EXPECT_EQ(ping->gameObject()->name(), "NetworkPing");
    std::vector<int> results;
    ping->StartPing("10.0.0.1", 1, [&](int ms) { results.push_back(ms); });
    EXPECT_EQ(results, (std::vector<int>{-1}));
    EXPECT_FALSE(ping->Running());

    engine::PlatformFacts::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ping->StartPing("10.0.0.1", 1, [&](int ms) { results.push_back(ms); });
    for (int i = 0; i < 11; ++i) Frame(0.1f);
    EXPECT_EQ(results.size(), 1u);
    Frame(0.1f);
    EXPECT_EQ(results, (std::vector<int>{-1, -1}));

    engine::Ping::SetResponder([](const std::string&) { return 23; });
    ping->StartPing("10.0.0.1", 1, [&](int ms) { results.push_back(ms); });
    Frame();
    EXPECT_EQ(results.back(), 23);
    engine::Ping::SetResponder(nullptr);
}

}  // namespace net_delay_test_manager_test
}  // namespace
}  // namespace QuorNetwork::testing
