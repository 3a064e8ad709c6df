// Feeds arbitrary bytes to the download-list readers: every row read keeps
// its names inside the download folder and carries a hash.
// Seeds reach: ListAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "startup/update/asset_bundle_update.h"
#include "startup/update/md5_file.h"

namespace {
volatile size_t g_rows;
[[gnu::noinline]] void ListAccepted(size_t rows) { g_rows = rows; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<AssetBundleUpdate::PatchesInfo> patches;
    std::string error;
    if (AssetBundleUpdate::ResolvePatchesList(bytes, patches, error)) {
        for (const auto& p : patches)
            if (!IsContainedRelativePath(p.From) || !IsContainedRelativePath(p.To) || !IsMd5Text(p.MD5) || p.Size < 0)
                std::abort();
        if (!patches.empty()) ListAccepted(patches.size());
    } else if (error.empty()) {
        std::abort();
    }
    std::vector<std::string> lines;
    AssetBundleUpdate::ResolveVersionList(bytes, lines, error);
    for (const auto& l : lines)
        if (l.empty()) std::abort();
    return 0;
}
