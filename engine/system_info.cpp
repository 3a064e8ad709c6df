#include "engine/system_info.h"

#include <mutex>

namespace engine {

namespace {
struct Facts {
    std::string id = "0123456789abcdef0123456789abcdef";
    std::string model = "Headless Phone";
    std::string name = "headless";
    DeviceType type = DeviceType::Handheld;
    std::string os = "Android OS 13 / API-33";
    int memory = 4096;
    int processors = 8;
};
std::mutex g_mutex;
Facts& F() {
    static Facts f;
    return f;
}
}  // namespace

std::string_view ToString(DeviceType t) {
    switch (t) {
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
        default: return "Unknown";
    }
}

#define FACT(getter, setter, type, field)           \
    type SystemInfo::getter() {                      \
        std::lock_guard lock(g_mutex);               \
        return F().field;                            \
    }                                                \
    void SystemInfo::setter(type v) {                \
        std::lock_guard lock(g_mutex);               \
        F().field = std::move(v);                    \
    }
FACT(deviceUniqueIdentifier, SetDeviceUniqueIdentifier, std::string, id)
FACT(deviceModel, SetDeviceModel, std::string, model)
FACT(deviceName, SetDeviceName, std::string, name)
FACT(deviceType, SetDeviceType, DeviceType, type)
FACT(operatingSystem, SetOperatingSystem, std::string, os)
FACT(systemMemorySize, SetSystemMemorySize, int, memory)
FACT(processorCount, SetProcessorCount, int, processors)
#undef FACT

void SystemInfo::Reset() {
    std::lock_guard lock(g_mutex);
    F() = Facts{};
}

}  // namespace engine
