/*
 * Brings a home world's instance objects up in steps and keeps them running. Update waits for the
 * blocks in the load box, then takes the groups in order and stops at the first one not ready, so
 * later groups wait for earlier ones. LateUpdate runs the objects' sub-updates and draws the
 * foundations. Both remember the counters they last worked from and skip repeated work while these
 * stand still. Init must come first, and Dispose takes the world out of the registry before
 * tearing the groups down.
 */
#include "home/render/world_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "home/edit/iso_world.h"
#include "home/terrain/terrain_road_builder.h"
#include "home/terrain/terrain_runtime_data_proxy.h"
#include "home/terrain/terrain_surface_builder.h"
#include "home/world_data/asset_object.h"
#include "home/world_data/world_data.h"

namespace home {

WorldRenderer::WorldRenderer() = default;

// Defined here because destroying the unique_ptr members needs their complete types, which the
// header only declares.
WorldRenderer::~WorldRenderer() { Dispose(); }

ITerrainDataProxy* WorldRenderer::TerrainDataProxy() const { return _terrainDataProxy.get(); }

void WorldRenderer::Init(WorldData* worldData, IsoWorld* isoWorld, engine::Camera* camera, engine::Transform* root) {
    _worldData = worldData;
    _isoWorld = isoWorld;
    _camera = camera;
    _cameraTrf = camera != nullptr ? camera->transform() : nullptr;
    _root = root;
    // A new start: what an earlier world reached says nothing about this one.
    _startUpState = StartUpState::Nil;
    _viewBoxKey.known = false;
    _groupPassKey.known = false;
    _updaterKey.known = false;
    if (worldData != nullptr) {
        _registeredWorld = worldData->WorldID();
        HomeWorldRegistry::Add(_registeredWorld, this);
        // Both builders below keep working through this one proxy, so it is created before them
        // and has to outlive them.
        _terrainDataProxy = std::make_unique<TerrainRuntimeDataProxy>(*worldData);
        _surfaceBuilder = std::make_unique<TerrainSurfaceBuilder>();
        _surfaceBuilder->Init(_terrainDataProxy.get());
        _roadBuilder = std::make_unique<TerrainRoadBuilder>();
        _roadBuilder->Init(_terrainDataProxy.get());
    }
    for (int t = 0; t < InstanceObjectGroupCount; ++t) {
        auto g = std::make_unique<InstanceObjectGroup>();
        // The groups share one change counter and receive its address, so a change in any of them
        // can invalidate the cached passes here.
        g->Init(static_cast<ObjectBlockType>(t), worldData, this, root, &_groupSetChanges);
        _instanceObjectGroups[static_cast<size_t>(t)] = std::move(g);
        _groupReadyStates[static_cast<size_t>(t)] = false;
    }
}

void WorldRenderer::InitMeshRenderer(MeshModifier* meshModifier, IFoundationDrawer* foundationRenderer) {
    _foundationRenderer = foundationRenderer;
    if (foundationRenderer != nullptr) foundationRenderer->InitDrawer(_root, meshModifier);
    _foundationReady = foundationRenderer != nullptr;
}

int4 WorldRenderer::GetViewLogicSize() const {
    if (_worldData == nullptr || _camera == nullptr || _cameraTrf == nullptr || _isoWorld == nullptr) return {};
    const float4 view = Utility::GetViewFrustumMinMax(*_camera, *_cameraTrf, {0, 0, 0});
    const engine::Vector3 corner = _isoWorld->ScreenToIso({view.x, view.y});
    // The larger side makes the box square around the centre. A corner at (6, -3) gives a = 6, and
    // the points (-5.5, -5.5) and (6.5, 6.5) are then turned into cells.
    const float a = std::max(std::fabs(corner.x), std::fabs(corner.y));
    const WorldSetting& s = _worldData->Setting();
    const int2 lo = s.WorldPosToLogicGrid(s.LogicPosToWorldPos({0.5f - a, 0.5f - a}));
    const int2 hi = s.WorldPosToLogicGrid(s.LogicPosToWorldPos({a + 0.5f, a + 0.5f}));
    return {lo.x, lo.y, hi.x, hi.y};
}

int4 WorldRenderer::GetViewLogicAABB(float2 centre, int4 size) const {
    if (_worldData == nullptr) return {};
    const int2 c = _worldData->Setting().LogicPosToLogicGrid(centre);
    // `size` holds offsets, not lengths: centre cell (20, 30) with (-6, -6, 6, 6) gives (14, 24,
    // 26, 36).
    return {c.x + size.x, c.y + size.y, c.x + size.z, c.y + size.w};
}

float2 WorldRenderer::GetLogicGridCameraPosition() const {
    return _cameraTrf != nullptr ? ScreenPosToLogicPos(_cameraTrf->position()) : float2{};
}

void WorldRenderer::Update() {
    _lastLoads = 0;
    if (_worldData == nullptr) return;
    _viewLogicSize = _camera != nullptr ? GetViewLogicSize() : int4{};
    const float2 centre = _worldData->CenterPoint();
    const int32_t gridSize = _worldData->Setting().SettingData().gridSize;
    if (!_viewBoxKey.known || !(centre == _viewBoxKey.centre) || !(_viewLogicSize == _viewBoxKey.size) ||
        gridSize != _viewBoxKey.gridSize) {
        _viewLogicAABB = GetViewLogicAABB(centre, _viewLogicSize);
        _viewBoxKey = {true, centre, _viewLogicSize, gridSize};
    }
    const int4 load = _worldData->LoadAABB();
    // This gate is passed once per start: after BlockReady the blocks are not asked again until
    // Init or ResetStartUpState puts the state back to Nil.
    if (_startUpState == StartUpState::Nil) {
        if (!_worldData->WorldBlockInitReady()) return;
        for (int t = 0; t < InstanceObjectGroupCount; ++t)
            if (!_worldData->IsBlockAllReadyInView(load, static_cast<ObjectBlockType>(t))) return;
        _startUpState = StartUpState::BlockReady;
    }
    const uint64_t stamp = _worldData->BlockStateStamp(), generation = AssetObject::StateGeneration();
    GroupPassKey& key = _groupPassKey;
    if (key.known && key.blockStamp == stamp && key.assetGeneration == generation &&
        key.setChanges == _groupSetChanges && key.load == load && key.startUpState == _startUpState)
        return;
    // Stored before the groups run. If the pass itself moves a counter, the key no longer matches
    // and the next frame runs the pass again.
    key = {true, load, stamp, generation, _groupSetChanges, _startUpState};
    for (int t = 0; t < InstanceObjectGroupCount; ++t) {
        InstanceObjectGroup& g = *_instanceObjectGroups[static_cast<size_t>(t)];
        bool& ready = _groupReadyStates[static_cast<size_t>(t)];
        if (g.IsInCache(load)) {
            ready = g.InstanceObjectAllReady();
        } else {
            // A load leaves the group not ready, which ends the pass below; that is what limits a
            // frame to one load.
            g.LoadInstanceObject(load);
            ++_lastLoads;
            ready = false;
            g.UnloadInstanceObject(_worldData->UnloadAABB());
            // The loaded group has to be looked at again next frame even if no counter moves.
            key.known = false;
        }
        // A cached group that is still waiting leaves the key known, so later frames skip the pass
        // until a counter, the load box or the start-up state changes.
        if (!ready) return;
    }
    if (_startUpState == StartUpState::BlockReady) _startUpState = StartUpState::InsObjectReady;
    // The state the pass ends in: the same pass from there changes nothing.
    key.startUpState = _startUpState;
}

void WorldRenderer::LateUpdate() {
    const uint64_t generation = AssetObject::StateGeneration();
    if (_updaterKey.known && _updaterKey.assetGeneration == generation && _updaterKey.setChanges == _groupSetChanges) {
        // Group by group as each would walk its own list; once a sub-update
        // moved what the lists hang on, the groups after it check for themselves.
        size_t i = 0;
        int t = 0;
        for (; t < InstanceObjectGroupCount; ++t) {
            // With i at 0 no sub-update has run yet, so the values compared on entry still hold.
            if (i != 0 && (AssetObject::StateGeneration() != generation || _groupSetChanges != _updaterKey.setChanges))
                break;
            // Ends of {4, 4, 9} give the first group entries 0 to 3, the second none and the third
            // 4 to 8.
            for (const size_t end = _updaterEnds[static_cast<size_t>(t)]; i < end; ++i) _updaters[i]->Update();
        }
        if (t < InstanceObjectGroupCount) {
            _updaterKey.known = false;
            // `t` is the first group not walked yet, so no group is updated twice or left out in
            // this frame.
            for (; t < InstanceObjectGroupCount; ++t)
                if (const auto& g = _instanceObjectGroups[static_cast<size_t>(t)]) g->UpdateInstanceObj();
        }
    } else {
        for (const auto& g : _instanceObjectGroups)
            if (g) g->UpdateInstanceObj();
        TakeUpdaters();
    }
    if (_dynamic && _foundationReady && _foundationRenderer != nullptr)
        if (InstanceObjectGroup* build = BuildingObjectGroups()) _foundationRenderer->DrawFoundation(*build);
}

void WorldRenderer::TakeUpdaters() {
    // Stays false until all groups are taken, so a list left half filled by the early return is
    // not walked.
    _updaterKey.known = false;
    _updaters.clear();
    for (int t = 0; t < InstanceObjectGroupCount; ++t) {
        if (const auto& g = _instanceObjectGroups[static_cast<size_t>(t)]) {
            // A sub-update moved the state after this group's scan: its list is not the next one.
            if (!g->ScanCurrent()) return;
            _updaters.insert(_updaters.end(), g->Updaters().begin(), g->Updaters().end());
        }
        // Written for a null group too; its end equals the previous one, which makes its range
        // empty.
        _updaterEnds[static_cast<size_t>(t)] = static_cast<uint32_t>(_updaters.size());
    }
    _updaterKey = {true, AssetObject::StateGeneration(), _groupSetChanges};
}

// May run again, as the destructor does after an explicit call: the world id is then -1 and the
// groups are null.
void WorldRenderer::Dispose() {
    if (_registeredWorld >= 0) HomeWorldRegistry::Remove(_registeredWorld, this);
    _registeredWorld = -1;
    _worldData = nullptr;
    _viewBoxKey.known = false;
    _groupPassKey.known = false;
    _updaterKey.known = false;
    _updaters.clear();
    _camera = nullptr;
    _cameraTrf = nullptr;
    for (int t = 0; t < InstanceObjectGroupCount; ++t) {
        if (auto& g = _instanceObjectGroups[static_cast<size_t>(t)]) g->Dispose();
        _instanceObjectGroups[static_cast<size_t>(t)].reset();
        _groupReadyStates[static_cast<size_t>(t)] = false;
    }
    // After the groups: recycled terrain objects no longer reach them.
    _roadBuilder.reset();
    // The builders go before the proxy they were initialised with.
    _surfaceBuilder.reset();
    _terrainDataProxy.reset();
}

engine::Vector3 WorldRenderer::LogicPosToScreenPos(float2 logic) const {
    if (_worldData == nullptr || _isoWorld == nullptr) return {};
    const float2 w = _worldData->Setting().LogicPosToWorldPos(logic);
    // Logic positions lie on the ground plane, so the iso height is 0; ScreenPosToLogicPos
    // likewise drops the height on the way back.
    const engine::Vector2 s = _isoWorld->IsoToScreen({w.x, w.y, 0});
    return {s.x, s.y, 0};
}

float2 WorldRenderer::ScreenPosToLogicPos(engine::Vector3 screen) const {
    if (_worldData == nullptr || _isoWorld == nullptr) return {};
    const engine::Vector3 i = _isoWorld->ScreenToIso({screen.x, screen.y});
    return _worldData->Setting().WorldPosToLogicPos({i.x, i.y});
}

}  // namespace home
