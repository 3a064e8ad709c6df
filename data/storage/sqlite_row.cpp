/*
 * Turns a row type's column list into the SQL statements for its table, once, when the descriptor
 * is constructed, and binds scalar values to statement parameters. Names go into the SQL between
 * double quotes, while values are left as ? placeholders. The order of those placeholders follows
 * the column list, so code that binds a row must walk the columns in the same order and skip the
 * same ones.
 */
#include "data/storage/sqlite_row.h"

namespace storage {

// Parameter indexes start at 1, as in SQLite. Text and blobs are copied by SQLITE_TRANSIENT, so
// the value may go away before the statement runs. An empty blob needs the zeroblob call, since a
// null data pointer would store NULL instead; an empty DbValue does store NULL.
void BindValue(sqlite3_stmt* stmt, int index, const DbValue& value) {
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<int64_t>(&value.v))
        rc = sqlite3_bind_int64(stmt, index, *i);
    else if (const auto* d = std::get_if<double>(&value.v))
        rc = sqlite3_bind_double(stmt, index, *d);
    else if (const auto* s = std::get_if<std::string>(&value.v))
        rc = sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    else if (const auto* b = std::get_if<Blob>(&value.v))
        rc = b->empty() ? sqlite3_bind_zeroblob(stmt, index, 0)
                        : sqlite3_bind_blob(stmt, index, b->data(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
    else
        rc = sqlite3_bind_null(stmt, index);
    if (rc != SQLITE_OK) throw SqliteException(rc, sqlite3_errstr(rc));
}

// An inner quote is doubled, so a"b becomes "a""b" and cannot end the name early.
std::string QuoteName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

RowDescriptor::RowDescriptor(std::string table, std::vector<ColumnDesc> columns)
    : table_(std::move(table)), columns_(std::move(columns)) {
    // If several columns carry the flag, the last one becomes the key. None at all is an error,
    // because the update, find and delete statements select by key.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].Is(kPrimaryKey)) key_ = static_cast<int>(i);
    if (key_ < 0) throw std::logic_error("row type " + table_ + " has no primary key");
    const std::string t = QuoteName(table_);

    std::string defs, all, params, insertCols, insertParams, sets;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const auto& c = columns_[i];
        const std::string sep = i ? ", " : "";
        defs += sep + ColumnDefinition(c);
        all += sep + QuoteName(c.name);
        params += sep + "?";
        // Auto-increment columns are left out so that the database assigns them. The separator
        // depends on the text so far, not on i: with the first column skipped, i = 1 would yield a
        // leading comma.
        if (!c.Is(kAutoIncrement)) {
            insertCols += (insertCols.empty() ? "" : ", ") + QuoteName(c.name);
            insertParams += insertParams.empty() ? "?" : ", ?";
        }
        // The key goes into the WHERE clause instead. With columns key, text and flag, the update
        // binds text as 1, flag as 2 and key as 3.
        if (static_cast<int>(i) != key_) sets += (sets.empty() ? "" : ", ") + QuoteName(c.name) + " = ?";
    }
    const std::string where = " WHERE " + QuoteName(key().name) + " = ?";
    createSql = "CREATE TABLE IF NOT EXISTS " + t + " (" + defs + ")";
    insertOrReplaceSql = "INSERT OR REPLACE INTO " + t + " (" + all + ") VALUES (" + params + ")";
    insertSql = "INSERT INTO " + t + " (" + insertCols + ") VALUES (" + insertParams + ")";
    updateSql = "UPDATE " + t + " SET " + sets + where;
    findSql = "SELECT * FROM " + t + where + " LIMIT 1";
    deleteSql = "DELETE FROM " + t + where;
    selectAllSql = "SELECT * FROM " + t;
    firstSql = "SELECT * FROM " + t + " LIMIT 1";
}

const ColumnDesc& RowDescriptor::key() const { return columns_[static_cast<size_t>(key_)]; }

// Compares names exactly, including case, and returns -1 when none matches.
int RowDescriptor::FindColumn(std::string_view name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name) return static_cast<int>(i);
    return -1;
}

const ColumnDesc& RowDescriptor::column(std::string_view name) const {
    const int i = FindColumn(name);
    if (i < 0) throw SqliteException(SQLITE_ERROR, "no such column: " + std::string(name) + " in " + table_);
    return columns_[static_cast<size_t>(i)];
}

// SQLite's grammar wants autoincrement directly after primary key, so the order of these steps
// matters. A uint32_t key gives: "key" bigint primary key not null.
std::string RowDescriptor::ColumnDefinition(const ColumnDesc& c) const {
    std::string d = QuoteName(c.name) + " " + c.decl;
    if (c.Is(kPrimaryKey)) d += " primary key";
    if (c.Is(kAutoIncrement)) d += " autoincrement";
    if (c.Is(kPrimaryKey) || c.Is(kNotNull)) d += " not null";
    return d;
}

}  // namespace storage
