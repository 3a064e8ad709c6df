#pragma once
// The base of every widget of the kit: show and hide, local moves, scales,
// rotations and sizes for Lua, and the widget's authored tweens, each tied to
// an event (view opened or closed, a button clicked, the widget shown or
// hidden). The tween table is built once, by the first show or hide.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui_tree_dump.h"
#include "engine/vector.h"

namespace engine {
class RectTransform;
}

class ZBButton;

enum class OnPlayEvent : int32_t { OpenView = 1, CloseView = 2, ClickButton = 3, ClickButtonLoop = 4, show = 5, hide = 6 };

enum class AnimationType : int32_t { None = 0, LocalMove = 1, Scale = 2, Rotation = 3, Show = 4, Hide = 5 };

// One authored tween entry.
struct dotweenAnim {
    bool isClose = false;
    OnPlayEvent playEvent = OnPlayEvent::OpenView;
    engine::ObjectRef<ZBButton> btn;
    engine::ObjectRef<ZBButton> btnLoop;
    AnimationType animType = AnimationType::None;
    engine::Vector3 vector3Now{}, vector3Next{};
    engine::Vector3 vector3ScaleNow{}, vector3ScaleNext{};
    engine::Vector3 vector3RotationNow{}, vector3RotationNext{};
    // The tweening library's ease number (32 Flash; numbers the library has
    // no curve for ease linearly).
    int32_t ease = 32;
    float time = 0;
};

// Authored data for the Lua side only.
struct viewAnim {
    OnPlayEvent playEvent = OnPlayEvent::OpenView;
    std::string anim;
};

class ZBUIComponentBase : public engine::Component, public engine::IUITreeDescribed {
public:
    std::vector<std::shared_ptr<dotweenAnim>> dotweenAnims;

    engine::RectTransform* rectTransform();
    // The tween table; null until the first show or hide built it.
    const std::map<OnPlayEvent, std::shared_ptr<dotweenAnim>>* dotweenDictionary() const {
        return dotweenDictionary_.get();
    }
    bool isDestroyed() const { return _isDestroyed; }

    void Parse();
    void playDotween(OnPlayEvent e);
    void show();
    void hide();
    void setPos(float x, float y, float z);
    void setScale(float x, float y, float z);
    void setRotation(float x, float y, float z);
    void setSize(float width, float height);

    // The fade of the Show and Hide entry kinds; nothing in the base.
    virtual void Gradient(float timer) { (void)timer; }
    // Removes the widget's listeners; nothing in the base.
    virtual void ClearAllListener() {}

    std::string UIKind() const override { return "ZBUIComponentBase"; }

protected:
    void OnDestroy() override { OnDestroyHook(); }
    // The destroy hook; overrides set _isDestroyed themselves.
    virtual void OnDestroyHook() { _isDestroyed = true; }
    // Copies the base's fields into a clone (the tween entries are shared
    // authoring records, copied one by one).
    void CopyBaseTo(ZBUIComponentBase& to) const;

    bool _isDestroyed = false;

private:
    engine::ObjectRef<engine::RectTransform> _rectTransform;
    std::unique_ptr<std::map<OnPlayEvent, std::shared_ptr<dotweenAnim>>> dotweenDictionary_;
};

// Widgets that add nothing to the base.
class ZBCommonComponent : public ZBUIComponentBase {
public:
    std::string UIKind() const override { return "ZBCommonComponent"; }
    std::unique_ptr<engine::Component> CloneComponent() const override;
};
class ZBScrollbar : public ZBUIComponentBase {
public:
    std::string UIKind() const override { return "ZBScrollbar"; }
    std::unique_ptr<engine::Component> CloneComponent() const override;
};
class ZBSlider : public ZBUIComponentBase {
public:
    std::string UIKind() const override { return "ZBSlider"; }
    std::unique_ptr<engine::Component> CloneComponent() const override;
};
