// Feeds arbitrary bytes to the code patch reader: records are read only when
// every one lies within the file, and they add up to the file.
// Seeds reach: RecordsAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "startup/boot/booting_up_common.h"

namespace {
volatile size_t g_accepted;
[[gnu::noinline]] void RecordsAccepted(size_t n) { g_accepted = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    std::vector<std::vector<uint8_t>> records;
    if (!BootingUpCommon::ReadPatchRecords(file, records)) return 0;
    size_t total = 0;
    for (const auto& r : records) total += 4 + r.size();
    if (total != size) std::abort();
    if (!records.empty()) RecordsAccepted(records.size());
    return 0;
}
