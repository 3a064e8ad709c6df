/*
 * Loads the assets of one kind that a pass has recorded, polled through LoadUpdate until it
 * returns true. With a performance source the lists go to StreamLoader, which requests a few
 * entries at a time and waits for each batch before it asks for the next. Without one,
 * LoadAssetsAsync requests the first part, or the whole list when it is not split, and
 * StartSplitLoad the rest. LocationCache has to be filled before the first poll and left alone
 * until Clear, after which Ready2Load must run before another stream starts.
 */
#include "storyworld/loading/loader_type_base.h"

#include <algorithm>

#include "runtime/logging/debug.h"
#include "services/stopwatch/process_stream_watch_manager.h"

namespace storyworld {

namespace {

constexpr int32_t kLoaderWatchStream = 1;
constexpr int32_t kLoaderWatchMainLoad = 1008;
constexpr int32_t kLoaderWatchSplitLoad = 1041;

const char* LoaderKindName(ELoadType t) { return t == ELoadType::SectionPrefab ? "SectionPrefab" : "AnimationClip"; }

void LoaderWatch(int32_t moment, const std::string& text) {
    ProcessStreamWatchManager::Instance()->Watch(kLoaderWatchStream, moment, {text});
}

std::string LoaderMainText(const char* step, ELoadType t, size_t a, size_t b, int32_t c) {
    return std::string(step) + LoaderKindName(t) + " Main load:" + std::to_string(a) + ",total :" + std::to_string(b) +
           ",split max:" + std::to_string(c);
}

}  // namespace

// Only the pointers are kept, so both lists and the cancellation must stay alive until End. With a
// null location list nothing is started.
void StreamLoader::Start(const std::vector<std::string>* needLoadLocations, const std::vector<int64_t>* fidCaches,
                         ELoadType loadType, const Cancellation* cancellation) {
    if (needLoadLocations == nullptr) return;
    _needLoadLocations = needLoadLocations;
    _fidCaches = fidCaches;
    _loadType = loadType;
    _cancellation = cancellation;
    _curRequestPack = nullptr;
    const int32_t n = _loaderPerformance == nullptr ? 1 : _loaderPerformance->StreamBatchCount();
    // At least one entry per batch, so a count of 0 or -3 still moves the stream forward instead
    // of turning into a huge size_t in Update.
    _streamCount = n < 2 ? 1 : n;
    _loadTag = 0;
    _loadingStart = true;
}

bool StreamLoader::Update() {
    if (!_loadingStart || _needLoadLocations == nullptr || _needLoadLocations->empty()) return true;
    // _caches describes the batch in flight, so it is rebuilt only once that pack is done.
    if (_curRequestPack != nullptr && !_curRequestPack->IsDone()) return false;
    _caches.clear();
    const size_t n = _needLoadLocations->size();
    const size_t start = _loadTag;
    // With 5 entries and a count of 2 the calls cover 0-1, 2-3 and 4; the call after that starts
    // at 5, gathers nothing and reports the end.
    const size_t end = std::min(start + static_cast<size_t>(_streamCount), n);
    for (size_t i = start; i < end; ++i) {
        // The two lists run in parallel by index; an entry without an fid is marked as 0.
        const int64_t fid = _fidCaches != nullptr && i < _fidCaches->size() ? (*_fidCaches)[i] : 0;
        if (!_markLoading || _markLoading(fid)) _caches.push_back((*_needLoadLocations)[i]);
    }
    // Moved on before the returns below, so refused entries are not offered a second time.
    _loadTag = end;
    // An empty batch is either the end of the list or a run of refused entries. With 5 entries and
    // a count of 2, a refused batch at start 2 gives 4 >= 5, which is false, and the next call
    // goes on; at start 4 it gives 6 >= 5 and the stream is finished.
    if (_caches.empty()) return start + static_cast<size_t>(_streamCount) >= n;
    if (_cancellation != nullptr && _cancellation->IsCancellationRequested()) return true;
    LoaderWatch(kLoaderWatchMainLoad, LoaderMainText("Update", _loadType, _loadTag, n, _streamCount));
    if (_loadType != ELoadType::SectionPrefab) return false;
    _curRequestPack = AssetBundleMgr::AssetRequestPack::LoadSectionPrefabAsync(_caches);
    if (_assetRequestPackSet != nullptr) _assetRequestPackSet->AddRequest(_curRequestPack);
    return false;
}

void StreamLoader::End() {
    if (!_loadingStart) return;
    _curRequestPack = nullptr;
    _caches.clear();
    _needLoadLocations = nullptr;
    _fidCaches = nullptr;
    _loadingStart = false;
}

LoaderTypeBase::LoaderTypeBase(ELoadType loadType, AssetBundleMgr::AssetRequestPackSet* assetRequestPackSet,
                               const IStreamLoaderPerformance* loaderPerformance)
    : _streamLoader(loaderPerformance, assetRequestPackSet),
      _activeStreamLoader(loaderPerformance != nullptr),
      _assetRequestPackSet(assetRequestPackSet),
      _ELoad(loadType) {}

void LoaderTypeBase::Ready2Load() {
    // A fresh cancellation each pass, the first included: the pass's Clear
    // cancelled the one made with the loader, and a stream that starts
    // cancelled ends before its first batch.
    _cancellation.Reset();
}

void LoaderTypeBase::LoadAssetsAsync() {
    const size_t n = LocationCache.size();
    if (n == 0) return;
    const int32_t m = SplitLoadMaxCount;
    _splitLocationCache1.clear();
    _splitLocationCache2.clear();
    // The factor keeps a short remainder from becoming a load of its own: with a limit of 80, 90
    // entries give 72 and stay whole, while 101 give 80.8 and split into 80 and 21. Passing the
    // test also means that n is larger than m, so begin() + m stays inside the list.
    if (m > 0 && static_cast<float>(n) * 0.8f > static_cast<float>(m)) {
        _splitLocationCache1.assign(LocationCache.begin(), LocationCache.begin() + m);
        _splitLocationCache2.assign(LocationCache.begin() + m, LocationCache.end());
    } else {
        _splitLocationCache1 = LocationCache;
    }
    LoaderWatch(kLoaderWatchMainLoad, LoaderMainText("LoadAssetsAsync", _ELoad, _splitLocationCache1.size(), n, m));
    // Other kinds leave the batch pack null, which LoadUpdate takes as nothing to wait for.
    if (_ELoad != ELoadType::SectionPrefab) return;
    _batchLoadRequestPack = AssetBundleMgr::AssetRequestPack::LoadSectionPrefabAsync(_splitLocationCache1);
    if (_assetRequestPackSet != nullptr) _assetRequestPackSet->AddRequest(_batchLoadRequestPack);
}

void LoaderTypeBase::StartSplitLoad() {
    // Raised even when there is no second part, so that LoadUpdate comes here once per pass.
    _splitStarted = true;
    if (_splitLocationCache2.empty()) return;
    LoaderWatch(kLoaderWatchSplitLoad,
                std::string("Split") + LoaderKindName(_ELoad) + " load:" + std::to_string(_splitLocationCache2.size()));
    _splitLoadRequestPack = AssetBundleMgr::AssetRequestPack::LoadSectionPrefabAsync(_splitLocationCache2);
    if (_assetRequestPackSet != nullptr) _assetRequestPackSet->AddRequest(_splitLoadRequestPack);
}

// A finished kind keeps returning true on further calls; the scene loader needs that, as it polls
// its kinds again until they are all done.
bool LoaderTypeBase::LoadUpdate() {
    if (LocationCache.empty()) return true;
    if (_activeStreamLoader) {
        if (!_streamLoader.LoadingStart()) _streamLoader.Start(&LocationCache, &FidCache, _ELoad, &_cancellation);
        return _streamLoader.Update();
    }
    if (_batchLoadRequestPack == nullptr) {
        if (_splitStarted) return true;  // a kind that starts no load
        LoadAssetsAsync();
        if (_batchLoadRequestPack == nullptr) {
            _splitStarted = true;
            return true;
        }
    }
    if (!_batchLoadRequestPack->IsDone()) return false;
    if (!_splitStarted) {
        // The second part finishes in the background; its pack stays in the set.
        StartSplitLoad();
        _splitLocationCache1.clear();
        _splitLocationCache2.clear();
        return true;
    }
    _splitLocationCache1.clear();
    _splitLocationCache2.clear();
    return true;
}

void LoaderTypeBase::Clear() {
    _cancellation.Cancel();
    FidCache.clear();
    IdToLocationMap.clear();
    LocationCache.clear();
    // The stream still points at the lists emptied above; End drops those pointers.
    _streamLoader.End();
    _batchLoadRequestPack = nullptr;
    _splitLoadRequestPack = nullptr;
    _splitStarted = false;
    _splitLocationCache1.clear();
    _splitLocationCache2.clear();
    // The kinds registered on one scene loader share this set, so clearing one kind clears it for
    // the others too. The scene loader therefore clears its kinds together.
    if (_assetRequestPackSet != nullptr) _assetRequestPackSet->Clear();
}

}  // namespace storyworld
