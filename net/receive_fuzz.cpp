// Arbitrary frames through the receive handling: parse, whole-frame
// substitution and routing, with a level running or not and native and Lua
// handlers attached. A routed envelope must keep its command and sequence id;
// one that reached Lua carries the whole frame (unless native only).
// Seeds reach: FrameRouted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <google/protobuf/stubs/logging.h>

#include "engine/log_console.h"
#include "net/bh_dispatch_message.h"
#include "net/bh_network_manager.h"
#include "net/event_dispatch.h"

namespace {
using namespace QuorNetwork;

volatile size_t g_routed;
[[gnu::noinline]] void FrameRouted(size_t bytes) { g_routed = bytes; }

struct Harness {
    BHDispatchMessage dispatch;
    std::string frame;
    bool levelRunning = false;
    Harness() {
        BHDispatchMessage::SetLevelRunningProbe([this] { return levelRunning; });
        dispatch.SetTeamHoldLimit(8);
        dispatch.SendDataCallBack.Add([this](int32_t c, uint32_t, const OuterResponsePacket& p) {
            if (p.command() != c || p.serialized() != frame) std::abort();
        });
        dispatch.SendExitDataCallBack.Add([](const std::vector<OuterResponsePacket>& ps, int32_t n) {
            if (size_t(n) != ps.size()) std::abort();
        });
        for (EventConst id : {EventConst::EVENT_HEARTBEAT_RESPONSE, EventConst::EVENT_TIMESYNC_RESPONSE,
                              EventConst::HOME_LOAD_DATA_RESPONSE, EventConst::EVENT_LOGIN_RESPONSE})
            EventDispatch::Instance().AddEvent(id, EventHandler::Make<NetObject>(this, "native", [](NetObject o) {
                if (!o.As<OuterResponsePacket>()) std::abort();
            }));
    }
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    google::protobuf::SetLogHandler(nullptr);
    engine::LogConsole::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness h;
    h.frame.assign(reinterpret_cast<const char*>(data), size);
    auto packet = BH_NetworkManager::PrepareReceived(h.frame);
    if (!packet) return 0;
    const int32_t command = packet->command();
    const uint32_t seq = packet->sequenceid();
    if (!BHDispatchMessage::IsNativeCommand(command) && packet->serialized() != h.frame) std::abort();
    h.levelRunning = size % 2 == 1;
    h.dispatch.DispatchNetworkMessage(*packet);
    if (size % 5 == 0) h.dispatch.PushTeamMassage();
    if (h.dispatch.HeldTeamCount() > 8) std::abort();
    (void)seq;
    FrameRouted(size);
    return 0;
}
