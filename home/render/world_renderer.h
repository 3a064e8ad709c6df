#pragma once
// The display side of one home world: three instance object groups
// (terrain, wall, build, in that order) brought up one load pass per frame,
// the start-up state that says when the world around the view is shown,
// and the logic-to-screen conversions. Driven each frame after the world
// data's own step. Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/vector.h"
#include "home/render/instance_object_group.h"
#include "home/world_data/home_world_registry.h"
#include "home/world_data/math_types.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace home {

class ITerrainDataProxy;
class IsoWorld;
class TerrainRoadBuilder;
class TerrainRuntimeDataProxy;
class TerrainSurfaceBuilder;
class WorldData;

enum class StartUpState : int32_t { Nil = 0, BlockReady = 1, InsObjectReady = 2 };

class InstanceObjectGroup;
class MeshModifier;

// What draws the building foundations of the player's own world each late
// frame (the UI's foundation renderer).
class IFoundationDrawer {
public:
    virtual ~IFoundationDrawer() = default;
    virtual void InitDrawer(engine::Transform* root, MeshModifier* meshModifier) = 0;
    virtual void DrawFoundation(const InstanceObjectGroup& group) = 0;
};

class WorldRenderer final : public IHomeWorldView {
public:
    static constexpr int InstanceObjectGroupCount = 3;

    WorldRenderer();
    ~WorldRenderer() override;
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    void Init(WorldData* worldData, IsoWorld* isoWorld, engine::Camera* camera, engine::Transform* root);
    // Once, by the scene: the foundation drawer, set up under the root with the mesh builder.
    void InitMeshRenderer(MeshModifier* meshModifier, IFoundationDrawer* foundationRenderer);
    void Update();
    void LateUpdate();
    void Dispose();
    void ResetStartUpState() { _startUpState = StartUpState::Nil; }

    bool GetGroupReadyState(ObjectBlockType type) const { return _groupReadyStates[static_cast<size_t>(type)]; }
    InstanceObjectGroup* GetInstanceObjectGroup(ObjectBlockType type) const {
        return _instanceObjectGroups[static_cast<size_t>(type)].get();
    }
    InstanceObjectGroup* BuildingObjectGroups() const { return GetInstanceObjectGroup(ObjectBlockType::Build); }

    // The view's half extent in cells around the centre, from the camera's
    // view rectangle taken through the iso projection (zero without a camera).
    int4 GetViewLogicSize() const;
    int4 GetViewLogicAABB(float2 centre, int4 size) const;
    int4 ViewLogicSize() const { return _viewLogicSize; }
    int4 ViewLogicAabb() const { return _viewLogicAABB; }
    // The logic position under the camera.
    float2 GetLogicGridCameraPosition() const;
    bool FoundationReady() const { return _foundationReady; }

    engine::Vector3 LogicPosToScreenPos(float2 logic) const;
    float2 ScreenPosToLogicPos(engine::Vector3 screen) const;
    engine::Camera* Camera() const { return _camera; }
    // The registry's view of this world (entered by Init, left by Dispose).
    float3 LogicPosToScreen(float2 logic) const override {
        const engine::Vector3 s = LogicPosToScreenPos(logic);
        return {s.x, s.y, s.z};
    }
    float2 ScreenToLogicPos(float3 screen) const override { return ScreenPosToLogicPos({screen.x, screen.y, screen.z}); }

    home::StartUpState StartUpState() const { return _startUpState; }
    bool Dynamic() const { return _dynamic; }
    void Dynamic(bool d) { _dynamic = d; }
    WorldData* World() const { return _worldData; }
    engine::Transform* Root() const { return _root; }
    IsoWorld* GetIsoWorld() const { return _isoWorld; }
    // The terrain objects' data proxy and builders over this world's blocks
    // (null before Init and after Dispose).
    ITerrainDataProxy* TerrainDataProxy() const;
    TerrainSurfaceBuilder* SurfaceBuilder() const { return _surfaceBuilder.get(); }
    TerrainRoadBuilder* RoadBuilder() const { return _roadBuilder.get(); }
    // Load passes the last Update ran (at most one), for the tool.
    int32_t LastFrameLoadPasses() const { return _lastLoads; }

private:
    WorldData* _worldData = nullptr;
    IsoWorld* _isoWorld = nullptr;
    engine::Camera* _camera = nullptr;
    engine::Transform* _cameraTrf = nullptr;
    engine::Transform* _root = nullptr;
    int4 _viewLogicSize, _viewLogicAABB;
    IFoundationDrawer* _foundationRenderer = nullptr;
    bool _foundationReady = false;
    // Moved by each group whenever its streamed set may have changed.
    uint64_t _groupSetChanges = 0;
    std::array<std::unique_ptr<InstanceObjectGroup>, InstanceObjectGroupCount> _instanceObjectGroups;
    std::array<bool, InstanceObjectGroupCount> _groupReadyStates{};
    bool _dynamic = false;
    home::StartUpState _startUpState = StartUpState::Nil;
    int32_t _lastLoads = 0;
    // The view box's inputs when it was last worked out: the same centre,
    // size and cell size give the same box.
    struct ViewBoxKey {
        bool known = false;
        float2 centre;
        int4 size;
        int32_t gridSize = 0;
    };
    ViewBoxKey _viewBoxKey;
    // What the last group pass that loaded nothing started from, with the
    // start-up state it ended in. Its answers hang on these alone (each
    // group's checks are cached on the same values), so while they stand
    // the pass is skipped.
    struct GroupPassKey {
        bool known = false;
        int4 load;
        uint64_t blockStamp = 0, assetGeneration = 0, setChanges = 0;
        home::StartUpState startUpState = StartUpState::Nil;
    };
    GroupPassKey _groupPassKey;
    // The groups' sub-update lists side by side (group t's end at
    // `_updaterEnds[t]`), taken when every group's scan stood at these
    // values; while they stand, a late frame walks them without asking the
    // groups.
    struct UpdaterKey {
        bool known = false;
        uint64_t assetGeneration = 0, setChanges = 0;
    };
    UpdaterKey _updaterKey;
    std::vector<InstanceObject*> _updaters;
    std::array<uint32_t, InstanceObjectGroupCount> _updaterEnds{};
    void TakeUpdaters();
    int32_t _registeredWorld = -1;
    std::unique_ptr<TerrainRuntimeDataProxy> _terrainDataProxy;
    std::unique_ptr<TerrainSurfaceBuilder> _surfaceBuilder;
    std::unique_ptr<TerrainRoadBuilder> _roadBuilder;
};

}  // namespace home
