#pragma once
// One loaded world of the new home (the main world or a room): its block
// data, its renderer, the scene's terrain data proxy and the operator that
// every edit and query of the world goes through. The ready flag is set
// once the renderer first reports its objects ready and is cleared only by
// ResetWorldReadyState. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "home/render/world_renderer.h"
#include "home/scene_world/placement_flag_grid.h"
#include "home/terrain/terrain_runtime_data_proxy.h"
#include "home/world_data/world_data.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace home {

class INewHomeSystemDataManager;
class IsoTerrainEditController;
class IsoWorld;
class SceneWorldOperator;
class TerrainForbiddenZoneLinkManager;

class SceneWorld {
public:
    SceneWorld();
    virtual ~SceneWorld();
    SceneWorld(const SceneWorld&) = delete;
    SceneWorld& operator=(const SceneWorld&) = delete;

    virtual bool Valid() const { return _valid; }
    bool Init(int32_t worldId, int64_t userId, int64_t friendUserId, const WorldSettingData& setting, IsoWorld* isoWorld,
              engine::Camera* camera, std::optional<float2> beginPoint = std::nullopt);
    virtual void OnSwitchRoomEnter(int32_t roomId);
    virtual void OnSwitchRoomExit();
    virtual void Dispose();

    // The scene's frame steps.
    void Update();
    void LateUpdate();
    void CheckWorldStartReady();
    void ResetWorldReadyState() { _ready = false; }
    void Reset();
    void SetupTerrainForbiddenZoneLinkManager(TerrainForbiddenZoneLinkManager* manager);
    // The terrain edit controller whose late step the world runs each frame,
    // after its data and renderer; none clears it.
    void SetupTerrainEditController(IsoTerrainEditController* controller) { _terrainEditController = controller; }
    IsoTerrainEditController* TerrainEditController() const { return _terrainEditController; }

    bool Ready() const { return _ready; }
    home::WorldData* WorldData() const { return _worldData.get(); }
    WorldRenderer* Renderer() const { return _worldRenderer.get(); }
    SceneWorldOperator* Operator() const { return _worldOperator.get(); }
    IsoWorld* GetIsoWorld() const { return _isoWorld; }
    engine::Transform* IsoWorldTransform() const { return _isoWorldTransform; }
    ITerrainDataProxy* TerrainDataProxy() const { return _terrainDataProxy.get(); }
    TerrainForbiddenZoneLinkManager* ForbiddenZoneLinkManager() const { return _linkManager; }
    // The free-plot searches' kept answers.
    PlacementFlagGrid& PlacementGrid() { return _placementGrid; }

protected:
    virtual std::unique_ptr<home::WorldData> CreateWorldData();
    virtual void InitInternal() {}

private:
    // Disposed parts stay until the world goes (a disposed operator still
    // answers); the renderer and the proxy are destroyed before the data.
    std::unique_ptr<home::WorldData> _worldData;
    std::unique_ptr<SceneWorldOperator> _worldOperator;
    std::unique_ptr<WorldRenderer> _worldRenderer;
    std::unique_ptr<TerrainRuntimeDataProxy> _terrainDataProxy;
    IsoWorld* _isoWorld = nullptr;
    engine::Transform* _isoWorldTransform = nullptr;
    TerrainForbiddenZoneLinkManager* _linkManager = nullptr;
    IsoTerrainEditController* _terrainEditController = nullptr;
    PlacementFlagGrid _placementGrid;
    bool _ready = false;
    bool _valid = false;
};

// The server-backed world of the new home's scenes.
class DynamicSceneWorld final : public SceneWorld {
public:
    explicit DynamicSceneWorld(INewHomeSystemDataManager* dataManager) : _dataManager(dataManager) {}
    ~DynamicSceneWorld() override { Dispose(); }

protected:
    std::unique_ptr<home::WorldData> CreateWorldData() override;
    void InitInternal() override;

private:
    INewHomeSystemDataManager* _dataManager;
};

}  // namespace home
