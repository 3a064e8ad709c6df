#pragma once
// A timed ping of an address, on a persistent engine object "NetworkPing".
// The result callback gets the round trip in milliseconds, or -1 when the
// network is unreachable or the ping did not finish within the time-out.
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/ping.h"

namespace QuorNetwork::Ping {

class NetworkPing final : public engine::Component {
public:
    static NetworkPing* Instance();
    static bool HasInstance();

    void StartPing(const std::string& address, int timeOut, std::function<void(int)> callback);
    static void SendPingDataCollect(const std::string& action, const std::string& param);
    bool Running() const { return ping_ != nullptr; }

    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<engine::Ping> ping_;
    std::function<void(int)> callback_;
    float waitClock_ = 0;
    int waits_ = 0;
    int limit_ = 0;
    bool reported_ = false;
};

}  // namespace QuorNetwork::Ping
