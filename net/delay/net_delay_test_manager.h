#pragma once
// The latency test: a second connection to a test node; five probes
// (33010) on each connection three seconds apart, each answer timed, and
// the two medians reported as the analytics event "conn_test".
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <google/protobuf/message.h>

#include "net/event_dispatch.h"
#include "net/transport/i_web_socket.h"
#include "net/transport/shared_slot.h"

namespace Core::Manager {
class ICancel;
}

namespace QuorNetwork {

enum class TestStatus : int32_t { None = 0, Connecting = 1, Start = 2 };

class DelayTime {
public:
    uint32_t sequenceId = 0;
    bool isReceive = false;
    void SetBeginTime(int64_t ticks) { _beginTime = ticks; }
    void SetEndTime(int64_t ticks) { _endTime = ticks; }
    // Milliseconds: -1 without a begin, 9999 without an answer.
    double GetTimeIntervals() const;
    // Wall-clock 100 ns ticks.
    static int64_t NowTicks();

private:
    int64_t _beginTime = 0;
    int64_t _endTime = 0;
};

class NetDelayTestManager {
public:
    using IWebSocket = AOT::Network::BHWebSocket::IWebSocket;
    static constexpr int _totalSendCount = 5;
    static constexpr int kTimeLimitTicks = 30;

    static NetDelayTestManager& Instance();
    static void ResetForTests();

    // The test node (a wss:// address on port 51001, root path).
    static void SetRequestTestUrl(std::string url);
    static std::string RequestTestUrl();
    // Milliseconds between probe rounds (3000).
    static inline std::atomic<int> SendIntervalMs{3000};
    // The flag Lua keeps ("NetDelayCollectBridge"); installed before the manager is made.
    static void SetIsOpenBridge(std::function<std::string()> get, std::function<void(const std::string&)> set);
    using SocketFactory = std::function<std::shared_ptr<IWebSocket>(const std::string& url)>;
    static void SetSocketFactory(SocketFactory factory);

    bool CheckIsOpen() const { return GetFlag() != "0"; }
    std::string GetIsOpenFlag();
    void SetIsOpenFlag();
    void OnReceivePing(NetObject obj);
    void StartDelayConnection();
    void CancelProcess();
    void OnDestroy();
    void OnReceiveDelayTest(NetObject obj, bool isTest);
    void sendLocalHeart();
    void sendTestHeart();
    void SendDelayTestProtoBufMessage(const google::protobuf::Message& message);
    void SendByteMessage(const std::string& bytes);
    void CollectDelayData();
    void sendCollectoinData(const std::string& localMid, const std::string& testMid);

    TestStatus Status() const { return _isTesting.load(); }
    std::string NetType() const { return _netType; }
    std::string GetFlag() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return isOpenFlag;
    }
    int ReceiveCount(bool isTest) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return isTest ? _receiveTestCount : _receiveLocalCount;
    }
    std::shared_ptr<IWebSocket> TestSocket() const { return _testSocket.load(); }
    // The median text of a probe map's intervals (also for tests).
    static std::string MedianText(const std::map<uint32_t, DelayTime>& probes);

    ~NetDelayTestManager();

private:
    NetDelayTestManager();
    void OnStart();
    void RoundLoop();
    void FinishingCheck();
    void CloseTestSocket();
    void Subscribe33011();
    void Unsubscribe33011();

    std::function<std::string()> _getIsOpen;
    std::function<void(const std::string&)> _setIsOpen;
    std::string isOpenFlag = "1";
    std::string _netType;
    std::shared_ptr<Core::Manager::ICancel> timer;
    int timeCounter = 0;
    std::atomic<int> _sendCount{0};
    int _receiveLocalCount = 0;
    int _receiveTestCount = 0;
    std::atomic<int32_t> _msgIndex{0};
    std::atomic<TestStatus> _isTesting{TestStatus::None};
    std::atomic<int> _testId{0};
    std::map<uint32_t, DelayTime> _localDelayTimes, _testDelayTimes;
    SharedSlot<IWebSocket> _testSocket;
    bool subscribed33011_ = false;
    mutable std::mutex mutex_;
    // Round loops started and not yet ended: a cancel waits for them, so no
    // worker still sends or logs once the process is over.
    std::mutex loopMutex_;
    std::condition_variable loopEnded_;
    int runningLoops_ = 0;
};

}  // namespace QuorNetwork
