#pragma once
// The save queue: pooled job records run one at a time, in order, on the main
// thread, each inside one SQLite transaction; the caller's callback hears
// true when the job was committed and false once when it was rolled back.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "data/storage/archive_data.h"
#include "runtime/core/task.h"
#include "runtime/pools/general_pool.h"

namespace ArchiveSQL {

class ArchiveDataManager;

enum class ProcessFunType : int32_t {
    ClearSQLiteOldData = 0,
    UpdateVersionData = 1,
    CheckPullAllCustomData = 2,
    ResetModifySync = 3,
    UpdateData = 4,
};

class SaveData {
public:
    virtual ~SaveData() = default;
    virtual void Dispose() { Clear(); }
    virtual void OnReset4EnterObjectPool() { Clear(); }
    virtual void Clear() {
        _callback = nullptr;
        _processResult = false;
        _processEnd = false;
    }

    void Callback(std::function<void(bool)> cb) { _callback = std::move(cb); }
    ProcessFunType ProcessFunIndex() const { return _processFunIndex; }
    void ProcessFunIndex(ProcessFunType kind) { _processFunIndex = kind; }
    bool ProcessResult() const { return _processResult; }
    void SetResult(bool result) { _processResult = result; }
    bool ProcessEnd() const { return _processEnd; }

    // Runs the kind's work in a transaction, tells the callback, marks the end.
    Framework::Tasks::Task<void> ExeProcessFunc(ArchiveDataManager& manager);

private:
    std::function<void(bool)> _callback;
    ProcessFunType _processFunIndex = ProcessFunType::ClearSQLiteOldData;
    bool _processResult = false;
    bool _processEnd = false;
};

class UpdateVersionSaveData final : public SaveData {
public:
    void Clear() override {
        SaveData::Clear();
        CurVersionData = nullptr;
        CurData = nullptr;
    }
    ArchiveRow CurVersionData;
    ArchiveRow CurData;
};

class UpdateSaveData final : public SaveData {
public:
    void Clear() override {
        SaveData::Clear();
        TypeDataList.clear();
        ModifyDataList.clear();
        IsServerData = false;
    }
    std::vector<ArchiveRow> TypeDataList;
    std::vector<ArchiveRow> ModifyDataList;
    bool IsServerData = false;
};

class SaveDataPoolManager {
public:
    SaveDataPoolManager();
    std::shared_ptr<SaveData> RequestBase() { return BaseDataPool->Request(); }
    std::shared_ptr<UpdateVersionSaveData> RequestUpdateVersion() { return UpdateVersionSaveDataPool->Request(); }
    std::shared_ptr<UpdateSaveData> RequestUpdate() { return UpdateSaveDataPool->Request(); }
    // Back to the pool of its class, reset.
    void Release(const std::shared_ptr<SaveData>& record);
    void Dispose();

    std::unique_ptr<GeneralPool<SaveData>> BaseDataPool;
    std::unique_ptr<GeneralPool<UpdateVersionSaveData>> UpdateVersionSaveDataPool;
    std::unique_ptr<GeneralPool<UpdateSaveData>> UpdateSaveDataPool;
};

class SaveDataQueue {
public:
    explicit SaveDataQueue(ArchiveDataManager& owner) : _archiveDataManager(owner) {}

    // Completes when the job has ended or was dropped (closed connection).
    Framework::Tasks::Task<void> EnterQueue(std::shared_ptr<SaveData> record);
    Framework::Tasks::Task<void> UpdateSaveQueue();
    SaveDataPoolManager& saveDataPoolManager() { return _saveDataPoolManager; }
    bool processing() const { return _processing; }
    size_t waiting() const { return _queue.size(); }

private:
    std::deque<std::shared_ptr<SaveData>> _queue;
    ArchiveDataManager& _archiveDataManager;
    SaveDataPoolManager _saveDataPoolManager;
    bool _processing = false;
};

// The work of each job kind, run inside the transaction runner.
class ProcessFunLib {
public:
    static Framework::Tasks::Task<void> Run(ArchiveDataManager& manager, SaveData& record);
    static Framework::Tasks::Task<void> ProcessClearSQLiteOldData(ArchiveDataManager& manager, SaveData& record);
    static Framework::Tasks::Task<void> ProcessUpdateVersionData(ArchiveDataManager& manager, UpdateVersionSaveData& record);
    static Framework::Tasks::Task<void> ProcessCheckPullAllCustomData(ArchiveDataManager& manager, UpdateSaveData& record);
    static Framework::Tasks::Task<void> ProcessResetModifySync(ArchiveDataManager& manager, SaveData& record);
    static Framework::Tasks::Task<void> ProcessUpdateDataSync(ArchiveDataManager& manager, UpdateSaveData& record);
};

}  // namespace ArchiveSQL
