/*
 * Builds the vertices of UI graphics on demand and works out where rectangles lie on screen. A
 * dirty mark only sets a flag and runs callbacks; the next vertices() call lets the graphic fill a
 * VertexHelper, passes it through the mesh effects and keeps the result. Rectangle geometry is not
 * cached: size, position and screen frame are computed by walking up the parent rectangles to a
 * root, where a Canvas supplies screen size and scale. The transform's local position is a mirror
 * that the RectTransform setters keep up to date.
 */
#include "engine/ui_graphics.h"

#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui_mesh_support.h"

namespace engine {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte "é" counts
// once.
int CodePointCount(const std::string& text) {
    int n = 0;
    for (char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void Graphic::SetVerticesDirty() {
    // Set before the callbacks run, so one that reads vertices() gets a rebuilt stream.
    verticesDirty_ = true;
    for (size_t i = 0; i < callbacks_.size(); ++i)
        if (!callbacks_[i].layout) callbacks_[i].fn();
}

void Graphic::SetLayoutDirty() {
    for (size_t i = 0; i < callbacks_.size(); ++i)
        if (callbacks_[i].layout) callbacks_[i].fn();
}

int Graphic::RegisterDirtyVerticesCallback(std::function<void()> callback) {
    // Both kinds of callback share one list and one counter, so an id alone is enough to
    // unregister either.
    callbacks_.push_back({++nextCallback_, false, std::move(callback)});
    return nextCallback_;
}

int Graphic::RegisterDirtyLayoutCallback(std::function<void()> callback) {
    callbacks_.push_back({++nextCallback_, true, std::move(callback)});
    return nextCallback_;
}

void Graphic::UnregisterDirtyCallback(int id) {
    std::erase_if(callbacks_, [id](const Callback& c) { return c.id == id; });
}

void Graphic::OnPopulateMesh(VertexHelper& vh) { vh.Clear(); }

// Effects run in turn on the same helper, so each sees the output of the one before. Only the
// vertices are kept, not the indices. A single text quad gives 4 vertices; with one active Shadow
// it becomes a 6-vertex triangle list, then 12 with the shadow, so readers can't assume groups of
// four once an effect has run.
void Graphic::Rebuild() {
    VertexHelper vh;
    OnPopulateMesh(vh);
    if (gameObject())
        for (auto* effect : gameObject()->GetComponents<BaseMeshEffect>())
            if (effect->IsActive()) effect->ModifyMesh(vh);
    built_ = vh.vertices();
    verticesDirty_ = false;
}

const std::vector<UIVertex>& Graphic::vertices() {
    if (verticesDirty_) Rebuild();
    return built_;
}

bool BaseMeshEffect::IsActive() const { return gameObject() ? isActiveAndEnabled() : enabled(); }

void BaseMeshEffect::OnEnable() {
    // Switching an effect on or off changes the built result, so the graphic must rebuild at its
    // next read.
    if (auto* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

void BaseMeshEffect::OnDisable() {
    if (auto* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

// The bounds are fixed before the list grows, so appended vertices are not shadowed again. For the
// range 0 to 6 of a 6-vertex list, 0 to 5 become the shadow and 6 to 11 hold the originals.
void Shadow::ApplyShadow(std::vector<UIVertex>& verts, size_t start, size_t end, float x, float y) const {
    // The block becomes the shadow; a fresh copy of it goes to the end, so the glyphs stay on top.
    for (size_t i = start; i < end; ++i) {
        verts.push_back(verts[i]);
        // Taken after push_back, which may reallocate and would leave an earlier reference
        // dangling.
        UIVertex& v = verts[i];
        v.position.x += x;
        v.position.y += y;
        Color c = effectColor;
        // Makes the shadow fade with its graphic: effect alpha 0.5 on a vertex of alpha 0.8 gives
        // 0.4.
        if (useGraphicAlpha) c.a = c.a * v.color.a;
        v.color = c;
    }
}

void Shadow::ModifyMesh(VertexHelper& vh) {
    if (!IsActive()) return;
    std::vector<UIVertex> stream;
    // Expands the quads to one vertex per index, so the stream can be put back later without
    // separate index data.
    vh.GetUIVertexStream(stream);
    ApplyShadow(stream, 0, stream.size(), effectDistance.x, effectDistance.y);
    vh.Clear();
    vh.AddUIVertexTriangleStream(stream);
}

void SkeletonGraphic::Update() { UpdateBy(Time::deltaTime()); }

// Gives centre and half sizes relative to the pivot. A 200 by 100 rectangle with pivot (0, 0) has
// centre (100, 50) and half sizes (100, 50).
Bounds SkeletonGraphic::meshBounds() const {
    const auto* rt = GetComponent<RectTransform>();
    if (!rt) return {};
    const Rect r = rt->rect();
    return {{r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0}, {r.width * 0.5f, r.height * 0.5f, 0}};
}

void Text::SetText(const std::string& value) {
    text = value;
    // Marks even when the text is unchanged; layout callbacks run before vertex callbacks.
    SetAllDirty();
}

int Text::Length() const { return CodePointCount(text); }

Vector2 Text::Extents() const {
    if (const auto* rt = GetComponent<RectTransform>()) return rt->size();
    return {};
}

TextGenerationSettings Text::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.font = font;
    s.fontSize = fontSize;
    s.lineSpacing = lineSpacing;
    s.richText = supportRichText;
    s.textAnchor = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.generationExtents = extents;
    if (const auto* rt = GetComponent<RectTransform>()) s.pivot = rt->pivot;
    s.color = color;
    return s;
}

float Text::preferredWidth() const {
    TextGenerator g;
    return g.GetPreferredWidth(TextToDraw(), GetGenerationSettings({}));
}

float Text::preferredHeight() const {
    TextGenerator g;
    // Passes only the width, so the text wraps but no height limits the measurement.
    return g.GetPreferredHeight(TextToDraw(), GetGenerationSettings({Extents().x, 0}));
}

int Text::VisibleCharacters(float width, float height) const {
    TextGenerator g;
    TextGenerationSettings s = GetGenerationSettings({width, height});
    // Forces truncation whatever the text's own overflow mode, since the count depends on the box
    // cutting lines off. The local generator leaves the cached one untouched.
    s.verticalOverflow = VerticalWrapMode::Truncate;
    // An empty box shows nothing; passed on, a zero width would mean no width limit.
    if (width <= 0 || height <= 0) return 0;
    g.Populate(TextToDraw(), s);
    return g.characterCountVisible();
}

// Lays out on each call, so direct writes to text or fontSize are picked up without a dirty mark.
// The returned reference is to a shared member, whose contents the next call replaces.
const TextGenerator& Text::cachedTextGenerator() {
    generator_.Populate(TextToDraw(), GetGenerationSettings(Extents()));
    return generator_;
}

const std::vector<UILineInfo>& Text::lines() { return cachedTextGenerator().lines(); }

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const TextGenerator& g = cachedTextGenerator();
    const auto& v = g.verts();
    // The i + 3 test skips an incomplete last quad and is also correct for an empty list, where
    // size() - 3 would wrap around.
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        const UIVertex quad[4] = {v[i], v[i + 1], v[i + 2], v[i + 3]};
        vh.AddUIVertexQuad(quad);
    }
}

}  // namespace engine

namespace engine {

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    const Transform* t = rect.transform();
    const Vector3 centre = t != nullptr ? t->position() : Vector3{};
    const Vector3 scale = t != nullptr ? t->lossyScale() : Vector3{1, 1, 1};
    // The absolute value keeps a mirrored (negative) scale from giving an empty range. Width 100
    // at scale 2 around x = 300 accepts 200 to 400, edges included.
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

// A CanvasScaler on the same object overrides the canvas's own factor. The result must stay
// positive because rect() divides by it.
float Canvas::effectiveScaleFactor() const {
    if (const auto* s = GetComponent<CanvasScaler>())
        return s->ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
    return scaleFactor > 0 ? scaleFactor : 1.0f;
}

// Blends the width and height ratios as logarithms, so doubling and halving cancel out. A screen
// twice the reference width and half its height has logs 1 and -1; a match of 0.5 gives 0, hence
// scale 1, where a plain average would give 1.25.
float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // Non-positive sizes would divide by zero or have no finite logarithm.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    const float m = std::fmin(1.0f, std::fmax(0.0f, matchWidthOrHeight));
    return std::pow(2.0f, logW + (logH - logW) * m);
}

namespace {

// Looks only on the object itself; callers come here once parentRect() has returned null.
const Canvas* RootCanvas(const RectTransform& rt) {
    return rt.GetComponent<Canvas>();
}

Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

}  // namespace

// A parent without a RectTransform also gives null, so the element is then laid out as a root.
RectTransform* RectTransform::parentRect() const {
    const Transform* t = transform();
    if (!t || !t->parent()) return nullptr;
    return t->parent()->gameObject()->GetComponent<RectTransform>();
}

// Recurses upwards through the parent's size. With a parent 400 wide, anchors 0.25 to 0.75 and
// sizeDelta 20, the span is 200 and the width 220; pivot 0.5 puts the left edge at -110. A root
// without a Canvas has no span, so sizeDelta alone is its size.
Rect RectTransform::rect() const {
    Vector2 span{};
    if (const RectTransform* p = parentRect()) {
        const Vector2 ps = p->size();
        span = {(anchorMax.x - anchorMin.x) * ps.x, (anchorMax.y - anchorMin.y) * ps.y};
    } else if (const Canvas* c = RootCanvas(*this)) {
        const float f = c->effectiveScaleFactor();
        const Vector2 s = ScreenSize();
        // A canvas root ignores sizeDelta: a 1920-pixel width at factor 2 is 960 units.
        return {-pivot.x * s.x / f, -pivot.y * s.y / f, s.x / f, s.y / f};
    }
    const Vector2 size{span.x + sizeDelta.x, span.y + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// Picks the point between the anchors at the pivot's fraction, in the parent's pivot-relative
// space. A parent spanning -200 to 200 with anchors 0.25 to 0.75 and pivot 0.5 gives 0.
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
    // Read before sizeDelta changes, because offsetMax() depends on it and that corner must stay
    // put. With sizeDelta 100, pivot 0.5 and position 10, the offsets are -40 and 60; setting the
    // minimum to -20 gives size 80 and position 20, so the maximum is still 60.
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

// Turns the position back into an anchoredPosition first, so that localPosition() gives the same x
// and y afterwards.
void RectTransform::SetLocalPosition(Vector3 p) {
    const Vector2 ref = AnchorReference();
    anchoredPosition = {p.x - ref.x, p.y - ref.y};
    if (Transform* t = transform()) t->SetLocalPosition(p);
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    // Must come before localPosition(), which is computed from it. A direct write to
    // anchoredPosition, the anchors or the pivot does not move the transform.
    anchoredPosition = p;
    if (Transform* t = transform()) t->SetLocalPosition(localPosition());
}

Rect RectTransform::rectInParent() const {
    const Rect r = rect();
    const Vector3 lp = localPosition();
    const Vector3 s = transform() ? transform()->localScale() : Vector3{1, 1, 1};
    // Scales around the pivot: position 50, left edge -50, width 100 and scale 2 give a left edge
    // of -50 and width 200.
    return {lp.x + r.x * s.x, lp.y + r.y * s.y, r.width * s.x, r.height * s.y};
}

// Recurses to the root, then builds position and scale back down. If the parent's pivot is at 960
// with scale 2, a child at local 100 lands at 1160; its own local scale 0.5 changes its scale to 1
// but not its pivot's place.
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
        // A canvas root fills the screen, so its own local position and scale are not used.
        pivotOnScreen = {pivot.x * s.x, pivot.y * s.y};
        scale = {f, f};
        return;
    }
    // A root without a Canvas treats its local position as screen pixels.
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
    // Avoids dividing by zero when an element is scaled flat; local is then left unwritten.
    // Otherwise this inverts ScreenFrame: pivot 1160, scale 2 and screen 1200 give 20.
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
    // The copy shares the sprite and material with the source, so a change made to the material
    // itself shows in both.
    c->sprite = sprite;
    c->material = material;
    c->SetEnabled(enabled());
    return c;
}

std::unique_ptr<Component> Text::CloneComponent() const {
    auto c = std::make_unique<Text>();
    c->color = color;
    c->raycastTarget = raycastTarget;
    // Written directly rather than through SetText: a new graphic starts dirty, so its first
    // vertices() call builds it anyway. Dirty callbacks and the cached layout are not carried
    // over.
    c->text = text;
    c->fontSize = fontSize;
    c->lineSpacing = lineSpacing;
    c->alignment = alignment;
    c->font = font;
    c->supportRichText = supportRichText;
    c->horizontalOverflow = horizontalOverflow;
    c->verticalOverflow = verticalOverflow;
    c->SetEnabled(enabled());
    return c;
}

std::unique_ptr<Component> Canvas::CloneComponent() const {
    auto c = std::make_unique<Canvas>();
    c->renderMode = renderMode;
    c->sortingOrder = sortingOrder;
    c->overrideSorting = overrideSorting;
    c->sortingLayerName = sortingLayerName;
    c->scaleFactor = scaleFactor;
    return c;
}

// Copies every input of ScaleFactorFor, so the clone yields the same factor for the same screen.
std::unique_ptr<Component> CanvasScaler::CloneComponent() const {
    auto c = std::make_unique<CanvasScaler>();
    c->uiScaleMode = uiScaleMode;
    c->referenceResolution = referenceResolution;
    c->matchWidthOrHeight = matchWidthOrHeight;
    c->scaleFactor = scaleFactor;
    c->referencePixelsPerUnit = referencePixelsPerUnit;
    return c;
}

}  // namespace engine
