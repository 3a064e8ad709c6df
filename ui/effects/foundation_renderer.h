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
#include "ui/effects/home_world.h"

namespace engine {
class Transform;
}

// Builds a mesh of transformed copies of a template, one per unit.
class MeshModifier {
public:
    struct UnitInfo {
        engine::Vector3 position{};
        engine::Vector3 scale{};
        engine::Quaternion rotate{0, 0, 0, 0};
        engine::Vector2 uvMin{}, uvMax{};
        engine::Color color{0, 0, 0, 0};
    };
    // Positions, scale and rotation from each unit; the template's texture
    // coordinates mapped into the unit's rectangle; 16-bit index range.
    void GenerateAndModifyMesh(const std::vector<UnitInfo>& units, engine::Mesh& output, const engine::Mesh& templ,
                               bool withColors);
};

class FoundationRenderer {
public:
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

    void DrawFoundation(const InstanceObjectGroup& group);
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
