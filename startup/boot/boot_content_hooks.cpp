#include "startup/boot/boot_content_hooks.h"

#include <mutex>

namespace {
std::mutex g_bootContentHooksMutex;
BootContentHooks g_hooks;
}  // namespace

void BootContentHooks::Install(BootContentHooks hooks) {
    std::lock_guard<std::mutex> lock(g_bootContentHooksMutex);
    g_hooks = std::move(hooks);
}

BootContentHooks BootContentHooks::Current() {
    std::lock_guard<std::mutex> lock(g_bootContentHooksMutex);
    return g_hooks;
}

Framework::Tasks::Task<bool> BootContentHooks::Run(const std::function<Framework::Tasks::Task<bool>()>& load) {
    if (!load) return Framework::Tasks::Task<bool>::FromResult(false);
    return load();
}
