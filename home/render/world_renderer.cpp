#include "home/render/world_renderer.h"

#include "home/edit/iso_world.h"
#include "home/world/world_data.h"

namespace home {

void WorldRenderer::Init(WorldData* worldData, IsoWorld* isoWorld, engine::Camera* camera, engine::Transform* root) {
    _worldData = worldData;
    _isoWorld = isoWorld;
    _camera = camera;
    _root = root;
    if (worldData != nullptr) {
        _registeredWorld = worldData->WorldID();
        HomeWorldRegistry::Add(_registeredWorld, this);
    }
    for (int t = 0; t < InstanceObjectGroupCount; ++t) {
        auto g = std::make_unique<InstanceObjectGroup>();
        g->Init(static_cast<ObjectBlockType>(t), worldData, this, root);
        _instanceObjectGroups[static_cast<size_t>(t)] = std::move(g);
        _groupReadyStates[static_cast<size_t>(t)] = false;
    }
}

void WorldRenderer::Update() {
    _lastLoads = 0;
    if (_worldData == nullptr) return;
    const int4 load = _worldData->LoadAABB(), unload = _worldData->UnloadAABB();
    if (_startUpState == StartUpState::Nil) {
        if (!_worldData->WorldBlockInitReady()) return;
        for (int t = 0; t < InstanceObjectGroupCount; ++t)
            if (!_worldData->IsBlockAllReadyInView(load, static_cast<ObjectBlockType>(t))) return;
        _startUpState = StartUpState::BlockReady;
    }
    for (int t = 0; t < InstanceObjectGroupCount; ++t) {
        InstanceObjectGroup& g = *_instanceObjectGroups[static_cast<size_t>(t)];
        bool& ready = _groupReadyStates[static_cast<size_t>(t)];
        if (g.IsInCache(load)) {
            ready = g.InstanceObjectAllReady();
        } else {
            g.LoadInstanceObject(load);
            ++_lastLoads;
            ready = false;
            g.UnloadInstanceObject(unload);
        }
        if (!ready) return;
    }
    if (_startUpState == StartUpState::BlockReady) _startUpState = StartUpState::InsObjectReady;
}

void WorldRenderer::LateUpdate() {
    for (const auto& g : _instanceObjectGroups)
        if (g) g->UpdateInstanceObj();
}

void WorldRenderer::Dispose() {
    if (_registeredWorld >= 0) HomeWorldRegistry::Remove(_registeredWorld, this);
    _registeredWorld = -1;
    _worldData = nullptr;
    _camera = nullptr;
    for (int t = 0; t < InstanceObjectGroupCount; ++t) {
        if (auto& g = _instanceObjectGroups[static_cast<size_t>(t)]) g->Dispose();
        _instanceObjectGroups[static_cast<size_t>(t)].reset();
        _groupReadyStates[static_cast<size_t>(t)] = false;
    }
}

engine::Vector3 WorldRenderer::LogicPosToScreenPos(float2 logic) const {
    if (_worldData == nullptr || _isoWorld == nullptr) return {};
    const float2 w = _worldData->Setting().LogicPosToWorldPos(logic);
    const engine::Vector2 s = _isoWorld->IsoToScreen({w.x, w.y, 0});
    return {s.x, s.y, 0};
}

float2 WorldRenderer::ScreenPosToLogicPos(engine::Vector3 screen) const {
    if (_worldData == nullptr || _isoWorld == nullptr) return {};
    const engine::Vector3 i = _isoWorld->ScreenToIso({screen.x, screen.y});
    return _worldData->Setting().WorldPosToLogicPos({i.x, i.y});
}

}  // namespace home
