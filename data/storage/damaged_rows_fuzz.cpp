// Feeds arbitrary bytes to the save database's reader as the stored file:
// every table is read back through the row descriptors. A damaged file must
// fail with an SQLite error, never crash or hang.
// Seeds reach: RowsRead
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/storage/archive_data.h"
#include "data/storage/connection_with_lock_adapter.h"
#include "engine/testing/process_scratch_folder.h"

namespace {
volatile size_t g_rows;
[[gnu::noinline]] void RowsRead(size_t n) { g_rows = n; }

std::string File() {
    static std::string file = [] {
        return engine::testing::ProcessScratchFolder("tessily-rows-fuzz-") + "/archiveData.ga";
    }();
    return file;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = File();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    size_t rows = 0;
    try {
        storage::SQLiteConnectionWithLock<uint32_t> c(file);
        for (auto& r : c.GetAllData<ArchiveSQL::LegacyData>("LegacyData")) rows += r.archiveData.size() + 1;
        for (auto& r : c.GetAllData<ArchiveSQL::IdentifierData>("IdentifierData")) rows += r.DeviceID.size() + 1;
        for (auto& r : c.GetAllData<ArchiveSQL::TableModifyData>("TableModifyData")) rows += r.needSync ? 2 : 1;
        if (auto one = c.FindValue<ArchiveSQL::LegacyData>(storage::DbValue(uint32_t{1}))) rows += one->archiveData.size();
    } catch (const storage::SqliteException&) {
        return 0;
    }
    if (rows > 0) RowsRead(rows);
    return 0;
}
