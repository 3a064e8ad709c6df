/*
 * Finds cameras, converts points between world, viewport and screen, builds the matrices and
 * informs post-render listeners. The point conversions go through the camera's local space and
 * HalfExtents, not through the matrices, so a change to the projection has to be made in both
 * places. Pixel size and aspect feed both.
 */
#include "engine/camera.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/graphics.h"
#include "engine/mathf.h"
#include "engine/render_texture.h"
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

void CameraHooks::OnRenderImage(RenderTexture* source, RenderTexture* destination) {
    Graphics::Blit(source, destination);
}

void Camera::Render() { RenderCamera(*this); }

namespace {
// A function-local static is built on first use, so listeners can be registered during static
// initialisation.
std::vector<std::pair<int, std::function<void(Camera&)>>>& PostRenderListeners() {
    static std::vector<std::pair<int, std::function<void(Camera&)>>> l;
    return l;
}
int nextListener = 0;
}  // namespace

int Camera::AddPostRenderListener(std::function<void(Camera&)> listener) {
    // Ids start at 1 and are not reused after a removal.
    PostRenderListeners().emplace_back(++nextListener, std::move(listener));
    return nextListener;
}

void Camera::RemovePostRenderListener(int id) {
    std::erase_if(PostRenderListeners(), [id](const auto& p) { return p.first == id; });
}

void Camera::NotifyPostRender(Camera& camera) {
    // Works on a copy, so a listener may add or remove listeners while it runs. One removed during
    // the round is still called in that round.
    auto copy = PostRenderListeners();
    for (auto& [id, fn] : copy)
        if (fn) fn(camera);
}

Matrix4x4 Camera::projectionMatrix() const {
    // Only the differing cells are set below, which relies on a default Matrix4x4 being the
    // identity.
    Matrix4x4 p;
    const float n = nearClipPlane, f = farClipPlane, a = aspect();
    if (orthographic) {
        const float t = orthographicSize, r = orthographicSize * a;
        // Half extents become scales: size 5 with aspect 2 gives 1/10 across and 1/5 up. A zero
        // extent yields 0 instead of a division by zero.
        p.m[0][0] = r != 0 ? 1 / r : 0;
        p.m[1][1] = t != 0 ? 1 / t : 0;
        p.m[2][2] = -2 / (f - n);
        p.m[2][3] = -(f + n) / (f - n);
    } else {
        const float c = 1 / std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
        p.m[0][0] = c / a;
        p.m[1][1] = c;
        p.m[2][2] = -(f + n) / (f - n);
        p.m[2][3] = -2 * f * n / (f - n);
        // Puts the distance in front of the camera into w, so the later divide by w shrinks far
        // objects.
        p.m[3][2] = -1;
        p.m[3][3] = 0;
    }
    return p;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    Matrix4x4 flip;
    // The transform looks along +z but camera space along -z, hence the mirrored axis.
    flip.m[2][2] = -1;
    return flip * transform()->worldToLocalMatrix();
}

// Width and height fall back to the screen separately, so setting just one mixes the two sources.
int Camera::pixelWidth() const { return targetWidth > 0 ? targetWidth : Screen::width(); }
int Camera::pixelHeight() const { return targetHeight > 0 ? targetHeight : Screen::height(); }
float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

namespace {
// Half extents of the view at distance z.
void HalfExtents(const Camera& c, float z, float& hx, float& hy) {
    // Orthographic extents ignore z; perspective ones grow with it: 60 degrees at z = 10 gives a
    // half height of about 5.77.
    hy = c.orthographic ? c.orthographicSize : z * std::tan(c.fieldOfView * 0.5f * Mathf::Deg2Rad);
    hx = hy * c.aspect();
}
}  // namespace

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = transform()->InverseTransformPoint(world);
    float hx, hy;
    HalfExtents(*this, local.z, hx, hy);
    // A perspective point level with the camera (z = 0) has no extents to divide by, so it maps to
    // the view's centre.
    if (hx == 0 || hy == 0) return {0.5f, 0.5f, local.z};
    return {0.5f + local.x / (2 * hx), 0.5f + local.y / (2 * hy), local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    float hx, hy;
    HalfExtents(*this, v.z, hx, hy);
    // Undoes WorldToViewportPoint: v.z must be the distance in front of the camera. In
    // perspective, z = 0 collapses every point onto the camera's position.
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
