#pragma once
// Settings from view clips through the custom-value channel: the
// distribution box's eased progress arrow and particle speed, and the
// distortion part of the double super pinwheel effect.

#include <memory>
#include <string>
#include <vector>

#include "engine/particle_system.h"
#include "match3/view/base_view_action.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

class DistributionBoxViewCom : public CustomValueCom {
public:
    DistributionBoxViewCom();
    ~DistributionBoxViewCom() override;
    static float AngleOf(int32_t level) { return static_cast<float>(level) * 90.0f - 360.0f; }

    std::string GetCustomDetails() override;
    void SetCustomValue(const std::vector<std::string>& values) override;
    void initProgress(int32_t level);
    void updateProgress(int32_t level);

    engine::Transform* arrow = nullptr;
    engine::Material* progressMat = nullptr;
    float currentProgress = 0, targetProgress = 0;
    float progressFrame = 0.2f;
    float currentProgressFrame = 0.2f, lastProgressFrame = 0;
    float dis = 0;
    std::shared_ptr<CubeBezier> ease;

protected:
    void Awake() override;
    void Update() override;

private:
    void show();
};

class DistributionBoxSpeedCom : public engine::Component {
public:
    std::vector<engine::ParticleSystem*> particleSystems;
    float frameCount = 0;

protected:
    void OnEnable() override;
};

class Eff_SuperpinwheelSuperCom : public CustomValueCom {
public:
    std::string GetCustomDetails() override;
    void SetCustomValue(const std::vector<std::string>& values) override;

protected:
    void Awake() override;

private:
    void showDistortion(bool on);
    // The screen grab's switch on the effect ("UseGrapCamera", a kind of the
    // interface's effects above this layer), found by its kind; none without.
    engine::Component* grabSwitch() const;
};

}  // namespace Core
