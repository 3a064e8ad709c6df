/*
 * Keeps a story world's characters from loading to removal, each in a slot fixed by the character
 * table and found through an id map. Queued requests run as batches, one at a time: asset names
 * are collected, loaded as one pack and applied, and a later step fades the characters in. Update
 * drives this, along with a depth sort, limited to an interval, that corrects the sorting orders
 * of overlapping characters. Coroutines waiting for assets watch _alive and leave the manager
 * alone once Dispose has dropped it. One manager at a time is current, and cut-scenes and global
 * hooks reach characters through it.
 */
#include "story/npc/npc_controller_manager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include "content/requests/asset_request_pack.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/instantiate.h"
#include "engine/layer_mask.h"
#include "engine/log_console.h"
#include "engine/mathf.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "engine/renderer.h"
#include "match3/view/clear_depth_by_bounds.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "story/npc/npc_balloon_position.h"
#include "story/npc/npc_behavior_manager.h"
#include "story/timeline/npc_timeline_world.h"
#include "story/timeline/timeline_manager.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/sections/section_info_manager.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"
#include "storyworld/world/npc_anim_group.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "ui/effects/material_property_modifier.h"

namespace story {

using AssetBundleMgr::AssetRequestPack;

namespace {

void NpcManagerWatch(const std::string& text) { ProcessStreamWatchManager::Instance()->Watch(1, 1008, {text}); }

// Marks the batch step's setup around it.
class NpcManagerStepWatch {
public:
    // Writes the begin mark here and the end mark in the destructor, so a step that throws is
    // still closed in the watch. Only the pointer to the name is kept, so the text must outlive
    // the object; the callers pass string literals.
    explicit NpcManagerStepWatch(const char* step) : step_(step) {
        NpcManagerWatch(std::string("RequestAddNpcAsync ") + step_ + " begin");
    }
    ~NpcManagerStepWatch() { NpcManagerWatch(std::string("RequestAddNpcAsync ") + step_ + " end"); }

private:
    const char* step_;
};

}  // namespace

// --- NpcInfo ---------------------------------------------------------------

float NpcInfo::BalloonPosition() const {
    if (transform)
        if (auto* b = transform->gameObject()->GetComponent<NPCBalloonPosition>()) return b->BalloonPosition;
    // Reached when there is no transform or its object carries no balloon component. The warning
    // is written on every such call, not once per character.
    Debug::LogWarning("NpcInfo: the balloon height is not set, 1.5 is used");
    return NpcControllerManager::kDefaultBalloonHeight;
}

// Tears one character down: the object goes first, then the controller, and the asset request
// last, after both users of the asset have been dealt with. Every pointer is cleared on the way,
// so a second call finds nothing left to do.
void NpcInfo::Dispose() {
    if (gameObject) engine::Object::Destroy(gameObject);
    gameObject = nullptr;
    transform = nullptr;
    coverLogic = nullptr;
    backNpcs.clear();
    if (NpcController) NpcController->Dispose();
    NpcController.reset();
    renderers.clear();
    myRenderer = nullptr;
    sortingGroup = nullptr;
    boxCollider = nullptr;
    if (assetRequest) assetRequest->Release();
    assetRequest = nullptr;
}

// --- construction ------------------------------------------------------------

NpcControllerManager::NpcControllerManager(const storyworld::NpcWorldSetup& setup, NpcWorldServices services)
    : _setup(setup), _services(std::move(services)) {
    placement = _setup.placement;
    storyworld::TableBatchNpcData* table = _setup.npcTable;
    // A service the caller supplied wins; only the empty ones are filled in from the table. The
    // lambdas hold the bare table pointer, so the table must outlive whoever still calls them.
    if (table && !_services.animGroupOf)
        _services.animGroupOf = [table](int32_t id) { return table->GetNpcAnimationTable(id); };
    if (table && !_services.npcName) _services.npcName = [table](int32_t id) { return table->GetNpcName(id); };
    // A character asks for its removal from inside its own update: done after the updates.
    if (!_services.removeNpc) _services.removeNpc = [this](int32_t id) { _pendingRemove.push_back(id); };
    // Starting the interval here makes the first depth sort wait one full interval after
    // construction instead of running on the first Update.
    _lastTick = Now();
    const int32_t n = table ? std::max(table->NpcCount(), 0) : 0;
    // One slot per character in the table, all empty at first. The later code fills and empties
    // slots but does not resize the vector, so a slot number stays good for the life of the
    // manager.
    _npcSlots.resize(static_cast<size_t>(n));
    _npcSortList.reserve(static_cast<size_t>(n));
    _npcId2InfoMap.reserve(static_cast<size_t>(n));
}

NpcControllerManager::~NpcControllerManager() {
    if (!isDisposed) Dispose();
}

// Replaces the way worlds get their character manager. Each manager the factory makes is already
// current when it is handed over, and an empty services function simply yields default services.
void NpcControllerManager::InstallFactory(std::function<NpcWorldServices(const storyworld::NpcWorldSetup&)> services) {
    storyworld::NpcWorldManagerFactory::Install([services](const storyworld::NpcWorldSetup& setup) {
        auto manager = std::make_unique<NpcControllerManager>(setup, services ? services(setup) : NpcWorldServices{});
        manager->MakeCurrent();
        return std::unique_ptr<storyworld::INpcWorldManager>(std::move(manager));
    });
}

void NpcControllerManager::MakeCurrent() {
    // The cut-scenes direct this world's characters.
    if (!_timelineWorld) {
        // Built on the first call only. Characters that already exist are added here by hand, and
        // later arrivals and departures come through onNpcChanged, so the cut-scene world misses
        // nobody. The callback shares ownership of the world, so it stays valid for as long as the
        // callback is kept.
        auto world = std::make_shared<NpcTimelineWorld>(_setup.isBranchRoom);
        for (auto& info : _npcSlots)
            if (info && info->NpcController) world->AddNpc(info->NpcController.get());
        onNpcChanged = [world](story::NpcController* npc, bool added) {
            if (added) world->AddNpc(npc);
            else world->RemoveNpc(npc);
        };
        // A stopped cut-scene's temporary sections leave the story world's section manager.
        world->clearTempSectionInfo = [] {
            storyworld::IsometricWorld* w = storyworld::IsometricWorldBehavior::Instance();
            if (w && w->services.sections) w->services.sections->ClearTempSectionInfo();
        };
        _timelineWorld = world;
    }
    // Runs on every call, not just the first: making a manager current again points the
    // cut-scenes, current_ and the lookup hook back at it.
    TimelineManager::SetWorld(_timelineWorld.get());
    current_ = this;
    // Captures nothing and reads current_ when it is called, so it follows a change of manager. It
    // answers null when no manager is current or the character has not been made.
    storyworld::NpcBehaviourHooks::npcLookup = [](int32_t id) -> storyworld::IWorldNpc* {
        NpcInfo* info = current_ ? current_->GetNpcInfo(id) : nullptr;
        return info ? info->NpcController.get() : nullptr;
    };
}

// Time in ticks of 100 nanoseconds, ten million to the second, so half a second is 5,000,000. A
// _clock that has been set replaces the engine's time altogether.
int64_t NpcControllerManager::Now() const {
    if (_clock) return _clock();
    // The engine's real time: wall time in the game, the virtual clock in a
    // headless run, so the sort's interval falls on the same frames each run.
    return static_cast<int64_t>(engine::Time::realtimeSinceStartupAsDouble() * 1e7);
}

// Turns a character id into its slot, or into -1 with a warning that names the calling step. With
// 40 characters in the table, ids 0 and 41 both give -1. Callers must test for a negative result
// before they index _npcSlots.
int32_t NpcControllerManager::SlotOf(int32_t npcId, const char* where) const {
    // The table answers slot 0 for an id it does not hold: such ids never reach slot 0.
    storyworld::TableBatchNpcData* table = _setup.npcTable;
    const int32_t slot = table && npcId >= 1 && npcId <= table->NpcCount() ? table->GetNpcIndexInData(npcId) : -1;
    if (slot < 0 || slot >= SlotCount()) {
        Debug::LogWarning("NpcControllerManager: character " + std::to_string(npcId) + " is not in the character table (" +
                          where + ")");
        return -1;
    }
    return slot;
}

// Answers null for a character that has not been made yet, even if it is loading. The pointer is
// borrowed from the slot and dies when DropSlot empties it, so it should not be kept across a
// wait.
NpcInfo* NpcControllerManager::GetNpcInfo(int32_t npcId) const {
    auto it = _npcId2InfoMap.find(npcId);
    return it == _npcId2InfoMap.end() ? nullptr : _npcSlots[static_cast<size_t>(it->second)].get();
}

// Built afresh from the slots on each call, in slot order. The map is the caller's own, but the
// pointers in it are still owned by the slots.
tsl::ordered_map<int32_t, NpcInfo*> NpcControllerManager::GetAtHomeNpc() const {
    tsl::ordered_map<int32_t, NpcInfo*> out;
    for (const auto& info : _npcSlots)
        if (info && info->NpcController) out[info->NpcController->NPCID()] = info.get();
    return out;
}

// --- collectors --------------------------------------------------------------

NpcCollectResult NpcControllerManager::CollectRequestNpcLocation(int32_t npcId, std::vector<std::string>& names) {
    // Repeat stands for "nothing to load", which covers an id that names nobody as well as a
    // character already present. Only Success adds a name to the list.
    if (npcId <= 0) return NpcCollectResult::Repeat;
    const std::optional<std::string> name = _setup.npcTable ? _setup.npcTable->GetNpcAvatarPrefab(npcId) : std::nullopt;
    if (!name || name->empty()) return NpcCollectResult::Failed;
    // A character counts as taken from the moment its load is asked for, not only once it exists.
    // Without the first test, two requests in the same batch would each load and create it.
    if (_requestLoadNpcId.count(npcId) || ExistNpc(npcId)) return NpcCollectResult::Repeat;
    names.push_back(*name);
    // From here on the character is marked as loading, and SetupNpcCacheImpl lifts the mark once
    // the character is made. Whoever collects a character therefore has to carry on to that step.
    _requestLoadNpcId.insert(npcId);
    return NpcCollectResult::Success;
}

NpcCollectResult NpcControllerManager::CollectRequestNpcAnimGroupLocation(int32_t npcId, int32_t groupId,
                                                                          std::vector<std::string>& names) {
    // AddNpc passes -1 for a character without an animation table, and that ends here as nothing
    // to load rather than as a failure.
    if (groupId <= 0) return NpcCollectResult::Repeat;
    storyworld::NpcAnimGroup* anim = _setup.npcTable ? _setup.npcTable->GetNpcAnimationTable(npcId) : nullptr;
    if (!anim) return NpcCollectResult::Failed;
    // Keyed per character and group: a group id looked up among the requested character ids
    // would skip a group numbered like a character that is loading.
    if (_requestedGroups.count({npcId, groupId})) return NpcCollectResult::Repeat;
    // The range is a first index and a length, so first 5 and count 3 visit rows 5, 6 and 7. A
    // negative first index stops the loop before any row is read.
    const auto [first, count] = anim->GetAnimGroupRange(groupId);
    bool added = false;
    for (int32_t i = first; first >= 0 && i < first + count; ++i) {
        const auto* row = anim->GetAnimGroup4Index(i);
        // Rows without a name, or belonging to another group, are passed over, so a range may
        // yield fewer names than its length.
        if (!row || !row->Name() || row->Name()->size() == 0 || row->GroupID() != groupId) continue;
        names.push_back(row->Name()->str());
        added = true;
    }
    // No mark is set when no row was usable, so the same group may be asked for again later.
    if (!added) return NpcCollectResult::Repeat;
    _requestedGroups.insert({npcId, groupId});
    return NpcCollectResult::Success;
}

NpcCollectResult NpcControllerManager::CollectRequestNpcAnimationLocation(int32_t npcId, int32_t animationId,
                                                                          std::vector<std::string>& names) {
    // Unlike characters and groups, single animations leave no mark behind, so asking twice
    // collects the clip twice.
    if (animationId < 1) return NpcCollectResult::Repeat;
    storyworld::NpcAnimGroup* anim = _setup.npcTable ? _setup.npcTable->GetNpcAnimationTable(npcId) : nullptr;
    const auto* row = anim ? anim->GetAnimGroup4Id(animationId) : nullptr;
    if (!row) return NpcCollectResult::Failed;
    names.push_back(row->Name() ? row->Name()->str() : std::string());
    return NpcCollectResult::Success;
}

NpcCollectResult NpcControllerManager::CollectRequestNpcHandObjLocation(int32_t npcId, int32_t handObjId,
                                                                        std::vector<std::string>& names) {
    if (handObjId <= 0) return NpcCollectResult::Repeat;
    // A character already holding this object needs no load. For a character not made yet there is
    // no controller to ask, so the object is collected together with it.
    if (NpcInfo* info = GetNpcInfo(npcId))
        if (info->NpcController && info->NpcController->npcHandObject && info->NpcController->npcHandObject->Contains(handObjId))
            return NpcCollectResult::Repeat;
    const auto* row = _setup.npcTable ? _setup.npcTable->GetHandObject(handObjId) : nullptr;
    if (!row || !row->HandObjectName() || row->HandObjectName()->size() == 0) return NpcCollectResult::Failed;
    names.push_back(row->HandObjectName()->str());
    return NpcCollectResult::Success;
}

// --- creation ----------------------------------------------------------------

bool NpcControllerManager::SetupNpcCacheImpl(int32_t npcId, AssetRequestPack* pack, float x, float y, float rotation) {
    // Makes one character from a loaded pack. A valid slot also proves that the table exists, as
    // SlotOf answers -1 without one, which is why the table is used below without another test.
    const int32_t slot = SlotOf(npcId, "create");
    if (slot < 0 || !pack) {
        // A mark left behind after a failure would make CollectRequestNpcLocation answer Repeat
        // for this character from then on, so it is lifted to let a later request try again.
        _requestLoadNpcId.erase(npcId);
        return false;
    }
    const std::string name = _setup.npcTable->GetNpcAvatarPrefab(npcId).value_or(std::string());
    // On success the request moves into NpcInfo::assetRequest and is released by NpcInfo::Dispose.
    // The exits below that make no character give the use back to the pack with RevertUseCount
    // instead.
    engine::AssetRequestPtr request = pack->Get(name, true);
    if (!request || !request->succeeded()) {
        if (request) pack->RevertUseCount(name);
        _requestLoadNpcId.erase(npcId);
        Debug::Log("NpcControllerManager - 人物加载失败 " + std::to_string(npcId));
        return false;
    }
    // The load can succeed and still hold something other than a game object. The cast then gives
    // null, and the log names the type that did arrive.
    auto* prefab = dynamic_cast<engine::GameObject*>(request->asset());
    if (!prefab) {
        pack->RevertUseCount(name);
        _requestLoadNpcId.erase(npcId);
        const engine::Object* loaded = request->asset();
        Debug::Log("NpcControllerManager - 人物加载失败 " + std::to_string(npcId) + " " +
                   (loaded ? typeid(*loaded).name() : "null") + " " + name);
        return false;
    }
    engine::Transform* root = _setup.root ? _setup.root() : nullptr;
    if (!root) {
        pack->RevertUseCount(name);
        Debug::LogError("IsometricWorldBehavior.Root 不存在");
        return false;
    }
    engine::GameObject* go = engine::Instantiate(prefab, root);
    // Lifted before AddCreatedNpc dispatches the AddNpc event, so its listeners find the character
    // present and no longer marked as loading.
    _requestLoadNpcId.erase(npcId);
    AddCreatedNpc(npcId, slot, go, request, x, y, rotation);
    return true;
}

// Takes over an object that was built elsewhere, and refuses it when the slot is already filled.
// No asset request comes with it, so on removal the object is destroyed but there is no request to
// release.
bool NpcControllerManager::AdoptNpc(int32_t npcId, engine::GameObject* go, float x, float y, float rotation) {
    const int32_t slot = SlotOf(npcId, "adopt");
    if (slot < 0 || !go || _npcSlots[static_cast<size_t>(slot)]) return false;
    AddCreatedNpc(npcId, slot, go, nullptr, x, y, rotation);
    return true;
}

// The common last step for loaded and adopted characters. The caller must have checked that the
// slot is valid and empty: the id map does not replace an existing entry, whereas the slot would
// be overwritten.
void NpcControllerManager::AddCreatedNpc(int32_t npcId, int32_t slot, engine::GameObject* go, engine::AssetRequestPtr request,
                                         float x, float y, float rotation) {
    // Removed at once rather than later, so the object never carries the old cover component and
    // the new one at the same time.
    if (auto* old = go->GetComponent<storyworld::HomeNPCCoverLogic>()) engine::Object::DestroyImmediate(old);
    auto* cover = go->AddComponent<storyworld::HomeNPCCover>();
    cover->NpcID = npcId;

    auto info = std::make_unique<NpcInfo>();
    // The makeController hook may be unset or may return null. In both cases the default
    // controller below, starting in the Show state, takes its place, so every finished character
    // has a controller.
    if (makeController) info->NpcController = makeController(_services);
    if (!info->NpcController)
        info->NpcController = std::make_unique<story::NpcController>(story::NpcController::NowNpcState::Show, _services);
    // The controller receives its id and transform first, and only then the position and rotation.
    info->NpcController->init(npcId, go->transform());
    info->NpcController->set_position({x, y, 0});
    info->NpcController->setRotation(rotation);
    info->gameObject = go;
    info->transform = go->transform();
    info->coverLogic = cover;
    info->sortingGroup = go->GetComponent<engine::SortingGroup>();
    info->renderers = go->GetComponentsInChildren<engine::Renderer>(true);
    // This renderer is kept apart because the depth sort leaves it out when it measures the
    // character from its renderers.
    if (auto* clear = go->GetComponentInChildren<Core::ClearDepthByBounds>(true)) info->myRenderer = clear->MyRender();
    info->assetRequest = std::move(request);
    info->boxCollider = go->GetComponent<engine::BoxCollider>();
    // Holds for adopted characters and those made singly. A batch writes the state from its
    // request over it right after creation.
    if (npcId == 1) info->NpcState = 1;
    // The map entry and the slot are both in place before onNpcChanged and the AddNpc event run,
    // so a listener can already find the character by its id.
    _npcId2InfoMap.emplace(npcId, slot);
    _npcSlots[static_cast<size_t>(slot)] = std::move(info);
    if (onNpcChanged) onNpcChanged(_npcSlots[static_cast<size_t>(slot)]->NpcController.get(), true);
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::AddNpc, npcId);
}

void NpcControllerManager::SetupNpcAnimGroupCacheImpl(int32_t slot, int32_t groupId, AssetRequestPack* pack) {
    // ApplyRequest passes -1 when its character could not be made, so a bad or empty slot is an
    // expected input here and is passed over quietly.
    if (slot < 0 || slot >= SlotCount() || !_npcSlots[static_cast<size_t>(slot)]) return;
    _npcSlots[static_cast<size_t>(slot)]->NpcController->ReplaceAnimationClip4Cache(groupId, pack);
}

void NpcControllerManager::SetupNpcAnimCacheImpl(int32_t slot, int32_t animationId, AssetRequestPack* pack) {
    if (slot < 0 || slot >= SlotCount() || !_npcSlots[static_cast<size_t>(slot)]) return;
    _npcSlots[static_cast<size_t>(slot)]->NpcController->SingleReplaceAnimationClip4Cache(animationId, pack);
}

bool NpcControllerManager::SetupNpcCache(int32_t npcId, AssetRequestPack* pack, float x, float y, float rotation) {
    const int32_t slot = SlotOf(npcId, "cut-scene");
    if (slot < 0) return false;
    // An existing character counts as success and stays as it is: the position and rotation passed
    // in are not applied to it.
    if (_npcSlots[static_cast<size_t>(slot)]) return true;
    if (SetupNpcCacheImpl(npcId, pack, x, y, rotation)) return true;
    // Not made from this pack: the groups collected with it will not be
    // applied from it, and a later request must load them again rather than
    // count on this one (the character would be made without its clips).
    std::erase_if(_requestedGroups, [npcId](const std::pair<int32_t, int32_t>& g) { return g.first == npcId; });
    return false;
}

bool NpcControllerManager::SetupNpcAnimGroupCache(int32_t npcId, int32_t groupId, AssetRequestPack* pack) {
    if (!ExistNpc(npcId)) return false;
    // For an id missing from the map, operator[] would add an entry with slot 0, which belongs to
    // another character. The ExistNpc test therefore has to come first.
    SetupNpcAnimGroupCacheImpl(_npcId2InfoMap[npcId], groupId, pack);
    // Applied (or failed): requested again by whoever needs it next, as after a batch.
    _requestedGroups.erase({npcId, groupId});
    return true;
}

// Loads and makes a single character outside the batch queue. False does not always mean failure:
// it is also the answer while another request is still loading the same character.
Framework::Tasks::Task<bool> NpcControllerManager::SetupNpcAsync(int32_t npcId, float x, float y, float rotation) {
    const int32_t slot = SlotOf(npcId, "load");
    if (slot < 0) co_return false;
    if (_npcSlots[static_cast<size_t>(slot)]) co_return true;
    std::vector<std::string> names;
    if (CollectRequestNpcLocation(npcId, names) != NpcCollectResult::Success) co_return false;
    AssetRequestPack* pack = AssetRequestPack::LoadAsync(names);
    // Taken before the wait, since the manager may be disposed or destroyed during it. Once this
    // has expired no member may be touched, and only the pack, held in a local, is still to be
    // released.
    std::weak_ptr<bool> alive = _alive;
    auto loaded = pack->Task();
    co_await loaded;
    if (alive.expired()) {
        AssetRequestPack::Release(pack);
        co_return false;
    }
    const bool made = SetupNpcCacheImpl(npcId, pack, x, y, rotation);
    AssetRequestPack::Release(pack);
    co_return made;
}

Framework::Tasks::Task<bool> NpcControllerManager::SetupNpcAnimGroupAsync(int32_t npcId, int32_t groupId) {
    if (!ExistNpc(npcId)) co_return false;
    std::vector<std::string> names;
    if (CollectRequestNpcAnimGroupLocation(npcId, groupId, names) != NpcCollectResult::Success) co_return false;
    // The mark just set by the collector is taken back at once, so this path leaves none behind
    // whichever way it ends. Marks set by a batch or a cut-scene still turn the request away
    // above.
    _requestedGroups.erase({npcId, groupId});
    AssetRequestPack* pack = AssetRequestPack::LoadAsync(names, story::NpcController::kAnimationClipKind);
    std::weak_ptr<bool> alive = _alive;
    auto loaded = pack->Task();
    co_await loaded;
    if (alive.expired()) {
        AssetRequestPack::Release(pack);
        co_return false;
    }
    // The character may have been removed while its clips were loading, so its existence is tested
    // again after the wait.
    const bool ok = pack->IsSuccess() && ExistNpc(npcId);
    if (ok) SetupNpcAnimGroupCacheImpl(_npcId2InfoMap[npcId], groupId, pack);
    else Debug::Log("NpcControllerManager - 人物加载失败 " + std::to_string(npcId));
    AssetRequestPack::Release(pack);
    co_return ok;
}

// --- batches -----------------------------------------------------------------

void NpcControllerManager::QueueRequests(RequestList list, std::function<void()> complete) {
    // Requests to a disposed manager are dropped, and their complete callback is dropped with
    // them.
    if (isDisposed) return;
    _npcCreateQueue.push_back({std::move(list), std::move(complete)});
}

void NpcControllerManager::AddNpc(int32_t npcId, float x, float y, int32_t state, std::function<void()> complete) {
    // Neither this exit nor the next calls complete. A caller that needs the callback for a
    // character already present should use EnsureNpcAsync, which calls it at once.
    if (isDisposed || ExistNpc(npcId)) return;
    if (SlotOf(npcId, "add") < 0) return;
    NpcRequestInfo r;
    r.NpcId = npcId;
    engine::Vector2 pos{x, y};
    // A position or rotation left by a cut-scene overrides the caller's and is used up by this one
    // request, so a second add of the same character goes by its own arguments again.
    if (auto it = cacheTimelineNpcPosition.find(npcId); it != cacheTimelineNpcPosition.end()) {
        pos = it->second;
        cacheTimelineNpcPosition.erase(it);
    }
    float rot = 0;
    if (auto it = cacheTimelineNpcRotation.find(npcId); it != cacheTimelineNpcRotation.end()) {
        rot = it->second;
        cacheTimelineNpcRotation.erase(it);
    }
    storyworld::NpcAnimGroup* anim = _setup.npcTable->GetNpcAnimationTable(npcId);
    // The base animation group is asked for in the same batch as the character, so its clips
    // arrive in the same pack and are applied right after creation.
    r.GroupId = anim ? anim->BaseAnimGroupId() : -1;
    r.Position = pos;
    r.Rotate = rot;
    r.NpcState = state;
    QueueRequests({r}, std::move(complete));
}

void NpcControllerManager::EnsureNpcAsync(int32_t npcId, int32_t state, std::function<void()> complete) {
    if (!ExistNpc(npcId)) AddNpc(npcId, 0, 0, state, std::move(complete));
    else if (complete) complete();
}

Framework::Tasks::Task<void> NpcControllerManager::RequestAddNpcAsync(RequestList list, std::function<void()> complete) {
    NpcManagerWatch("RequestAddNpcAsync begin");
    std::vector<std::string> names;
    NpcManagerWatch("RequestAddNpcAsync collect begin");
    // One set of four flags per request: character, animation group, single animation and hand
    // object. A flag is true only if the names for that part were collected here, and ApplyRequest
    // uses the pack for those parts alone.
    _requestSuccessStates.emplace(list.size(), Flags{});
    // A step that throws still clears the in-flight mark, so the queue goes on.
    std::weak_ptr<bool> alive = _alive;
    struct InFlightGuard {
        NpcControllerManager* m;
        std::weak_ptr<bool> alive;
        AssetRequestPack* pack = nullptr;
        ~InFlightGuard() {
            if (pack) AssetRequestPack::Release(pack);
            if (!alive.expired()) m->_requestSuccessStates.reset();
        }
    } guard{this, alive};
    for (size_t i = 0; i < list.size(); ++i) {
        const NpcRequestInfo& r = list[i];
        Flags& f = (*_requestSuccessStates)[i];
        // An id without a slot keeps all four flags false. ApplyRequest then finds no character
        // for it and returns, so one bad request does not spoil the rest of the batch.
        if (SlotOf(r.NpcId, "batch") < 0) continue;
        f[0] = CollectRequestNpcLocation(r.NpcId, names) == NpcCollectResult::Success;
        f[1] = CollectRequestNpcAnimGroupLocation(r.NpcId, r.GroupId, names) == NpcCollectResult::Success;
        f[2] = CollectRequestNpcAnimationLocation(r.NpcId, r.AnimationId, names) == NpcCollectResult::Success;
        f[3] = CollectRequestNpcHandObjLocation(r.NpcId, r.HandObjId, names) == NpcCollectResult::Success;
    }
    NpcManagerWatch("RequestAddNpcAsync collect end");
    NpcManagerWatch("RequestAddNpcAsync locations count == " + std::to_string(names.size()));
    // With nothing to load the batch runs to its end without waiting. The pack stays null, which
    // does no harm as every flag is false too: each Success adds at least one name.
    if (!names.empty()) {
        guard.pack = AssetRequestPack::LoadAsync(names);
        auto loaded = guard.pack->Task();
        co_await loaded;
        // Disposed meanwhile: the guard gives the pack back and nothing else is touched.
        if (alive.expired()) co_return;
    }
    NpcManagerWatch("RequestAddNpcAsync locations end");
    // The loop reads a copy, as ApplyRequest runs event listeners and callbacks. Should one of
    // them cause _requestSuccessStates to be reset, the flags in use here stay intact.
    const std::vector<Flags> flags = *_requestSuccessStates;
    for (size_t i = 0; i < list.size(); ++i) {
        ApplyRequest(list[i], flags[i], guard.pack);
        // A group is requested again once it was applied (or failed).
        _requestedGroups.erase({list[i].NpcId, list[i].GroupId});
    }
    if (guard.pack) AssetRequestPack::Release(guard.pack);
    // Reset before complete is called, so requests queued from the callback are not held up by a
    // batch that is already over.
    _requestSuccessStates.reset();
    NpcManagerWatch("RequestAddNpcAsync end");
    if (complete) complete();
}

void NpcControllerManager::ApplyRequest(const NpcRequestInfo& r, const Flags& f, AssetRequestPack* pack) {
    // A new character falls back to position (0, 0) and rotation 0 when the request gives none.
    // One that already exists is only changed where the request has a value, and otherwise stays
    // where it stands.
    if (f[0]) {
        NpcManagerStepWatch w("SetupNpcCacheImpl");
        const engine::Vector2 p = r.Position.value_or(engine::Vector2{0, 0});
        SetupNpcCacheImpl(r.NpcId, pack, p.x, p.y, r.Rotate.value_or(0.0f));
        // Creation may have failed, so the character is looked up again instead of being taken for
        // granted.
        if (NpcInfo* info = GetNpcInfo(r.NpcId)) info->NpcState = r.NpcState;
    } else if (NpcInfo* info = GetNpcInfo(r.NpcId)) {
        info->NpcState = r.NpcState;
        if (r.Position) info->NpcController->set_position({r.Position->x, r.Position->y, 0});
        if (r.Rotate) info->NpcController->setRotation(*r.Rotate);
    }
    // Read after the creation above, which is what puts a new character into the map. Read any
    // earlier, its animations would find no slot.
    const int32_t slot = ExistNpc(r.NpcId) ? _npcId2InfoMap[r.NpcId] : -1;
    if (f[1]) {
        NpcManagerStepWatch w("SetupNpcAnimGroupCacheImpl");
        SetupNpcAnimGroupCacheImpl(slot, r.GroupId, pack);
    }
    if (f[2]) {
        NpcManagerStepWatch w("SetupNpcAnimCacheImpl");
        SetupNpcAnimCacheImpl(slot, r.AnimationId, pack);
    }
    NpcInfo* info = GetNpcInfo(r.NpcId);
    if (!info) return;
    story::NpcController& npc = *info->NpcController;
    if (f[3]) {
        NpcManagerStepWatch w("SetupHandObject4Cache");
        npc.SetupHandObject4Cache({r.NpcId, r.HandObjId, static_cast<int32_t>(HandObjectActionType::FadeIn), true}, pack);
        if (HandObjectBase* prop = npc.getHandObject(r.HandObjId)) prop->triggerAction(r.HandObjAnimName);
    }
    if (r.IsDirty && npc.materialModifier) npc.materialModifier->Set(1.0f, 2, nullptr);
    if (r.IsWater && npc.materialModifier) {
        NpcWaterParam water(r.WaterHeight, r.WaterRotAgle);
        npc.materialModifier->Set(1.0f, 4, &water);
    }
    // New and existing characters alike are switched off here and put on the list for
    // CheckAlphaShow, which switches them on and fades them in. The list holds bare pointers, so
    // DropSlot has to take a character off it before freeing it.
    info->gameObject->SetActive(false);
    npc.HideNpc(0);
    _alphaShowNpcList.push_back(info);
}

void NpcControllerManager::CheckAlphaShow() {
    while (!_alphaShowNpcList.empty()) {
        NpcInfo* info = _alphaShowNpcList.front();
        // Taken off the list before the calls below, so each entry is shown once.
        _alphaShowNpcList.pop_front();
        info->gameObject->SetActive(true);
        info->NpcController->ShowNpc(kFadeInSeconds);
    }
}

void NpcControllerManager::CheckCreate() {
    // Starts batches one after the other. One that finishes without waiting leaves the way free
    // for the next in the same call, while one that waits for assets stops the loop until a later
    // frame.
    while (!_npcCreateQueue.empty() && !BatchInFlight() && !isDisposed) {
        CreateEvent e = std::move(_npcCreateQueue.front());
        _npcCreateQueue.pop_front();
        auto batch = RequestAddNpcAsync(std::move(e.list), std::move(e.complete));
        if (batch.IsCompleted() && batch.IsFaulted()) {
            try {
                std::rethrow_exception(batch.Exception());
            } catch (const std::exception& ex) {
                Debug::LogError(std::string("NpcControllerManager: a character batch failed: ") + ex.what());
            } catch (...) {
                Debug::LogError("NpcControllerManager: a character batch failed");
            }
        }
        _batches.push_back(std::move(batch));
    }
    // Waiting batches are kept here until they are done, and finished ones are swept out on each
    // call.
    std::erase_if(_batches, [](const Framework::Tasks::Task<void>& t) { return t.IsCompleted(); });
}

void NpcControllerManager::Update() {
    if (isDisposed) return;
    // Runs before CheckCreate, so a character applied during CheckCreate stays hidden for the rest
    // of this frame and begins its fade in the next Update at the earliest.
    CheckAlphaShow();
    CheckCreate();
    sortNPCAndNPC();
    const float dt = engine::Time::deltaTime();
    for (auto& info : _npcSlots)
        if (info && info->NpcController) info->NpcController->Update(dt);
    // The behaviour cut-scenes direct the current world's characters: stepped
    // once a frame, after the characters' own updates, by that world alone.
    if (current_ == this) NPCBehaviorManager::Instance().Update(dt);
    std::vector<int32_t> remove;
    // The ids are moved out before the loop, so a removal that leads to another request adds it to
    // the emptied list for the next frame instead of changing the one being walked.
    remove.swap(_pendingRemove);
    for (int32_t id : remove) RemoveNpc(id, false);
}

void NpcControllerManager::LateUpdate() {
    for (auto& info : _npcSlots)
        if (info && info->NpcController) info->NpcController->LateUpdate();
}

// --- removal -----------------------------------------------------------------

void NpcControllerManager::DropSlot(int32_t slot) {
    std::unique_ptr<NpcInfo>& info = _npcSlots[static_cast<size_t>(slot)];
    if (!info) return;
    // Takes out every entry, as two requests for the same character in one batch list it twice. A
    // leftover pointer would be followed by CheckAlphaShow after the character is freed.
    std::erase(_alphaShowNpcList, info.get());
    // Listeners are told while the controller is still alive, since they receive a pointer to it;
    // the cut-scene world uses that pointer to strike the character off.
    if (onNpcChanged && info->NpcController) onNpcChanged(info->NpcController.get(), false);
    info->Dispose();
    info.reset();
}

void NpcControllerManager::DropNpc(int32_t npcId) {
    auto it = _npcId2InfoMap.find(npcId);
    if (it == _npcId2InfoMap.end()) return;
    const int32_t slot = it->second;
    // The id leaves the map before the slot is emptied, so anyone asking for the character during
    // the teardown gets null, not a half-disposed one.
    _npcId2InfoMap.erase(it);
    DropSlot(slot);
}

void NpcControllerManager::RemoveAllNpc() {
    for (int32_t i = 0; i < SlotCount(); ++i) DropSlot(i);
    _npcId2InfoMap.clear();
    _alphaShowNpcList.clear();
}

void NpcControllerManager::ReleaseAllNpcUnusedAnimClip() {
    for (auto& info : _npcSlots)
        if (info && info->NpcController) info->NpcController->ReleaseNpcAnim();
}

void NpcControllerManager::ClearNpcHand() {
    for (auto& info : _npcSlots)
        if (info && info->NpcController && info->NpcController->npcHandObject)
            info->NpcController->npcHandObject->ClearHandObjectHandle();
}

void NpcControllerManager::ResetAllNpcState() {
    for (auto& info : _npcSlots)
        if (info && info->NpcController) info->NpcController->ResetNpcState();
}

void NpcControllerManager::Dispose() {
    if (isDisposed) return;
    *_alive = false;
    // Dropped before anything else is torn down. Coroutines still waiting for a pack see their
    // weak reference expire and leave without using the manager.
    _alive.reset();
    _requestLoadNpcId.clear();
    _requestedGroups.clear();
    // Still goes through onNpcChanged for each character, so the cut-scene world lets go of the
    // controllers before they are destroyed.
    RemoveAllNpc();
    _npcCreateQueue.clear();
    _requestSuccessStates.reset();
    UnactiveNpcClick();
    isDisposed = true;
    // The global hooks are cleared only by the manager that owns them. If another one has become
    // current in the meantime, disposing this one must leave its lookup and cut-scene world alone.
    if (current_ == this) {
        current_ = nullptr;
        storyworld::NpcBehaviourHooks::npcLookup = nullptr;
        if (_timelineWorld && TimelineManager::World() == _timelineWorld.get()) TimelineManager::SetWorld(nullptr);
    }
    // The batches still waiting for their packs finish on their own and touch nothing.
    _batches.clear();
}

// --- depth sort and view -------------------------------------------------------

int NpcControllerManager::PosInverseComparer(const NpcInfo* a, const NpcInfo* b) {
    return PosInverseComparer(a->transform->position(), b->transform->position());
}

// Negative means that pa stands in front. The lower height is in front, and within the row
// tolerance the larger x is: in one row, x = 3 comes before x = 1.
int NpcControllerManager::PosInverseComparer(const engine::Vector3& pa, const engine::Vector3& pb) {
    if (std::fabs(pa.y - pb.y) > kRowTolerance) return pa.y < pb.y ? -1 : 1;
    if (pa.x == pb.x) return 0;
    return pa.x > pb.x ? -1 : 1;
}

engine::Bounds NpcControllerManager::GetBounds(engine::Transform* transform, engine::BoxCollider* box,
                                               const std::vector<engine::Renderer*>& renderers, engine::Renderer* excluded) {
    // The box collider decides alone when there is one. Otherwise the box grows from the
    // character's own position over its renderers, and with none to add it stays a single point
    // there.
    if (box) return box->bounds();
    engine::Bounds b{transform->position(), {0, 0, 0}};
    for (engine::Renderer* r : renderers)
        if (r && r != excluded) b.Encapsulate(r->bounds);
    return b;
}

engine::Camera* NpcControllerManager::cCamera() {
    // Searched for again on each call until a main camera exists, then kept. The view's width and
    // height are measured only at that moment: a half height of 5 with aspect 1.6 gives 10 high
    // and 16 wide.
    if (!_camera)
        if (engine::Camera* main = engine::Camera::main()) {
            _camera = main;
            cameraHeight = 2 * main->orthographicSize;
            cameraWidth = main->aspect() * cameraHeight;
        }
    return _camera;
}

// The camera's view, measured once for a run of view tests.
struct NpcControllerManager::ViewTest {
    // While this is false, for instance before there is a camera, every test answers "not in
    // view", so the depth sort leaves all characters as they are.
    bool valid = false;
    engine::Matrix4x4 toCamera{};
    engine::Camera* camera = nullptr;
    float cameraWidth = 0, cameraHeight = 0;
    // The camera's aspect and, for an orthographic camera, its half height:
    // the same for every test of the run.
    float aspect = 0, orthographicHalfHeight = 0;

    // The viewport edges a character of the given radius and height may
    // cross and still be seen.
    struct Margins {
        float lowY, lowX, highX;
    };
    Margins MarginsFor(float radius, float height) const {
        // Returns before the divisions, as the camera's width and height are still 0 in an invalid
        // test.
        if (!valid) return {};
        // In viewport units, where the view runs from 0 to 1. In a view 16 wide and 10 high,
        // radius 1 and height 2 give -0.2 at the bottom and -0.0625 and 1.0625 at the sides. The
        // top has no margin, so a position at or above that edge counts as out.
        return {-height / cameraHeight, -radius / cameraWidth, 1 + radius / cameraWidth};
    }

    bool In(float x, float y, float z, float radius, float height) const {
        return valid && In(x, y, z, MarginsFor(radius, height));
    }
    bool In(float x, float y, float z, const Margins& m) const {
        if (!valid) return false;
        const engine::Vector3 local = toCamera.MultiplyPoint3x4({x, y, z});
        // The viewport point as the camera computes it, without inverting its matrix per test.
        const float hy = camera->orthographic ? orthographicHalfHeight
                                              : local.z * std::tan(camera->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
        const float hx = hy * aspect;
        // Measured from the middle of the view: a point 4 to the right with a half width of 8
        // lands at 0.5 + 4 / 16 = 0.75. With a half size of 0 the division is avoided and the
        // point counts as the middle.
        const engine::Vector3 v = hx == 0 || hy == 0 ? engine::Vector3{0.5f, 0.5f, local.z}
                                                     : engine::Vector3{0.5f + local.x / (2 * hx), 0.5f + local.y / (2 * hy), local.z};
        return v.y < 1 && v.y > m.lowY && v.x > m.lowX && v.x < m.highX;
    }
};

NpcControllerManager::ViewTest NpcControllerManager::PrepareViewTest() {
    ViewTest t;
    t.camera = cCamera();
    if (!t.camera || cameraHeight <= 0 || cameraWidth <= 0) return t;
    t.valid = true;
    t.toCamera = t.camera->transform()->worldToLocalMatrix();
    t.cameraWidth = cameraWidth;
    t.cameraHeight = cameraHeight;
    t.aspect = t.camera->aspect();
    t.orthographicHalfHeight = t.camera->orthographicSize;
    return t;
}

// Takes a fresh view for a single question. A run of tests should call PrepareViewTest once and
// reuse the result, as the sort does.
bool NpcControllerManager::IsInCameraViewRange(float x, float y, float z, float radius, float height) {
    return PrepareViewTest().In(x, y, z, radius, height);
}

void NpcControllerManager::sortNPCAndNPC() {
    const int64_t now = Now();
    // Between two sorts the orders set by the last one simply stay in force.
    if (now - _lastTick < kSortIntervalTicks) return;
    _lastTick = now;
    _npcSortList.clear();
    _sortKeys.clear();
    const ViewTest view = PrepareViewTest();
    const ViewTest::Margins margins = view.MarginsFor(kViewRadius, kViewHeight);
    for (size_t slot = 0; slot < _npcSlots.size(); ++slot) {
        const auto& info = _npcSlots[slot];
        if (!info || !info->NpcController) continue;
        const engine::Vector3 p = info->NpcController->position();
        // Characters out of view are neither sorted nor corrected, nor do they push others back.
        if (!view.In(p.x, p.y, p.z, margins)) continue;
        // The cover logic updates the order first; the overlap pass below then reads the sorting
        // orders and corrects them, so the two steps cannot trade places.
        if (info->coverLogic) info->coverLogic->UpdateSortingOrder(false);
        // Positions are read once per sort, not at every comparison (the
        // controller's position is its object's, read once).
        SortKey& key = _sortKeys.emplace_back();
        key.info = info.get();
        key.slot = static_cast<uint32_t>(slot);
        key.pos = info->NpcController->root == info->transform ? p : info->transform->position();
    }
    if (_sortKeys.empty()) return;
    StableSortKeys();
    const size_t n = _sortKeys.size();
    // Four lanes of padding past the last box, boxes that overlap nothing.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The even arrays hold minimums and the odd ones maximums, so the padding has its minimum
    // above its maximum. With n = 5, a block starting at 4 reads places 4 to 7, and 5 to 7 are
    // padding that fails the overlap test.
    for (size_t k = 0; k < 6; ++k) _sortBoxAxes[k].assign(n + kSortLanes, k % 2 == 0 ? kInf : -kInf);
    _sortLayerValues.resize(n);
    _sortMinYFrom.resize(n);
    // Taken only after the arrays have their final size, since assign may move their storage.
    float* const minX = _sortBoxAxes[0].data();
    float* const maxX = _sortBoxAxes[1].data();
    float* const minY = _sortBoxAxes[2].data();
    float* const maxY = _sortBoxAxes[3].data();
    float* const minZ = _sortBoxAxes[4].data();
    float* const maxZ = _sortBoxAxes[5].data();
    // Characters mostly share a layer: its value is looked up again only
    // where the layer differs from the last character's.
    int lastLayerId = 0, lastLayerValue = 0;
    bool layerKnown = false;
    // From here on a place i means the same character in the keys, the sort list, the six box
    // arrays and the layer values. The pair loop below relies on that.
    for (size_t i = 0; i < n; ++i) {
        NpcInfo* a = _sortKeys[i].info;
        _npcSortList.push_back(a);
        const engine::Bounds b = GetBounds(a->transform, a->boxCollider, a->renderers, a->myRenderer);
        const engine::Vector3 lo = b.min(), hi = b.max();
        minX[i] = lo.x;
        maxX[i] = hi.x;
        minY[i] = lo.y;
        maxY[i] = hi.y;
        minZ[i] = lo.z;
        maxZ[i] = hi.z;
        // A correction carries the front's layer value.
        engine::SortingGroup* g = a->sortingGroup;
        if (g != nullptr && (!layerKnown || g->sortingLayerID != lastLayerId)) {
            lastLayerId = g->sortingLayerID;
            lastLayerValue = engine::SortingLayer::GetLayerValueFromID(lastLayerId);
            layerKnown = true;
        }
        // The 0 for a character without a sorting group is never compared, as the pair loop skips
        // such characters both as front and as back.
        _sortLayerValues[i] = g ? lastLayerValue : 0;
    }
    // The least min y of the boxes from each place on. The keys go by
    // height, so past the rows a front box reaches every box behind starts
    // above it: the front's tests stop there (a box with no number in its
    // min y never lowers the bound, and overlaps nothing either).
    float* const minYFrom = _sortMinYFrom.data();
    float least = kInf;
    // Walks from the back so that each place holds the least of itself and all that follow:
    // minimums of 1, 3 and 2 become 1, 2 and 2.
    for (size_t j = n; j-- > 0;) {
        least = std::min(least, minY[j]);
        minYFrom[j] = least;
    }
    // Every overlapping pair, front i before back j, corrected as it is found:
    // the pairs come in the order a list of back characters per front one
    // would give them, so a correction to j is seen when j is the front, with
    // no list to fill and clear. Whether boxes overlap does not change with
    // the corrections, so the boxes behind a front are tested four at a time.
    using Lanes = float __attribute__((vector_size(4 * sizeof(float))));
    const auto load = [](const float* p) {
        Lanes v;
        // Copied bytewise because blocks start at i + 1, which need not be a multiple of four, so
        // the address may not suit a direct vector read.
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    for (size_t i = 0; i < n; ++i) {
        engine::SortingGroup* fg = _npcSortList[i]->sortingGroup;
        if (!fg) continue;
        const float ax0 = minX[i], ax1 = maxX[i], ay0 = minY[i], ay1 = maxY[i], az0 = minZ[i], az1 = maxZ[i];
        // Read when i takes its turn as the front. All corrections to i came from characters
        // before it, so the value is final by now.
        const int fv = _sortLayerValues[i];
        for (size_t j0 = i + 1; j0 < n && !(minYFrom[j0] > ay1); j0 += kSortLanes) {
            // Boxes that merely touch count as overlapping. Each comparison fills a lane with all
            // ones or with zero, and a lane survives only if all six tests hold.
            const auto hit = (ax0 <= load(maxX + j0)) & (load(minX + j0) <= ax1) & (ay0 <= load(maxY + j0)) &
                             (load(minY + j0) <= ay1) & (az0 <= load(maxZ + j0)) & (load(minZ + j0) <= az1);
            // The hit lanes as bits, taken lowest first: the pairs in the same order.
            const unsigned hits = (hit[0] & 1u) | (hit[1] & 2u) | (hit[2] & 4u) | (hit[3] & 8u);
            // Clears the lowest set bit in each round. Hits in lanes 0 and 2 make 5, so the loop
            // visits j0, goes on with 4, visits j0 + 2 and ends at 0.
            for (unsigned rest = hits; rest != 0; rest &= rest - 1) {
                const size_t j = j0 + static_cast<size_t>(std::countr_zero(rest));
                engine::SortingGroup* bg = _npcSortList[j]->sortingGroup;
                if (!bg) continue;
                int& bv = _sortLayerValues[j];
                // The back character is touched only if it would draw level with or over the
                // front. With the front at order 10 and the back at 12 on the same layer, the back
                // drops to 9; a third behind it at 9 then drops to 8 when the second takes its
                // turn as the front.
                if (bv > fv || (bv == fv && bg->sortingOrder >= fg->sortingOrder)) {
                    bg->sortingLayerID = fg->sortingLayerID;
                    bg->sortingOrder = fg->sortingOrder - 1;
                    // Keeps the cached layer value in step with the layer just written, because j
                    // reads it as its own when it becomes the front.
                    bv = fv;
                }
            }
        }
    }
}

// The keys front first. The comparer's height tolerance alone orders
// nothing (three characters 0.00007 apart in height can each come before the
// next and the last before the first), so characters stand in rows instead:
// a row goes on while each next height is within the tolerance of the one
// before it. Rows go by height, a row by larger x, equal keys in slot order
// (the order a stable sort of the slots gives); wherever the comparer is
// consistent over the characters this is its order. Characters move little
// between sorts, so the keys are first put in the last sort's order and then
// sorted by height by insertion, a pass or little more; a sort that has to
// move them far is left to merges of runs through the kept room instead. As
// the order is a strict one, it is the same whichever way it is reached.
void NpcControllerManager::StableSortKeys() {
    // By height, then as a row orders its keys: a row of one height (the
    // usual one) then needs no second sort.
    const auto before = [](const SortKey& a, const SortKey& b) {
        if (a.pos.y != b.pos.y) return a.pos.y < b.pos.y;
        return a.pos.x > b.pos.x || (a.pos.x == b.pos.x && a.slot < b.slot);
    };
    const size_t n = _sortKeys.size();
    // Slots start with rank -1, meaning they took no part in the last sort.
    if (_sortRankOfSlot.size() < _npcSlots.size()) _sortRankOfSlot.resize(_npcSlots.size(), -1);
    // The last sort's order: its characters by their rank, newcomers after them.
    _sortScratch.assign(_sortLastCount, SortKey{});
    size_t newcomers = 0;
    for (size_t i = 0; i < n; ++i) {
        const int32_t r = _sortRankOfSlot[_sortKeys[i].slot];
        // A key takes its old place only if the rank lies within the last sort and the place is
        // still free. All others are gathered at the start of _sortKeys, which never overwrites an
        // unread key as newcomers cannot pass i.
        if (r >= 0 && static_cast<size_t>(r) < _sortLastCount && _sortScratch[static_cast<size_t>(r)].info == nullptr)
            _sortScratch[static_cast<size_t>(r)] = _sortKeys[i];
        else
            _sortKeys[newcomers++] = _sortKeys[i];
    }
    size_t at = n;
    // Newcomers move to the far end, last one first so that none is overwritten, and the ranked
    // keys then fill the front exactly. Keys A, B, C, D with A ranked 1, C ranked 0 and the others
    // new come out as C, A, B, D.
    for (size_t i = newcomers; i-- > 0;) _sortKeys[--at] = _sortKeys[i];
    at = 0;
    for (const SortKey& k : _sortScratch)
        if (k.info != nullptr) _sortKeys[at++] = k;
    // Insertion, given up once it has moved the keys further than a few passes would.
    size_t moves = 0;
    // Ten characters may take 40 single moves before insertion is given up. The limit is tested
    // after a key has been put down, so the array still holds every key once when the merges take
    // over.
    const size_t moveBudget = 4 * n;
    bool sorted = true;
    for (size_t i = 1; i < n && sorted; ++i) {
        const SortKey key = _sortKeys[i];
        size_t j = i;
        for (; j > 0 && before(key, _sortKeys[j - 1]); --j) _sortKeys[j] = _sortKeys[j - 1];
        _sortKeys[j] = key;
        moves += i - j;
        sorted = moves <= moveBudget;
    }
    if (!sorted) {
        // Runs of 8 are sorted in place, then merged at widths 8, 16 and so on. Twenty keys make
        // runs of 8, 8 and 4, which become 16 and 4 and then 20.
        constexpr size_t kRun = 8;
        for (size_t start = 0; start < n; start += kRun) {
            const size_t end = std::min(n, start + kRun);
            for (size_t i = start + 1; i < end; ++i) {
                const SortKey key = _sortKeys[i];
                size_t j = i;
                for (; j > start && before(key, _sortKeys[j - 1]); --j) _sortKeys[j] = _sortKeys[j - 1];
                _sortKeys[j] = key;
            }
        }
        _sortScratch.resize(n);
        SortKey* from = _sortKeys.data();
        SortKey* to = _sortScratch.data();
        for (size_t width = kRun; width < n; width *= 2) {
            for (size_t lo = 0; lo < n; lo += 2 * width) {
                // Both ends are cut off at n, so a last run without a partner is merged with an
                // empty range, which just copies it across.
                const size_t mid = std::min(n, lo + width), hi = std::min(n, lo + 2 * width);
                std::merge(from + lo, from + mid, from + mid, from + hi, to + lo, before);
            }
            std::swap(from, to);
        }
        // After an odd number of passes the result lies in the scratch room: 12 keys need one pass
        // and are copied back, while 20 need two and already lie in _sortKeys.
        if (from != _sortKeys.data()) std::copy(from, from + n, _sortKeys.data());
    }
    // Each row by larger x; its keys lie together in height order.
    const auto inRow = [](const SortKey& a, const SortKey& b) {
        return a.pos.x > b.pos.x || (a.pos.x == b.pos.x && a.slot < b.slot);
    };
    // The index goes one past the last key because the last row has no following key to end it.
    // The i < n test comes first, so that place is never read.
    for (size_t start = 0, i = 1; i <= n; ++i) {
        if (i < n && _sortKeys[i].pos.y - _sortKeys[i - 1].pos.y <= kRowTolerance) continue;
        const auto first = _sortKeys.begin() + static_cast<std::ptrdiff_t>(start);
        const auto last = _sortKeys.begin() + static_cast<std::ptrdiff_t>(i);
        // A row that is already in order, such as one where all heights are equal, is only checked
        // and not sorted again.
        if (i - start > 1 && !std::is_sorted(first, last, inRow)) std::sort(first, last, inRow);
        start = i;
    }
    // The ranks the next sort starts from.
    for (size_t r = 0; r < _sortLastCount && r < _sortLastSlots.size(); ++r)
        if (_sortLastSlots[r] < _sortRankOfSlot.size()) _sortRankOfSlot[_sortLastSlots[r]] = -1;
    // The ranks of the last sort are wiped just above, before new ones are written. A character
    // that has gone out of view thus loses its rank and counts as a newcomer when it returns.
    _sortLastSlots.resize(n);
    for (size_t r = 0; r < n; ++r) {
        _sortLastSlots[r] = _sortKeys[r].slot;
        _sortRankOfSlot[_sortKeys[r].slot] = static_cast<int32_t>(r);
    }
    _sortLastCount = n;
}

// --- group operations ----------------------------------------------------------

void NpcControllerManager::DisappearAllNpc(double fade) {
    for (auto& info : _npcSlots)
        if (info && info->NpcController) info->NpcController->HideNpc(fade);
    storyworld::NpcBehaviourHooks::pauseAI(true);
}

void NpcControllerManager::AppearAllNpc(double fade) {
    // While appearing is switched off nothing happens at all: the characters stay as they are and
    // the pause of the AI is not lifted.
    if (!_enableAppear) return;
    for (auto& info : _npcSlots)
        if (info && info->NpcController) {
            // Lifts a pause on the character itself, such as the one ShowAllNPCButHide puts on
            // those it hides.
            info->NpcController->PauseNpc(false);
            info->NpcController->ShowNpc(fade);
        }
    storyworld::NpcBehaviourHooks::pauseAI(false);
}

// Also lifts each character's pause, not just changes its layer. The layer reaches the object and
// its direct children; anything nested deeper keeps the one it has.
void NpcControllerManager::ChangeAllNpc(int layer) {
    for (auto& info : _npcSlots) {
        if (!info || !info->NpcController) continue;
        info->NpcController->PauseNpc(false);
        info->gameObject->SetLayer(layer);
        for (int i = 0; i < info->transform->childCount(); ++i) info->transform->GetChild(i)->gameObject()->SetLayer(layer);
    }
}

void NpcControllerManager::HideAllNpcFast() {
    ChangeAllNpc(engine::LayerMask::NameToLayer("HideNodeLayer"));
    storyworld::NpcBehaviourHooks::pauseAI(false);
}

void NpcControllerManager::ShowAllNpcFast() {
    ChangeAllNpc(engine::LayerMask::NameToLayer("Role"));
    storyworld::NpcBehaviourHooks::pauseAI(true);
}

// The ids are the characters to show: they are unpaused and faded in, while all others are paused
// and faded out. An empty set therefore hides everybody.
void NpcControllerManager::ShowAllNPCButHide(const std::set<int32_t>& ids, double fade) {
    for (auto& info : _npcSlots) {
        if (!info || !info->NpcController) continue;
        story::NpcController& npc = *info->NpcController;
        const bool show = ids.count(npc.NPCID()) != 0;
        npc.PauseNpc(!show);
        if (show) npc.ShowNpc(fade);
        else npc.HideNpc(fade);
    }
    storyworld::NpcBehaviourHooks::pauseAI(false);
}

// A handle of 0 means not registered, so repeated calls leave one observer in place.
// UnactiveNpcClick, which Dispose also calls, takes it away again.
void NpcControllerManager::ActiveNpcClick() {
    auto* bus = Core::Event::EventManager::Instance();
    // Only the ground tap: the scripts register OnClickNpc on their bus when
    // they want a tapped character to turn.
    if (_onOnMoveHandle == 0)
        _onOnMoveHandle = bus->RegisterObserver(Core::Event::GameEventDef::SimpleTapArea, &NpcControllerManager::OnClickNpcMove);
}

void NpcControllerManager::UnactiveNpcClick() {
    // Forgets the chosen character as well, so a tap after the next activation moves nobody until
    // one has been clicked again.
    _curClickNpcId = -1;
    if (_onOnMoveHandle != 0) {
        Core::Event::EventManager::Instance()->UnRegisterObserver(_onOnMoveHandle);
        _onOnMoveHandle = 0;
    }
}

// Expects a position and then a character id as int32_t. The types are tested before the cast, as
// std::any_cast throws on a mismatch. The character is remembered only if it exists, and later
// ground taps send it walking.
void NpcControllerManager::OnClickNpc(Core::Event::GameEvent& e) {
    const auto& d = e.Data();
    if (d.empty() || d[0].type() != typeid(engine::Vector3)) {
        Debug::Log("NpcControllerManager - not ClickNpc");
        return;
    }
    if (!current_ || d.size() < 2 || d[1].type() != typeid(int32_t)) return;
    const int32_t id = std::any_cast<int32_t>(d[1]);
    if (NpcInfo* info = current_->GetNpcInfo(id)) {
        _curClickNpcId = id;
        info->NpcController->_NpcActionManager.RotationTo(180.0f, nullptr);
    }
}

void NpcControllerManager::OnClickNpcMove(Core::Event::GameEvent& e) {
    const auto& d = e.Data();
    if (d.empty() || d[0].type() != typeid(engine::Vector3)) {
        Debug::Log("NpcControllerManager - not ClickNpcMove");
        return;
    }
    if (!current_ || _curClickNpcId < 0) return;
    NpcInfo* info = current_->GetNpcInfo(_curClickNpcId);
    if (!info) {
        // The chosen character has been removed since the click, so the choice is dropped and
        // later taps end at the test above.
        _curClickNpcId = -1;
        return;
    }
    const engine::Vector3 p = std::any_cast<engine::Vector3>(d[0]);
    // The choice is kept after the move, so each further tap on the ground sends the same
    // character on.
    info->NpcController->moveTo({p.x, p.y}, 0, nullptr);
}

void NpcControllerManager::StopNpcImmOne(NpcInfo* info) {
    // Null is an ordinary input here, as StopAllNpc passes every slot, including the empty ones.
    if (!info || !info->NpcController) return;
    story::NpcController& npc = *info->NpcController;
    npc.ForceStop();
    npc.ResetNpcState();
    npc.quickDestroyBalloon();
    if (npc.npcHandObject) npc.npcHandObject->ClearHandObjectHandle();
}

void NpcControllerManager::StopAllNpc() {
    storyworld::NpcBehaviourHooks::pauseAI(true);
    for (auto& info : _npcSlots) StopNpcImmOne(info.get());
}

// The hook takes no ids, so the AI is paused for everyone even though only the listed characters
// are stopped. StopNpcImm alone leaves the AI as it is.
void NpcControllerManager::StopAllNpcs(const std::vector<int32_t>& ids) {
    storyworld::NpcBehaviourHooks::pauseAI(true);
    StopNpcImm(ids);
}

void NpcControllerManager::StopNpcImm(const std::vector<int32_t>& ids) {
    for (int32_t id : ids)
        if (id >= 1 && id <= SlotCount()) StopNpcImmOne(_npcSlots[static_cast<size_t>(id - 1)].get());
}

}  // namespace story
