#pragma once
// The sound facade: background music (one track at a time), sound effects,
// ambient loops and the effects the level view commands. Sound ids map to
// audio ids through the sound-effect table; effects that fire in bursts are
// throttled (one of the falling-piece landings 200014 to 200018 per half
// second, and per id a gap that starts at 0.3 s and grows by 0.02 s with
// every accepted play until the next scene load). Playing, fading and
// caching are the player's (AudioManagerBehaviour). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/core/task.h"
#include "services/audio/audio_manager_behaviour.h"
#include "services/audio/audio_res_id.h"

class AudioManager {
public:
    static constexpr int32_t kGroupFirst = 200014, kGroupLast = 200018;
    static constexpr float kGroupGap = 0.5f, kFirstGap = 0.3f, kGapStep = 0.02f;

    static AudioManager& Instance();
    static AudioManagerBehaviour* _audioManagerImpl();

    void Init();
    int32_t getAudioId(int32_t key);
    void ParseAudioConfig();

    void playBGMusic(int32_t id) { PlayBGMusicInternal(id); }
    void PlayBGMusicInternal(int32_t audioId);
    int32_t GetCurBgMusicId() const { return _curBgMusicID; }
    void stopBGMusic();
    void stopBGMusicImmediately();
    void pauseBGMusic();
    void resumeBGMusic();
    void pauseBGMusicInGameScene();
    void resumeBGMusicInGameScene();
    void pauseBGMusicImmediately();
    void resumeBGMusicImmediately();
    void resumeBGMusicNew();
    void mute();
    void unMute();
    void PlayAmbientSound(int32_t audioId);
    void StopAmbientSound(int32_t audioId);
    void playSoundEffect(int32_t audioId);
    void PlaySoundEffectImmediately(int32_t audioId);
    void playCommandSoundEffect(int32_t audioId, int64_t aliveTime);
    void playSoundEffectOnce(int32_t audioId);
    void stopSoundEffect(int32_t id, bool isImmediately);
    engine::AudioSource* getAudioSource(int32_t id);
    const AudioConfigTables::AudioConfig* GetAudioConfig(int32_t id);
    Framework::Tasks::Task<void> PreloadAudioRes(int32_t id);
    bool IsPreloadAudioRes(int32_t id);
    void ReleaseExpiredLoadAudio(const std::vector<int32_t>* preloadAudioList, int32_t limitCount);
    void leaveGameDestroySound();
    void startPlayGameDestroySound();
    void OnAfterSceneLoaded(const std::string& sceneName);

    // Per-id throttle: sound id -> (current gap, real time of the last accepted play).
    std::unordered_map<int32_t, std::pair<float, float>> _audioPlayTime;
    float lastPlayTime = 0;
    bool initialized() const { return initialized_; }
    bool preloaded() const { return _preloadAudio; }

    // A fresh facade (tests).
    static void ResetForTests();

private:
    void DestroyRange(int32_t first, int32_t last);
    float RealTime() const;

    int32_t _curBgMusicID = 0;
    bool _preloadAudio = false;
    bool initialized_ = false;
    int sceneSubscription_ = -1;
    std::unique_ptr<tables::SoundEffectMap> audioConfig;
};
