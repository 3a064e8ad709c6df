#pragma once
// Receives every single tap on a home scene and routes it: to the
// custom-click adapters, to the function building under it (through the
// world's adapters), to the building outline, or to the locked zone under
// it. Each home scene (the main world and a room) carries one; only the
// one of the scene in front (the room once one is entered) acts. Main
// thread only.

#include <array>
#include <any>
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/vector.h"

namespace Core::TouchSystem {
struct Gesture;
}

namespace home {

class InstanceObject;
class SceneWorld;

// What the routing asks of the scene it sits on and of the world manager.
class IFuncObjClickScene {
public:
    virtual ~IFuncObjClickScene() = default;
    virtual bool PureMode() const { return false; }
    virtual bool HasSceneWorldController() const { return true; }
    // The edit controller is in edit mode or has a selection.
    virtual bool EditModeOrSelection() const { return false; }
    // Below 0: no room entered.
    virtual int32_t CurRoomId() const { return -1; }
    virtual bool IsMainWorld() const { return true; }
    virtual bool FriendAccess() const { return false; }
    virtual engine::Vector3 ScreenToWorld(engine::Vector3 screen) const { return screen; }
    virtual home::SceneWorld* SceneWorld() const = 0;
    virtual void ReloadBuildingOutLine(InstanceObject& /*object*/) {}
    virtual void DisposeBuildingOutLine() {}
};

class FuncObjClickManager : public engine::Component {
public:
    static constexpr uint64_t kFarmFieldConfigObjectId = 1400001010ull;
    static constexpr const char* Tag = "CustomClick";

    void Init(IFuncObjClickScene* scene) { _sceneWorldBehavior = scene; }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

    void OnSimpleTap(const Core::TouchSystem::Gesture& gesture);
    void CheckClickFuncObj(engine::Vector2 screenPosition);
    void SetForbiddenClick(bool forbidden) { _forbiddenClickFuncObj = forbidden; }
    bool ForbiddenClick() const { return _forbiddenClickFuncObj; }

    // While set, a tap unlocks the zone under it instead of routing; the
    // scripts decide when to set it.
    bool DebugForceForbiddenZoneUnlock() const { return _debugForceForbiddenZoneUnlock; }
    void DebugForceForbiddenZoneUnlock(bool on);

private:
    IFuncObjClickScene* _sceneWorldBehavior = nullptr;
    std::array<std::any, 3> _eventData;
    bool _debugForceForbiddenZoneUnlock = false;
    bool _forbiddenClickFuncObj = false;
    int _tapHandle = 0;
};

}  // namespace home
