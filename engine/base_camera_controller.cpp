/*
 * Moves the camera's position and orthographic size together with a single tween, and keeps a
 * shared reference to the controller enabled last. A new move kills the running one, so at most
 * one tween drives the camera.
 */
#include "engine/base_camera_controller.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/transform.h"

namespace engine {

namespace {
ObjectRef<BaseCameraController>& RootRef() {
    static ObjectRef<BaseCameraController> root;
    return root;
}
}  // namespace

BaseCameraController* BaseCameraController::Root() { return RootRef().get(); }

void BaseCameraController::OnEnable() { RootRef() = this; }

void BaseCameraController::OnDisable() {
    // A controller enabled later may have taken over the reference; disabling this one must not
    // clear it.
    if (RootRef().get() == this) RootRef() = nullptr;
}

void BaseCameraController::OnDestroy() {
    if (_move) _move->Kill();
    _move.reset();
}

float BaseCameraController::orthographicSize() const {
    if (auto* cam = GetComponent<Camera>()) return cam->orthographicSize;
    return _size;
}

void BaseCameraController::SetOrthographicSize(float size) {
    if (auto* cam = GetComponent<Camera>())
        cam->orthographicSize = size;
    else
        _size = size;
}

void BaseCameraController::MoveCamera(float x, float y, float z, float size, float time, Ease ease, std::function<void()> callback) {
    ++_moveCount;
    Transform* t = transform();
    Vector3 from = t->position();
    Vector3 to{x, y, z};
    float fromSize = orthographicSize();
    // Comes before the distance check, otherwise an older tween could still pull the camera away
    // from a target it has already reached.
    if (_move) _move->Kill();
    _move.reset();
    if (std::fabs(fromSize - size) < 0.1f && Vector3::Distance(from, to) < 0.1f) {
        if (callback) callback();
        return;
    }
    ObjectRef<BaseCameraController> self(this);
    // One progress value from 0 to 1 drives both changes: from size 5 to 3, p = 0.5 gives 4. The
    // tween holds an ObjectRef and checks it on each step, as the controller may be gone by then.
    _move = Tweening::To<float>([self, from, to, fromSize, size](float p) {
                                    BaseCameraController* c = self.get();
                                    if (!c) return;
                                    c->transform()->SetPosition(from + (to - from) * p);
                                    c->SetOrthographicSize(fromSize + (size - fromSize) * p);
                                },
                                0.0f, 1.0f, time);
    _move->SetEase(ease).SetTarget(this);
    if (callback)
        _move->OnComplete([self, cb = std::move(callback)] {
            if (self.get()) cb();
        });
}

}  // namespace engine
