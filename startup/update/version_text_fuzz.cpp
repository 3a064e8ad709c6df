// Feeds arbitrary text to the version-file reader: it either reads rows that
// stay inside the download folder, or fails with "0.0.0" and an error.
// Seeds reach: TextAccepted
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "startup/update/md5_file.h"
#include "startup/update/update_manager.h"

namespace {
volatile size_t g_rows;
[[gnu::noinline]] void TextAccepted(size_t rows) { g_rows = rows; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string dep, patch, id, error;
    std::shared_ptr<NameTable> rows;
    std::shared_ptr<GroupTable> groups;
    if (UpdateManager::ResolveDecryptedVersionData(text, dep, rows, groups, patch, id, error)) {
        if (!error.empty()) std::abort();
        for (const auto& [name, row] : *rows)
            if (!IsContainedRelativePath(name) || !IsMd5Text(row->resHash)) std::abort();
        if (!rows->empty()) TextAccepted(rows->size());
    } else if (id != "0.0.0" || error.empty()) {
        std::abort();
    }
    return 0;
}
