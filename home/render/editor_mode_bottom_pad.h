#pragma once
// The footprint pad under the object being placed in edit mode: one tile
// per cell, green where the object may stand and red where it may not, a
// shadow of the same tiles and four arrows, drawn every frame without scene
// objects. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/renderer.h"
#include "engine/vector.h"
#include "home/render/mesh_modifier.h"
#include "home/tables/fm_build_restriction_attributes_manager.h"
#include "home/terrain/terrain_forbidden_zone_data.h"
#include "home/world_data/math_types.h"
#include "home/world_data/utility.h"

namespace engine {
class Texture;
class Transform;
}  // namespace engine

namespace home {

class ITerrainDataProxy;
class WorldRenderer;

// What the pad reads of the object being placed.
class EditObject {
public:
    int4 aabb;
    uint64_t objectId = 0;
    uint64_t instanceId = 0;
    float height = 0.4f;
    // The preview's node; none until its asset has loaded.
    engine::Transform* isoTransform = nullptr;
};

// Names the state of everything a placement check reads (the world's
// records and blocks, the terrain's surfaces, roads and locked zones): while
// it stands, the same box gets the same answers.
struct PadAnswerStamp {
    const void* world = nullptr;
    uint64_t blocks = 0;
    uint64_t terrain = 0;
    friend bool operator==(const PadAnswerStamp&, const PadAnswerStamp&) = default;
};

// The scene queries a placement is tested against. Each replaces the
// contents of out: the pad asks on every move and keeps the vectors' room.
class IBottomPadQueries {
public:
    virtual ~IBottomPadQueries() = default;
    // None when the answers cannot be named so: the pad then asks on every move.
    virtual std::optional<PadAnswerStamp> AnswerStamp() const { return std::nullopt; }
    virtual void QueryArea(ObjectBlockType type, int4 aabb, std::vector<InstanceObjData>& out) const = 0;
    virtual void QueryForbiddenZone(int4 aabb, std::vector<ForbiddenZoneInstance>& out) const = 0;
    // Row-major over the box (local y × width + local x); 255: no surface.
    virtual void QueryTerrainSurfaceType(int4 aabb, std::vector<uint8_t>& out) const = 0;
};

// The placement attributes of the object's row: Ground (1 water only, 0 or
// less and 11111 or more anywhere, else ground only) and Sidewalk.
struct BottomPadRules {
    int32_t ground = 0;
    bool sidewalk = true;
};

class EditorModeBottomPad {
public:
    static constexpr int kFreeQueue = 4900;
    static constexpr int kBlockedQueue = 5000;

    void Init(WorldRenderer* worldRenderer, MeshModifier* meshModifier, const IBottomPadQueries* queries,
              engine::Transform* root, std::shared_ptr<engine::Texture> tileTexture, ITerrainDataProxy* dataProxy);
    void Mesh(std::shared_ptr<engine::Mesh> m) {
        _mesh = std::move(m);
        _largeBuilt.Clear();
    }
    void Arrow(std::shared_ptr<engine::Texture> t);
    // Without rules given, the object's row of the world's placement
    // attributes (none without a row or a manager: anything goes).
    void ReLoad(EditObject* editObject, std::optional<BottomPadRules> rules = std::nullopt);
    void UpdateMesh();
    void Flip();
    bool HasCollision() const;
    void Update();
    void Release();
    static engine::Vector3 GetSubMeshPos(float i, float j, float z) { return {i - j, (i + j) / 2, z}; }
    static SupportSurfaceType GetSupportSurfaceType(int32_t ground) { return home::GetSupportSurfaceType(ground); }

    bool Valid() const { return _active; }
    const std::vector<bool>& Collisions() const { return _collisions; }
    const engine::Material& TileMaterial() const { return *_material; }
    const engine::Material& ArrowMaterial() const { return *_arrowMat; }
    const std::shared_ptr<engine::Mesh>& TemplateMesh() const { return _mesh; }
    const engine::Mesh& LargeMesh() const { return *_largeMesh; }
    const engine::Mesh& ShadowMesh() const { return *_largeMeshShadow; }
    const engine::Mesh& ArrowMesh() const { return *_largeMeshArrow; }

private:
    void UpdatePositions();
    void UpdateCollisions();
    void CheckPlacement(int4 box);
    void ForgetPlacements() { _keptCount = _keptNext = 0; }
    void BuildMeshes();

    std::shared_ptr<engine::Mesh> _mesh;
    std::shared_ptr<engine::Mesh> _largeMesh, _largeMeshShadow, _largeMeshArrow;
    engine::Vector3 _position{};
    std::vector<engine::Vector3> _positions;
    std::vector<bool> _collisions;
    engine::Quaternion _rotation = engine::Quaternion::identity();
    std::shared_ptr<engine::Material> _material, _shadowMat, _arrowMat;
    bool _active = false;
    bool _onCollision = false;
    EditObject* _editObject = nullptr;
    std::optional<BottomPadRules> _rules;
    WorldRenderer* _worldRenderer = nullptr;
    MeshModifier* _meshModifier = nullptr;
    const IBottomPadQueries* _queries = nullptr;
    ITerrainDataProxy* _roadDataProxy = nullptr;
    // The last move's query answers, kept for their room.
    std::vector<InstanceObjData> _queryBuilds;
    std::vector<ForbiddenZoneInstance> _queryZones;
    std::vector<uint8_t> _querySurface;
    std::vector<uint16_t> _queryRoads;
    // The last boxes checked while the answers' stamp stood: a drag that
    // goes back to a cell it just left is not asked again.
    struct KeptPlacement {
        int4 box;
        uint64_t instanceId = 0;
        PadAnswerStamp stamp;
        std::vector<bool> collisions;
    };
    static constexpr size_t kKeptPlacements = 2;
    KeptPlacement _kept[kKeptPlacements];
    size_t _keptCount = 0, _keptNext = 0;
    // The tiles of the last move, kept for their room, and what the tile
    // mesh was built from: a move rewrites only the tiles that changed.
    std::vector<MeshModifier::UnitInfo> _units;
    MeshModifier::BuiltUnits _largeBuilt;
    int _layer = 0;
    bool _needUpdateShadowAndArrow = false;
};

}  // namespace home
