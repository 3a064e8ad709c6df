#pragma once
// Loading one kind of the assets a scene pass recorded: in one batch (its
// first part awaited, the rest left to finish in the background when the
// list is long) or streamed in small batches, one per frame, skipping
// furniture the render grid has loading or loaded already. Main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/requests/asset_request_pack.h"
#include "storyworld/loading/cancellation.h"

namespace storyworld {

enum class ELoadType : int32_t { SectionPrefab = 0, AnimationClip = 1 };

class IStreamLoaderPerformance {
public:
    virtual ~IStreamLoaderPerformance() = default;
    virtual int32_t StreamBatchCount() const = 0;
};

// Moves a furniture to the loading state; false when it is loading or ready already.
using MarkFurnitureLoading = std::function<bool(int64_t fid)>;

class StreamLoader {
public:
    StreamLoader(const IStreamLoaderPerformance* loaderPerformance, AssetBundleMgr::AssetRequestPackSet* assetRequestPackSet)
        : _loaderPerformance(loaderPerformance), _assetRequestPackSet(assetRequestPackSet) {}

    void SetMarkLoading(MarkFurnitureLoading mark) { _markLoading = std::move(mark); }
    void Start(const std::vector<std::string>* needLoadLocations, const std::vector<int64_t>* fidCaches, ELoadType loadType,
               const Cancellation* cancellation);
    // True once the stream is finished.
    bool Update();
    void End();
    bool LoadingStart() const { return _loadingStart; }
    int32_t StreamCount() const { return _streamCount; }
    // The addresses of the batch in flight (tests and logs).
    const std::vector<std::string>& Batch() const { return _caches; }

private:
    const IStreamLoaderPerformance* _loaderPerformance;
    ELoadType _loadType = ELoadType::SectionPrefab;
    int32_t _streamCount = 1;
    size_t _loadTag = 0;
    const std::vector<std::string>* _needLoadLocations = nullptr;
    const std::vector<int64_t>* _fidCaches = nullptr;
    std::vector<std::string> _caches;
    AssetBundleMgr::AssetRequestPack* _curRequestPack = nullptr;
    bool _loadingStart = false;
    const Cancellation* _cancellation = nullptr;
    AssetBundleMgr::AssetRequestPackSet* _assetRequestPackSet;
    MarkFurnitureLoading _markLoading;
};

class ILoadingType {
public:
    virtual ~ILoadingType() = default;
    virtual void Ready2Load() = 0;
    virtual void LoadAssetsAsync() = 0;
    virtual bool LoadUpdate() = 0;
    virtual void Clear() = 0;
};

class LoaderTypeBase final : public ILoadingType {
public:
    // Largest awaited first part of a batch load; 0: no split.
    static inline int32_t SplitLoadMaxCount = 0;
    // Whether the split load's stream loader runs in its sync mode; reset
    // with SplitLoadMaxCount once a world's first view has loaded.
    static inline bool SplitSyncMode = false;

    LoaderTypeBase(ELoadType loadType, AssetBundleMgr::AssetRequestPackSet* assetRequestPackSet,
                   const IStreamLoaderPerformance* loaderPerformance);

    std::unordered_map<int64_t, int32_t> IdToLocationMap;
    std::vector<std::string> LocationCache;
    std::vector<int64_t> FidCache;

    void Ready2Load() override;
    void LoadAssetsAsync() override;
    bool LoadUpdate() override;
    void Clear() override;

    void SetMarkLoading(MarkFurnitureLoading mark) { _streamLoader.SetMarkLoading(std::move(mark)); }
    ELoadType LoadType() const { return _ELoad; }
    bool StreamMode() const { return _activeStreamLoader; }
    const StreamLoader& Stream() const { return _streamLoader; }
    const std::vector<std::string>& FirstPart() const { return _splitLocationCache1; }
    const std::vector<std::string>& SecondPart() const { return _splitLocationCache2; }
    const Cancellation& LoaderCancellation() const { return _cancellation; }

private:
    void StartSplitLoad();

    std::vector<std::string> _splitLocationCache1;
    std::vector<std::string> _splitLocationCache2;
    StreamLoader _streamLoader;
    bool _activeStreamLoader;
    Cancellation _cancellation;
    AssetBundleMgr::AssetRequestPackSet* _assetRequestPackSet;
    ELoadType _ELoad;
    AssetBundleMgr::AssetRequestPack* _batchLoadRequestPack = nullptr;
    AssetBundleMgr::AssetRequestPack* _splitLoadRequestPack = nullptr;
    bool _splitStarted = false;
};

}  // namespace storyworld
