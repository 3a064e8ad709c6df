/*
 * Routes a function type's objects, taps and frames to the building manager of the matching kind,
 * and decides what a tap on a building does in its present unlock state. An adapter fills its
 * manager list on construction, finds a manager by the kind packed into an object's function
 * instance id, and ignores objects whose kind it does not hold. The last functions build the set
 * of four adapters and register that builder with the adapter manager.
 */
#include "home/features/func_data_adapter_base.h"

#include <string>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "engine/log_console.h"
#include "engine/physics.h"
#include "home/features/cottage.h"
#include "home/features/extend_land.h"
#include "home/features/field.h"
#include "home/features/home_feature_host.h"
#include "home/features/monopoly_house.h"
#include "home/features/monopoly_single_thing.h"
#include "home/features/port.h"
#include "home/render/instance_object.h"
#include "home/world_data/utility.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"

namespace home {

namespace detail {

void LogDuplicateBinding(uint64_t funcInstanceId) {
    ZBDebug::LogWarning("FuncBuild: a second object carries the bound function instance id " +
                        std::to_string(funcInstanceId) + "; it gets no building");
}

// Buildings that need no unlock take the tap directly. The others act by their stored state, and
// in a friend's home a building that is not yet unlocked ignores the tap.
void FuncBuildClick(BaseFuncBuild& build) {
    if (!build.NeedUnlock()) {
        build.OnClick();
        return;
    }
    IHomeFeatureHost& host = IHomeFeatureHost::Current();
    const bool friendAccess = host.FriendAccess();
    IFuncBuildDataManager* data = host.FuncBuildDataManager(friendAccess);
    const uint64_t id = build.InstanceObject() != nullptr ? build.InstanceObject()->Data().data.funcInstanceId : 0;
    // Without a data manager the building counts as unlocked, so the tap still reaches OnClick.
    const int32_t state = data != nullptr ? data->GetFuncBuildState(id) : static_cast<int32_t>(FuncBuildState::Unlock);
    switch (static_cast<FuncBuildState>(state)) {
        case FuncBuildState::Lock:
            if (!friendAccess) build.OpenUnlockView();
            return;
        case FuncBuildState::Unlocking:
            if (!friendAccess) build.ShowUnlockAccelerateBtn();
            return;
        case FuncBuildState::UnlockConfirm:
            if (friendAccess) return;
            // Confirming comes first, so that the same tap then acts on the building as unlocked.
            build.ConfirmUnlock();
            build.OnClick();
            return;
        // Takes Unlock and also any state number outside the enum, such as 7.
        default:
            build.OnClick();
    }
}

}  // namespace detail

// Returns null for a kind that was not added, and for every kind after Destroy. The adapter keeps
// ownership of the manager.
IBaseFuncBuildManager* FuncDataAdapterBase::GetManager(int32_t kind) const {
    for (const auto& [k, m] : managers)
        if (k == kind) return m.get();
    return nullptr;
}

// Looks at the kind alone and does not compare the function type, so the object must already have
// been matched to this adapter.
IBaseFuncBuildManager* FuncDataAdapterBase::ManagerOf(const InstanceObject& object) const {
    return GetManager(Utility::UnpackFuncId(object.Data().data.funcInstanceId, FuncUnpackMode::FuncType).funcType);
}

void FuncDataAdapterBase::OnActivated(InstanceObject& object) {
    if (auto* m = ManagerOf(object)) m->OnActivated(object);
}
void FuncDataAdapterBase::OnUnactivated(InstanceObject& object) {
    if (auto* m = ManagerOf(object)) m->OnUnactivated(object);
}
// Hands on the id and not the object, so a manager can answer a tap even when no building is bound
// to that id.
void FuncDataAdapterBase::OnClick(InstanceObject& object) {
    if (auto* m = ManagerOf(object)) m->OnClick(object.Data().data.funcInstanceId);
}
void FuncDataAdapterBase::Update() {
    for (const auto& [k, m] : managers) m->Update();
}
// Every manager is destroyed while the list is still whole, and only then released. Later calls
// find no manager and do nothing.
void FuncDataAdapterBase::Destroy() {
    for (const auto& [k, m] : managers) m->Destroy();
    managers.clear();
    managers.shrink_to_fit();
    _destroyed = true;
}

// Runs from the constructor of the final class. The base constructor could not make this call, as
// its virtual calls do not reach a derived override.
void HousesManagerFuncDataAdapter::InitManagers() {
    Add(HousesBuildType::Cottage, std::make_unique<CottageManager>());
    Add(HousesBuildType::MonopolyHouse, std::make_unique<MonopolyHouseManager>());
}
void SpecialManagerFuncDataAdapter::InitManagers() { Add(SpecialBuildType::Port, std::make_unique<PortManager>()); }
void ProductionManagerFuncDataAdapter::InitManagers() {
    Add(ProductionBuildType::Field, std::make_unique<home::FieldManager>());
}
home::FieldManager* ProductionManagerFuncDataAdapter::FieldManager() const {
    // The cast holds because InitManagers puts a FieldManager under this kind; after Destroy the
    // result is null.
    return static_cast<home::FieldManager*>(GetManager(ProductionBuildType::Field));
}
void ExtendManagerFuncDataAdapter::InitManagers() {
    Add(ExtendBuildType::ExtendLand, std::make_unique<ExtendLandManager>());
    Add(ExtendBuildType::MonopolyGird, std::make_unique<MonopolyGridManager>());
    Add(ExtendBuildType::MonopolyBuild, std::make_unique<MonopolyBuildManager>());
    Add(ExtendBuildType::MonopolySingleThing, std::make_unique<MonopolySingleThingManager>());
}

bool ExtendManagerFuncDataAdapter::OnCustomClick(float3 p) {
    ZBDebug::Log("CustomClick", "CheckClickFuncObj_FuncDataAdapterManager_OnCustomClick_2");
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return false;
    const int mask = engine::LayerMask::GetMask({"SubWorld"});
    const engine::Vector3 w = camera->ScreenToWorldPoint({p.x, p.y, 0});
    // A zero direction makes the 2D cast a test of the tapped point itself, while the 3D ray below
    // runs from that point along +z.
    const engine::RaycastHit2D hit2 = engine::Physics2D::Raycast({w.x, w.y}, {0, 0}, 100, mask);
    engine::RaycastHit hit3;
    const bool has3 = engine::Physics::Raycast(engine::Ray3{w, {0, 0, 1}}, hit3, 1e30f, mask);
    // hit3 is read only after a successful cast; otherwise the 2D collider decides.
    engine::GameObject* target = has3 && hit3.collider != nullptr ? hit3.collider->gameObject()
                                 : hit2.collider != nullptr       ? hit2.collider->gameObject()
                                                                  : nullptr;
    if (target == nullptr) {
        ZBDebug::Log("CustomClick", "CheckClickFuncObj_FuncDataAdapterManager_OnCustomClick_NOTarget");
        return false;
    }
    engine::LogConsole::Write(engine::LogType::Log, "hit2d name:" + target->name());
    Core::Event::EventManager::Instance()->DispatchEvent(kMPCustomClick, target);
    return true;
}

std::vector<FuncDataAdapterPtr> MakeHomeFeatureAdapters() {
    return {std::make_shared<HousesManagerFuncDataAdapter>(), std::make_shared<SpecialManagerFuncDataAdapter>(),
            std::make_shared<ProductionManagerFuncDataAdapter>(), std::make_shared<ExtendManagerFuncDataAdapter>()};
}

void InstallHomeFeatureAdapters() { FuncDataAdapterManager::SetAdapterMaker(MakeHomeFeatureAdapters); }

bool HomeFeatureAdaptersInstalled() {
    using Maker = std::vector<FuncDataAdapterPtr> (*)();
    // target gives a pointer only if the stored callable is exactly a plain function of this type.
    // Wrapping the maker in a lambda at installation would make this return false.
    const Maker* maker = FuncDataAdapterManager::GetAdapterMaker().target<Maker>();
    return maker != nullptr && *maker == &MakeHomeFeatureAdapters;
}

}  // namespace home
