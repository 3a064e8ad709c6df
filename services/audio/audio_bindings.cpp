/*
 * Registers the sound manager, its table rows, audio sources and the clip cache's level set as Lua
 * classes. Scripts start from AudioManager.Instance and get rows and sources from its methods.
 * Most entries bind a member directly; a lambda stands in where Lua's values need adapting, such
 * as optional arguments, lists passed by pointer, or table data copied into vectors.
 */
#include "services/audio/audio_bindings.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "services/audio/audio_manager.h"
#include "services/lua/binding/lua_binding.h"

// The quoted names are what scripts write, so a C++ member can be renamed freely while its string
// has to stay.
void InstallAudioBindings(Lua::Env& env) {
    using M = AudioManager;
    // Instance hands out the address of the one manager, so scripts and C++ share its state. In
    // playCommandSoundEffect an omitted alive time becomes 0.
    Lua::Class<AudioManager>(env, "AudioManager")
        .StaticProperty("Instance", [] { return &AudioManager::Instance(); })
        .Method("Init", &M::Init)
        .Method("getAudioId", &M::getAudioId)
        .Method("ParseAudioConfig", &M::ParseAudioConfig)
        .Method("playBGMusic", &M::playBGMusic)
        .Method("PlayBGMusicInternal", &M::PlayBGMusicInternal)
        .Method("GetCurBgMusicId", &M::GetCurBgMusicId)
        .Method("stopBGMusic", &M::stopBGMusic)
        .Method("stopBGMusicImmediately", &M::stopBGMusicImmediately)
        .Method("pauseBGMusic", &M::pauseBGMusic)
        .Method("resumeBGMusic", &M::resumeBGMusic)
        .Method("pauseBGMusicInGameScene", &M::pauseBGMusicInGameScene)
        .Method("resumeBGMusicInGameScene", &M::resumeBGMusicInGameScene)
        .Method("pauseBGMusicImmediately", &M::pauseBGMusicImmediately)
        .Method("resumeBGMusicImmediately", &M::resumeBGMusicImmediately)
        .Method("resumeBGMusicNew", &M::resumeBGMusicNew)
        .Method("mute", &M::mute)
        .Method("unMute", &M::unMute)
        .Method("PlayAmbientSound", &M::PlayAmbientSound)
        .Method("StopAmbientSound", &M::StopAmbientSound)
        .Method("playSoundEffect", &M::playSoundEffect)
        .Method("PlaySoundEffectImmediately", &M::PlaySoundEffectImmediately)
        .Method("playCommandSoundEffect",
                [](M* m, int32_t id, std::optional<int64_t> aliveTime) { m->playCommandSoundEffect(id, aliveTime.value_or(0)); })
        .Method("playSoundEffectOnce", &M::playSoundEffectOnce)
        .Method("stopSoundEffect", &M::stopSoundEffect)
        .Method("getAudioSource", &M::getAudioSource)
        // The sound's row of the audio table (nil for a sound it does not list).
        .Method("GetAudioConfig",
                [](M* m, int32_t id) { return const_cast<AudioConfigTables::AudioConfig*>(m->GetAudioConfig(id)); })
        .Method("OnAfterSceneLoaded", &M::OnAfterSceneLoaded)
        .Method("IsPlaying", [](M* m, int32_t id) {
            // A sound without a source counts as not playing, so scripts need no nil check first.
            engine::AudioSource* s = m->getAudioSource(id);
            return s != nullptr && s->isPlaying();
        })
        .Method("PreloadAudioRes", [](M* m, int32_t id) { m->PreloadAudioRes(id); })
        .Method("IsPreloadAudioRes", &M::IsPreloadAudioRes)
        .Method("ReleaseExpiredLoadAudio",
                [](M* m, std::optional<std::vector<int32_t>> ids, int32_t limitCount) {
                    // A nil list reaches the manager as a null pointer, which stays distinct from
                    // an empty list. The pointer refers to this call's own argument and is valid
                    // only until the call returns.
                    m->ReleaseExpiredLoadAudio(ids ? &*ids : nullptr, limitCount);
                })
        .Method("leaveGameDestroySound", &M::leaveGameDestroySound)
        .Method("startPlayGameDestroySound", &M::startPlayGameDestroySound)
        // Each entry as {sound id, gap, last accepted play}.
        .Property("_audioPlayTime",
                  [](M* m) {
                      // Builds a copy. A script that edits the returned table changes nothing
                      // until it assigns the whole table back.
                      std::vector<std::vector<double>> out;
                      // A double holds every 32-bit id and every float exactly, so reading the
                      // table and writing it back loses nothing.
                      for (const auto& [id, t] : m->_audioPlayTime) out.push_back({double(id), t.first, t.second});
                      return out;
                  },
                  // Replaced whole; an entry short of its three numbers is left out.
                  [](M* m, std::vector<std::vector<double>> entries) {
                      // Clearing first means that assigning an empty table lifts all throttling,
                      // and that sounds missing from the new list lose their entry.
                      m->_audioPlayTime.clear();
                      // {1, 5, 12} gives sound 1 a gap of 5 and a last play at 12, while {1, 5} is
                      // skipped. Numbers past the third are ignored, and if an id appears twice
                      // the later entry wins.
                      for (const std::vector<double>& e : entries)
                          if (e.size() >= 3)
                              m->_audioPlayTime[static_cast<int32_t>(e[0])] = {static_cast<float>(e[1]), static_cast<float>(e[2])};
                  });
    using C = AudioConfigTables::AudioConfig;
    // Every property has a getter only, which keeps the rows read-only for scripts even though
    // GetAudioConfig casts away const to hand them over. A row without an audio name reads as an
    // empty string, and one without modules as length 0.
    Lua::Class<C>(env, "AudioConfig")
        .Property("AudioID", [](C* c) { return c->AudioID(); })
        .Property("Audio", [](C* c) { return c->Audio() ? c->Audio()->str() : std::string(); })
        .Property("ModuleLength", [](C* c) { return c->Module() ? static_cast<int32_t>(c->Module()->size()) : 0; })
        .Property("Module",
                  [](C* c) {
                      std::vector<std::string> out;
                      // A null entry becomes an empty string instead of being dropped, so the list
                      // stays as long as ModuleLength says.
                      if (c->Module())
                          for (const auto* s : *c->Module()) out.push_back(s ? s->str() : std::string());
                      return out;
                  })
        .Property("IsLoop", [](C* c) { return c->IsLoop(); })
        .Property("AudioType", [](C* c) { return c->AudioType(); })
        .Property("DelayDestroy", [](C* c) { return c->DelayDestroy(); })
        .Property("LoadMode", [](C* c) { return c->LoadMode(); });
    using S = engine::AudioSource;
    // Volume, loop and mute can be written; isPlaying and time can only be read.
    Lua::Class<S>(env, "AudioSource")
        .Property("isPlaying", [](S* s) { return s->isPlaying(); })
        .Property("volume", [](S* s) { return s->volume(); }, [](S* s, float v) { s->setVolume(v); })
        .Property("time", [](S* s) { return s->time(); })
        .Field("loop", &S::loop)
        .Field("mute", &S::mute)
        .Method("Play", &S::Play)
        .Method("Stop", &S::Stop)
        .Method("Pause", &S::Pause)
        .Method("UnPause", &S::UnPause);
    // Setting adds to the ids already there and does not replace them, so a script wanting a new
    // set has to clear first. A nil list leaves the set unchanged.
    Lua::Class<AudioClipCache>(env, "AudioClipCache")
        .Static("SetInLevelCacheAudioId",
                [](std::optional<std::vector<int32_t>> ids) { AudioClipCache::SetInLevelCacheAudioId(ids ? &*ids : nullptr); })
        .Static("ClearInLevelCacheAudioId", [] { AudioClipCache::ClearInLevelCacheAudioId(); });
}
