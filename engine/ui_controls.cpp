/*
 * Changes the state of a toggle, a dropdown and a text field and tells their listeners. New state
 * is stored before any listener runs, so a listener reads the new value. SetIsOn, SetValue and
 * SetText return early on an equal value, which lets a listener set the same value again without
 * recursing.
 */
#include "engine/ui_controls.h"

#include <algorithm>

#include "engine/text_generator.h"
#include "engine/ui_graphics.h"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (isActiveAndEnabled() && interactable) SetIsOn(!isOn_);
}

std::unique_ptr<Component> Toggle::CloneComponent() const {
    auto c = std::make_unique<Toggle>();
    c->interactable = interactable;
    c->isOn_ = isOn_;
    c->onValueChanged = onValueChanged.PersistentCopy();
    return c;
}

void Dropdown::SetValue(int v) {
    // The empty case comes first because clamp needs an upper bound not below 0. With three
    // options, 7 becomes 2 and -4 becomes 0.
    v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    onValueChanged.Invoke(v);
}

void Dropdown::RefreshShownValue() {
    if (!captionText) return;
    captionText->SetText(value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)].text : "");
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t});
    // value_ is untouched, so filling an empty dropdown shows option 0 without raising
    // onValueChanged.
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void InputField::SetText(const std::string& value) {
    // Compares with text_, not displayed_, so setting the same text leaves a separately set
    // displayed text in place.
    if (value == text_) return;
    text_ = value;
    displayed_ = value;
    Changed();
}

void InputField::Changed() {
    if (textComponent) textComponent->SetText(displayed_);
    if (onValueChangedFirst) onValueChangedFirst(text_);
    onValueChanged.Invoke(text_);
}

void InputField::SetDisplayedText(const std::string& shown, int anchor, int focus) {
    displayed_ = shown;
    anchor_ = anchor;
    focus_ = focus;
    if (textComponent) textComponent->SetText(displayed_);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::Type(char16_t c) {
    if (!focused_) return;
    std::u16string units = Utf8ToUtf16(text_);
    // The limit counts UTF-16 units, not bytes; 0 or less means no limit.
    if (characterLimit > 0 && static_cast<int>(units.size()) >= characterLimit) return;
    // Iterates over a copy because a validator may add or remove validators while it runs.
    const auto chain = validators_;
    for (const auto& [id, v] : chain) {
        if (c == 0) break;
        c = v(units, static_cast<int>(units.size()), c);
        if (!focused_) break;
    }
    if (c == 0) return;
    units.push_back(c);
    anchor_ = focus_ = static_cast<int>(units.size());
    text_ = Utf16ToUtf8(units);
    displayed_ = text_;
    Changed();
}

int InputField::AddValidateInput(OnValidateInput check) {
    // Ids start at 1 and are not reused after a removal.
    validators_.emplace_back(++nextValidator_, std::move(check));
    return nextValidator_;
}

void InputField::RemoveValidateInput(int id) {
    std::erase_if(validators_, [id](const auto& v) { return v.first == id; });
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (isActiveAndEnabled()) ActivateInputField();
}

}  // namespace engine
