// An Engine.IO / Socket.IO text frame as the editor link reads it: any text
// is refused or read into a packet whose event has a name; an event packet
// written again reads back the same.
// Seeds reach: EventRead

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log_console.h"
#include "qa/socket_io_client.h"

namespace {
volatile size_t g_accepted;

// Reached only by an event packet of the default namespace.
[[gnu::noinline]] void EventRead(const Core::QA::SocketIOPacket& p) { g_accepted = p.data.size(); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto p = Core::QA::SocketIOPacket::Decode(std::string(reinterpret_cast<const char*>(data), size));
    if (!p || p->engine != Core::QA::SocketIOPacket::EngineType::Message || p->type != Core::QA::SocketIOPacket::Type::Event)
        return 0;
    if (!p->data.is_array() || p->data.empty() || !p->data[0].is_string()) std::abort();
    nlohmann::json args = nlohmann::json::array();
    for (size_t i = 1; i < p->data.size(); ++i) args.push_back(p->data[i]);
    const auto again = Core::QA::SocketIOPacket::Decode(Core::QA::SocketIOPacket::EncodeEvent(p->data[0].get<std::string>(), args));
    if (!again || again->data != p->data) std::abort();
    if (p->nsp == "/") EventRead(*p);
    return 0;
}
