// Parses arbitrary bytes as "modules.json" and expands the module graph.
// Seeds reach: GraphBuilt
#include <cstddef>
#include <cstdint>
#include <span>

#include "content/runtime/keyed_assets.h"
#include "engine/log_console.h"

namespace {
volatile size_t g_modules;
// Reached only by a list that parses and builds with a module in it.
[[gnu::noinline]] void GraphBuilt(size_t n) { g_modules = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::LogConsole::SetEcho(false), true);
    (void)quiet;
    std::string error;
    auto set = AssetBundleMgr::KeyedAssets::ParseModuleSet(std::span(data, size), error);
    if (!set) return 0;
    const size_t n = set->modules.size();
    auto table = AssetBundleMgr::KeyedAssets::GenerateRuntimeModules(std::move(*set), "1.0", error);
    if (!table) return 0;
    for (const auto& [name, m] : *table)
        if (m.modules.size() > n) __builtin_trap();  // each module at most once
    if (n > 0) GraphBuilt(n);
    return 0;
}
