/*
 * Binds a reusable building object to one streamed instance object and runs the unlock side for
 * the kinds whose NeedUnlock is true. Init stores the object, unpacks its ids and hooks the asset
 * callback; unlockable kinds then take the data manager, start observing and show their current
 * progress. The unlock state is read from the data manager on each call, never cached here, and
 * what the screens should show goes out as events. Reset has to undo a binding before the next
 * Init, because the callback and the observer both hold this.
 */
#include "home/features/base_func_build.h"

#include <string>

#include "engine/game_object.h"
#include "home/features/func_build_unlock_renderer.h"
#include "home/features/home_feature_host.h"
#include "home/render/instance_object.h"
#include "home/world_data/utility.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"

namespace home {

void BaseFuncBuild::Init(home::InstanceObject& object) {
    instanceObject = &object;
    const FuncUnpackData u = Utility::UnpackFuncId(object.Data().data.funcInstanceId, FuncUnpackMode::All);
    type = u.type;
    funcType = u.funcType;
    functionId = u.funtionId;
    // A slot of its own in the object's list, emptied on Reset: the list
    // keeps its size across bindings, so rebinding allocates nothing.
    auto& listeners = object.OnAssetLoaded;
    // Starts one past the end, so a list without a gap leads to an append. With {A, empty, B} the
    // loop picks slot 1; with {A, B} the slot stays 2, equal to the size.
    _assetLoadedSlot = listeners.size();
    for (size_t i = 0; i < listeners.size(); ++i)
        if (!listeners[i]) {
            _assetLoadedSlot = i;
            break;
        }
    // Goes through the virtual OnAssetLoaded, so a derived kind's override runs.
    auto call = [this] { OnAssetLoaded(); };
    if (_assetLoadedSlot == listeners.size())
        listeners.emplace_back(call);
    else
        listeners[_assetLoadedSlot] = call;
    if (NeedUnlock()) {
        IHomeFeatureHost& host = IHomeFeatureHost::Current();
        _funcBuildDataManager = host.FuncBuildDataManager(host.FriendAccess());
        RegisterUnlockEvents();
        UpdateUnlockProgress();
    }
}

void BaseFuncBuild::Reset() {
    // NeedUnlock is asked in Init and again here, so a kind must give the same answer both times
    // or its observer would outlive the binding.
    if (NeedUnlock()) {
        UnregisterUnlockEvents();
        _funcBuildDataManager = nullptr;
    }
    // The slot is emptied, not erased, because other listeners remember their own indexes into
    // this list. The size test also rejects the -1 of an unbound building, so a repeated Reset
    // does nothing here.
    if (instanceObject != nullptr && _assetLoadedSlot < instanceObject->OnAssetLoaded.size())
        instanceObject->OnAssetLoaded[_assetLoadedSlot] = nullptr;
    _assetLoadedSlot = static_cast<size_t>(-1);
    instanceObject = nullptr;
}

uint64_t BaseFuncBuild::FuncInstanceId() const {
    return instanceObject != nullptr ? instanceObject->Data().data.funcInstanceId : 0;
}

void BaseFuncBuild::OnClick() {
    const engine::GameObject* go = instanceObject != nullptr ? instanceObject->Instance() : nullptr;
    ZBDebug::Log("点击了" + std::to_string(type) + "," + std::to_string(funcType) + ",第" + std::to_string(functionId) + "个" +
                 (go != nullptr ? go->name() : std::string()));
}

FuncBuildState BaseFuncBuild::UnlockState() const {
    if (_funcBuildDataManager == nullptr || instanceObject == nullptr) return FuncBuildState::Lock;
    return static_cast<FuncBuildState>(_funcBuildDataManager->GetFuncBuildState(FuncInstanceId()));
}

void BaseFuncBuild::RegisterUnlockEvents() {
    // Drops an earlier observer first, so a building holds at most one; id 0 means none.
    UnregisterUnlockEvents();
    _unlockProgressObserverId = Core::Event::EventManager::Instance()->RegisterObserver(
        FeatureEvent::UpdateUnlockProgress, [this](Core::Event::GameEvent&) { UpdateUnlockProgress(); });
}

void BaseFuncBuild::UnregisterUnlockEvents() {
    if (_unlockProgressObserverId != 0) Core::Event::EventManager::Instance()->UnRegisterObserver(_unlockProgressObserverId);
    _unlockProgressObserverId = 0;
}

void BaseFuncBuild::UpdateUnlockProgress() {
    // The event names no building: each observer rechecks its own state, and every state but
    // Unlocking hides the progress.
    if (instanceObject == nullptr) return;
    if (UnlockState() == FuncBuildState::Unlocking)
        ShowUnlockProgress();
    else
        HideUnlockProgress();
}

void BaseFuncBuild::ShowUnlockProgress() {
    Core::Event::EventManager::Instance()->DispatchEvent(FeatureEvent::ShowExtendProgress, functionId, instanceObject,
                                                         kProgressFuncBuildUnlock);
}

void BaseFuncBuild::HideUnlockProgress() {
    Core::Event::EventManager::Instance()->DispatchEvent(FeatureEvent::HideExtendProgress, functionId, instanceObject,
                                                         kProgressFuncBuildUnlock);
}

void BaseFuncBuild::ShowUnlockAccelerateBtn() {
    Core::Event::EventManager::Instance()->DispatchEvent(FeatureEvent::ShowUnlockAccelerateBtn, instanceObject);
}

void BaseFuncBuild::OpenUnlockView() {
    Core::Event::EventManager::Instance()->DispatchEvent(FeatureEvent::OpenFuncBuildUnlockView, FuncInstanceId(),
                                                         instanceObject);
}

void BaseFuncBuild::ConfirmUnlock() {
    // UnlockState gives Lock without an instance object, so this test also covers an unbound
    // building.
    if (_funcBuildDataManager == nullptr || UnlockState() != FuncBuildState::UnlockConfirm) return;
    IHomeFeatureHost& host = IHomeFeatureHost::Current();
    host.OperationBegin(kActionConfirmUnlock, false);
    try {
        _funcBuildDataManager->SetFuncBuildState(FuncInstanceId(), static_cast<int32_t>(FuncBuildState::Unlock));
    } catch (...) {
        host.OperationEnd(kActionConfirmUnlock);  // the bracket never stays open
        throw;
    }
    host.OperationEnd(kActionConfirmUnlock);
    // Reached only when the state was set without an exception.
    host.PlaySoundEffect(kConfirmUnlockSound);
}

void BaseFuncBuild::Update() {
    // The bubble over a locked or confirmable building, drawn this frame only.
    if (!NeedUnlock() || instanceObject == nullptr) return;
    const FuncBuildState state = UnlockState();
    if (state != FuncBuildState::Lock && state != FuncBuildState::UnlockConfirm) return;
    engine::GameObject* go = instanceObject->Instance();
    FuncBuildUnlockRenderer* bubble = go != nullptr ? go->GetComponent<FuncBuildUnlockRenderer>() : nullptr;
    // No instance yet, or one without the renderer component, simply means no bubble this frame.
    if (bubble == nullptr) return;
    bubble->SetData(instanceObject, state);
    bubble->UpdateRenderer();
}

}  // namespace home
