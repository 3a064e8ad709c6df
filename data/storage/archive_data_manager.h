#pragma once
// The save database service. Init (main thread) opens "archiveData.ga" in the
// data folder and hands the file check and the table creation to a pool
// worker; AwaitInit completes once that worker has finished, or has failed
// (InitFailed). Row operations route to the table selected by an ArchiveEnum
// number and keep the sync flags; changes from the scripts go through the
// save queue, one transaction per job. Every use after AwaitInit is on the
// main thread.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "data/storage/archive_tables.h"
#include "data/storage/save_data_queue.h"
#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"

namespace ArchiveSQL {

// Exchange hooks of the save data with the server; the scripts carry out the
// exchange, so these do nothing and nothing calls them.
struct DataSynchronization {
    static void ArchiveDataCheckRequest() {}
    static void ArchiveDataCheckResponse() {}
    static void ArchiveDataSyncRequest() {}
    static void ArchiveDataSyncResponse() {}
    static void ArchiveUpdateRequest() {}
    static void ArchiveUpdateResponse() {}
};

class ArchiveDataManager final : public Global::SingletonInstanceBase,
                                 public std::enable_shared_from_this<ArchiveDataManager> {
public:
    static constexpr const char* dbName = "archiveData.ga";
    static constexpr const char* oldDbName = "archiveDataNew.sqlite";
    using TransactionOrder = std::pair<uint16_t, std::vector<uint8_t>>;

    // The folder of the file: the persistent data folder joined with "data"
    // unless replaced (the file manager's data folder, tests).
    static std::string DataDir();
    static void DataDir(std::string folder);
    // The loading stopwatch's moment 1008 of stream 1, with its text; called
    // on the preparing worker (installed by the stopwatch service).
    static inline std::function<void(const std::string&)> watchLoading;

    ArchiveDataManager();
    ~ArchiveDataManager() override;

    void Init() override;
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized.load(); }
    bool IsDBPass() const { return _isDBPass.load(); }
    // The worker failed unexpectedly; start-up logs it and goes on.
    bool InitFailed() const { return _initFailed.load(); }
    Framework::Tasks::Task<void> AwaitInit();

    // Wiping and repair.
    void DeleteAllArchiveData(bool isQuitDeleteData);
    void DeleteAllArchiveTable(bool isQuitDeleteData);
    void DeleteAllArchiveDataForQA(bool isQuitDeleteData);
    void TryCreateNewTable();

    static void LogFunc(const std::function<std::string()>& producer);
    // The text of ArchiveUtility::GetDBPassword (never applied to a file).
    std::string TestGetDBPassword() const;
    // The scripts may replace the open file; every table then uses the new one.
    void ReplaceConnection(std::shared_ptr<ArchiveConnection> connection);

    // Row operations (ArchiveEnum number first).
    bool CheckIsArchiveExist(int32_t archiveTypeId, int64_t key);
    ArchiveRow GetArchiveDataByTypeKey(int32_t archiveTypeId, int64_t longKey);
    void InsertArchiveData(int32_t archiveType, const ArchiveRow& row);
    void InsertMultiArchiveData(int32_t archiveTypeId, const std::vector<ArchiveRow>& rows);
    void UpdateArchiveData(int32_t archiveType, const ArchiveRow& row);
    void UpdateMultiArchiveData(int32_t archiveTypeId, const std::vector<ArchiveRow>& rows);
    ArchiveRow GetFirstArchiveDataByType(int32_t archiveTypeId);
    void DeleteArchiveData(int32_t archiveTypeId);
    void ArchiveUpgrade(int32_t archiveType);
    std::shared_ptr<std::vector<LegacyData>> GetAllLegacyDataList();
    std::shared_ptr<std::vector<TableModifyData>> GetAllModifyDataList();
    std::vector<ArchiveRow> GetDataBaseList() const { return {}; }
    std::shared_ptr<IdentifierData> GetIdentifierData();
    // The archives not yet acknowledged by the server; none when there are none.
    std::shared_ptr<std::vector<LegacyData>> GetSyncData();
    void ResetModifySyncData();
    void SetSyncAllType();
    const std::vector<TableModifyData>& waitSyncModifyDataList() const { return _waitSyncModifyDataList; }

    // Save queue entries; each completes when its job has ended or was dropped.
    using Callback = std::function<void(bool)>;
    Framework::Tasks::Task<void> RunInTransactionForClearSQLiteOldDataAsync(Callback action);
    Framework::Tasks::Task<void> RunInTransactionForUpdateVersionDataAsync(Callback action, ArchiveRow curVersionData,
                                                                           ArchiveRow curData);
    Framework::Tasks::Task<void> RunInTransactionForCheckPullAllCustomDataToSQ(Callback action,
                                                                               std::vector<ArchiveRow> typeDataList,
                                                                               std::vector<ArchiveRow> modifyDataList);
    Framework::Tasks::Task<void> RunInTransactionForResetModifySyncData(Callback action);
    Framework::Tasks::Task<void> RunInTransactionForUpdateDataAsync(Callback action, std::vector<ArchiveRow> typeDataList,
                                                                    std::vector<ArchiveRow> modifyDataList,
                                                                    bool isServerData);
    // Runs the work (told true) in one transaction at once; false, after a
    // rollback and a report, when any step failed. The work never runs twice.
    Framework::Tasks::Task<bool> RunInTransactionInternal(Callback action);
    bool IsInTransaction() const;

    // Transaction orders (any thread).
    static void PushTransactionToThread(uint16_t id, std::vector<uint8_t> message);
    // The oldest order, or false and the empty order.
    static bool TryTakeTransactionOrder(TransactionOrder& order);
    static size_t TransactionOrderCount();

    // Reports an SQLite failure (sets IsFull / IsCannotOpen) under its result name.
    void ReportSqliteError(const std::exception& e, const std::string& prefix = "SQL ",
                           const std::string& keyWithoutCode = "sqlite");

    std::shared_ptr<ArchiveConnection> m_connection;
    std::map<ArchiveEnum, std::shared_ptr<IArchiveBase>> m_archiveController;
    std::string dbPath;
    std::atomic<bool> IsFull{false};
    std::atomic<bool> IsCannotOpen{false};
    SaveDataQueue& saveDataQueue() { return *_saveDataQueue; }

private:
    std::shared_ptr<ArchiveConnection> OpenConnection();
    void CheckDB();
    void ArchiveCreateTable();
    void QuitDelete(bool alsoOld, const char* what);
    IArchiveBase* Table(int32_t number);
    // Logs "<operation>, ArchiveEnum type not found ->" and the name when there is none.
    IArchiveBase* Table(int32_t number, const char* operation);
    Framework::Tasks::Task<void> Enter(std::shared_ptr<SaveData> record);

    std::unique_ptr<SaveDataQueue> _saveDataQueue;
    std::atomic<bool> _isInitialized{false};
    std::atomic<bool> _isDBPass{false};
    std::atomic<bool> _initFailed{false};
    std::vector<TableModifyData> _waitSyncModifyDataList;
};

}  // namespace ArchiveSQL
