/*
 * Keeps one host-supplied string behind a mutex, empty until set; readers get their own copy,
 * which a later set does not change.
 */
#include "match3/bridge/system_info_bridge.h"

#include <mutex>

namespace Core {

namespace {
std::mutex g_systemInfoBridgeMutex;
std::string g_deviceId;
}  // namespace

void SystemInfoBridge::SetDeviceUniqueIdentifier(std::string id) {
    std::lock_guard<std::mutex> lock(g_systemInfoBridgeMutex);
    g_deviceId = std::move(id);
}

std::string SystemInfoBridge::deviceUniqueIdentifier() {
    std::lock_guard<std::mutex> lock(g_systemInfoBridgeMutex);
    return g_deviceId;
}

}  // namespace Core
