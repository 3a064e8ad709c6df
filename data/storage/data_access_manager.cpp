/*
 * Opens, looks up and closes databases through one map from path to object, plus a set of paths
 * whose background close is under way. A close removes the map entry first, then shuts the
 * connection on a pool thread and brings the answer back through the main-thread queue. The
 * closing marks are what opens wait on. A keyboard-driven component at the end runs the whole
 * cycle: close, delete, open, write, query, update, close.
 */
#include "data/storage/data_access_manager.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"

namespace storage {

using Framework::Tasks::Task;
using Framework::Tasks::TaskCompletionSource;

namespace {

// The close on a pool thread, its answer through the main-thread queue. Only
// the pool's work and then the queued answer hold the completion source and
// the queue: a routine that kept them in its frame would keep a queue that
// went (the registry's end) alive with its answer, and itself waiting for good.
Task<bool> CloseOnPool(std::shared_ptr<SQLiteConnection> connection, std::string databasePath) {
    TaskCompletionSource<bool> tcs;
    // Null once the singletons are gone; the answer is then given directly on the pool thread
    // instead of through the queue.
    auto main = Global::Singleton::IsDestroyed() ? nullptr : Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    // Taken before the next statement moves tcs into the pool's work.
    auto done = tcs.Task();
    Framework::Tasks::ThreadPool::Post([tcs = std::move(tcs), main = std::move(main), connection = std::move(connection),
                                        databasePath = std::move(databasePath)] {
        {
            // Waits for a table operation holding the lock to finish, and lets go at the end of
            // this block, before the answer is posted.
            auto guard = connection->Lock();
            try {
                // A connection that is already closed is skipped and still answers true, so
                // closing twice does no harm here.
                if (connection->Open()) connection->Close();
            } catch (const std::exception& e) {
                ZBDebug::LogError("DataAccessObject " + databasePath + " CloseAsync Exception:" + e.what());
            }
        }
        detail::CompleteOnMainThread<bool>(main, tcs, true);
    });
    return done;
}

}  // namespace

Task<void> CloseConnectionInBackground(std::shared_ptr<SQLiteConnection> connection, std::string databasePath) {
    auto done = CloseOnPool(std::move(connection), std::move(databasePath));
    co_await done;
}

// Uses the overload that takes the object, since the path overload erases from the map this loop
// walks. Nothing is awaited and no path is marked as closing.
void DataAccessManager::OnDestroy() {
    for (auto& [path, object] : _accessObjects) CloseDataAccess(object);
}

void DataAccessManager::CloseDataAccess(const std::string& path) {
    // The mark goes in before the close starts: for a path that is not open, CloseMarked runs to
    // its end within this call, and a mark set afterwards would stay and hold up later opens of
    // that path.
    _closingDbIds.insert(path);
    CloseMarked(path);
}

// Swallows a failing close so that the erase below is still reached; a mark left behind would keep
// WaitingDbClose looping. The path is a copy because the routine outlives the call that started
// it.
Task<void> DataAccessManager::CloseMarked(std::string path) {
    try {
        auto close = CloseDataAccessAsync(path);
        co_await close;
    } catch (...) {
    }
    _closingDbIds.erase(path);
}

// Completes at once for a path that is not open. It sets no closing mark itself, so a caller that
// wants to reopen the path awaits it first, as BaseTest does.
Task<void> DataAccessManager::CloseDataAccessAsync(std::string path) {
    auto it = _accessObjects.find(path);
    if (it == _accessObjects.end()) co_return;
    // Keeps the object alive once its map entry is gone, until the dispose has finished.
    auto object = it->second;
    _accessObjects.erase(it);
    auto dispose = object->Dispose();
    co_await dispose;
}

// Looks again on each turn of the scheduler rather than blocking, because the close's answer needs
// the main thread to run.
Task<void> DataAccessManager::WaitingDbClose(std::string path) {
    while (_closingDbIds.count(path) != 0) co_await Framework::Tasks::CoScheduler::YieldTask();
}

void DataAccessManager::CloseDataAccess(const std::shared_ptr<IDataAccessObject>& dataAccessObject) {
    if (dataAccessObject) dataAccessObject->Dispose();
}

const RowDescriptor& TestModifyData::Descriptor() {
    // Built on first use and shared from then on, also by pool threads, since initialising a
    // function-local static is thread-safe.
    static const RowDescriptor d("TestModifyData", {Column("archiveType", &TestModifyData::archiveType, kPrimaryKey),
                                                    Column("modifyCumulative", &TestModifyData::modifyCumulative),
                                                    Column("modifyTime", &TestModifyData::modifyTime),
                                                    Column("needSync", &TestModifyData::needSync)});
    return d;
}

void DataAccessTest::RegisterKind() { engine::ComponentRegistry::Register<DataAccessTest>("DataAccessTest"); }

void DataAccessTest::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::O)) return;
    // One run at a time: a press while one runs is ignored.
    if (running_ && !running_->IsCompleted()) return;
    running_ = BaseTest();
}

Task<void> DataAccessTest::BaseTest() {
    const std::string path = engine::Application::persistentDataPath() + kDatabase;
    auto registry = Global::Singleton::GetInstance<DataAccessManager>();
    auto closing = registry->CloseDataAccessAsync(path);
    co_await closing;
    // With an error code, a failed removal does not throw and end the run.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    using Handle = DBDataHandleAdapter<TestModifyData, uint32_t>;
    auto open = registry->OpenOrGetDataAccess<uint32_t>(path, nullptr, {std::make_shared<Handle>()});
    auto db = co_await open;
    // Null when the path is open under another key type, or when the object has no handle for this
    // row type.
    auto table = db ? db->Get<TestModifyData>() : nullptr;
    if (!table) {
        Debug::LogError("DataAccessTest: " + path + " did not open");
        co_return;
    }
    // Writes keys 1 to 5 with modifyCumulative 10 to 50; needSync is true for 2 and 4, and
    // modifyTime stays 0.
    for (uint32_t key = 1; key <= 5; ++key) {
        TestModifyData row;
        row.archiveType = key;
        row.modifyCumulative = key * 10;
        row.needSync = key % 2 == 0;
        auto write = table->InsertOrReplaceDataAsync(DbValue(key), row);
        co_await write;
    }
    auto find = table->FindDataAsync(3);
    const std::optional<TestModifyData> third = co_await find;
    Debug::Log("DataAccessTest: row 3 " + (third ? "modifyCumulative " + std::to_string(third->modifyCumulative) : "missing"));
    // Matches rows 2 and 4, so 2 rows; the list query below finds 1 and 2 but no 9, so 2 rows
    // again.
    Debug::Log("DataAccessTest: Query needSync " + std::to_string(table->Query("needSync", DbValue(true)).size()) + " rows");
    Debug::Log("DataAccessTest: QueryList archiveType 1, 2, 9 " +
               std::to_string(table->QueryList("archiveType", {DbValue(1u), DbValue(2u), DbValue(9u)}).size()) + " rows");
    // Rows 1 and 3 join 2 and 4, which makes 4 rows to sync; the next call has no filter and
    // stamps all 5.
    table->UpdateList("archiveType", {DbValue(1u), DbValue(3u)}, "needSync", DbValue(true));
    table->UpdateAll("modifyTime", DbValue(int64_t{7}));
    const auto all = table->GetAllData();
    const auto synced = std::count_if(all.begin(), all.end(), [](const TestModifyData& r) { return r.needSync; });
    const auto stamped = std::count_if(all.begin(), all.end(), [](const TestModifyData& r) { return r.modifyTime == 7; });
    Debug::Log("DataAccessTest: after the updates " + std::to_string(synced) + " rows to sync, " + std::to_string(stamped) +
               " of " + std::to_string(all.size()) + " stamped");
    registry->CloseDataAccess(path);
}

}  // namespace storage
