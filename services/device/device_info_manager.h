#pragma once
// Whether the device is online and by which kind of network (with a manual
// override), and how much storage is free.

#include <cstdint>

class NetworkStateManager {
public:
    // Differs from the engine's order (0 offline, 1 carrier, 2 local network).
    enum class NetworkState : int32_t {
        ReachableViaCarrierDataNetwork = 0,
        ReachableViaLocalAreaNetwork = 1,
        NotReachable = 2
    };
    // In manual mode the state set by hand; else the engine's reachability.
    NetworkState GetNetworkState() const;
    void SetNetworkState(NetworkState value) { currState = value; }
    void SetManual(bool manual) { isManual = manual; }

    NetworkState currState = NetworkState::NotReachable;
    bool isManual = false;
};

class DiskInfoManager {
public:
    int64_t getFreeDiskSpace() const;
    // True when the free space is at least requiredSize: the space suffices.
    bool checkIsOutOfSpace(int64_t requiredSize) const { return getFreeDiskSpace() >= requiredSize; }
};

class DeviceInfoManager {
public:
    static DeviceInfoManager& Instance();
    NetworkStateManager::NetworkState GetNetworkState() const { return _networkStateManager.GetNetworkState(); }
    void SetNetworkState(NetworkStateManager::NetworkState value) { _networkStateManager.SetNetworkState(value); }
    void SetManual(bool manual) { _networkStateManager.SetManual(manual); }
    int64_t GetDiskFreeSpace() const { return _diskInfoManager.getFreeDiskSpace(); }
    bool CheckIsOutOfSpace(int64_t requiredSize) const { return _diskInfoManager.checkIsOutOfSpace(requiredSize); }
    void ResetForTests() { _networkStateManager = NetworkStateManager(); }

private:
    NetworkStateManager _networkStateManager;
    DiskInfoManager _diskInfoManager;
};
