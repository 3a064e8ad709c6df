/*
 * Keeps a shared list of enabled meshes and a parent and child tree among them, and copies each
 * mesh and its texture to the canvas fields once a frame. Enabling a mesh lists it and makes its
 * subtree search for parents again; disabling it hands its children to its own parent. In
 * LateUpdate the first mesh in the list does the work for all the others.
 */
#include "match3/guide/masks/ui_mesh.h"

#include <algorithm>
#include <exception>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "match3/bridge/match3_log_bridge.h"

namespace Core {

namespace {
std::shared_ptr<engine::Texture> WhiteTexture() {
    static auto white = std::make_shared<engine::Texture>("white");
    return white;
}
}  // namespace

std::vector<engine::ObjectRef<UIMesh>>& UIMesh::ActiveParticles() {
    static std::vector<engine::ObjectRef<UIMesh>> s_ActiveParticles;
    return s_ActiveParticles;
}

namespace {
// Drops the meshes that are gone (and, given one, that mesh).
void DropFromActive(const UIMesh* mesh) {
    auto& active = UIMesh::ActiveParticles();
    active.erase(std::remove_if(active.begin(), active.end(),
                                [mesh](const engine::ObjectRef<UIMesh>& r) {
                                    const UIMesh* m = r.get();
                                    return m == nullptr || m == mesh;
                                }),
                 active.end());
}
}  // namespace

void UIMesh::ignoreParent(bool value) {
    if (m_IgnoreParent == value) return;
    m_IgnoreParent = value;
    // The search reads m_IgnoreParent, so the new value has to be stored first.
    FindParent();
}

std::shared_ptr<engine::Texture> UIMesh::mainTexture() const {
    if (_renderer != nullptr && !_renderer->materials.empty() && _renderer->materials.front() &&
        _renderer->materials.front()->mainTexture) {
        return std::const_pointer_cast<engine::Texture>(_renderer->materials.front()->mainTexture);
    }
    return WhiteTexture();
}

void UIMesh::OnEnable() {
    DropFromActive(nullptr);
    auto& active = ActiveParticles();
    if (std::none_of(active.begin(), active.end(), [this](const engine::ObjectRef<UIMesh>& r) { return r.get() == this; }))
        active.emplace_back(this);
    // Every mesh of the subtree finds its parent again, the last found first.
    std::vector<UIMesh*> subtree;
    // A depth-first walk with an explicit stack; children are pushed last to first so that they
    // come off in order. An inactive object cuts off everything below it.
    std::vector<engine::Transform*> stack{transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        if (!t->gameObject()->activeInHierarchy()) continue;
        if (auto* m = t->gameObject()->GetComponent<UIMesh>()) subtree.push_back(m);
        for (int i = t->childCount(); i-- > 0;) stack.push_back(t->GetChild(i));
    }
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) (*it)->FindParent();
    _renderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (_renderer != nullptr) _renderer->SetEnabled(false);
}

void UIMesh::OnDisable() {
    DropFromActive(this);
    // Each child's SetParent erases it from _children, so the loop needs a copy. The children move
    // while _parent is still set; after SetParent(nullptr) they would all become roots.
    std::vector<UIMesh*> kids = _children;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) (*it)->SetParent(_parent);
    _children.clear();
    SetParent(nullptr);
}

void UIMesh::LateUpdate() {
    auto& active = ActiveParticles();
    // A destroyed mesh at the front would match no live one, and nothing would update; dropping it
    // lets the next live mesh take over the frame's work.
    if (!active.empty() && active.front().get() == nullptr) DropFromActive(nullptr);
    if (!active.empty() && active.front().get() == this) UpdateMeshes();
}

void UIMesh::FindParent() {
    UIMesh* found = nullptr;
    if (isActiveAndEnabled() && !m_IgnoreParent) {
        for (engine::Transform* t = transform()->parent(); t != nullptr; t = t->parent()) {
            if (auto* m = t->gameObject()->GetComponent<UIMesh>()) {
                found = m;
                // A disabled mesh does not end the climb, so an enabled one further up is
                // preferred to it.
                if (m->enabled()) break;
            }
        }
    }
    SetParent(found);
}

// The one place that changes _parent, which keeps both ends of the link in step: the mesh leaves
// the old parent's list before it joins the new one, at most once. Passing the mesh itself makes
// it a root.
void UIMesh::SetParent(UIMesh* parent) {
    if (parent == this) parent = nullptr;
    if (_parent == parent) return;
    if (_parent != nullptr) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    _parent = parent;
    if (_parent != nullptr && std::find(_parent->_children.begin(), _parent->_children.end(), this) == _parent->_children.end())
        _parent->_children.push_back(this);
}

void UIMesh::UpdateMeshes() {
    // The copy keeps the loop valid if the list changes during an update, and a reference whose
    // mesh has gone yields null and is skipped.
    const std::vector<engine::ObjectRef<UIMesh>> active = ActiveParticles();
    for (const engine::ObjectRef<UIMesh>& r : active) {
        if (UIMesh* m = r.get()) m->UpdateMesh();
    }
}

void UIMesh::UpdateMesh() {
    // An exception is logged and stays within this mesh, so the ones after it in the list still
    // update.
    try {
        if (_renderer != nullptr) _renderer->SetEnabled(false);
        canvasMesh = _mesh;
        canvasTexture = mainTexture();
    } catch (const std::exception& e) {
        Match3LogBridge::LogError(std::string("UIMesh: ") + e.what());
    }
}

}  // namespace Core
