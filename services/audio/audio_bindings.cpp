#include "services/audio/audio_bindings.h"

#include "services/audio/audio_manager.h"
#include "services/lua/binding/lua_binding.h"

void InstallAudioBindings(Lua::Env& env) {
    using M = AudioManager;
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
        .Method("IsPlaying", [](M* m, int32_t id) {
            engine::AudioSource* s = m->getAudioSource(id);
            return s != nullptr && s->isPlaying();
        })
        .Method("PreloadAudioRes", [](M* m, int32_t id) { m->PreloadAudioRes(id); })
        .Method("IsPreloadAudioRes", &M::IsPreloadAudioRes)
        .Method("ReleaseExpiredLoadAudio",
                [](M* m, std::optional<std::vector<int32_t>> ids, int32_t limitCount) {
                    m->ReleaseExpiredLoadAudio(ids ? &*ids : nullptr, limitCount);
                })
        .Method("leaveGameDestroySound", &M::leaveGameDestroySound)
        .Method("startPlayGameDestroySound", &M::startPlayGameDestroySound)
        // Each entry as {sound id, gap, last accepted play}.
        .Property("_audioPlayTime", [](M* m) {
            std::vector<std::vector<double>> out;
            for (const auto& [id, t] : m->_audioPlayTime) out.push_back({double(id), t.first, t.second});
            return out;
        });
    Lua::Class<AudioClipCache>(env, "AudioClipCache")
        .Static("SetInLevelCacheAudioId",
                [](std::optional<std::vector<int32_t>> ids) { AudioClipCache::SetInLevelCacheAudioId(ids ? &*ids : nullptr); })
        .Static("ClearInLevelCacheAudioId", [] { AudioClipCache::ClearInLevelCacheAudioId(); });
}
