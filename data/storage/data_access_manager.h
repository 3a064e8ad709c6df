#pragma once
// The registry of open databases: one shared database object per file path
// (paths compared exactly), closed in the background or awaitably; an open
// of a path waits while a background close of that path runs. Main thread
// only; every await resumes there.

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/storage/db_data_handle.h"
#include "engine/component.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/singleton_instance_base.h"

namespace storage {

class IDataAccessObject {
public:
    virtual ~IDataAccessObject() = default;
    virtual Framework::Tasks::Task<void> Dispose() = 0;
};

// Closes the connection on a pool thread under its lock, then resumes on the
// main thread; a failing close is logged with the database's path.
Framework::Tasks::Task<void> CloseConnectionInBackground(std::shared_ptr<SQLiteConnection> connection,
                                                          std::string databasePath);

template <class PrimaryKeyType>
class DataAccessObject final : public IDataAccessObject {
public:
    using Adapter = ConnectionWithLockAdapter<PrimaryKeyType>;
    using Handles = typename Adapter::Handles;

    Framework::Tasks::Task<void> Init(std::string path, typename Adapter::ExtendCreateTableCallback extend,
                                      Handles handles) {
        if (handles.empty()) co_return;
        std::unordered_map<Global::TypeId, int32_t> mapping(handles.size());
        for (size_t i = 0; i < handles.size(); ++i)
            if (!mapping.emplace(handles[i]->GetDataType(), static_cast<int32_t>(i)).second)
                throw std::invalid_argument("two table handles of row type " + std::string(handles[i]->GetDataType().Name()) +
                                            " for " + path);
        _handles = handles;
        _handleMapping = std::move(mapping);
        _databasePath = path;
        const auto folder = std::filesystem::path(path).parent_path();
        if (!folder.empty() && !std::filesystem::exists(folder)) std::filesystem::create_directories(folder);
        _connection = std::make_shared<Adapter>(path, std::move(extend), handles);
        for (size_t i = 0; i < _handles.size(); ++i) {
            auto init = _handles[i]->Init(_connection);
            co_await init;
        }
        _isInitialized = true;
    }

    template <class T>
    std::shared_ptr<DBDataHandleAdapter<T, PrimaryKeyType>> Get() const {
        auto it = _handleMapping.find(Global::TypeId::Of<T>());
        if (it == _handleMapping.end()) return nullptr;
        return std::dynamic_pointer_cast<DBDataHandleAdapter<T, PrimaryKeyType>>(_handles[static_cast<size_t>(it->second)]);
    }

    Framework::Tasks::Task<void> Dispose() override { return CloseAsync(); }
    Framework::Tasks::Task<void> CloseAsync() {
        if (!_connection) return CompletedTask();
        return CloseConnectionInBackground(_connection->connectionWithLock, _databasePath);
    }
    bool IsInitialized() const { return _isInitialized; }
    const std::string& databasePath() const { return _databasePath; }
    std::shared_ptr<Adapter> connection() const { return _connection; }

private:
    static Framework::Tasks::Task<void> CompletedTask() { co_return; }

    std::string _databasePath;
    std::shared_ptr<Adapter> _connection;
    Handles _handles;
    std::unordered_map<Global::TypeId, int32_t> _handleMapping;
    bool _isInitialized = false;
};

class DataAccessManager final : public Global::SingletonInstanceBase {
public:
    void Init() override { _isInitialized = true; }
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized; }

    template <class PrimaryKeyType>
    Framework::Tasks::Task<std::shared_ptr<DataAccessObject<PrimaryKeyType>>> OpenOrGetDataAccess(
        std::string path, typename ConnectionWithLockAdapter<PrimaryKeyType>::ExtendCreateTableCallback extend,
        typename ConnectionWithLockAdapter<PrimaryKeyType>::Handles handles) {
        ++_opening;
        struct Opened {
            int& count;
            ~Opened() { --count; }
        } opened{_opening};
        auto waiting = WaitingDbClose(path);
        co_await waiting;
        if (auto it = _accessObjects.find(path); it != _accessObjects.end())
            co_return std::dynamic_pointer_cast<DataAccessObject<PrimaryKeyType>>(it->second);
        auto object = std::make_shared<DataAccessObject<PrimaryKeyType>>();
        auto init = object->Init(path, std::move(extend), std::move(handles));
        co_await init;
        // An open of the same path that finished first keeps its entry.
        if (auto it = _accessObjects.find(path); it != _accessObjects.end()) {
            CloseDataAccess(object);
            co_return std::dynamic_pointer_cast<DataAccessObject<PrimaryKeyType>>(it->second);
        }
        _accessObjects.emplace(path, object);
        co_return object;
    }

    template <class PrimaryKeyType>
    std::shared_ptr<DataAccessObject<PrimaryKeyType>> GetDataAccess(const std::string& path) const {
        auto it = _accessObjects.find(path);
        if (it == _accessObjects.end()) return nullptr;
        return std::dynamic_pointer_cast<DataAccessObject<PrimaryKeyType>>(it->second);
    }

    // Fire and forget.
    void CloseDataAccess(const std::string& path);
    Framework::Tasks::Task<void> CloseDataAccessAsync(std::string path);
    Framework::Tasks::Task<void> WaitingDbClose(std::string path);
    static void CloseDataAccess(const std::shared_ptr<IDataAccessObject>& dataAccessObject);

    bool IsClosing(const std::string& path) const { return _closingDbIds.count(path) != 0; }
    // An open or a close still under way: a host that ends waits for it, so no
    // connection is left mid-step.
    bool Busy() const { return _opening > 0 || !_closingDbIds.empty(); }

private:
    Framework::Tasks::Task<void> CloseMarked(std::string path);

    bool _isInitialized = false;
    std::unordered_map<std::string, std::shared_ptr<IDataAccessObject>> _accessObjects;
    std::set<std::string> _closingDbIds;
    int _opening = 0;
};

// A row of the development database below, keyed by an unsigned number.
struct TestModifyData final : IDBBaseData<uint32_t> {
    uint32_t archiveType = 0;
    int64_t modifyCumulative = 0;
    int64_t modifyTime = 0;
    bool needSync = false;
    static const RowDescriptor& Descriptor();
};

// A development component: in a frame where the O key goes down it exercises
// the registry and a table on a throw-away database under the persistent
// data folder, logging what it reads back. Not part of the game's flow.
class DataAccessTest final : public engine::Component {
public:
    static constexpr const char* kDatabase = "/data/farmsceneblock.db";
    // Its kind "DataAccessTest", so a scene can carry it.
    static void RegisterKind();
    // The run started by the last key press (done when nothing runs).
    const Framework::Tasks::Task<void>* running() const { return running_ ? &*running_ : nullptr; }
    Framework::Tasks::Task<void> BaseTest();

protected:
    void Update() override;

private:
    std::optional<Framework::Tasks::Task<void>> running_;
};

}  // namespace storage
