#pragma once
// What the level editor's pickers ask of the editor's link. The link
// (ZBSocketIOComponent) implements it; the pickers hold it through this, so a
// program that builds the pickers without a link (a build that takes no
// editor input) carries none of the socket code.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace Core::QA {

class EditorLink {
public:
    using Handler = std::function<void(const nlohmann::json& args)>;
    // The socket's own events.
    static constexpr const char* kConnect = "connect";

    virtual void On(const std::string& name, Handler callback) = 0;
    // "host:port" of the server ("[v6]:port" for an IPv6 one).
    virtual void createSocketByIp(const std::string& address) = 0;
    // Dropped silently without an open socket.
    virtual void Emit(const std::string& name, const std::string& payload) = 0;
    virtual bool IsOpen() const = 0;

protected:
    EditorLink() = default;
    EditorLink(const EditorLink&) = default;
    EditorLink& operator=(const EditorLink&) = default;
    ~EditorLink() = default;
};

}  // namespace Core::QA
