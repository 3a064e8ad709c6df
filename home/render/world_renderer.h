#pragma once
// The display side of one home world: three instance object groups
// (terrain, wall, build, in that order) brought up one load pass per frame,
// the start-up state that says when the world around the view is shown,
// and the logic-to-screen conversions. Driven each frame after the world
// data's own step. Main thread only.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/vector.h"
#include "home/render/instance_object_group.h"
#include "home/world/home_world_registry.h"
#include "home/world/math_types.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace home {

class IsoWorld;
class WorldData;

enum class StartUpState : int32_t { Nil = 0, BlockReady = 1, InsObjectReady = 2 };

class WorldRenderer final : public IHomeWorldView {
public:
    static constexpr int InstanceObjectGroupCount = 3;

    WorldRenderer() = default;
    ~WorldRenderer() override { Dispose(); }
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    void Init(WorldData* worldData, IsoWorld* isoWorld, engine::Camera* camera, engine::Transform* root);
    void Update();
    void LateUpdate();
    void Dispose();
    void ResetStartUpState() { _startUpState = StartUpState::Nil; }

    bool GetGroupReadyState(ObjectBlockType type) const { return _groupReadyStates[static_cast<size_t>(type)]; }
    InstanceObjectGroup* GetInstanceObjectGroup(ObjectBlockType type) const {
        return _instanceObjectGroups[static_cast<size_t>(type)].get();
    }
    InstanceObjectGroup* BuildingObjectGroups() const { return GetInstanceObjectGroup(ObjectBlockType::Build); }

    engine::Vector3 LogicPosToScreenPos(float2 logic) const;
    float2 ScreenPosToLogicPos(engine::Vector3 screen) const;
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
    // Load passes the last Update ran (at most one), for the tool.
    int32_t LastFrameLoadPasses() const { return _lastLoads; }

private:
    WorldData* _worldData = nullptr;
    IsoWorld* _isoWorld = nullptr;
    engine::Camera* _camera = nullptr;
    engine::Transform* _root = nullptr;
    std::array<std::unique_ptr<InstanceObjectGroup>, InstanceObjectGroupCount> _instanceObjectGroups;
    std::array<bool, InstanceObjectGroupCount> _groupReadyStates{};
    bool _dynamic = false;
    home::StartUpState _startUpState = StartUpState::Nil;
    int32_t _lastLoads = 0;
    int32_t _registeredWorld = -1;
};

}  // namespace home
