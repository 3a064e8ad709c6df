#pragma once
// Finger and gesture records of the touch system.

#include <string_view>

#include "engine/input.h"
#include "engine/vector.h"

namespace Core::TouchSystem {

// The numbers matter: a touch ending raises the event whose number equals
// its phase (ended 3, cancelled 4).
enum class EvtType : int {
    None = 0,
    On_TouchStart = 1,
    On_TouchMove = 2,
    On_TouchEnd = 3,
    On_TouchCancel = 4,
    On_SimpleTap = 5,
    On_DoubleTap = 6,
    On_LongTapStart = 7,
    On_LongTap = 8,
    On_LongTapEnd = 9,
    On_DragStart = 10,
    On_Drag = 11,
    On_DragEnd = 12,
    On_DragCancel = 13,
    On_PinchStart = 14,
    On_Pinch = 15,
    On_PinchEnd = 16,
    On_SkivanIsReady = 17,
};
std::string_view ToString(EvtType t);

struct BaseFinger {
    int fingerIndex = 0;  // a finger's touch id; -1 for two-finger gestures
    int fingerCount = 0;
    engine::Vector2 startPosition{};
    engine::Vector2 position{};
    engine::Vector2 deltaPosition{};
    float actionTime = 0;
    float deltaTime = 0;
};

struct Finger : BaseFinger {
    float startTime = 0;
    engine::Vector2 lastPosition{};
    int tapCount = 0;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    bool isOverGui = false;
    bool canSimpleTap = true;
    bool canDoubleTap = true;
    bool canLongTap = true;
    bool isLongTaping = false;
    bool canDrag = true;
    bool isDraging = false;
};

struct Gesture : BaseFinger {
    float deltaPinch = 0;
    float twoFingerDistance = 0;
    EvtType type = EvtType::None;

    // The main camera's screen-to-world point of (position, z).
    engine::Vector3 GetTouchToWorldPoint(float z) const;
    // The same at the depth of r in the main camera's space.
    engine::Vector3 GetTouchToWorldPoint(engine::Vector3 r) const;
    // position divided by the screen size.
    engine::Vector2 NormalizedPosition() const;
    Gesture Clone() const { return *this; }
};

struct TwoFingerGesture {
    int finger0 = 0;
    int finger1 = 1;
    float startTimeAction = 0;
    float timeSinceStartAction = 0;
    engine::Vector2 startPosition{};
    engine::Vector2 position{};
    engine::Vector2 deltaPosition{};
    engine::Vector2 oldStartPosition{};
    float startDistance = 0;
    float fingerDistance = 0;
    float oldFingerDistance = 0;
    bool isValid = false;
    bool canPinch = true;
    bool isPinching = false;
};

}  // namespace Core::TouchSystem
