#pragma once
// The audio player behind AudioManager: a component on the persistent object
// "AudioManagerBehaviour" (which carries the listener) owning the audio
// configuration table, one AudioLoader per audio id that plays or played
// lately (pooled child objects, one source each), the cached clips that a
// sweep every 2 s lets go once idle past their keep-alive, and the mixer
// "AudioMixer" whose snapshots the facade switches. AudioLoader plays its
// clip by the row's type (effect, music, ambient loop) and fades the volume.
// Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/audio.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/tween.h"
#include "runtime/core/task.h"
#include "runtime/pools/obj_pool.h"
#include "services/audio/audio_clip_cache.h"
#include "tables/sound_tables.h"

using AudioType = tables::AudioType;

class AudioLoader : public engine::Component {
public:
    using Callback = std::function<void(AudioLoader*)>;

    static engine::GameObject* CreateDefaultItem(engine::Transform* parent);

    engine::AudioSource* AudioSourceCom = nullptr;
    int32_t AudioId = 0;
    bool DelayDestroy = false;

    bool IsPlaying() const { return AudioSourceCom != nullptr && AudioSourceCom->isPlaying(); }
    bool IsValid() const { return AudioSourceCom != nullptr && AudioSourceCom->clip != nullptr; }
    AudioType audioType() const { return _audioType; }
    bool effectWaiting() const { return _effectWaiting; }

    void Init(int32_t id, const AudioClipCache::Ptr& cachedAudioClip, Callback onComplete);
    void PlayAudio();
    void PlaySFX();
    void PlayBGM(float volume, float duration);
    void PlayAmbientSound();
    void Mute(bool isMute);
    void Pause(bool immediately, bool inGameScene);
    void Resume(bool immediately, bool inGameScene, bool resetVolume);
    void Stop(bool immediately);
    void Release();
    void OnDelayDestroy(std::function<void()> action);
    void PlayWithFade(float endVolume, float duration, std::function<void()> action);

protected:
    void Update() override;

private:
    // Fades the source's volume; `done` runs at the end unless the loader
    // was released or given another sound meanwhile.
    engine::TweenPtr Fade(float endVolume, float duration, std::function<void()> done);
    void StopEffectWait() { _effectWaiting = false; }
    void EndEffect();

    AudioType _audioType = AudioType::SFX;
    bool _effectWaiting = false;
    float _effectWaitLeft = 0;
    engine::TweenPtr _muteTween, _stopTween, _fadeTween;
    Callback _onPlayCompleteCallback;
    uint64_t generation_ = 0;  // raised by Init and Release
};

// The pooled loader objects: children of the player's object made on demand.
struct AudioLoaderObject {
    engine::ObjectRef<engine::GameObject> go;
    AudioLoader* loader() const { return go ? go->GetComponent<AudioLoader>() : nullptr; }
};

class AudioManagerBehaviour : public engine::Component {
public:
    static constexpr const char* kObjectName = "AudioManagerBehaviour";
    static constexpr const char* kMixerName = "AudioMixer";
    static constexpr float DefaultInterval = 2.0f;
    static constexpr int64_t DefaultExpiredInterval = 100000000;         // 10 s in ticks
    static constexpr int64_t DefaultPreloadExpiredInterval = 600000000;  // 60 s in ticks

    // Found through its object each time; made (with a fresh state) when the
    // object is missing.
    static AudioManagerBehaviour* Instance();
    // The table manager the player and the facade read (tests pass theirs).
    static void SetTableManager(config::FlatbufferObjManager* manager);
    static config::FlatbufferObjManager& TableManager();
    // Runs when the player is made (the host switches the start video's own
    // listener off there, so one listener stays active).
    static void SetOnCreated(std::function<void()> onCreated);

    void InitAudioConfig();
    const AudioConfigTables::AudioConfig* GetAudioConfig(int32_t id) const;
    void PlayAudio(int32_t audioId, int64_t aliveTime);
    bool DoBeforePlay(int32_t audioId, int32_t audioType);
    void DoPlayAudio(int32_t id, const AudioClipCache::Ptr& cachedAudioClip);
    bool RequestAudioAsset(int32_t id, AudioLoader*& audioLoader);
    bool IsCacheAudioAsset(int32_t id) const { return cachedAudio.count(id) != 0; }
    AudioLoader* GetAudio(int32_t id) const;
    engine::AudioSource* GetAudioSource(int32_t id) const;
    void Mute(int32_t id, bool isMute);
    void Pause(int32_t id, bool immediately, bool inGameScene);
    void Resume(int32_t id, bool immediately, bool inGameScene, bool resetVolume);
    void Stop(int32_t id, bool isImmediately);
    void DestroyAudio(int32_t id);
    void ReturnPool(AudioLoader* audioLoader);
    void DelayReturnPool(AudioLoader* audioLoader);
    bool IsBaseAudioRes(int32_t audioId) const;
    bool IsPreloadAudioRes(int32_t audioId) const { return cachedClips.count(audioId) != 0; }
    Framework::Tasks::Task<void> PreloadAudioRes(int32_t audioId);
    void PreloadAudioResSync(int32_t audioId);
    void ClearReleaseAudio();
    void ReleaseExpiredLoadAudio(const std::vector<int32_t>* preloadAudioList, int32_t limitCount);
    void release() { _destroyAll = true; }
    void DestroyAll();

    // The mixer's snapshot change the facade asks for; logged when the
    // mixer or the snapshot is missing.
    void TransitionToSnapshot(const char* snapshot, float seconds);

    engine::AudioMixer* audioMixer() const { return audioMixer_.get(); }
    int32_t curBGMId() const { return _curBGMId; }
    bool isDestroying() const { return _isDestroying; }
    bool configLoaded() const { return configLoaded_; }
    const std::unordered_map<int32_t, AudioClipCache::Ptr>& clips() const { return cachedClips; }
    const std::vector<int32_t>& preloadsInProgress() const { return inPreLoadProgressClips; }
    size_t loaderCount() const { return cachedAudio.size(); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void CreateDefaultItem(engine::Transform* parent);
    AudioLoaderObject RequestObject();
    void ReturnObject(AudioLoader* loader);
    void StepDestroyAll();
    void FinishDestroyAll();
    void UnuseClip(int32_t id);

    std::unique_ptr<tables::AudioConfigMap> audioConfigs;
    bool configLoaded_ = false;
    std::map<int32_t, engine::ObjectRef<AudioLoader>> cachedAudio;
    std::unordered_map<int32_t, AudioClipCache::Ptr> cachedClips;
    std::vector<int32_t> inPreLoadProgressClips;
    // The keep-alive of each play waiting for the one load of its id's clip.
    std::unordered_map<int32_t, std::vector<int64_t>> loadingPlays_;
    engine::Transform* _audioRoot = nullptr;
    engine::ObjectRef<engine::GameObject> _audioItem;
    std::vector<AudioLoaderObject> _audioPool;
    int32_t _poolCount = 0;
    bool _destroyAll = false;
    bool _isDestroying = false;
    int32_t _curBGMId = 0;
    float _deltaTime = 0;
    std::vector<AudioClipCache::Ptr> _releaseToClear;
    std::shared_ptr<engine::AudioMixer> audioMixer_;
    bool mixerMissingLogged_ = false;

    // The release of all loaders, stepped once per frame.
    struct DestroyRun {
        std::vector<engine::ObjectRef<AudioLoader>> loaders;
        size_t next = 0;
        engine::ObjectRef<AudioLoader> fading;
        std::vector<engine::ObjectRef<AudioLoader>> delayList;
        bool waitedFrame = false;
    };
    std::unique_ptr<DestroyRun> destroyRun_;
};
