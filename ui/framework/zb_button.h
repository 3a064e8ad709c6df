#pragma once
// The kit's button: wraps the engine's button for Lua with a click order
// (the widget's click tween hook, then the handler, then the click sound), a
// press and release animation, grey-out, pointer-down and pointer-up
// handlers through an event trigger, a repeating long press and the
// board-game's one-shot long press. Pointer events come from the event
// system through the four pointer handlers.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/event_system.h"
#include "engine/event_trigger.h"
#include "ui/framework/zb_ui_component_base.h"

namespace engine {
class Animation;
class Animator;
class Button;
class Image;
class Material;
}  // namespace engine

class ZBButton : public ZBUIComponentBase,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerEnterHandler {
public:
    using Action = std::function<void()>;
    static constexpr const char* defaultPress = "ButtonPressed_new_kqv";
    static constexpr const char* defaultNormal = "ButtonNormal_new_kqv";

    std::shared_ptr<engine::Material> grayMaterial;
    bool isPress = false;
    bool isNeedEventTrigger = false;
    int32_t clickButtonAudioID = 0;
    Action onPlayDotweenCallBack;
    std::string pressedAnimation;
    std::string normalAnimation;
    Action MonopolyLongState;
    Action MonopolyReleaseLongState;
    bool isTriggeredMPLongPress = false;
    bool isMPButton = false;
    Action LongPressClick;
    Action PointerUp;
    float LongPressClickTimer = 1.0f;
    float LongPressGap = 0;

    // The engine button (added when missing), the image, the trigger.
    engine::Button* button();
    engine::Image* _image();
    // Null, with the red log line, unless isNeedEventTrigger.
    engine::EventTrigger* trigger();
    engine::Animator* animator();
    engine::Animation* animation();

    std::string text();
    void setText(const std::string& value);
    void setEnabled(bool value);
    void setInteractable(bool value);
    void setOnlyEnabledGray(bool value);
    void setEnabledGray(bool value);
    // Each adds a listener.
    void onClick(Action handler);
    void onPointerDown(Action handler);
    void onPointerUp(Action handler);
    void removeAllClickListener();
    void removeAllTriggerListener();
    void ClearAllListener() override;
    void RestLongPressState() {}

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;

    // Seconds held so far; whether the pointer is down and over it.
    float timer = 0;
    bool isLongPress = false;
    bool isPointerUp = false;
    bool isPointerEnter() const { return _isPointerEnter; }
    const std::vector<std::shared_ptr<engine::EventTrigger::Entry>>& entries() const { return _entries; }

    std::string UIKind() const override { return "ZBButton"; }
    void DescribeUI(nlohmann::json& node) const override;
    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDestroyHook() override;

private:
    void AddTriggerEntry(engine::EventTriggerType kind, Action handler, bool press);
    static void RedLine();

    engine::ObjectRef<engine::Button> _button;
    engine::ObjectRef<engine::Image> __image;
    engine::ObjectRef<engine::EventTrigger> __trigger;
    engine::ObjectRef<engine::Animator> __animator;
    engine::ObjectRef<engine::Animation> __animation;
    std::vector<std::shared_ptr<engine::EventTrigger::Entry>> _entries;
    bool _isPointerEnter = false;
};
