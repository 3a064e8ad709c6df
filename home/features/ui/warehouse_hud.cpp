/*
 * Shows a counter panel when a harvest arrives and hides it after a quiet spell. PlayHarvestEff is
 * the way in: it shows the panel, takes a flying icon from the pool and calls FlyIn, at once for a
 * cached sprite or else when the load returns. FlyIn starts the flight, the icon's shake and the
 * bar's move together, the last two with delays. showState steers the sliding, and Update counts
 * down to hiding only while the panel is fully shown.
 */
#include "home/features/ui/warehouse_hud.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "engine/transform.h"
#include "engine/tween_shortcuts.h"
#include "home/features/home_feature_host.h"

namespace home {

WarehouseHud* WarehouseHud::Inst = nullptr;

void WarehouseHud::Awake() {
    engine::Transform* fly = transform()->Find("Eff_PlantHarvest");
    engine::GameObject* templateObj = fly != nullptr ? fly->gameObject() : nullptr;
    if (templateObj != nullptr) templateObj->SetActive(false);
    effectHarvestFlyObjPool.emplace(templateObj, transform(), "EffectEffectHarvestFlyObjPool", 4);
    warehouseIconRoot = transform()->Find("iconImg");
    rectTransform = gameObject()->GetComponent<engine::RectTransform>();
    if (rectTransform == nullptr) rectTransform = gameObject()->AddComponent<engine::RectTransform>();
    // Starts at the hidden position to match the initial showState of 4, so the first slide comes
    // in from there.
    rectTransform->SetAnchoredPosition({kHiddenX, rectTransform->anchoredPosition.y});
    Inst = this;
    gameObject()->SetActive(false);
}

void WarehouseHud::OnDestroy() {
    *alive_ = false;
    // The tweens' callbacks use this object and its children, so they must stop before those go
    // away.
    if (sliderTweener) sliderTweener->Kill();
    if (moveTweener) moveTweener->Kill();
    if (punchTweener_) punchTweener_->Kill();
    engine::Tweening::Kill(this);
    // The shake has the icon as its target, so killing by this object does not reach it.
    if (warehouseIconRoot != nullptr) engine::Tweening::Kill(warehouseIconRoot);
    if (effectHarvestFlyObjPool) effectHarvestFlyObjPool->Clear();
    effectHarvestFlyObjPool.reset();
    spriteCache.clear();
    loadReqs.clear();
    // Another counter may have taken Inst since; that one must stay registered.
    if (Inst == this) Inst = nullptr;
}

engine::Vector3 WarehouseHud::GetWarehouseIconPos() const {
    if (warehouseIconPosAnchor != nullptr) return warehouseIconPosAnchor->position();
    return warehouseIconRoot != nullptr ? warehouseIconRoot->position() : transform()->position();
}

void WarehouseHud::SlideTo(float x, std::function<void()> done) {
    engine::RectTransform* rt = rectTransform;
    const float fromX = rt->anchoredPosition.x;
    // The setter reads y afresh at each step, so a slide changes x alone.
    auto t = engine::Tweening::To<float>([rt](float v) { rt->SetAnchoredPosition({v, rt->anchoredPosition.y}); },
                                         fromX, x, kSlideTime);
    t->SetTarget(this).OnComplete(std::move(done));
    moveTweener = t;
}

void WarehouseHud::PlayShowAnim() {
    gameObject()->SetActive(true);
    waitHideTime = kHideDelay;
    // A slide-out cut short must not go on moving the panel or reach its completion, which would
    // deactivate it.
    if (showState == 3 && moveTweener && moveTweener->IsActive()) moveTweener->Kill();
    // While sliding in or shown, a new call only refills the wait.
    if (showState != 4 && showState != 3) return;
    showState = 1;
    SlideTo(kShownX, [this] { showState = 2; });
}

void WarehouseHud::PlayHideAnim() {
    showState = 3;
    SlideTo(kHiddenX, [this] {
        showState = 4;
        gameObject()->SetActive(false);
    });
}

void WarehouseHud::Update() {
    if (showState != 2) return;
    // The wait stands still during the slide-in, so the panel stays fully shown for 2 seconds
    // after arriving, or after the latest PlayShowAnim if that came later.
    waitHideTime -= engine::Time::deltaTime();
    if (waitHideTime <= 0) PlayHideAnim();
}

bool WarehouseHud::FindBar() {
    // The search runs once, even if it finds nothing. The text may be missing while the slider
    // exists, so the result speaks for the slider only and SetBar checks the text itself.
    if (!barSearched_) {
        barSearched_ = true;
        if (engine::Transform* s = transform()->Find("SliderPH/Slider")) slider = s->gameObject()->GetComponent<engine::Slider>();
        if (engine::Transform* t = transform()->Find("SliderPH/Slider/sliderText"))
            sliderText = t->gameObject()->GetComponent<engine::Text>();
    }
    return slider != nullptr;
}

void WarehouseHud::SetBar(int32_t num, int32_t maxNum) {
    if (sliderText != nullptr) sliderText->text = std::to_string(num) + "/" + std::to_string(maxNum);
}

void WarehouseHud::PlaySliderAnim(int32_t startNum, int32_t endNum, int32_t maxNum, float delayT) {
    if (!FindBar()) return;
    engine::Slider* bar = slider;
    // With 30 to 45 of 120 the bar runs from 0.25 to 0.375. A maximum of 0 gives an empty bar
    // instead of a division by zero.
    const float from = maxNum != 0 ? static_cast<float>(startNum) / static_cast<float>(maxNum) : 0.0f;
    const float to = maxNum != 0 ? static_cast<float>(endNum) / static_cast<float>(maxNum) : 0.0f;
    auto setter = [bar](float v) { bar->value = v; };
    // A tween still waiting out its delay is meant to count as running too; delayT is applied only
    // when none is.
    const bool running = sliderTweener && sliderTweener->IsActive() && !sliderTweener->IsComplete();
    auto t = engine::Tweening::To<float>(setter, from, to, kBarTime);
    t->SetTarget(this).OnComplete([this, endNum, maxNum] { SetBar(endNum, maxNum); });
    if (!running) {
        SetBar(startNum, maxNum);
        bar->value = from;
        t->SetDelay(delayT);
    } else {
        // The newer count wins: the older tween stops once this one begins.
        std::weak_ptr<engine::Tween> previous = sliderTweener;
        // Shared by the copies of the callback, so the takeover happens on the first update only.
        auto begun = std::make_shared<bool>(false);
        t->OnUpdate([this, previous, begun, bar, from, startNum, maxNum] {
            if (*begun) return;
            *begun = true;
            if (auto p = previous.lock(); p && p->IsActive()) p->Kill();
            bar->value = from;
            SetBar(startNum, maxNum);
        });
    }
    sliderTweener = t;
}

void WarehouseHud::PlyPunchScale(float delayT) {
    if (warehouseIconRoot == nullptr) return;
    engine::Transform* icon = warehouseIconRoot;
    engine::Tweening::Kill(icon);
    if (punchTweener_) punchTweener_->Kill();
    // A shake killed halfway leaves the icon at an odd scale, so it is put back to 1 before the
    // next one.
    icon->SetLocalScale({1, 1, 1});
    constexpr float kPunch = 0.3f, kTime = 0.2f;
    constexpr int kVibrato = 10;
    auto t = engine::Tweening::To<float>(
        [icon](float p) {
            // A decaying shake around scale 1 that ends at rest.
            const float s = 1 + kPunch * (1 - p) * std::sin(p * static_cast<float>(kVibrato) * 3.14159265f);
            // At p = 0.05 the sine is 1 and the scale 1 + 0.3 * 0.95 = 1.285; at p = 0.15 it is -1
            // and the scale 0.745. At p = 1 the factor (1 - p) is 0, which leaves the scale at 1.
            icon->SetLocalScale({s, s, s});
        },
        0.0f, 1.0f, kTime);
    // Linear easing keeps the swings evenly spaced in time.
    t->SetTarget(icon).SetDelay(delayT).SetEase(engine::Ease::Linear);
    punchTweener_ = t;
}

void WarehouseHud::FlyIn(std::shared_ptr<const engine::Sprite> sprite, EffectHarvestFly* fly, engine::Vector3 startPos,
                         int32_t startNum, int32_t endNum, int32_t maxNum) {
    // The target is read now, not when the harvest was reported, so a late sprite flies to where
    // the icon is at that moment.
    fly->Init(std::move(sprite), startPos, GetWarehouseIconPos());
    PlyPunchScale(0.7f);
    PlaySliderAnim(startNum, endNum, maxNum, 0.5f);
}

void WarehouseHud::PlayHarvestEff(const std::string& spritePath, engine::Vector3 startPos, int32_t startCapacityNum,
                                  int32_t endCapacityNum, int32_t maxCapacityNum) {
    PlayShowAnim();
    EffectHarvestFly* fly = effectHarvestFlyObjPool ? effectHarvestFlyObjPool->Get() : nullptr;
    if (fly == nullptr) return;
    if (auto it = spriteCache.find(spritePath); it != spriteCache.end()) {
        FlyIn(it->second, fly, startPos, startCapacityNum, endCapacityNum, maxCapacityNum);
        return;
    }
    // Two calls for the same path before it arrives make two entries and two loads, each with its
    // own effect; each answer removes one entry.
    loadReqs.push_back(spritePath);
    std::shared_ptr<bool> alive = alive_;
    IHomeFeatureHost::Current().LoadSpriteAsync(
        spritePath, [this, alive, fly, spritePath, startPos, startCapacityNum, endCapacityNum,
                     maxCapacityNum](std::shared_ptr<const engine::Sprite> sprite) {
            // Must come before any member is touched, since the counter may be gone by now; the
            // flag outlives it through the captured pointer.
            if (!*alive) return;
            if (auto it = std::find(loadReqs.begin(), loadReqs.end(), spritePath); it != loadReqs.end()) loadReqs.erase(it);
            // An effect taken for a sprite that never came goes back unused.
            if (!sprite) {
                if (effectHarvestFlyObjPool) effectHarvestFlyObjPool->Recycle(fly);
                return;
            }
            // If an earlier load of the same path already filled the cache, emplace keeps that
            // entry.
            spriteCache.emplace(spritePath, sprite);
            FlyIn(sprite, fly, startPos, startCapacityNum, endCapacityNum, maxCapacityNum);
        });
}

}  // namespace home
