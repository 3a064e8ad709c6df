#pragma once
// The story world's camera controller, headless: it owns the world camera's
// object (position and orthographic size through its Camera component, or
// its own size without one), moves it with a tween and counts touch-control
// pauses. The last enabled controller is the shared one (Root).

#include <functional>

#include "engine/component.h"
#include "engine/tween.h"
#include "engine/tween_ease.h"
#include "engine/vector.h"

namespace engine {

class BaseCameraController : public Component {
public:
    static constexpr float DefaultZ = -10.0f;

    static BaseCameraController* Root();

    // Moves to the position and orthographic size over `time` seconds; calls
    // back at once when the size is within 0.1 and the position within 0.1.
    void MoveCamera(float x, float y, float z, float size, float time, Ease ease, std::function<void()> callback);
    void pauseCameraController() { ++_pauseCount; }
    void resumeCameraController() {
        if (_pauseCount > 0) --_pauseCount;
    }
    // Touch control works while nothing holds a pause.
    bool touchEnabled() const { return _pauseCount == 0; }
    int pauseCount() const { return _pauseCount; }

    float orthographicSize() const;
    void SetOrthographicSize(float size);
    // Moves asked for, including those already at their target.
    int moveCount() const { return _moveCount; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int _pauseCount = 0;
    int _moveCount = 0;
    float _size = 5;
    TweenPtr _move;
};

}  // namespace engine
