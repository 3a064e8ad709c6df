#pragma once
// One entry of the audio player's clip cache: loads the clip of one audio id
// (the asset "Audio_<id>"), holds the asset request that keeps it loaded,
// counts its uses (at most 6) and the time of the last one, and carries the
// keep-alive the player's sweeps read. Entries come from a pool; an entry
// whose load fails goes back to it. The level set names the clips a running
// level keeps. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/asset_package.h"
#include "engine/audio.h"
#include "runtime/pools/general_pool.h"

class AudioClipCache : public std::enable_shared_from_this<AudioClipCache> {
public:
    using Ptr = std::shared_ptr<AudioClipCache>;
    using Callback = std::function<void(const Ptr&)>;
    // Told when a load ends without a clip (the entry is back in the pool).
    using Failed = std::function<void()>;
    // Starts the asynchronous load of a clip asset by key; the request holds
    // one reference for the caller; null when there is no such asset.
    using ClipLoader = std::function<engine::AssetRequestPtr(const std::string& key)>;

    static constexpr int32_t kMaxUseTimes = 6;

    AudioClipCache();

    int32_t AudioId = 0;
    std::shared_ptr<const engine::AudioClip> Clip;
    bool InUse = false;
    int64_t _lastUseTicks = 0;
    int64_t _aliveTime = 0;
    int32_t _useTimes = 0;

    bool InValid() const { return AudioId == 0 && !InUse; }
    bool isInLevelCache() const { return inLevelCache().count(AudioId) != 0; }
    bool isLoading() const { return _isLoading; }
    bool holdsRequest() const { return _handle != nullptr; }

    static void Request(int32_t id, Callback callback);
    static void Request(int32_t id, Callback callback, Failed failed);
    static void RequestTask(int32_t id, Callback callback) { Request(id, std::move(callback)); }
    static void Request(int32_t id, std::shared_ptr<const engine::AudioClip> audioClip, Callback callback);
    static void Return(const Ptr& clipCache);

    static void SetInLevelCacheAudioId(const std::vector<int32_t>* audioIds);
    static void ClearInLevelCacheAudioId() { inLevelCache().clear(); }
    static std::set<int32_t>& inLevelCache();
    static GeneralPool<AudioClipCache>& _clipCachePools();

    void LoadAudioClipAsync(int32_t id, Callback callback, Failed failed = nullptr);
    void Load(int32_t id, std::shared_ptr<const engine::AudioClip> audioClip, Callback callback);
    void OnLoadEnd(std::shared_ptr<const engine::AudioClip> audioClip);
    void Release();
    void UpdateState(bool inUse);

    // The asset key of an audio id's clip.
    static std::string ClipKey(int32_t audioId) { return "Audio_" + std::to_string(audioId); }
    // The host installs the keyed loader; the default asks the asset package by key.
    static void SetClipLoader(ClipLoader loader);
    // Ticks (100 ns) of the local wall clock.
    static int64_t NowTicks();
    // Empties the pool and the level set (tests).
    static void ResetForTests();

private:
    Callback _loadCallback;
    Failed _failCallback;
    engine::AssetRequestPtr _handle;
    bool _isLoading = false;
    // Raised by every load and release, so a completion meant for an earlier
    // load of this entry is dropped.
    uint64_t generation_ = 0;
};
