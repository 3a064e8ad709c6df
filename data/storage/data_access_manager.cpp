#include "data/storage/data_access_manager.h"

namespace storage {

using Framework::Tasks::Task;
using Framework::Tasks::TaskCompletionSource;

Task<void> CloseConnectionInBackground(std::shared_ptr<SQLiteConnection> connection, std::string databasePath) {
    TaskCompletionSource<bool> tcs;
    auto main = Global::Singleton::IsDestroyed() ? nullptr : Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    Framework::Tasks::ThreadPool::Post([tcs, main, connection, databasePath] {
        {
            auto guard = connection->Lock();
            try {
                if (connection->Open()) connection->Close();
            } catch (const std::exception& e) {
                ZBDebug::LogError("DataAccessObject " + databasePath + " CloseAsync Exception:" + e.what());
            }
        }
        detail::CompleteOnMainThread<bool>(main, tcs, true);
    });
    auto done = tcs.Task();
    co_await done;
}

void DataAccessManager::OnDestroy() {
    for (auto& [path, object] : _accessObjects) CloseDataAccess(object);
}

void DataAccessManager::CloseDataAccess(const std::string& path) {
    _closingDbIds.insert(path);
    CloseMarked(path);
}

Task<void> DataAccessManager::CloseMarked(std::string path) {
    try {
        auto close = CloseDataAccessAsync(path);
        co_await close;
    } catch (...) {
    }
    _closingDbIds.erase(path);
}

Task<void> DataAccessManager::CloseDataAccessAsync(std::string path) {
    auto it = _accessObjects.find(path);
    if (it == _accessObjects.end()) co_return;
    auto object = it->second;
    _accessObjects.erase(it);
    auto dispose = object->Dispose();
    co_await dispose;
}

Task<void> DataAccessManager::WaitingDbClose(std::string path) {
    while (_closingDbIds.count(path) != 0) co_await Framework::Tasks::CoScheduler::YieldTask();
}

void DataAccessManager::CloseDataAccess(const std::shared_ptr<IDataAccessObject>& dataAccessObject) {
    if (dataAccessObject) dataAccessObject->Dispose();
}

}  // namespace storage
