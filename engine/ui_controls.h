#pragma once
// The selection and input controls of the UI toolkit, headless: a toggle, a
// dropdown and a text input field. The field takes typed characters through
// its validation chain, keeps a displayed text that can be set apart from
// its text, has a right-to-left flag and a first value-changed callback that
// runs before the listeners.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/event_system.h"
#include "engine/ui_event.h"

namespace engine {

class Text;

// A bar whose fill shows value between minValue and maxValue.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
};

class Toggle : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    UIEvent<bool> onValueChanged;
    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the state changes.
    void SetIsOn(bool on);
    void OnPointerClick(PointerEventData& eventData) override;
    std::unique_ptr<Component> CloneComponent() const override;

protected:
    bool isOn_ = false;
};

class Dropdown : public Component {
public:
    struct OptionData {
        std::string text;
    };
    std::vector<OptionData> options;
    Text* captionText = nullptr;
    Text* itemText = nullptr;
    UIEvent<int> onValueChanged;
    int value() const { return value_; }
    // Clamped to the options; raises onValueChanged when it changes.
    void SetValue(int v);
    // The caption shows the selected option's text.
    void RefreshShownValue();
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

private:
    int value_ = 0;
};

class InputField : public Component, public IPointerClickHandler {
public:
    // (text so far, insertion position, added character) -> the character to add, 0 to drop it.
    using OnValidateInput = std::function<char16_t(const std::u16string&, int, char16_t)>;

    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    bool isRightToLeftText = false;
    int characterLimit = 0;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;
    UIEvent<std::string> onSubmit;
    // Runs before the listeners on every change.
    std::function<void(const std::string&)> onValueChangedFirst;
    // The character validation chain, in order of adding; ids to remove them by.
    int AddValidateInput(OnValidateInput check);
    void RemoveValidateInput(int id);
    size_t validateInputCount() const { return validators_.size(); }

    const std::string& text() const { return text_; }
    // Sets the text; raises the value-changed callbacks when it changed.
    void SetText(const std::string& value);
    // What the text component shows: the text, unless set apart.
    const std::string& displayedText() const { return displayed_; }
    void SetDisplayedText(const std::string& shown, int anchor, int focus);
    int selectionAnchorPosition() const { return anchor_; }
    int selectionFocusPosition() const { return focus_; }
    bool isFocused() const { return focused_; }
    void ActivateInputField() { focused_ = true; }
    // Ends the edit: onEndEdit with the text.
    void DeactivateInputField();
    // A typed character through the validation chain (only while focused).
    void Type(char16_t c);
    void OnPointerClick(PointerEventData& eventData) override;

private:
    void Changed();
    std::vector<std::pair<int, OnValidateInput>> validators_;
    int nextValidator_ = 0;
    std::string text_;
    std::string displayed_;
    int anchor_ = 0;
    int focus_ = 0;
    bool focused_ = false;
};

}  // namespace engine
