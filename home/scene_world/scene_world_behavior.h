#pragma once
// The new home's main (outdoor) world scene: the scene base with the
// locked-zone links and a camera bounds function that keeps the view inside
// the world's visit area (the whole world plus one cell when the setting has
// none). A friend's home has the bounds from the start; the own home only
// while editing or selecting.

#include <memory>

#include "engine/object.h"
#include "home/features/func_obj_click_manager.h"
#include "home/scene_world/isometric_scene_base.h"

namespace home {

class SceneFuncObjClickScene;
class TerrainForbiddenZoneLinkManager;

class SceneWorldBehavior final : public IsometricSceneBase {
public:
    bool InitCamera(bool needSetZoom) override;
    void InitSubSystem() override;
    void UpdateViewPosition() override;
    void Dispose() override;
    engine::Vector3 BoundsDetection(engine::Vector3 target) const;
    // Taps on function buildings; nothing before the click router exists.
    void SetForbiddenClick(bool v);
    // Taps force zones open while set; nothing before the click router exists.
    void DebugForceForbiddenZoneUnlock(bool v);
    bool ForbiddenClick() const { return _forbiddenClick; }
    bool ForceForbiddenZoneUnlock() const { return _debugForceUnlock; }
    TerrainForbiddenZoneLinkManager* LinkManager() const { return _terrainForbiddenZoneLinkManager.get(); }
    // The click router of the function buildings, added by InitSubSystem.
    FuncObjClickManager* ClickRouter() const { return _router.get(); }
    SceneWorldBehavior();
    ~SceneWorldBehavior() override;

protected:
    void Awake() override;

private:
    std::unique_ptr<TerrainForbiddenZoneLinkManager> _terrainForbiddenZoneLinkManager;
    std::unique_ptr<SceneFuncObjClickScene> _clickScene;
    engine::ObjectRef<FuncObjClickManager> _router;
    bool _clickRouter = false;
    bool _forbiddenClick = false;
    bool _debugForceUnlock = false;
};

}  // namespace home
