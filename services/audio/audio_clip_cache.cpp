/*
 * Loads audio clips into pooled, reusable entries and hands each one to a callback. Request takes
 * an entry from the pool and starts a load, or accepts a clip already at hand; both ways end in
 * OnLoadEnd. Return empties the entry and puts it back. Because entries are reused, a generation
 * number separates a late load result from the entry's current use.
 */
#include "services/audio/audio_clip_cache.h"

#include <algorithm>

#include "runtime/logging/wall_clock.h"
#include "runtime/logging/zb_debug.h"

namespace {

AudioClipCache::ClipLoader& Loader() {
    static AudioClipCache::ClipLoader loader;
    return loader;
}

engine::AssetRequestPtr LoadClip(const std::string& key) {
    // An installed loader takes precedence over the asset package. With neither available the
    // result is null, which the caller treats as a failed load.
    if (const auto& l = Loader()) return l(key);
    return engine::AssetPackage::isInitialized() ? engine::AssetPackage::LoadAssetAsync(key, engine::AudioClip::kAssetKind)
                                                 : nullptr;
}

}  // namespace

AudioClipCache::AudioClipCache() : _lastUseTicks(NowTicks()) {}

// Gives local time in ticks of 100 ns: 1,500 ms become 15,000,000. A change of the local offset
// therefore shifts the value.
int64_t AudioClipCache::NowTicks() {
    auto& clock = Global::WallClock::Current();
    const int64_t utc = clock.UtcNowMs();
    return (utc + clock.LocalOffsetMs(utc)) * 10000;
}

void AudioClipCache::SetClipLoader(ClipLoader loader) { Loader() = std::move(loader); }

std::set<int32_t>& AudioClipCache::inLevelCache() {
    static std::set<int32_t> ids;
    return ids;
}

GeneralPool<AudioClipCache>& AudioClipCache::_clipCachePools() {
    static auto* pool = new GeneralPool<AudioClipCache>;  // players return clips until the very end
    return *pool;
}

void AudioClipCache::ResetForTests() {
    // Release touches only the entry itself, so the active list can be walked while its entries
    // are emptied.
    for (const auto& e : _clipCachePools().ActiveList) e->Release();
    _clipCachePools().Destroy();
    inLevelCache().clear();
}

void AudioClipCache::Request(int32_t id, Callback callback) {
    _clipCachePools().Request()->LoadAudioClipAsync(id, std::move(callback));
}

void AudioClipCache::Request(int32_t id, Callback callback, Failed failed) {
    _clipCachePools().Request()->LoadAudioClipAsync(id, std::move(callback), std::move(failed));
}

void AudioClipCache::Request(int32_t id, std::shared_ptr<const engine::AudioClip> audioClip, Callback callback) {
    // Nothing is loaded here, so the callback runs before Request returns.
    _clipCachePools().Request()->Load(id, std::move(audioClip), std::move(callback));
}

void AudioClipCache::Return(const Ptr& clipCache) {
    if (!clipCache) return;
    // Emptied first, so a pooled entry holds on to no clip, request or callback.
    clipCache->Release();
    _clipCachePools().Return(clipCache);
}

void AudioClipCache::SetInLevelCacheAudioId(const std::vector<int32_t>* audioIds) {
    if (audioIds == nullptr) return;
    inLevelCache().insert(audioIds->begin(), audioIds->end());
}

void AudioClipCache::LoadAudioClipAsync(int32_t id, Callback callback, Failed failed) {
    AudioId = id;
    _loadCallback = std::move(callback);
    _failCallback = std::move(failed);
    UpdateState(true);
    _isLoading = true;
    // Release raises the number too. If this load is 5 and the entry is released, it moves on to
    // 6, and a completion still carrying 5 is ignored.
    const uint64_t generation = ++generation_;
    _handle = LoadClip(ClipKey(AudioId));
    // Without a request the failure is handled at once, so the failed callback can run before the
    // call returns.
    if (!_handle) {
        OnLoadEnd(nullptr);
        return;
    }
    // The weak pointer keeps a pending request from holding the entry alive.
    std::weak_ptr<AudioClipCache> weak = weak_from_this();
    _handle->OnCompleted([weak, generation](engine::AssetRequest& request) {
        auto self = weak.lock();
        if (!self || self->generation_ != generation) return;
        // Stays null when the request failed, which sends OnLoadEnd down its failure path.
        std::shared_ptr<const engine::AudioClip> clip;
        if (request.succeeded()) clip = engine::AudioClip::FromAsset(request.asset(), ClipKey(self->AudioId));
        self->OnLoadEnd(std::move(clip));
    });
}

void AudioClipCache::Load(int32_t id, std::shared_ptr<const engine::AudioClip> audioClip, Callback callback) {
    AudioId = id;
    _loadCallback = std::move(callback);
    UpdateState(true);
    OnLoadEnd(std::move(audioClip));
}

void AudioClipCache::OnLoadEnd(std::shared_ptr<const engine::AudioClip> audioClip) {
    Clip = std::move(audioClip);
    if (!Clip) {
        ZBDebug::LogError("AudioManager - 找不到音效资源 - " + std::to_string(AudioId));
        // Given back to the pool rather than left to no one.
        Failed failed = std::move(_failCallback);
        Return(shared_from_this());
        if (failed) failed();
        return;
    }
    _isLoading = false;
    _failCallback = nullptr;
    if (_loadCallback) {
        // Called through a copy, because the callback may return this very entry and so clear
        // _loadCallback while it is running.
        Callback cb = _loadCallback;
        cb(shared_from_this());
    }
}

void AudioClipCache::Release() {
    ++generation_;
    if (_handle) {
        engine::AssetRequestPtr handle = std::move(_handle);
        _handle.reset();
        handle->Release();
    }
    _isLoading = false;
    Clip.reset();
    _loadCallback = nullptr;
    _failCallback = nullptr;
    AudioId = 0;
    InUse = false;
    _lastUseTicks = 0;
    _useTimes = 0;
}

// Marking an entry unused keeps its last use time and count; only a use updates them, and the
// count stops at kMaxUseTimes.
void AudioClipCache::UpdateState(bool inUse) {
    InUse = inUse;
    if (!inUse) return;
    _useTimes = std::min(_useTimes + 1, kMaxUseTimes);
    _lastUseTicks = NowTicks();
}
