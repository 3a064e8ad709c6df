/*
 * Maps type-erased archive rows onto typed SQLite rows. Callers work through IArchiveBase and
 * ArchiveRow pointers; ArchiveTable casts each row to its concrete type, forwards to the
 * connection, and wraps results as ArchiveRow again. Subclasses adapt this through virtual hooks
 * for key lookup, preparation before a write and logging.
 */
#pragma once
// The save database's table objects: one per table, each holding the
// manager's connection. Operations that use the connection answer false, 0
// or nothing while none is held; SQLite's errors reach the caller (inside a
// save job they roll the job back).

#include <memory>
#include <optional>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "data/storage/archive_data.h"
#include "data/storage/connection_with_lock_adapter.h"
#include "runtime/logging/debug.h"

namespace ArchiveSQL {

using ArchiveConnection = storage::ConnectionWithLockAdapter<uint32_t>;

// Lets tables of different row types be handled alike. An ArchiveRow does not show its concrete
// type, so an implementation has to check it before use.
class IArchiveBase {
public:
    virtual ~IArchiveBase() = default;
    virtual void CreateTable() = 0;
    virtual std::string GetTableName() const = 0;
    // Empty by default, like ArchiveUpgrade, so a table without schema or data migration need not
    // override it.
    virtual void AlterTable() {}
    virtual void DropTable() = 0;
    virtual void ArchiveUpgrade() {}
    virtual std::vector<ArchiveRow> QueryArchiveData() = 0;
    virtual bool CheckIsArchiveExistByKey(int64_t key) = 0;
    virtual ArchiveRow GetArchiveByKey(int64_t longKey) = 0;
    virtual void InsertArchiveData(const ArchiveRow& row) = 0;
    virtual void InsertArchiveMultiData(const std::vector<ArchiveRow>& rows) = 0;
    virtual void DeleteArchiveAllData() = 0;
    virtual bool IsTableExist() = 0;
    virtual int32_t GetTotalCount() = 0;
    virtual void UpdateArchiveData(const ArchiveRow& row) = 0;
    virtual ArchiveRow GetFirstArchiveData() = 0;
    virtual void SetDBBase(std::shared_ptr<ArchiveConnection> connection) = 0;
};

// Row must offer a static Descriptor() that names its table, and must be reachable by dynamic_cast
// from what an ArchiveRow points to.
template <class Row>
class ArchiveTable : public IArchiveBase {
public:
    explicit ArchiveTable(std::shared_ptr<ArchiveConnection> connection) : m_connection(std::move(connection)) {}

    void CreateTable() override {
        if (m_connection) m_connection->CreateTable<Row>();
    }
    std::string GetTableName() const override { return Row::Descriptor().table(); }
    void DropTable() override { Require().template DeleteTable<Row>(); }
    std::vector<ArchiveRow> QueryArchiveData() override {
        if (!m_connection) return {};
        return Wrap(m_connection->GetAllData<Row>(GetTableName()));
    }
    bool CheckIsArchiveExistByKey(int64_t key) override {
        return m_connection && m_connection->Find<Row>(LookupKey(key)).has_value();
    }
    // A missing key and a missing connection both give a null row. With the default LookupKey,
    // 4294967301 finds the same row as 5, since the cast to uint32_t drops the upper 32 bits.
    ArchiveRow GetArchiveByKey(int64_t longKey) override {
        if (!m_connection) return nullptr;
        auto row = m_connection->Find<Row>(LookupKey(longKey));
        return row ? std::make_shared<Row>(std::move(*row)) : nullptr;
    }
    // An existing row with the same key is rewritten, else the row is added.
    void InsertArchiveData(const ArchiveRow& row) override { Write(row); }
    void UpdateArchiveData(const ArchiveRow& row) override { Write(row); }
    // Null pointers and rows of another type are skipped, whereas a single write throws for them.
    // No transaction is opened at this level, so undoing the earlier rows after a failure depends
    // on one the caller holds.
    void InsertArchiveMultiData(const std::vector<ArchiveRow>& rows) override {
        if (!m_connection) return;
        for (const auto& r : rows)
            if (auto* typed = dynamic_cast<Row*>(r.get())) {
                Prepare(*typed);
                m_connection->InsertOrReplace<Row>(storage::DbValue(), *typed);
            }
    }
    void DeleteArchiveAllData() override { Require().template DeleteAllData<Row>(GetTableName()); }
    bool IsTableExist() override {
        if (!m_connection) return false;
        const bool exists = m_connection->IsTableExist(GetTableName());
        LogTableExist(exists);
        return exists;
    }
    int32_t GetTotalCount() override {
        if (!m_connection) return 0;
        const int32_t n = m_connection->Count<Row>(GetTableName());
        Debug::Log(" " + GetTableName() + "  GetTotalCount:  " + std::to_string(n) + " ");
        return n;
    }
    ArchiveRow GetFirstArchiveData() override {
        if (!m_connection) return nullptr;
        auto row = m_connection->GetFirstData<Row>(GetTableName());
        return row ? std::make_shared<Row>(std::move(*row)) : nullptr;
    }
    void SetDBBase(std::shared_ptr<ArchiveConnection> connection) override { m_connection = std::move(connection); }

    // Null until a connection is given, and null again if SetDBBase passes none, so code that uses
    // it tests it first or goes through Require.
    std::shared_ptr<ArchiveConnection> m_connection;

protected:
    // The key a 64-bit key names: its low 32 bits unless a table says otherwise.
    virtual storage::DbValue LookupKey(int64_t key) const { return storage::DbValue(static_cast<uint32_t>(key)); }
    // Runs just before the write on the caller's own object, not on a copy, so changes made by an
    // override remain visible to the caller.
    virtual void Prepare(Row&) {}
    virtual void LogTableExist(bool exists) {
        Debug::Log("IsTableExist [ " + GetTableName() + " ] : " + (exists ? "True" : "False") + " ");
    }
    // Turns a missing connection into an exception, for operations such as dropping or clearing a
    // table, which could otherwise return as if they had done their work.
    ArchiveConnection& Require() {
        if (!m_connection) throw storage::SqliteException(SQLITE_MISUSE, "save database has no connection");
        return *m_connection;
    }
    // Taking the vector by value lets each row be moved into its own shared object; the order is
    // kept.
    static std::vector<ArchiveRow> Wrap(std::vector<Row> rows) {
        std::vector<ArchiveRow> out;
        out.reserve(rows.size());
        for (auto& r : rows) out.push_back(std::make_shared<Row>(std::move(r)));
        return out;
    }

private:
    void Write(const ArchiveRow& row) {
        // The cast of a null pointer yields null, so a null row throws just like one of another
        // type. This check precedes the connection test, so a wrong row throws even while no
        // connection is held.
        auto* typed = dynamic_cast<Row*>(row.get());
        if (!typed) throw std::invalid_argument("not a " + GetTableName() + " row");
        if (!m_connection) return;
        Prepare(*typed);
        m_connection->InsertOrReplace<Row>(storage::DbValue(), *typed);
    }
};

class LegacyArchive final : public ArchiveTable<LegacyData> {
public:
    using ArchiveTable::ArchiveTable;
    // Every row; none without a connection.
    std::shared_ptr<std::vector<LegacyData>> QueryLegacyData();
    std::vector<LegacyData> SelectSyncDataList(const std::set<uint32_t>& types);

protected:
    void LogTableExist(bool exists) override;
};

// Holds a single row in practice, because Prepare pins the id to 1 on each write through the table
// interface; existence is therefore a matter of the row count.
class IdentifierArchive final : public ArchiveTable<IdentifierData> {
public:
    using ArchiveTable::ArchiveTable;
    // Key 1, and a GUID, device id, fingerprint and environment where missing.
    static void SetDefaultData(IdentifierData& row);
    // Whether any identifier row exists, whatever the key.
    bool CheckIsArchiveExistByKey(int64_t key) override;

protected:
    // Passes all 64 bits on, so a large key is not folded onto a smaller one.
    storage::DbValue LookupKey(int64_t key) const override { return storage::DbValue(key); }
    void Prepare(IdentifierData& row) override { SetDefaultData(row); }
};

// Keeps one row per archive type, with a change counter and a needSync flag; archiveType serves as
// the lookup key.
class TableModifyArchive final : public ArchiveTable<TableModifyData> {
public:
    using ArchiveTable::ArchiveTable;
    // The largest signed 64-bit counter wraps to 0.
    static void CheckData(TableModifyData& row);
    std::vector<TableModifyData> QueryTableModifyData();
    // Gives null when the connection is missing or does not open, where QueryTableModifyData
    // throws for a missing one.
    std::shared_ptr<std::vector<TableModifyData>> QueryTableModifyDataList();
    std::optional<TableModifyData> GetArchiveDataByKey(uint32_t key);
    std::shared_ptr<std::vector<TableModifyData>> GetSyncModifyDataList();
    // Clears needSync on each listed archive whose counter is still the listed one.
    void ResetModifySyncDataList(const std::vector<TableModifyData>& rows);
    void SetSyncAllType();
    // Acknowledges one archive by its counter.
    void ResetModifySyncData(const TableModifyData* row);

protected:
    void Prepare(TableModifyData& row) override { CheckData(row); }
};

}  // namespace ArchiveSQL
