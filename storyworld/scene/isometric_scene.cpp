/*
 * Keeps the attachments shown for one story world in step with its scene data. A patch loader and
 * a stream area loader call back into the scene: the Collect functions record which section an id
 * needs, and the Setting functions later instantiate only ids with a record. Both loaders, the
 * click areas and the instances draw on one shared request pack set, so asset uses are counted in
 * one place. Update drives the loaders and then the transitions. The render grid and the world
 * managers are optional, and Dispose unhooks them before the scene's own parts go.
 */
#include "storyworld/scene/isometric_scene.h"

#include <exception>

#include "engine/game_object.h"
#include "runtime/core/async_upload_controller.h"
#include "runtime/logging/debug.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/loading/loader_type_base.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/scene/isometric_scene_utility.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "storyworld/world/npc_behaviour_hooks.h"

namespace storyworld {

// Table, data and sections are kept as plain pointers, so they must live until Dispose has run;
// Dispose still calls into the data.
IsometricScene::IsometricScene(IsometricSceneTable& table, IsometricSceneData& data, SectionInfoManager& sections,
                               IsometricRenderGridManager* renderGrid)
    : _table(&table), _data(&data), _sections(&sections), _renderGrid(renderGrid) {
    const int32_t nodes = data.TotalFnStateCount();
    // Integer division: 10 nodes give a capacity of 2, and fewer than 4 nodes give 0. The
    // attachment slots below still number 10.
    const int32_t capacity = nodes / 4;
    // One flag per area, 0 until OnLoadingPreEnd sets it to 1. A negative table length counts as
    // no areas.
    _areaLoadedStates.assign(static_cast<size_t>(table.Length() > 0 ? table.Length() : 0), 0);
    _patchLoader = std::make_unique<ScenePatchLoader>(this, capacity, &_assetRequestPackSet, _sections);
    _streamAreaLoader = std::make_unique<SceneStreamAreaLoader>(this, capacity, &_assetRequestPackSet, _sections);
    _patchLoader->SetSceneLoadingTrigger(this);
    _streamAreaLoader->SetSceneLoadingTrigger(this);
    _sceneDataResponse = std::make_unique<SceneDataResponse>(table.Length(), &data, this);
    data.SetSceneDataResponse(_sceneDataResponse.get());
    _attachments.resize(static_cast<size_t>(nodes));
    _areaStateAttachments.resize(_areaLoadedStates.size());
    // The translator gets a size of at least 1, even for a scene without nodes.
    _sliceTranslator = std::make_unique<SliceTranslator>(nodes > 0 ? nodes : 1);
    // A root is made only when no section world root exists yet. _root then stays null for a scene
    // that found one, which is how Dispose knows whether the root is its own to destroy.
    if (SectionWorldRoot() == nullptr) {
        _root = engine::GameObject::Create("IsometricSceneRoot");
        SetSectionWorldRoot(_root->transform());
    }
    SubscribeRenderGrid();
}

// The lambdas hold the grid as a raw pointer, and the grid in turn holds this scene through
// ReleaseSlot. Dispose clears the grid's side, since the grid may still call after the scene is
// gone.
void IsometricScene::SubscribeRenderGrid() {
    if (_renderGrid == nullptr) return;
    IsometricRenderGridManager* grid = _renderGrid;
    OnStartPatchLoadAsset = [grid](int32_t version) { grid->OnCameraLoadStart(version); };
    // The grid's task is passed back so that OnReleaseAsset can wait for it before the patch load
    // goes on.
    OnPatchReleaseAsset = [grid](int32_t version, Cancellation*) { return grid->OnCameraLoadEnd(version); };
    OnEndPatchLoadAsset = [grid](int32_t version) { grid->OnBindCameraLoadEnd(version); };
    grid->ReleaseSlot = [this](int32_t slot) { ReleaseFssAttachmentByIndex(slot); };
    // Areas the render grid table tags are streamed by the grid, not the stream loader.
    RenderGridOwnsArea = [grid](int32_t areaId) { return grid->HadAreaRGTag(areaId); };
    // The world's first view has loaded: later loads need not show sooner.
    grid->ResetLoaderSplit = [] {
        // These are static members, so the change reaches all loaders and not just the two of this
        // scene.
        LoaderTypeBase::SplitLoadMaxCount = 0;
        LoaderTypeBase::SplitSyncMode = false;
    };
}

IsometricScene::~IsometricScene() { Dispose(); }

void IsometricScene::SetWorldManagers(CoverWorldHost* covers, HomeClickMgr* clicks, NavigationMapManager* navigation) {
    _coverHost = covers;
    _clickMgr = clicks;
    // A tap reports the style this scene's data shows on the tapped node.
    if (_clickMgr != nullptr) _clickMgr->SetSceneData(_data);
    // _navigationData is filled before its address is handed over, so the manager can read
    // abilities during its init. The address is that of a member, which is why Dispose must make
    // the manager let go.
    _navMapManager = navigation;
    // The world's maps read this scene's area tables and abilities from now on.
    _navigationData.data = _data;
    if (_navMapManager != nullptr) _navMapManager->InitNavigationMapManager(_table, &_navigationData);
}

// Without data the result is 0, which reads as an area with no ability bits set.
int32_t IsometricScene::NavigationData::GetAreaAbility(int32_t areaIndex) const {
    return data != nullptr ? static_cast<int32_t>(data->GetAreaAbility(areaIndex)) : 0;
}

void IsometricScene::InitNavigationMap() {
    if (_navMapManager != nullptr) _navMapManager->InitNavigationMap();
}

// fnIndex as SettingArea passes it counts from the start of the area, while SettingNavigationMap
// gets the scene-wide slot. For an area whose range starts at 40, its third node is 2 here and 42
// there.
void IsometricScene::OnSettingFnAttachment(int32_t areaId, int64_t style, int32_t fnIndex) {
    if (_coverHost != nullptr) _coverHost->OnSettingFnAttchment(areaId, style, fnIndex);
    if (_clickMgr != nullptr) _clickMgr->OnSettingFnAttchment(areaId, style, fnIndex);
}

// The manager numbers regions from RegionBaseId: with a base of 100, area 3 is region 103.
void IsometricScene::SettingNavigationMap(int32_t areaId, int32_t fnIndex, int64_t fid) {
    if (_navMapManager != nullptr) _navMapManager->OnSettingFnAttchment(_navMapManager->RegionBaseId + areaId, fid, fnIndex);
}

// The ability is a set of bits and only the bit of value 2 matters here: 6 (binary 110) unlocks
// the region, 5 (binary 101) does not.
void IsometricScene::UnLockArea(int32_t areaId, int64_t ability) {
    constexpr int64_t kNavigationAbility = 2;
    if (_navMapManager != nullptr && (ability & kNavigationAbility) != 0) _navMapManager->UnlockRegion(areaId);
}

void IsometricScene::SettingClickArea(int32_t areaId) {
    const IsometricAreaTable* t = _table->Item(areaId);
    // All the reasons to stop are tested before the lookup, because the lookup counts a use that
    // only AddClickArea takes over. An area already added would otherwise gain a second use.
    if (_clickMgr == nullptr || t == nullptr || t->ClickPrefab.empty() || _clickMgr->CheckAddedClickArea(areaId)) return;
    AssetBundleMgr::AssetRequestPack* pack = nullptr;
    engine::AssetRequestPtr request = _assetRequestPackSet.Get(t->ClickPrefab, pack);
    // The click manager takes over the use this lookup counted.
    if (request) _clickMgr->AddClickArea(areaId, t->ClickPrefab, std::move(request), pack);
}

void IsometricScene::Update() {
    // The loaders and the translator are disposed along with the scene, so a late Update must not
    // reach them.
    if (_disposed) return;
    UpdateSceneLoaders(*_patchLoader, *_streamAreaLoader);
    _sliceTranslator->UpdateTransitionGroups();
}

// Keeps a throwing listener from cutting short the loader's own sequence; OnLoadingEnd, for one,
// still has to lower the upload mode after its listener. Only exceptions derived from
// std::exception are caught, others pass through.
void IsometricScene::NotifyGuarded(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogError(std::string(e.what()) + " ： StackTrace=》");
    }
}

void IsometricScene::OnSceneDataChanged(int32_t version) {
    _patchLoader->ActiveUpdate();
    // The patch notifications and the release hook report this number. It is -1 until the first
    // data change.
    _curPatchVersion = version;
}

// The two loaders share this trigger and are told apart by address, so a loader that is neither of
// them is ignored.
void IsometricScene::OnLoadingStart(SceneLoaderBase* loader) {
    if (loader == _patchLoader.get()) {
        if (OnStartPatchLoadAsset) NotifyGuarded([&] { OnStartPatchLoadAsset(_curPatchVersion); });
    } else if (loader == _streamAreaLoader.get()) {
        TESSILY_SCENE_LOAD_WATCH(_sceneLoadSteamWatch.Begin());
        if (OnStartStreamLoadAsset) NotifyGuarded([&] { OnStartStreamLoadAsset(_streamAreaLoader->Version()); });
        // High mode lasts over all passes of the stream load; OnLoadingEnd returns to Low once the
        // loader has nothing left.
        Global::AsyncUploadController::SwitchMode(Global::AsyncUploadMode::High);
    }
}

void IsometricScene::OnLoadingPreEnd(SceneLoaderBase* loader) {
    if (loader == _streamAreaLoader.get()) {
        // The slice may hold ids outside the table, which are skipped.
        for (int32_t area : _streamAreaLoader->GetCurSlice())
            if (area >= 0 && static_cast<size_t>(area) < _areaLoadedStates.size()) _areaLoadedStates[static_cast<size_t>(area)] = 1;
        return;
    }
    // For a patch, an area due for update counts as loaded here only if it has no patch item or
    // its patch lists no fid states. Other areas keep the flag they had. The unchecked index
    // relies on the flags having been sized from the same table length.
    for (int32_t area = 0; area < AreaCount(); ++area) {
        if (!_sceneDataResponse->NeedUpdateArea(area)) continue;
        const AreaPatch* patch = _sceneDataResponse->Item(area);
        if (patch == nullptr || patch->FidStatesLength() == 0) _areaLoadedStates[static_cast<size_t>(area)] = 1;
    }
}

void IsometricScene::OnLoadingEnd(SceneLoaderBase* loader) {
    if (loader == _streamAreaLoader.get()) {
        // A stream load can end one pass while more remain. The answer is read once, before the
        // listener runs, so that the listener, the watch and the upload mode all act on the same
        // value.
        const bool done = !_streamAreaLoader->IsLoading();
        TESSILY_SCENE_LOAD_WATCH(_sceneLoadSteamWatch.Watch("stream pass " + std::to_string(_streamAreaLoader->Version())));
        if (done) TESSILY_SCENE_LOAD_WATCH(_sceneLoadSteamWatch.End());
        if (OnEndStreamLoadAsset) NotifyGuarded([&] { OnEndStreamLoadAsset(done); });
        if (done) Global::AsyncUploadController::SwitchMode(Global::AsyncUploadMode::Low);
    } else if (loader == _patchLoader.get()) {
        if (OnEndPatchLoadAsset) NotifyGuarded([&] { OnEndPatchLoadAsset(_curPatchVersion); });
        // The state's own listeners hear that this version's assets are in.
        NotifyGuarded([&] { _data->RaiseEndPatchLoadAsset(_curPatchVersion); });
    }
}

// The task is held in a local so it lives through the wait. For the stream loader, or with no hook
// set, this completes without waiting.
Framework::Tasks::Task<void> IsometricScene::OnReleaseAsset(SceneLoaderBase* loader, Cancellation* cancellation) {
    if (loader == _patchLoader.get() && OnPatchReleaseAsset) {
        auto release = OnPatchReleaseAsset(_curPatchVersion, cancellation);
        co_await release;
    }
}

int32_t IsometricScene::AreaCount() const { return _table->Length(); }
int32_t IsometricScene::WorldId() const { return _table->WorldId(); }
bool IsometricScene::HasAreaTable(int32_t areaId) const { return _table->Item(areaId) != nullptr; }

std::optional<std::string> IsometricScene::SectionLocation(int32_t areaId, int64_t fid) const {
    const IsometricAreaTable* t = _table->Item(areaId);
    // A fid of 0 or less means nothing to show, and a negative index from the table means it does
    // not know the fid. Both give no location, so callers can pass raw property values without
    // testing them first.
    if (t == nullptr || fid <= 0 || t->Item(fid) < 0) return std::nullopt;
    return t->FidTable().GetSectionKey(fid);
}

// Callers here pass 1 when a fid is recorded for loading, 2 when it is shown, and 0 when it is
// removed or could not be made. The number is cast unchecked, so it must be a value of
// FurnitureRenderState.
void IsometricScene::MarkRenderState(int64_t fid, int32_t state) {
    if (_renderGrid != nullptr && fid > 0) _renderGrid->UpdateFurnitureRenderState(fid, static_cast<FurnitureRenderState>(state));
}

void IsometricScene::MarkFurnitureLoading(int64_t fid) { MarkRenderState(fid, 1); }

bool IsometricScene::TryMarkFurnitureLoading(int64_t fid) {
    // With no grid, or no real fid, nothing tracks the state and the answer is true, so the caller
    // goes ahead. Otherwise the grid decides.
    return _renderGrid == nullptr || fid <= 0 || _renderGrid->UpdateFurnitureRenderState(fid, FurnitureRenderState::Loading);
}

float IsometricScene::SliceBudgetMs() {
    return _renderGrid == nullptr ? 0.0f : static_cast<float>(_renderGrid->Performance().GetParam().AsyncInstanceCount);
}

// True once the area has been marked loaded, despite the name. Ids outside the table give false.
bool IsometricScene::IsAreaLoadingState(int32_t areaId) const {
    return areaId >= 0 && static_cast<size_t>(areaId) < _areaLoadedStates.size() &&
           _areaLoadedStates[static_cast<size_t>(areaId)] == 1;
}

void IsometricScene::CollectLocation(int64_t fid, SceneLoaderBase* loader) {
    // Fids below the base carry no area part to decode, so they are looked up in area 0.
    const int32_t area = fid < tables::fid::kFidBase ? 0 : tables::fid::AreaOf(fid);
    if (std::optional<std::string> location = SectionLocation(area, fid)) {
        loader->Record(fid, *location, 1);
        // The mark is made here only for a loader without performance settings.
        if (loader->LoaderPerformance() == nullptr) MarkFurnitureLoading(fid);
    }
}

void IsometricScene::CollectAreaLocation(int32_t areaId, SceneLoaderBase* loader) {
    // Areas the grid streams are left out entirely, state and styles alike, unless the loader
    // supports that kind of loading.
    if (!loader->SupportRGLoading() && RenderGridOwnsArea && RenderGridOwnsArea(areaId)) return;
    if (!HasAreaTable(areaId)) return;
    if (std::optional<std::string> l = SectionLocation(areaId, GetAreaState(areaId))) loader->Record(GetAreaState(areaId), *l, 1);
    const Int2Range range = AreaRange(areaId);
    // In a range, x is the first slot and y the count: x = 40, y = 3 covers slots 40, 41 and 42.
    for (int32_t n = 0; n < range.y; ++n) {
        const int64_t style = _data->GetFnProperty(range.x + n, FnPropertyType::Style);
        if (std::optional<std::string> l = SectionLocation(areaId, style)) {
            loader->Record(style, *l, 1);
            if (loader->LoaderPerformance() == nullptr) MarkFurnitureLoading(style);
        }
        // Node states are recorded like styles but never marked as loading; the render state
        // follows styles only.
        const int64_t state = _data->GetFnProperty(range.x + n, FnPropertyType::State);
        if (std::optional<std::string> l = SectionLocation(areaId, state)) loader->Record(state, *l, 1);
    }
}

// Recorded here so that SettingClickArea can later find the prefab in the shared request pack set.
// The id is built from constants and is the same for all areas.
void IsometricScene::CollectAreaClick(int32_t areaId, SceneLoaderBase* loader) {
    const IsometricAreaTable* t = _table->Item(areaId);
    if (t != nullptr && !t->ClickPrefab.empty())
        loader->RecordBaseAsset(tables::fid::kFidBase + FClickTypeValue, t->ClickPrefab, 1);
}

// The getter is a member reused by each call: Setup ties it to one id, the prefab's asset uses are
// counted through it, and it must be emptied before the next Setup. Those uses end in one of two
// places, with the new attachment or given back to the pack set.
Attachment* IsometricScene::Instantiate(int64_t id, SceneLoaderBase* loader, const char* what, Cancellation* cancellation) {
    std::optional<std::string> location = loader->GetRecord(id, 1);
    // An id without a record was not loaded, so it yields null quietly; only a recorded section
    // that cannot be built is logged.
    if (!location) return nullptr;
    _sectionAssetGetter.Setup(id, &_assetRequestPackSet);
    SectionInfoData* info = _sections->GetAndLoadSectionInfo(*location);
    engine::GameObject* go = info == nullptr ? nullptr : info->InstantiateSectionPrefab(*location, &_sectionAssetGetter);
    Attachment* a = go == nullptr ? nullptr : go->GetComponent<Attachment>();
    if (a == nullptr) {
        // An object without an Attachment component is of no use to any slot and would otherwise
        // stay in the world.
        if (go != nullptr) engine::Object::DestroyImmediate(go);
        // Every use this setup counted goes back, so a later pass can load the same keys.
        _sectionAssetGetter.ReleaseAssetRequestPackSet();
        // A cancelled load is expected to come up empty, so it neither resets the render state nor
        // logs.
        if (cancellation == nullptr || !cancellation->IsCancellationRequested()) {
            MarkRenderState(id, 0);
            Debug::LogError(std::string(what) + " InstantiateSectionObject Failed " + std::to_string(id) +
                            ",sectionObject == null");
        }
        return nullptr;
    }
    // The requests move to the attachment before the getter is cleared, since from here on the
    // attachment keeps those assets in use.
    a->TakeRequests(_sectionAssetGetter.TakeRequests());
    const int32_t area = tables::fid::AreaOf(id);
    const IsometricAreaTable* t = _table->Item(area);
    a->SetFid(id, t != nullptr && t->GetFidInfo(id).has_value());
    _sectionAssetGetter.Clear();
    return a;
}

// With no transition waiting, the old attachment goes at once and the answer is true. Otherwise
// the translator receives both, and its say on switching becomes the result. Neither path writes
// the slot, which stays the caller's job.
bool IsometricScene::ReplaceStyleAttachment(Attachment* current, Attachment* next) {
    if (!_sliceTranslator->WaitsFor(current, next)) {
        // Passing the same attachment twice means the style is unchanged, so it must survive.
        if (current != next) DestroyAttachment(current);
        return true;
    }
    bool switching = true;
    _sliceTranslator->TryTranslate(current, next, switching);
    return switching;
}

void IsometricScene::DestroyAttachment(Attachment*& a) {
    // Destroy is deferred, so an object can still be reached after its removal was asked for. The
    // test keeps its assets from being released twice.
    if (a != nullptr && !a->gameObject()->destroyRequested()) {
        a->ReleaseAsset();
        engine::Object::Destroy(a->gameObject());
    }
    a = nullptr;
}

// Brings one style slot to the given id: 0 empties it, a negative id or a slot out of range is
// ignored. There is no co_await in the body, so the work is done in one go, and SettingArea relies
// on that when it drops the task.
Framework::Tasks::Task<void> IsometricScene::SettingFnAttachmentAsync(int64_t id, int32_t attachmentIndex,
                                                                      SceneLoaderBase* loader, float fadeTime,
                                                                      TaskAutoSlicing*, Cancellation* cancellation) {
    if (id < 0 || attachmentIndex < 0 || static_cast<size_t>(attachmentIndex) >= _attachments.size()) co_return;
    Attachment* current = _attachments[static_cast<size_t>(attachmentIndex)].get();
    if (current != nullptr) {
        if (id == 0) {
            MarkRenderState(current->Fid, 0);
            ReplaceStyleAttachment(current, nullptr);
            _attachments[static_cast<size_t>(attachmentIndex)] = nullptr;
            co_return;
        }
        MarkRenderState(id, 2);
        if (current->Fid == id) {
            // The translator still hears of an unchanged style, in case a transition is waiting on
            // this attachment. With none waiting the call changes nothing.
            ReplaceStyleAttachment(current, current);
            co_return;
        }
    }
    if (id == 0) co_return;
    // Without a loaded section the present furniture stays in its slot and only the wanted id's
    // state is reset.
    if (!loader->GetRecord(id, 1)) {
        MarkRenderState(id, 0);
        co_return;
    }
    Attachment* a = Instantiate(id, loader, "[SettingFnAttachment]", cancellation);
    if (a == nullptr) co_return;
    MarkRenderState(id, 2);
    a->FadeTime = fadeTime;
    // When the answer is false the slot keeps its old reference, and the new attachment has been
    // left with the translator.
    if (ReplaceStyleAttachment(current, a)) _attachments[static_cast<size_t>(attachmentIndex)] = a;
}

// Node states change at once, without the translator. The map has entries only for nodes that have
// been given a state, so id 0 erases the entry rather than storing null.
void IsometricScene::SettingFnStateAttachment(int64_t id, int32_t attachmentIndex, SceneLoaderBase* loader) {
    if (id < 0) return;
    auto it = _fStateAttachments.find(attachmentIndex);
    Attachment* old = it == _fStateAttachments.end() ? nullptr : it->second.get();
    if (old != nullptr) {
        if (id == 0) {
            DestroyAttachment(old);
            _fStateAttachments.erase(it);
            return;
        }
        if (old->Fid == id) return;
    }
    if (id == 0) return;
    Attachment* a = Instantiate(id, loader, "[SettingFnStateAttachment]", nullptr);
    if (a == nullptr) return;
    // The old state goes only after the new one exists, so a failed instantiation leaves the node
    // as it was.
    DestroyAttachment(old);
    _fStateAttachments[attachmentIndex] = a;
}

// Follows the same steps as the node states, but slots are indexed by area and are emptied to
// null, never erased, as the vector must keep one entry per area.
void IsometricScene::SettingAreaStateAttachment(int32_t areaId, int64_t id, SceneLoaderBase* loader) {
    if (id < 0 || areaId < 0 || static_cast<size_t>(areaId) >= _areaStateAttachments.size()) return;
    Attachment* current = _areaStateAttachments[static_cast<size_t>(areaId)].get();
    if (current != nullptr) {
        if (id == 0) {
            DestroyAttachment(current);
            _areaStateAttachments[static_cast<size_t>(areaId)] = nullptr;
            return;
        }
        if (current->Fid == id) return;
    }
    if (id == 0) return;
    Attachment* a = Instantiate(id, loader, "[SettingFnStateAttachment]", nullptr);
    if (a == nullptr) return;
    DestroyAttachment(current);
    _areaStateAttachments[static_cast<size_t>(areaId)] = a;
}

void IsometricScene::SettingArea(int32_t areaId, SceneLoaderBase* loader, float fadeTime) {
    // When the grid owns the area and the loader does not support grid loading, only styles in the
    // grid's bound view are placed here. States, covers, clicks and navigation are still set for
    // each node, so they do not depend on who streams the furniture.
    const bool all = loader->SupportRGLoading() || !RenderGridOwnsArea || !RenderGridOwnsArea(areaId);
    const Int2Range range = AreaRange(areaId);
    for (int32_t n = 0; n < range.y; ++n) {
        const int32_t slot = range.x + n;
        const int64_t style = _data->GetFnProperty(slot, FnPropertyType::Style);
        if (all || (_renderGrid != nullptr && _renderGrid->ContainsBindCameraFid(style))) {
            auto place = SettingFnAttachmentAsync(style, slot, loader, fadeTime, nullptr, nullptr);
            (void)place;  // completes before it returns
        }
        SettingFnStateAttachment(_data->GetFnProperty(slot, FnPropertyType::State), slot, loader);
        OnSettingFnAttachment(areaId, style, n);
        SettingNavigationMap(areaId, slot, style);
    }
}

const IStreamLoaderPerformance* IsometricScene::StreamPerformance() {
    return _renderGrid == nullptr ? nullptr : &_renderGrid->Performance();
}

// The two hooks win over the loaded world when set. If the characters or the camera cannot be
// found, nothing is moved or bound.
void IsometricScene::StartBindCamera() {
    if (_renderGrid == nullptr) return;
    IsometricWorld* world = IsometricWorldBehavior::Instance();
    IWorldNpcManager* npcs = FirstViewNpcManager ? FirstViewNpcManager() : (world ? world->NpcControllerManager() : nullptr);
    engine::Camera* camera = FirstViewCamera ? FirstViewCamera() : IsometricWorldBehavior::GetHomeCamera();
    if (npcs == nullptr || camera == nullptr) return;
    const engine::Vector3 merin = npcs->GetWorldMerinNpcPos(_table ? _table->WorldId() : (world ? world->WorldId : 0), 0);
    if (BaseCameraController* controller = BaseCameraController::Root()) controller->SetCameraPositionToMerinPos(merin);
    // The depth is read after the controller has moved the camera. The bound view is centred on
    // the character in x and y but keeps the camera's own z, so the camera is not pulled into the
    // character's plane.
    _renderGrid->StartBindCamera(camera, engine::Vector3{merin.x, merin.y, camera->transform()->position().z});
}

std::vector<int64_t> IsometricScene::GetBindCameraFids() {
    return _renderGrid == nullptr ? std::vector<int64_t>{} : _renderGrid->GetBindCameraFids();
}

void IsometricScene::EndBindCamera() {
    if (_renderGrid != nullptr) _renderGrid->EndBindCamera();
}

Attachment* IsometricScene::GetFssAttachment(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= _attachments.size()) return nullptr;
    return _attachments[static_cast<size_t>(index)].get();
}

Attachment* IsometricScene::GetFssAttachmentById(int64_t fId) const {
    const int32_t area = tables::fid::AreaOf(fId);
    const IsometricAreaTable* t = _table->Item(area);
    if (t == nullptr) return nullptr;
    std::optional<FidStruct> s = t->GetFidInfo(fId);
    if (!s) return nullptr;
    // The node id counts within its area: a range starting at 40 with FNodeId 2 gives slot 42. An
    // unknown area or fid has already returned null, and a slot out of range gives null too.
    return GetFssAttachment(_data->Item(area).x + s->FNodeId);
}

// The grid calls this through ReleaseSlot. An empty or invalid slot is ignored, and the node's
// state attachment stays.
void IsometricScene::ReleaseFssAttachmentByIndex(int32_t index) {
    Attachment* a = GetFssAttachment(index);
    if (a == nullptr) return;
    DestroyAttachment(a);
    // DestroyAttachment clears only the local pointer, so the slot has to be emptied separately.
    _attachments[static_cast<size_t>(index)] = nullptr;
}

Attachment* IsometricScene::GetStateAttachment(int32_t index) const {
    auto it = _fStateAttachments.find(index);
    return it == _fStateAttachments.end() ? nullptr : it->second.get();
}

Attachment* IsometricScene::GetAreaStateAttachment(int32_t areaId) const {
    if (areaId < 0 || static_cast<size_t>(areaId) >= _areaStateAttachments.size()) return nullptr;
    return _areaStateAttachments[static_cast<size_t>(areaId)].get();
}

std::map<int32_t, int32_t> IsometricScene::AttachmentsByKind() const {
    std::map<int32_t, int32_t> kinds;
    auto count = [&](const engine::ObjectRef<Attachment>& r) {
        // Attachments already due for destruction are left out, though their objects may still
        // exist until the engine removes them.
        if (Attachment* a = r.get(); a != nullptr && !a->gameObject()->destroyRequested()) ++kinds[static_cast<int32_t>(a->Type())];
    };
    for (const auto& r : _attachments) count(r);
    for (const auto& [slot, r] : _fStateAttachments) count(r);
    for (const auto& r : _areaStateAttachments) count(r);
    return kinds;
}

void IsometricScene::Dispose() {
    if (_disposed) return;
    // Set first, so a call that comes back in during teardown, or from the destructor later,
    // returns at once.
    _disposed = true;
    if (_renderGrid != nullptr) {
        _renderGrid->ReleaseSlot = nullptr;
        _renderGrid->ResetLoaderSplit = nullptr;
    }
    _sectionAssetGetter.Clear();
    // The click manager may have been given another scene's data in the meantime, and that must be
    // left alone.
    if (_clickMgr != nullptr && _clickMgr->SceneData() == _data) _clickMgr->SetSceneData(nullptr);
    // The loaders stop before the data response they reach through DataResponse is unhooked and
    // disposed.
    _patchLoader->Dispose();
    _streamAreaLoader->Dispose();
    _data->RemoveSceneDataResponse(_sceneDataResponse.get());
    _sceneDataResponse->Dispose();
    auto destroy = [](engine::ObjectRef<Attachment>& r) {
        if (Attachment* a = r.get()) engine::Object::DestroyImmediate(a->gameObject());
        r = nullptr;
    };
    for (auto& r : _attachments) destroy(r);
    for (auto& [slot, r] : _fStateAttachments) destroy(r);
    _fStateAttachments.clear();
    for (auto& r : _areaStateAttachments) destroy(r);
    _sliceTranslator->Dispose();
    // Cleared only after the attachments are destroyed, as they hold requests taken from this set.
    _assetRequestPackSet.Clear();
    // The maps outlive the scene: they let go of its tables, which go with it.
    if (_navMapManager != nullptr) _navMapManager->InitNavigationMapManager(nullptr, nullptr);
    _navMapManager = nullptr;
    if (_root != nullptr) {
        // The shared root is reset only if it is still this scene's, and before the object goes,
        // so nobody is left with a transform that no longer exists.
        if (SectionWorldRoot() == _root->transform()) SetSectionWorldRoot(nullptr);
        engine::Object::DestroyImmediate(_root);
        _root = nullptr;
    }
}

}  // namespace storyworld
