#include "engine/camera.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/mathf.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"

namespace engine {

Camera* Camera::main() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera"))
        for (Camera* c : go->GetComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCamerasInScenes() {
    std::vector<Camera*> out;
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        for (GameObject* root : SceneManager::GetSceneAt(i).GetRootGameObjects())
            for (Camera* c : root->GetComponentsInChildren<Camera>(false)) out.push_back(c);
    return out;
}

int Camera::pixelWidth() const { return targetWidth > 0 ? targetWidth : Screen::width(); }
int Camera::pixelHeight() const { return targetHeight > 0 ? targetHeight : Screen::height(); }
float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

namespace {
// Half extents of the view at distance z.
void HalfExtents(const Camera& c, float z, float& hx, float& hy) {
    hy = c.orthographic ? c.orthographicSize : z * std::tan(c.fieldOfView * 0.5f * Mathf::Deg2Rad);
    hx = hy * c.aspect();
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = transform()->InverseTransformPoint(world);
    float hx, hy;
    HalfExtents(*this, local.z, hx, hy);
    if (hx == 0 || hy == 0) return {0.5f, 0.5f, local.z};
    return {0.5f + local.x / (2 * hx), 0.5f + local.y / (2 * hy), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    float hx, hy;
    HalfExtents(*this, v.z, hx, hy);
    Vector3 local{(v.x - 0.5f) * 2 * hx, (v.y - 0.5f) * 2 * hy, v.z};
    return transform()->TransformPoint(local);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint(
        {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z});
}

}  // namespace engine
