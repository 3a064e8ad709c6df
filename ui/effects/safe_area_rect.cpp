/*
 * Turns the screen's safe area into anchors, places top-bar elements, drives the look of toggles
 * from their state and applies anchor and pivot presets. The safe-area rectangle is static: the
 * first component to find it empty computes it, and Update replaces it when the screen reports
 * another area. A lockable toggle hands itself in Awake to the ToggleItemChange beside it, which
 * stores the outline values, listens for changes and applies the current state at once. A click
 * passes the lock test before the toggle flips, and the flip comes back through that listener.
 */
#include "ui/effects/safe_area_rect.h"

#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/ui_graphics.h"
#include "match3/view/mesh_renderer_alpha_support.h"

namespace {
bool Same(const engine::Rect& a, const engine::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
bool Zero(const engine::Rect& r) { return Same(r, engine::Rect{}); }
}  // namespace

std::vector<float> SafeAreaRect::GetCustomerSceneParam() {
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()),
            engine::Screen::safeArea().x * 0.5f};
}

// The result holds anchors, not a size: x and y are the minimum, width and height the maximum. A
// screen 2400 wide with a safe x of 96 gives 48 / 2400 = 0.02, so landscape returns {0.02, 0,
// 0.98, 1}, inset equally at both ends. A zero width gives no inset.
engine::Rect SafeAreaRect::GetSafeArea() {
    const std::vector<float> p = GetCustomerSceneParam();
    const float inset = p[0] > 0 ? p[2] / p[0] : 0.0f;
    const auto o = engine::Screen::orientation();
    if (o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown)
        return {0, inset, 1, 1 - inset};
    return {inset, 0, 1 - inset, 1};
}

engine::RectTransform* SafeAreaRect::rect() {
    if (!_rect) _rect = GetComponent<engine::RectTransform>();
    return _rect;
}

void SafeAreaRect::ApplySafeArea(engine::Rect r) {
    if (auto* rt = rect()) rt->SetAnchors({r.x, r.y}, {r.width, r.height});
}

void SafeAreaRect::Awake() {
    // All zeros means not computed yet. GetSafeArea cannot return that, because its width is 1 in
    // portrait and its height is 1 otherwise.
    if (Zero(cacheSafeArea)) cacheSafeArea = GetSafeArea();
    ApplySafeArea(cacheSafeArea);
}

void SafeAreaRect::Update() {
    const engine::Rect screen = engine::Screen::safeArea();
    // The last seen area belongs to this component and starts at zero, so a non-zero area is
    // applied on its first Update even if Awake used the shared rectangle.
    if (Same(screen, __screenSafeArea)) return;
    __screenSafeArea = screen;
    cacheSafeArea = GetSafeArea();
    ApplySafeArea(cacheSafeArea);
}

void TopUIAniBehaviour::RefreshPos(engine::Vector2 fixPos) {
    const bool zero = fixPos.x * fixPos.x + fixPos.y * fixPos.y < 9.9999994e-11f;
    for (TopUIElement& e : elements) {
        // A zero fix rereads pos1 from where the targets stand now. Any other fix is added to the
        // stored pos1, so repeated calls accumulate; Left and None elements keep theirs.
        if (zero) {
            if (e.target) e.pos1 = e.target->anchoredPosition;
        } else if (e.anchor == TopUIAnchor::Center) {
            e.pos1 = {e.pos1.x + fixPos.x * 0.5f, e.pos1.y};
        } else if (e.anchor == TopUIAnchor::Right) {
            e.pos1 = {e.pos1.x + fixPos.x, e.pos1.y + fixPos.y};
        }
        const engine::Vector2 off = e.anchor == TopUIAnchor::Left     ? leftOffset
                                    : e.anchor == TopUIAnchor::Center ? centerOffset
                                    : e.anchor == TopUIAnchor::Right  ? rightOffset
                                                                      : engine::Vector2{};
        e.pos2 = {e.pos1.x + off.x, e.pos1.y + off.y};
    }
    _count = static_cast<int>(elements.size());
}

void TopUIAniBehaviour::Awake() {
    RefreshPos({0, 0});
    for (TopUIElement& e : elements)
        if (e.target) e.target->SetAnchoredPosition(e.pos2);
}

void ToggleItemChange::OnStart(engine::Toggle* t) {
    // The first toggle stays; a later call neither replaces it nor subscribes again.
    if (toggle) return;
    toggle = t;
    StartStep();
}

void ToggleItemChange::StartStep() {
    if (!toggle || isSetToggle) return;
    isSetToggle = true;
    // The values are copied before ChangeToggle writes to currentTextShadow, so they survive even
    // if that is one of these two outlines.
    if (onTextShadow) {
        onShadowColor = onTextShadow->effectColor;
        onShadowWidth = onTextShadow->OutlineWidth;
    }
    if (offTextShadow) {
        offShadowColor = offTextShadow->effectColor;
        offShadowWidth = offTextShadow->OutlineWidth;
    }
    engine::ObjectRef<ToggleItemChange> self(this);
    toggle->onValueChanged.AddListener([self](bool on) {
        if (ToggleItemChange* c = self.get(); c && c->listening_) c->ChangeToggle(on);
    });
    listening_ = true;
    // The listener hears only later changes, so the state the toggle already has is applied here.
    ChangeToggle(toggle->isOn());
}

void ToggleItemChange::ChangeToggle(bool isOn) {
    if (toggleOnImage) toggleOnImage->SetEnabled(isOn);
    if (toggleOffImage) toggleOffImage->SetEnabled(!isOn);
    if (toggleText) toggleText->color = isOn ? toggleOnColor : toggleOffColor;
    if (currentTextShadow) {
        currentTextShadow->effectColor = isOn ? onShadowColor : offShadowColor;
        currentTextShadow->OutlineWidth = isOn ? onShadowWidth : offShadowWidth;
    }
}

void ToggleItemChange::OnDestroy() {
    // The listener is not removed from the toggle; this flag makes it do nothing.
    listening_ = false;
    isSetToggle = false;
}

void ExpandToggle::Awake() {
    changeData = GetComponent<ToggleItemChange>();
    if (changeData) changeData->OnStart(this);
}

void ExpandToggle::IsLock(bool value) {
    _isLock = value;
    // Locking greys the off image alone; unlocking clears its material instead of restoring an
    // earlier one.
    if (changeData && changeData->toggleOffImage) changeData->toggleOffImage->material = value ? changeData->lockGrayMat : nullptr;
}

void ExpandToggle::OnPointerClick(engine::PointerEventData& eventData) {
    if (eventData.button != engine::PointerEventData::InputButton::Left) return;
    OnSubmit();
}

void ExpandToggle::OnSubmit() {
    if (!isActiveAndEnabled() || !interactable) return;
    if (_isLock)
        lockCallback.Invoke();
    else
        SetIsOn(!isOn_);
}

PredefinePositionXY RectTransformExt::ConvertTypeToPosition(PredefineUIPosition t) {
    const int v = static_cast<int>(t);
    // The values run column by column, bottom to top. Center_Top is 6: 5 / 3 = 1 gives x type 2,
    // Center, and 5 % 3 = 2 gives y type 3, Top. Unknown values fall through to the centre.
    if (v >= 1 && v <= 9) return {static_cast<PredefineXType>(1 + (v - 1) / 3), static_cast<PredefineYType>(1 + (v - 1) % 3)};
    if (v == 10) return {PredefineXType::Stretch, PredefineYType::Stretch};
    return {PredefineXType::Center, PredefineYType::Center};
}

namespace {
// Minimum and maximum anchor of one axis by its type; false keeps the axis.
bool AxisAnchor(int type, float& lo, float& hi) {
    switch (type) {
        case 1: lo = hi = 0; return true;
        case 2: lo = hi = 0.5f; return true;
        case 3: lo = hi = 1; return true;
        case 4: lo = 0; hi = 1; return true;
        default: return false;
    }
}
bool AxisPivot(int type, float& p) {
    // Types 1, 2 and 3 give 0, 0.5 and 1. Stretch names no single point, so it leaves the pivot
    // alone.
    if (type < 1 || type > 3) return false;
    p = (static_cast<float>(type) - 1) * 0.5f;
    return true;
}
}  // namespace

void RectTransformExt::SetUIAnchor(engine::RectTransform* rt, PredefinePositionXY p) {
    if (!rt) return;
    AxisAnchor(static_cast<int>(p.xType), rt->anchorMin.x, rt->anchorMax.x);
    AxisAnchor(static_cast<int>(p.yType), rt->anchorMin.y, rt->anchorMax.y);
}

void RectTransformExt::SetUIPivot(engine::RectTransform* rt, PredefinePositionXY p) {
    if (!rt) return;
    AxisPivot(static_cast<int>(p.xType), rt->pivot.x);
    AxisPivot(static_cast<int>(p.yType), rt->pivot.y);
}

void RectTransformExt::SetUIAnchoredPosition(engine::RectTransform* rt, float x, float y) {
    if (rt) rt->SetAnchoredPosition({x, y});
}
void RectTransformExt::SetUILeftBottomOffset(engine::RectTransform* rt, float x, float y) {
    if (rt) rt->SetOffsetMin({x, y});
}
void RectTransformExt::SetUIRightTopOffset(engine::RectTransform* rt, float x, float y) {
    if (rt) rt->SetOffsetMax({x, y});
}
