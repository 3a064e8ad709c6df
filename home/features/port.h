#pragma once
// The fishing port: an unlockable building showing the player's current
// rod under its "FishingRodPlaceholder" (loaded at once, its skeletal
// animations on render layer 2), replaced at every rod change; unlocked, a
// tap in the own home opens fishing.

#include "home/features/base_func_build_manager.h"

namespace engine {
class Transform;
}

namespace home {

class IFishingDataManager;

class Port : public BaseFuncBuild {
public:
    static constexpr uint32_t kOpenFishingHudView = 12400, kChangeFishingRod = 12401;
    static constexpr const char* Placeholder = "FishingRodPlaceholder";
    // The port's object while it is bound.
    static inline home::InstanceObject* PortInstance = nullptr;

    void Init(home::InstanceObject& object) override;
    void OnAssetLoaded() override;
    bool NeedUpdate() const override { return true; }
    bool NeedUnlock() const override { return true; }
    void OnClick() override;
    void Reset() override;
    void Destroy() override;

    void LoadCurRod();
    void DestroyCurRod();
    uint32_t ChangeRodObserverId() const { return _changeRodObserverId; }

private:
    void TellInstanceObject(home::InstanceObject* object);
    engine::Transform* _rodPHTransform = nullptr;
    IFishingDataManager* _fishingDataManager = nullptr;
    uint32_t _changeRodObserverId = 0;
};

class PortManager final : public BaseFuncBuildManager<Port> {
public:
    bool NeedUpdate() const override { return true; }
};

}  // namespace home
