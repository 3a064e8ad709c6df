#include "match3/bridge/system_info_bridge.h"

#include <mutex>

namespace Core {

namespace {
std::mutex g_mutex;
std::string g_deviceId;
}  // namespace

void SystemInfoBridge::SetDeviceUniqueIdentifier(std::string id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_deviceId = std::move(id);
}

std::string SystemInfoBridge::deviceUniqueIdentifier() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_deviceId;
}

}  // namespace Core
