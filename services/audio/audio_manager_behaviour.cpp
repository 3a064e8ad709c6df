/*
 * Plays audio ids through pooled loader objects, one loader per id, on clips kept in a cache. A
 * play checks the config row and the switches, takes the cached clip or joins the load in
 * progress, then starts the id's loader, which reports back when an effect ends so that loader and
 * clip are freed. Two maps carry the state: cachedAudio for loaders at work and cachedClips for
 * loaded clips. Update drives the periodic clip sweep and the teardown of all loaders, which can
 * span many frames. Asynchronous callbacks hold object references and check them before touching a
 * loader or the player.
 */
#include "services/audio/audio_manager_behaviour.h"

#include <algorithm>

#include "data/storage/archive.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "match3/scene/res_releaser.h"
#include "runtime/logging/zb_debug.h"

namespace {

// A pointer that is not owned: null selects the shared manager, and an installed one must outlive
// its use by the tables.
config::FlatbufferObjManager*& TableManagerSlot() {
    static config::FlatbufferObjManager* manager = nullptr;
    return manager;
}

std::function<void()>& OnCreatedSlot() {
    static std::function<void()> onCreated;
    return onCreated;
}

// The releaser keeps raw pointers; this one lives for the run and finds the
// player through its object, so an engine reset leaves nothing dangling.
class AudioReleaseTracker final : public Core::IResTracker {
public:
    void release() override {
        if (engine::GameObject* go = engine::GameObject::Find(AudioManagerBehaviour::kObjectName))
            if (auto* b = go->GetComponent<AudioManagerBehaviour>()) b->release();
    }
};

void RegisterReleaseTracker() {
    static AudioReleaseTracker tracker;
    auto& r = Core::ResReleaser::Instance();
    // The player can be created more than once in a run, so the list is searched first and the
    // tracker is added a single time.
    if (std::find(r.trackers.begin(), r.trackers.end(), &tracker) == r.trackers.end()) r.addTracker(&tracker);
}

// The groups of the built-in mixer "AudioMixer".
const char* MixerGroup(AudioType type) {
    switch (type) {
        case AudioType::BGM: return "Music";
        case AudioType::Ambient: return "Ambient";
        default: return "SFX";
    }
}

Framework::Tasks::Task<void> Done() {
    Framework::Tasks::TaskCompletionSource<void> done;
    done.SetResult();
    return done.Task();
}

}  // namespace

// --- AudioLoader

engine::GameObject* AudioLoader::CreateDefaultItem(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("AudioItem");
    go->AddComponent<AudioLoader>();
    if (parent != nullptr) go->transform()->SetParent(parent, false);
    return go;
}

void AudioLoader::Init(int32_t id, const AudioClipCache::Ptr& cachedAudioClip, Callback onComplete) {
    // A new generation cuts off tweens of the loader's previous use: their volume writes and
    // completions compare the number and do nothing.
    ++generation_;
    AudioId = id;
    _onPlayCompleteCallback = std::move(onComplete);
    // The source component survives Release, so a pooled loader adds it only on its first use.
    if (AudioSourceCom == nullptr) AudioSourceCom = gameObject()->AddComponent<engine::AudioSource>();
    AudioSourceCom->playOnAwake = false;
    AudioSourceCom->clip = cachedAudioClip ? cachedAudioClip->Clip : nullptr;
    if (const auto* row = AudioManagerBehaviour::Instance()->GetAudioConfig(id)) {
        AudioSourceCom->loop = row->IsLoop();
        _audioType = static_cast<AudioType>(row->AudioType());
        DelayDestroy = row->DelayDestroy();
    }
    // Each kind plays into its own mixer group, so the snapshots that silence
    // the music leave the effects alone.
    AudioSourceCom->outputAudioMixerGroup = MixerGroup(_audioType);
}

void AudioLoader::PlayAudio() {
    switch (_audioType) {
        case AudioType::SFX: PlaySFX(); break;
        case AudioType::BGM: PlayBGM(1, 1); break;
        case AudioType::Ambient: PlayAmbientSound(); break;
        default: break;
    }
}

void AudioLoader::PlaySFX() {
    StopEffectWait();
    // A pending stop fade would pull the volume of this new play down to 0 and then stop it.
    if (_stopTween) _stopTween->Kill();
    _stopTween.reset();
    if (!IsValid()) {
        // The callback is copied before the call because it can lead to ReturnPool and Release,
        // which clears the member while the function is still running.
        if (auto cb = _onPlayCompleteCallback) cb(this);
        return;
    }
    AudioSourceCom->mute = false;
    AudioSourceCom->setVolume(1);
    AudioSourceCom->Play();
    if (AudioSourceCom->loop) return;  // plays until stopped
    _effectWaiting = true;
    // The wait is counted down by deltaTime in Update. A 2 s clip at time scale 0.5 gets a wait of
    // 1.0, which is 2 real seconds when deltaTime is scaled the same way. The scale is read once,
    // so a later change does not alter the wait.
    _effectWaitLeft = AudioSourceCom->clip->length * engine::Time::timeScale();
}

void AudioLoader::Update() {
    if (!_effectWaiting) return;
    _effectWaitLeft -= engine::Time::deltaTime();
    if (_effectWaitLeft > 0) return;
    EndEffect();
}

void AudioLoader::EndEffect() {
    _effectWaiting = false;
    // This usually returns the loader to the pool, which already stops the source; the lines below
    // also cover a loader without a callback. The object itself still exists, because pooling does
    // not destroy it.
    if (auto cb = _onPlayCompleteCallback) cb(this);
    if (AudioSourceCom != nullptr) {
        AudioSourceCom->Stop();
        AudioSourceCom->mute = true;
    }
}

void AudioLoader::PlayBGM(float volume, float duration) {
    // A source that already plays is left alone, so asking again for the running track does not
    // restart it.
    if (IsPlaying()) return;
    if (!IsValid()) {
        if (auto cb = _onPlayCompleteCallback) cb(this);
        return;
    }
    if (_stopTween) _stopTween->Kill();
    _stopTween.reset();
    const bool closed = storage::UserInfoArchive::isBGMClose.load();
    if (closed) AudioSourceCom->mute = true;
    AudioSourceCom->setVolume(0);
    AudioSourceCom->Play();
    ZBDebug::Log("AudioManager - PlayBGM：" + std::to_string(AudioId));
    // With music switched off the track still runs, muted and at volume 0, so a later Mute(false)
    // only has to clear the flag and fade in.
    if (closed) return;
    _fadeTween = Fade(volume, duration, nullptr);
}

void AudioLoader::PlayAmbientSound() {
    if (IsPlaying()) return;
    if (!IsValid()) {
        if (auto cb = _onPlayCompleteCallback) cb(this);
        return;
    }
    if (_stopTween) _stopTween->Kill();
    _stopTween.reset();
    if (storage::UserInfoArchive::isSfxClose.load()) AudioSourceCom->mute = true;
    AudioSourceCom->setVolume(1);
    AudioSourceCom->Play();
}

// Builds the volume tween shared by mute, pause, resume and stop. The tween can outlive the
// loader's current use, so it holds an object reference and the generation at its start: one made
// at generation 4 writes nothing once Release has moved the loader to 5. The same check guards
// done, which is why callers can capture this in it.
engine::TweenPtr AudioLoader::Fade(float endVolume, float duration, std::function<void()> done) {
    engine::ObjectRef<AudioLoader> self(this);
    const uint64_t generation = generation_;
    auto t = engine::Tweening::To<float>(
        [self] {
            auto* l = self.get();
            return l != nullptr && l->AudioSourceCom != nullptr ? l->AudioSourceCom->volume() : 0.0f;
        },
        [self, generation](float v) {
            auto* l = self.get();
            if (l != nullptr && l->generation_ == generation && l->AudioSourceCom != nullptr) l->AudioSourceCom->setVolume(v);
        },
        endVolume, duration);
    t->SetTarget(this);
    if (done)
        t->OnComplete([self, generation, done = std::move(done)] {
            auto* l = self.get();
            if (l != nullptr && l->generation_ == generation) done();
        });
    return t;
}

void AudioLoader::Mute(bool isMute) {
    if (!IsValid()) return;
    if (isMute) {
        if (_muteTween) _muteTween->Kill();
        // The mute flag is set only after the one-second fade; setting it first would cut the
        // sound off.
        _muteTween = Fade(0, 1, [this] { AudioSourceCom->mute = true; });
        return;
    }
    // Unmuting clears the flag before the fade, so the rise in volume is heard, and kills the mute
    // tween, whose completion would set the flag again.
    AudioSourceCom->mute = false;
    if (_muteTween) _muteTween->Kill();
    _muteTween.reset();
    if (_fadeTween) _fadeTween->Kill();
    _fadeTween = Fade(1, 1, nullptr);
}

void AudioLoader::Pause(bool immediately, bool inGameScene) {
    if (!IsValid()) return;
    if (immediately) {
        AudioSourceCom->Pause();
        return;
    }
    // Pause and Resume share this tween slot, so a resume during the fade-out also cancels the
    // pause waiting at its end. The fade takes 1 s in the game scene and 5 s elsewhere.
    if (_fadeTween) _fadeTween->Kill();
    _fadeTween = Fade(0, inGameScene ? 1.0f : 5.0f, [this] { AudioSourceCom->Pause(); });
}

void AudioLoader::Resume(bool immediately, bool inGameScene, bool resetVolume) {
    if (!IsValid()) return;
    AudioSourceCom->UnPause();
    if (immediately) return;
    // Without the reset the fade starts from the current volume, so a resume halfway through a
    // pause fade rises from there.
    if (resetVolume) AudioSourceCom->setVolume(0);
    if (_fadeTween) _fadeTween->Kill();
    _fadeTween = Fade(1, inGameScene ? 1.0f : 5.0f, nullptr);
}

// Stopping leaves the loader registered under its id with its clip, so a later play of the id
// reuses both.
void AudioLoader::Stop(bool immediately) {
    if (!IsValid()) return;
    if (immediately) {
        AudioSourceCom->Stop();
        return;
    }
    if (_stopTween) _stopTween->Kill();
    if (_fadeTween) _fadeTween->Kill();  // a fade-in would work against the stop
    _stopTween = Fade(0, 1, [this] { AudioSourceCom->Stop(); });
}

// Readies the loader for another id while keeping its source component. AudioId becomes 0 here, so
// a caller that still needs the id for its maps must read it first.
void AudioLoader::Release() {
    ++generation_;
    if (AudioSourceCom != nullptr) {
        AudioSourceCom->Stop();
        AudioSourceCom->mute = true;
        AudioSourceCom->setVolume(0);
        AudioSourceCom->clip = nullptr;
        AudioSourceCom->loop = false;
    }
    AudioId = 0;
    StopEffectWait();
    for (engine::TweenPtr* t : {&_muteTween, &_stopTween, &_fadeTween}) {
        if (*t) (*t)->Kill();
        t->reset();
    }
    _onPlayCompleteCallback = nullptr;
}

// Runs the action after Release on both paths: after a one-second fade when the config row asks
// for it, otherwise before this call returns. The action therefore sees AudioId 0 and must carry
// the id itself.
void AudioLoader::OnDelayDestroy(std::function<void()> action) {
    if (!IsValid()) return;
    if (DelayDestroy) {
        PlayWithFade(0, 1, std::move(action));
        return;
    }
    Release();
    if (action) action();
}

void AudioLoader::PlayWithFade(float endVolume, float duration, std::function<void()> action) {
    ZBDebug::Log("AudioManager - PlayWithFade：" + std::to_string(AudioId));
    const int32_t id = AudioId;
    if (_fadeTween) _fadeTween->Kill();
    engine::ObjectRef<AudioLoader> self(this);
    _fadeTween = Fade(endVolume, duration, [self, id, action = std::move(action)] {
        AudioLoader* l = self.get();
        if (l == nullptr) return;
        if (l->AudioId != id) {
            ZBDebug::Log("AudioManager - PlayWithFade reused: " + std::to_string(id) + " -> " + std::to_string(l->AudioId));
            return;
        }
        l->Release();
        if (action) action();
    });
}

// --- AudioManagerBehaviour

void AudioManagerBehaviour::SetTableManager(config::FlatbufferObjManager* manager) { TableManagerSlot() = manager; }

// Also used by the facade for its sound-effect table, so both tables are read through the same
// manager.
config::FlatbufferObjManager& AudioManagerBehaviour::TableManager() {
    return TableManagerSlot() != nullptr ? *TableManagerSlot() : config::FlatbufferObjManager::Instance();
}

void AudioManagerBehaviour::SetOnCreated(std::function<void()> onCreated) { OnCreatedSlot() = std::move(onCreated); }

// Finds the player by object name rather than through a stored pointer, so an engine reset leads
// to a new one. If the object exists but its component is being destroyed, only the component is
// added again.
AudioManagerBehaviour* AudioManagerBehaviour::Instance() {
    engine::GameObject* go = engine::GameObject::Find(kObjectName);
    if (go != nullptr)
        if (auto* b = go->GetComponent<AudioManagerBehaviour>(); b != nullptr && !b->destroyRequested()) return b;
    if (go == nullptr) {
        go = engine::GameObject::Create(kObjectName);
        go->AddComponent<engine::AudioListener>();
        engine::Object::DontDestroyOnLoad(go);
    }
    auto* b = go->AddComponent<AudioManagerBehaviour>();
    b->audioMixer_ = engine::AudioMixer::Load(kMixerName);
    RegisterReleaseTracker();
    b->CreateDefaultItem(go->transform());
    // Called last, when the mixer and the config table have been loaded and a nested Instance()
    // call finds this component.
    if (const auto& created = OnCreatedSlot()) created();
    return b;
}

void AudioManagerBehaviour::CreateDefaultItem(engine::Transform* parent) {
    _audioRoot = parent;
    _audioItem = AudioLoader::CreateDefaultItem(parent);
    InitAudioConfig();
}

void AudioManagerBehaviour::InitAudioConfig() {
    audioConfigs = std::make_unique<tables::AudioConfigMap>(TableManager());
    configLoaded_ = audioConfigs->InitAudioConfig();
    if (!configLoaded_) ZBDebug::LogError("AudioManager - 加载配置错误:AudioConfig/AudioConfig.bin");
}

const AudioConfigTables::AudioConfig* AudioManagerBehaviour::GetAudioConfig(int32_t id) const {
    // A failed config load gives null for every id, and PlayAudio and both preloads then return
    // before requesting a clip.
    return configLoaded_ ? audioConfigs->Find(id) : nullptr;
}

void AudioManagerBehaviour::TransitionToSnapshot(const char* snapshot, float seconds) {
    engine::AudioMixerSnapshot* s = audioMixer_ ? audioMixer_->FindSnapshot(snapshot) : nullptr;
    if (s == nullptr) {
        // One flag serves all snapshot names: after the first missing snapshot, no other is
        // logged.
        if (!mixerMissingLogged_) ZBDebug::LogError(std::string("AudioManager - no mixer snapshot ") + snapshot);
        mixerMissingLogged_ = true;
        return;
    }
    s->TransitionTo(seconds);
}

void AudioManagerBehaviour::PlayAudio(int32_t audioId, int64_t aliveTime) {
    const auto* row = GetAudioConfig(audioId);
    if (row == nullptr) return;
    if (!DoBeforePlay(audioId, row->AudioType())) return;
    // Zero means the default keep-alive. Each play overwrites the entry's value, so the latest
    // play decides how long the clip stays.
    const int64_t alive = aliveTime == 0 ? DefaultExpiredInterval : aliveTime;
    if (auto it = cachedClips.find(audioId); it != cachedClips.end()) {
        it->second->_aliveTime = alive;
        DoPlayAudio(audioId, it->second);
        return;
    }
    // Plays of an id whose clip is loading wait for that one load: effects
    // fired together in one frame would each start a load of the same clip.
    auto [waiting, first] = loadingPlays_.try_emplace(audioId);
    // Queued before the request, so a callback that comes during Request finds it. Three plays of
    // one id in a frame queue three keep-alives, start one load and lead to three DoPlayAudio
    // calls when the clip arrives.
    waiting->second.push_back(alive);
    if (!first) return;
    engine::ObjectRef<AudioManagerBehaviour> self(this);
    AudioClipCache::Request(
        audioId,
        [self, audioId](const AudioClipCache::Ptr& entry) {
            AudioManagerBehaviour* b = self.get();
            if (b == nullptr) {
                AudioClipCache::Return(entry);
                return;
            }
            std::vector<int64_t> plays;
            if (auto w = b->loadingPlays_.find(audioId); w != b->loadingPlays_.end()) {
                plays = std::move(w->second);
                // The list is taken out and erased before anything plays, so no play is handled
                // twice and later ones find the cached clip.
                b->loadingPlays_.erase(w);
            }
            // A preload may have delivered the id meanwhile: the entry kept
            // first plays, this one goes back to the pool.
            auto [it, added] = b->cachedClips.emplace(audioId, entry);
            if (!added) AudioClipCache::Return(entry);
            const AudioClipCache::Ptr kept = it->second;
            for (int64_t playAlive : plays) {
                kept->_aliveTime = playAlive;
                b->DoPlayAudio(audioId, kept);
            }
        },
        [self, audioId] {
            // Nothing plays; a later play tries the load again.
            if (AudioManagerBehaviour* b = self.get()) b->loadingPlays_.erase(audioId);
        });
}

// Decides whether a play may go on and keeps music to one track. The previous track's loader goes
// back to the pool; if it has no loader, only its clip is marked unused. Music and ambient sounds
// pass even when switched off, since their loaders then play muted, while effects are refused
// here.
bool AudioManagerBehaviour::DoBeforePlay(int32_t audioId, int32_t audioType) {
    switch (static_cast<AudioType>(audioType)) {
        case AudioType::BGM:
            if (_curBGMId > 0 && _curBGMId != audioId) {
                if (AudioLoader* previous = GetAudio(_curBGMId))
                    ReturnPool(previous);
                else
                    UnuseClip(_curBGMId);
            }
            _curBGMId = audioId;
            return true;
        case AudioType::SFX: return !storage::UserInfoArchive::isSfxClose.load();
        default: return true;
    }
}

void AudioManagerBehaviour::DoPlayAudio(int32_t id, const AudioClipCache::Ptr& cachedAudioClip) {
    cachedAudioClip->UpdateState(true);
    AudioLoader* loader = nullptr;
    // True means the id already has a loader. A valid one just plays again, so two quick plays of
    // one effect share one source instead of overlapping. One that is no longer valid is released
    // and set up again below, like a new loader.
    if (RequestAudioAsset(id, loader)) {
        if (loader->IsValid()) {
            loader->PlayAudio();
            return;
        }
        loader->Release();
    }
    engine::ObjectRef<AudioManagerBehaviour> self(this);
    loader->Init(id, cachedAudioClip, [self](AudioLoader* l) {
        if (auto* b = self.get()) b->ReturnPool(l);
    });
    loader->PlayAudio();
}

AudioLoaderObject AudioManagerBehaviour::RequestObject() {
    while (!_audioPool.empty()) {
        AudioLoaderObject o = _audioPool.back();
        _audioPool.pop_back();
        // A pooled object can have been destroyed by the engine meanwhile; such references are
        // dropped and the search goes on.
        if (o.loader() != nullptr) return o;
    }
    engine::GameObject* go = engine::GameObject::Create("AudioItem_" + std::to_string(++_poolCount));
    go->AddComponent<AudioLoader>();
    go->transform()->SetParent(_audioRoot, false);
    return AudioLoaderObject{go};
}

void AudioManagerBehaviour::ReturnObject(AudioLoader* loader) {
    engine::GameObject* go = loader->gameObject();
    // An object in the pool twice would be handed to two ids, and each would overwrite the other's
    // clip and callback.
    for (const auto& o : _audioPool)
        if (o.go.get() == go) return;
    _audioPool.push_back(AudioLoaderObject{go});
}

bool AudioManagerBehaviour::RequestAudioAsset(int32_t id, AudioLoader*& audioLoader) {
    if (AudioLoader* existing = GetAudio(id)) {
        audioLoader = existing;
        return true;
    }
    audioLoader = RequestObject().loader();
    audioLoader->gameObject()->transform()->SetParent(_audioRoot, false);
    // Registered before Init, so on a false return the caller holds a loader that GetAudio already
    // finds but that has no clip yet.
    cachedAudio[id] = audioLoader;
    return false;
}

AudioLoader* AudioManagerBehaviour::GetAudio(int32_t id) const {
    auto it = cachedAudio.find(id);
    // The reference gives null for a destroyed loader, so a stale map entry counts as no loader
    // and the next play replaces it.
    return it == cachedAudio.end() ? nullptr : it->second.get();
}

engine::AudioSource* AudioManagerBehaviour::GetAudioSource(int32_t id) const {
    AudioLoader* l = GetAudio(id);
    return l != nullptr ? l->AudioSourceCom : nullptr;
}

void AudioManagerBehaviour::Mute(int32_t id, bool isMute) {
    if (AudioLoader* l = GetAudio(id)) l->Mute(isMute);
}
void AudioManagerBehaviour::Pause(int32_t id, bool immediately, bool inGameScene) {
    if (AudioLoader* l = GetAudio(id)) l->Pause(immediately, inGameScene);
}
void AudioManagerBehaviour::Resume(int32_t id, bool immediately, bool inGameScene, bool resetVolume) {
    if (AudioLoader* l = GetAudio(id)) l->Resume(immediately, inGameScene, resetVolume);
}
void AudioManagerBehaviour::Stop(int32_t id, bool isImmediately) {
    if (AudioLoader* l = GetAudio(id)) l->Stop(isImmediately);
}
void AudioManagerBehaviour::DestroyAudio(int32_t id) {
    if (AudioLoader* l = GetAudio(id)) DelayReturnPool(l);
}

void AudioManagerBehaviour::UnuseClip(int32_t id) {
    if (auto it = cachedClips.find(id); it != cachedClips.end()) it->second->UpdateState(false);
}

void AudioManagerBehaviour::ReturnPool(AudioLoader* audioLoader) {
    if (audioLoader == nullptr || audioLoader->destroyRequested()) return;
    // Read before Release sets it to 0; the map lookup and the clip's release from use below
    // depend on it.
    const int32_t id = audioLoader->AudioId;
    audioLoader->Release();
    ReturnObject(audioLoader);
    // Only this loader's registration: a newer loader of the id stays.
    if (auto it = cachedAudio.find(id); it != cachedAudio.end() && it->second.get() == audioLoader) cachedAudio.erase(it);
    UnuseClip(id);
}

void AudioManagerBehaviour::DelayReturnPool(AudioLoader* audioLoader) {
    if (audioLoader == nullptr || audioLoader->destroyRequested()) return;
    const int32_t id = audioLoader->AudioId;
    engine::ObjectRef<AudioManagerBehaviour> self(this);
    engine::ObjectRef<AudioLoader> loader(audioLoader);
    // The fade can outlast the player or the loader, so both are held by reference. Until it ends,
    // the loader stays registered and its clip stays in use, which keeps the sweeps from returning
    // a clip that is still heard.
    audioLoader->OnDelayDestroy([self, loader, id] {
        AudioManagerBehaviour* b = self.get();
        AudioLoader* l = loader.get();
        if (b == nullptr || l == nullptr) return;
        b->ReturnObject(l);
        if (auto it = b->cachedAudio.find(id); it != b->cachedAudio.end() && it->second.get() == l) b->cachedAudio.erase(it);
        b->UnuseClip(id);
    });
}

bool AudioManagerBehaviour::IsBaseAudioRes(int32_t audioId) const {
    const auto* row = GetAudioConfig(audioId);
    return row != nullptr && tables::AudioConfigMap::IsBaseSound(*row);
}

Framework::Tasks::Task<void> AudioManagerBehaviour::PreloadAudioRes(int32_t audioId) {
    const bool inProgress =
        std::find(inPreLoadProgressClips.begin(), inPreLoadProgressClips.end(), audioId) != inPreLoadProgressClips.end();
    // An id on the progress list, already cached or without a config row starts no load. A play
    // may load the same id at the same time; the emplace in the callback then keeps whichever
    // entry came first.
    if (!inProgress && !cachedClips.count(audioId) && GetAudioConfig(audioId) != nullptr) {
        inPreLoadProgressClips.push_back(audioId);
        engine::ObjectRef<AudioManagerBehaviour> self(this);
        AudioClipCache::RequestTask(audioId, [self, audioId](const AudioClipCache::Ptr& entry) {
            AudioManagerBehaviour* b = self.get();
            if (b == nullptr) {
                AudioClipCache::Return(entry);
                return;
            }
            auto& list = b->inPreLoadProgressClips;
            list.erase(std::remove(list.begin(), list.end(), audioId), list.end());
            if (!b->cachedClips.emplace(audioId, entry).second) AudioClipCache::Return(entry);
        });
    }
    return Done();
}

// Starts the load and returns; the clip is cached when the request calls back. Unlike
// PreloadAudioRes, it neither reads nor fills the progress list, so two calls close together can
// each start a load.
void AudioManagerBehaviour::PreloadAudioResSync(int32_t audioId) {
    if (cachedClips.count(audioId) || GetAudioConfig(audioId) == nullptr) return;
    engine::ObjectRef<AudioManagerBehaviour> self(this);
    AudioClipCache::Request(audioId, [self, audioId](const AudioClipCache::Ptr& entry) {
        AudioManagerBehaviour* b = self.get();
        // The second of two loads of one id is not kept: back to the pool.
        if (b == nullptr || !b->cachedClips.emplace(audioId, entry).second) AudioClipCache::Return(entry);
    });
}

void AudioManagerBehaviour::ClearReleaseAudio() {
    const int64_t now = AudioClipCache::NowTicks();
    for (const auto& [id, entry] : cachedClips) {
        if (entry->isInLevelCache()) continue;
        // Time unused is measured against keep-alive times use count. With a keep-alive of
        // 100,000,000 ticks (10 s), a clip used three times stays for 30 s after its last use, and
        // one with a count of 0 expires as soon as any time has passed.
        if (entry->InValid() || (!entry->InUse && now - entry->_lastUseTicks > entry->_aliveTime * entry->_useTimes))
            _releaseToClear.push_back(entry);
    }
    // Done in a second pass because erasing from cachedClips inside the loop above would
    // invalidate its iterator.
    for (const auto& entry : _releaseToClear) {
        const int32_t id = entry->AudioId;
        if (auto it = cachedClips.find(id); it != cachedClips.end()) {
            AudioClipCache::Return(entry);
            cachedClips.erase(it);
        }
    }
    _releaseToClear.clear();
}

void AudioManagerBehaviour::ReleaseExpiredLoadAudio(const std::vector<int32_t>* preloadAudioList, int32_t limitCount) {
    // The size is compared as a signed number, so a negative limit passes here and is later
    // clamped to 0, which releases every selected clip.
    if (preloadAudioList == nullptr || static_cast<int64_t>(preloadAudioList->size()) < limitCount) return;
    const int64_t now = AudioClipCache::NowTicks();
    std::vector<AudioClipCache::Ptr> selected;
    for (int32_t id : *preloadAudioList) {
        if (id == 0) continue;
        auto it = cachedClips.find(id);
        if (it == cachedClips.end()) continue;
        const auto& e = it->second;
        // An id listed twice would otherwise take up two places under the limit.
        if (std::find(selected.begin(), selected.end(), e) != selected.end()) continue;
        if (e->InValid() || (!e->InUse && now - e->_lastUseTicks > DefaultPreloadExpiredInterval * e->_useTimes))
            selected.push_back(e);
    }
    // Newest use first, so the clips within the limit are the most recently used. With a limit of
    // 2 and last uses at 50, 40, 30 and 20, the entries at 50 and 40 stay and the other two are
    // returned.
    std::stable_sort(selected.begin(), selected.end(),
                     [](const AudioClipCache::Ptr& a, const AudioClipCache::Ptr& b) { return a->_lastUseTicks > b->_lastUseTicks; });
    if (static_cast<int64_t>(selected.size()) <= limitCount) return;
    for (size_t i = static_cast<size_t>(std::max(limitCount, 0)); i < selected.size(); ++i) {
        const int32_t id = selected[i]->AudioId;
        if (auto it = cachedClips.find(id); it != cachedClips.end()) {
            AudioClipCache::Return(selected[i]);
            cachedClips.erase(it);
        }
    }
}

void AudioManagerBehaviour::Update() {
    // While a teardown runs, each frame only advances it; the sweep timer stands still until it
    // has finished.
    if (_isDestroying) {
        StepDestroyAll();
        return;
    }
    if (_destroyAll) {
        DestroyAll();
        ClearReleaseAudio();
        _destroyAll = false;
    }
    _deltaTime += engine::Time::deltaTime();
    if (_deltaTime >= DefaultInterval) {
        _deltaTime = 0;
        ClearReleaseAudio();
    }
}

void AudioManagerBehaviour::DestroyAll() {
    if (_isDestroying) return;
    _isDestroying = true;
    destroyRun_ = std::make_unique<DestroyRun>();
    std::vector<int32_t> ids;
    for (const auto& [id, loader] : cachedAudio) {
        auto clip = cachedClips.find(id);
        // Loaders of clips in the level set keep playing and stay registered.
        if (clip != cachedClips.end() && clip->second->isInLevelCache()) continue;
        destroyRun_->loaders.push_back(loader);
        ids.push_back(id);
    }
    // Unregistered before any of them fades, so a sound played during the teardown gets a new
    // loader. The ids were gathered first because erasing inside the loop would break the
    // iteration.
    for (int32_t id : ids) cachedAudio.erase(id);
    StepDestroyAll();
}

// Advances the teardown by one frame and resumes where it left off. Loaders without a delay are
// returned in a row; one with a delay fades for 0.55 s and holds up those after it. With plain,
// delayed and plain loaders, the first step returns one and starts the fade, and the third is
// returned only after the fade has ended.
void AudioManagerBehaviour::StepDestroyAll() {
    DestroyRun& run = *destroyRun_;
    for (;;) {
        if (AudioLoader* fading = run.fading.get()) {
            if (fading->IsPlaying()) return;  // next frame
            run.delayList.push_back(run.fading);
            run.fading = nullptr;
        }
        if (run.next >= run.loaders.size()) break;
        AudioLoader* l = run.loaders[run.next++].get();
        if (l == nullptr) continue;
        if (l->DelayDestroy) {
            l->PlayWithFade(0, 0.55f, nullptr);
            run.fading = l;
        } else {
            ReturnPool(l);
        }
    }
    // One more frame passes after the last loader before the pooled objects are destroyed.
    if (!run.waitedFrame) {
        run.waitedFrame = true;
        return;
    }
    FinishDestroyAll();
}

void AudioManagerBehaviour::FinishDestroyAll() {
    std::vector<engine::ObjectRef<AudioLoader>> delayed = std::move(destroyRun_->delayList);
    destroyRun_.reset();
    // The faded loaders join the pool before it is emptied, so their objects are destroyed with
    // the rest. References that have died give null, which ReturnPool ignores.
    for (const auto& l : delayed) ReturnPool(l.get());
    for (const auto& o : _audioPool)
        if (engine::GameObject* go = o.go.get()) engine::Object::Destroy(go);
    _audioPool.clear();
    // Numbering restarts, so the next loader object is named AudioItem_1.
    _poolCount = 0;
    _destroyAll = false;
    _isDestroying = false;
}

void AudioManagerBehaviour::OnDestroy() {
    // Loads still under way are not in this map; their callbacks find the player gone and return
    // their entries themselves.
    for (auto& [id, entry] : cachedClips) AudioClipCache::Return(entry);
    cachedClips.clear();
}
