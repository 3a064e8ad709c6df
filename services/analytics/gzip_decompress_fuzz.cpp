// Any bytes through the gzip helpers: Decompress either gives bytes or
// raises its error (never more than the output limit), and what Compress
// makes of the input decompresses back to it.
// Seeds reach: StreamDecoded

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "services/analytics/http_manager.h"

namespace {
volatile size_t g_decoded;

// Reached only by input that is a whole gzip stream.
[[gnu::noinline]] void StreamDecoded(const std::vector<uint8_t>& out) { g_decoded = out.size(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HttpManager::MaxDecompressedBytes = 1u << 20;
    const std::vector<uint8_t> input(data, data + size);
    try {
        const std::vector<uint8_t> out = HttpManager::Decompress(input);
        if (out.size() > HttpManager::MaxDecompressedBytes) std::abort();
        StreamDecoded(out);
    } catch (const std::runtime_error&) {
    }
    if (HttpManager::Decompress(HttpManager::Compress(input)) != input) std::abort();
    return 0;
}
