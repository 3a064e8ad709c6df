/*
 * Places one playable object in the world per timeline clip and takes it away again when the clip
 * ends. Creation retains a use of a pre-loaded template, instantiates it, records both the use and
 * the object, and then plays it; destruction reverses this by clip address. Across calls,
 * _createdNum equals the number of valid slots and _assetRequests has one entry per placed clip.
 */
#include "storyworld/transitions/timeline_scene_playable_asset_manager.h"

#include "content/requests/asset_request_pack.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "runtime/logging/zb_debug.h"
#include "storyworld/attachments/playable_render_attachment.h"

namespace storyworld {

// Leaves the slot invalid and therefore free for reuse; an empty slot passes through unchanged.
// The clip is just a key here and is not destroyed.
void PlayableAssetInfo::Dispose() {
    TimelineAsset = nullptr;
    if (AssetAction) AssetAction->DestroySelf();
    AssetAction = nullptr;
}

void TimelineScenePlayableAssetManager::Init() {
    _isInitialized = true;
    _createdPlayableAssets.assign(PlayableAssetLen, PlayableAssetInfo{});
    _createdNum = 0;
}

int32_t TimelineScenePlayableAssetManager::FindInValidIdx() const {
    for (size_t i = 0; i < _createdPlayableAssets.size(); ++i)
        if (!_createdPlayableAssets[i].IsValid()) return static_cast<int32_t>(i);
    return -1;
}

void TimelineScenePlayableAssetManager::CreatePlayableAsset(int32_t instanceId, const engine::Object* clipAsset, const std::string& key) {
    if (!_isInitialized || clipAsset == nullptr || key.empty()) return;
    // Checked before retaining, so a second creation takes no use of the pack.
    if (_assetRequests.count(clipAsset)) {
        ZBDebug::LogError("TimelineScenePlayableAssetManager: the clip of " + key + " already placed its object");
        return;
    }
    AssetBundleMgr::AssetRequestPack* pack = RequestPackOf ? RequestPackOf(instanceId) : nullptr;
    if (!pack) return;
    engine::AssetRequestPtr request = pack->Get(key, true);
    // A failed request, an asset that is not an object tree and a tree without a playable all end
    // as a null action, so the one check below covers them.
    auto* tree = request && request->succeeded() ? dynamic_cast<engine::GameObject*>(request->asset()) : nullptr;
    engine::GameObject* go = tree ? engine::Instantiate(tree, nullptr) : nullptr;
    IPlayableRenderAttachment* action = go ? go->GetComponent<IPlayableRenderAttachment>() : nullptr;
    if (!action) {
        if (go) engine::Object::DestroyImmediate(go);
        if (request) pack->RevertUseCount(key);
        ZBDebug::LogWarning("TimelineScenePlayableAssetManager: " + key + " gives no playable object");
        return;
    }
    _assetRequests.emplace(clipAsset, RetainedRequest{pack, key});
    // A full table grows by two before the search, so a free slot is certain: the third clip turns
    // 2 slots into 4 and lands in slot 2.
    if (_createdNum >= SlotCount()) _createdPlayableAssets.resize(static_cast<size_t>(SlotCount() + PlayableAssetLen));
    const int32_t slot = FindInValidIdx();
    ++_createdNum;
    _createdPlayableAssets[static_cast<size_t>(slot)] = PlayableAssetInfo{clipAsset, action};
    action->Play();
}

// Erasing the entry makes a repeated call for the same clip a no-op, so a use is reverted once.
void TimelineScenePlayableAssetManager::GiveBack(const engine::Object* clipAsset) {
    auto it = _assetRequests.find(clipAsset);
    if (it == _assetRequests.end()) return;
    if (it->second.pack) it->second.pack->RevertUseCount(it->second.key);
    _assetRequests.erase(it);
}

void TimelineScenePlayableAssetManager::DestroyPlayableAsset(const engine::Object* clipAsset) {
    if (!_isInitialized) return;
    GiveBack(clipAsset);
    for (PlayableAssetInfo& info : _createdPlayableAssets) {
        if (!info.IsValid() || info.TimelineAsset != clipAsset) continue;
        info.Dispose();
        --_createdNum;
    }
    // The table shrinks only when the last object goes; until then freed slots stay and are
    // refilled from the front.
    if (_createdNum <= 0) {
        _createdNum = 0;
        _createdPlayableAssets.assign(PlayableAssetLen, PlayableAssetInfo{});
    }
}

// The flag drops first, so a create or destroy call arriving during the teardown returns early.
// Afterwards there are no slots at all, and Init must run before the next creation.
void TimelineScenePlayableAssetManager::OnDestroy() {
    _isInitialized = false;
    for (PlayableAssetInfo& info : _createdPlayableAssets)
        if (info.IsValid()) info.Dispose();
    while (!_assetRequests.empty()) GiveBack(_assetRequests.begin()->first);
    _createdPlayableAssets.clear();
    _createdNum = 0;
}

}  // namespace storyworld
