// Reads arbitrary bytes as a serialized RelationInfo through the bounded,
// allow-listed MS-NRBF reader.
// Seeds reach: RelationsRead
#include <cstddef>
#include <cstdint>
#include <span>

#include "content/formats/nrbf_reader.h"

namespace {
volatile size_t g_rows;
// Reached only by a document of the allowed classes that reads whole.
[[gnu::noinline]] void RelationsRead(size_t n) { g_rows = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AssetBundleMgr::NrbfLimits limits;
    limits.maxRecords = 4096;
    try {
        auto info = AssetBundleMgr::ReadRelationInfo(std::span(data, size), limits);
        RelationsRead(info.RelationFiles.size());
    } catch (const AssetBundleMgr::NrbfError&) {
    }
    return 0;
}
