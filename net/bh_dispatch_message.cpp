/*
 * Picks the way of each received envelope by its command number: into the team hold, to the native
 * event bus, to the script callback, or to both of the last two. The hold is checked first, and
 * PushTeamMassage later releases it as one batch. The level probe is shared by all instances under
 * a mutex, but the hold has no lock, so both methods belong on one thread.
 */
#include "net/bh_dispatch_message.h"

#include <mutex>

#include "match3/board/game_logic.h"
#include "net/event_dispatch.h"
#include "runtime/logging/debug.h"

namespace QuorNetwork {

namespace {
std::mutex g_probeMutex;
std::function<bool()> g_levelRunning;

bool LevelRunning() {
    std::function<bool()> probe;
    {
        // Copied under the lock and called outside it, so a probe may itself set another one.
        std::lock_guard<std::mutex> lock(g_probeMutex);
        probe = g_levelRunning;
    }
    return probe ? probe() : Core::GameLogic::Instance != nullptr;
}
}  // namespace

bool BHDispatchMessage::IsNativeCommand(int32_t c) { return c == 11011 || c == 12002 || c == 10001 || c == 10003; }

bool BHDispatchMessage::IsNativeLuaBothCommand(int32_t c) { return c == 37003 || c == 37015; }

void BHDispatchMessage::SetLevelRunningProbe(std::function<bool()> probe) {
    std::lock_guard<std::mutex> lock(g_probeMutex);
    g_levelRunning = std::move(probe);
}

void BHDispatchMessage::DispatchNetworkMessage(OuterResponsePacket& p) {
    const int32_t command = p.command();
    if (command == kTeamMessageList && LevelRunning()) {
        // A limit of 0 means no bound. The loop matters after the limit is lowered: with 3 held
        // and a limit of 2, two are dropped before the new one goes in.
        while (teamHoldLimit_ && _teamCacheMassage.size() >= teamHoldLimit_) {
            Debug::LogError("[BH_NetworkManager] team push hold full (" + std::to_string(teamHoldLimit_) +
                            "), oldest dropped, sequence " + std::to_string(_teamCacheMassage.front().sequenceid()));
            _teamCacheMassage.pop_front();
        }
        _teamCacheMassage.push_back(std::move(p));
        return;
    }
    if (IsNativeLuaBothCommand(command)) {
        // No return here: the packet goes on to the script callback as well.
        EventDispatch::Instance().TriggerEvent(static_cast<EventConst>(command), p);
    } else if (IsNativeCommand(command)) {
        EventDispatch::Instance().TriggerEvent(static_cast<EventConst>(command), p);
        return;
    }
    // One read of the handler list: a raise with none does nothing.
    SendDataCallBack.Raise(command, p.sequenceid(), p);
}

void BHDispatchMessage::PushTeamMassage() {
    // With nobody to take them the held pushes are dropped, not kept for later.
    if (!SendExitDataCallBack.HasHandlers()) {
        _teamCacheMassage.clear();
        return;
    }
    std::vector<OuterResponsePacket> packets;
    packets.reserve(_teamCacheMassage.size());
    for (auto& p : _teamCacheMassage) packets.push_back(std::move(p));
    // Emptied before the raise, so a push held during a handler stays for the next batch.
    _teamCacheMassage.clear();
    SendExitDataCallBack.Raise(packets, static_cast<int32_t>(packets.size()));
}

}  // namespace QuorNetwork
