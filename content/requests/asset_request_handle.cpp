/*
 * Loads one asset by key and returns it in a pooled handle. Load and LoadAsync translate the key
 * to a path and pass the request through Wrap, which yields a filled handle or null, while Clone
 * fills a handle from a request the caller already has. Returning a handle to the pool resets it,
 * and that reset gives back the request's reference.
 */
#include "content/requests/asset_request_handle.h"

#include "content/requests/asset_key_manager.h"
#include "content/requests/keyed_asset_loader.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

IsometricWorld::ObjectPool<AssetRequestHandle>& AssetRequestHandle::HandlePool() {
    static auto* pool = new IsometricWorld::ObjectPool<AssetRequestHandle>(16);  // released into during exit too
    return *pool;
}

// The coroutine holds its own copy of the pointer, so the request object outlives a handle that is
// released during the wait.
Framework::Tasks::Task<void> WaitRequestFinish(engine::AssetRequestPtr request) {
    while (request && !request->isDone()) co_await Framework::Tasks::CoScheduler::YieldTask();
}

Framework::Tasks::Task<void> AssetRequestHandle::Task() const { return WaitRequestFinish(_assetRequest); }

AssetRequestHandle* AssetRequestHandle::Clone(engine::AssetRequestPtr request) {
    AssetRequestHandle* handle = HandlePool().Get();
    handle->Init(std::move(request));
    return handle;
}

void AssetRequestHandle::Release(AssetRequestHandle*& handle) {
    if (handle == nullptr) return;
    HandlePool().Release(handle);
    handle = nullptr;
}

void AssetRequestHandle::Dispose() {
    // Release lowers the request's own count, while reset merely drops the pointer, so both steps
    // are needed.
    if (_assetRequest) _assetRequest->Release();
    _assetRequest.reset();
}

AssetRequestHandle* AssetRequestHandle::Wrap(const std::string& key, engine::AssetRequestPtr request) {
    AssetRequestHandle* handle = HandlePool().Get();
    if (!request) {
        Debug::LogError("AssetKeyMapping Undefined key\xEF\xBC\x9A" + key + " ,Skipping Load Asset");
        // The handle was taken from the pool before the request was tested, so it has to go back
        // here.
        HandlePool().Release(handle);
        return nullptr;
    }
    handle->Init(std::move(request));
    return handle;
}

namespace {
std::string MappedPath(const std::string& key) {
    std::string path = AssetKeyManager::Instance()->GetPath(key);
    return path.empty() ? key : path;
}
}  // namespace

AssetRequestHandle* AssetRequestHandle::Load(const std::string& key, const std::string& kind) {
    // An empty key never reaches the package; Wrap receives null and logs it.
    return Wrap(key, key.empty() ? nullptr : engine::AssetPackage::LoadAsset(MappedPath(key), kind));
}

AssetRequestHandle* AssetRequestHandle::LoadAsync(const std::string& key, const std::string& kind) {
    return Wrap(key, KeyedAssetLoader::LoadPathAsync(MappedPath(key), kind));
}

}  // namespace AssetBundleMgr
