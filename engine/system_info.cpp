/*
 * Holds one process-wide record of device facts and gives each accessor a locked look at it.
 * Getters return copies and setters replace a single field, all through WithInfo, so no caller
 * keeps a reference into the record after the lock is released. Two separate getter calls may
 * still straddle another thread's change.
 */
#include "engine/system_info.h"

#include <mutex>

namespace engine {
namespace {

// The member initializers are the headless defaults; both the first use and Reset take them from
// here.
struct Info {
    std::string id = "0123456789abcdef0123456789abcdef";
    std::string model = "Tessily Headless";
    std::string name = "headless";
    DeviceType type = DeviceType::Handheld;
    std::string os = "Android OS 13 / API-33 (headless)";
    int memoryMb = 4096;
    int processors = 8;
};

std::mutex g_infoMutex;
Info& State() {
    static Info info;
    return info;
}

// The plain auto return type drops references, so a result is copied out while the lock is held.
// The mutex is not recursive: f must not call a SystemInfo accessor, or it would deadlock.
template <class F>
auto WithInfo(F&& f) {
    std::lock_guard<std::mutex> lock(g_infoMutex);
    return f(State());
}

}  // namespace

std::string_view ToString(DeviceType t) {
    switch (t) {
        case DeviceType::Unknown: return "Unknown";
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
    }
    // Reached only by a value outside the enumerators, such as one cast from an int.
    return "Unknown";
}

std::string SystemInfo::deviceUniqueIdentifier() { return WithInfo([](Info& i) { return i.id; }); }
void SystemInfo::SetDeviceUniqueIdentifier(std::string v) { WithInfo([&](Info& i) { i.id = std::move(v); }); }
std::string SystemInfo::deviceModel() { return WithInfo([](Info& i) { return i.model; }); }
void SystemInfo::SetDeviceModel(std::string v) { WithInfo([&](Info& i) { i.model = std::move(v); }); }
std::string SystemInfo::deviceName() { return WithInfo([](Info& i) { return i.name; }); }
void SystemInfo::SetDeviceName(std::string v) { WithInfo([&](Info& i) { i.name = std::move(v); }); }
DeviceType SystemInfo::deviceType() { return WithInfo([](Info& i) { return i.type; }); }
void SystemInfo::SetDeviceType(DeviceType v) { WithInfo([&](Info& i) { i.type = v; }); }
std::string SystemInfo::operatingSystem() { return WithInfo([](Info& i) { return i.os; }); }
void SystemInfo::SetOperatingSystem(std::string v) { WithInfo([&](Info& i) { i.os = std::move(v); }); }
int SystemInfo::systemMemorySize() { return WithInfo([](Info& i) { return i.memoryMb; }); }
void SystemInfo::SetSystemMemorySize(int v) { WithInfo([&](Info& i) { i.memoryMb = v; }); }
int SystemInfo::processorCount() { return WithInfo([](Info& i) { return i.processors; }); }
void SystemInfo::SetProcessorCount(int v) { WithInfo([&](Info& i) { i.processors = v; }); }
// Replaces the whole record under one lock, so no reader sees it half reset.
void SystemInfo::Reset() { WithInfo([](Info& i) { i = Info{}; }); }

}  // namespace engine
