#pragma once
// The component kinds screens are built of, with the fields their templates
// set: the engine's interface controls and the widget kit (buttons, texts,
// images, inputs, lists, views and outlets, composites and their
// placeholders, atlas references). Each registration is idempotent.

#include <string>

namespace ui {

// The engine controls and the kit's widgets.
void RegisterUIKinds();
// The scroll rectangle's fields on a kind derived from it.
void AddScrollRectFields(const std::string& kind);
// The UI text's fields (text, font size, alignment...) on a kind derived from it.
void AddTextFields(const std::string& kind);
// The widget base's fields ("dotweenAnims") on a kind derived from it.
void AddWidgetBaseFields(const std::string& kind);

}  // namespace ui
