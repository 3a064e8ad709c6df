/*
 * Turns requests by sound id into calls on the player, which it fetches anew for each call and
 * never stores. A request is looked up in the sound-effect table, where 0 means nothing to play,
 * and bursts are filtered by real time before that. The current music id is the shared state
 * behind the pause, resume, stop and mute calls: it is set when a track is requested, half a
 * second before it sounds. Init subscribes to scene loads, which reset the throttle and, on the
 * first game scene, preload the base sounds.
 */
#include "services/audio/audio_manager.h"

#include "data/storage/archive.h"
#include "engine/scene_manager.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"

namespace {

std::unique_ptr<AudioManager>& AudioManagerSlot() {
    static std::unique_ptr<AudioManager> instance;
    return instance;
}

bool SfxClosed() { return storage::UserInfoArchive::isSfxClose.load(); }

}  // namespace

AudioManager& AudioManager::Instance() {
    if (!AudioManagerSlot()) AudioManagerSlot() = std::make_unique<AudioManager>();
    return *AudioManagerSlot();
}

void AudioManager::ResetForTests() {
    // The scene handler goes through Instance(), so a subscription left behind would create a new
    // facade at the next scene load.
    if (AudioManagerSlot() && AudioManagerSlot()->sceneSubscription_ > 0) engine::SceneManager::sceneLoaded().Remove(AudioManagerSlot()->sceneSubscription_);
    AudioManagerSlot().reset();
}

AudioManagerBehaviour* AudioManager::_audioManagerImpl() { return AudioManagerBehaviour::Instance(); }

void AudioManager::Init() {
    _audioPlayTime.clear();
    _audioPlayTime.reserve(64);
    _audioManagerImpl();
    // A repeated Init replaces its subscription; otherwise each scene load would run the handler
    // twice.
    if (sceneSubscription_ > 0) engine::SceneManager::sceneLoaded().Remove(sceneSubscription_);
    sceneSubscription_ = engine::SceneManager::sceneLoaded().Add(
        [](engine::Scene scene, engine::LoadSceneMode) { AudioManager::Instance().OnAfterSceneLoaded(scene.name()); });
    initialized_ = true;
}

float AudioManager::RealTime() const {
    return static_cast<float>(Global::FrameClock::Current().realtimeSinceStartup());
}

void AudioManager::ParseAudioConfig() {
    audioConfig = std::make_unique<tables::SoundEffectMap>(AudioManagerBehaviour::TableManager());
    audioConfig->ParseAudioConfig();
}

int32_t AudioManager::getAudioId(int32_t key) {
    // The table is parsed on first use, and again on later lookups while it is still empty.
    if (!audioConfig || audioConfig->Count() == 0) ParseAudioConfig();
    return audioConfig->getAudioId(key);
}

void AudioManager::PlayBGMusicInternal(int32_t audioId) {
    const int32_t a = getAudioId(audioId);
    // The old track stops even when the new id maps to 0, and the stop clears the current id, so
    // the new one must be stored afterwards. Requesting A at 0 s and B at 0.2 s starts B at 0.5 s,
    // when A's timer fires.
    stopBGMusicImmediately();
    if (a == 0) return;
    _curBgMusicID = a;
    // Reads the current track when it fires: a stop in between plays nothing.
    Core::Manager::TimeManager::Instance()->timer(0.5f, [] {
        AudioManager& m = AudioManager::Instance();
        if (m._curBgMusicID != 0) _audioManagerImpl()->PlayAudio(m._curBgMusicID, 0);
    });
}

void AudioManager::stopBGMusic() {
    if (_curBgMusicID == 0) return;
    _audioManagerImpl()->Stop(_curBgMusicID, false);
    // The id is forgotten at once while the player still fades for a second, so a pause or resume
    // during that fade does nothing.
    _curBgMusicID = 0;
}

void AudioManager::stopBGMusicImmediately() {
    if (_curBgMusicID == 0) return;
    _audioManagerImpl()->Stop(_curBgMusicID, true);
    _curBgMusicID = 0;
}

void AudioManager::pauseBGMusic() {
    if (_curBgMusicID != 0) _audioManagerImpl()->Pause(_curBgMusicID, false, false);
}
void AudioManager::resumeBGMusic() {
    if (_curBgMusicID != 0) _audioManagerImpl()->Resume(_curBgMusicID, false, false, false);
}
void AudioManager::pauseBGMusicInGameScene() {
    if (_curBgMusicID != 0) _audioManagerImpl()->Pause(_curBgMusicID, false, true);
}
void AudioManager::resumeBGMusicInGameScene() {
    if (_curBgMusicID != 0) _audioManagerImpl()->Resume(_curBgMusicID, false, true, false);
}
void AudioManager::pauseBGMusicImmediately() {
    if (_curBgMusicID != 0) _audioManagerImpl()->Pause(_curBgMusicID, true, false);
}
void AudioManager::resumeBGMusicImmediately() {
    if (_curBgMusicID != 0) _audioManagerImpl()->Resume(_curBgMusicID, true, false, false);
}
// Unlike resumeBGMusicInGameScene, this drops the volume to 0 first, so the one-second fade-in
// starts from silence.
void AudioManager::resumeBGMusicNew() {
    if (_curBgMusicID != 0) _audioManagerImpl()->Resume(_curBgMusicID, false, true, true);
}

void AudioManager::mute() {
    AudioManagerBehaviour* p = _audioManagerImpl();
    p->Mute(_curBgMusicID, true);
    p->TransitionToSnapshot("MuteMusic", 0.1f);
}

void AudioManager::unMute() {
    AudioManagerBehaviour* p = _audioManagerImpl();
    p->Mute(_curBgMusicID, false);
    p->TransitionToSnapshot("Default", 0.1f);
}

void AudioManager::PlayAmbientSound(int32_t audioId) {
    if (SfxClosed()) return;
    if (const int32_t a = getAudioId(audioId); a != 0) _audioManagerImpl()->PlayAudio(a, 0);
}

void AudioManager::StopAmbientSound(int32_t audioId) {
    if (const int32_t a = getAudioId(audioId); a != 0) _audioManagerImpl()->Stop(a, true);
}

void AudioManager::playSoundEffect(int32_t audioId) {
    if (SfxClosed()) return;
    const float now = RealTime();
    if (audioId >= kGroupFirst && audioId <= kGroupLast) {
        if (!(now - lastPlayTime > kGroupGap)) return;
        lastPlayTime = now;
    }
    // A first play at 10.0 s stores (0.3, 10.0). A repeat at 10.2 s is dropped; one at 10.4 s
    // passes and stores (0.32, 10.4), so the next must come after 10.72 s. The key is the sound
    // id, not the mapped audio id.
    auto [it, first] = _audioPlayTime.try_emplace(audioId, kFirstGap, now);
    if (!first) {
        auto& [gap, last] = it->second;
        if (!(now > last + gap)) return;
        gap += kGapStep;
        last = now;
    }
    if (const int32_t a = getAudioId(audioId); a != 0) _audioManagerImpl()->PlayAudio(a, 0);
}

// Skips the throttle and the switch check here, but the player still refuses rows of the effect
// type while effects are off.
void AudioManager::PlaySoundEffectImmediately(int32_t audioId) {
    if (const int32_t a = getAudioId(audioId); a != 0) _audioManagerImpl()->PlayAudio(a, 0);
}

void AudioManager::playCommandSoundEffect(int32_t audioId, int64_t aliveTime) {
    if (const int32_t a = getAudioId(audioId); a != 0) _audioManagerImpl()->PlayAudio(a, aliveTime);
}

void AudioManager::playSoundEffectOnce(int32_t audioId) {
    if (SfxClosed()) return;
    const int32_t a = getAudioId(audioId);
    // A loader stays registered for its id until it goes back to the pool, so a registered source
    // means the effect is not started again.
    if (_audioManagerImpl()->GetAudioSource(a) != nullptr) return;
    if (a != 0) _audioManagerImpl()->PlayAudio(a, 0);
}

void AudioManager::stopSoundEffect(int32_t id, bool isImmediately) { _audioManagerImpl()->Stop(id, isImmediately); }

engine::AudioSource* AudioManager::getAudioSource(int32_t id) { return _audioManagerImpl()->GetAudioSource(id); }

const AudioConfigTables::AudioConfig* AudioManager::GetAudioConfig(int32_t id) {
    return _audioManagerImpl()->GetAudioConfig(id);
}

Framework::Tasks::Task<void> AudioManager::PreloadAudioRes(int32_t id) {
    const int32_t a = getAudioId(id);
    AudioManagerBehaviour* p = _audioManagerImpl();
    if (!p->IsPreloadAudioRes(a)) {
        auto preloadAudioRes = p->PreloadAudioRes(a);
        // The player hands out an already finished task: awaiting it starts the load but does not
        // wait for the clip.
        co_await preloadAudioRes;
    }
}

bool AudioManager::IsPreloadAudioRes(int32_t id) { return _audioManagerImpl()->IsPreloadAudioRes(getAudioId(id)); }

void AudioManager::ReleaseExpiredLoadAudio(const std::vector<int32_t>* preloadAudioList, int32_t limitCount) {
    _audioManagerImpl()->ReleaseExpiredLoadAudio(preloadAudioList, limitCount);
}

void AudioManager::DestroyRange(int32_t first, int32_t last) {
    AudioManagerBehaviour* p = _audioManagerImpl();
    // Ids without a registered loader are skipped by DestroyAudio, so sweeping the whole range
    // needs no check first.
    for (int32_t id = first; id <= last; ++id) p->DestroyAudio(id);
    for (int32_t id : {200155, 200156, 200134}) p->DestroyAudio(id);
}

void AudioManager::leaveGameDestroySound() { DestroyRange(200001, 200076); }

void AudioManager::startPlayGameDestroySound() { DestroyRange(200004, 200076); }

void AudioManager::OnAfterSceneLoaded(const std::string& sceneName) {
    if (!_preloadAudio && sceneName == "GameScene") {
        _preloadAudio = true;
        AudioManagerBehaviour* p = _audioManagerImpl();
        std::vector<Framework::Tasks::Task<void>> tasks;
        for (int32_t value : AudioResIDs::kValues) {
            if (value == static_cast<int32_t>(AudioResID::AudioGameClickIceBall)) continue;
            const int32_t a = getAudioId(value);
            if (p->IsBaseAudioRes(a)) tasks.push_back(p->PreloadAudioRes(a));
        }
        // The preloads complete once started; nothing is left to wait for.
    }
    // Runs for every scene, not just the game scene: grown gaps fall back to 0.3 s, and a last
    // play of 0 lets the next one through.
    for (auto& [id, entry] : _audioPlayTime) entry = {kFirstGap, 0.0f};
}
