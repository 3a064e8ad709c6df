#include "home/remote/data_access_local_storage_io.h"

#include <filesystem>
#include <unordered_map>

#include "data/storage/sqlite_connection.h"
#include "engine/application.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"

namespace home {

using Framework::Tasks::Task;

namespace {

// Open counts per path, for the registry they were counted in (a new
// registry starts them again).
struct CacheOpenCounts {
    const storage::DataAccessManager* registry = nullptr;
    std::unordered_map<std::string, int> counts;
};
CacheOpenCounts& CacheOpenCountsOf(const storage::DataAccessManager* registry) {
    static CacheOpenCounts c;
    if (c.registry != registry) {
        c.registry = registry;
        c.counts.clear();
    }
    return c;
}

int64_t CacheOwnerOf(int64_t userId, int64_t friendUserId) {
    return friendUserId != 0 && friendUserId != userId ? friendUserId : userId;
}

}  // namespace

std::string DataAccessLocalStorageIO::DbFilePath(int64_t userId, int64_t friendUserId, int32_t worldId) {
    const bool friendHome = friendUserId != 0 && friendUserId != userId;
    return engine::Application::persistentDataPath() + (friendHome ? "/data/f_lbc_" : "/data/lbc_") +
           std::to_string(worldId) + ".db";
}

int DataAccessLocalStorageIO::OpenCount(const std::string& path) {
    if (Global::Singleton::IsDestroyed()) return 0;
    auto& c = CacheOpenCountsOf(Global::Singleton::GetInstance<storage::DataAccessManager>().get());
    auto it = c.counts.find(path);
    return it == c.counts.end() ? 0 : it->second;
}

Task<void> DataAccessLocalStorageIO::Init(int64_t userId, int64_t friendUserId, int32_t worldId) {
    auto self = shared_from_this();
    Release();
    _worldId = worldId;
    _dbFilePath = DbFilePath(userId, friendUserId, worldId);
    const int64_t owner = CacheOwnerOf(userId, friendUserId);
    // With no owner to check, its rows would be read by a later account as its own.
    if (owner == 0) {
        ZBDebug::LogError("DataAccessLocalStorageIO Init world " + std::to_string(worldId) +
                          ": no user id, the block cache stays closed");
        co_return;
    }
    // A file no storage holds is checked before it is opened: a damaged one
    // would fail every read and write. The cache only copies what the server
    // holds, so it is set aside and started anew. Checked and moved with no
    // wait between, once its last close has ended.
    auto registry = Global::Singleton::GetInstance<storage::DataAccessManager>();
    auto closing = registry->WaitingDbClose(_dbFilePath);
    co_await closing;
    if (_disposed) co_return;
    if (!registry->GetDataAccess<std::string>(_dbFilePath))
        if (const std::string damage = storage::SQLiteConnection::FindDamage(_dbFilePath); !damage.empty())
            storage::SQLiteConnection::SetAside(_dbFilePath, "block cache", damage,
                                                "the home's blocks come from the server's copies");
    auto first = InitInternal(owner, _dbFilePath);
    if (co_await first) co_return;
    // Another user's file: close it for every holder, delete it, start anew.
    auto manager = _dataAccessManager;
    Release();
    if (manager) {
        auto closing = manager->CloseDataAccessAsync(_dbFilePath);
        co_await closing;
    }
    std::error_code ec;
    std::filesystem::remove(_dbFilePath, ec);
    if (ec) ZBDebug::LogError("DataAccessLocalStorageIO Init: " + _dbFilePath + " not deleted: " + ec.message());
    auto again = InitInternal(owner, _dbFilePath);
    co_await again;
}

Task<bool> DataAccessLocalStorageIO::InitInternal(int64_t owner, std::string path) {
    auto self = shared_from_this();
    _dataAccessManager = Global::Singleton::GetInstance<storage::DataAccessManager>();
    auto manager = _dataAccessManager;
    auto blocks = std::make_shared<BlockByteHandle>();
    auto players = std::make_shared<PlayerDataHandle>();
    std::shared_ptr<storage::DataAccessObject<std::string>> db;
    try {
        auto open = _dataAccessManager->OpenOrGetDataAccess<std::string>(
            path, [](auto&) {}, storage::ConnectionWithLockAdapter<std::string>::Handles{blocks, players});
        db = co_await open;
    } catch (const std::exception& e) {
        ZBDebug::LogError("DataAccessLocalStorageIO open " + path + " Exception:" + e.what());
        co_return true;  // not valid; the home loads everything from the server
    }
    if (!db) co_return true;
    if (_disposed) {
        // Disposed while the file opened: close it unless another storage holds it.
        if (!Global::Singleton::IsDestroyed() && CacheOpenCountsOf(manager.get()).counts.count(path) == 0)
            manager->CloseDataAccess(path);
        co_return true;
    }
    _dataAccessObject = db;
    ++CacheOpenCountsOf(_dataAccessManager.get()).counts[path];
    _counted = true;
    // A shared database keeps the handles of the storage that opened it.
    _blockByteHandle = db->Get<BlockBytesSQLiteData>();
    _playerDataHandle = db->Get<PlayerDataSQLiteData>();
    if (!_blockByteHandle || !_playerDataHandle) co_return true;

    auto find = _playerDataHandle->FindDataAsync(PlayerDataSQLiteData::kBaseKey);
    const std::optional<PlayerDataSQLiteData> base = co_await find;
    if (_disposed) co_return true;
    if (!base) {
        PlayerDataSQLiteData row;
        row.key = PlayerDataSQLiteData::kBaseKey;
        row.userId = owner;
        auto write = _playerDataHandle->InsertOrReplaceDataAsync(storage::DbValue(std::to_string(owner)), row);
        // Without its owner row the file would pass as the next account's: not valid.
        const int written = co_await write;
        if (_disposed) co_return true;
        if (written <= 0) {
            ZBDebug::LogError("DataAccessLocalStorageIO " + path + ": owner row not written");
            co_return true;
        }
    } else if (base->userId != owner) {
        co_return false;
    }
    _valid = true;
    co_return true;
}

Task<std::optional<BlockBytesSQLiteData>> DataAccessLocalStorageIO::GetBlockByteCacheAsync(uint64_t persistentBlockId) {
    if (!_valid) co_return std::nullopt;
    auto self = shared_from_this();
    auto handle = _blockByteHandle;
    auto find = handle->FindDataAsync(std::to_string(persistentBlockId));
    co_return co_await find;
}

Task<bool> DataAccessLocalStorageIO::SetBlockByteCacheAsync(uint64_t persistentBlockId, uint32_t version,
                                                            storage::Blob bytes) {
    if (!_valid) co_return false;
    auto self = shared_from_this();
    BlockBytesSQLiteData row;
    row.key = std::to_string(persistentBlockId);
    row.version = version;
    row.bytes = std::move(bytes);
    auto handle = _blockByteHandle;
    auto write = handle->InsertOrReplaceDataAsync(storage::DbValue(row.key), std::move(row));
    co_return co_await write != 0;
}

void DataAccessLocalStorageIO::Release() {
    _valid = false;
    _blockByteHandle.reset();
    _playerDataHandle.reset();
    _dataAccessObject.reset();
    if (_counted && _dataAccessManager && !Global::Singleton::IsDestroyed()) {
        auto& c = CacheOpenCountsOf(_dataAccessManager.get());
        auto it = c.counts.find(_dbFilePath);
        if (it != c.counts.end() && --it->second <= 0) {
            c.counts.erase(it);
            _dataAccessManager->CloseDataAccess(_dbFilePath);
        }
    }
    _counted = false;
}

void DataAccessLocalStorageIO::Dispose() {
    _disposed = true;
    Release();
    _dataAccessManager.reset();
}

}  // namespace home
