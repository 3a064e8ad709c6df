#pragma once
// Turns the touch system's taps over a story world into application events
// 4001 to 4007 for the furniture handlers, the characters and the scripts.
// Sits on the world switcher's click root. Main thread only.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/component.h"
#include "engine/physics.h"
#include "runtime/input/gesture.h"
#include "storyworld/camera/home_click_mgr.h"

namespace storyworld {

class HomeTouch : public engine::Component {
public:
    // The live story world's click manager; null while no story world exists.
    static inline HomeClickMgr* StoryWorld = nullptr;

    void OnSimpleTap(const Core::TouchSystem::Gesture& gesture);
    void On_LongTapStart(const Core::TouchSystem::Gesture& gesture);
    void On_LongTapEnd(const Core::TouchSystem::Gesture& gesture);
    void On_TouchEnd(const Core::TouchSystem::Gesture& gesture);
    // Not subscribed here; raises 4004 when someone binds it.
    void On_LongTap(const Core::TouchSystem::Gesture& gesture);
    void SendEventToFur(const Core::TouchSystem::Gesture* gesture, uint32_t eventId);
    virtual void UnsubscribeEvent();

    const ClickItem& clickItem() const { return _clickItem; }
    const engine::Ray3& ray() const { return _ray; }

protected:
    void OnEnable() override;
    void OnDisable() override { UnsubscribeEvent(); }

private:
    // False without a main camera.
    bool PointAndRay(const Core::TouchSystem::Gesture& gesture, engine::Vector3& point);

    ClickItem _clickItem{};
    engine::Ray3 _ray{};
    std::array<std::pair<Core::TouchSystem::EvtType, int>, 4> handles_{};
};

}  // namespace storyworld
