#include "engine/system_info.h"

#include <mutex>

namespace engine {

namespace {
std::mutex g_mutex;
SystemFacts& Stored() {
    static SystemFacts f;
    return f;
}
}  // namespace

SystemFacts SystemInfo::Get() {
    std::lock_guard lock(g_mutex);
    return Stored();
}

void SystemInfo::Set(SystemFacts f) {
    std::lock_guard lock(g_mutex);
    Stored() = std::move(f);
}

std::string ToString(DeviceType t) {
    switch (t) {
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
        default: return "Unknown";
    }
}

}  // namespace engine
