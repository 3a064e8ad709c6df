#pragma once
// Connection notices left by the socket thread for the main thread, and
// their delivery: analytics records, the connect-success signal (network
// event 10004) and application events with one data item.
#include <any>
#include <cstdint>
#include <string>

namespace QuorNetwork {

struct NetDataCollectMessage {
    enum class DataType : int32_t { DataCollect = 0, Event = 1, GameEvent = 2 };
    DataType type = DataType::DataCollect;
    uint32_t eventId = 0;
    std::string action;
    std::string param;
    std::string url;
    std::any value;
};

class DCDispatchMessage {
public:
    enum class NetEventType : uint32_t { ConnectSuccess = 0 };

    void DispatchNetworkMessage(NetDataCollectMessage& dataCollectMessage);
    void DispatchDataCollectMessage(const NetDataCollectMessage& dataCollectMessage);
    void DispatchDataCollectMessage(const std::string& action, const std::string& param, const std::string& url);
    void DispatchEventMessage(const NetDataCollectMessage& dataCollectMessage);
    void DispatchGameEventCollectMessage(const NetDataCollectMessage& dataCollectMessage);
    void DispatchGameEventCollectMessage(uint32_t eventId, std::any value);
};

}  // namespace QuorNetwork
