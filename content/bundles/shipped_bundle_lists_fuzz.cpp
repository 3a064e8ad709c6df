// Parses arbitrary text as a shipped-bundle list.
// Seeds reach: RecordsStored
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/bundles/shipped_bundle_lists.h"
#include "engine/log_console.h"

namespace {
volatile size_t g_records;
// Reached only by text holding at least one name and hash pair.
[[gnu::noinline]] void RecordsStored(size_t n) { g_records = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::LogConsole::SetEcho(false), true);
    (void)quiet;
    AssetBundleMgr::ShippedBundleLists lists;
    AssetBundleMgr::ShippedBundleLists::ParseBundleList(
        std::string_view(reinterpret_cast<const char*>(data), size), lists.m_StreamingAssetsCaches, "fuzz");
    for (const auto& [name, hash] : lists.m_StreamingAssetsCaches)
        if (!lists.IsInPackage(name, hash) || name.empty() || hash.empty()) __builtin_trap();
    if (!lists.m_StreamingAssetsCaches.empty()) RecordsStored(lists.m_StreamingAssetsCaches.size());
    return 0;
}
