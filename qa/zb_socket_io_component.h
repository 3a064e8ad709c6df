#pragma once
// The level editor's link: one socket.io connection to the editor's
// development server. Handlers may be registered before any connection and
// survive a change of server: every registration is kept in the component's
// own event table, which is attached whole to each new socket.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <tsl/ordered_map.h>

#include "engine/component.h"
#include "qa/editor_link.h"
#include "qa/socket_io_client.h"

namespace Core::QA {

class ZBEventTable {
public:
    using Callback = SocketIOClient::Handler;
    // Event name to its callbacks in registration order; duplicates are kept.
    tsl::ordered_map<std::string, std::vector<Callback>> Table;

    void Add(const std::string& name, Callback callback) { Table[name].push_back(std::move(callback)); }
    // Removes the socket's handlers, then attaches every callback, event by event.
    void AttachTo(SocketIOClient& socket) const;
};

class ZBSocketIOComponent final : public engine::Component, public EditorLink {
public:
    bool isDevloper = false;
    std::string url;
    std::shared_ptr<SocketIOClient> socket;
    ZBEventTable socketEventTable;

    void On(const std::string& name, ZBEventTable::Callback callback) override;
    void createSocketByIp(const std::string& address) override;
    void Emit(const std::string& name, const std::string& payload) override;
    void send_testmessage() { Emit("testmessage", "msg from engine."); }
    bool IsOpen() const override { return socket && socket->IsOpen(); }
    const SocketIOClient::Options& socketOptions();
    // Sets and returns the development server's base address (DevGlobalConfig).
    static std::string BaseAddress(const std::string& address, bool developer);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::optional<SocketIOClient::Options> _socketOptions;
};

}  // namespace Core::QA
