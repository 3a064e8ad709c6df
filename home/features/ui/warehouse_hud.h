#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/tween.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "home/features/ui/effect_obj_pool.h"
#include "home/features/ui/effect_plant.h"

namespace home {

// The warehouse counter: slides in at the screen edge when crops arrive,
// shows the stored count, receives the flying crop icons and slides out
// again after a while without news.
class WarehouseHud : public engine::Component {
public:
    static constexpr float kShownX = -123, kHiddenX = 200, kSlideTime = 0.3f, kHideDelay = 2.0f;
    static constexpr float kBarTime = 0.1f;
    static WarehouseHud* Inst;

    std::vector<std::string> loadReqs;  // sprites asked for and not arrived yet
    std::optional<EffectObjPool<EffectHarvestFly>> effectHarvestFlyObjPool;
    std::map<std::string, std::shared_ptr<const engine::Sprite>> spriteCache;
    engine::Transform* warehouseIconRoot = nullptr;
    engine::RectTransform* rectTransform = nullptr;
    int32_t showState = 4;  // 1 sliding in, 2 shown, 3 sliding out, 4 hidden
    engine::TweenPtr moveTweener;
    engine::TweenPtr sliderTweener;
    float waitHideTime = kHideDelay;
    engine::Transform* warehouseIconPosAnchor = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* sliderText = nullptr;

    void SetWarehouseIconPosAnchor(engine::Transform* anchor) { warehouseIconPosAnchor = anchor; }
    engine::Vector3 GetWarehouseIconPos() const;
    void PlaySliderAnim(int32_t startNum, int32_t endNum, int32_t maxNum, float delayT);
    void PlayShowAnim();
    void PlyPunchScale(float delayT);
    void PlayHideAnim();
    void PlayHarvestEff(const std::string& spritePath, engine::Vector3 startPos, int32_t startCapacityNum,
                        int32_t endCapacityNum, int32_t maxCapacityNum);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SlideTo(float x, std::function<void()> done);
    void FlyIn(std::shared_ptr<const engine::Sprite> sprite, EffectHarvestFly* fly, engine::Vector3 startPos,
               int32_t startNum, int32_t endNum, int32_t maxNum);
    void SetBar(int32_t num, int32_t maxNum);
    bool FindBar();

    engine::TweenPtr punchTweener_;
    bool barSearched_ = false;
    // Cleared at destruction: a sprite that arrives later finds no counter.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace home
