#pragma once
// The terrain edit mode of the new home: paints surfaces, lays roads and
// floors and erases roads cell by cell under the finger. A touch starting
// on a cell the world refuses moves the camera instead; every refused cell
// raises PlaceTerrainError (12601: object id, terrain type, EditError). The
// handlers change the terrain at once and commit or revert every changed
// block when the mode ends; the scope handlers mark the touched cells with
// an overlay, one mesh per block, and hold road erasing back until the end.
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/vector.h"
#include "home/scene_world/edit_error.h"
#include "home/terrain/terrain_road_builder.h"
#include "home/world_data/math_types.h"
#include "runtime/input/gesture.h"

namespace home {

class IsoCameraController;
class IsoEditController;
class IsometricSceneBase;
class SceneWorldManager;

class IIsoTerrainEditHandler {
public:
    virtual ~IIsoTerrainEditHandler() = default;
    virtual void Init(SceneWorldManager* manager, IsoCameraController* camera, IsometricSceneBase* scene) = 0;
    virtual void BeginEdit(uint64_t objectId) = 0;
    virtual void EndEdit(bool confirm) = 0;
    virtual EditError CanEdit(int2 cell) = 0;
    virtual void ProcessEdit(int2 cell) = 0;
    virtual void ForceEraceEdit(int2 cell) = 0;
    virtual void BatchProcessEdit(const std::vector<int2>& cells) = 0;
    virtual void Dispose() = 0;
};

enum class TerrainEditScopeResult : int32_t { None = 0, Edit = 1, Erace = 2, WaitBatch = 3 };

class IsoTerrainEditScopeAsset;

class IIsoTerrainEditScopeHandler {
public:
    virtual ~IIsoTerrainEditScopeHandler() = default;
    virtual void Init(SceneWorldManager* manager, IsoCameraController* camera, IsometricSceneBase* scene) = 0;
    virtual void SetSize(int2 size) = 0;
    virtual void BeginEdit() = 0;
    virtual void EndEdit() = 0;
    virtual TerrainEditScopeResult ProcessEdit(int2 cell) = 0;
    virtual bool IsLogicGridEditing(int2 cell) const = 0;
    virtual std::optional<std::vector<int2>> GetBatchLogicGrids() const = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
};

class IsoTerrainEditController {
public:
    static constexpr uint32_t kPlaceTerrainError = 12601;
    static constexpr float CameraEdgeMoveSpeed = 0.5f;
    using Gesture = Core::TouchSystem::Gesture;

    IsoTerrainEditController() = default;
    ~IsoTerrainEditController() { Dispose(); }
    IsoTerrainEditController(const IsoTerrainEditController&) = delete;
    IsoTerrainEditController& operator=(const IsoTerrainEditController&) = delete;

    // Binds to the scene entered; the object edit mode is switched off while terrain is edited.
    void Init(IsoCameraController* camera, IsometricSceneBase* scene, IsoEditController* objectEdit);
    bool BeginEdit(uint64_t objectId);
    void EndEdit(bool confirm);
    // The per-frame step: edge scrolling while painting and the overlay.
    void Update();
    void Dispose();

    void OnTouchStart(const Gesture& g);
    void OnTouchEnd(const Gesture& g);
    void OnDrag(const Gesture& g);

    // The cell under a screen point, snapped to the road tile for roads.
    std::optional<int2> ScreenToCell(engine::Vector2 screen) const;

    bool isEditing = false;
    bool isPlacing = false;
    uint64_t targetObjectID = 0;
    TerrainTypeID targetTerrainTypeID = TerrainTypeID::None;

    IIsoTerrainEditScopeHandler* ScopeHandler() const { return _scope; }

private:
    void ProcessTouchPoint(engine::Vector2 screen);
    void ApplyCamera(bool valid);
    void Subscribe();
    void Unsubscribe();

    IsometricSceneBase* _scene = nullptr;
    IsoCameraController* _camera = nullptr;
    IsoEditController* _objectEdit = nullptr;
    SceneWorldManager* _manager = nullptr;
    std::map<int32_t, std::unique_ptr<IIsoTerrainEditHandler>> _handlers;
    IIsoTerrainEditHandler* _handler = nullptr;
    std::map<int32_t, std::unique_ptr<IIsoTerrainEditScopeHandler>> _scopes;
    IIsoTerrainEditScopeHandler* _scope = nullptr;
    std::shared_ptr<const IsoTerrainEditScopeAsset> _scopeAsset;
    engine::Vector3 _inputPos{};
    std::vector<std::pair<Core::TouchSystem::EvtType, int>> _handles;
};

}  // namespace home
