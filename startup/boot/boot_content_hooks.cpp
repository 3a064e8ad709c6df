#include "startup/boot/boot_content_hooks.h"

#include <mutex>

namespace {
std::mutex g_mutex;
BootContentHooks g_hooks;
}  // namespace

void BootContentHooks::Install(BootContentHooks hooks) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_hooks = std::move(hooks);
}

BootContentHooks BootContentHooks::Current() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_hooks;
}

Framework::Tasks::Task<bool> BootContentHooks::Run(const std::function<Framework::Tasks::Task<bool>()>& load) {
    if (!load) return Framework::Tasks::Task<bool>::FromResult(false);
    return load();
}
