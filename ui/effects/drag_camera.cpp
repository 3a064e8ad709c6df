/*
 * Moves and sizes the camera from touches or scripted targets, with moverect as the shared limit
 * on its centre. Screen points are projected onto the picture's plane, turned into a camera
 * position by GetMovePos or the drag step, and passed through CalValidPos. Update handles a pinch
 * or, with fewer than two fingers, size correction and then dragging, and ends with the timed
 * move. A size change also resizes moverect, so code here that alters orthographicSize must call
 * CalOrthoChangeSize with both values.
 */
#include "ui/effects/drag_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/transform.h"

using engine::Vector3;

// Runs once, from whichever of Start, Update or a scripted move comes first, so a script may place
// the camera before Start. The screen ratio is read here and not refreshed.
void DragCamera::Setup() {
    if (setUp_) return;
    setUp_ = true;
    camera = GetComponent<engine::Camera>();
    screenwidthtohight = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
}

void DragCamera::Start() { Setup(); }

Vector3 DragCamera::position() const { return transform()->position(); }
void DragCamera::SetPosition(Vector3 p) { transform()->SetPosition(p); }

Vector3 DragCamera::ScreenToPlane(Vector3 screen) const {
    engine::Camera* cam = camera.get();
    engine::GameObject* pictureObject = uitrans.get();
    if (cam == nullptr || pictureObject == nullptr) return {};
    engine::Transform* plane = pictureObject->transform();
    const Vector3 origin = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    const Vector3 dir = cam->transform()->TransformDirection({0, 0, 1});
    const Vector3 normal = plane->TransformDirection({0, 0, 1});
    // An orthographic view has parallel rays, so the camera's forward serves for any screen point.
    // If it runs parallel to the plane, den is 0 and the origin itself is used.
    const float den = Vector3::Dot(dir, normal);
    const float t = den != 0 ? Vector3::Dot(plane->position() - origin, normal) / den : 0;
    Vector3 local = plane->InverseTransformPoint(origin + dir * t);
    local.z = 0;
    return plane->TransformPoint(local);
}

// Shifts the camera by the gap between the wanted point and the one now at the screen centre,
// which keeps any offset between camera and picture.
Vector3 DragCamera::GetMovePos(Vector3 worldpos) const {
    const Vector3 centre{static_cast<float>(engine::Screen::width() / 2), static_cast<float>(engine::Screen::height() / 2), 0};
    return worldpos - ScreenToPlane(centre) + position();
}

Vector3 DragCamera::CalValidPos(Vector3 inpos, bool limitrange) const {
    const float xMin = moverect.x, yMin = moverect.y;
    const float xMax = moverect.x + moverect.width, yMax = moverect.y + moverect.height;
    if (inpos.x >= xMin && inpos.x < xMax && inpos.y >= yMin && inpos.y < yMax) return inpos;
    // With x allowed from -5 to 5, an x of 6 becomes 5 under limitrange and 5.5 while dragging.
    const float margin = limitrange ? 0.0f : dragrange;
    return {std::clamp(inpos.x, xMin - margin, xMax + margin), std::clamp(inpos.y, yMin - margin, yMax + margin), inpos.z};
}

void DragCamera::SetDragPos(Vector3 worldpos) {
    Setup();
    moving_ = false;
    SetPosition(CalValidPos(GetMovePos(worldpos), true));
}

void DragCamera::DOAnchorPos(Vector3 worldpos, float duration) {
    Setup();
    const Vector3 target = CalValidPos(GetMovePos(worldpos), true);
    moving_ = false;
    MoveToPos(target, duration);
}

void DragCamera::MoveToPos(Vector3 targetpos, float duration) {
    moving_ = true;
    firstStep_ = true;
    // The first step is taken at once below; the frame number keeps Update from adding another in
    // the same frame.
    startFrame_ = engine::Time::frameCount();
    target_ = targetpos;
    duration_ = duration;
    MoveStep();
}

void DragCamera::MoveStep() {
    const Vector3 pos = position();
    const float dx = target_.x - pos.x, dy = target_.y - pos.y;
    const float remaining = std::sqrt(dx * dx + dy * dy);
    if (firstStep_) {
        firstStep_ = false;
        // A fixed distance per step, not rescaled by later frame times: 4 units in 1 s at 1/16 s
        // frames gives 0.25. With no duration, the speed exceeds the distance and the move lands
        // at once.
        speed_ = duration_ > 0 ? remaining * engine::Time::deltaTime() / duration_ : remaining + 1;
    }
    Vector3 dir = target_ - pos;
    const float len = dir.magnitude();
    dir = len > 0.00001f ? dir / len : Vector3{};
    if (speed_ > remaining) {
        SetPosition(CalValidPos(target_, true));
        moving_ = false;
        return;
    }
    SetPosition(CalValidPos(pos + dir * speed_, true));
}

bool DragCamera::CalDragLogic() {
    if (uitrans.get() == nullptr || engine::Input::touchCount() < 1) return false;
    const engine::Touch& t = engine::Input::GetTouch(0);
    const Vector3 now{t.position.x, t.position.y, 0};
    if (t.phase == engine::TouchPhase::Began) {
        moving_ = false;
        dragbeginpos = now;
        return true;
    }
    if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) return false;
    // The camera goes opposite to the finger, so the picture stays under it. Both points are
    // projected from the present camera position, and dragbeginpos then moves up to now, so the
    // next difference covers just the new movement.
    const Vector3 p = ScreenToPlane(dragbeginpos) - ScreenToPlane(now) + position();
    SetPosition(CalValidPos(p, false));
    dragbeginpos = now;
    return true;
}

void DragCamera::CalOrthoChangeSize(float after, float before) {
    const float delta = after - before;
    if (delta == 0) return;
    // The view grows by delta on both sides, so the centre's range shrinks as much at either end:
    // +0.5 at ratio 2 takes x from -5 to -4 and width from 10 to 8.
    moverect.x += delta * screenwidthtohight;
    moverect.y += delta;
    moverect.width -= 2 * delta * screenwidthtohight;
    moverect.height -= 2 * delta;
    SetPosition(CalValidPos(position(), true));
}

void DragCamera::SmoothCameraScale() {
    engine::Camera* cam = camera.get();
    if (cam == nullptr) return;
    const float size = cam->orthographicSize;
    if (size > scalemax || size < scalemin) {
        totalscaletime += engine::Time::deltaTime();
        const float limit = size > scalemax ? scalemax : scalemin;
        // The share of the gap closed grows with the time spent outside: size 5 after 0.1 s loses
        // a tenth of 1.15 and becomes 4.885.
        const float next = size + (limit - size) * std::clamp(totalscaletime, 0.0f, 1.0f);
        cam->orthographicSize = next;
        CalOrthoChangeSize(next, size);
    } else {
        totalscaletime = 0;
    }
}

void DragCamera::SmoothCameraPosition() {
    const Vector3 p = position();
    const float xMin = moverect.x, yMin = moverect.y;
    const float xMax = moverect.x + moverect.width, yMax = moverect.y + moverect.height;
    if (p.x < xMin || p.x > xMax || p.y < yMin || p.y > yMax) {
        totaldragtime += engine::Time::deltaTime();
        const float t = std::clamp(totaldragtime, 0.0f, 1.0f);
        const float x = std::clamp(p.x + t * (std::clamp(p.x, xMin, xMax) - p.x), xMin, xMax);
        const float y = std::clamp(p.y + t * (std::clamp(p.y, yMin, yMax) - p.y), yMin, yMax);
        SetPosition({x, y, p.z});
    } else {
        totaldragtime = 0;
    }
}

void DragCamera::Update() {
    Setup();
    if (engine::Input::touchCount() >= 2) {
        engine::Camera* cam = camera.get();
        const float d = engine::Vector2::Distance(engine::Input::GetTouch(0).position, engine::Input::GetTouch(1).position);
        // Zero means no pinch under way, so the first two-finger frame just records its distance.
        if (pretouchdistance != 0 && cam != nullptr) {
            const float before = cam->orthographicSize;
            const float size = std::clamp((pretouchdistance - d) * scalefactor + before, scalemin, scalemax);
            cam->orthographicSize = size;
            pretouchdistance = d;
            CalOrthoChangeSize(size, before);
        } else {
            pretouchdistance = d;
        }
    } else {
        // A later pinch starts from its own distance.
        pretouchdistance = 0;
        SmoothCameraScale();
        if (CalDragLogic()) {
            totalscaletime = 0;
            totaldragtime = 0;
        } else {
            SmoothCameraPosition();
        }
    }
    // Comes last, so that a press handled above has already cancelled the move.
    if (moving_ && engine::Time::frameCount() != startFrame_) MoveStep();
}
