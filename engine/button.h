#pragma once
// The user interface's button: a click (pointer released over the object it
// went down on) runs onClick while the button is interactable and enabled.

#include <memory>

#include "engine/component.h"
#include "engine/event_system.h"
#include "engine/ui_event.h"

namespace engine {

class Button : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& eventData) override {
        if (eventData.button != PointerEventData::InputButton::Left) return;
        if (isActiveAndEnabled() && interactable) onClick.Invoke();
    }
    std::unique_ptr<Component> CloneComponent() const override {
        auto c = std::make_unique<Button>();
        c->interactable = interactable;
        c->onClick = onClick.PersistentCopy();
        return c;
    }
};

}  // namespace engine
