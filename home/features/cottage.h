/*
 * Adds to the unlockable building a record of where each cottage stands, kept in the data manager
 * under its config id and function id. The record is written after the base Init and cleared
 * before the base Reset, as only between those two are both the manager and the instance object
 * set.
 */
#pragma once
// The cottage: an unlockable house; unlocked, a tap opens its screen.

#include "home/features/base_func_build_manager.h"
#include "home/features/home_feature_host.h"
#include "home/features/subsystem_utils.h"
#include "home/render/instance_object.h"
#include "runtime/core/event_manager.h"

namespace home {

class Cottage : public BaseFuncBuild {
public:
    bool NeedUpdate() const override { return true; }
    bool NeedUnlock() const override { return true; }
    void Init(home::InstanceObject& object) override {
        BaseFuncBuild::Init(object);
        Tell(&object);
    }
    void Reset() override {
        Tell(nullptr);
        BaseFuncBuild::Reset();
    }
    void Destroy() override {
        // Does nothing for a building from the pool, which Reset has already unbound.
        Tell(nullptr);
        BaseFuncBuild::Destroy();
    }
    // Also in a friend's home.
    void OnClick() override {
        BaseFuncBuild::OnClick();
        Core::Event::EventManager::Instance()->DispatchEvent(kOnClickCottageView, functionId);
    }
    static constexpr uint32_t kOnClickCottageView = 12500;

private:
    // Where the cottage is, for the screens beside it.
    void Tell(home::InstanceObject* object) {
        if (_funcBuildDataManager != nullptr && instanceObject != nullptr)
            _funcBuildDataManager->SetInstanceObject(
                SubsystemUtils::GetConfigObjectIdByObjectId(instanceObject->Data().data.objectId), functionId, object);
    }
};

class CottageManager final : public BaseFuncBuildManager<Cottage> {
public:
    // The manager's loop runs only if this is true; each cottage's own NeedUpdate is asked after
    // it.
    bool NeedUpdate() const override { return true; }
};

}  // namespace home
