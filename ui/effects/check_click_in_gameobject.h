#pragma once
// A popup that closes on a press outside it: the pointer entering and leaving
// the object tells inside from outside; a press anywhere runs the close
// handler when one is set, else hides the popup unless the press was inside.

#include <functional>

#include "engine/component.h"
#include "engine/event_system.h"

class CheckClickInGameobject : public engine::Component, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
public:
    using CloseHandle = std::function<void()>;
    CloseHandle closeHandle;
    std::function<void()> OnCloseHandle;
    int showIndex = 0;

    int ShowIndex() const { return showIndex; }
    void ShowIndex(int v) { showIndex = v; }
    bool isEnterHandler() const { return _isEnterHandler; }
    // Whether this frame's press (a touch that began, or the primary button) is over a UI object.
    static bool GetTouchIsClickSceneObject();

    // After the touch module, so that a press this frame has already entered what it pressed.
    int executionOrder() const override { return 1001; }

    void OnPointerEnter(engine::PointerEventData&) override { _isEnterHandler = true; }
    void OnPointerExit(engine::PointerEventData&) override { _isEnterHandler = false; }

protected:
    void OnEnable() override { _isEnterHandler = false; }
    void OnDisable() override;
    void Update() override;

private:
    bool _isEnterHandler = false;
};
