#pragma once
// Stops a second finger from pressing controls while a first finger is on
// one: a full-screen mask image swallows its touches until the fingers lift
// or a finger goes onto the match-3 board.

#include <functional>

#include "engine/component.h"

namespace engine {
class Image;
}

namespace storyworld {

class TouchMaskControl : public engine::Component {
public:
    // Whether a finger is on the match-3 board (false without a level scene).
    static inline std::function<bool()> FingerOnBoard;

    void UpdateTouchCount();
    int currFingerId() const { return _currFingerId; }
    engine::Image* topMask() const { return _topMask; }

protected:
    void Awake() override;
    void Update() override { UpdateTouchCount(); }

private:
    bool CloseRaycastTarget() const { return FingerOnBoard && FingerOnBoard(); }

    int _currFingerId = -1;
    engine::Image* _topMask = nullptr;
};

}  // namespace storyworld
