#pragma once
// Further facts of the phone platform: graphics device ids, the current
// region and its currency, and network reachability. Settable headless.

#include <string>

namespace engine {

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

class PlatformFacts {
public:
    static int graphicsDeviceID();
    static int graphicsDeviceVendorID();
    static void SetGraphicsDevice(int deviceId, int vendorId);
    // Two-letter ISO region name and ISO currency symbol of the current region.
    static std::string regionName();
    static std::string isoCurrencySymbol();
    static void SetRegion(std::string regionName, std::string isoCurrencySymbol);
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability r);
    static void Reset();
};

}  // namespace engine
