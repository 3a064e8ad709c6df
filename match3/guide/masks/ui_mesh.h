#pragma once
// A user-interface graphic whose geometry is a given mesh; meshes nest, each
// finding the nearest enabled UIMesh above it as its parent. Before the UI
// draws, every enabled one hands its mesh and texture to its canvas renderer
// (headless: canvasMesh and canvasTexture), and its own mesh renderer stays off.

#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"

namespace Core {

class UIMesh : public engine::Graphic {
public:
    // The enabled meshes, first enabled first. Held as references: a world
    // torn down whole drops its meshes without their disable.
    static std::vector<engine::ObjectRef<UIMesh>>& ActiveParticles();
    // Before every canvas render: each enabled mesh updates its canvas renderer.
    static void UpdateMeshes();

    void setMesh(std::shared_ptr<engine::Mesh> mesh) { _mesh = std::move(mesh); }
    const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }
    bool ignoreParent() const { return m_IgnoreParent; }
    void ignoreParent(bool value);
    bool isRoot() const { return _parent == nullptr; }
    bool raycastTarget() const { return false; }
    std::shared_ptr<engine::Texture> mainTexture() const;
    UIMesh* parent() const { return _parent; }
    const std::vector<UIMesh*>& children() const { return _children; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Runs the parent search again (after a move in the hierarchy).
    void OnTransformParentChanged() { FindParent(); }
    void UpdateMesh();

    std::shared_ptr<engine::Mesh> canvasMesh;
    std::shared_ptr<engine::Texture> canvasTexture;

private:
    void FindParent();
    void SetParent(UIMesh* parent);

    std::shared_ptr<engine::Mesh> _mesh;
    engine::MeshRenderer* _renderer = nullptr;
    UIMesh* _parent = nullptr;
    std::vector<UIMesh*> _children;
    bool m_IgnoreParent = false;
};

}  // namespace Core
