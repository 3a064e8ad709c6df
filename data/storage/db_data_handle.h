/*
 * Each row type T supplies a static Descriptor() that names its table and columns, and the
 * templates here turn that into a table handle. Asynchronous operations wrap one adapter call in a
 * function and pass it through ReadAsync or WriteAsync to Background, the single place that deals
 * with the lock, the open check, errors and the hand-over of results. The synchronous ones go
 * straight to the connection. Init has to run before anything else, as it supplies the connection
 * and the table name they use.
 */
#pragma once
// The handle of one table of one database: it creates its table when missing,
// runs single-row reads and writes on the thread pool under the connection
// lock and hands their results to the main thread through
// MainThreadTaskManager (so an awaiting step sees them after a frame), and
// offers the connection's table-level operations with its table filled in.
// Background operations never fail: a closed connection reads as the default
// result, an SQLite error is logged and reads as the default too.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/storage/connection_with_lock_adapter.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "runtime/core/thread_pool.h"
#include "runtime/core/type_id.h"
#include "runtime/logging/zb_debug.h"

namespace storage {

// Marker of row types; IDBData rows also carry their key.
template <class PrimaryKeyType>
struct IDBBaseData {};

// Hides the row type, so one list can hold handles for different tables as long as they share a
// key type; GetDataType tells them apart.
template <class PrimaryKeyType>
class IDBDataHandle {
public:
    virtual ~IDBDataHandle() = default;
    virtual Global::TypeId GetDataType() const = 0;
    virtual Framework::Tasks::Task<void> Init(std::shared_ptr<ConnectionWithLockAdapter<PrimaryKeyType>> connection) = 0;
};

namespace detail {
// Posts the result to the main thread's task queue.
template <class U>
void CompleteOnMainThread(const std::shared_ptr<Global::MainThreadTaskManager>& main,
                          const Framework::Tasks::TaskCompletionSource<U>& tcs, U result) {
    // Without a queue the result is set on the calling thread, which for Background is a pool
    // thread. The queued function holds its own copy of the completion source, so the answer does
    // not depend on the poster's copy surviving.
    if (main)
        main->RunOnMainThread([tcs, r = std::move(result)]() mutable { tcs.SetResult(std::move(r)); });
    else
        tcs.SetResult(std::move(result));
}
}  // namespace detail

template <class T, class PrimaryKeyType>
class DBDataHandle : public IDBDataHandle<PrimaryKeyType> {
public:
    using Adapter = ConnectionWithLockAdapter<PrimaryKeyType>;
    template <class U>
    using Task = Framework::Tasks::Task<U>;

    // DataAccessObject indexes its handles by this value and refuses two handles of the same row
    // type for one database.
    Global::TypeId GetDataType() const override { return Global::TypeId::Of<T>(); }

    Task<void> Init(std::shared_ptr<Adapter> connection) override {
        // Both fields are set before the check below, which already reads them.
        _connection = std::move(connection);
        _tableName = T::Descriptor().table();
        auto check = CheckTableExist();
        co_await check;
    }

    // Only a missing table is created; the columns of an existing one are not compared here. The
    // result of the creation is dropped, so a failed creation is logged by Background and Init
    // still completes.
    Task<void> CheckTableExist() {
        auto asked = IsTableExist();
        const bool exists = co_await asked;
        if (!exists) {
            auto create = CreateTableAsync();
            co_await create;
        }
    }

    // Asked on the calling thread.
    Task<bool> IsTableExist() { return Task<bool>::FromResult(_connection->IsTableExist(_tableName)); }
    // As with the other writes, 0 is also the answer for a closed connection or a logged error.
    Task<int> CreateTableAsync() {
        return WriteAsync<int>([](Adapter& c) { return c.template CreateTable<T>(); });
    }
    Task<int> DeleteTableAsync() {
        return WriteAsync<int>([](Adapter& c) { return c.template DeleteTable<T>(); });
    }
    // The key is passed beside the row, not read from it here. Both are held by value, because the
    // write runs later on another thread.
    Task<int> InsertOrReplaceDataAsync(DbValue pk, T data) {
        return WriteAsync<int>([pk, d = std::move(data)](Adapter& c) { return c.InsertOrReplace(pk, d); });
    }
    Task<int> UpdateDataAsync(T data) {
        return WriteAsync<int>([d = std::move(data)](Adapter& c) { return c.Update(d); });
    }
    // An empty result does not prove that the row is absent: a closed connection or a logged error
    // gives the same answer.
    Task<std::optional<T>> FindDataAsync(PrimaryKeyType key) {
        return ReadAsync<std::optional<T>>([k = DbValue(key)](Adapter& c) { return c.template Find<T>(k); });
    }
    Task<int> DeleteDataAsync(PrimaryKeyType key) {
        return WriteAsync<int>([k = DbValue(key)](Adapter& c) { return c.template Delete<T>(k); });
    }

    // On the calling thread, without the lock; errors reach the caller.
    int Count() { return _connection->template Count<T>(_tableName); }
    void DeleteAllData() { _connection->template DeleteAllData<T>(_tableName); }
    std::optional<T> GetFirstData() { return _connection->template GetFirstData<T>(_tableName); }
    std::vector<T> GetAllData() { return _connection->template GetAllData<T>(_tableName); }
    // An SQLite transaction belongs to the connection, and the handles of one database object
    // share theirs. Work on other tables, including background writes that happen to run before
    // Commit or Rollback, therefore falls inside it.
    void BeginTransaction() { _connection->BeginTransaction(); }
    void Commit() { _connection->Commit(); }
    void Rollback() { _connection->Rollback(); }
    bool IsInTransaction() { return _connection->IsInTransaction(); }
    std::vector<T> Query(const std::string& fieldName, const DbValue& equalValue) {
        return _connection->template Query<T>(_tableName, fieldName, equalValue);
    }
    // Values without a matching row add nothing: asking for keys 1, 2 and 9 in a table holding 1
    // to 5 gives two rows.
    std::vector<T> QueryList(const std::string& fieldName, const std::vector<DbValue>& equalValues) {
        return _connection->template QueryList<T>(_tableName, fieldName, equalValues);
    }
    // The first field selects the rows and the second is written. With "archiveType", {1, 3},
    // "needSync" and true, rows 1 and 3 get needSync set.
    void UpdateList(const std::string& fieldName, const std::vector<DbValue>& equalValues,
                    const std::string& setFieldName, const DbValue& setValue) {
        _connection->template UpdateList<T>(_tableName, fieldName, equalValues, setFieldName, setValue);
    }
    void UpdateAll(const std::string& setFieldName, const DbValue& setValue) {
        _connection->template UpdateAll<T>(_tableName, setFieldName, setValue);
    }

    const std::string& tableName() const { return _tableName; }

protected:
    // U cannot be deduced from a lambda, so callers spell it out. Reads and writes take the same
    // path and the same lock; they differ only in the words they put in the log.
    template <class U>
    Task<U> ReadAsync(std::function<U(Adapter&)> read) {
        return Background<U>(std::move(read), "ReadAsync", T::Descriptor().table());
    }
    template <class U>
    Task<U> WriteAsync(std::function<U(Adapter&)> write) {
        return Background<U>(std::move(write), "WriteAsync", "Int32");
    }

    // Captures no pointer to this handle, only copies and shared ownership, so the handle may be
    // destroyed while its work is still waiting in the pool.
    template <class U>
    Task<U> Background(std::function<U(Adapter&)> fn, const char* what, std::string resultName) {
        Framework::Tasks::TaskCompletionSource<U> tcs;
        // Fetched on the calling thread, before the work is posted; null after the singletons have
        // been destroyed.
        auto main = Global::Singleton::IsDestroyed() ? nullptr : Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
        Framework::Tasks::ThreadPool::Post([tcs, main, conn = _connection, fn = std::move(fn), what,
                                            resultName = std::move(resultName)] {
            // The default result, such as 0 or an empty optional, which stands unless the call
            // below succeeds. U must therefore be default-constructible.
            U result{};
            {
                // Taken before the open check, so that a close made under the same lock cannot
                // slip in between the check and the call.
                auto guard = conn->Lock();
                if (conn->Open()) {
                    try {
                        result = fn(*conn);
                    } catch (const std::exception& e) {
                        ZBDebug::LogError("SQLiteDBDataHandle " + T::Descriptor().table() + " " + what + " " +
                                          resultName + " Exception:" + e.what());
                        result = U{};
                    }
                }
            }
            // Runs after the lock is released, so a step woken by the result can take the lock
            // itself.
            detail::CompleteOnMainThread<U>(main, tcs, std::move(result));
        });
        return tcs.Task();
    }

    // Null until Init, then shared with the other handles of the same database object.
    std::shared_ptr<Adapter> _connection;
    std::string _tableName;
};

// Adds nothing to its base; it is the concrete type that DBDataHandleAdapter creates.
template <class T, class PrimaryKeyType>
class SQLiteDBDataHandle final : public DBDataHandle<T, PrimaryKeyType> {};

// The handle callers construct and hold.
template <class T, class PrimaryKeyType>
class DBDataHandleAdapter final : public IDBDataHandle<PrimaryKeyType> {
public:
    using Adapter = ConnectionWithLockAdapter<PrimaryKeyType>;
    template <class U>
    using Task = Framework::Tasks::Task<U>;

    // The inner handle exists from construction and the pointer is const, so the forwarding calls
    // below always have a target. That target still needs Init before its table can be used.
    DBDataHandleAdapter() : dbDataHandle(std::make_shared<SQLiteDBDataHandle<T, PrimaryKeyType>>()) {}
    // Public, so the members without a forwarder here, such as IsTableExist and tableName, can be
    // reached through it.
    const std::shared_ptr<DBDataHandle<T, PrimaryKeyType>> dbDataHandle;

    Global::TypeId GetDataType() const override { return dbDataHandle->GetDataType(); }
    Task<void> Init(std::shared_ptr<Adapter> connection) override { return dbDataHandle->Init(std::move(connection)); }
    Task<int> DeleteTableAsync() { return dbDataHandle->DeleteTableAsync(); }
    Task<int> InsertOrReplaceDataAsync(DbValue pk, T data) {
        return dbDataHandle->InsertOrReplaceDataAsync(std::move(pk), std::move(data));
    }
    Task<int> UpdateDataAsync(T data) { return dbDataHandle->UpdateDataAsync(std::move(data)); }
    Task<std::optional<T>> FindDataAsync(PrimaryKeyType key) { return dbDataHandle->FindDataAsync(std::move(key)); }
    Task<int> DeleteDataAsync(PrimaryKeyType key) { return dbDataHandle->DeleteDataAsync(std::move(key)); }
    // Init already creates a missing table, so this is for bringing one back after
    // DeleteTableAsync.
    Task<int> CreateTableAsync() { return dbDataHandle->CreateTableAsync(); }
    int Count() { return dbDataHandle->Count(); }
    void DeleteAllData() { dbDataHandle->DeleteAllData(); }
    std::optional<T> GetFirstData() { return dbDataHandle->GetFirstData(); }
    std::vector<T> GetAllData() { return dbDataHandle->GetAllData(); }
    // The transaction calls run on the calling thread and do not take the connection lock.
    void BeginTransaction() { dbDataHandle->BeginTransaction(); }
    void Commit() { dbDataHandle->Commit(); }
    void Rollback() { dbDataHandle->Rollback(); }
    bool IsInTransaction() { return dbDataHandle->IsInTransaction(); }
    std::vector<T> Query(const std::string& fieldName, const DbValue& equalValue) {
        return dbDataHandle->Query(fieldName, equalValue);
    }
    std::vector<T> QueryList(const std::string& fieldName, const std::vector<DbValue>& equalValues) {
        return dbDataHandle->QueryList(fieldName, equalValues);
    }
    void UpdateList(const std::string& fieldName, const std::vector<DbValue>& equalValues,
                    const std::string& setFieldName, const DbValue& setValue) {
        dbDataHandle->UpdateList(fieldName, equalValues, setFieldName, setValue);
    }
    // Touches every row of the table, having no field to select by.
    void UpdateAll(const std::string& setFieldName, const DbValue& setValue) {
        dbDataHandle->UpdateAll(setFieldName, setValue);
    }
};

}  // namespace storage
