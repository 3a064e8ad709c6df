#pragma once
// A pause counter for scene touches that cut-scenes and timelines lower and
// raise. It records the pause state; gesture events are raised as usual.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "runtime/input/skivan.h"

namespace Core::TouchSystem {

class HomeTouchInteractive : public engine::Component {
public:
    // Home-screen buttons among the children of the first UI layer; kept for
    // the scripts, nothing here disables them.
    static constexpr std::array<const char*, 6> kHomeButtons = {"Task", "GameNormal", "heratBtn",
                                                                "star", "starIcon", "setBtn"};

    // An engine reset drops objects without their callbacks: the gesture
    // handlers, which hold this component, must still go with it.
    ~HomeTouchInteractive() override;

    static HomeTouchInteractive* Root();

    void pauseTouchInteractive();
    void resumeTouchInteractive();
    void SubscribeEvent();
    void UnsubscribeEvent();
    // Decimal signed 64-bit text; anything else throws std::invalid_argument.
    void setLockedMultipleRendererId(std::string_view text);
    void setLockedMultipleRendererId(int64_t id) { lockedMultipleRendererId = id; }

    int touchInteractive() const { return _touchInteractive; }
    bool canTouchInteractive = true;
    bool buttonEnabled = true;
    int64_t lockedMultipleRendererId = 0;
    SkivanInput input;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int _touchInteractive = 1;
    std::array<std::pair<EvtType, int>, 5> handles_{};
};

// Scenes may carry it; it has no behaviour of its own.
class InputModuleReplacer : public engine::Component {};

}  // namespace Core::TouchSystem
