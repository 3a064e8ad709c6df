// Feeds arbitrary bytes to a player archive as stored content. A malformed
// buffer must be refused without reading outside it and leave the table as it
// was; an accepted one must serialise again.
// Seeds reach: ArchiveAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/storage/player_archive_table.h"

namespace {
volatile int32_t g_count;
[[gnu::noinline]] void ArchiveAccepted(int32_t n) { g_count = n; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    storage::PlayerArchiveTable table(false);
    table.Set<int32_t>(0, 0, 7);
    if (table.TryUpdateArchive(bytes)) {
        const int32_t* p = nullptr;
        int64_t sum = 0;
        for (int32_t i = 0; i < table.Count(); ++i) {
            int32_t n = table.GetIntPtr(i, p);
            for (int32_t k = 0; k < n; ++k) sum += p[k];
            sum += static_cast<int64_t>(table.GetString(i).size());
        }
        storage::PlayerArchiveTable again(false);
        if (!again.TryUpdateArchive(table.SerializeArchive()) || again.Count() != table.Count()) std::abort();
        ArchiveAccepted(table.Count() + static_cast<int32_t>(sum & 1));
    } else if (table.Count() != 1 || table.GetInt(0) != std::vector<int32_t>{7}) {
        std::abort();
    }
    return 0;
}
