/*
 * Runs a land plot from countdown to opened zone, using the remaining seconds from the extension
 * data manager and the zone state from the map. Taps, drags and bus events arrive through handlers
 * set in Init, while Update settles pending unselects and moves a finished zone to UnlockConfirm.
 * A tap then either selects the plot or, with no time left, completes the extension. The selected
 * plot's id is shared through the data manager, so plots can tell whose acceleration offer is
 * open. NeedUnlock stays false, which leaves the base class's unlock side idle.
 */
#include "home/features/extend_land.h"

#include <string>

#include "engine/game_object.h"
#include "home/features/extend_select_effect.h"
#include "home/features/home_feature_host.h"
#include "home/features/subsystem_utils.h"
#include "home/render/instance_object.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/world_data/modify_data.h"
#include "runtime/core/event_manager.h"
#include "runtime/input/skivan.h"
#include "runtime/logging/zb_debug.h"

namespace home {

namespace {
constexpr uint32_t kUpdateExtendProgress = 12105, kUnselectExtendLand = 12107, kOpenNewHomeAccelerate = 12200,
                   kHideNewHomeAccelerate = 12201;
const char* StateName(ForbiddenZoneState s) {
    switch (s) {
        case ForbiddenZoneState::Lock: return "Lock";
        case ForbiddenZoneState::EnableUnLock: return "EnableUnLock";
        case ForbiddenZoneState::Unlocking: return "Unlocking";
        case ForbiddenZoneState::UnlockConfirm: return "UnlockConfirm";
        case ForbiddenZoneState::Unlock: return "Unlock";
        default: return "Invalid";
    }
}
Core::Event::EventManager& Bus() { return *Core::Event::EventManager::Instance(); }
// Null for an unbound plot, an instance not yet there or one without the component; callers then
// skip the effect.
ExtendSelectEffect* EffectOf(const InstanceObject* o) {
    engine::GameObject* go = o != nullptr ? o->Instance() : nullptr;
    return go != nullptr ? go->GetComponent<ExtendSelectEffect>() : nullptr;
}
}  // namespace

void ExtendLand::Init(home::InstanceObject& object) {
    BaseFuncBuild::Init(object);
    IHomeFeatureHost& host = IHomeFeatureHost::Current();
    _extendDataManager = host.ExtendDataManager(host.FriendAccess());
    // The object may come from the pool, so flags start clear before any handler can set them.
    _selected = _tryUnselect = _clickSelect = false;
    RegisterEvents();
    UpdateExtendProgress();
}

void ExtendLand::RegisterEvents() {
    DeregisterEvents();
    using Core::TouchSystem::Skivan;
    // Tap and drag only mark the wish to unselect; Update decides, once it is known whether
    // OnClick ran too.
    _tapHandle = Skivan::On_SimpleTap.Add([this](const Core::TouchSystem::Gesture&) { TryUnselect(); });
    _dragHandle = Skivan::On_DragStart.Add([this](const Core::TouchSystem::Gesture&) { TryUnselect(); });
    _updateProgressObserverId = Bus().RegisterObserver(kUpdateExtendProgress, [this](auto&) { UpdateExtendProgress(); });
    _unselectObserverId = Bus().RegisterObserver(kUnselectExtendLand, [this](auto&) { Unselect(); });
}

// Handles of 0 mean not registered, so this can be repeated: RegisterEvents, Reset and Destroy all
// call it.
void ExtendLand::DeregisterEvents() {
    using Core::TouchSystem::Skivan;
    if (_tapHandle != 0) Skivan::On_SimpleTap.Remove(_tapHandle);
    if (_dragHandle != 0) Skivan::On_DragStart.Remove(_dragHandle);
    if (_updateProgressObserverId != 0) Bus().UnRegisterObserver(_updateProgressObserverId);
    if (_unselectObserverId != 0) Bus().UnRegisterObserver(_unselectObserverId);
    _tapHandle = _dragHandle = 0;
    _updateProgressObserverId = _unselectObserverId = 0;
}

int64_t ExtendLand::RemainingSecond() const {
    // Without a data manager the answer is 0, which callers treat as time up.
    return _extendDataManager != nullptr ? _extendDataManager->GetRemainingSecond(functionId) : 0;
}

void ExtendLand::UpdateExtendProgress() {
    if (instanceObject == nullptr) return;
    // The map is the source of the zone state; _state is a copy refreshed here, and Update acts on
    // that copy.
    _state = SubsystemUtils::GetForbiddenZoneState(instanceObject->Data().data.aabb, false);
    if (RemainingSecond() > 0) {
        ShowExtendProgress();
    } else {
        HideExtendProgress();
        if (_selected) Unselect();
    }
}

void ExtendLand::ShowExtendProgress() {
    Bus().DispatchEvent(FeatureEvent::ShowExtendProgress, functionId, instanceObject, kProgressExtend);
}
void ExtendLand::HideExtendProgress() {
    Bus().DispatchEvent(FeatureEvent::HideExtendProgress, functionId, instanceObject, kProgressExtend);
}

void ExtendLand::OnAssetLoaded() {
    BaseFuncBuild::OnAssetLoaded();
    UpdateExtendProgress();
    // A newly started extension selects itself once its asset is there, since the effect is looked
    // up on the instance. Setting _clickSelect keeps an unselect already pending from undoing it
    // in the next Update.
    if (_extendDataManager != nullptr && _extendDataManager->GetCurNewExtendId() == functionId) {
        if (RemainingSecond() > 0) {
            Select();
            _clickSelect = true;
        }
        // Cleared even when no time was left, so a later load of the same plot does not select it
        // again.
        _extendDataManager->SetCurNewExtendId(-1);
    }
}

void ExtendLand::Select() {
    Bus().DispatchEvent(kOpenNewHomeAccelerate, functionId, instanceObject);
    _selected = true;
    if (_extendDataManager != nullptr) _extendDataManager->SetSelectedExtendId(functionId);
    if (ExtendSelectEffect* e = EffectOf(instanceObject)) e->ShowEffect();
    if (OnSelect) OnSelect();
}

void ExtendLand::Unselect() {
    // Only the plot that still owns the shared id closes the offer. If plot 3 is selected and a
    // tap selects plot 5, the id is 5 by the time plot 3 unselects, so plot 5's offer stays open.
    if (_extendDataManager != nullptr && _extendDataManager->GetSelectedExtendId() == functionId) {
        Bus().DispatchEvent(kHideNewHomeAccelerate);
        _extendDataManager->SetSelectedExtendId(-1);
    }
    _selected = false;
    if (instanceObject == nullptr) return;
    if (ExtendSelectEffect* e = EffectOf(instanceObject)) e->HideEffect();
    if (OnUnselect) OnUnselect();
}

void ExtendLand::Update() {
    if (_selected) {
        // A tap on this plot may set both flags, in either order; _clickSelect wins and the plot
        // stays selected. A tap elsewhere sets only _tryUnselect. Both are cleared each frame, so
        // neither affects a later tap.
        if (_tryUnselect && !_clickSelect) Unselect();
        _tryUnselect = _clickSelect = false;
        if (_state == ForbiddenZoneState::Unlocking && RemainingSecond() < 1) Unselect();
    }
    if (_state == ForbiddenZoneState::Unlocking && instanceObject != nullptr) {
        const int64_t left = RemainingSecond();
        // Whole seconds: at 1 the plot still waits, at 0 the zone moves on.
        if (left < 1) {
            SubsystemUtils::ChangeForbiddenZoneState(instanceObject->Data().data.aabb, ForbiddenZoneState::UnlockConfirm);
            // Set here so the log line shows the new state; UpdateExtendProgress then reads it
            // again from the map.
            _state = ForbiddenZoneState::UnlockConfirm;
            ZBDebug::Log("ExtendLand Sys And Map State Sync: " + std::to_string(instanceObject->Data().data.objectId) + " : " +
                         std::to_string(functionId) + " : " + StateName(_state) + " : " + std::to_string(left));
            UpdateExtendProgress();
            Bus().DispatchEvent(kHideNewHomeAccelerate);
        }
    }
    BaseFuncBuild::Update();
    if (OnUpdate) OnUpdate();
}

void ExtendLand::OnClick() {
    IHomeFeatureHost& host = IHomeFeatureHost::Current();
    if (host.FriendAccess()) return;
    BaseFuncBuild::OnClick();
    if (RemainingSecond() < 1) {
        if (instanceObject == nullptr) return;
        host.OperationBegin(kActionEndExtend, true);
        const int32_t id = functionId;  // the opened zone's building goes away and may unbind this plot
        // A copy, because the deletion below needs the block type, ids and bounds even if the plot
        // has been unbound by then.
        const InstanceObjData building = instanceObject->Data();
        // Reset nulls the member, so the calls after the zone change go through this local
        // pointer.
        IExtendDataManager* data = _extendDataManager;
        if (data != nullptr) data->EndExtend(id);
        if (!SubsystemUtils::ChangeForbiddenZoneState(building.data.aabb, ForbiddenZoneState::Unlock)) {
            ZBDebug::LogError("ExtendLand: the zone of extension " + std::to_string(id) +
                              " refused to unlock, its building is deleted");
            SceneWorld* world = host.MainWorld();
            if (SceneWorldOperator* op = world != nullptr ? world->Operator() : nullptr)
                op->SubmitModifyData(ModifyData::GenerateDeleteData(building.blockType, building.data.objectId,
                                                                    building.instanceId, building.data.aabb, 0));
        }
        if (data != nullptr) data->TryUpdateExpansionTask(id);
        host.OperationEnd(kActionEndExtend);
        // Asked again because opening the zone may have unbound the plot, and the event carries
        // the instance object.
        if (instanceObject != nullptr) HideExtendProgress();
        if (data != nullptr) data->SendTidyClaim(id);
        host.PlaySoundEffect(kConfirmUnlockSound);
        return;
    }
    if (!_selected) Select();
    // Also set when already selected, so a repeated tap on the plot keeps the selection.
    _clickSelect = true;
}

void ExtendLand::Reset() {
    // The handlers hold this, so they go before the object returns to the pool.
    DeregisterEvents();
    _selected = _tryUnselect = _clickSelect = false;
    _state = ForbiddenZoneState::Invalid;
    _extendDataManager = nullptr;
    BaseFuncBuild::Reset();
}

void ExtendLand::Destroy() {
    DeregisterEvents();
    BaseFuncBuild::Destroy();
}

}  // namespace home
