#pragma once
// Row descriptors of the SQLite data-access layer. A row type lists its
// columns once (name, declared type, key) in a static Descriptor(); the
// table's DDL and its insert, update, find and delete statements are made
// from that list, and values travel only as bound parameters. Table and
// column names come from descriptors alone, never from outside input.
//
//     struct Note {
//         uint32_t key = 0;
//         std::string text;
//         static const storage::RowDescriptor& Descriptor() {
//             // Never destroyed: database work on the thread pool may still
//             // run while the process exits.
//             static const auto* d = new storage::RowDescriptor(
//                 "Note", {storage::Column("key", &Note::key, storage::kPrimaryKey),
//                          storage::Column("text", &Note::text)});
//             return *d;
//         }
//     };

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace storage {

using Blob = std::vector<uint8_t>;

// An SQLite failure with its primary result code.
class SqliteException : public std::runtime_error {
public:
    SqliteException(int code, const std::string& message) : std::runtime_error(message), code_(code & 0xff) {}
    int Code() const { return code_; }

private:
    int code_;
};

// A scalar handed to a statement: booleans as 1 and 0, unsigned 32-bit and
// 64-bit integers as integers.
struct DbValue {
    std::variant<std::monostate, int64_t, double, std::string, Blob> v;
    DbValue() = default;
    DbValue(bool b) : v(int64_t{b ? 1 : 0}) {}
    DbValue(int32_t i) : v(int64_t{i}) {}
    DbValue(uint32_t i) : v(int64_t{i}) {}
    DbValue(int64_t i) : v(i) {}
    DbValue(double d) : v(d) {}
    DbValue(std::string s) : v(std::move(s)) {}
    DbValue(const char* s) : v(std::string(s)) {}
    DbValue(Blob b) : v(std::move(b)) {}
    bool operator==(const DbValue&) const = default;
};

void BindValue(sqlite3_stmt* stmt, int index, const DbValue& value);

// Column value types of row types.
template <class M>
struct ColumnTraits;
template <>
struct ColumnTraits<bool> {
    static constexpr const char* decl = "integer";
    static void Bind(sqlite3_stmt* s, int i, bool v) { sqlite3_bind_int(s, i, v ? 1 : 0); }
    static bool Read(sqlite3_stmt* s, int i) { return sqlite3_column_int64(s, i) != 0; }
};
template <>
struct ColumnTraits<int32_t> {
    static constexpr const char* decl = "integer";
    static void Bind(sqlite3_stmt* s, int i, int32_t v) { sqlite3_bind_int(s, i, v); }
    static int32_t Read(sqlite3_stmt* s, int i) { return static_cast<int32_t>(sqlite3_column_int64(s, i)); }
};
template <>
struct ColumnTraits<uint32_t> {
    static constexpr const char* decl = "bigint";
    static void Bind(sqlite3_stmt* s, int i, uint32_t v) { sqlite3_bind_int64(s, i, v); }
    static uint32_t Read(sqlite3_stmt* s, int i) { return static_cast<uint32_t>(sqlite3_column_int64(s, i)); }
};
template <>
struct ColumnTraits<int64_t> {
    static constexpr const char* decl = "bigint";
    static void Bind(sqlite3_stmt* s, int i, int64_t v) { sqlite3_bind_int64(s, i, v); }
    static int64_t Read(sqlite3_stmt* s, int i) { return sqlite3_column_int64(s, i); }
};
template <>
struct ColumnTraits<std::string> {
    static constexpr const char* decl = "varchar";
    static void Bind(sqlite3_stmt* s, int i, const std::string& v) {
        sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    static std::string Read(sqlite3_stmt* s, int i) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, i))) : std::string();
    }
};
template <>
struct ColumnTraits<Blob> {
    static constexpr const char* decl = "blob";
    static void Bind(sqlite3_stmt* s, int i, const Blob& v) {
        if (v.empty())
            sqlite3_bind_zeroblob(s, i, 0);
        else
            sqlite3_bind_blob(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    static Blob Read(sqlite3_stmt* s, int i) {
        const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(s, i));
        const int n = sqlite3_column_bytes(s, i);
        return p && n > 0 ? Blob(p, p + n) : Blob();
    }
};

// An absent blob is stored as NULL.
template <>
struct ColumnTraits<std::optional<Blob>> {
    static constexpr const char* decl = "blob";
    static void Bind(sqlite3_stmt* s, int i, const std::optional<Blob>& v) {
        if (v)
            ColumnTraits<Blob>::Bind(s, i, *v);
        else
            sqlite3_bind_null(s, i);
    }
    static std::optional<Blob> Read(sqlite3_stmt* s, int i) { return ColumnTraits<Blob>::Read(s, i); }
};

enum ColumnFlags : unsigned {
    kNoFlags = 0,
    kPrimaryKey = 1,
    kAutoIncrement = 2,  // assigned by the database on insert and copied back
    kNotNull = 4,
};

struct ColumnDesc {
    std::string name;
    std::string decl;
    unsigned flags = kNoFlags;
    std::function<void(sqlite3_stmt*, int, const void*)> bind;
    // Reads a non-null column value into the row.
    std::function<void(sqlite3_stmt*, int, void*)> read;
    std::function<DbValue(const void*)> get;
    std::function<void(void*, int64_t)> setInteger;  // integer columns only
    bool Is(ColumnFlags f) const { return (flags & f) != 0; }
};

template <class T, class M>
ColumnDesc Column(const char* name, M T::*member, unsigned flags = kNoFlags) {
    ColumnDesc c;
    c.name = name;
    c.decl = ColumnTraits<M>::decl;
    c.flags = flags;
    c.bind = [member](sqlite3_stmt* s, int i, const void* row) {
        ColumnTraits<M>::Bind(s, i, static_cast<const T*>(row)->*member);
    };
    c.read = [member](sqlite3_stmt* s, int i, void* row) {
        static_cast<T*>(row)->*member = ColumnTraits<M>::Read(s, i);
    };
    if constexpr (std::is_constructible_v<DbValue, M>)
        c.get = [member](const void* row) { return DbValue(static_cast<const T*>(row)->*member); };
    if constexpr (std::is_integral_v<M>)
        c.setInteger = [member](void* row, int64_t v) { static_cast<T*>(row)->*member = static_cast<M>(v); };
    return c;
}

// One row type's table: its columns and the statements made from them.
class RowDescriptor {
public:
    RowDescriptor(std::string table, std::vector<ColumnDesc> columns);

    const std::string& table() const { return table_; }
    const std::vector<ColumnDesc>& columns() const { return columns_; }
    int keyIndex() const { return key_; }
    const ColumnDesc& key() const;
    // The column of that name; an unknown name fails as SQLite would.
    const ColumnDesc& column(std::string_view name) const;
    int FindColumn(std::string_view name) const;
    // The column declaration as it goes into CREATE TABLE and ALTER TABLE.
    std::string ColumnDefinition(const ColumnDesc& c) const;

    std::string createSql, insertOrReplaceSql, insertSql, updateSql, findSql, deleteSql, selectAllSql, firstSql;

private:
    std::string table_;
    std::vector<ColumnDesc> columns_;
    int key_ = -1;
};

// A table name or column name between double quotes.
std::string QuoteName(std::string_view name);

}  // namespace storage
