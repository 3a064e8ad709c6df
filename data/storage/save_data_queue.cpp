/*
 * Runs database save jobs one after another on a single connection. EnterQueue appends a record,
 * starts the draining loop if none is running, and waits until the record is finished or the
 * connection is closed. The loop calls ExeProcessFunc, which goes through ProcessFunLib::Run to
 * the work for the record's kind, executed in one transaction, and then reports the result to the
 * callback. Records come from pools and go back there once EnterQueue has stopped waiting.
 */
#include "data/storage/save_data_queue.h"

#include "data/storage/archive_data_manager.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/debug.h"

namespace ArchiveSQL {

using Framework::Tasks::Task;

namespace {
// The pool gets a factory for T, so each kind of record has a pool that creates exactly its own
// type.
template <class T>
std::unique_ptr<GeneralPool<T>> MakePool() {
    return std::make_unique<GeneralPool<T>>([] { return std::make_shared<T>(); });
}
bool ConnectionOpen(const ArchiveDataManager& m) { return m.m_connection && m.m_connection->Open(); }
}  // namespace

SaveDataPoolManager::SaveDataPoolManager()
    : BaseDataPool(MakePool<SaveData>()),
      UpdateVersionSaveDataPool(MakePool<UpdateVersionSaveData>()),
      UpdateSaveDataPool(MakePool<UpdateSaveData>()) {}

// Resets the record before it can be handed out again, then finds its pool by its runtime type;
// whatever is neither derived kind goes to the base pool. With the pool already disposed, the
// record is simply not kept.
void SaveDataPoolManager::Release(const std::shared_ptr<SaveData>& record) {
    if (!record) return;
    record->OnReset4EnterObjectPool();
    if (auto v = std::dynamic_pointer_cast<UpdateVersionSaveData>(record)) {
        if (UpdateVersionSaveDataPool) UpdateVersionSaveDataPool->Return(v);
    } else if (auto u = std::dynamic_pointer_cast<UpdateSaveData>(record)) {
        if (UpdateSaveDataPool) UpdateSaveDataPool->Return(u);
    } else if (BaseDataPool) {
        BaseDataPool->Return(record);
    }
}

void SaveDataPoolManager::Dispose() {
    if (BaseDataPool) BaseDataPool->Destroy();
    if (UpdateVersionSaveDataPool) UpdateVersionSaveDataPool->Destroy();
    if (UpdateSaveDataPool) UpdateSaveDataPool->Destroy();
    BaseDataPool.reset();
    UpdateVersionSaveDataPool.reset();
    UpdateSaveDataPool.reset();
}

// The record belongs to the queue from here until this task completes: it is then reset and may be
// reused, so results must be taken in the callback and not read from the record afterwards.
Task<void> SaveDataQueue::EnterQueue(std::shared_ptr<SaveData> record) {
    if (!ConnectionOpen(_archiveDataManager)) {
        _saveDataPoolManager.Release(record);
        co_return;
    }
    _queue.push_back(record);
    // Started without being awaited, since the loop may go on to serve records from other callers.
    // The flag keeps a second loop from starting, so jobs do not overlap and run in order of
    // entry.
    if (!_processing) UpdateSaveQueue();
    while (!record->ProcessEnd() && ConnectionOpen(_archiveDataManager))
        co_await Framework::Tasks::CoScheduler::YieldTask();
    _saveDataPoolManager.Release(record);
}

Task<void> SaveDataQueue::UpdateSaveQueue() {
    if (_queue.empty()) co_return;
    _processing = true;
    while (!_queue.empty()) {
        // Checked before each job, as the connection may close during the previous one. The
        // dropped records need no signal: their EnterQueue calls watch the connection themselves.
        if (!ConnectionOpen(_archiveDataManager)) {
            _queue.clear();
            break;
        }
        auto record = _queue.front();
        _queue.pop_front();
        // A failing job is logged and the loop moves on, so the records behind it still get their
        // turn.
        try {
            auto run = record->ExeProcessFunc(_archiveDataManager);
            co_await run;
        } catch (const std::exception& e) {
            Debug::LogError(std::string("SaveDataQueue job failed: ") + e.what());
        }
    }
    _processing = false;
}

Task<void> SaveData::ExeProcessFunc(ArchiveDataManager& manager) {
    try {
        auto work = ProcessFunLib::Run(manager, *this);
        co_await work;
        // The callback runs after the transaction has ended, with the outcome Transact stored.
        if (_callback) _callback(_processResult);
    } catch (const std::exception& e) {
        // A throwing callback ends only its own job.
        Debug::LogError(std::string("SaveData callback failed: ") + e.what());
    } catch (...) {
        Debug::LogError("SaveData callback failed");
    }
    // Set after success and failure alike, because EnterQueue waits for it while the connection
    // stays open.
    _processEnd = true;
}

// Not a coroutine itself: it only picks the task to return. A record whose type does not fit its
// kind makes the reference cast throw, and ExeProcessFunc catches that like the unknown kind
// below.
Task<void> ProcessFunLib::Run(ArchiveDataManager& manager, SaveData& record) {
    switch (record.ProcessFunIndex()) {
        case ProcessFunType::ClearSQLiteOldData: return ProcessClearSQLiteOldData(manager, record);
        case ProcessFunType::UpdateVersionData:
            return ProcessUpdateVersionData(manager, dynamic_cast<UpdateVersionSaveData&>(record));
        case ProcessFunType::CheckPullAllCustomData:
            return ProcessCheckPullAllCustomData(manager, dynamic_cast<UpdateSaveData&>(record));
        case ProcessFunType::ResetModifySync: return ProcessResetModifySync(manager, record);
        case ProcessFunType::UpdateData: return ProcessUpdateDataSync(manager, dynamic_cast<UpdateSaveData&>(record));
    }
    throw std::invalid_argument("unknown save job kind");
}

namespace {
constexpr int32_t kLegacy = static_cast<int32_t>(ArchiveEnum::Legacy);
constexpr int32_t kIdentifier = static_cast<int32_t>(ArchiveEnum::Identifier);
constexpr int32_t kTableModify = static_cast<int32_t>(ArchiveEnum::TableModify);

// Runs the work in one transaction and keeps its outcome as the record's result.
Task<void> Transact(ArchiveDataManager& manager, SaveData& record, std::function<void()> work) {
    // The work is a parameter taken by value, so it stays alive in this coroutine while the
    // transaction is awaited, after the function that built it has returned.
    auto run = manager.RunInTransactionInternal([&](bool) { work(); });
    const bool ok = co_await run;
    record.SetResult(ok);
}
}  // namespace

Task<void> ProcessFunLib::ProcessClearSQLiteOldData(ArchiveDataManager& manager, SaveData& record) {
    return Transact(manager, record, [&] {
        manager.DeleteArchiveData(kLegacy);
        manager.DeleteArchiveData(kTableModify);
    });
}

Task<void> ProcessFunLib::ProcessUpdateVersionData(ArchiveDataManager& manager, UpdateVersionSaveData& record) {
    return Transact(manager, record, [&] {
        manager.UpdateArchiveData(kLegacy, record.CurVersionData);
        manager.UpdateArchiveData(kTableModify, record.CurData);
    });
}

Task<void> ProcessFunLib::ProcessCheckPullAllCustomData(ArchiveDataManager& manager, UpdateSaveData& record) {
    // Both lists and the marker row go in together; the marker with HaveData set is part of the
    // same transaction as the data it speaks for.
    return Transact(manager, record, [&] {
        manager.InsertMultiArchiveData(kLegacy, record.TypeDataList);
        manager.InsertMultiArchiveData(kTableModify, record.ModifyDataList);
        auto identifier = std::make_shared<IdentifierData>();
        identifier->Id = 1;
        identifier->HaveData = true;
        manager.InsertArchiveData(kIdentifier, identifier);
    });
}

Task<void> ProcessFunLib::ProcessResetModifySync(ArchiveDataManager& manager, SaveData& record) {
    return Transact(manager, record, [&] { manager.ResetModifySyncData(); });
}

Task<void> ProcessFunLib::ProcessUpdateDataSync(ArchiveDataManager& manager, UpdateSaveData& record) {
    return Transact(manager, record, [&] {
        manager.UpdateMultiArchiveData(kLegacy, record.TypeDataList);
        manager.UpdateMultiArchiveData(kTableModify, record.ModifyDataList);
        // Only data from the server may set the marker, and only while it is still false, so later
        // server updates skip that extra write.
        if (record.IsServerData) {
            auto identifier = manager.GetIdentifierData();
            if (identifier && !identifier->HaveData) {
                identifier->HaveData = true;
                manager.UpdateArchiveData(kIdentifier, identifier);
            }
        }
    });
}

}  // namespace ArchiveSQL
