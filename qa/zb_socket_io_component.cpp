/*
 * Keeps named event handlers in a table that outlives any single socket, and opens a Socket.IO
 * client for a given address. On may be called before or after createSocketByIp, since each new
 * socket receives the whole table.
 */
#include "qa/zb_socket_io_component.h"

#include "qa/dev_global_config.h"

namespace Core::QA {

void ZBEventTable::AttachTo(SocketIOClient& socket) const {
    // Dropping the old handlers first keeps a second attach from running each callback twice.
    socket.Off();
    for (const auto& [name, callbacks] : Table)
        for (const Callback& c : callbacks) socket.On(name, c);
}

void ZBSocketIOComponent::Awake() {
    // The component's own handlers do nothing: connection trouble is the client's to retry.
    On(SocketIOClient::kConnect, [](const nlohmann::json&) {});
    On(SocketIOClient::kError, [](const nlohmann::json&) {});
    On(SocketIOClient::kDisconnect, [](const nlohmann::json&) {});
    On("testmessage", [](const nlohmann::json&) {});
}

void ZBSocketIOComponent::OnDestroy() {
    if (socket) socket->Close();
    socket.reset();
}

void ZBSocketIOComponent::On(const std::string& name, ZBEventTable::Callback callback) {
    // The table gets a copy for later sockets; the live socket, if there is one, takes the
    // original.
    socketEventTable.Add(name, callback);
    if (socket) socket->On(name, std::move(callback));
}

const SocketIOClient::Options& ZBSocketIOComponent::socketOptions() {
    if (!_socketOptions) {
        _socketOptions.emplace();
        _socketOptions->query = {{"type", "client"}};
    }
    return *_socketOptions;
}

std::string ZBSocketIOComponent::BaseAddress(const std::string& address, bool developer) {
    // Init updates the shared DevGlobalConfig, so this call changes more than its return value.
    DevGlobalConfig::Init(developer, address);
    return DevGlobalConfig::RemoteBaseUrl;
}

void ZBSocketIOComponent::createSocketByIp(const std::string& address) {
    url = BaseAddress(address, isDevloper) + "socket.io/";
    if (socket) socket->Close();
    socket.reset();
    socket = SocketIOClient::Make(url, socketOptions());
    // Handlers go on before Open, so the first connect event already finds them.
    socketEventTable.AttachTo(*socket);
    socket->Open();
}

void ZBSocketIOComponent::Emit(const std::string& name, const std::string& payload) {
    if (socket) socket->Emit(name, payload);
}

}  // namespace Core::QA
