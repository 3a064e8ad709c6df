#pragma once
// An orthographic camera over a large flat picture: one finger pans it, two
// fingers pinch its size within [1.5, 3.85]. The centre stays in moverect;
// a drag may overshoot it by half a unit and then eases back, and so does a
// size outside the limits. Scripts centre it on a point at once (SetDragPos)
// or over time (DOAnchorPos).

#include "engine/component.h"
#include "engine/object.h"
#include "engine/vector.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

class DragCamera : public engine::Component {
public:
    static constexpr float scalefactor = 0.01f;
    static constexpr float scalemin = 1.5f;
    static constexpr float scalemax = 3.85f;
    static constexpr float dragrange = 0.5f;

    float screenwidthtohight = 0;
    engine::ObjectRef<engine::Camera> camera;
    engine::Vector3 dragbeginpos{};
    // The picture's rectangle: screen points map into its plane.
    engine::ObjectRef<engine::GameObject> uitrans;
    engine::Rect moverect;
    float totalscaletime = 0;
    float totaldragtime = 0;
    float pretouchdistance = 0;

    void SetDragPos(engine::Vector3 worldpos);
    void DOAnchorPos(engine::Vector3 worldpos, float duration);
    engine::Vector3 GetMovePos(engine::Vector3 worldpos) const;
    engine::Vector3 CalValidPos(engine::Vector3 inpos, bool limitrange) const;
    bool isMoving() const { return moving_; }

protected:
    void Start() override;
    void Update() override;

private:
    bool CalDragLogic();
    void SmoothCameraScale();
    void SmoothCameraPosition();
    void CalOrthoChangeSize(float after, float before);
    void MoveToPos(engine::Vector3 targetpos, float duration);
    void MoveStep();
    void Setup();
    // The screen point on the picture's plane, in world space.
    engine::Vector3 ScreenToPlane(engine::Vector3 screen) const;
    engine::Vector3 position() const;
    void SetPosition(engine::Vector3 p);

    bool setUp_ = false;
    bool moving_ = false;
    bool firstStep_ = false;
    engine::Vector3 target_{};
    float duration_ = 0;
    float speed_ = 0;
    int startFrame_ = 0;
};
