/*
 * Keeps the camera state in plain public members that a test can preset and read back.
 * CameraPos(v), doMove and ModifyCameraPosByDirection share one path: bounds are applied,
 * listeners are told, then the result is stored and passed to the engine camera if one is
 * attached. Nothing is animated: a move or zoom with a duration takes effect within the call and
 * runs its callback before returning. The switcher holds one such camera and makes itself the
 * current world switcher when built.
 */
#pragma once
// A home camera and world switcher standing in for the story world's (a
// higher layer) in the home's own tests: the position passes the custom
// bounds function and the listeners as the shared controller's does, and
// every call the scenes make is kept for the tests to read.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/transform.h"
#include "home/scene_world/iso_scene_slots.h"

namespace home::scene_testing {

class FakeBaseCamera final : public IIsoBaseCamera {
public:
    engine::Vector3 CameraPos() const override { return pos; }
    void CameraPos(engine::Vector3 v) override {
        if (bounds) v = bounds(v);
        // The copy lets a listener add or remove callbacks while the loop runs. Listeners run
        // before pos is stored, so CameraPos() still gives them the old position.
        auto listeners = this->listeners;
        for (auto& [id, fn] : listeners) fn(v);
        // Depth comes from z, whatever v carries: without bounds, {3, 4, 0} reaches the listeners
        // as it is but is stored as {3, 4, -10}.
        pos = {v.x, v.y, z};
        if (cam != nullptr) cam->transform()->SetPosition(pos);
    }
    float CameraOrthographicSize() const override { return size; }
    void SetCameraOrthographicSize(float s) override {
        size = s;
        if (cam != nullptr) cam->orthographicSize = s;
    }
    void SetZoomLimits(float a, float b, float c, float d) override { zoom = {a, b, c, d}; }
    void pauseCameraController() override { paused = true; }
    void resumeCameraController() override { paused = false; }
    bool canCameraController() const override { return !paused; }
    void UseNewBoundsDetection(std::function<engine::Vector3(engine::Vector3)> fn) override { bounds = std::move(fn); }
    void ResumeBoundsDetection() override { bounds = nullptr; }
    bool UseBoundsDetection() const override { return static_cast<bool>(bounds); }
    void SyncCameraMaskAndFlags(int m, engine::CameraClearFlags f, engine::Color c) override {
        mask = m;
        flags = f;
        colour = c;
    }
    void KillDragInertiaTweener() override { ++dragKills; }
    void KillAllTweens() override { ++tweenKills; }
    int AddCameraPosEventCallback(PositionListener fn) override {
        // Ids count up from 1 and are not reused, so removing an id twice erases nothing the
        // second time.
        listeners.emplace(++nextId, std::move(fn));
        return nextId;
    }
    void RemoveCameraPosEventCallback(int id) override { listeners.erase(id); }
    void doMove(engine::Vector3 p, float duration, std::function<void()> cb, bool) override {
        // Recorded before the bounds apply, so moves holds the point asked for and pos the one
        // reached.
        moves.emplace_back(p, duration);
        CameraPos(p);
        if (cb) cb();
    }
    float DoOrthoSize(float s, float, engine::Ease, std::function<void()> cb) override {
        const float before = size;
        size = s;
        if (cb) cb();
        return before;
    }
    void ModifyCameraPosByDirection(engine::Vector3 d, float speed) override {
        CameraPos({pos.x + d.x * speed, pos.y + d.y * speed, pos.z});
    }

    engine::Camera* cam = nullptr;  // moved with the position when set
    engine::Vector3 pos{0, 0, -10};
    float z = -10;  // the controller keeps its own depth
    float size = 4;
    float4 zoom;
    bool paused = false;
    std::function<engine::Vector3(engine::Vector3)> bounds;
    int mask = 0;
    engine::CameraClearFlags flags = engine::CameraClearFlags::Skybox;
    engine::Color colour{};
    int dragKills = 0, tweenKills = 0;
    std::map<int, PositionListener> listeners;
    int nextId = 0;
    std::vector<std::pair<engine::Vector3, float>> moves;
};

class FakeWorldSwitcher final : public IIsoWorldSwitcher {
public:
    FakeWorldSwitcher() { SetCurrentIsoWorldSwitcher(this); }
    ~FakeWorldSwitcher() override {
        // Another switcher may have registered since, and clearing the slot then would unregister
        // that one.
        if (CurrentIsoWorldSwitcher() == this) SetCurrentIsoWorldSwitcher(nullptr);
    }
    IIsoBaseCamera* BaseCamera() const override { return &camera; }
    engine::Camera* HomeCamera() const override { return camera.cam; }
    void NeedCheckCamera(bool v) override { needCheckCamera = v; }
    void ResetRoomId() override { ++roomResets; }

    // mutable because BaseCamera() is const yet returns a pointer through which callers change the
    // camera.
    mutable FakeBaseCamera camera;
    bool needCheckCamera = true;
    int roomResets = 0;
};

}  // namespace home::scene_testing
