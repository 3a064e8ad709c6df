/*
 * Keeps one process-wide set of platform facts behind a single mutex. Getters return copies taken
 * under the lock, and a setter of two values writes both under one lock. The lock covers one call,
 * not a sequence of calls.
 */
#include "engine/platform_facts.h"

#include <mutex>

namespace engine {

namespace {
// The initializers are the values Reset brings back.
struct Facts {
    int gpu = 0x1234;
    int vendor = 0x5678;
    std::string region = "US";
    std::string currency = "USD";
    NetworkReachability reach = NetworkReachability::ReachableViaLocalAreaNetwork;
};
std::mutex g_factsMutex;
// Built on the first call; callers must already hold g_factsMutex.
Facts& F() {
    static Facts f;
    return f;
}
}  // namespace

int PlatformFacts::graphicsDeviceID() {
    std::lock_guard lock(g_factsMutex);
    return F().gpu;
}
int PlatformFacts::graphicsDeviceVendorID() {
    std::lock_guard lock(g_factsMutex);
    return F().vendor;
}
void PlatformFacts::SetGraphicsDevice(int deviceId, int vendorId) {
    std::lock_guard lock(g_factsMutex);
    F().gpu = deviceId;
    F().vendor = vendorId;
}
std::string PlatformFacts::regionName() {
    std::lock_guard lock(g_factsMutex);
    return F().region;
}
std::string PlatformFacts::isoCurrencySymbol() {
    std::lock_guard lock(g_factsMutex);
    return F().currency;
}
void PlatformFacts::SetRegion(std::string regionName, std::string isoCurrencySymbol) {
    std::lock_guard lock(g_factsMutex);
    F().region = std::move(regionName);
    F().currency = std::move(isoCurrencySymbol);
}
NetworkReachability PlatformFacts::internetReachability() {
    std::lock_guard lock(g_factsMutex);
    return F().reach;
}
void PlatformFacts::SetInternetReachability(NetworkReachability r) {
    std::lock_guard lock(g_factsMutex);
    F().reach = r;
}
void PlatformFacts::Reset() {
    std::lock_guard lock(g_factsMutex);
    // Assigning a fresh Facts means a field added later with an initializer is reset too.
    F() = Facts{};
}

}  // namespace engine
