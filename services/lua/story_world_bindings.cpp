/*
 * Forwards script calls to whichever story world host is current, adding no logic of its own. A
 * script reads the static Root, then calls methods or reads properties on the host it got, and
 * each lambda passes its arguments straight to the matching virtual. Root is the only shared
 * state, and the host's side sets it.
 */
#include "services/lua/story_world_bindings.h"

#include "services/lua/binding/lua_binding.h"

// Needs no host to exist yet: Root is looked up when a script reads it, not while the class is
// being registered.
void InstallStoryWorldBindings(Lua::Env& env) {
    using H = IStoryWorldLua;
    // The pointer handed out is borrowed and Lua does not keep the host alive, so scripts should
    // read Root again at each use rather than store it across a change of world.
    Lua::Class<H>(env, "IsometricWorldBehavior")
        .StaticProperty("Root", []() -> H* { return H::Root; })
        .Method("SwitchWorld", [](H* h, int32_t worldId) { h->SwitchWorld(worldId); })
        .Method("PlayBGM", [](H* h) { h->PlayBGM(); })
        .Method("IsLoading", [](H* h) { return h->IsLoading(); })
        .Method("SkipCurTask", [](H* h) { h->SkipCurTask(); })
        .Method("GetCurFnPropertyForPreview",
                [](H* h, int32_t areaId, int32_t fnIndex) { return h->GetCurFnPropertyForPreview(areaId, fnIndex); })
        .Method("GetCurrentFidByFid", [](H* h, int64_t fid) { return h->GetCurrentFidByFid(fid); })
        .Method("ChangeFurnitureState", [](H* h, int64_t fid) { h->ChangeFurnitureState(fid); })
        .Method("DeleteFurnitureState", [](H* h, int64_t fid) { h->DeleteFurnitureState(fid); })
        .Method("ChangePreviewFurnitureProperty",
                [](H* h, int32_t areaId, int32_t fnIndex, int64_t fid, bool isPreview) {
                    h->ChangePreviewFurnitureProperty(areaId, fnIndex, fid, isPreview);
                })
        .Method("ApplyFid", [](H* h, int64_t fid) { h->ApplyFid(fid); })
        .Method("CheckIsMutexFur", [](H* h, int64_t fid) { return h->CheckIsMutexFur(fid); })
        .Method("GetMutexKeyArrayByFid", [](H* h, int64_t fid) { return h->GetMutexKeyArrayByFid(fid); })
        .Method("SavePreSelectResultForPreview", [](H* h, int64_t fid) { h->SavePreSelectResultForPreview(fid); })
        .Method("IsUnLock4Preview", [](H* h, int32_t areaId) { return h->IsUnLock4Preview(areaId); })
        .Method("MoveToPreviewPos",
                [](H* h, int32_t rewardFurnitureId, std::function<void()> finished) {
                    // The script's function is moved on, so the host owns it from here and decides
                    // when it runs.
                    h->MoveToPreviewPos(rewardFurnitureId, std::move(finished));
                })
        .Method("HideAllNPC", [](H* h) { h->HideAllNPC(); })
        .Method("ShowAllNPC", [](H* h) { h->ShowAllNPC(); })
        .Method("HideAllNPCFast", [](H* h) { h->HideAllNPCFast(); })
        .Method("ShowAllNPCFast", [](H* h) { h->ShowAllNPCFast(); })
        .Method("ShowAllNPCButHide", [](H* h, std::vector<int32_t> ids) { h->ShowAllNPCButHide(ids); })
        .Method("EnableTapInteract", [](H* h) { h->EnableTapInteract(); })
        .Method("DisableTapInteract", [](H* h) { h->DisableTapInteract(); })
        .Property("HasLongTapFurnitureHelper", [](H* h) { return h->HasLongTapFurnitureHelper(); })
        .Property("WorldId", [](H* h) { return h->WorldId(); })
        .Property("RoomId", [](H* h) { return h->RoomId(); })
        .Property("TargetTaskWorldAreaId", [](H* h) { return h->TargetTaskWorldAreaId(); });
}
