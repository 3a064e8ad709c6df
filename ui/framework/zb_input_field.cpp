/*
 * Wraps the engine's image, input, dropdown and toggle components for screens, and adds touch
 * dragging, tip placement and tolerant JSON getters. The wrappers look up their component and
 * cache it, and their accessors do nothing or return a default when it is missing. The two input
 * fields also observe language events and adapt their text direction. Those observers capture
 * this, so they have to be unregistered before the component goes away, which the destroy hooks
 * take care of.
 */
#include "ui/framework/zb_input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/json_read.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/text_generator.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "ui/localisation/language.h"
#include "ui/localisation/language_manager.h"
#include "ui/localisation/words_filter_tool.h"

namespace {

// Without a language manager the answer is false, so fields are laid out left to right.
bool Arabic() {
    auto m = Global::Singleton::GetInstance<Localisation::LanguageManager>();
    return m && m->language == Localisation::Language::AR;
}

}  // namespace

// ZBImage

void ZBImage::Awake() {
    _image = GetComponent<engine::Image>();
    canvasGroup = GetComponent<engine::CanvasGroup>();
    animator = GetComponent<engine::Animator>();
}

// Looks again while nothing is cached, so it also works before Awake has run.
engine::Image* ZBImage::image() {
    if (!_image) _image = GetComponent<engine::Image>();
    return _image;
}

std::shared_ptr<const engine::Sprite> ZBImage::spriteImage() { return image() ? image()->sprite : nullptr; }

void ZBImage::spriteImage(std::shared_ptr<const engine::Sprite> sprite) {
    if (image()) image()->sprite = std::move(sprite);
}

// Works on sizeDelta alone; without a RectTransform the getters give 0 and the setters do nothing.
float ZBImage::width() {
    auto* rt = GetComponent<engine::RectTransform>();
    return rt ? rt->sizeDelta.x : 0.0f;
}
void ZBImage::width(float w) {
    if (auto* rt = GetComponent<engine::RectTransform>()) rt->sizeDelta.x = w;
}
float ZBImage::height() {
    auto* rt = GetComponent<engine::RectTransform>();
    return rt ? rt->sizeDelta.y : 0.0f;
}
void ZBImage::height(float h) {
    if (auto* rt = GetComponent<engine::RectTransform>()) rt->sizeDelta.y = h;
}
bool ZBImage::enabled() { return image() && image()->enabled(); }
void ZBImage::enabled(bool on) {
    if (image()) image()->SetEnabled(on);
}

// Here true means grey, the opposite sense of ZBButton::setEnabledGray. Asking for grey without a
// grayMaterial keeps the current material.
void ZBImage::enabledGray(bool gray) {
    if (!image()) return;
    if (gray) {
        if (grayMaterial) image()->material = grayMaterial;
    } else {
        image()->material = nullptr;
    }
}

// The cached component pointers are left out, as they belong to the source object; the copy finds
// its own.
std::unique_ptr<engine::Component> ZBImage::CloneComponent() const {
    auto c = std::make_unique<ZBImage>();
    CopyBaseTo(*c);
    c->spritePath = spritePath;
    c->grayMaterial = grayMaterial;
    return c;
}

// ZBInputField

engine::InputField* ZBInputField::inputField() {
    if (!_inputField) _inputField = GetComponent<engine::InputField>();
    return _inputField;
}

void ZBInputField::ApplyLanguage() {
    if (auto* f = inputField()) f->isRightToLeftText = Arabic();
}

void ZBInputField::Awake() {
    ApplyLanguage();
    // The handle is kept so that ClearAllListener can unregister the observer; 0 stands for none.
    _changeFontHandle =
        Core::Event::EventManager::Instance()->RegisterObserver(UITextLanguage, [this](Core::Event::GameEvent&) { ApplyLanguage(); });
    if (auto* f = inputField())
        f->onValueChangedFirst = [this](const std::string&) {
            // For Arabic, replaces what the field displays with the shaped text in reverse order,
            // so units 1, 2, 3 are shown as 3, 2, 1. The selection ends are passed back unchanged.
            // _shaping stops the callback from entering itself if setting the displayed text
            // reports another change.
            engine::InputField* field = inputField();
            if (!field || _shaping || !Arabic()) return;
            _shaping = true;
            std::u16string shown = engine::Utf8ToUtf16(Localisation::ShapeArabic(field->text()));
            std::reverse(shown.begin(), shown.end());
            field->SetDisplayedText(engine::Utf16ToUtf8(shown), field->selectionAnchorPosition(), field->selectionFocusPosition());
            _shaping = false;
        };
}

void ZBInputField::OnEnable() {
    engine::InputField* f = inputField();
    // A non-zero _enterCheck means the check is already installed, so enabling again does not add
    // a second one.
    if (!f || _enterCheck != 0) return;
    // Turns a typed newline into a submit: onValidate runs, the field is deactivated and 0 is
    // returned in place of the character. Other characters, and newlines while onValidate is
    // unset, pass through unchanged.
    _enterCheck = f->AddValidateInput([this](const std::u16string&, int, char16_t c) -> char16_t {
        if (c != u'\n' || !onValidate) return c;
        onValidate();
        // Fetched anew, because onValidate may have called ClearAllListener and dropped the cached
        // pointer.
        if (engine::InputField* field = inputField()) field->DeactivateInputField();
        return 0;
    });
}

void ZBInputField::OnDisable() {
    if (engine::InputField* f = inputField()) f->RemoveValidateInput(_enterCheck);
    // Back to 0 so that the next OnEnable installs the check again.
    _enterCheck = 0;
}

std::string ZBInputField::text() {
    engine::InputField* f = inputField();
    return f ? f->text() : std::string();
}

void ZBInputField::text(const std::string& value) {
    if (engine::InputField* f = inputField()) f->SetText(value);
}

void ZBInputField::onEndEdit(std::function<void(const std::string&)> handler) {
    if (engine::InputField* f = inputField()) f->onEndEdit.AddListener(std::move(handler));
}

// The text is run through the word filter and written back before the handler sees it, so the
// handler receives the field's filtered content and not the raw input. An empty handler adds no
// listener, and therefore no filtering.
void ZBInputField::onValueChanged(std::function<void(const std::string&)> handler) {
    engine::InputField* f = inputField();
    if (!f || !handler) return;
    f->onValueChanged.AddListener([this, handler](const std::string& changed) {
        engine::InputField* field = inputField();
        if (!field) return;
        field->SetText(Localisation::WordsFilterTool::Instance().checkString(changed, 0));
        handler(field->text());
    });
}

// Listeners are removed before the empty string is sent, so removed handlers do not see it and
// only those that survive the removal run. Afterwards the field no longer follows language
// changes, since Awake alone registers that observer.
void ZBInputField::ClearAllListener() {
    if (engine::InputField* f = _inputField) {
        f->onValueChanged.RemoveAllListeners();
        f->onValueChanged.Invoke("");
        f->onEndEdit.RemoveAllListeners();
        f->onEndEdit.Invoke("");
        f->onValueChangedFirst = nullptr;
    }
    _inputField = nullptr;
    if (_changeFontHandle != 0) Core::Event::EventManager::Instance()->UnRegisterObserver(_changeFontHandle);
    _changeFontHandle = 0;
    onEnter = nullptr;
}

void ZBInputField::OnPointerClick() {
    if (onEnter) onEnter();
}

void ZBInputField::OnDestroyHook() {
    _isDestroyed = true;
    ClearAllListener();
}

// ZBInputFieldMeshPro

void ZBInputFieldMeshPro::Awake() {
    _inputField = GetComponent<engine::SdfInputField>();
    ApplyLanguage();
    auto* events = Core::Event::EventManager::Instance();
    // Both events lead to OnEvent, because a newly loaded font as well as a new language can call
    // for another layout.
    _changeFontHandles[0] = events->RegisterObserver(UITextLanguage, [this](Core::Event::GameEvent& e) { OnEvent(e.Data()); });
    _changeFontHandles[1] = events->RegisterObserver(FontLoaded, [this](Core::Event::GameEvent& e) { OnEvent(e.Data()); });
}

void ZBInputFieldMeshPro::OnEvent(const std::vector<std::any>& data) {
    if (!data.empty()) {
        const int32_t* id = std::any_cast<int32_t>(&data.front());
        // An event without data always applies. Otherwise the first value must be an int32_t of at
        // least 100: 99 or a value of another type is ignored, 100 goes on.
        if (!id || *id < 100) return;
    }
    ApplyLanguage();
}

void ZBInputFieldMeshPro::ApplyLanguage() {
    engine::SdfText* text = _inputField ? _inputField->textComponent : nullptr;
    if (!text) return;
    // The cast gives null for a missing placeholder or one of another kind, and the loop below
    // skips it.
    auto* placeholder = dynamic_cast<engine::SdfText*>(_inputField->placeholder);
    const bool ar = Arabic();
    const auto from = ar ? engine::SdfHorizontalAlignment::Left : engine::SdfHorizontalAlignment::Right;
    const auto to = ar ? engine::SdfHorizontalAlignment::Right : engine::SdfHorizontalAlignment::Left;
    // Acts only when the text sits on the side of the other direction. For Arabic, Left becomes
    // Right; centred text, or text already on the right, is left alone together with its
    // placeholder. Repeated calls thus change nothing.
    if (text->horizontalAlignment != from) return;
    for (engine::SdfText* t : {text, placeholder}) {
        if (!t) continue;
        t->horizontalAlignment = to;
        t->isRightToLeftText = ar;
        // Marks the text as changed so that the new alignment and direction are laid out again.
        t->havePropertiesChanged = true;
        t->SetAllDirty();
    }
}

void ZBInputFieldMeshPro::onEndEdit(std::function<void(const std::string&)> handler) {
    if (!_inputField) _inputField = GetComponent<engine::SdfInputField>();
    if (_inputField && handler) _inputField->onEndEdit.AddListener(std::move(handler));
}

void ZBInputFieldMeshPro::OnDestroyHook() {
    auto* events = Core::Event::EventManager::Instance();
    for (uint32_t& id : _changeFontHandles) {
        // Awake fills the handles in order, so a 0 means that nothing further was registered.
        if (id == 0) break;
        events->UnRegisterObserver(id);
        id = 0;
    }
    ZBUIComponentBase::OnDestroyHook();
}

// ZBDrag

void ZBDrag::OnPointerDown(const engine::PointerEventData& e) {
    _dragging = true;
    rectTransform_ = GetComponent<engine::RectTransform>();
    // The camera that saw the press is preferred, with the main camera as the fallback.
    _camera = e.pressEventCamera ? e.pressEventCamera : engine::Camera::main();
    // Keeps the depth between object and camera, so that screen points are later projected onto
    // the object's own plane. An object at z 90 and a camera at z -10 give 100.
    if (_camera) _z = transform()->position().z - _camera->transform()->position().z;
    if (onBeginDrag) onBeginDrag();
}

void ZBDrag::Update() {
    if (!_dragging || !_camera || engine::Input::touchCount() == 0) return;
    const engine::Vector2 p = engine::Input::GetTouch(0).position;
    const engine::Vector3 target = _camera->ScreenToWorldPoint({p.x, p.y, _z});
    // The share of the remaining way covered this frame: smooth 10 and a frame of 0.02 seconds
    // give 0.2, one fifth. The clamp keeps a long frame from overshooting the finger.
    const float t = std::clamp(smooth * engine::Time::deltaTime(), 0.0f, 1.0f);
    const engine::Vector3 at = transform()->position();
    transform()->SetPosition({at.x + (target.x - at.x) * t, at.y + (target.y - at.y) * t, at.z + (target.z - at.z) * t});
    // Runs in every frame of the drag that has a touch, even if the finger rests.
    if (onDrag) onDrag();
}

void ZBDrag::OnPointerUp() {
    _dragging = false;
    if (onEndDrag) onEndDrag();
}

void ZBDrag::OnDestroyHook() {
    _isDestroyed = true;
    rectTransform_ = nullptr;
    // Update returns without a camera, so a drag in progress ends here.
    _camera = nullptr;
    onBeginDrag = onDrag = onEndDrag = nullptr;
}

// ZBDropDown and ZBToggle

engine::Dropdown* ZBDropDown::dropdown() {
    if (!_dropdown) _dropdown = GetComponent<engine::Dropdown>();
    return _dropdown;
}

void ZBDropDown::addOptionData(const std::string& text) {
    engine::Dropdown* d = dropdown();
    if (!d) return;
    // Checked before the push: the first option also becomes the caption, and later ones leave the
    // caption alone.
    const bool first = d->options.empty();
    d->options.push_back({text});
    if (first && d->captionText) d->captionText->SetText(text);
}

// The options are the table's keys, not its values, in the order lua_next gives them, which Lua
// does not define. A key that is neither a string nor a number adds an empty option.
void ZBDropDown::addOptionDataList(const Lua::LuaTable& table) {
    engine::Dropdown* d = dropdown();
    if (!d || !table.IsValid()) return;
    lua_State* L = table.HostState();
    table.Push(L);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_pop(L, 1);
        // Works on a copy of the key, because lua_tostring turns a number into a string in place
        // and that would confuse the next lua_next.
        lua_pushvalue(L, -1);
        const char* key = lua_tostring(L, -1);
        addOptionData(key ? key : "");
        lua_pop(L, 1);
    }
    // lua_next has already popped the last key, so only the table itself is left to remove from
    // the stack.
    lua_pop(L, 1);
}

void ZBDropDown::clear() {
    if (engine::Dropdown* d = dropdown()) {
        // The selection returns to 0 while the options still exist. The next addOptionData then
        // finds an empty list and sets the caption again.
        d->SetValue(0);
        d->options.clear();
    }
}

// A result of 0 means either the first option or no dropdown at all.
int ZBDropDown::value() { return dropdown() ? dropdown()->value() : 0; }
void ZBDropDown::value(int v) {
    if (dropdown()) dropdown()->SetValue(v);
}
std::string ZBDropDown::itemText() { return dropdown() && dropdown()->itemText ? dropdown()->itemText->text : ""; }
std::string ZBDropDown::captionText() { return dropdown() && dropdown()->captionText ? dropdown()->captionText->text : ""; }

void ZBDropDown::onValueChanged(std::function<void(int)> handler) {
    if (dropdown()) dropdown()->onValueChanged.AddListener(std::move(handler));
}

// The cached pointer is enough, as onValueChanged fills it whenever it adds a listener.
void ZBDropDown::ClearAllListener() {
    if (_dropdown) _dropdown->onValueChanged.RemoveAllListeners();
    _dropdown = nullptr;
}

engine::Toggle* ZBToggle::toggle() {
    if (!_toggle) _toggle = GetComponent<engine::Toggle>();
    return _toggle;
}
bool ZBToggle::isOn() { return toggle() && toggle()->isOn(); }
void ZBToggle::isOn(bool on) {
    if (toggle()) toggle()->SetIsOn(on);
}
void ZBToggle::onValueChanged(std::function<void(bool)> handler) {
    if (toggle()) toggle()->onValueChanged.AddListener(std::move(handler));
}
void ZBToggle::ClearAllListener() {
    if (_toggle) _toggle->onValueChanged.RemoveAllListeners();
    _toggle = nullptr;
}

// ZBBPTips

void ZBBPTips::OnEnable() {
    // The height test also protects the division below.
    if (!rtRoot || !rtBg || !rtArrow || engine::Screen::height() <= 0) return;
    // Half the visible width, in units where the screen is SCREEN_HEIGHT tall; if that were 1080,
    // a 1920 by 1080 screen would give 960.
    const float w = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height()) * SCREEN_HEIGHT * 0.5f;
    const float half = rtBg->sizeDelta.x * 0.5f;
    const float r = rtRoot->anchoredPosition.x + half;
    // How far the background reaches past the right edge. With w 960, a background 400 wide and
    // the root at 860, r is 1060 and d is 100: the background moves left by 100 and the arrow
    // right by 100.
    const float d = r - w;
    const float m = half - 50;
    if (w < r) {
        // The arrow stays between 50 and 50 short of the background's edge, so a d of 20 gives 50.
        // The inner max keeps the bounds in order for a narrow background: a half width of 80
        // makes m 30, and std::clamp needs its low bound not above the high one.
        rtArrow->anchoredPosition.x = std::clamp(d, 50.0f, std::max(50.0f, m));
        rtBg->anchoredPosition.x = -d;
    } else {
        rtArrow->anchoredPosition.x = 0;
        rtBg->anchoredPosition.x = 0;
    }
}

// SpineJsonUtility

SpineJsonUtility::Map SpineJsonUtility::deserialize(const std::string& text) {
    // Parsing with exceptions off gives a discarded value for malformed text. That is not an
    // object, so the getters below answer with their defaults.
    return nlohmann::json::parse(text, nullptr, false);
}

float SpineJsonUtility::getFloat(const Map& map, const std::string& name, float defaultValue) {
    if (!map.is_object() || !map.contains(name)) return defaultValue;
    return engine::JsonNumber<float>(map[name]).value_or(defaultValue);
}

int SpineJsonUtility::getInt(const Map& map, const std::string& name, int defaultValue) {
    if (!map.is_object() || !map.contains(name) || !map[name].is_number()) return defaultValue;
    // As the float it is stored as, cut to a whole number; one no int holds is the default.
    const auto f = engine::JsonNumber<float>(map[name]);
    // The cast drops the fraction, so 2.9 becomes 2 and -2.9 becomes -2. The limit is 2 to the
    // power 31, beyond which the cast would be undefined; NaN fails the comparison and gives the
    // default too.
    return f && std::fabs(*f) < 2147483648.0f ? static_cast<int>(*f) : defaultValue;
}

bool SpineJsonUtility::getBoolean(const Map& map, const std::string& name, bool defaultValue) {
    // Nothing is converted: a 1 or the string "true" yields the default.
    if (!map.is_object() || !map.contains(name) || !map[name].is_boolean()) return defaultValue;
    return map[name].get<bool>();
}

std::string SpineJsonUtility::getString(const Map& map, const std::string& name, const std::string& defaultValue) {
    if (!map.is_object() || !map.contains(name) || !map[name].is_string()) return defaultValue;
    return map[name].get<std::string>();
}
