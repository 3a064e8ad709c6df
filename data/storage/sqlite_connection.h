#pragma once
// One SQLite file reached through the C API: opened for reading and writing
// (created when missing) in WAL mode with a 0.1 s busy timeout, statements
// prepared once per connection, values bound as parameters, and a re-entrant
// lock that callers hold around a group of operations.
//
// Every operation also takes that lock for its own duration, so one
// connection may be used from several threads; callers that need several
// operations to stay together still hold Lock() around them. Operations on a
// closed connection fail. SQLite's errors reach the caller as
// SqliteException with the primary result code.

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/storage/sqlite_row.h"

namespace storage {

class SQLiteConnection {
public:
    struct Options {
        // synchronous=FULL (each commit reaches the device) or NORMAL.
        bool fullSync = true;
    };
    // A guard that releases the lock when it goes (empty when SkipLock).
    using Guard = std::unique_lock<std::recursive_mutex>;
    using RowReader = std::function<void(sqlite3_stmt*, const std::vector<int>& columnOfField)>;

    explicit SQLiteConnection(const std::string& path) : SQLiteConnection(path, Options{}) {}
    SQLiteConnection(const std::string& path, Options options);
    virtual ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    bool SkipLock() const { return skipLock_.load(); }
    void SkipLock(bool skip) { skipLock_.store(skip); }
    Guard Lock();
    bool Open() const { return open_.load(); }
    // Closing a closed connection does nothing.
    void Close();
    const std::string& DatabasePath() const { return path_; }

    // Creates the table when missing, else adds the columns it lacks.
    int CreateTable(const RowDescriptor& d);
    int DeleteTable(const RowDescriptor& d);
    int InsertOrReplace(const RowDescriptor& d, const void* row);
    // Writes every column but the auto-increment ones and copies the new id back.
    int Insert(const RowDescriptor& d, void* row);
    int UpdateItem(const RowDescriptor& d, const void* row);
    bool FindValue(const RowDescriptor& d, const DbValue& pk, void* out);
    int Delete(const RowDescriptor& d, const DbValue& pk);
    bool IsTableExist(std::string_view tableName);
    // 0 when the table does not exist.
    int Count(std::string_view tableName);
    void DeleteAllData(std::string_view tableName);

    void BeginTransaction();
    void Commit();
    void Rollback();
    bool IsTransaction();

    // Runs a statement made by this layer; the number of rows changed.
    int Execute(const std::string& sql, const std::vector<DbValue>& params = {});
    int64_t ScalarInt(const std::string& sql, const std::vector<DbValue>& params = {});
    // Runs a row query; for every row the reader gets the statement and, per
    // field of the descriptor, its result column (-1 when the table lacks it).
    void QueryRows(const RowDescriptor& d, const std::string& sql, const std::vector<DbValue>& params,
                   const RowReader& reader);
    // Column names of a table, in table order (PRAGMA table_info).
    std::vector<std::string> TableColumns(std::string_view tableName);

    // Fills a row from a result row read through QueryRows.
    static void ReadRow(const RowDescriptor& d, sqlite3_stmt* stmt, const std::vector<int>& map, void* row);

    // SQLite's quick check of the file's structure: the first problem it
    // names, empty when it finds none.
    std::string QuickCheck();
    // Why the database file at path is damaged: SQLite's quick check, or a
    // file that is no database, is malformed or cannot be written to (a
    // write is made and rolled back). Empty when the file is
    // whole or missing, or fails for a reason that is no damage (busy, no
    // access), which its next open then reports. Opens its own connection:
    // call it only while no other connection holds the file.
    static std::string FindDamage(const std::string& path);
    // Moves a damaged database file aside to "<path>.damaged", its WAL
    // companions with it (so that neither a new file nor the moved one
    // reads the other's log), with one warning (engine::DamagedFile). False
    // when the file could not be moved.
    static bool SetAside(const std::string& path, std::string_view owner, std::string_view reason,
                         std::string_view then);

private:
    class Statement;
    sqlite3_stmt* Prepare(const std::string& sql);
    void Step(sqlite3_stmt* stmt);
    void Throw(int rc);
    void RequireOpen() const;

    std::string path_;
    sqlite3* db_ = nullptr;
    std::atomic<bool> open_{false};
    std::atomic<bool> skipLock_{false};
    int transactionDepth_ = 0;
    std::recursive_mutex mutex_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// Name of a primary SQLite result code as the reports use it ("Full",
// "CannotOpen", ...); its decimal text when it has none.
std::string SqliteResultName(int code);

}  // namespace storage
