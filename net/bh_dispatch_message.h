#pragma once
// Routing of received envelopes on the main thread: to the native handlers
// through the network event bus, to Lua through SendDataCallBack, or both.
// Team pushes (2010) are held while a match-3 level runs.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "net/transport/atomic_event.h"
#include "protocol/core/core.pb.h"

namespace QuorNetwork {

using Com::Orvane::Tessily::Protocol::OuterResponsePacket;

class BHDispatchMessage {
public:
    static constexpr int32_t kTeamMessageList = 2010;

    static bool IsNativeCommand(int32_t responseCommand);
    static bool IsNativeLuaBothCommand(int32_t responseCommand);

    // Whether a level runs; by default whether the level logic exists.
    static void SetLevelRunningProbe(std::function<bool()> probe);

    void DispatchNetworkMessage(OuterResponsePacket& responsePacket);
    // Hands the held pushes to Lua in arrival order. Without a handler they stay held.
    void PushTeamMassage();

    // The hold keeps at most this many pushes; the oldest go first (logged).
    void SetTeamHoldLimit(size_t limit) { teamHoldLimit_ = limit; }
    size_t HeldTeamCount() const { return _teamCacheMassage.size(); }

    AtomicEvent<int32_t, uint32_t, const OuterResponsePacket&> SendDataCallBack;
    AtomicEvent<const std::vector<OuterResponsePacket>&, int32_t> SendExitDataCallBack;

private:
    std::deque<OuterResponsePacket> _teamCacheMassage;
    size_t teamHoldLimit_ = 4096;
};

}  // namespace QuorNetwork
