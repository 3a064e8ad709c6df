/*
 * Opens the save database, has a pool worker check and prepare it, and routes row operations by
 * number to one table object per ArchiveEnum value. The tables share m_connection, so whatever
 * replaces the connection also has to hand the new one to the tables. CheckDB decides IsDBPass,
 * and table creation, wiping and several row operations do nothing until it is true. Script
 * changes become pooled records that enter the save queue, while RunInTransactionInternal does the
 * begin, work, commit or rollback on the spot. The transaction orders at the end are a separate
 * process-wide queue with its own lock and do not touch the database.
 */
#include "data/storage/archive_data_manager.h"

#include <filesystem>
#include <set>

#include "data/storage/archive_manager.h"
#include "engine/application.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/multithread_async_op.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"

namespace ArchiveSQL {

namespace fs = std::filesystem;
using Framework::Tasks::Task;

namespace {
// Guards DirOverride. Being a function-local static, it is built on the first call and is ready
// even for a caller that runs during static initialisation.
std::mutex& DirMutex() {
    static std::mutex m;
    return m;
}
// An empty string means the folder was not replaced, so passing an empty folder to DataDir brings
// the default back. It hands out a bare reference, so DirMutex has to be held while it is used.
std::string& DirOverride() {
    static std::string d;
    return d;
}

// The transaction orders, shared by every manager.
std::mutex lockObj;
// Orders enter at the back and leave at the front, which keeps them in the order of arrival. Hold
// lockObj for as long as the returned reference is in use.
std::deque<ArchiveDataManager::TransactionOrder>& transactionOrders() {
    static std::deque<ArchiveDataManager::TransactionOrder> q;
    return q;
}
// Written to the taker's variable when nothing waits. An order with number 0 and no bytes could
// also be pushed, so the returned bool tells the two apart, not the value.
const ArchiveDataManager::TransactionOrder emptyOrder{0, {}};

// Deletes a database file together with its side files. Callers close the connection first when
// the file is the open one.
void RemoveIfThere(const fs::path& p) {
    std::error_code ec;
    // Failing to remove the main file throws and ends in the caller's catch. The side files below
    // use an error code instead, because they are often absent and that is no failure.
    if (fs::exists(p, ec)) fs::remove(p);
    // The WAL side files go with their database.
    fs::remove(p.string() + "-wal", ec);
    fs::remove(p.string() + "-shm", ec);
}
}  // namespace

// Returns a copy made under the lock, so a later change of the folder does not affect a path
// already handed out. Init reads it once, so the folder has to be replaced before Init.
std::string ArchiveDataManager::DataDir() {
    std::lock_guard<std::mutex> lock(DirMutex());
    if (!DirOverride().empty()) return DirOverride();
    return (fs::path(engine::Application::persistentDataPath()) / "data").string();
}

void ArchiveDataManager::DataDir(std::string folder) {
    std::lock_guard<std::mutex> lock(DirMutex());
    DirOverride() = std::move(folder);
}

ArchiveDataManager::ArchiveDataManager() = default;
// The tables hold the same connection, and others may too, so dropping our reference might not
// release the file. Closing it explicitly does not depend on who else still refers to it.
ArchiveDataManager::~ArchiveDataManager() {
    if (m_connection) m_connection->Close();
}

// The text is built by a callback that runs when both log switches are on, so a switched-off log
// costs no string work. An empty producer is ignored.
void ArchiveDataManager::LogFunc(const std::function<std::string()>& producer) {
    if (!producer || !storage::ArchiveManager::EnableLog.load() || !ZBDebug::EnableLog.load()) return;
    ZBDebug::Log("ArchiveDataManager " + producer());
}

// Builds a new connection object with its own row adapters for the current dbPath. Init and
// TryCreateNewTable both come through here, so a replaced file is opened the same way as the first
// one.
std::shared_ptr<ArchiveConnection> ArchiveDataManager::OpenConnection() {
    ArchiveConnection::Handles handles{std::make_shared<storage::DBDataHandleAdapter<IdentifierData, uint32_t>>(),
                                       std::make_shared<storage::DBDataHandleAdapter<LegacyData, uint32_t>>(),
                                       std::make_shared<storage::DBDataHandleAdapter<TableModifyData, uint32_t>>()};
    return std::make_shared<ArchiveConnection>(dbPath, [](ArchiveConnection::Connection&) {}, handles);
}

// The manager has to be owned by a shared_ptr already, since the hook and the worker below take
// their references from weak_from_this. The queue, the connection and the table map are complete
// before the worker starts, because it reads them without a lock.
void ArchiveDataManager::Init() {
    _saveDataQueue = std::make_unique<SaveDataQueue>(*this);
    dbPath = (fs::path(DataDir()) / dbName).string();
    LogFunc([&] { return "Init dbPath: " + dbPath; });
    const auto folder = fs::path(dbPath).parent_path();
    if (!fs::exists(folder)) fs::create_directories(folder);
    m_connection = OpenConnection();
    m_archiveController.clear();
    m_archiveController[ArchiveEnum::Legacy] = std::make_shared<LegacyArchive>(m_connection);
    m_archiveController[ArchiveEnum::Identifier] = std::make_shared<IdentifierArchive>(m_connection);
    m_archiveController[ArchiveEnum::TableModify] = std::make_shared<TableModifyArchive>(m_connection);
    LogFunc([] { return std::string("Init RegisterController"); });
    // The archive hooks ask this database whether an archive type is stored.
    std::weak_ptr<ArchiveDataManager> weak = weak_from_this();
    // The hook outlives this object in another singleton, so it holds a weak reference and answers
    // false once the manager is gone. Types of 0 or below are refused before the database is
    // asked, and until CheckDB has passed the answer is false as well.
    storage::ArchiveManager::Instance().archiveExistFunc = [weak](int32_t type) {
        auto m = weak.lock();
        return m && type > 0 && m->CheckIsArchiveExist(static_cast<int32_t>(ArchiveEnum::Legacy), type);
    };

    // The worker's lambda carries this strong reference, which keeps the manager alive until the
    // preparation has ended.
    auto self = weak_from_this().lock();
    Framework::Tasks::MultithreadAsyncOp::Execute([this, self] {
        try {
            const auto watch = watchLoading;
            if (watch) watch("SQLite RegisterController");
            // Has to come before ArchiveCreateTable, which does nothing unless the check has
            // passed.
            CheckDB();
            if (watch) watch("SQLite CheckDB");
            ArchiveCreateTable();
            if (watch) watch("SQLite ArchiveCreateTable");
            // Reached even when the file failed its check, because CheckDB and ArchiveCreateTable
            // report their own exceptions. Initialized therefore means that the preparation has
            // ended; IsDBPass tells whether the file can be used.
            _isInitialized.store(true);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("ArchiveDataManager init failed: ") + e.what());
            // Ends the wait in AwaitInit, which would otherwise go on yielding forever after an
            // unexpected failure.
            _initFailed.store(true);
        }
    });
}

// Gives way to other tasks between two looks at the flags instead of blocking the thread. Either
// flag ends the wait, so the caller still has to ask InitFailed or IsDBPass for the outcome.
Task<void> ArchiveDataManager::AwaitInit() {
    while (!_isInitialized.load() && !_initFailed.load()) co_await Framework::Tasks::CoScheduler::YieldTask();
}

// Tests whether the file can be read as a database by querying it. A missing table is no failure,
// so a brand-new file passes; an exception from one of the queries leaves IsDBPass false.
void ArchiveDataManager::CheckDB() {
    LogFunc([] { return std::string("CheckDB"); });
    _isDBPass.store(false);
    try {
        const bool identifierExist = m_archiveController[ArchiveEnum::Identifier]->IsTableExist();
        // The answers of these two queries are not needed; they run because a damaged file makes
        // them throw.
        m_archiveController[ArchiveEnum::Legacy]->IsTableExist();
        m_archiveController[ArchiveEnum::TableModify]->IsTableExist();
        _isDBPass.store(true);
        LogFunc([&] {
            return std::string(" identifierArchiveExist:  IsDBPass True 、 isIdentifierExist  ") +
                   (identifierExist ? "True" : "False") + " ";
        });
    } catch (const std::exception& e) {
        Debug::LogError(std::string("CheckDB  error ") + e.what());
        _isDBPass.store(false);
    }
}

// Adds the tables that are missing and leaves existing ones with their rows, so it can run at
// every start. An unchecked or failed file is not written to, and an exception is reported instead
// of passed on.
void ArchiveDataManager::ArchiveCreateTable() {
    LogFunc([&] {
        return std::string("ArchiveCreateTable m_archiveController: ") + (m_archiveController.empty() ? "False" : "True") +
               ", IsDBPass:" + (IsDBPass() ? "True" : "False");
    });
    if (m_archiveController.empty() || !IsDBPass()) return;
    try {
        for (auto& [kind, table] : m_archiveController)
            if (!table->IsTableExist()) table->CreateTable();
    } catch (const std::exception& e) {
        ReportSqliteError(e);
    }
}

// Turns an exception into a log entry. An SqliteException supplies its result name as the key and
// may raise IsCannotOpen or IsFull, which are not lowered again here; another exception is filed
// under keyWithoutCode.
void ArchiveDataManager::ReportSqliteError(const std::exception& e, const std::string& prefix,
                                           const std::string& keyWithoutCode) {
    std::string key = keyWithoutCode;
    int64_t space = -1;
    if (const auto* se = dynamic_cast<const storage::SqliteException*>(&e)) {
        key = storage::SqliteResultName(se->Code());
        if (se->Code() == SQLITE_CANTOPEN) {
            IsCannotOpen.store(true);
            // Free space is asked for when the file cannot be opened. In the other cases it stays
            // -1, meaning not measured.
            space = Core::PlatformTool::Instance()->getFreeStorageSpace();
        } else if (se->Code() == SQLITE_FULL) {
            IsFull.store(true);
        }
    }
    // The default prefix puts the free space where other prefixes put the key. A full disk gives
    // "SQL -1:" and the message, while a non-SQLite failure in TryCreateNewTable gives "SQL-del
    // sqlite-del:" and the message.
    const std::string text = prefix == "SQL " ? "SQL " + std::to_string(space) + ":" + e.what() + " "
                                              : prefix + key + ":" + e.what() + " ";
    ZBDebug::LogExceptionWithoutWriting(key, text, nullptr, false);
}

// Replaces the file by an empty one with fresh tables; all stored rows are lost. Without an
// existing file nothing happens, so this does not bring back a database that QuitDelete has
// removed.
void ArchiveDataManager::TryCreateNewTable() {
    if (dbPath.empty() || !fs::exists(dbPath)) return;
    try {
        if (m_connection) m_connection->Close();
        RemoveIfThere(dbPath);
        m_connection = OpenConnection();
        // The tables still point at the closed connection, so they have to be switched before
        // ArchiveCreateTable works through them.
        for (auto& [kind, table] : m_archiveController) table->SetDBBase(m_connection);
        ArchiveCreateTable();
    } catch (const std::exception& e) {
        ReportSqliteError(e, "SQL-del ", "sqlite-del");
    }
}

// Removes the file for good, without a new connection. A missing current file ends the method at
// once, so the old database next to it then stays even with alsoOld set.
void ArchiveDataManager::QuitDelete(bool alsoOld, const char* what) {
    if (dbPath.empty() || !fs::exists(dbPath)) return;
    try {
        if (m_connection) m_connection->Close();
        // From here on the operations that ask IsDBPass return early instead of reaching for the
        // deleted file.
        _isDBPass.store(false);
        RemoveIfThere(dbPath);
        if (alsoOld) RemoveIfThere(fs::path(dbPath).parent_path() / oldDbName);
    } catch (const std::exception& e) {
        Debug::Log(std::string(" ") + what + "  Exception :  " + e.what());
    }
}

// Empties the tables row by row and keeps the file; when that fails, the whole file is replaced
// instead. The quit step stands outside the IsDBPass test, so a file that failed its check is
// deleted too.
void ArchiveDataManager::DeleteAllArchiveData(bool isQuitDeleteData) {
    if (IsDBPass()) {
        try {
            for (auto& [kind, table] : m_archiveController) table->DeleteArchiveAllData();
        } catch (const std::exception& e) {
            // Built here and not through ReportSqliteError, so a failed wipe puts the result name
            // into the text and leaves IsFull and IsCannotOpen as they are.
            std::string key = "sqlite";
            if (const auto* se = dynamic_cast<const storage::SqliteException*>(&e))
                key = storage::SqliteResultName(se->Code());
            ZBDebug::LogExceptionWithoutWriting(key, "SQL " + key + ":" + e.what() + " ", nullptr, false);
            TryCreateNewTable();
        }
    }
    if (isQuitDeleteData) QuitDelete(true, "DeleteAllArchiveData");
}

// Drops the tables themselves, not just their rows. There is no catch here, so an exception from a
// drop reaches the caller and the file step does not run. The old database file is kept in either
// case.
void ArchiveDataManager::DeleteAllArchiveTable(bool isQuitDeleteData) {
    if (IsDBPass())
        for (auto& [kind, table] : m_archiveController) table->DropTable();
    if (isQuitDeleteData) QuitDelete(false, "DeleteAllArchiveTable");
}

// Goes straight to a new file instead of deleting rows first.
void ArchiveDataManager::DeleteAllArchiveDataForQA(bool isQuitDeleteData) {
    if (IsDBPass()) TryCreateNewTable();
    if (isQuitDeleteData) QuitDelete(true, "DeleteAllArchiveData");
}

// The destructor closes the same connection again, so Close has to bear a second call.
void ArchiveDataManager::OnDestroy() {
    if (m_connection) m_connection->Close();
}

std::string ArchiveDataManager::TestGetDBPassword() const { return ArchiveUtility::GetDBPassword(); }

// Each table keeps its own reference to the connection, so setting the member alone would leave
// them on the former file. The former connection is not closed here.
void ArchiveDataManager::ReplaceConnection(std::shared_ptr<ArchiveConnection> connection) {
    m_connection = std::move(connection);
    for (auto& [type, table] : m_archiveController)
        if (table) table->SetDBBase(m_connection);
}

// The silent lookup, for callers that write their own message or none. A number outside the enum,
// such as 3, is simply not in the map and gives null.
IArchiveBase* ArchiveDataManager::Table(int32_t number) {
    auto it = m_archiveController.find(static_cast<ArchiveEnum>(number));
    return it == m_archiveController.end() ? nullptr : it->second.get();
}

IArchiveBase* ArchiveDataManager::Table(int32_t number, const char* operation) {
    IArchiveBase* t = Table(number);
    if (!t) Debug::LogError(std::string(operation) + ", ArchiveEnum type not found ->" + ArchiveEnumName(number));
    return t;
}

// Before the check has passed, the answer is false without a log entry. The key goes on in its
// full 64 bits; how much of it counts is up to the table.
bool ArchiveDataManager::CheckIsArchiveExist(int32_t archiveTypeId, int64_t key) {
    if (!IsDBPass()) return false;
    auto* t = Table(archiveTypeId, "CheckIsArchiveExist");
    if (!t) return false;
    return t->CheckIsArchiveExistByKey(key);
}

ArchiveRow ArchiveDataManager::GetArchiveDataByTypeKey(int32_t archiveTypeId, int64_t longKey) {
    auto* t = Table(archiveTypeId, "GetArchiveDataByTypeKey");
    if (!t) return nullptr;
    return t->GetArchiveByKey(longKey);
}

void ArchiveDataManager::InsertArchiveData(int32_t archiveType, const ArchiveRow& row) {
    auto* t = Table(archiveType, "InsertArchiveData");
    if (!t) return;
    t->InsertArchiveData(row);
}

void ArchiveDataManager::InsertMultiArchiveData(int32_t archiveTypeId, const std::vector<ArchiveRow>& rows) {
    // Looking the table up first logs an unknown number once under this name. Without it, every
    // row would log its own InsertArchiveData message.
    if (!Table(archiveTypeId, "InsertMultiArchiveData")) return;
    for (const auto& r : rows) InsertArchiveData(archiveTypeId, r);
}

void ArchiveDataManager::UpdateArchiveData(int32_t archiveType, const ArchiveRow& row) {
    if (!IsDBPass()) return;
    auto* t = Table(archiveType, "UpdateArchiveData");
    if (!t) return;
    t->UpdateArchiveData(row);
}

void ArchiveDataManager::UpdateMultiArchiveData(int32_t archiveTypeId, const std::vector<ArchiveRow>& rows) {
    if (!IsInitialized()) return;
    auto* t = Table(archiveTypeId, "UpdateMultiArchiveData");
    if (!t) return;
    for (const auto& r : rows) t->UpdateArchiveData(r);
}

ArchiveRow ArchiveDataManager::GetFirstArchiveDataByType(int32_t archiveTypeId) {
    if (!IsDBPass()) return nullptr;
    auto* t = Table(archiveTypeId, "GetFirstArchiveDataByType");
    if (!t) return nullptr;
    return t->GetFirstArchiveData();
}

void ArchiveDataManager::DeleteArchiveData(int32_t archiveTypeId) {
    auto* t = Table(archiveTypeId, "DeleteArchiveData");
    if (!t) return;
    t->DeleteArchiveAllData();
}

void ArchiveDataManager::ArchiveUpgrade(int32_t archiveType) {
    auto* t = Table(archiveType, "ArchiveUpgrade");
    if (!t) return;
    t->ArchiveUpgrade();
}

std::shared_ptr<std::vector<LegacyData>> ArchiveDataManager::GetAllLegacyDataList() {
    // The cast of a null pointer is null again, so a missing table and one of another class end in
    // the same branch.
    auto* t = dynamic_cast<LegacyArchive*>(Table(0));
    if (!t) {
        Debug::LogError("GetLegacyList, ArchiveEnum type not found -> Legacy ");
        return nullptr;
    }
    return t->QueryLegacyData();
}

std::shared_ptr<std::vector<TableModifyData>> ArchiveDataManager::GetAllModifyDataList() {
    auto* t = dynamic_cast<TableModifyArchive*>(Table(2));
    return t ? t->QueryTableModifyDataList() : nullptr;
}

// With the table registered, the caller gets a record in any case: the stored row, or a made-up
// one marked by HaveData false. The made-up record is not saved, so two calls without a stored row
// return different GUIDs.
std::shared_ptr<IdentifierData> ArchiveDataManager::GetIdentifierData() {
    auto* t = dynamic_cast<IdentifierArchive*>(Table(1));
    if (!t) {
        Debug::LogError("GetIdentifierData, ArchiveEnum type not found -> Identifier ");
        return nullptr;
    }
    if (IsDBPass())
        if (auto stored = std::dynamic_pointer_cast<IdentifierData>(t->GetFirstArchiveData())) return stored;
    auto fresh = std::make_shared<IdentifierData>();
    IdentifierArchive::SetDefaultData(*fresh);
    // These two come after SetDefaultData so that they hold whatever defaults it has filled in.
    fresh->HaveData = false;
    fresh->DeviceIdHash = 0;
    return fresh;
}

// First half of the exchange with the server: reads the marked modification rows, remembers them,
// and returns the archives of those types. Null means that nothing is marked or a table is
// missing.
std::shared_ptr<std::vector<LegacyData>> ArchiveDataManager::GetSyncData() {
    auto* modify = dynamic_cast<TableModifyArchive*>(Table(2));
    auto* legacy = dynamic_cast<LegacyArchive*>(Table(0));
    if (!modify || !legacy) return nullptr;
    auto marked = modify->GetSyncModifyDataList();
    // Replaced at every call, even by an empty list, so a later ResetModifySyncData refers to the
    // latest read alone.
    _waitSyncModifyDataList = marked ? *marked : std::vector<TableModifyData>{};
    if (_waitSyncModifyDataList.empty()) return nullptr;
    std::set<uint32_t> types;
    for (const auto& r : _waitSyncModifyDataList) types.insert(r.archiveType);
    return std::make_shared<std::vector<LegacyData>>(legacy->SelectSyncDataList(types));
}

// Second half, after the server has acknowledged. It passes the rows as GetSyncData saw them,
// counters included, so an archive whose counter went from 20 to 21 in between keeps its mark.
void ArchiveDataManager::ResetModifySyncData() {
    auto* modify = dynamic_cast<TableModifyArchive*>(Table(2));
    if (!modify || _waitSyncModifyDataList.empty()) return;
    modify->ResetModifySyncDataList(_waitSyncModifyDataList);
}

void ArchiveDataManager::SetSyncAllType() {
    if (auto* modify = dynamic_cast<TableModifyArchive*>(Table(2))) modify->SetSyncAllType();
}

bool ArchiveDataManager::IsInTransaction() const { return m_connection && m_connection->IsInTransaction(); }

// The work runs once, inside the transaction. After a failure it is not run
// a second time with false: that run would repeat the work outside any
// transaction. The caller hears the failure through the result.
Task<bool> ArchiveDataManager::RunInTransactionInternal(Callback action) {
    // The body awaits nothing, so no other task of this thread can slip in between begin and
    // commit.
    bool ok = false;
    bool began = false;  // a refused begin leaves an open transaction of someone else alone
    try {
        // Thrown so that a missing connection takes the same reporting path as an SQLite failure
        // and also ends in false.
        if (!m_connection) throw storage::SqliteException(SQLITE_MISUSE, "save database has no connection");
        m_connection->BeginTransaction();
        began = true;
        if (action) action(true);
        m_connection->Commit();
        // Set after the commit, so a commit that throws still counts as a failure and is rolled
        // back below. An empty action commits an empty transaction and gives true.
        ok = true;
    } catch (const std::exception& e) {
        ReportSqliteError(e);
    } catch (...) {
        ZBDebug::LogExceptionWithoutWriting("sqlite", "SQL -1:unknown failure ", nullptr, false);
    }
    if (!ok && began && m_connection) {
        try {
            m_connection->Rollback();
        } catch (const std::exception& e) {
            // A failing rollback is reported too but does not escape; the caller still receives
            // false.
            ReportSqliteError(e);
        }
    }
    co_return ok;
}

Task<void> ArchiveDataManager::Enter(std::shared_ptr<SaveData> record) {
    return _saveDataQueue->EnterQueue(std::move(record));
}

// Like its siblings below, takes a record from the pool, fills it completely and then enters the
// queue. The action has not run when this returns; await the task for that.
Task<void> ArchiveDataManager::RunInTransactionForClearSQLiteOldDataAsync(Callback action) {
    auto r = _saveDataQueue->saveDataPoolManager().RequestBase();
    r->ProcessFunIndex(ProcessFunType::ClearSQLiteOldData);
    r->Callback(std::move(action));
    return Enter(r);
}

Task<void> ArchiveDataManager::RunInTransactionForUpdateVersionDataAsync(Callback action, ArchiveRow curVersionData,
                                                                         ArchiveRow curData) {
    auto r = _saveDataQueue->saveDataPoolManager().RequestUpdateVersion();
    r->ProcessFunIndex(ProcessFunType::UpdateVersionData);
    r->Callback(std::move(action));
    r->CurVersionData = std::move(curVersionData);
    r->CurData = std::move(curData);
    return Enter(r);
}

// Uses the same record class as RunInTransactionForUpdateDataAsync; the ProcessFunType tells the
// two jobs apart.
Task<void> ArchiveDataManager::RunInTransactionForCheckPullAllCustomDataToSQ(Callback action,
                                                                             std::vector<ArchiveRow> typeDataList,
                                                                             std::vector<ArchiveRow> modifyDataList) {
    auto r = _saveDataQueue->saveDataPoolManager().RequestUpdate();
    r->ProcessFunIndex(ProcessFunType::CheckPullAllCustomData);
    r->Callback(std::move(action));
    r->TypeDataList = std::move(typeDataList);
    r->ModifyDataList = std::move(modifyDataList);
    return Enter(r);
}

Task<void> ArchiveDataManager::RunInTransactionForResetModifySyncData(Callback action) {
    auto r = _saveDataQueue->saveDataPoolManager().RequestBase();
    r->ProcessFunIndex(ProcessFunType::ResetModifySync);
    r->Callback(std::move(action));
    return Enter(r);
}

Task<void> ArchiveDataManager::RunInTransactionForUpdateDataAsync(Callback action, std::vector<ArchiveRow> typeDataList,
                                                                  std::vector<ArchiveRow> modifyDataList,
                                                                  bool isServerData) {
    auto r = _saveDataQueue->saveDataPoolManager().RequestUpdate();
    r->ProcessFunIndex(ProcessFunType::UpdateData);
    r->Callback(std::move(action));
    r->TypeDataList = std::move(typeDataList);
    r->ModifyDataList = std::move(modifyDataList);
    r->IsServerData = isServerData;
    return Enter(r);
}

void ArchiveDataManager::PushTransactionToThread(uint16_t id, std::vector<uint8_t> message) {
    std::lock_guard<std::mutex> lock(lockObj);
    transactionOrders().emplace_back(id, std::move(message));
}

// Taking and removing happen under one lock, so two threads cannot receive the same order.
bool ArchiveDataManager::TryTakeTransactionOrder(TransactionOrder& order) {
    std::lock_guard<std::mutex> lock(lockObj);
    if (transactionOrders().empty()) {
        // Overwrites whatever the caller's variable held, so an earlier order is not handled twice
        // by mistake.
        order = emptyOrder;
        return false;
    }
    order = std::move(transactionOrders().front());
    transactionOrders().pop_front();
    return true;
}

// The number may be out of date as soon as the lock is released; use the result of
// TryTakeTransactionOrder to learn whether there was an order.
size_t ArchiveDataManager::TransactionOrderCount() {
    std::lock_guard<std::mutex> lock(lockObj);
    return transactionOrders().size();
}

}  // namespace ArchiveSQL
