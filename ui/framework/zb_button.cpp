/*
 * Joins the engine's button, event trigger and legacy animation to the handlers that scripts add.
 * Clicks go through listeners on the engine button, while pointer events only set flags that
 * Update turns into long-press and release callbacks in a later frame. Component references are
 * looked up on first use and cached, and ClearAllListener works on the cached ones alone.
 * Callbacks may destroy or change the button, so listeners hold an ObjectRef and stored actions
 * are copied before they run.
 */
#include "ui/framework/zb_button.h"

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui_graphics.h"
#include "runtime/logging/zb_debug.h"
#include "ui/framework/ui_hooks.h"

// Adds the engine button when the object has none, so callers in this class use the result without
// a null check.
engine::Button* ZBButton::button() {
    if (!_button) {
        engine::Button* b = GetComponent<engine::Button>();
        if (!b) b = gameObject()->AddComponent<engine::Button>();
        _button = b;
    }
    return _button.get();
}

engine::Image* ZBButton::_image() {
    if (!__image) __image = GetComponent<engine::Image>();
    return __image.get();
}

void ZBButton::RedLine() { ZBDebug::Log("button动画没有打开", ZBDebug::Color{1, 0, 0, 1}); }

// The first successful call adds a trigger component, and later calls look it up on the object.
// With isNeedEventTrigger off it logs and returns null, so callers must test the result.
engine::EventTrigger* ZBButton::trigger() {
    if (!isNeedEventTrigger) {
        RedLine();
        return nullptr;
    }
    if (!__trigger) {
        __trigger = gameObject()->AddComponent<engine::EventTrigger>();
    } else {
        __trigger = GetComponent<engine::EventTrigger>();
    }
    return __trigger.get();
}

engine::Animator* ZBButton::animator() {
    if (!__animator) __animator = GetComponent<engine::Animator>();
    return __animator.get();
}

engine::Animation* ZBButton::animation() {
    if (!__animation) __animation = GetComponent<engine::Animation>();
    return __animation.get();
}

std::string ZBButton::text() {
    engine::Transform* t = transform()->Find("Text");
    if (!t) return {};
    auto* label = t->gameObject()->GetComponent<engine::Text>();
    return label ? label->text : std::string();
}

void ZBButton::setText(const std::string& value) {
    engine::Transform* t = transform()->Find("Text");
    if (!t) return;
    if (auto* label = t->gameObject()->GetComponent<engine::Text>()) label->text = value;
}

// Goes through trigger(), so a button without isNeedEventTrigger also writes the red log line
// here.
void ZBButton::setEnabled(bool value) {
    button()->SetEnabled(value);
    if (engine::EventTrigger* t = trigger()) t->SetEnabled(value);
}

void ZBButton::setInteractable(bool value) { button()->interactable = value; }

// The value is the enabled state, not the grey state: true clears the material and false applies
// grayMaterial. Without a grayMaterial, false leaves the image as it is.
void ZBButton::setOnlyEnabledGray(bool value) {
    engine::Image* image = _image();
    if (!image) return;
    if (value)
        image->material = nullptr;
    else if (grayMaterial)
        image->material = grayMaterial;
}

void ZBButton::setEnabledGray(bool value) {
    setOnlyEnabledGray(value);
    setEnabled(value);
}

// Each handler gets its own listener with its own hook and sound, so two handlers on one click
// play both twice. The handler may destroy the button, which is why self is asked again before the
// sound.
void ZBButton::onClick(Action handler) {
    engine::ObjectRef<ZBButton> self(this);
    button()->onClick.AddListener([self, handler = std::move(handler)] {
        if (ZBButton* b = self.get())
            if (b->onPlayDotweenCallBack) {
                // Runs a copy, because the hook may replace or clear onPlayDotweenCallBack while
                // it is running.
                Action hook = b->onPlayDotweenCallBack;
                hook();
            }
        if (handler) handler();
        if (ZBButton* b = self.get())
            if (b->clickButtonAudioID != 0) ui::UIHooks::PlaySoundEffect(b->clickButtonAudioID);
    });
}

// Builds one entry per handler and keeps it in _entries as well as in the trigger. isPress changes
// after the handler, so the handler still sees the previous value.
void ZBButton::AddTriggerEntry(engine::EventTriggerType kind, Action handler, bool press) {
    if (!isNeedEventTrigger) {
        RedLine();
        return;
    }
    engine::EventTrigger* t = trigger();
    auto entry = std::make_shared<engine::EventTrigger::Entry>();
    entry->eventID = kind;
    engine::ObjectRef<ZBButton> self(this);
    entry->callback.AddListener([self, handler = std::move(handler), press](engine::PointerEventData&) {
        if (handler) handler();
        if (ZBButton* b = self.get()) b->isPress = press;
    });
    _entries.push_back(entry);
    if (t) t->triggers.push_back(entry);
}

void ZBButton::onPointerDown(Action handler) { AddTriggerEntry(engine::EventTriggerType::PointerDown, std::move(handler), true); }

void ZBButton::onPointerUp(Action handler) { AddTriggerEntry(engine::EventTriggerType::PointerUp, std::move(handler), false); }

void ZBButton::removeAllClickListener() { button()->onClick.RemoveAllListeners(); }

// Empties the callbacks but leaves the entries in both lists; a handler added later brings a new
// entry.
void ZBButton::removeAllTriggerListener() {
    for (const auto& e : _entries)
        if (e) e->callback.RemoveAllListeners();
}

void ZBButton::ClearAllListener() {
    if (_isDestroyed) return;
    onPlayDotweenCallBack = nullptr;
    // Reads the cached reference instead of calling button(), which would add or find a button
    // again. A second call therefore finds null and does not invoke the click event twice.
    if (engine::Button* b = _button.get()) {
        b->onClick.RemoveAllListeners();
        // Only the template's listeners are left to run.
        b->onClick.Invoke();
    }
    _button = nullptr;
    if (engine::EventTrigger* t = __trigger.get()) {
        for (const auto& e : t->triggers)
            if (e) e->callback.RemoveAllListeners();
        t->triggers.clear();
    }
    __trigger = nullptr;
}

// The flag is set last, since ClearAllListener returns at once when _isDestroyed is true.
void ZBButton::OnDestroyHook() {
    ClearAllListener();
    _isDestroyed = true;
}

void ZBButton::OnPointerEnter(engine::PointerEventData&) { _isPointerEnter = true; }

void ZBButton::OnPointerExit(engine::PointerEventData&) { _isPointerEnter = false; }

void ZBButton::OnPointerDown(engine::PointerEventData&) {
    isLongPress = true;
    isPointerUp = false;
    engine::Animation* a = animation();
    if (a && button()->enabled() && a->GetState(defaultPress))
        a->CrossFade(pressedAnimation.empty() ? defaultPress : pressedAnimation, 0.1f);
}

// A release without a recorded press is ignored. isPointerUp stays set until Update hands it to
// PointerUp.
void ZBButton::OnPointerUp(engine::PointerEventData&) {
    if (!isLongPress) return;
    isLongPress = false;
    isPointerUp = true;
    timer = 0;
    engine::Animation* a = animation();
    // The presence test is for the default clip name, whatever is played.
    if (a && a->GetState(defaultNormal)) a->CrossFade(normalAnimation.empty() ? defaultNormal : normalAnimation, 0.1f);
}

void ZBButton::OnEnable() {
    engine::Animation* a = animation();
    if (a && a->GetState(defaultNormal)) a->CrossFade(normalAnimation.empty() ? defaultNormal : normalAnimation, 0.1f);
    _isPointerEnter = false;
    isLongPress = false;
    timer = 0;
}

void ZBButton::Update() {
    const float dt = engine::Time::deltaTime();
    if (LongPressClick && isLongPress && _isPointerEnter) {
        timer += dt;
        if (timer >= LongPressClickTimer) {
            Action a = LongPressClick;
            a();
            // Winds the timer back by the gap: with a limit of 1 and a gap of 0.5 it drops to 0.5,
            // so the next call comes half a second later. With a gap of 0 it stays past the limit
            // and fires on each further frame of the hold.
            if (LongPressGap != 0) timer = LongPressClickTimer - LongPressGap;
        }
    }
    // Shares timer with the block above, so when both apply the time counts twice per frame.
    if (isMPButton && isLongPress && _isPointerEnter) {
        if (isTriggeredMPLongPress) return;
        timer += dt;
        if (timer >= LongPressClickTimer && MonopolyLongState) {
            isTriggeredMPLongPress = true;
            Action a = MonopolyLongState;
            a();
            if (LongPressGap != 0) timer = LongPressClickTimer - LongPressGap;
        }
    }
    if (isPointerUp && PointerUp) {
        isPointerUp = false;
        Action a = PointerUp;
        a();
    }
}

void ZBButton::DescribeUI(nlohmann::json& node) const {
    node["listeners"]["triggerEntries"] = _entries.size();
    node["zbButton"] = {{"isPress", isPress},
                        {"isLongPress", isLongPress},
                        {"hook", static_cast<bool>(onPlayDotweenCallBack)},
                        {"audio", clickButtonAudioID}};
}

// Copies the settings only. Handlers, cached references and press state stay at their defaults, so
// the copy does not call into the source's listeners.
std::unique_ptr<engine::Component> ZBButton::CloneComponent() const {
    auto c = std::make_unique<ZBButton>();
    CopyBaseTo(*c);
    c->grayMaterial = grayMaterial;
    c->isNeedEventTrigger = isNeedEventTrigger;
    c->clickButtonAudioID = clickButtonAudioID;
    c->pressedAnimation = pressedAnimation;
    c->normalAnimation = normalAnimation;
    c->isMPButton = isMPButton;
    c->LongPressClickTimer = LongPressClickTimer;
    c->LongPressGap = LongPressGap;
    return c;
}
