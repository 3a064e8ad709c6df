/*
 * Ties a port building to the fishing rod shown on it and to the data manager that keeps its
 * instance object. Init registers the port and listens for rod changes; once the asset is loaded,
 * the placeholder is looked up and the current rod is placed under it, and a later change swaps
 * the rod. Reset and Destroy undo the registration before the base class step, since that work
 * reads instanceObject.
 */
#include "home/features/port.h"

#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/skeleton_animation.h"
#include "engine/transform.h"
#include "home/features/home_feature_host.h"
#include "home/features/subsystem_utils.h"
#include "home/render/instance_object.h"
#include "runtime/core/event_manager.h"

namespace home {

void Port::Init(home::InstanceObject& object) {
    BaseFuncBuild::Init(object);
    _fishingDataManager = IHomeFeatureHost::Current().FishingDataManager();
    PortInstance = &object;
    _rodPHTransform = nullptr;
    TellInstanceObject(&object);
    // A repeated Init would otherwise leave two observers behind; an id of 0 means none is
    // registered.
    if (_changeRodObserverId != 0) Core::Event::EventManager::Instance()->UnRegisterObserver(_changeRodObserverId);
    _changeRodObserverId = Core::Event::EventManager::Instance()->RegisterObserver(kChangeFishingRod, [this](auto&) {
        // A change before the asset is loaded is skipped, as OnAssetLoaded loads the current rod
        // anyway.
        if (_rodPHTransform != nullptr && instanceObject != nullptr) LoadCurRod();
    });
}

void Port::TellInstanceObject(home::InstanceObject* object) {
    if (_funcBuildDataManager == nullptr || instanceObject == nullptr) return;
    _funcBuildDataManager->SetInstanceObject(SubsystemUtils::GetConfigObjectIdByObjectId(instanceObject->Data().data.objectId),
                                             functionId, object);
}

void Port::OnAssetLoaded() {
    engine::GameObject* go = instanceObject != nullptr ? instanceObject->Instance() : nullptr;
    _rodPHTransform = go != nullptr ? go->transform()->Find(Placeholder) : nullptr;
    LoadCurRod();
}

void Port::LoadCurRod() {
    DestroyCurRod();
    if (_rodPHTransform == nullptr || _fishingDataManager == nullptr) return;
    engine::GameObject* rod =
        IHomeFeatureHost::Current().InstantiateTemplateSync(_fishingDataManager->GetCurRodPrefabPath(), _rodPHTransform);
    if (rod == nullptr) return;
    for (engine::SkeletonAnimation* a : rod->GetComponentsInChildren<engine::SkeletonAnimation>(true)) {
        a->gameObject()->SetLayer(2);
        a->gameObject()->SetActive(true);
    }
}

void Port::DestroyCurRod() {
    // The rod is child 0 of the placeholder, and it is removed at once so the new rod takes that
    // place.
    if (_rodPHTransform != nullptr && _rodPHTransform->childCount() > 0)
        engine::Object::DestroyImmediate(_rodPHTransform->GetChild(0)->gameObject());
}

void Port::OnClick() {
    // With friend access on, neither the base click nor the event happens.
    if (IHomeFeatureHost::Current().FriendAccess()) return;
    BaseFuncBuild::OnClick();
    Core::Event::EventManager::Instance()->DispatchEvent(kOpenFishingHudView);
}

void Port::Reset() {
    // Another port may have taken this pointer since, so it is cleared only when it still points
    // here.
    if (PortInstance == instanceObject) PortInstance = nullptr;
    TellInstanceObject(nullptr);
    if (_changeRodObserverId != 0) Core::Event::EventManager::Instance()->UnRegisterObserver(_changeRodObserverId);
    _changeRodObserverId = 0;
    _rodPHTransform = nullptr;  // the rod goes with the engine object
    BaseFuncBuild::Reset();
}

void Port::Destroy() {
    if (PortInstance == instanceObject) PortInstance = nullptr;
    TellInstanceObject(nullptr);
    DestroyCurRod();
    if (_changeRodObserverId != 0) Core::Event::EventManager::Instance()->UnRegisterObserver(_changeRodObserverId);
    _changeRodObserverId = 0;
    BaseFuncBuild::Destroy();
}

}  // namespace home
