#pragma once
// The prop kinds a character holds, each with its own appearance and
// disappearance timing and the switches its animation clips call by name.
// Delays are one-shot timers in scaled game time; fades go through
// ModelAnimationFunction::Fade on the prop's first renderer. A prop whose
// renderer has no material is not faded, and what follows a fade (the
// completion of showEndHandle) runs when the delay ends.

#include <cstdint>
#include <functional>

#include "engine/game_object.h"
#include "story/npc/npc_hand_object.h"

namespace story {

class HandObjectBook : public HandObjectBase {
public:
    static const int32_t BookOpenId;  // trigger "open"
    static const int32_t BookPageId;  // trigger "page"
    static const int32_t BookEndId;   // bool "end"

    void showStart() override;
    void showEnd() override;
    void showEndHandle(std::function<void()> finishCallBack) override;
    void open();
    void page();

    engine::ObjectRef<engine::GameObject> bookRenderer;
    float durationShowStartTime = 0.3f;
    float durationShowEndTime = 0.3f;
};

class HandObjectCleaner : public HandObjectBase {
public:
    static const int32_t BookPageId;  // "page"
    static const int32_t BookEndId;   // "end"

    void showStart() override;
    void showEnd() override;
    void showEndHandle(std::function<void()> finishCallBack) override;
    void EffectStart() { effectStart(); }
    void EffectEnd() { effectEnd(); }

    float durationShowStartTime = 0.4f;
    float durationShowEndTime = 0.42f;
};

class HandObjectPizzabox : public HandObjectBase {
public:
    static const int32_t BoxOpen;  // trigger "open"

    void showStart() override;
    void showEnd() override;
    void showEndHandle(std::function<void()> finishCallBack) override;
    void open();

    engine::ObjectRef<engine::GameObject> boxRenderer;
    float durationShowStartTime = 0.3f;
    float durationShowEndTime = 0.3f;
};

class HandObjectWaterPipe : public HandObjectBase {
public:
    static const int32_t StartId;  // trigger "water_start"
    static const int32_t EndId;    // bool "water_end"

    void showStart() override;
    void showEnd() override;
    // The water keeps running while the hose fades.
    void showEndHandle(std::function<void()> finishCallBack) override;
    void startWater();
    void endWater();

    float durationShowStartTime = 0.2f;
    float durationShowEndTime = 0.3f;
};

// The broom.
class HandObjectSaozhou : public HandObjectBase {
public:
    void smokeStart() { SetEffect(eff_smoke_indoor, true); }
    void smokeEnd() { SetEffect(eff_smoke_indoor, false); }
    void smokeOutDoorStart() { SetEffect(eff_smoke_outdoor, true); }
    void smokeOutDoorEnd() { SetEffect(eff_smoke_outdoor, false); }

    engine::ObjectRef<engine::GameObject> eff_smoke_indoor;
    engine::ObjectRef<engine::GameObject> eff_smoke_outdoor;
};

class HandObjectSprayPaint : public HandObjectBase {
public:
    void RedStart() { SetEffect(red, true); }
    void RedEnd() { SetEffect(red, false); }
    void BlackStart() { SetEffect(black, true); }
    void BlackEnd() { SetEffect(black, false); }

    engine::ObjectRef<engine::GameObject> red;
    engine::ObjectRef<engine::GameObject> black;
};

class HandObjectPhone : public HandObjectBase {};
// The watering can.
class HandObjectSashuihu : public HandObjectBase {};
class HandObjectScissors : public HandObjectBase {};

// Registers the nine kinds, their template fields and the operations their
// animation events call by name (the base's effect switches included), and
// the engine's "MeshRenderer" and "Animator" when they are not yet known.
// Idempotent.
void RegisterHandObjectKinds();

}  // namespace story
