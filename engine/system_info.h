#pragma once
// Facts about the device the engine runs on. Headless they are fixed values
// a program or test sets; the defaults describe an unnamed phone.

#include <string>

namespace engine {

enum class DeviceType : int { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
enum class NetworkReachability : int { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

struct SystemFacts {
    std::string deviceUniqueIdentifier = "0123456789abcdef0123456789abcdef";
    std::string deviceModel = "Headless Phone";
    std::string deviceName = "headless";
    DeviceType deviceType = DeviceType::Handheld;
    std::string operatingSystem = "Android OS 13 / API-33";
    int graphicsDeviceID = 0;
    int graphicsDeviceVendorID = 0;
    int systemMemorySize = 4096;  // MB
    // The current region: two-letter ISO name and currency symbol.
    std::string regionName = "US";
    std::string isoCurrencySymbol = "USD";
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

class SystemInfo {
public:
    using Facts = SystemFacts;

    static std::string deviceUniqueIdentifier() { return Get().deviceUniqueIdentifier; }
    static std::string deviceModel() { return Get().deviceModel; }
    static std::string deviceName() { return Get().deviceName; }
    static DeviceType deviceType() { return Get().deviceType; }
    static std::string operatingSystem() { return Get().operatingSystem; }
    static int graphicsDeviceID() { return Get().graphicsDeviceID; }
    static int graphicsDeviceVendorID() { return Get().graphicsDeviceVendorID; }
    static int systemMemorySize() { return Get().systemMemorySize; }
    static std::string regionName() { return Get().regionName; }
    static std::string isoCurrencySymbol() { return Get().isoCurrencySymbol; }
    static NetworkReachability internetReachability() { return Get().internetReachability; }

    static Facts Get();
    static void Set(Facts f);
    static void Reset() { Set(Facts{}); }
};

std::string ToString(DeviceType t);

}  // namespace engine
