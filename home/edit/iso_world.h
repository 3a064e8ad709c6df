#pragma once
// One scene's iso world: the isometric projection between iso points and 2D
// scene points, the quad tree of its objects' screen rectangles, and the
// depth order of their nodes. After each frame (or when the scene calls
// ManualLateUpdate) the screen solver files changed rectangles, the sorting
// solver orders the objects back to front and gives their nodes depths, and
// the warning solver reports scaled nodes. Main thread.

#include <vector>

#include "engine/component.h"
#include "engine/vector.h"
#include "home/edit/iso_quad_tree.h"
#include "home/edit/iso_rect.h"

namespace home {

class IsoObject;
void RegisterIsoComponentKinds();

class IsoWorld : public engine::Component {
public:
    // Set: the world does not sort by itself; the scene calls ManualLateUpdate.
    bool ManualUpdate = false;
    // Node depth of the front-most object, and the step between neighbours
    // in the order (objects further back are deeper).
    float startDepth = 0.0f;
    float stepDepth = 0.1f;

    float tileSize() const { return _tileSize; }
    float tileRatio() const { return _tileRatio; }
    float tileAngle() const { return _tileAngle; }
    float tileHeight() const { return _tileHeight; }
    // Each rebuilds the matrices and re-places every object.
    void SetTileSize(float v);
    void SetTileRatio(float v);
    void SetTileAngle(float v);
    void SetTileHeight(float v);

    const engine::Matrix4x4& isoMatrix() const { return _isoMatrix; }
    const engine::Matrix4x4& isoMatrixInverse() const { return _isoMatrixInverse; }

    engine::Vector2 IsoToScreen(engine::Vector3 iso) const;
    engine::Vector3 ScreenToIso(engine::Vector2 screen) const;
    engine::Vector3 ScreenToIso(engine::Vector2 screen, float isoZ) const;

    // The objects whose screen rectangle overlaps the query, in the quad
    // tree's visiting order. The list is reused: the next look-up refills it.
    const std::vector<IsoObject*>& LookUpForItem(const IsoRect& query);

    void ManualLateUpdate() { SortingStep(); }

    // Objects in the order they joined.
    const std::vector<IsoObject*>& isoObjects() const { return objects_; }

    IsoWorld();

protected:
    // Authored tile settings are in place by now.
    void Awake() override { RebuildMatrix(); }
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    friend class IsoObject;
    friend void RegisterIsoComponentKinds();

    void AddIsoObject(IsoObject* obj);
    void RemoveIsoObject(IsoObject* obj);
    void MarkDirty(IsoObject* obj);
    void SetTile(float& field, float v);
    void RebuildMatrix();
    void FixAllTransforms();

    void SortingStep();
    void ScreenSolverStep();
    void SortingSolverStep();
    void WarningSolverStep();

    float _tileSize = 32.0f;
    float _tileRatio = 0.5f;
    float _tileAngle = 45.0f;
    float _tileHeight = 32.0f;
    engine::Matrix4x4 _isoMatrix;
    engine::Matrix4x4 _isoMatrixInverse;

    std::vector<IsoObject*> objects_;
    IsoQuadTree<IsoObject*> tree_;
    std::vector<IsoObject*> screenDirty_;
    std::vector<IsoObject*> warningDirty_;
    bool sortDirty_ = true;
    std::vector<IsoObject*> lookUp_;
};

}  // namespace home
