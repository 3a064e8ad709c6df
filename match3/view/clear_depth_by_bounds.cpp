/*
 * Keeps a two-triangle quad near the camera's far plane, sized to a world-space box around the
 * renderers below its parent, and stores skinned mesh bones as name paths so they can be found
 * again. For the quad, OnEnable gathers the renderers and resets the box, Start makes the mesh and
 * looks up the camera, and LateUpdate combines both results each frame. For the bones, a record
 * must exist before binding has any effect.
 */
#include "match3/view/clear_depth_by_bounds.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "runtime/motion/engine_utility.h"

namespace Core {

// Until Start has filled myRender, each call looks the renderer up again without storing it.
engine::Renderer* ClearDepthByBounds::MyRender() const {
    if (myRender != nullptr) return myRender;
    engine::GameObject* go = gameObject();
    return go != nullptr ? go->GetComponent<engine::MeshRenderer>() : nullptr;
}

void ClearDepthByBounds::Start() {
    myRender = GetComponent<engine::MeshRenderer>();
    mesh = std::make_shared<engine::Mesh>();
    mesh->dynamic = true;
    mesh->dontSave = true;
    // LateUpdate copies into mesh->vertices in place, so the mesh needs its four entries from here
    // on, even while they are still zero.
    mesh->vertices = vertices;
    // The corners are ordered top left, top right, bottom left, bottom right; the two triangles
    // share the edge 1-2 and wind the same way.
    mesh->triangles = {0, 1, 2, 1, 3, 2};
    if (auto* filter = GetComponent<engine::MeshFilter>()) filter->mesh = mesh;
    if (engine::Camera* cam = engine::Camera::main()) {
        mainCameraTran = cam->transform();
        farClipPlane = cam->farClipPlane;
    }
}

void ClearDepthByBounds::OnEnable() {
    // Zero extents here are what lets the box shrink again; between two enables it can only keep
    // or gain size.
    bounds = {transform()->position(), {}};
    renderers.clear();
    engine::Transform* parent = transform()->parent();
    engine::GameObject* top = parent != nullptr ? parent->gameObject() : gameObject();
    for (auto* r : top->GetComponentsInChildren<engine::Renderer>()) renderers.push_back(r);
}

void ClearDepthByBounds::LateUpdate() {
    if (renderers.empty()) return;
    bounds.center = transform()->position();  // the extents of the previous frame stay
    for (engine::Renderer* r : renderers) {
        // The quad's own renderer lies below the same parent and would feed its size back into the
        // box.
        if (r == nullptr || r == myRender) continue;
        bounds.Encapsulate(r->bounds);
    }
    if (mainCameraTran == nullptr) return;
    const engine::Vector3 c = bounds.center, e = bounds.extents;
    // Just inside the far plane: a camera at z -10 with a far plane of 100 gives 89.9. Only the
    // camera's position enters, so this presumes a view along world +z.
    const float z = mainCameraTran->position().z + farClipPlane - 0.1f;
    v3Center = c, v3Extents = e;
    v3FrontTopLeft = {c.x - e.x, c.y + e.y, z};
    v3FrontTopRight = {c.x + e.x, c.y + e.y, z};
    v3FrontBottomLeft = {c.x - e.x, c.y - e.y, z};
    v3FrontBottomRight = {c.x + e.x, c.y - e.y, z};
    // Mesh vertices are local to the quad, so the world corners are converted back through its
    // transform.
    vertices[0] = transform()->InverseTransformPoint(v3FrontTopLeft);
    vertices[1] = transform()->InverseTransformPoint(v3FrontTopRight);
    vertices[2] = transform()->InverseTransformPoint(v3FrontBottomLeft);
    vertices[3] = transform()->InverseTransformPoint(v3FrontBottomRight);
    if (mesh) {
        std::copy(vertices.begin(), vertices.end(), mesh->vertices.begin());
        mesh->RecalculateBounds();
    }
}

// Climbs from the bone and collects names until it meets the parent, then joins them in reverse:
// Arm, Hip, Skeleton becomes "Skeleton/Hip/Arm". The parent itself gives an empty path, and so
// does any bone when the component has no parent.
std::string GetSkinMeshBones::PathOf(const engine::Transform* bone) const {
    const engine::Transform* parent = transform()->parent();
    std::vector<std::string> names;
    for (const engine::Transform* t = bone; t != nullptr; t = t->parent()) {
        if (t == parent) {
            std::string path;
            for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
            return path;
        }
        names.push_back(t->gameObject()->name());
    }
    return std::string();
}

void GetSkinMeshBones::getSkinMeshBones() {
    auto* skin = GetComponent<engine::SkinnedMeshRenderer>();
    // An incomplete skin leaves the earlier record untouched.
    if (skin == nullptr || skin->rootBone == nullptr || skin->bones.empty()) return;
    myName = gameObject()->name();
    localPosition = transform()->localPosition();
    localEulerAngles = transform()->localEulerAngles();
    localScale = transform()->localScale();
    rootBoneReltiveParentPath = PathOf(skin->rootBone);
    bonesReltiveParentPath.clear();
    // A null bone still takes a slot, because mesh weights refer to bones by index.
    for (engine::Transform* b : skin->bones) bonesReltiveParentPath.push_back(b != nullptr ? PathOf(b) : std::string());
    rootBone = skin->rootBone;
    bones = skin->bones;
}

void GetSkinMeshBones::bindSkinMeshBones() {
    auto* skin = GetComponent<engine::SkinnedMeshRenderer>();
    if (skin == nullptr || rootBoneReltiveParentPath.empty() || bonesReltiveParentPath.empty()) return;
    gameObject()->SetName(myName);
    transform()->SetLocalPosition(localPosition);
    transform()->SetLocalEulerAngles(localEulerAngles);
    transform()->SetLocalScale(localScale);
    const engine::Transform* parent = transform()->parent();
    auto find = [parent](const std::string& path) -> engine::Transform* {
        return parent != nullptr && !path.empty() ? Engine::Utility::FindChildByPath(parent, path) : nullptr;
    };
    skin->rootBone = find(rootBoneReltiveParentPath);
    std::vector<engine::Transform*> rebound;
    // A path that is not found yields null in its own slot, so the following bones keep their
    // indexes.
    for (const std::string& path : bonesReltiveParentPath) rebound.push_back(find(path));
    skin->bones = std::move(rebound);
    // Records the pointers just found; if the root was not found, the guard there returns early
    // and the earlier record stays.
    getSkinMeshBones();
}

}  // namespace Core
