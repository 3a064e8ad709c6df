/*
 * Declares the components and presets that place screen elements and show toggle states.
 * SafeAreaRect instances share one static rectangle of anchors, while each remembers the screen
 * area it last saw. TopUIAniBehaviour derives two positions for each element, and ToggleItemChange
 * follows a toggle that ExpandToggle, or a field set beforehand, gives it. The preset enums are
 * tied together by their numbers, which the conversion and anchor code calculates with.
 */
#pragma once
// Layout components of the screens: a rectangle fitted to the screen's safe
// area, the top bar's slide positions, toggles that swap images, colours and
// outlines and can be locked, and anchor and pivot presets.

#include <functional>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/ui_controls.h"
#include "engine/vector.h"

namespace engine {
class Image;
class Material;
class RectTransform;
class Text;
}  // namespace engine
namespace Core {
class MyOutline;
}

class SafeAreaRect : public engine::Component {
public:
    // Minimum anchor in x and y, maximum anchor in width and height. All zeros makes the next
    // Awake compute it.
    static inline engine::Rect cacheSafeArea{};
    static engine::Rect GetSafeArea();
    void ApplySafeArea(engine::Rect r);
    // Screen width, screen height, half the safe area's x.
    static std::vector<float> GetCustomerSceneParam();

protected:
    void Awake() override;
    void Update() override;

private:
    engine::RectTransform* rect();
    engine::RectTransform* _rect = nullptr;
    engine::Rect __screenSafeArea{};
};

enum class TopUIAnchor : int32_t { Left = 0, Center = 1, Right = 2, None = 3 };

struct TopUIElement {
    engine::RectTransform* target = nullptr;
    TopUIAnchor anchor = TopUIAnchor::Left;
    // The base position: read from the target by a zero RefreshPos, shifted by a non-zero one.
    engine::Vector2 pos1{};
    // pos1 plus the offset for the element's anchor; Awake moves the target here.
    engine::Vector2 pos2{};
};

class TopUIAniBehaviour : public engine::Component {
public:
    std::vector<TopUIElement> elements;
    engine::Vector2 leftOffset{-245, 110};
    engine::Vector2 centerOffset{0, 102};
    engine::Vector2 rightOffset{70, 95};
    void RefreshPos(engine::Vector2 fixPos);
    // The number of elements at the last RefreshPos, not the list's present size.
    int Count() const { return _count; }

protected:
    void Awake() override;

private:
    int _count = 0;
};

class ToggleItemChange : public engine::Component {
public:
    // Either set beforehand, and then picked up in Start, or passed to OnStart by ExpandToggle.
    engine::Toggle* toggle = nullptr;
    engine::Image* toggleOnImage = nullptr;
    engine::Image* toggleOffImage = nullptr;
    engine::Text* toggleText = nullptr;
    engine::Color toggleOnColor = engine::Color::white();
    engine::Color toggleOffColor = engine::Color::white();
    // The outline that is repainted; the next two are read once, as the sources of its on and off
    // looks.
    Core::MyOutline* currentTextShadow = nullptr;
    Core::MyOutline* onTextShadow = nullptr;
    Core::MyOutline* offTextShadow = nullptr;
    // Not used by this class: ExpandToggle puts it on toggleOffImage while locked.
    std::shared_ptr<engine::Material> lockGrayMat;
    engine::Color onShadowColor{}, offShadowColor{};
    float onShadowWidth = 1;
    float offShadowWidth = 1;
    // Keeps StartStep from subscribing twice, since both OnStart and Start lead to it.
    bool isSetToggle = false;

    void OnStart(engine::Toggle* t);
    void ChangeToggle(bool isOn);

protected:
    void Start() override { StartStep(); }
    void OnDestroy() override;

private:
    void StartStep();
    bool listening_ = false;
};

// A toggle that can be locked: a locked click raises lockCallback instead of flipping.
class ExpandToggle : public engine::Toggle {
public:
    // Overwritten in Awake with the component found on the same object; null if there is none, and
    // then locking has no visual effect.
    ToggleItemChange* changeData = nullptr;
    engine::UIEvent<> lockCallback;
    bool IsLock() const { return _isLock; }
    void IsLock(bool value);
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnSubmit();

protected:
    void Awake() override;

private:
    bool _isLock = false;
};

// The order matters: ConvertTypeToPosition splits 1 to 9 into column and row by dividing by 3.
enum class PredefineUIPosition : int32_t {
    Left_Bottom = 1, Left_Center = 2, Left_Top = 3, Center_Bottom = 4, Center_Center = 5,
    Center_Top = 6, Right_Bottom = 7, Right_Center = 8, Right_Top = 9, Stretch_Stretch = 10
};
// The x and y types use the same numbers from low to high edge, so one pair of axis helpers serves
// both.
enum class PredefineXType : int32_t { Left = 1, Center = 2, Right = 3, Stretch = 4 };
enum class PredefineYType : int32_t { Bottom = 1, Center = 2, Top = 3, Stretch = 4 };
struct PredefinePositionXY {
    PredefineXType xType = PredefineXType::Center;
    PredefineYType yType = PredefineYType::Center;
    bool operator==(const PredefinePositionXY&) const = default;
};

struct RectTransformExt {
    static PredefinePositionXY ConvertTypeToPosition(PredefineUIPosition t);
    static void SetUIAnchor(engine::RectTransform* rt, PredefineUIPosition t) { SetUIAnchor(rt, ConvertTypeToPosition(t)); }
    static void SetUIAnchor(engine::RectTransform* rt, PredefinePositionXY p);
    static void SetUIPivot(engine::RectTransform* rt, PredefineUIPosition t) { SetUIPivot(rt, ConvertTypeToPosition(t)); }
    static void SetUIPivot(engine::RectTransform* rt, PredefinePositionXY p);
    static void SetUIAnchoredPosition(engine::RectTransform* rt, float x, float y);
    static void SetUILeftBottomOffset(engine::RectTransform* rt, float x, float y);
    static void SetUIRightTopOffset(engine::RectTransform* rt, float x, float y);
};
