/*
 * Routes one connection notice by its type to analytics, to the login-start event or to the
 * application's event manager. DispatchNetworkMessage picks the handler, and the overloads that
 * take a message unpack its fields for those that take plain values. The class keeps no state
 * between calls.
 */
#include "net/dc_dispatch_message.h"

#include "net/event_dispatch.h"
#include "runtime/core/event_manager.h"
#include "services/analytics/data_collect_manager.h"

namespace QuorNetwork {

void DCDispatchMessage::DispatchNetworkMessage(NetDataCollectMessage& m) {
    switch (m.type) {
        case NetDataCollectMessage::DataType::DataCollect: DispatchDataCollectMessage(m); break;
        case NetDataCollectMessage::DataType::Event: DispatchEventMessage(m); break;
        case NetDataCollectMessage::DataType::GameEvent: DispatchGameEventCollectMessage(m); break;
    }
}

void DCDispatchMessage::DispatchDataCollectMessage(const NetDataCollectMessage& m) {
    DispatchDataCollectMessage(m.action, m.param, m.url);
}

void DCDispatchMessage::DispatchDataCollectMessage(const std::string& action, const std::string& param,
                                                   const std::string& url) {
    // Without a DataCollectManager instance the record is dropped rather than kept for later.
    if (auto* dc = DataCollectManager::Instance()) dc->CollectNetworkData(action, param, url);
}

void DCDispatchMessage::DispatchEventMessage(const NetDataCollectMessage& m) {
    if (m.eventId == static_cast<uint32_t>(NetEventType::ConnectSuccess))
        EventDispatch::Instance().TriggerEvent(EventConst::EVENT_START_GAME_LOGIN);
}

void DCDispatchMessage::DispatchGameEventCollectMessage(const NetDataCollectMessage& m) {
    DispatchGameEventCollectMessage(m.eventId, m.value);
}

// The payload comes in by value and is moved into the event, so this step makes no further copy.
// Id and data are filled in before fireEvent passes the event on.
void DCDispatchMessage::DispatchGameEventCollectMessage(uint32_t eventId, std::any value) {
    auto* events = Core::Event::EventManager::Instance();
    auto e = events->getGameEvent();
    e->ID(eventId);
    e->AddData(std::move(value));
    events->fireEvent(e);
}

}  // namespace QuorNetwork
