#include "home/remote/local_block_cache_manager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "data/storage/testing/child_process.h"
#include "data/storage/testing/storage_fixture.h"
#include "engine/application.h"
#include "engine/log_console.h"

namespace home {
namespace {
namespace local_block_cache_manager_test {

namespace fs = std::filesystem;

// Rows of a file read without the save layer.
std::vector<std::string> Rows(const std::string& path, const char* sql) {
    std::vector<std::string> out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) {
                std::string row;
                for (int i = 0; i < sqlite3_column_count(s); ++i) {
                    const auto* t = sqlite3_column_text(s, i);
                    row += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "NULL");
                }
                out.push_back(row);
            }
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return out;
}

// Bytes that tell their id and version, so a torn row shows.
storage::Blob BytesOf(uint64_t id, uint32_t version) {
    storage::Blob b(64 + (id * 37 + version) % 900, static_cast<uint8_t>(version));
    b[0] = static_cast<uint8_t>(id);
    return b;
}

class BlockCacheTest : public storage::testing::StorageTest {
protected:
    std::string Data(const std::string& name) const { return engine::Application::persistentDataPath() + "/data/" + name; }
    std::unique_ptr<LocalBlockCacheManager> Open(int64_t user, int64_t friendUser, int32_t world) {
        auto m = std::make_unique<LocalBlockCacheManager>();
        Await(m->Init(user, friendUser, world));
        _opened = DataAccessLocalStorageIO::DbFilePath(user, friendUser, world);
        return m;
    }
    // Until the background close of the last opened file has ended: a loaded
    // machine can take far longer than a few frames.
    void CloseAll(std::unique_ptr<LocalBlockCacheManager>& m) {
        m->Dispose();
        m.reset();
        auto closed = Global::Singleton::GetInstance<storage::DataAccessManager>()->WaitingDbClose(_opened);
        Await(closed);
    }
    std::string _opened;
};

TEST_F(BlockCacheTest, OwnCacheIsBoundToItsUser) {
    auto m = Open(42, 0, 1);
    ASSERT_TRUE(m->Valid());
    const auto file = Data("lbc_1.db");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(Await(m->GetBlockByteCacheAsync(5)));
    EXPECT_TRUE(Await(m->SetBlockByteCacheAsync(5, 3, BytesOf(5, 3))));
    EXPECT_TRUE(Await(m->SetBlockByteCacheAsync(5, 4, BytesOf(5, 4))));  // replaces
    EXPECT_TRUE(Await(m->SetBlockByteCacheAsync(18446744073709551615ull, 1, {})));
    CloseAll(m);
    EXPECT_EQ(Rows(file, "SELECT key, userId FROM PlayerDataSQLiteData"), std::vector<std::string>{"base|42"});
    EXPECT_EQ(Rows(file, "SELECT key, version, length(bytes) FROM BlockBytesSQLiteData ORDER BY key"),
              (std::vector<std::string>{"18446744073709551615|1|0", "5|4|" + std::to_string(BytesOf(5, 4).size())}));

    // The same user keeps every row; another one finds an empty file of its own.
    m = Open(42, 42, 1);  // a "friend" that is the user is the own home
    auto row = Await(m->GetBlockByteCacheAsync(5));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->version, 4u);
    EXPECT_EQ(row->bytes, BytesOf(5, 4));
    CloseAll(m);
    m = Open(43, 0, 1);
    ASSERT_TRUE(m->Valid());
    EXPECT_FALSE(Await(m->GetBlockByteCacheAsync(5)));
    CloseAll(m);
    EXPECT_EQ(Rows(file, "SELECT key, userId FROM PlayerDataSQLiteData"), std::vector<std::string>{"base|43"});
    EXPECT_TRUE(Rows(file, "SELECT key FROM BlockBytesSQLiteData").empty());
}

TEST_F(BlockCacheTest, FriendCacheHoldsTheLastVisitedFriend) {
    auto m = Open(42, 7, 2);
    ASSERT_TRUE(m->Valid());
    EXPECT_TRUE(Await(m->SetBlockByteCacheAsync(9, 1, BytesOf(9, 1))));
    CloseAll(m);
    const auto file = Data("f_lbc_2.db");
    EXPECT_EQ(Rows(file, "SELECT userId FROM PlayerDataSQLiteData"), std::vector<std::string>{"7"});
    EXPECT_FALSE(fs::exists(Data("lbc_2.db")));
    m = Open(42, 8, 2);
    EXPECT_FALSE(Await(m->GetBlockByteCacheAsync(9)));
    CloseAll(m);
    EXPECT_EQ(Rows(file, "SELECT userId FROM PlayerDataSQLiteData"), std::vector<std::string>{"8"});
    // A friend without a user of our own is still the friend's file.
    m = Open(0, 8, 2);
    EXPECT_TRUE(m->Valid());
    CloseAll(m);
}

TEST_F(BlockCacheTest, NoUserOpensNothing) {
    auto m = Open(0, 0, 1);
    EXPECT_FALSE(m->Valid());
    EXPECT_FALSE(Await(m->SetBlockByteCacheAsync(5, 1, BytesOf(5, 1))));
    EXPECT_FALSE(Await(m->GetBlockByteCacheAsync(5)));
    EXPECT_FALSE(fs::exists(Data("lbc_1.db")));
    // A manager that was never opened reads empty too.
    LocalBlockCacheManager never;
    EXPECT_FALSE(never.Valid());
    EXPECT_FALSE(Await(never.SetBlockByteCacheAsync(5, 1, {})));
}

// Without a user the file would have no owner to check: whatever was written
// then, into a new file or into another account's, a later account would read
// as its own blocks.
TEST_F(BlockCacheTest, BlocksWrittenWithoutAUserAreNotReadByALaterAccount) {
    auto m = Open(0, 0, 1);
    Await(m->SetBlockByteCacheAsync(5, 1, BytesOf(5, 1)));
    CloseAll(m);
    m = Open(42, 0, 1);
    ASSERT_TRUE(m->Valid());
    EXPECT_FALSE(Await(m->GetBlockByteCacheAsync(5)));
    EXPECT_TRUE(Await(m->SetBlockByteCacheAsync(6, 2, BytesOf(6, 2))));
    CloseAll(m);
    m = Open(0, 0, 1);
    Await(m->SetBlockByteCacheAsync(6, 9, BytesOf(6, 9)));
    CloseAll(m);
    m = Open(42, 0, 1);
    const auto row = Await(m->GetBlockByteCacheAsync(6));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->version, 2u);
    CloseAll(m);
}

// A second user of the file (a statistics report) disposing its cache
// leaves the world's cache working; the last one closes the database.
TEST_F(BlockCacheTest, TheLastDisposeClosesTheSharedDatabase) {
    auto world = Open(42, 0, 1);
    auto report = Open(42, 0, 1);
    const auto file = Data("lbc_1.db");
    EXPECT_EQ(DataAccessLocalStorageIO::OpenCount(file), 2);
    report->Dispose();
    // The close runs in the background: a loaded machine may take a while.
    EXPECT_TRUE(PumpUntil([&] { return DataAccessLocalStorageIO::OpenCount(file) == 1; }));
    EXPECT_EQ(DataAccessLocalStorageIO::OpenCount(file), 1);
    EXPECT_TRUE(Await(world->SetBlockByteCacheAsync(1, 2, BytesOf(1, 2))));
    ASSERT_TRUE(Await(world->GetBlockByteCacheAsync(1)));
    report->Dispose();  // twice counts once
    EXPECT_EQ(DataAccessLocalStorageIO::OpenCount(file), 1);
    auto registry = Global::Singleton::GetInstance<storage::DataAccessManager>();
    EXPECT_TRUE(registry->GetDataAccess<std::string>(file));
    world->Dispose();
    EXPECT_EQ(DataAccessLocalStorageIO::OpenCount(file), 0);
    EXPECT_FALSE(registry->GetDataAccess<std::string>(file));
    EXPECT_FALSE(Await(world->GetBlockByteCacheAsync(1)));
    EXPECT_TRUE(Settle());  // the file is closed in the background
}

// A damaged file (no database, cut short, a page header or the header's
// write version changed) is moved aside with one warning naming it, and the
// cache starts anew: it only copies what the server holds.
TEST_F(BlockCacheTest, ADamagedFileIsSetAsideAndTheCacheStartsAnew) {
    auto m = Open(42, 0, 3);
    ASSERT_TRUE(m->Valid());
    for (uint64_t id = 1; id <= 40; ++id) ASSERT_TRUE(Await(m->SetBlockByteCacheAsync(id, 1, BytesOf(id, 1))));
    CloseAll(m);
    const std::string file = Data("lbc_3.db");
    std::string whole;
    {
        std::ifstream in(file, std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(whole.size(), 8192u);
    std::string pageHeader = whole, writeVersion = whole;
    pageHeader[100] = static_cast<char>(pageHeader[100] ^ 0x55);
    writeVersion[18] = static_cast<char>(writeVersion[18] ^ 0x55);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"no database", std::string(5000, 'g')},
                 {"cut short", whole.substr(0, whole.size() / 2)},
                 {"a page header flipped", pageHeader},
                 {"a write version this SQLite does not write", writeVersion}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file + ".damaged");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        engine::ScopedLogCapture log;
        m = Open(42, 0, 3);
        EXPECT_TRUE(m->Valid());
        EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
        EXPECT_TRUE(log.Contains("damaged file " + file + " (")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        std::string aside;
        {
            std::ifstream in(file + ".damaged", std::ios::binary);
            aside.assign(std::istreambuf_iterator<char>(in), {});
        }
        EXPECT_EQ(aside, c.bytes);
        EXPECT_FALSE(Await(m->GetBlockByteCacheAsync(1)));
        EXPECT_TRUE(Await(m->SetBlockByteCacheAsync(1, 2, BytesOf(1, 2))));
        CloseAll(m);
        EXPECT_EQ(Rows(file, "SELECT key, version FROM BlockBytesSQLiteData"), std::vector<std::string>{"1|2"});
    }
    // A whole file is opened as it is, without a word.
    engine::ScopedLogCapture log;
    m = Open(42, 0, 3);
    ASSERT_TRUE(Await(m->GetBlockByteCacheAsync(1)));
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
    CloseAll(m);
}

// The writer child of the fault test: saves rounds of rows until killed.
TEST_F(BlockCacheTest, FaultWriterChild) {
    const char* folder = std::getenv("TESSILY_BLOCK_CACHE_FAULT_DIR");
    if (!folder) GTEST_SKIP() << "runs only as the fault test's child";
    engine::Application::SetDataRoot(folder);
    auto m = Open(42, 0, 1);
    ASSERT_TRUE(m->Valid());
    const fs::path marker = fs::path(folder) / "started";
    for (uint32_t version = 1;; ++version) {
        std::vector<Framework::Tasks::Task<bool>> writes;
        for (uint64_t id = 1; id <= 12; ++id) writes.push_back(m->SetBlockByteCacheAsync(id, version, BytesOf(id, version)));
        for (auto& w : writes) ASSERT_TRUE(Await(w));
        if (version == 2) std::ofstream(marker) << "1";
    }
}

TEST_F(BlockCacheTest, AKilledWriterLeavesEveryRowWhole) {
    const fs::path folder = root / "fault";
    fs::create_directories(folder);
    std::mt19937 rng(11);
    uint32_t lastLow = 0;
    for (int round = 0; round < 10; ++round) {
        storage::testing::SelfTestChild child("BlockCacheTest.FaultWriterChild",
                                              "TESSILY_BLOCK_CACHE_FAULT_DIR=" + folder.string());
        ASSERT_GT(child.pid(), 0);
        ASSERT_TRUE(storage::testing::WaitForMarker(folder / "started"));
        std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 80));
        child.KillAndReap();
        fs::remove(folder / "started");

        const std::string db = (folder / "files" / "data" / "lbc_1.db").string();
        ASSERT_TRUE(fs::exists(db)) << db;
        EXPECT_EQ(Rows(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"}) << "round " << round;
        EXPECT_EQ(Rows(db, "SELECT userId FROM PlayerDataSQLiteData WHERE key = 'base'"), std::vector<std::string>{"42"});
        // Every row is whole at one version, and the writer's rounds were
        // at most one apart.
        const auto rows = Rows(db, "SELECT key, version, hex(bytes) FROM BlockBytesSQLiteData ORDER BY CAST(key AS INTEGER)");
        ASSERT_EQ(rows.size(), 12u) << "round " << round;
        uint32_t low = UINT32_MAX, high = 0;
        for (const auto& r : rows) {
            const auto a = r.find('|'), b = r.find('|', a + 1);
            const uint64_t id = std::stoull(r.substr(0, a));
            const uint32_t version = static_cast<uint32_t>(std::stoul(r.substr(a + 1, b - a - 1)));
            std::string hex;
            for (uint8_t c : BytesOf(id, version)) {
                static const char* d = "0123456789ABCDEF";
                hex += d[c >> 4];
                hex += d[c & 15];
            }
            EXPECT_EQ(r.substr(b + 1), hex) << "row " << id << " at version " << version << " is torn";
            low = std::min(low, version);
            high = std::max(high, version);
        }
        EXPECT_LE(high - low, 1u);
        lastLow = low;
    }
    EXPECT_GT(lastLow, 0u);
}

}  // namespace local_block_cache_manager_test
}  // namespace
}  // namespace home
