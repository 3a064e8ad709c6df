#pragma once
// The terrain edit mode's handlers: surfaces, roads and floors (each checks
// a cell against the buildings standing on it, paints through the world's
// terrain builders and at the end commits or reverts the changed blocks),
// and the two scopes that mark the touched cells with an overlay, one mesh
// per block at the depth of its terrain object, the demolition scope
// holding road erasing back until the mode ends. Main thread only.

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/color.h"
#include "engine/renderer.h"
#include "home/edit/iso_terrain_edit_controller.h"
#include "home/terrain/terrain_surface_builder.h"

namespace engine {
class Transform;
}

namespace home {

class SceneWorld;

class IsoTerrainSurfaceEditHandler final : public IIsoTerrainEditHandler {
public:
    void Init(SceneWorldManager* manager, IsoCameraController* camera, IsometricSceneBase* scene) override;
    void BeginEdit(uint64_t objectId) override;
    void EndEdit(bool confirm) override;
    EditError CanEdit(int2 cell) override;
    void ProcessEdit(int2 cell) override;
    void ForceEraceEdit(int2) override {}
    void BatchProcessEdit(const std::vector<int2>& cells) override;
    void Dispose() override;

private:
    bool Paints() const;
    SceneWorldManager* _manager = nullptr;
    IsometricSceneBase* _scene = nullptr;
    uint64_t _objectId = 0;
    TerrainSurfaceType _surfaceType = TerrainSurfaceType::None;
};

class IsoTerrainRoadEditHandler final : public IIsoTerrainEditHandler {
public:
    void Init(SceneWorldManager* manager, IsoCameraController* camera, IsometricSceneBase* scene) override;
    void BeginEdit(uint64_t objectId) override;
    void EndEdit(bool confirm) override;
    EditError CanEdit(int2 cell) override;
    void ProcessEdit(int2 cell) override;
    void ForceEraceEdit(int2 cell) override;
    void BatchProcessEdit(const std::vector<int2>& cells) override;
    void Dispose() override;

    int2 RoadSize() const { return _roadSize; }

private:
    // The target's road main type when its object type maps to a road or floor.
    std::optional<TerrainRoadMainType> ValidTarget() const;
    void Set(int2 cell, int32_t subType);
    SceneWorldManager* _manager = nullptr;
    IsometricSceneBase* _scene = nullptr;
    uint64_t _objectId = 0;
    TerrainRoadMainType _mainType = TerrainRoadMainType::None;
    int32_t _subType = -1;
    int2 _roadSize{1, 1};
};

// The cells touched in one edit and their overlay.
class IsoTerrainSurafceEditScopeHandler : public IIsoTerrainEditScopeHandler {
public:
    struct MeshData {
        std::shared_ptr<engine::Mesh> mesh;
        engine::Transform* isoObjectTransform = nullptr;
    };

    IsoTerrainSurafceEditScopeHandler();
    ~IsoTerrainSurafceEditScopeHandler() override { Dispose(); }
    void Init(SceneWorldManager* manager, IsoCameraController* camera, IsometricSceneBase* scene) override;
    void SetSize(int2 size) override { _size = size; }
    void BeginEdit() override { _editing = true; }
    void EndEdit() override;
    TerrainEditScopeResult ProcessEdit(int2 cell) override;
    bool IsLogicGridEditing(int2 cell) const override;
    std::optional<std::vector<int2>> GetBatchLogicGrids() const override { return std::nullopt; }
    void Update() override;
    void Dispose() override;

    void OnRenderBlockTerrain(int4 box, engine::Transform* transform);
    void OnDestroyRenderBlockTerrain(int4 box);

    const std::unordered_map<uint64_t, MeshData>& Meshes() const { return _meshes; }
    int32_t Rebuilds() const { return _rebuilds; }
    size_t MarkedCount() const;
    bool Editing() const { return _editing; }

    engine::Color placeColor{0.2f, 0.8f, 0.3f, 0.5f};
    engine::Color demolitionColor{0.9f, 0.2f, 0.2f, 0.5f};
    // The square, colours and material the overlay draws with.
    void SetAsset(std::shared_ptr<const IsoTerrainEditScopeAsset> asset);
    const engine::Material* DrawMaterial() const { return _material.get(); }

protected:
    virtual bool Demolition() const { return false; }
    virtual TerrainEditScopeResult Marked() { return TerrainEditScopeResult::Edit; }
    virtual void Forget() {}
    virtual const engine::Color& Colour() const { return placeColor; }
    // A cell marked for the first time.
    virtual void FirstMarked(int2) {}

private:
    void Rebuild();
    SceneWorld* World() const;

    IsometricSceneBase* _scene = nullptr;
    std::map<int32_t, std::map<int32_t, engine::Transform*>> _cells;
    std::unordered_map<uint64_t, MeshData> _meshes;
    std::shared_ptr<const IsoTerrainEditScopeAsset> _asset;
    std::shared_ptr<engine::Mesh> _template;
    std::shared_ptr<engine::Material> _material;
    int2 _size{1, 1};
    int _layer = -1;
    bool _editing = false;
    bool _dirty = false;
    int32_t _rebuilds = 0;
    std::vector<uint32_t> _observers;
};

class IsoTerrainRoadDemolitionEditScopeHandler final : public IsoTerrainSurafceEditScopeHandler {
public:
    std::optional<std::vector<int2>> GetBatchLogicGrids() const override { return _order; }
    void EndEdit() override {
        _order.clear();
        IsoTerrainSurafceEditScopeHandler::EndEdit();
    }

protected:
    TerrainEditScopeResult Marked() override { return TerrainEditScopeResult::WaitBatch; }
    const engine::Color& Colour() const override { return demolitionColor; }
    bool Demolition() const override { return true; }
    void FirstMarked(int2 cell) override { _order.push_back(cell); }

private:
    std::vector<int2> _order;
};

}  // namespace home
