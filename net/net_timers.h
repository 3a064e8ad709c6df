#pragma once
// The network manager's periodic timers: the heartbeat (NetworkPing), the
// server-time sync (NetworkTime) and the reachability cache. Times are
// 64-bit milliseconds of a monotonic clock.
#include <cstdint>
#include <string>

#include "net/event_dispatch.h"
#include "tsl/ordered_map.h"

namespace QuorNetwork {

class INetTimer {
public:
    virtual ~INetTimer() = default;
    virtual void Init() = 0;
    virtual void Update(int64_t deltaTimeMs) = 0;
    virtual void Reset() = 0;
};

class NetStateChecker : public INetTimer {
public:
    static constexpr int64_t REFRESH_TIME = 3000;
    void Init() override {}
    void Update(int64_t deltaTimeMs) override;
    void Reset() override { _time = REFRESH_TIME; }
    void RefreshNetReachability();
    std::string CacheNetReachability() const { return _cacheNetReachability; }

private:
    int64_t _time = 0;
    std::string _cacheNetReachability = "none";
};

namespace Sockets {

class NetworkPing : public INetTimer {
public:
    static constexpr int64_t PING_INTERVAL = 15;  // seconds
    // Server configuration from the heartbeat answers; main thread only.
    static tsl::ordered_map<std::string, std::string>& Configs();

    ~NetworkPing() override;
    void Init() override;
    void Update(int64_t deltaTimeMs) override;
    void Reset() override { _time = PING_INTERVAL * 1000; }
    void SendPing();
    void OnReceivePing(NetObject obj);

private:
    int64_t _time = 0;
    bool registered_ = false;
};

class NetworkTime : public INetTimer {
public:
    static constexpr int64_t SYNC_TIME_TICK = 10;  // seconds

    ~NetworkTime() override;
    void Init() override;
    void Update(int64_t deltaTimeMs) override;
    void Reset() override { _time = SYNC_TIME_TICK * 1000; }
    int64_t GetCurrentServerTimeMilli() const;
    int64_t GetCurrentServerTimeSec() const { return GetCurrentServerTimeMilli() / 1000; }
    void SetRecordServerTime(int64_t serverTimeMilli);
    void SendTimeSyncRequest();

    int64_t EngineRecordTime = 0;       // monotonic ms when the server time was recorded
    int64_t ServerRecordTimeMilli = 0;  // Unix ms; 0 or less: none yet

private:
    void RegisterEvent();
    void RemoveEvent();
    void OnTimeSyncResponse(NetObject obj);
    int64_t _time = 0;
    bool registered_ = false;
};

}  // namespace Sockets
}  // namespace QuorNetwork
