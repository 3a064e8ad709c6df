#pragma once
// The block cache's storage: one SQLite database per world and kind of home
// ("/data/lbc_{w}.db" for the own home, "/data/f_lbc_{w}.db" for the friend
// last visited) under the persistent data folder, bound to the user whose
// blocks it holds by the owner row "base". A file of another owner is closed,
// deleted and started anew; a damaged one (SQLite's check of a file no
// storage holds open) is moved aside to "<file>.damaged" with one warning
// and started anew, the cache being only a copy of the server's blocks.
// Main thread only; every await resumes there.
//
// Storages of one path share the registry's database; it is closed only when
// the last storage that opened it is disposed, so a short-lived user (a
// statistics report) cannot take the database from the world's manager.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/storage/data_access_manager.h"
#include "home/remote/block_bytes_sqlite_data.h"
#include "runtime/core/task.h"

namespace home {

class ILocalStorageIO {
public:
    virtual ~ILocalStorageIO() = default;
    virtual bool Valid() const = 0;
    virtual Framework::Tasks::Task<void> Init(int64_t userId, int64_t friendUserId, int32_t worldId) = 0;
    virtual Framework::Tasks::Task<std::optional<BlockBytesSQLiteData>> GetBlockByteCacheAsync(uint64_t persistentBlockId) = 0;
    virtual Framework::Tasks::Task<bool> SetBlockByteCacheAsync(uint64_t persistentBlockId, uint32_t version,
                                                                storage::Blob bytes) = 0;
    virtual void Dispose() = 0;
};

class DataAccessLocalStorageIO final : public ILocalStorageIO,
                                       public std::enable_shared_from_this<DataAccessLocalStorageIO> {
public:
    using BlockByteHandle = storage::DBDataHandleAdapter<BlockBytesSQLiteData, std::string>;
    using PlayerDataHandle = storage::DBDataHandleAdapter<PlayerDataSQLiteData, std::string>;

    ~DataAccessLocalStorageIO() override { Dispose(); }

    bool Valid() const override { return _valid; }
    // User id 0 with no friend opens nothing: a file without an owner row
    // would have its rows trusted by whoever plays next (logged as an error).
    Framework::Tasks::Task<void> Init(int64_t userId, int64_t friendUserId, int32_t worldId) override;
    // None when not valid or when the id has no row (a failed read too).
    Framework::Tasks::Task<std::optional<BlockBytesSQLiteData>> GetBlockByteCacheAsync(uint64_t persistentBlockId) override;
    // True when a row was written.
    Framework::Tasks::Task<bool> SetBlockByteCacheAsync(uint64_t persistentBlockId, uint32_t version,
                                                        storage::Blob bytes) override;
    void Dispose() override;

    // "<persistent folder>/data/lbc_{w}.db", or "f_lbc_{w}.db" for a friend's home.
    static std::string DbFilePath(int64_t userId, int64_t friendUserId, int32_t worldId);
    // The storages that hold the database of the path open.
    static int OpenCount(const std::string& path);
    const std::string& dbFilePath() const { return _dbFilePath; }
    int32_t worldId() const { return _worldId; }

private:
    Framework::Tasks::Task<bool> InitInternal(int64_t owner, std::string path);
    void Release();

    bool _valid = false;
    int32_t _worldId = 0;
    std::shared_ptr<storage::DataAccessObject<std::string>> _dataAccessObject;
    std::shared_ptr<storage::DataAccessManager> _dataAccessManager;
    std::shared_ptr<BlockByteHandle> _blockByteHandle;
    std::shared_ptr<PlayerDataHandle> _playerDataHandle;
    std::string _dbFilePath;
    bool _disposed = false;  // an open still under way hands its file back
    bool _counted = false;  // this storage is one of its path's open count
};

}  // namespace home
