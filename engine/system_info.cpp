#include "engine/system_info.h"

namespace engine {

std::string ToString(DeviceType t) {
    switch (t) {
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
        default: return "Unknown";
    }
}

}  // namespace engine
