/*
 * Fills the callback slots of the level view, collect targets and preloader; each lambda looks up
 * the audio singletons when called, so installing creates no player.
 */
#include "services/audio/audio_hooks.h"

#include "match3/scene/collect_target_manager.h"
#include "match3/scene/pre_load_manager_game_res.h"
#include "match3/view/game_view_logic.h"
#include "services/audio/audio_manager.h"

void InstallAudioHooks() {
    Core::GameViewLogic::host.playSound = [](int32_t audioId, bool) {
        // Alive time 0 selects the player's default interval; this route skips the facade's
        // throttle.
        AudioManager::Instance().playCommandSoundEffect(audioId, 0);
    };
    Core::CollectTargetManager::playSoundEffect = [](int32_t audioId) { AudioManager::Instance().playSoundEffect(audioId); };
    Core::PreLoadManagerGameRes::preloadAudioResSync = [](int32_t audioId) {
        AudioManager::_audioManagerImpl()->PreloadAudioResSync(audioId);
    };
    Core::PreLoadManagerGameRes::setInLevelCacheAudioId = [](const std::vector<int32_t>& ids) {
        AudioClipCache::SetInLevelCacheAudioId(&ids);
    };
    Core::PreLoadManagerGameRes::clearInLevelCacheAudioId = [] { AudioClipCache::ClearInLevelCacheAudioId(); };
}
