/*
 * Answers whether a UI rectangle overlaps the UI camera's view and whether a transform has a
 * visible renderer, and hands both questions to the scene animation check as callbacks. Check
 * calls Init every time; Init fills the shared static box on the first call that finds a UI camera
 * and returns at once after that.
 */
#include "story/npc/ui_visible_check.h"

#include "engine/camera.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/core/singleton.h"
#include "runtime/diagnostics/scene_animation_check.h"
#include "ui/framework/ui_manager.h"

void UIVisibleCheck::Init() {
    if (_isValid || !Global::Singleton::IsCreateInstance<UIManager>()) return;
    auto manager = Global::Singleton::GetInstance<UIManager>();
    engine::Camera* cam = manager ? manager->GetUiCamera() : nullptr;
    if (cam == nullptr) return;
    const float s = cam->orthographicSize;
    const float a = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
    // Left, bottom, right, top around the origin; the camera's position does not enter. Size 5 on
    // 1000 x 500 pixels gives -10, -5, 10, 5.
    _screenAabb = {-s * a, -s, s * a, s};
    _screenAabb2 = _screenAabb;
    _isValid = true;
}

namespace {
// The full 4x4 product with the divide by w.
engine::Vector3 UiVisibleCheckProject(const engine::Matrix4x4& m, engine::Vector3 p) {
    float out[4];
    for (int r = 0; r < 4; ++r) out[r] = m.m[r][0] * p.x + m.m[r][1] * p.y + m.m[r][2] * p.z + m.m[r][3];
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}
bool UiVisibleCheckWithin(float v, float lo, float hi) { return v >= lo && v <= hi; }
}  // namespace

bool UIVisibleCheck::Check(engine::RectTransform& rect) {
    Init();
    if (!_isValid) return true;
    const engine::Rect r = rect.rect();
    const engine::Matrix4x4 m = rect.transform()->localToWorldMatrix();
    const engine::Vector3 lo = UiVisibleCheckProject(m, {r.x, r.y, 0});
    const engine::Vector3 hi = UiVisibleCheckProject(m, {r.x + r.width, r.y + r.height, 0});
    const auto& b = _screenAabb2;
    // Two intervals overlap when the start of one lies inside the other, so two tests per axis are
    // enough. Against -10 to 10, a rectangle from 10 to 12 passes by its left edge and one from
    // 10.5 to 12.5 fails both.
    const bool x = UiVisibleCheckWithin(b[0], lo.x, hi.x) || UiVisibleCheckWithin(lo.x, b[0], b[2]);
    const bool y = UiVisibleCheckWithin(b[1], lo.y, hi.y) || UiVisibleCheckWithin(lo.y, b[1], b[3]);
    return x && y;
}

bool UIVisibleCheck::CheckTransform(engine::Transform* transform) {
    return Global::SceneAnimationCheck::AnyRendererVisible(transform);
}

void UIVisibleCheck::InstallForSceneAnimationCheck() {
    Global::SceneAnimationCheck::SetVisibilityChecks([](engine::RectTransform& r) { return Check(r); },
                                                     [](engine::Transform* t) { return CheckTransform(t); });
}
