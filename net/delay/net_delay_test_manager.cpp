/*
 * Compares the round-trip delay of the game's current connection with that of a test node reached
 * over a separate WebSocket. StartDelayConnection opens that socket, and once it is open a worker
 * loop sends paired probes on both connections. Replies come back through EventDispatch and are
 * matched to probes by sequence number, while a repeating timer decides when to report the two
 * medians and tear down. mutex_ guards the probe maps and reply counts shared by these paths,
 * loopMutex_ counts running workers, and a file-level mutex guards the instance and its
 * configuration.
 */
#include "net/delay/net_delay_test_manager.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/time.h"
#include "net/bh_network_manager.h"
#include "net/transport/bh_web_socket.h"
#include "protocol/core/proto_data.h"
#include "protocol/core/proto_util.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/multithread_async_op.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/util.h"
#include "services/analytics/data_collect_manager.h"

namespace QuorNetwork {

using AOT::Network::BHWebSocket::BHWebSocket;
using AOT::Network::BHWebSocket::CloseEventArgs;
using AOT::Network::BHWebSocket::ErrorEventArgs;
using AOT::Network::BHWebSocket::MessageEventArgs;
using AOT::Network::BHWebSocket::WebSocketState;
using AOT::Network::BHWebSocket::WebSocketStateName;
using Com::Orvane::Tessily::Protocol::OuterResponsePacket;
using Sockets::ProtoData;

namespace {
std::mutex g_netDelayTestManagerMutex;
NetDelayTestManager* g_instance = nullptr;
// Replaced managers stay reachable: a worker may still hold one.
std::vector<NetDelayTestManager*>* const g_retired = new std::vector<NetDelayTestManager*>();
std::string g_testUrl = "wss://127.0.0.1:51001/";
std::function<std::string()> g_get;
std::function<void(const std::string&)> g_set;
NetDelayTestManager::SocketFactory g_netDelayTestManagerFactory;

// Without a format argument to_chars writes the shortest text that reads back as the same double,
// whatever the locale: 12.5 gives "12.5" and 9999.0 gives "9999". That fits easily in 64
// characters.
std::string DoubleText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void OnMainThread(std::function<void()> f) {
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->RunOnMainThread(std::move(f));
}

// Subscribe33011 and Unsubscribe33011 both build their handler here, so target and name agree when
// it is added and removed. The lambda holds a raw pointer, so the manager must outlive the
// subscription.
EventHandler DelayHandler(NetDelayTestManager* m) {
    return EventHandler::Make<NetObject, bool>(m, "OnReceiveDelayTest",
                                               [m](NetObject o, bool isTest) { m->OnReceiveDelayTest(o, isTest); });
}
}  // namespace

// Wall-clock time in units of 100 ns, so 10000 ticks make one millisecond.
int64_t DelayTime::NowTicks() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
               .count() /
           100;
}

// Returns milliseconds, or one of two markers: -1 for a probe that was never begun and 9999 for
// one still unanswered. A begin of 1000000 and an end of 1250000 give 250000 ticks, which is 25
// ms. The absolute value keeps the result from going negative if the system clock is set back
// between the two readings.
double DelayTime::GetTimeIntervals() const {
    if (_beginTime <= 0) return -1;
    if (_endTime <= 0 || !isReceive) return 9999;
    return std::abs(double(_endTime - _beginTime)) / 10000.0;
}

// The constructor runs while this non-recursive mutex is held. Neither it nor the bridge getter it
// calls may use Instance, RequestTestUrl or the static setters, or the thread would deadlock.
NetDelayTestManager& NetDelayTestManager::Instance() {
    std::lock_guard<std::mutex> lock(g_netDelayTestManagerMutex);
    if (!g_instance) {
        g_instance = new NetDelayTestManager();
    }
    return *g_instance;
}

void NetDelayTestManager::ResetForTests() {
    NetDelayTestManager* old;
    {
        // The instance is detached first, so a concurrent Instance call builds a new manager
        // instead of getting the one being shut down. The lock is then released, because
        // CancelProcess can block while it waits for workers.
        std::lock_guard<std::mutex> lock(g_netDelayTestManagerMutex);
        old = g_instance;
        g_instance = nullptr;
    }
    if (!old) return;
    old->CancelProcess();
    EventDispatch::Instance().RemoveEvent(
        EventConst::EVENT_HEARTBEAT_RESPONSE,
        EventHandler::Make<NetObject>(old, "OnReceivePing", [](NetObject) {}));
    std::lock_guard<std::mutex> lock(g_netDelayTestManagerMutex);
    g_retired->push_back(old);
}

// StartDelayConnection reads the URL when it opens a socket, so a change applies from the next
// connection and leaves an open one alone.
void NetDelayTestManager::SetRequestTestUrl(std::string url) {
    std::lock_guard<std::mutex> lock(g_netDelayTestManagerMutex);
    g_testUrl = std::move(url);
}

std::string NetDelayTestManager::RequestTestUrl() {
    std::lock_guard<std::mutex> lock(g_netDelayTestManagerMutex);
    return g_testUrl;
}

// The constructor copies both functions, so they must be set before the first Instance call. A
// manager that already exists keeps the pair it was built with.
void NetDelayTestManager::SetIsOpenBridge(std::function<std::string()> get,
                                          std::function<void(const std::string&)> set) {
    std::lock_guard<std::mutex> lock(g_netDelayTestManagerMutex);
    g_get = std::move(get);
    g_set = std::move(set);
}

void NetDelayTestManager::SetSocketFactory(SocketFactory factory) {
    std::lock_guard<std::mutex> lock(g_netDelayTestManagerMutex);
    g_netDelayTestManagerFactory = std::move(factory);
}

NetDelayTestManager::NetDelayTestManager() {
    _getIsOpen = g_get;  // Instance holds g_netDelayTestManagerMutex
    _setIsOpen = g_set;
    EventDispatch::Instance().AddEvent(
        EventConst::EVENT_HEARTBEAT_RESPONSE,
        EventHandler::Make<NetObject>(this, "OnReceivePing", [this](NetObject o) { OnReceivePing(o); }));
    std::string flag = GetIsOpenFlag();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        isOpenFlag = flag;
    }
    // Taken once at construction and later reported by sendCollectoinData. The reachability check
    // comes second so that "NONE" overrides either of the other values.
    _netType = Core::Util::IsWifi() ? "WIFI" : "MOBILE";
    if (!Core::Util::IsNetworkReachability()) _netType = "NONE";
}

NetDelayTestManager::~NetDelayTestManager() = default;

std::string NetDelayTestManager::GetIsOpenFlag() { return _getIsOpen ? _getIsOpen() : std::string(); }

// Copies the "OpenTestSpeed" setting to the bridge and to the cached flag; a missing key is stored
// as an empty string. The bridge setter runs before mutex_ is taken, so it is not called under
// that lock.
void NetDelayTestManager::SetIsOpenFlag() {
    auto& configs = Sockets::NetworkPing::Configs();
    auto it = configs.find("OpenTestSpeed");
    std::string value = it == configs.end() ? std::string() : it->second;
    if (_setIsOpen) _setIsOpen(value);
    std::lock_guard<std::mutex> lock(mutex_);
    isOpenFlag = value;
}

void NetDelayTestManager::OnReceivePing(NetObject) {
    auto& configs = Sockets::NetworkPing::Configs();
    auto it = configs.find("OpenTestSpeed");
    // Heartbeats repeat, so the flag is written only when its value differs. A missing key leaves
    // the earlier value in place.
    if (it != configs.end() && it->second != GetFlag()) SetIsOpenFlag();
}

void NetDelayTestManager::Subscribe33011() {
    // The flag keeps repeated calls from adding a second handler, which would count each reply
    // twice.
    if (subscribed33011_) return;
    EventDispatch::Instance().AddEvent(EventConst::EVENT_DelayTest_RESPONSE, DelayHandler(this));
    subscribed33011_ = true;
}

void NetDelayTestManager::Unsubscribe33011() {
    if (!subscribed33011_) return;
    subscribed33011_ = false;
    EventDispatch::Instance().RemoveEvent(EventConst::EVENT_DelayTest_RESPONSE, DelayHandler(this));
}

// What happens depends on the status. While connecting, the call does nothing; during a running
// test it starts a new round over the existing socket, keeping the timer and subscription;
// otherwise it checks the open flag and builds a new connection.
void NetDelayTestManager::StartDelayConnection() {
    TestStatus status = _isTesting.load();
    if (status == TestStatus::Connecting) return;
    if (status == TestStatus::Start) {
        timeCounter = 0;
        _sendCount = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            _localDelayTimes.clear();
            _testDelayTimes.clear();
            _receiveLocalCount = _receiveTestCount = 0;
        }
        // OnStart raises _testId, which makes the previous loop stop at its next check even though
        // the status stays Start.
        OnStart();
        return;
    }
    if (!CheckIsOpen()) {
        Debug::Log("NetDelayTest - Start: 没有开启测试延迟");
        return;
    }
    // Must come before the clearing and the new status. It returns only when no loop is left that
    // could add probes, and it resets the status to None, which would wipe out Connecting if it
    // ran later.
    CancelProcess();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        _receiveLocalCount = _receiveTestCount = 0;
        _localDelayTimes.clear();
        _testDelayTimes.clear();
    }
    _sendCount = 0;
    _isTesting = TestStatus::Connecting;

    CloseTestSocket();
    std::shared_ptr<IWebSocket> socket;
    try {
        SocketFactory factory;
        {
            // The factory is copied so that the lock is free again below: RequestTestUrl takes the
            // same mutex and would deadlock inside this scope.
            std::lock_guard<std::mutex> lock(g_netDelayTestManagerMutex);
            factory = g_netDelayTestManagerFactory;
        }
        std::string url = RequestTestUrl();
        socket = factory ? factory(url) : std::make_shared<BHWebSocket>(url);
        // Stored before ConnectAsync, because the handlers below compare their sender with
        // _testSocket and would ignore this socket's own events otherwise.
        _testSocket.store(socket);
        socket->OnOpen.Add([this](IWebSocket* s, const auto&) {
            // A late open from a replaced socket must not start a round.
            if (_testSocket.load().get() != s) return;
            Debug::Log(std::string("[NetDelayTestManager] 延迟测试连接打开,测试开始 OnOpen:State:") +
                       WebSocketStateName(s->ReadyState()));
            // Numbering restarts with each new connection, so its first test probe has sequence 1.
            _msgIndex.store(0);
            OnStart();
        });
        socket->OnMessage.Add([](IWebSocket*, const MessageEventArgs& e) {
            const auto& raw = e.RawData();
            auto p = ProtoData::DecodeOuterResponsePacket(
                std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
            // Packets that fail to decode or carry another command are ignored. The true argument
            // makes OnReceiveDelayTest search the test node's probes instead of the local ones.
            if (p && p->command() == static_cast<int32_t>(EventConst::EVENT_DelayTest_RESPONSE))
                EventDispatch::Instance().TriggerEvent(EventConst::EVENT_DelayTest_RESPONSE, *p, true);
        });
        socket->OnClose.Add([this](IWebSocket* s, const CloseEventArgs& e) {
            Debug::Log(std::string("[NetDelayTestManager] 延迟测试连接关闭 OnClosed:State:") +
                       WebSocketStateName(s->ReadyState()) + " Code:" + std::to_string(e.Code) +
                       " Msg:" + e.Reason.value_or(""));
            // Cancelling touches the timer and may block, so it is posted to the main thread. The
            // socket may have been replaced by the time the task runs, hence the comparison there;
            // s is only compared, not dereferenced.
            OnMainThread([this, s] {
                if (_testSocket.load().get() == s) CancelProcess();
            });
        });
        socket->OnError.Add([this](IWebSocket* s, const ErrorEventArgs& e) {
            Debug::LogError(std::string("[NetDelayTestManager] OnError:State:") + WebSocketStateName(s->ReadyState()) +
                            " Error:" + e.Message + " ");
            OnMainThread([this, s] {
                auto cur = _testSocket.load();
                if (cur.get() != s) return;
                // Emptied first so that CancelProcess finds no socket and does not call CloseAsync
                // on the one that has just failed.
                _testSocket.store(nullptr);
                CancelProcess();
            });
        });
        socket->ConnectAsync();
    } catch (const std::exception& ex) {
        Debug::LogError(std::string("NetDelayTestManager StartConnectAsync Exception:") + ex.what());
        if (socket) socket->CloseAsync();
        _testSocket.store(nullptr);
        _isTesting = TestStatus::None;
    }
    Subscribe33011();
    if (timer) timer->cancel();
    timeCounter = 0;
    // The timer is started here rather than on open, so the time limit also ends an attempt that
    // never connects.
    timer = Core::Manager::TimeManager::Instance()->repeater(1.0f, [this] { FinishingCheck(); }, true);
}

void NetDelayTestManager::OnStart() {
    _isTesting = TestStatus::Start;
    _testId.fetch_add(1);
    {
        std::lock_guard<std::mutex> lock(loopMutex_);
        // Counted before the task is handed over, so a CancelProcess that comes before the worker
        // has started still waits for it.
        ++runningLoops_;
    }
    Framework::Tasks::MultithreadAsyncOp::Execute([this] {
        struct Ended {
            NetDelayTestManager* m;
            ~Ended() {
                std::lock_guard<std::mutex> lock(m->loopMutex_);
                if (--m->runningLoops_ == 0) m->loopEnded_.notify_all();
            }
        } ended{this};  // also when a send throws
        RoundLoop();
    });
}

// Sends up to _totalSendCount pairs of probes on the worker thread. The loop ends early when the
// status leaves Start or when a newer round has changed _testId.
void NetDelayTestManager::RoundLoop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        _localDelayTimes.clear();
    }
    const int id = _testId.load();
    _sendCount = 0;
    auto running = [&] { return _isTesting.load() == TestStatus::Start && _testId.load() == id; };
    while (running()) {
        Debug::Log("延迟测试发送测试协议 第" + std::to_string(_sendCount.load() + 1) + " 次");
        sendLocalHeart();
        sendTestHeart();
        // Leaves right after the last pair, without a pointless wait. With a total of 5, the fifth
        // pass raises the count to 5, which is above 4, and breaks.
        if (++_sendCount > _totalSendCount - 1) break;
        // The steady clock keeps the pause right when the system time changes. Sleeping in short
        // steps lets a cancel or a new round end it early.
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(SendIntervalMs.load());
        while (running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (_sendCount > _totalSendCount - 1) break;
    }
}

void NetDelayTestManager::sendLocalHeart() {
    auto* manager = BH_NetworkManager::Instance();
    // Local probes take their number from the network manager's own sequence, whereas test probes
    // use _msgIndex. The two ranges can overlap, which is why the probes are kept in separate
    // maps.
    uint32_t seq = manager->GetSequenceId();
    manager->SendProtoBufMessageNetDelayTest(
        ProtoData::EncodeKeptOuterRequestPacket(33010, ProtoData::EncodeDelayTestRequest(), seq, false, false));
    DelayTime t;
    t.sequenceId = seq;
    t.SetBeginTime(DelayTime::NowTicks());
    std::lock_guard<std::mutex> lock(mutex_);
    _localDelayTimes[seq] = t;
}

void NetDelayTestManager::sendTestHeart() {
    // fetch_add returns the old value, so adding 1 makes the numbers start at 1. A new round on
    // the same socket carries on counting: after 5 probes the next one is 6.
    uint32_t seq = static_cast<uint32_t>(_msgIndex.fetch_add(1) + 1);
    SendDelayTestProtoBufMessage(
        ProtoData::EncodeKeptOuterRequestPacket(33010, ProtoData::EncodeDelayTestRequest(), seq, false, false));
    DelayTime t;
    t.sequenceId = seq;
    t.SetBeginTime(DelayTime::NowTicks());
    std::lock_guard<std::mutex> lock(mutex_);
    _testDelayTimes[seq] = t;
}

void NetDelayTestManager::SendDelayTestProtoBufMessage(const google::protobuf::Message& message) {
    SendByteMessage(Com::Orvane::Tessily::Protocol::ProtoUtil::WireBytes(message));
}

// With no open socket the bytes are dropped and only logged. sendTestHeart still records the
// probe, which then stays unanswered and counts as 9999 ms.
void NetDelayTestManager::SendByteMessage(const std::string& bytes) {
    auto s = _testSocket.load();
    if (s && s->IsConnected() && s->ReadyState() == WebSocketState::Open) {
        s->SendAsync(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        return;
    }
    Debug::Log("NetDelayTestManager 发消息检测失败 连接已断开");
}

void NetDelayTestManager::OnReceiveDelayTest(NetObject obj, bool isTest) {
    const auto* p = obj.As<OuterResponsePacket>();
    // A reply with a non-zero status code is not counted, so its probe remains unanswered.
    if (!p || p->statuscode() != 0) return;
    double interval;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto& probes = isTest ? _testDelayTimes : _localDelayTimes;
        auto it = probes.find(p->sequenceid());
        // Replies to probes of an earlier, cleared round find no entry and are ignored.
        if (it == probes.end()) return;
        // End time and receive mark must both be set before GetTimeIntervals, which would return
        // 9999 otherwise.
        it->second.SetEndTime(DelayTime::NowTicks());
        it->second.isReceive = true;
        ++(isTest ? _receiveTestCount : _receiveLocalCount);
        interval = it->second.GetTimeIntervals();
    }
    Debug::Log(std::string("延迟测试 ") + (isTest ? "测试节点延迟：" : "当前节点延迟：") + DoubleText(interval));
}

void NetDelayTestManager::FinishingCheck() {
    int local, test;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        local = _receiveLocalCount;
        test = _receiveTestCount;
    }
    // Keeps waiting while either side lacks replies and the limit is not reached. With a limit of
    // 10, ten ticks only count and the eleventh finishes the test.
    if ((local < _totalSendCount || test < _totalSendCount) && timeCounter < kTimeLimitTicks) {
        ++timeCounter;
        return;
    }
    // The results are collected first because CancelProcess clears both probe maps.
    if (_isTesting.load() == TestStatus::Start) CollectDelayData();
    CancelProcess();
}

// Takes the element at size / 2, the upper of the two middle values when the count is even.
// Intervals 30, 10, 9999 and 20 sort to 10, 20, 30, 9999, and index 2 gives "30". One lost reply
// therefore shifts the result only slightly.
std::string NetDelayTestManager::MedianText(const std::map<uint32_t, DelayTime>& probes) {
    std::vector<double> v;
    for (const auto& [id, t] : probes) v.push_back(t.GetTimeIntervals());
    // Positive intervals ascending, then those of 0 or less.
    std::stable_sort(v.begin(), v.end(), [](double a, double b) {
        bool pa = a > 0, pb = b > 0;
        // Puts any positive value ahead of any other, so 0, 12, -1 and 8 sort to 8, 12, -1, 0.
        if (pa != pb) return pa;
        return a < b;
    });
    return v.empty() ? std::string() : DoubleText(v[v.size() / 2]);
}

void NetDelayTestManager::CollectDelayData() {
    std::map<uint32_t, DelayTime> local, test;
    {
        // Copies are taken so that sorting and sending run without the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        local = _localDelayTimes;
        test = _testDelayTimes;
    }
    // Counts probes sent, not replies. A round that ended before sending the full number reports
    // nothing, while a complete round with missing replies is reported with 9999 for each.
    if (local.size() < size_t(_totalSendCount) || test.size() < size_t(_totalSendCount)) return;
    sendCollectoinData(MedianText(local), MedianText(test));
}

void NetDelayTestManager::sendCollectoinData(const std::string& localMid, const std::string& testMid) {
    auto* dc = DataCollectManager::Instance();
    if (!dc) return;
    DataCollectManager::Record r = DataCollectManager::Record::object();
    r["network_type"] = _netType;
    r["current_delay_time"] = localMid + " ms";
    r["test_delay_time"] = testMid + " ms";
    r["current_ipaddress"] = BH_NetworkManager::Instance()->GetCurIpAddress();
    r["client_start_time"] = DoubleText(engine::Time::time()) + " s";
    dc->SendCommonEvent("conn_test", r, true);
    Debug::Log("延迟测试 结果中位数 local - " + localMid + "  test - " + testMid);
}

void NetDelayTestManager::CloseTestSocket() {
    // The exchange hands the socket to a single caller, so overlapping calls cannot close it
    // twice.
    if (auto s = _testSocket.exchange(nullptr)) s->CloseAsync();
}

void NetDelayTestManager::OnDestroy() {
    if (_isTesting.load() != TestStatus::None) CloseTestSocket();
}

// Stops the test and blocks until the workers have left. It must not be called from a round loop,
// which would wait for its own end.
void NetDelayTestManager::CancelProcess() {
    if (_isTesting.load() == TestStatus::Start) {
        std::lock_guard<std::mutex> lock(mutex_);
        _localDelayTimes.clear();
        _testDelayTimes.clear();
    }
    if (timer) {
        timer->cancel();
        timer.reset();
    }
    // Has to run before the status is reset, because OnDestroy closes the socket only while the
    // status is not None.
    OnDestroy();
    // Set before the wait below, since this is what makes the loops leave.
    _isTesting = TestStatus::None;
    Unsubscribe33011();
    // A loop sees the status within one 5 ms step.
    std::unique_lock<std::mutex> lock(loopMutex_);
    loopEnded_.wait(lock, [this] { return runningLoops_ == 0; });
}

}  // namespace QuorNetwork
