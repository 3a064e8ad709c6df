#pragma once
// One asset loaded by key behind a pooled handle. The handle owns one
// reference of the package's request and gives it back when it returns to
// its pool. Main thread only.

#include <string>

#include "content/requests/object_pool.h"
#include "engine/asset_package.h"
#include "runtime/core/task.h"

namespace AssetBundleMgr {

class AssetRequestHandle final : public IsometricWorld::IObjectPoolReset {
public:
    static IsometricWorld::ObjectPool<AssetRequestHandle>& HandlePool();

    const engine::AssetRequestPtr& Request() const { return _assetRequest; }
    // Completes once the request is done (at once without one or when done).
    Framework::Tasks::Task<void> Task() const;
    void Init(engine::AssetRequestPtr request) { _assetRequest = std::move(request); }

    // Wraps a reference the caller owns (no new reference is taken).
    static AssetRequestHandle* Clone(engine::AssetRequestPtr request);
    // Back to the pool; clears the caller's variable.
    static void Release(AssetRequestHandle*& handle);

    // Synchronous and asynchronous loads by key; null (logged) when no
    // request comes back.
    static AssetRequestHandle* Load(const std::string& key, const std::string& kind = {});
    static AssetRequestHandle* LoadAsync(const std::string& key, const std::string& kind = {});

    void Dispose();
    void OnReset4EnterObjectPool() override { Dispose(); }

private:
    static AssetRequestHandle* Wrap(const std::string& key, engine::AssetRequestPtr request);
    engine::AssetRequestPtr _assetRequest;
};

// Waits frame by frame until the request is done.
Framework::Tasks::Task<void> WaitRequestFinish(engine::AssetRequestPtr request);

}  // namespace AssetBundleMgr
