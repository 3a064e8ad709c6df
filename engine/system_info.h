#pragma once
// Facts about the device. Headless they are fixed, deterministic values a
// program or test may replace. Safe from any thread.

#include <string>
#include <string_view>

namespace engine {

enum class DeviceType : int { Unknown, Handheld, Console, Desktop };
std::string_view ToString(DeviceType t);

class SystemInfo {
public:
    static std::string deviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(std::string id);
    static std::string deviceModel();
    static void SetDeviceModel(std::string model);
    static std::string deviceName();
    static void SetDeviceName(std::string name);
    static DeviceType deviceType();
    static void SetDeviceType(DeviceType t);
    static std::string operatingSystem();
    static void SetOperatingSystem(std::string os);
    static int systemMemorySize();  // MB
    static void SetSystemMemorySize(int mb);
    static int processorCount();
    static void SetProcessorCount(int n);
    // Back to the headless defaults.
    static void Reset();
};

}  // namespace engine
