/*
 * Declares the kit's widgets as thin layers over engine controls: those based on ZBUIComponentBase
 * name their kind through UIKind, and the wrapping ones keep a raw pointer to the engine object
 * that starts null. Readers and writers often share one name and are told apart by their
 * arguments. ZBBPTips derives straight from engine::Component, so it cannot be passed where a
 * ZBUIComponentBase is expected. The JSON readers at the end are static functions with no state.
 */
#pragma once
// The kit's input, selection and small auxiliary widgets: an image, a text
// input that follows the language (right-to-left with shaped display for
// Arabic, emoji stripped, enter handled), a draggable widget, a dropdown, a
// toggle, a tooltip fitter and the readers of the skeletal runtime's JSON maps.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/sdf_text.h"
#include "engine/ui_controls.h"
#include "engine/vector.h"
#include "services/lua/binding/lua_env.h"
#include "ui/framework/zb_ui_component_base.h"

namespace engine {
class Animator;
class Camera;
class CanvasGroup;
class Image;
class Material;
class RectTransform;
class Sprite;
struct PointerEventData;
}  // namespace engine

// ZBItem::setOutlet binds this class by exact type, so an outlet holding a subclass of it is
// passed over.
class ZBImage : public ZBUIComponentBase {
public:
    std::string spritePath;
    // Held by shared ownership, while the animator and canvas group below are plain pointers that
    // keep nothing alive.
    std::shared_ptr<engine::Material> grayMaterial;
    engine::Animator* animator = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;

    engine::Image* image();
    std::shared_ptr<const engine::Sprite> spriteImage();
    // The sprite is shared and const: several images can hold the same one, and none can alter it
    // for the others through this pointer.
    void spriteImage(std::shared_ptr<const engine::Sprite> sprite);
    void fillAmount(float value) { fillAmount_ = value; }
    float fillAmountValue() const { return fillAmount_; }
    float width();
    void width(float w);
    float height();
    void height(float h);
    bool enabled();
    void enabled(bool on);
    // True puts the grey material on (nothing without one), false the default.
    void enabledGray(bool gray);
    std::string UIKind() const override { return "ZBImage"; }
    // A clone is a new component, so a field added to this class reaches a copy only if the clone
    // function carries it over.
    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void Awake() override;

private:
    engine::Image* _image = nullptr;
    float fillAmount_ = 1;
};

class ZBInputField : public ZBUIComponentBase {
public:
    // ZBInputFieldMeshPro declares its own constant of this name and value; a change here does not
    // carry over to it.
    static constexpr uint32_t UITextLanguage = 1100;
    // Both callbacks are empty until assigned, and calling an empty std::function throws, so test
    // them before a call.
    std::function<void()> onValidate;
    std::function<void()> onEnter;

    engine::InputField* inputField();
    std::string text();
    void text(const std::string& value);
    void onEndEdit(std::function<void(const std::string&)> handler);
    // Each handler gets the text with emoji stripped.
    void onValueChanged(std::function<void(const std::string&)> handler);
    void onSubmit(std::function<void(const std::string&)>) {}
    void ClearAllListener() override;
    void OnPointerClick();
    // Reads 0 as long as no observer id has been stored.
    uint32_t languageObserver() const { return _changeFontHandle; }
    std::string UIKind() const override { return "ZBInputField"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroyHook() override;

private:
    void ApplyLanguage();
    engine::InputField* _inputField = nullptr;
    uint32_t _changeFontHandle = 0;
    int _enterCheck = 0;
    bool _shaping = false;
};

// A signed-distance-field input that aligns its text and placeholder to the
// language's direction.
class ZBInputFieldMeshPro : public ZBUIComponentBase {
public:
    static constexpr uint32_t UITextLanguage = 1100;
    static constexpr uint32_t FontLoaded = 10;
    // This class is not in the list that ZBItem::setOutlet binds, so an outlet pointing to one
    // leaves the Lua table unchanged.
    void onEndEdit(std::function<void(const std::string&)> handler);
    engine::SdfInputField* inputField() const { return _inputField; }
    // Returns the array itself and not a copy: the length of two is part of the type, later
    // changes show through, and the reference must not outlive the component.
    const uint32_t (&changeFontHandles() const)[2] { return _changeFontHandles; }
    std::string UIKind() const override { return "ZBInputFieldMeshPro"; }

protected:
    void Awake() override;
    void OnDestroyHook() override;

private:
    void ApplyLanguage();
    void OnEvent(const std::vector<std::any>& data);
    engine::SdfInputField* _inputField = nullptr;
    uint32_t _changeFontHandles[2] = {0, 0};
};

// An outlet holding this widget is skipped by ZBItem::setOutlet, and the outlets after it are
// still bound.
class ZBDrag : public ZBUIComponentBase {
public:
    float smooth = 20;
    std::function<void()> onBeginDrag, onDrag, onEndDrag;
    void OnPointerDown(const engine::PointerEventData& e);
    void OnPointerUp();
    bool dragging() const { return _dragging; }
    std::string UIKind() const override { return "ZBDrag"; }

protected:
    void Update() override;
    void OnDestroyHook() override;

private:
    bool _dragging = false;
    const engine::Camera* _camera = nullptr;
    float _z = 0;
    engine::RectTransform* rectTransform_ = nullptr;
};

class ZBDropDown : public ZBUIComponentBase {
public:
    engine::Dropdown* dropdown();
    void addOptionData(const std::string& text);
    void addOptionDataList(const Lua::LuaTable& table);
    void clear();
    // Overloaded with the setter below, so taking the address of either one needs a cast or a
    // typed target to choose between them.
    int value();
    void value(int v);
    std::string itemText();
    std::string captionText();
    void onValueChanged(std::function<void(int)> handler);
    void ClearAllListener() override;
    std::string UIKind() const override { return "ZBDropDown"; }

private:
    engine::Dropdown* _dropdown = nullptr;
};

class ZBToggle : public ZBUIComponentBase {
public:
    engine::Toggle* toggle();
    bool isOn();
    void isOn(bool on);
    void onValueChanged(std::function<void(bool)> handler);
    void ClearAllListener() override;
    std::string UIKind() const override { return "ZBToggle"; }

private:
    engine::Toggle* _toggle = nullptr;
};

// Keeps a tip inside the screen's right edge by moving its background and arrow.
class ZBBPTips : public engine::Component {
public:
    // The screen size is fixed at compile time, so a fit based on it does not follow the real
    // resolution of the device.
    static constexpr float SCREEN_WIDTH = 1334.0f;
    static constexpr float SCREEN_HEIGHT = 750.0f;
    // The three rects are not owned and stay null until something assigns them.
    engine::RectTransform* rtRoot = nullptr;
    engine::RectTransform* rtBg = nullptr;
    engine::RectTransform* rtArrow = nullptr;

protected:
    void OnEnable() override;
};

struct SpineJsonUtility {
    using Map = nlohmann::json;
    // Null for a text that is not JSON.
    static Map deserialize(const std::string& text);
    // The map is const, and the const operator[] of nlohmann::json neither adds a missing key nor
    // supplies a default, so a reader has to look the key up before it uses the value.
    static float getFloat(const Map& map, const std::string& name, float defaultValue);
    static int getInt(const Map& map, const std::string& name, int defaultValue);
    static bool getBoolean(const Map& map, const std::string& name, bool defaultValue);
    static std::string getString(const Map& map, const std::string& name, const std::string& defaultValue);
};
