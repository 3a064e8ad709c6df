/*
 * Forwards block reads and writes to one shared storage, which Init puts in place and Dispose lets
 * go; with none held, both complete at once, with no row or with false.
 */
#include "home/remote/local_block_cache_manager.h"

namespace home {

using Framework::Tasks::Task;

Task<void> LocalBlockCacheManager::Init(int64_t userId, int64_t friendUserId, int32_t worldId) {
    Dispose();
    auto io = std::make_shared<DataAccessLocalStorageIO>();
    // The local pointer keeps the storage alive through the wait below, even if Dispose resets the
    // member meanwhile.
    _localStorageIO = io;
    auto init = io->Init(userId, friendUserId, worldId);
    co_await init;
}

Task<std::optional<BlockBytesSQLiteData>> LocalBlockCacheManager::GetBlockByteCacheAsync(uint64_t persistentBlockId) {
    if (!_localStorageIO) return Task<std::optional<BlockBytesSQLiteData>>::FromResult(std::nullopt);
    return _localStorageIO->GetBlockByteCacheAsync(persistentBlockId);
}

Task<bool> LocalBlockCacheManager::SetBlockByteCacheAsync(uint64_t persistentBlockId, uint32_t version,
                                                          storage::Blob bytes) {
    if (!_localStorageIO) return Task<bool>::FromResult(false);
    return _localStorageIO->SetBlockByteCacheAsync(persistentBlockId, version, std::move(bytes));
}

void LocalBlockCacheManager::Dispose() {
    if (_localStorageIO) _localStorageIO->Dispose();
    // With the member empty, a second Dispose does nothing.
    _localStorageIO.reset();
}

}  // namespace home
