#include "engine/ui_graphics.h"

#include <cmath>
#include <vector>

#include "engine/transform.h"
#include "engine/ui_mesh_support.h"

namespace engine {

namespace {

// Code points of UTF-8 text, with whether each is a blank.
std::vector<bool> Blanks(const std::string& text) {
    std::vector<bool> out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        out.push_back(c == ' ' || c == '\t');
    }
    return out;
}

}  // namespace

int Text::Length() const { return static_cast<int>(Blanks(text).size()); }

float Text::preferredWidth() const { return static_cast<float>(Length()) * static_cast<float>(fontSize) * 0.5f; }

int Text::VisibleCharacters(float width, float height) const {
    const std::vector<bool> blanks = Blanks(text);
    const float advance = static_cast<float>(fontSize) * 0.5f;
    const float lineHeight = static_cast<float>(fontSize) * lineSpacing;
    if (advance <= 0 || lineHeight <= 0) return 0;
    const int perLine = static_cast<int>(std::floor(width / advance));
    const int lines = static_cast<int>(std::floor(height / lineHeight));
    if (perLine <= 0 || lines <= 0) return 0;
    const int n = static_cast<int>(blanks.size());
    int start = 0;
    for (int line = 0; line < lines && start < n; ++line) {
        int end = start + perLine;
        if (end >= n) return n;
        // Break after the last blank of the line when there is one.
        int cut = end;
        for (int i = end; i > start; --i) {
            if (blanks[static_cast<size_t>(i - 1)]) {
                cut = i;
                break;
            }
        }
        start = cut;
    }
    return start < n ? start : n;
}

}  // namespace engine

namespace engine {

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    const Transform* t = rect.transform();
    const Vector3 centre = t != nullptr ? t->position() : Vector3{};
    const Vector3 scale = t != nullptr ? t->lossyScale() : Vector3{1, 1, 1};
    const float hw = std::fabs(rect.sizeDelta.x * scale.x) * 0.5f;
    const float hh = std::fabs(rect.sizeDelta.y * scale.y) * 0.5f;
    return screenPoint.x >= centre.x - hw && screenPoint.x <= centre.x + hw && screenPoint.y >= centre.y - hh &&
           screenPoint.y <= centre.y + hh;
}

}  // namespace engine

#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/screen.h"

namespace engine {

float Canvas::effectiveScaleFactor() const {
    if (const auto* s = GetComponent<CanvasScaler>())
        return s->ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    return scaleFactor > 0 ? scaleFactor : 1.0f;
}

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    const float m = std::fmin(1.0f, std::fmax(0.0f, matchWidthOrHeight));
    return std::pow(2.0f, logW + (logH - logW) * m);
}

namespace {

const Canvas* RootCanvas(const RectTransform& rt) {
    return rt.GetComponent<Canvas>();
}

Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

}  // namespace

RectTransform* RectTransform::parentRect() const {
    const Transform* t = transform();
    if (!t || !t->parent()) return nullptr;
    return t->parent()->gameObject()->GetComponent<RectTransform>();
}

Rect RectTransform::rect() const {
    Vector2 span{};
    if (const RectTransform* p = parentRect()) {
        const Vector2 ps = p->size();
        span = {(anchorMax.x - anchorMin.x) * ps.x, (anchorMax.y - anchorMin.y) * ps.y};
    } else if (const Canvas* c = RootCanvas(*this)) {
        const float f = c->effectiveScaleFactor();
        const Vector2 s = ScreenSize();
        return {-pivot.x * s.x / f, -pivot.y * s.y / f, s.x / f, s.y / f};
    }
    const Vector2 size{span.x + sizeDelta.x, span.y + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return {};
    const Rect pr = p->rect();
    const float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    const float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {pr.x + ax * pr.width, pr.y + ay * pr.height};
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 max = offsetMax();
    sizeDelta = {max.x - v.x, max.y - v.y};
    SetAnchoredPosition({v.x + sizeDelta.x * pivot.x, v.y + sizeDelta.y * pivot.y});
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 min = offsetMin();
    sizeDelta = {v.x - min.x, v.y - min.y};
    SetAnchoredPosition({min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y});
}

Vector3 RectTransform::localPosition() const {
    const Vector2 ref = AnchorReference();
    const float z = transform() ? transform()->localPosition().z : 0.0f;
    return {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
    const Vector2 ref = AnchorReference();
    anchoredPosition = {p.x - ref.x, p.y - ref.y};
    if (Transform* t = transform()) t->SetLocalPosition(p);
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    anchoredPosition = p;
    if (Transform* t = transform()) t->SetLocalPosition(localPosition());
}

Rect RectTransform::rectInParent() const {
    const Rect r = rect();
    const Vector3 lp = localPosition();
    const Vector3 s = transform() ? transform()->localScale() : Vector3{1, 1, 1};
    return {lp.x + r.x * s.x, lp.y + r.y * s.y, r.width * s.x, r.height * s.y};
}

void RectTransform::ScreenFrame(Vector2& pivotOnScreen, Vector2& scale) const {
    const Vector3 ls = transform() ? transform()->localScale() : Vector3{1, 1, 1};
    if (const RectTransform* p = parentRect()) {
        Vector2 pp, ps;
        p->ScreenFrame(pp, ps);
        const Vector3 lp = localPosition();
        pivotOnScreen = {pp.x + lp.x * ps.x, pp.y + lp.y * ps.y};
        scale = {ps.x * ls.x, ps.y * ls.y};
        return;
    }
    if (const Canvas* c = RootCanvas(*this)) {
        const Vector2 s = ScreenSize();
        const float f = c->effectiveScaleFactor();
        pivotOnScreen = {pivot.x * s.x, pivot.y * s.y};
        scale = {f, f};
        return;
    }
    const Vector3 lp = transform() ? transform()->localPosition() : Vector3{};
    pivotOnScreen = {lp.x, lp.y};
    scale = {ls.x, ls.y};
}

Rect RectTransform::ScreenRect() const {
    Vector2 p, s;
    ScreenFrame(p, s);
    const Rect r = rect();
    return {p.x + r.x * s.x, p.y + r.y * s.y, r.width * s.x, r.height * s.y};
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    Vector2 p, s;
    ScreenFrame(p, s);
    if (s.x == 0 || s.y == 0) return false;
    local = {(screen.x - p.x) / s.x, (screen.y - p.y) / s.y};
    return true;
}

}  // namespace engine

namespace engine {

std::unique_ptr<Component> RectTransform::CloneComponent() const {
    auto c = std::make_unique<RectTransform>();
    c->sizeDelta = sizeDelta;
    c->anchoredPosition = anchoredPosition;
    c->pivot = pivot;
    c->anchorMin = anchorMin;
    c->anchorMax = anchorMax;
    return c;
}

std::unique_ptr<Component> Image::CloneComponent() const {
    auto c = std::make_unique<Image>();
    c->color = color;
    c->raycastTarget = raycastTarget;
    c->sprite = sprite;
    c->material = material;
    c->SetEnabled(enabled());
    return c;
}

std::unique_ptr<Component> Text::CloneComponent() const {
    auto c = std::make_unique<Text>();
    c->color = color;
    c->raycastTarget = raycastTarget;
    c->text = text;
    c->fontSize = fontSize;
    c->lineSpacing = lineSpacing;
    c->alignment = alignment;
    c->SetEnabled(enabled());
    return c;
}

std::unique_ptr<Component> Canvas::CloneComponent() const {
    auto c = std::make_unique<Canvas>();
    c->sortingOrder = sortingOrder;
    c->overrideSorting = overrideSorting;
    c->scaleFactor = scaleFactor;
    return c;
}

std::unique_ptr<Component> CanvasScaler::CloneComponent() const {
    auto c = std::make_unique<CanvasScaler>();
    c->uiScaleMode = uiScaleMode;
    c->referenceResolution = referenceResolution;
    c->matchWidthOrHeight = matchWidthOrHeight;
    c->scaleFactor = scaleFactor;
    return c;
}

}  // namespace engine
