#pragma once
// Ground plates under the home world's buildings: one isometric nine-slice
// plate mesh per footprint size, built from units of a template mesh, and an
// icon quad near the upper corner with a material per icon id; both drawn
// every frame as immediate mesh draws.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/vector.h"
#include "home/render/instance_object.h"
#include "home/render/instance_object_group.h"
#include "home/render/mesh_modifier.h"
#include "home/render/world_renderer.h"
#include "ui/effects/home_world.h"

namespace engine {
class Transform;
}

// The home world's template-copy builder, shared with the edit pad.
using home::MeshModifier;

class FoundationRenderer : public home::IFoundationDrawer {
public:
    using Objects = home::StreamingDataOperator<uint64_t, home::InstanceObject>;

    // Plate meshes by footprint size (x in the high half of the key).
    std::unordered_map<uint64_t, std::shared_ptr<engine::Mesh>> _meshes;
    std::unordered_map<int, std::shared_ptr<engine::Material>> _iconMats;
    std::shared_ptr<engine::Material> _material;
    std::shared_ptr<engine::Material> _iconMaterial;
    std::shared_ptr<engine::Mesh> _foundationMesh;
    std::shared_ptr<engine::Mesh> _iconMesh;
    MeshModifier* _meshModifier = nullptr;
    IFoundationTables* _sceneWorldManager = nullptr;
    int _layer = 0;

    void InitMesh(std::shared_ptr<engine::Material> plate, std::shared_ptr<engine::Material> icon,
                  std::shared_ptr<engine::Mesh> unit);
    void Init(engine::Transform* root, IFoundationTables* tables);
    void SetMeshModifier(MeshModifier* m) { _meshModifier = m; }
    const std::shared_ptr<engine::Mesh>& FoundationMesh() const { return _foundationMesh; }

    // The world renderer's set-up: the root's layer and the mesh builder (the tables stay).
    void InitDrawer(engine::Transform* root, MeshModifier* meshModifier) override {
        Init(root, _sceneWorldManager);
        SetMeshModifier(meshModifier);
    }
    // The plate and icon of every displayed activated object whose foundation is set.
    void DrawFoundation(const home::InstanceObjectGroup& group) override { DrawFoundation(group.GetInstanceObjFoundation()); }
    void DrawFoundation(const Objects& objects);
    static engine::Vector3 GetIconPos(std::pair<int, int> size, engine::Vector3 position);
    static engine::Vector3 GetSubMeshPos(float i, float j) { return {i - j, 0.5f * (i + j), 0}; }
    std::shared_ptr<engine::Material> GetIconMat(uint64_t objectId);
    std::shared_ptr<engine::Material> GetMaterial(int id);
    std::shared_ptr<engine::Material> LoadIconMat(int id);
    std::shared_ptr<engine::Mesh> CreateMesh(std::pair<int, int> size);
    static std::vector<MeshModifier::UnitInfo> CreateUnits(int sx, int sy);
    static std::shared_ptr<engine::Mesh> CreateRectMesh();
    void Dispose();

private:
    static uint64_t SizeKey(std::pair<int, int> s) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(s.first)) << 32) | static_cast<uint32_t>(s.second);
    }
    // GetIconMat without the reference counting; the answers of a loaded
    // build table are kept per configuration id (rows never change).
    const engine::Material* IconMaterialFor(uint64_t objectId);
    std::unordered_map<uint32_t, const engine::Material*> _iconByConfig;
};
