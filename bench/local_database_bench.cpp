// The local databases against raw SQLite on the same settings:
//  - a queued UpdateData save job of N rows against N prepared inserts in one
//    transaction (goal: at least 0.8x the raw rate);
//  - queued tracking events (bursts of 1, 16, 64) with their size checks, the
//    table at 49,000 rows, against prepared single-row inserts (goal: at
//    least 0.5x per event).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/storage/archive_data_manager.h"
#include "engine/application.h"
#include "engine/log_console.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/logging/zb_debug.h"
#include "services/files/file_manager.h"
#include "services/tracking/event_tracker_mgr.h"

namespace {

namespace fs = std::filesystem;

// The process id in the name keeps two runs at once apart. Whatever an earlier run left under the
// same name is deleted first, so each benchmark starts from an empty folder.
fs::path Scratch(const std::string& name) {
    // One level: the bench's removal of it leaves nothing behind.
    auto p = fs::temp_directory_path() / ("tessily_bench_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// One turn of the main thread, made by hand since no engine loop runs here. The waits below call
// it until a flag changes and have no time limit, so work that finishes through these two queues
// needs this call to move on.
void Pump() {
    Global::Singleton::Update();
    Framework::Tasks::MainThreadContext::Instance().RunPosted();
}

// Call this before asking for the manager under test or building a path from
// FileManager::dataDir(): the data root must already point at the scratch folder by then.
void Setup(const fs::path& root) {
    ZBDebug::EnableLog = false;
    engine::Application::SetDataRoot(root.string());
    FileManager::ResetForTests();
    Global::Singleton::ResetForTests();
    Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
    // The result is dropped on purpose; the call is there so that the instance is requested right
    // after the reset, on this thread.
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
}

// The caller owns the handle and closes it. With the write-ahead log, FULL syncs the log at each
// commit while NORMAL leaves syncing to checkpoints, so fullSync largely decides what a small
// transaction costs.
sqlite3* RawOpen(const std::string& path, bool fullSync) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    sqlite3_busy_timeout(db, 100);
    // The journal mode is stored in the database file and outlives this connection; the
    // synchronous setting below holds for this connection only.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return db;
}

// Opening the database and building the rows stay outside the timed loop. Each iteration saves the
// same N keys again, so after the first one the job overwrites rows instead of adding them.
void BM_QueuedUpdateData(benchmark::State& state) {
    const auto root = Scratch("queued");
    Setup(root);
    auto m = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
    while (!m->IsInitialized()) Pump();
    std::vector<ArchiveSQL::ArchiveRow> rows;
    for (int64_t i = 0; i < state.range(0); ++i) {
        auto r = std::make_shared<ArchiveSQL::LegacyData>();
        // Keys run from 1 to N and each blob is 256 bytes of the low byte of i, so i = 300 gives
        // key 301 filled with 44. The raw benchmark below writes the same keys and bytes; change
        // both together.
        r->archiveType = static_cast<uint32_t>(i + 1);
        r->archiveData.assign(256, static_cast<uint8_t>(i));
        rows.push_back(r);
    }
    bool ok = true;
    // Each callback ands its result into ok, so a single failed job is enough to mark the whole
    // run as an error.
    for (auto _ : state) m->RunInTransactionForUpdateDataAsync([&](bool r) { ok = ok && r; }, rows, {}, false);
    if (!ok) state.SkipWithError("a save job failed");
    // Counts rows, not jobs: 100 iterations of 64 rows report 6,400 items, which makes the rates
    // of different N comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    m->OnDestroy();
    Global::Singleton::ResetForTests();
    // The folder goes last, after the manager has been shut down and the singletons reset.
    fs::remove_all(root);
}
// Wall time is used because CPU time of the benchmark thread would leave out waits for the disk
// and work done on other threads.
BENCHMARK(BM_QueuedUpdateData)->Arg(8)->Arg(64)->Arg(512)->UseRealTime();

void BM_RawPreparedInsertsInOneTransaction(benchmark::State& state) {
    const auto root = Scratch("raw");
    sqlite3* db = RawOpen((root / "raw.db").string(), true);
    // A bigint primary key is not an alias of SQLite's rowid, so every insert also maintains a
    // separate unique index.
    sqlite3_exec(db, "CREATE TABLE LegacyData (archiveType bigint primary key not null, archiveData blob)", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO LegacyData (archiveType, archiveData) VALUES (?, ?)", -1, &insert,
                       nullptr);
    std::vector<std::vector<uint8_t>> blobs;
    for (int64_t i = 0; i < state.range(0); ++i) blobs.emplace_back(256, static_cast<uint8_t>(i));
    for (auto _ : state) {
        // IMMEDIATE takes the write lock here instead of at the first insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int64_t i = 0; i < state.range(0); ++i) {
            sqlite3_bind_int64(insert, 1, i + 1);
            // Parameter numbers start at 1. SQLITE_TRANSIENT makes SQLite copy the 256 bytes
            // during the bind, so that copy is part of the measured time.
            sqlite3_bind_blob(insert, 2, blobs[i].data(), 256, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            // A stepped statement must be reset before it can take new bindings for the next row.
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The statement goes before the connection: sqlite3_close refuses to close while a prepared
    // statement is still open.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    fs::remove_all(root);
}
BENCHMARK(BM_RawPreparedInsertsInOneTransaction)->Arg(8)->Arg(64)->Arg(512)->UseRealTime();

// Fills the event table to 49,000 rows of priority 100.
void Prefill(sqlite3* db) {
    // One transaction around all the rows; otherwise each of the 49,000 inserts would commit by
    // itself and the set-up would take far longer.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO EventTrackingData (jsonData, complete, send, time, recordKey, priority, sendCount, "
                       "sendTime, receiveCount) VALUES ('{\"e\":1}', 1, 0, 0, 0, 100, 0, 0, 0)",
                       -1, &s, nullptr);
    for (int i = 0; i < 49000; ++i) {
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Used by both the tracker and the raw benchmark, so the two insert into the same columns. With
// autoincrement SQLite also keeps the highest id in a table of its own, a cost every insert pays.
const char* kEventTable =
    "CREATE TABLE IF NOT EXISTS \"EventTrackingData\" (\"id\" integer primary key autoincrement not null, \"jsonData\" "
    "varchar not null, \"complete\" integer not null, \"send\" integer not null, \"time\" bigint, \"recordKey\" bigint, "
    "\"priority\" integer, \"sendCount\" integer, \"sendTime\" bigint, \"receiveCount\" integer)";

void BM_QueuedTrackerInsertAt49000(benchmark::State& state) {
    const auto root = Scratch("tracker");
    Setup(root);
    const auto folder = fs::path(FileManager::dataDir()) / "tracking";
    fs::create_directories(folder);
    {
        // A raw connection fills the file and closes it before the manager is first requested, so
        // the manager never shares it with this handle.
        sqlite3* db = RawOpen((folder / "trackerData.ga").string(), false);
        sqlite3_exec(db, kEventTable, nullptr, nullptr, nullptr);
        Prefill(db);
        sqlite3_close(db);
    }
    Tracking::EventTrackerMgr::m_trackerPath("");
    auto m = Global::Singleton::GetInstance<Tracking::EventTrackerMgr>();
    while (!m->IsInitialized()) Pump();
    m->CheckMaxTrackerData();  // learns the row count once
    // Events arrive in bursts, as the scripts raise them within a frame.
    for (auto _ : state) {
        // The whole burst is queued first and then pumped until nothing is draining, so the time
        // covers the events' full way through the queue and not just the calls that add them.
        for (int i = 0; i < state.range(0); ++i) m->AddNewRecordToSQL("{\"event\":\"bench\"}", 1, 2, true, 100);
        while (m->Draining()) Pump();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    m->OnDestroy();
    Global::Singleton::ResetForTests();
    fs::remove_all(root);
}
BENCHMARK(BM_QueuedTrackerInsertAt49000)->Arg(1)->Arg(16)->Arg(64)->UseRealTime();

// There is no explicit transaction, so every step commits by itself. 49,000 is the starting size:
// each iteration adds one more row.
void BM_RawSingleRowInsertAt49000(benchmark::State& state) {
    const auto root = Scratch("rawtracker");
    sqlite3* db = RawOpen((root / "raw.ga").string(), false);
    sqlite3_exec(db, kEventTable, nullptr, nullptr, nullptr);
    Prefill(db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO EventTrackingData (jsonData, complete, send, time, recordKey, priority, sendCount, "
                       "sendTime, receiveCount) VALUES (?, 1, 0, 1, 2, 100, 0, 0, 0)",
                       -1, &s, nullptr);
    const std::string json = "{\"event\":\"bench\"}";
    for (auto _ : state) {
        sqlite3_bind_text(s, 1, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(s);
    sqlite3_close(db);
    fs::remove_all(root);
}
BENCHMARK(BM_RawSingleRowInsertAt49000)->UseRealTime();

}  // namespace
BENCHMARK_MAIN();
