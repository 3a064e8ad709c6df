#pragma once
// The block cache facade the home world uses: one storage per world and
// kind of home, opened by Init and kept until Dispose.

#include <cstdint>
#include <memory>
#include <optional>

#include "home/remote/data_access_local_storage_io.h"

namespace home {

class LocalBlockCacheManager {
public:
    static constexpr int32_t DBaseId = 10000;

    ~LocalBlockCacheManager() { Dispose(); }

    Framework::Tasks::Task<void> Init(int64_t userId, int64_t friendUserId, int32_t worldId);
    Framework::Tasks::Task<std::optional<BlockBytesSQLiteData>> GetBlockByteCacheAsync(uint64_t persistentBlockId);
    Framework::Tasks::Task<bool> SetBlockByteCacheAsync(uint64_t persistentBlockId, uint32_t version, storage::Blob bytes);
    void Dispose();
    bool Valid() const { return _localStorageIO && _localStorageIO->Valid(); }

    // Tests replace the storage.
    void SetLocalStorageIO(std::shared_ptr<ILocalStorageIO> io) { _localStorageIO = std::move(io); }

private:
    std::shared_ptr<ILocalStorageIO> _localStorageIO;
};

}  // namespace home
