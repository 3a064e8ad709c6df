/*
 * Loads a gift's cut-scene by name, prepares it, plays it and restores the scene when it stops.
 * Play is a coroutine with two waits, one for the asset and one for the player's preparation, and
 * after each it checks that the controller still exists and fetches the player again. Starting
 * pauses camera and touch and stops the characters; the player's stop callback leads to OnStop,
 * which undoes this. The asset handle is held from the load until a real finish, a failed load, a
 * new Play, Dispose or the destructor.
 */
#include "storyworld/furniture/gift_furniture_timeline_controller.h"

#include <cctype>

#include "content/requests/asset_request_handle.h"
#include "storyworld/camera/base_camera_controller.h"
#include "engine/game_object.h"
#include "storyworld/world/npc_behaviour_hooks.h"
#include "engine/cutscene_player.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "runtime/input/home_touch_interactive.h"
#include "runtime/logging/debug.h"
#include "storyworld/furniture/gift_furniture_manager.h"

namespace storyworld {

namespace {

using Core::TouchSystem::HomeTouchInteractive;

// Looked up by name on each call, so a mask that comes or goes with its UI is no problem; without
// one, setting the taps does nothing.
engine::Image* MaskImage() {
    engine::GameObject* go = engine::GameObject::Find("MaskModule");
    return go ? go->GetComponent<engine::Image>() : nullptr;
}

void SetMaskCatchesTaps(bool on) {
    if (engine::Image* img = MaskImage()) img->raycastTarget = on;
}

// Turns the player's callback into a task that can be awaited. The callback holds its own copy of
// tcs, because the local one is gone once this function returns.
Framework::Tasks::Task<void> Prepare(engine::CutscenePlayer& tm, const engine::Object* asset) {
    Framework::Tasks::TaskCompletionSource<void> tcs;
    tm.PrepareAssetsAsync(asset, [tcs] { tcs.TrySetResult(); });
    return tcs.Task();
}

}  // namespace

// _life is destroyed after this body, which is how a waiting Play or a late stop callback learns
// that the controller is gone.
GiftFurnitureTimelineController::~GiftFurnitureTimelineController() { ReleaseHandle(); }

engine::CutscenePlayer* GiftFurnitureTimelineController::TimelineMgr() { return engine::CutscenePlayer::Instance(); }

void GiftFurnitureTimelineController::MarkEmptyAssetName() {
    if (engine::CutscenePlayer* tm = TimelineMgr()) tm->SetIsEmptyAssetName(true);
}

void GiftFurnitureTimelineController::ReleaseHandle() { AssetBundleMgr::AssetRequestHandle::Release(_tlHandle); }

Framework::Tasks::Task<bool> GiftFurnitureTimelineController::Play(std::string timelineAssetName, std::function<void()> onFinish) {
    // The cast matters: isdigit is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    if (timelineAssetName.empty() || !std::isdigit(static_cast<unsigned char>(timelineAssetName[0]))) {
        MarkEmptyAssetName();
        co_return false;
    }
    if (!TimelineMgr()) {
        Debug::LogError("Gift build cut-scene \"" + timelineAssetName + "\": no cut-scene player");
        co_return false;
    }
    // Taken before the first wait. After a wait, no member may be touched until this has been
    // checked, because the controller can be destroyed in the meantime.
    std::weak_ptr<int> life = _life;
    ReleaseHandle();
    _tlHandle = AssetBundleMgr::AssetRequestHandle::LoadAsync(timelineAssetName, engine::CutscenePlayer::AssetKind);
    if (!_tlHandle) {
        Debug::LogError("Gift build cut-scene \"" + timelineAssetName + "\" could not be loaded");
        MarkEmptyAssetName();
        co_return false;
    }
    // The task is kept in a local, so the wait does not go through _tlHandle, which Dispose may
    // release meanwhile.
    auto loaded = _tlHandle->Task();
    co_await loaded;
    if (life.expired()) co_return false;
    engine::AssetRequestPtr request = _tlHandle ? _tlHandle->Request() : nullptr;
    if (!request || !request->succeeded() || !request->asset()) {
        Debug::LogError("Gift build cut-scene \"" + timelineAssetName + "\" could not be loaded" +
                        (request ? ": " + request->error() : std::string()));
        ReleaseHandle();
        MarkEmptyAssetName();
        co_return false;
    }
    const engine::Object* asset = request->asset();
    engine::CutscenePlayer* player = TimelineMgr();
    if (!player) co_return false;
    // The first character picks the type: a name starting with '2' gives 1, any other digit gives
    // 0.
    player->SetPreviewTimelineType(timelineAssetName[0] == '2' ? 1 : 0);
    auto prepared = Prepare(*player, asset);
    co_await prepared;
    if (life.expired()) co_return false;
    engine::CutscenePlayer* current = TimelineMgr();
    if (!current) co_return false;
    engine::CutscenePlayer& tm = *current;

    // Paused only when both roots exist; OnStop resumes under the same condition, so the two stay
    // paired.
    if (BaseCameraController::Root() && HomeTouchInteractive::Root()) {
        BaseCameraController::Root()->pauseCameraController();
        HomeTouchInteractive::Root()->pauseTouchInteractive();
    }
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::HideInQueueUIAndHUD);
    // The player keeps this callback beyond the coroutine, so it carries life along with the raw
    // this.
    tm.Play(asset, nullptr, [this, life, onFinish](engine::PlayableDirector*, bool realFinish, int32_t) {
        if (!life.expired()) OnStop(realFinish, onFinish);
    });
    storyworld::IWorldNpcManager* npcs = GiftFurnitureManager::currentWorld.npcs;
    // Asked after Play, when the player knows the cut-scene's characters. No list means all of
    // them stop; a list that is present but empty still counts as a list.
    if (npcs) {
        if (auto ids = tm.timelineNpcs())
            npcs->StopAllNpcs(*ids);
        else
            npcs->StopAllNpc();
    }
    co_return true;
}

void GiftFurnitureTimelineController::OnStop(bool realFinish, const std::function<void()>& onFinish) {
    if (BaseCameraController::Root() && HomeTouchInteractive::Root()) {
        BaseCameraController::Root()->resumeCameraController();
        HomeTouchInteractive::Root()->resumeTouchInteractive();
    }
    SetMaskCatchesTaps(true);
    // Still true while onFinish runs; only a real finish sets it back to false below.
    _timelinePlaying = true;
    // The cut-scene's NPC list, taken before onFinish may start another one.
    std::optional<std::vector<int32_t>> npcs;
    if (engine::CutscenePlayer* tm = TimelineMgr()) npcs = tm->timelineNpcs();
    if (onFinish) onFinish();
    // The general call comes first, so that the calls for the listed characters have the last
    // word.
    storyworld::NpcBehaviourHooks::pauseAI(false);
    if (realFinish) {
        if (npcs) {
            for (int32_t id : *npcs)
                if (storyworld::IWorldNpc* c = storyworld::NpcBehaviourHooks::getNPC(id)) c->NpcIdle();
            storyworld::NpcBehaviourHooks::pauseAI(false, *npcs);
            if (GiftFurnitureManager::currentWorld.showAllNpc) GiftFurnitureManager::currentWorld.showAllNpc();
        }
        _timelinePlaying = false;
        SetMaskCatchesTaps(false);
        ReleaseHandle();
    } else if (npcs) {
        storyworld::NpcBehaviourHooks::pauseAI(true, *npcs);
    }
}

void GiftFurnitureTimelineController::Dispose() {
    // Stopped before the handle is released, so the asset is not let go while it still plays.
    if (engine::CutscenePlayer* tm = TimelineMgr()) tm->Stop();
    ReleaseHandle();
}

}  // namespace storyworld
