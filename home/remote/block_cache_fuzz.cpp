// A damaged block cache file read back as the cache reads it: every row of
// both tables, the owner row and one block row by key. A damaged file must
// fail with an SQLite error, never crash or hang, and a row read is whole.
// Seeds reach: CacheRowsRead
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/storage/connection_with_lock_adapter.h"
#include "engine/testing/process_scratch_folder.h"
#include "home/remote/block_bytes_sqlite_data.h"

namespace {
volatile size_t g_rows;
[[gnu::noinline]] void CacheRowsRead(size_t n) { g_rows = n; }

std::string File() {
    static std::string file = [] {
        return engine::testing::ProcessScratchFolder("tessily-block-cache-fuzz-") + "/lbc_1.db";
    }();
    return file;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = File();
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file + suffix);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    size_t rows = 0;
    try {
        storage::SQLiteConnectionWithLock<std::string> c(file);
        for (auto& r : c.GetAllData<home::BlockBytesSQLiteData>("BlockBytesSQLiteData")) rows += r.bytes.size() + r.key.size() + 1;
        for (auto& r : c.GetAllData<home::PlayerDataSQLiteData>("PlayerDataSQLiteData")) rows += r.key.size() + 1;
        if (auto base = c.FindValue<home::PlayerDataSQLiteData>(storage::DbValue(std::string("base")))) rows += base->key == "base" ? 1 : 0;
        if (auto one = c.FindValue<home::BlockBytesSQLiteData>(storage::DbValue(std::string("100000000100100010"))))
            rows += one->bytes.size();
    } catch (const storage::SqliteException&) {
        return 0;
    }
    if (rows > 0) CacheRowsRead(rows);
    return 0;
}
