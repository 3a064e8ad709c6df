/*
 * Runs SQL on one SQLite handle for callers that describe their rows with a RowDescriptor. An
 * operation typically locks the recursive mutex, gets a cached statement from Prepare, binds
 * values, steps it, and lets the Statement guard reset it for the next use; the mutex is recursive
 * because operations call one another. Row queries match result columns to descriptor fields by
 * name. Transactions don't nest, and transactionDepth_ is 0 or 1. FindDamage and SetAside are
 * static and work on a path, so a file can be checked and moved before a lasting connection opens
 * it.
 */
#include "data/storage/sqlite_connection.h"

#include <filesystem>
#include <stdexcept>

#include "engine/damaged_file.h"

namespace storage {

// Resets the statement and drops its bindings when the use ends.
class SQLiteConnection::Statement {
public:
    explicit Statement(sqlite3_stmt* s) : s_(s) {}
    ~Statement() {
        // A statement left unreset can hold its read transaction open and can't be bound again.
        // Reset keeps the bound values, so they are cleared separately.
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    sqlite3_stmt* get() const { return s_; }

private:
    // Borrowed from the statements_ cache; Close finalizes it, not this guard.
    sqlite3_stmt* s_;
};

SQLiteConnection::SQLiteConnection(const std::string& path, Options options) : path_(path) {
    if (path.empty()) throw std::invalid_argument("path: a database path is required");
    const int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and that handle holds the
        // detailed message. It is null when memory ran out, so the text then comes from the code
        // alone.
        const std::string msg = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // The destructor doesn't run when a constructor throws, so the handle has to be released
        // here.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw SqliteException(rc, "cannot open " + path + ": " + SqliteResultName(rc) + " (" + msg + ")");
    }
    sqlite3_busy_timeout(db_, 100);
    open_.store(true);
    // A file that is not a database fails here; its first real use reports it.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // In WAL mode FULL syncs the log at each commit; NORMAL can lose the latest commits on a power
    // cut but keeps the file consistent.
    sqlite3_exec(db_, options.fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
                 nullptr);
}

SQLiteConnection::~SQLiteConnection() { Close(); }

std::string SQLiteConnection::QuickCheck() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Statement s(Prepare("PRAGMA quick_check(1)"));
    const int rc = sqlite3_step(s.get());
    // The check yields at least one row, so ending without one is reported as corruption.
    if (rc != SQLITE_ROW) Throw(rc == SQLITE_DONE ? SQLITE_CORRUPT : rc);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    std::string first = text != nullptr ? text : "";
    if (first == "ok") return {};
    // One problem may take several lines ("*** in database main ***", then the page).
    for (char& c : first)
        if (c == '\n') c = ' ';
    return first;
}

std::string SQLiteConnection::FindDamage(const std::string& path) {
    std::error_code ec;
    // The constructor creates missing files, so probing a path with no file would leave an empty
    // database there.
    if (!std::filesystem::is_regular_file(path, ec)) return {};
    try {
        SQLiteConnection probe(path);
        if (std::string problem = probe.QuickCheck(); !problem.empty()) return "quick check: " + problem;
        // A write rolled back: a header this SQLite cannot write fails here, not at the game's first save.
        probe.Execute("BEGIN IMMEDIATE");
        const int64_t version = probe.ScalarInt("PRAGMA user_version");
        probe.Execute("PRAGMA user_version = " + std::to_string(version));
        probe.Execute("ROLLBACK");
    } catch (const SqliteException& e) {
        switch (e.Code()) {
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB:
            case SQLITE_FORMAT:
            case SQLITE_READONLY: return e.what();
            // Codes such as busy or cannot-open say nothing about the file's content, so they fall
            // through to the empty answer.
            default: break;
        }
    } catch (const std::exception&) {
    }
    return {};
}

bool SQLiteConnection::SetAside(const std::string& path, std::string_view owner, std::string_view reason,
                                std::string_view then) {
    const std::string aside = engine::DamagedFile::SetAside(path, owner, reason, then);
    // The companions stay in place when the database itself could not be moved, since they still
    // belong to it.
    if (aside.empty()) return false;
    // The log and its index go with their file: left behind, they would be
    // read into the next file made at the path.
    for (const char* companion : {"-wal", "-shm"}) {
        std::error_code ec;
        if (!std::filesystem::exists(path + companion, ec)) continue;
        // SQLite finds a log by its database's name, so "a.db-wal" must become "a.db.damaged-wal"
        // to stay with "a.db.damaged". A companion that can't be moved is deleted instead.
        std::filesystem::rename(path + companion, aside + companion, ec);
        if (ec) std::filesystem::remove(path + companion, ec);
    }
    return true;
}

SQLiteConnection::Guard SQLiteConnection::Lock() {
    // The empty guard drops just the caller's grouping lock; the operations still take the mutex
    // themselves.
    if (skipLock_.load()) return Guard();
    return Guard(mutex_);
}

void SQLiteConnection::Close() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!db_) return;
    // Statements must be finalized first: sqlite3_close_v2 keeps the connection alive, and the
    // file open, while any remain. A transaction still open is rolled back by the close.
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    statements_.clear();
    transactionDepth_ = 0;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    // Closed only once SQLite has let go of the file and its WAL companions.
    open_.store(false);
}

void SQLiteConnection::RequireOpen() const {
    if (!db_) throw SqliteException(SQLITE_MISUSE, "database " + path_ + " is closed");
}

// Call this before any other use of the handle, because sqlite3_errmsg describes the latest call.
// The mask cuts an extended code to its primary one: 1555 & 0xff is 19, "Constraint".
void SQLiteConnection::Throw(int rc) {
    throw SqliteException(rc, std::string(sqlite3_errmsg(db_)) + " (" + SqliteResultName(rc & 0xff) + ")");
}

// Caches by exact SQL text, so values belong in parameters; text that varies with the data would
// add an entry per value. SQLite prepares a cached statement again by itself after a schema
// change. The caller holds the mutex.
sqlite3_stmt* SQLiteConnection::Prepare(const std::string& sql) {
    RequireOpen();
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                      nullptr);
    if (rc != SQLITE_OK) Throw(rc);
    statements_.emplace(sql, stmt);
    return stmt;
}

void SQLiteConnection::Step(sqlite3_stmt* stmt) {
    int rc;
    // Rows are discarded, but the statement must run to its end for its whole effect to take
    // place.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) Throw(rc);
}

int SQLiteConnection::Execute(const std::string& sql, const std::vector<DbValue>& params) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Statement s(Prepare(sql));
    for (size_t i = 0; i < params.size(); ++i) BindValue(s.get(), static_cast<int>(i + 1), params[i]);
    Step(s.get());
    // Meaningful after INSERT, UPDATE or DELETE; SQLite leaves the count unchanged for other
    // statements.
    return sqlite3_changes(db_);
}

int64_t SQLiteConnection::ScalarInt(const std::string& sql, const std::vector<DbValue>& params) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Statement s(Prepare(sql));
    for (size_t i = 0; i < params.size(); ++i) BindValue(s.get(), static_cast<int>(i + 1), params[i]);
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) return sqlite3_column_int64(s.get(), 0);
    if (rc != SQLITE_DONE) Throw(rc);
    // No row gives 0, the same as a stored 0 or NULL.
    return 0;
}

// The reader runs with the mutex held and the statement in mid-step. It must not run the same SQL
// text on this connection, since the cache would hand it this very statement. With no rows the
// reader isn't called.
void SQLiteConnection::QueryRows(const RowDescriptor& d, const std::string& sql, const std::vector<DbValue>& params,
                                 const RowReader& reader) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Statement s(Prepare(sql));
    for (size_t i = 0; i < params.size(); ++i) BindValue(s.get(), static_cast<int>(i + 1), params[i]);
    std::vector<int> map;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        if (map.empty()) {
            // Fields are matched by name, so a table of an older row type reads too.
            map.assign(d.columns().size(), -1);
            const int n = sqlite3_column_count(s.get());
            // With fields id, name, level and result columns level, id, the map becomes 1, -1, 0:
            // id is read from column 1, name is absent, level comes from column 0.
            for (int c = 0; c < n; ++c) {
                const int f = d.FindColumn(sqlite3_column_name(s.get(), c));
                if (f >= 0) map[static_cast<size_t>(f)] = c;
            }
        }
        reader(s.get(), map);
    }
    if (rc != SQLITE_DONE) Throw(rc);
}

void SQLiteConnection::ReadRow(const RowDescriptor& d, sqlite3_stmt* stmt, const std::vector<int>& map, void* row) {
    for (size_t f = 0; f < map.size(); ++f) {
        const int c = map[f];
        // A missing column or a NULL leaves the field as the caller set it, so defaults belong in
        // the row beforehand.
        if (c >= 0 && sqlite3_column_type(stmt, c) != SQLITE_NULL) d.columns()[f].read(stmt, c, row);
    }
}

std::vector<std::string> SQLiteConnection::TableColumns(std::string_view tableName) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Statement s(Prepare("SELECT name FROM pragma_table_info(?)"));
    sqlite3_bind_text(s.get(), 1, tableName.data(), static_cast<int>(tableName.size()), SQLITE_TRANSIENT);
    std::vector<std::string> names;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    if (rc != SQLITE_DONE) Throw(rc);
    return names;
}

// Returns 1 for a new table, otherwise the number of columns added, so 0 means nothing was
// missing. Columns the descriptor doesn't know are left alone.
int SQLiteConnection::CreateTable(const RowDescriptor& d) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!IsTableExist(d.table())) {
        Execute(d.createSql);
        return 1;
    }
    const auto have = TableColumns(d.table());
    int added = 0;
    for (const auto& c : d.columns()) {
        bool found = false;
        for (const auto& h : have) found = found || h == c.name;
        if (found) continue;
        // Added columns carry no constraint: the rows already stored have no value.
        Execute("ALTER TABLE " + QuoteName(d.table()) + " ADD COLUMN " + QuoteName(c.name) + " " + c.decl);
        ++added;
    }
    return added;
}

int SQLiteConnection::DeleteTable(const RowDescriptor& d) {
    return Execute("DROP TABLE IF EXISTS " + QuoteName(d.table()));
}

int SQLiteConnection::InsertOrReplace(const RowDescriptor& d, const void* row) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Statement s(Prepare(d.insertOrReplaceSql));
    int i = 1;
    for (const auto& c : d.columns()) c.bind(s.get(), i++, row);
    Step(s.get());
    // SQLite doesn't count the row that a replace removes, so a new row and a replaced one both
    // give 1.
    return sqlite3_changes(db_);
}

int SQLiteConnection::Insert(const RowDescriptor& d, void* row) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Statement s(Prepare(d.insertSql));
    // Advances only for bound columns: with an auto-increment id, then name and level, name takes
    // parameter 1 and level 2. insertSql must list them in the same order.
    int i = 1;
    for (const auto& c : d.columns())
        if (!c.Is(kAutoIncrement)) c.bind(s.get(), i++, row);
    Step(s.get());
    const int changed = sqlite3_changes(db_);
    for (const auto& c : d.columns())
        if (c.Is(kAutoIncrement) && c.setInteger) c.setInteger(row, sqlite3_last_insert_rowid(db_));
    return changed;
}

int SQLiteConnection::UpdateItem(const RowDescriptor& d, const void* row) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    Statement s(Prepare(d.updateSql));
    // The key goes last, for the WHERE clause: columns key, a, b bind a to 1, b to 2 and key to 3.
    // A result of 0 means no row has that key.
    int i = 1;
    for (size_t f = 0; f < d.columns().size(); ++f)
        if (static_cast<int>(f) != d.keyIndex()) d.columns()[f].bind(s.get(), i++, row);
    d.key().bind(s.get(), i, row);
    Step(s.get());
    return sqlite3_changes(db_);
}

// When no row matches, out is left untouched.
bool SQLiteConnection::FindValue(const RowDescriptor& d, const DbValue& pk, void* out) {
    bool found = false;
    QueryRows(d, d.findSql, {pk}, [&](sqlite3_stmt* s, const std::vector<int>& map) {
        ReadRow(d, s, map, out);
        found = true;
    });
    return found;
}

int SQLiteConnection::Delete(const RowDescriptor& d, const DbValue& pk) { return Execute(d.deleteSql, {pk}); }

bool SQLiteConnection::IsTableExist(std::string_view tableName) {
    return ScalarInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                     {std::string(tableName)}) > 0;
}

int SQLiteConnection::Count(std::string_view tableName) {
    // Held across both statements so that another thread can't drop the table between the check
    // and the count.
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!IsTableExist(tableName)) return 0;
    return static_cast<int>(ScalarInt("SELECT COUNT(*) FROM " + QuoteName(tableName)));
}

void SQLiteConnection::DeleteAllData(std::string_view tableName) { Execute("DELETE FROM " + QuoteName(tableName)); }

void SQLiteConnection::BeginTransaction() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    RequireOpen();
    if (transactionDepth_ > 0) throw SqliteException(SQLITE_MISUSE, "a transaction is already open");
    // IMMEDIATE takes the write lock now, so a busy database fails here and not halfway through
    // the caller's work.
    const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const int code = rc & 0xff;
        // Copied before the ROLLBACK below, which would replace the handle's message. That
        // ROLLBACK's own result is ignored, as there may be no transaction to end.
        const std::string msg = sqlite3_errmsg(db_);
        if (code == SQLITE_IOERR || code == SQLITE_FULL || code == SQLITE_BUSY || code == SQLITE_NOMEM ||
            code == SQLITE_INTERRUPT)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw SqliteException(rc, msg + " (" + SqliteResultName(code) + ")");
    }
    transactionDepth_ = 1;
}

void SQLiteConnection::Commit() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Without an open transaction, or after Close, this returns quietly instead of throwing.
    if (transactionDepth_ == 0 || !db_) return;
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // A commit that SQLite gave up on has ended the transaction.
        if (sqlite3_get_autocommit(db_)) transactionDepth_ = 0;
        Throw(rc);
    }
    transactionDepth_ = 0;
}

void SQLiteConnection::Rollback() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (transactionDepth_ == 0 || !db_) return;
    // Cleared first, so the connection counts as outside a transaction even if the rollback
    // throws.
    transactionDepth_ = 0;
    // SQLite may end a transaction itself, for example on a full disk, and a ROLLBACK then would
    // fail for want of one.
    if (sqlite3_get_autocommit(db_)) return;  // SQLite rolled back already
    const int rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Throw(rc);
}

bool SQLiteConnection::IsTransaction() {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    // Knows only transactions started by BeginTransaction; a BEGIN sent through Execute isn't
    // counted.
    return transactionDepth_ > 0;
}

// Expects a primary code, so callers mask extended ones first: 1555 unmasked would come back as
// "1555".
std::string SqliteResultName(int code) {
    switch (code) {
        case 0: return "OK";
        case 1: return "Error";
        case 2: return "Internal";
        case 3: return "Perm";
        case 4: return "Abort";
        case 5: return "Busy";
        case 6: return "Locked";
        case 7: return "NoMem";
        case 8: return "ReadOnly";
        case 9: return "Interrupt";
        case 10: return "IOError";
        case 11: return "Corrupt";
        case 12: return "NotFound";
        case 13: return "Full";
        case 14: return "CannotOpen";
        case 15: return "LockErr";
        case 16: return "Empty";
        case 17: return "SchemaChngd";
        case 18: return "TooBig";
        case 19: return "Constraint";
        case 20: return "Mismatch";
        case 21: return "Misuse";
        case 22: return "NotImplementedLFS";
        case 23: return "AccessDenied";
        case 24: return "Format";
        case 25: return "Range";
        case 26: return "NonDBFile";
        case 27: return "Notice";
        case 28: return "Warning";
        case 100: return "Row";
        case 101: return "Done";
        default: return std::to_string(code);
    }
}

}  // namespace storage
