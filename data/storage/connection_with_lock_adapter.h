/*
 * Adds typed row access to the descriptor-driven SQLiteConnection. Each row type supplies table
 * and column names through T::Descriptor(); names are quoted into the SQL text, while values
 * travel as bound parameters. Reads that can return several rows go through Select, which builds
 * one T per result row. ConnectionWithLockAdapter holds the connection by shared pointer and
 * forwards calls to it, so behaviour is decided in the connection classes.
 */
#pragma once
// The locked connection over rows keyed by PrimaryKeyType, and the typed
// facade that the table handles, the database objects and the save database
// hold. Row operations take the row type as a template argument; field names
// of the filtered operations must be columns of that row type.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/storage/sqlite_connection.h"

namespace storage {

// A declaration is enough, since the adapter only names shared pointers to this type.
template <class PrimaryKeyType>
class IDBDataHandle;

// No member depends on PrimaryKeyType: keys are passed as DbValue, and the parameter merely makes
// connections for different key types distinct.
template <class PrimaryKeyType>
class SQLiteConnectionWithLock : public SQLiteConnection {
public:
    using SQLiteConnection::SQLiteConnection;

    template <class T>
    int CreateTable() {
        // The base class must be named: this template hides the base method of the same name, and
        // an unqualified call would find only the template. The same holds for the other wrappers
        // that share a name with the base.
        return SQLiteConnection::CreateTable(T::Descriptor());
    }
    template <class T>
    int DeleteTable() {
        return SQLiteConnection::DeleteTable(T::Descriptor());
    }
    // The key written is the one the row carries; pk is not consulted.
    template <class T>
    int InsertOrReplace(const DbValue& /*pk*/, const T& obj) {
        return SQLiteConnection::InsertOrReplace(T::Descriptor(), &obj);
    }
    template <class T>
    int UpdateItem(const T& obj) {
        return SQLiteConnection::UpdateItem(T::Descriptor(), &obj);
    }
    template <class T>
    std::optional<T> FindValue(const DbValue& pk) {
        // T must be default-constructible, because the base fills an existing object through its
        // address.
        T row{};
        if (!SQLiteConnection::FindValue(T::Descriptor(), pk, &row)) return std::nullopt;
        return row;
    }
    template <class T>
    int Delete(const DbValue& primaryKey) {
        return SQLiteConnection::Delete(T::Descriptor(), primaryKey);
    }
    // T plays no part in the count; tableName alone selects the table.
    template <class T>
    int Count(const std::string& tableName) {
        return SQLiteConnection::Count(tableName);
    }
    template <class T>
    void DeleteAllData(const std::string& tableName) {
        SQLiteConnection::DeleteAllData(tableName);
    }
    template <class T>
    std::optional<T> GetFirstData(const std::string& /*tableName*/) {
        // The descriptor's firstSql decides which row counts as first, and the table name argument
        // is ignored. Whatever rows that statement returns are all read before the front one is
        // moved out.
        auto rows = Select<T>(T::Descriptor().firstSql, {});
        if (rows.empty()) return std::nullopt;
        return std::move(rows.front());
    }
    template <class T>
    std::vector<T> GetAllData(const std::string& tableName) {
        // SQLite cannot bind an identifier as a parameter, so the table name has to be quoted into
        // the text. No ORDER BY is given, so callers must not rely on the row order.
        return Select<T>("SELECT * FROM " + QuoteName(tableName), {});
    }
    template <class T>
    std::vector<T> Query(const std::string& tableName, const std::string& fieldName, const DbValue& equalValue) {
        // The SQL uses the name from the descriptor, not the caller's string. As SQL equality does
        // not match NULL, rows with NULL in this column are left out.
        const auto& c = T::Descriptor().column(fieldName);
        return Select<T>("SELECT * FROM " + QuoteName(tableName) + " WHERE " + QuoteName(c.name) + " = ?",
                         {equalValue});
    }
    template <class T>
    std::vector<T> QueryList(const std::string& tableName, const std::string& fieldName,
                             const std::vector<DbValue>& equalValues) {
        const auto& c = T::Descriptor().column(fieldName);
        if (equalValues.empty()) return {};
        // Each value takes one bound parameter, so the list length is subject to SQLite's limit on
        // parameters per statement.
        return Select<T>("SELECT * FROM " + QuoteName(tableName) + " WHERE " + QuoteName(c.name) + " IN (" +
                             Placeholders(equalValues.size()) + ")",
                         equalValues);
    }
    template <class T>
    void UpdateList(const std::string& tableName, const std::string& fieldName, const std::vector<DbValue>& equalValues,
                    const std::string& setFieldName, const DbValue& setValue) {
        const auto& c = T::Descriptor().column(fieldName);
        const auto& set = T::Descriptor().column(setFieldName);
        if (equalValues.empty()) return;
        // Parameters bind in the order of the question marks, and SET stands before WHERE. With
        // values 4 and 9 the text ends in "IN (?,?)" and the list is the new value, 4, 9.
        std::vector<DbValue> params{setValue};
        params.insert(params.end(), equalValues.begin(), equalValues.end());
        Execute("UPDATE " + QuoteName(tableName) + " SET " + QuoteName(set.name) + " = ? WHERE " + QuoteName(c.name) +
                    " IN (" + Placeholders(equalValues.size()) + ")",
                params);
    }
    // Has no WHERE clause, so each row of the table gets the value.
    template <class T>
    void UpdateAll(const std::string& tableName, const std::string& setFieldName, const DbValue& setValue) {
        const auto& set = T::Descriptor().column(setFieldName);
        Execute("UPDATE " + QuoteName(tableName) + " SET " + QuoteName(set.name) + " = ?", {setValue});
    }
    // Sets one column in the rows where every named column equals its value.
    template <class T>
    int UpdateWhere(const std::vector<std::pair<std::string, DbValue>>& equal, const std::string& setFieldName,
                    const DbValue& setValue) {
        const auto& d = T::Descriptor();
        std::string sql = "UPDATE " + QuoteName(d.table()) + " SET " + QuoteName(d.column(setFieldName).name) + " = ?";
        std::vector<DbValue> params{setValue};
        // The first condition opens with WHERE and later ones join with AND. For archiveType and
        // modifyCumulative this gives "WHERE archiveType = ? AND modifyCumulative = ?" apart from
        // quoting, bound after the new value. An empty list adds no condition, so the update then
        // covers the whole table.
        for (size_t i = 0; i < equal.size(); ++i) {
            sql += (i ? " AND " : " WHERE ") + QuoteName(d.column(equal[i].first).name) + " = ?";
            params.push_back(equal[i].second);
        }
        return Execute(sql, params);
    }
    // Reads the complete result into memory before returning, in the order the statement delivers
    // it. The statement must yield columns that belong to T's descriptor, since ReadRow fills the
    // row by that descriptor.
    template <class T>
    std::vector<T> Select(const std::string& sql, const std::vector<DbValue>& params) {
        std::vector<T> rows;
        const auto& d = T::Descriptor();
        QueryRows(d, sql, params, [&](sqlite3_stmt* s, const std::vector<int>& map) {
            T row{};
            ReadRow(d, s, map, &row);
            rows.push_back(std::move(row));
        });
        return rows;
    }

    // 3 gives "?,?,?" and 0 gives an empty string; the list operations return before calling it
    // with no values.
    static std::string Placeholders(size_t n) {
        std::string p;
        for (size_t i = 0; i < n; ++i) p += i ? ",?" : "?";
        return p;
    }
};

// Copies of an adapter share one connection, so closing it through one copy closes it for the
// others too.
template <class PrimaryKeyType>
class ConnectionWithLockAdapter {
public:
    using Connection = SQLiteConnectionWithLock<PrimaryKeyType>;
    // Accepted and carried, never invoked.
    using ExtendCreateTableCallback = std::function<void(Connection&)>;
    using Handles = std::vector<std::shared_ptr<IDBDataHandle<PrimaryKeyType>>>;

    // Opens the file at once; its folder must exist.
    ConnectionWithLockAdapter(const std::string& path, ExtendCreateTableCallback /*extendCreateTableCallback*/,
                              const Handles& /*handles*/, SQLiteConnection::Options options = {})
        : connectionWithLock(std::make_shared<Connection>(path, options)) {}

    // Public so that callers can reach operations the adapter does not forward, such as
    // UpdateWhere. The const fixes which connection is held, not the state of that connection.
    const std::shared_ptr<Connection> connectionWithLock;

    bool SkipLock() const { return connectionWithLock->SkipLock(); }
    void SkipLock(bool skip) { connectionWithLock->SkipLock(skip); }
    SQLiteConnection::Guard Lock() { return connectionWithLock->Lock(); }
    bool Open() const { return connectionWithLock->Open(); }
    void Close() { connectionWithLock->Close(); }
    template <class T>
    int CreateTable() {
        // The template keyword is required because the connection's type depends on
        // PrimaryKeyType; without it the "<" would parse as a comparison. InsertOrReplace and
        // UpdateItem deduce T from their argument and so do without it.
        return connectionWithLock->template CreateTable<T>();
    }
    template <class T>
    int DeleteTable() {
        return connectionWithLock->template DeleteTable<T>();
    }
    // The pk argument is passed along but has no effect on which row is written.
    template <class T>
    int InsertOrReplace(const DbValue& pk, const T& obj) {
        return connectionWithLock->InsertOrReplace(pk, obj);
    }
    template <class T>
    int Update(const T& obj) {
        return connectionWithLock->UpdateItem(obj);
    }
    template <class T>
    std::optional<T> Find(const DbValue& pk) {
        return connectionWithLock->template FindValue<T>(pk);
    }
    template <class T>
    int Delete(const DbValue& primaryKey) {
        return connectionWithLock->template Delete<T>(primaryKey);
    }
    bool IsTableExist(const std::string& tableName) { return connectionWithLock->IsTableExist(tableName); }
    template <class T>
    int Count(const std::string& tableName) {
        return connectionWithLock->template Count<T>(tableName);
    }
    template <class T>
    void DeleteAllData(const std::string& tableName) {
        connectionWithLock->template DeleteAllData<T>(tableName);
    }
    // The table name is forwarded, yet T alone determines the result.
    template <class T>
    std::optional<T> GetFirstData(const std::string& tableName) {
        return connectionWithLock->template GetFirstData<T>(tableName);
    }
    template <class T>
    std::vector<T> GetAllData(const std::string& tableName) {
        return connectionWithLock->template GetAllData<T>(tableName);
    }
    // Nothing in the adapter pairs these calls: whoever begins a transaction must commit it or
    // roll it back on every path, including when an exception is thrown.
    void BeginTransaction() { connectionWithLock->BeginTransaction(); }
    void Commit() { connectionWithLock->Commit(); }
    void Rollback() { connectionWithLock->Rollback(); }
    bool IsInTransaction() { return connectionWithLock->IsTransaction(); }
    template <class T>
    std::vector<T> Query(const std::string& tableName, const std::string& fieldName, const DbValue& equalValue) {
        return connectionWithLock->template Query<T>(tableName, fieldName, equalValue);
    }
    template <class T>
    std::vector<T> QueryList(const std::string& tableName, const std::string& fieldName,
                             const std::vector<DbValue>& equalValues) {
        return connectionWithLock->template QueryList<T>(tableName, fieldName, equalValues);
    }
    // An empty value list changes nothing. No row count comes back, so a caller cannot tell from
    // the call whether a row matched.
    template <class T>
    void UpdateList(const std::string& tableName, const std::string& fieldName, const std::vector<DbValue>& equalValues,
                    const std::string& setFieldName, const DbValue& setValue) {
        connectionWithLock->template UpdateList<T>(tableName, fieldName, equalValues, setFieldName, setValue);
    }
    template <class T>
    void UpdateAll(const std::string& tableName, const std::string& setFieldName, const DbValue& setValue) {
        connectionWithLock->template UpdateAll<T>(tableName, setFieldName, setValue);
    }
};

}  // namespace storage
