/*
 * Answers network and storage queries for one process-wide object that is built on first use. The
 * network answer is either the hand-set state or a translation of the engine's current
 * reachability; free space is asked of the platform tool at each call.
 */
#include "services/device/device_info_manager.h"

#include "engine/platform_facts.h"
#include "runtime/platform/platform_tool.h"

NetworkStateManager::NetworkState NetworkStateManager::GetNetworkState() const {
    if (isManual) return currState;
    // Mapped by name, not cast, because the numbers differ: the engine's local network is 2 and
    // becomes 1 here, its carrier network 1 becomes 0.
    switch (engine::PlatformFacts::internetReachability()) {
        case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
            return NetworkState::ReachableViaLocalAreaNetwork;
        case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
            return NetworkState::ReachableViaCarrierDataNetwork;
        // Offline, and whatever value has no case above, counts as not reachable.
        default: return NetworkState::NotReachable;
    }
}

int64_t DiskInfoManager::getFreeDiskSpace() const { return Core::PlatformTool::Instance()->getFreeStorageSpace(); }

DeviceInfoManager& DeviceInfoManager::Instance() {
    static DeviceInfoManager instance;
    return instance;
}
