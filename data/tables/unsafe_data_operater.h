#pragma once
// Owns one table holder for code that loads its table itself: by file path
// through the load manager, from a loaded native binary asset, or by adopting
// a holder loaded elsewhere. Every load starts from a fresh holder and gives
// the old one back; a request while the previous one still waits is ignored.

#include <cstdint>
#include <memory>
#include <string>

#include "data/native/async_load_manager.h"
#include "data/tables/blob_table.h"
#include "engine/async_read.h"

namespace config {

template <class T>
class UnsafeDataOperater {
public:
    using LoadingStatus = NativeUtility::LoadingStatus;

    UnsafeDataOperater() : mBlobTable(std::make_shared<BlobTable<T>>()) {}
    virtual ~UnsafeDataOperater() { Release(); }
    UnsafeDataOperater(const UnsafeDataOperater&) = delete;
    UnsafeDataOperater& operator=(const UnsafeDataOperater&) = delete;

    virtual void OnLoadFinish() {}
    virtual void OnRequest() {}
    virtual void Dispose() { Release(); }

    const std::shared_ptr<BlobTable<T>>& blobTable() const { return mBlobTable; }
    const T* table() const { return isVaild() ? mBlobTable->table : nullptr; }
    bool isVaild() const { return mBlobTable && mBlobTable->isVaild(); }
    LoadingStatus loadingStatus() const { return isVaild() ? mBlobTable->status() : LoadingStatus::LS_NotStarted; }

    // From the result of a native binary load; a handle that is no table of T leaves it invalid.
    void Init(NativeBinaryAssetHandle result) {
        Fresh();
        if (result.IsValid()) mBlobTable->Init(std::move(result));
        OnRequest();
        OnLoadFinish();
    }
    void Init(std::shared_ptr<BlobTable<T>> holder) {
        Release();
        mBlobTable = std::move(holder);
        OnRequest();
        OnLoadFinish();
    }
    void Request(const std::string& path, int32_t size, NativeUtility::AsyncLoadManager& loadManager) {
        if (Waiting()) return;
        Fresh();
        mBlobTable->Init(path, size);
        OnRequest();
        if (!path.empty()) mBlobTable->status(LoadingStatus::LS_WaitingForAssetLoad);
        loadManager.RequestLoad(mBlobTable);
    }
    // Synchronous, for tools: drives the load manager until the read has finished
    // (a failed read ends the wait too, leaving the holder invalid).
    void LoadInEditor(NativeUtility::AsyncLoadManager& loadManager, const std::string& path, int32_t size) {
        Fresh();
        mBlobTable->Init(path, size);
        // The manager ignores a request without a path; that one never waits.
        if (!path.empty()) mBlobTable->status(LoadingStatus::LS_WaitingForAssetLoad);
        loadManager.RequestLoad(mBlobTable);
        while (mBlobTable->status() == LoadingStatus::LS_WaitingForAssetLoad) {
            loadManager.Update();
            engine::AsyncReadManager::WaitIdle();
        }
        OnRequest();
        OnLoadFinish();
    }

private:
    bool Waiting() const { return mBlobTable && mBlobTable->status() == LoadingStatus::LS_WaitingForAssetLoad; }
    void Release() {
        if (mBlobTable) mBlobTable->Dispose();
        mBlobTable.reset();
    }
    void Fresh() {
        Release();
        mBlobTable = std::make_shared<BlobTable<T>>();
    }

    std::shared_ptr<BlobTable<T>> mBlobTable;
};

}  // namespace config
