#include "net/delay/network_ping.h"

#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/platform_facts.h"
#include "engine/time.h"
#include "services/analytics/data_collect_manager.h"

namespace QuorNetwork::Ping {

namespace {
engine::ObjectRef<NetworkPing> instance;
}

NetworkPing* NetworkPing::Instance() {
    if (!HasInstance()) {
        auto* go = engine::GameObject::Create("NetworkPing");
        engine::Object::DontDestroyOnLoad(go);
        instance = go->AddComponent<NetworkPing>();
    }
    return instance.get();
}

bool NetworkPing::HasInstance() {
    auto* p = instance.get();
    return p && !p->destroyRequested();
}

void NetworkPing::StartPing(const std::string& address, int timeOut, std::function<void(int)> callback) {
    auto r = engine::PlatformFacts::internetReachability();
    if (r == engine::NetworkReachability::NotReachable) {
        if (callback) callback(-1);
        return;
    }
    ping_ = std::make_unique<engine::Ping>(address);
    callback_ = std::move(callback);
    waitClock_ = 0;
    waits_ = 0;
    limit_ = timeOut * 10;
    reported_ = false;
}

void NetworkPing::Update() {
    if (!ping_) return;
    if (reported_) {  // one more frame after the answer
        ping_.reset();
        return;
    }
    if (ping_->isDone()) {
        reported_ = true;
        if (callback_) callback_(ping_->time());
        return;
    }
    waitClock_ += engine::Time::unscaledDeltaTime();
    while (ping_ && waitClock_ >= 0.1f) {
        waitClock_ -= 0.1f;
        if (ping_->isDone()) break;
        if (waits_ > limit_) {
            waits_ = 0;
            auto cb = std::move(callback_);
            int t = ping_->time();
            ping_.reset();
            if (cb) cb(t);
            return;
        }
        ++waits_;
    }
}

void NetworkPing::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void NetworkPing::SendPingDataCollect(const std::string& action, const std::string&) {
    auto* dc = DataCollectManager::Instance();
    if (!dc) return;
    DataCollectManager::Record r = DataCollectManager::Record::object();
    for (const char* k : {"event_type", "dlc_id", "g_ping", "g_address", "f_ping", "f_address"}) r[k] = "";
    dc->SendCommonEvent(action, r, true);
}

}  // namespace QuorNetwork::Ping
