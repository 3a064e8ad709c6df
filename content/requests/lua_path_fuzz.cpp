// Normalises arbitrary bytes as a Lua module name.
// Seeds reach: PathMade
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/requests/resource_mgr.h"

namespace {
volatile size_t g_size;
// Reached only by a name that leaves a non-empty entry name.
[[gnu::noinline]] void PathMade(size_t n) { g_size = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name(reinterpret_cast<const char*>(data), size);
    const std::string path = ResourceMgr::LuaPath(name);
    if (path.size() > name.size() || path.find('.') != std::string::npos) __builtin_trap();
    if (ResourceMgr::LuaPath(path) != path) __builtin_trap();  // normalising twice changes nothing
    if (!path.empty()) PathMade(path.size());
    return 0;
}
