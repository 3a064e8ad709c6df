#pragma once
// Switches limited-time activity furniture of the story world on or off, and
// holds a switch back while the furniture is on screen so that nothing pops
// in or out in front of the player: a held-back switch is applied once the
// furniture has left the main camera's view (checked once a second).
// A registry service; main thread only.

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "engine/camera.h"
#include "engine/object.h"
#include "runtime/core/singleton_instance_base.h"

namespace storyworld {

class HomeClickMgr;
class IsometricWorld;

// The loaded story world and its click manager.
struct ActivityWorldContext {
    IsometricWorld* world = nullptr;
    HomeClickMgr* clicks = nullptr;
};

class ActivityFurnitureController : public Global::SingletonInstanceBase {
public:
    // The world loaded now, asked at each use; the story world's entry sets
    // it with the world it attaches and clears it when the world goes, so a
    // request after that finds no world (none set: no world).
    static inline std::function<ActivityWorldContext()> currentWorld;
    static ActivityWorldContext CurrentWorld() { return currentWorld ? currentWorld() : ActivityWorldContext{}; }
    static constexpr float CheckInterval = 1.0f;

    void Init() override;
    void OnDestroy() override { ClearData(); }
    bool IsInitialized() const override { return _isInitialized; }
    void Update() override;

    bool HaveWorld() const;
    // Switches at once; a fid of another world is switched too.
    void ChangeFurnitureState(int64_t furnitureId, bool isShow = true);
    // With checkView a furniture on screen waits until it is out of view.
    // Either request drops the fid from the other direction's queue, so the
    // last request wins. A fid of another world is ignored.
    void ShowFurniture(int64_t furnitureId, bool checkView, int32_t activityId);
    void DestroyFurniture(int64_t furnitureId, bool checkView);
    // Furniture without a tap object or collider cannot be seen: logged once
    // per fid and answered false, so its switch is not held back for ever.
    bool IsFurnitureInView(int64_t fid);
    void ClearData();

    engine::Camera* mainCamera();
    void SetMainCamera(engine::Camera* camera) { _mainCamera = camera; }

    const std::vector<int64_t>& WaitShowList() const { return waitShowList; }
    const std::vector<int64_t>& WaitDestroyList() const { return waitDestroyList; }

private:
    void Request(int64_t fid, bool checkView, bool show);
    void CheckList(std::vector<int64_t>& list, bool show);

    bool _isInitialized = false;
    float lastCheckTime = 0;
    std::vector<int64_t> waitShowList;
    std::vector<int64_t> waitDestroyList;
    engine::ObjectRef<engine::Camera> _mainCamera;
    std::set<int64_t> _reportedUnseeable;
};

}  // namespace storyworld
