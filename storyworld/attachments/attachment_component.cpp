/*
 * Drives the picture and the text shown on placed objects, and exposes both components to Lua. The
 * image component finds its Image in Awake and, unless it sits on a skeleton object, announces
 * itself in Start so that listeners can supply a sprite through RefreshImage. The text component
 * finds its target lazily through Init, which SetText and FadeIn call themselves, so both work
 * before Start. Its Start picks the board name and passes it through RefreshText, which shapes
 * Arabic, to SetText. The last two functions are one-time setup for the component registry and the
 * script bindings.
 */
#include "storyworld/attachments/attachment_component.h"

#include <map>
#include <sstream>
#include <utility>

#include "engine/application.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/sdf_text.h"
#include "engine/skeleton_animation.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_component_classes.h"
#include "services/analytics/language_manager.h"
#include "services/analytics/user_data_manager.h"

namespace storyworld {

void ImageAttachmentComponent::Awake() {
    SetEnabled(true);
    std::vector<engine::Image*> images = gameObject()->GetComponentsInChildren<engine::Image>(true);
    // Only the first Image is used, inactive ones included; with none the pointer stays null and
    // the later calls do nothing.
    _uiImage = images.empty() ? nullptr : images.front();
    isTimeline = gameObject()->GetComponent<engine::SkeletonAnimation>() != nullptr;
    // Has to follow the image lookup above, since SetImageShowType works through _uiImage.
    if (isTimeline) SetImageShowType(false);
}

void ImageAttachmentComponent::Start() {
    if (isTimeline) return;
    Core::Event::GameEvent e;
    e.ID(Core::Event::GameEventDef::CreateEaselFur);
    // As a component, so the scripts' observers get it as its class.
    e.AddData(static_cast<engine::Component*>(this));
    Core::Event::EventManager::Instance()->fireEvent(e);
}

void ImageAttachmentComponent::SetImageShowType(bool isShow) {
    if (_uiImage) _uiImage->gameObject()->SetActive(isShow);
}

void ImageAttachmentComponent::RefreshImage(std::shared_ptr<const engine::Sprite> sprite) {
    // A null sprite leaves the current picture in place; it does not clear it.
    if (!sprite || !_uiImage) return;
    _uiImage->sprite = std::move(sprite);
    _uiImage->SetVerticesDirty();
}

void TMPAttachmentComponent::Init() {
    if (isInit) return;
    // Set before the search, so an object without any text is searched once and not again on each
    // call.
    isInit = true;
    std::vector<engine::Text*> texts = gameObject()->GetComponentsInChildren<engine::Text>(true);
    _uiText = texts.empty() ? nullptr : texts.front();
    // A UI text takes precedence and ends the search, so at most one of the two text pointers is
    // ever set.
    if (_uiText != nullptr) return;
    // A sign drawn in the world: its 3D text, slanted by its material.
    std::vector<engine::SdfText*> meshTexts = gameObject()->GetComponentsInChildren<engine::SdfText>(true);
    _textMeshPro = meshTexts.empty() ? nullptr : meshTexts.front();
    if (_textMeshPro != nullptr)
        if (auto* r = _textMeshPro->gameObject()->GetComponent<engine::MeshRenderer>()) r->material()->EnableKeyword(ShearKeyword);
}

void TMPAttachmentComponent::Start() {
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::CreateHomeBoard);
    if (!engine::Application::isPlaying()) return;
    std::string name = UserDataManager::Instance().boardName;
    // True for an empty name as well as one made only of blanks, such as " \t".
    if (name.find_first_not_of(" \t\r\n") == std::string::npos) {
        const std::string text = UIText ? UIText(HomeBoardDefaultTextId) : std::string();
        // The board shows what SetPlayerName returns, which need not be the text passed in.
        // Without a UIText hook that text is empty.
        name = UserDataManager::Instance().SetPlayerName(text);
    }
    RefreshText(name);
}

void TMPAttachmentComponent::RefreshText(const std::string& homeName) {
    std::string name = homeName;
    if (LanguageManager::currentLanguage == ArabicLanguage && ShapeRightToLeft && !name.empty()) {
        std::istringstream rows(name);
        std::string row, shaped;
        bool first = true;
        while (std::getline(rows, row)) {
            // Rows are shaped one at a time so that right-to-left reordering cannot move
            // characters across a line break: "AB\nCD" becomes shaped "AB", a newline, then shaped
            // "CD". A newline at the very end is dropped by getline.
            shaped += (first ? "" : "\n") + ShapeRightToLeft(row);
            first = false;
        }
        name = shaped;
    }
    SetText(name);
}

void TMPAttachmentComponent::SetText(const std::string& text) {
    Init();
    if (_uiText) _uiText->SetText(text);
    if (_textMeshPro) _textMeshPro->SetText(text);
}

// Returns the text as displayed, so Arabic comes back already shaped and should not be fed to
// RefreshText again. Being const it does not run Init, and before Init it returns an empty string.
std::string TMPAttachmentComponent::GetText() const {
    if (_uiText) return _uiText->text;
    return _textMeshPro ? _textMeshPro->text() : std::string();
}

// Covers UI text only: a 3D sign, or a component not yet initialised, reads as (0, 0, 0, 0), and
// the setter below ignores it.
engine::Color TMPAttachmentComponent::TextColor() const { return _uiText ? _uiText->color : engine::Color(0, 0, 0, 0); }

void TMPAttachmentComponent::TextColor(const engine::Color& color) {
    if (_uiText) _uiText->color = color;
}

void TMPAttachmentComponent::FadeIn(float duration, float delay) {
    Init();
    if (!_uiText) return;
    // The previous fade is stopped first, otherwise two tweens would write the same alpha.
    if (_tweener) _tweener->Kill(false);
    engine::Text* text = _uiText;
    // Hidden right away and not at the tween's first step, so the text stays invisible through the
    // delay. With duration 0.5 and delay 0.2 it starts to appear at 0.2 and is opaque at 0.7.
    text->color.a = 0.0f;
    _tweener = engine::Tweening::To<float>([text](float a) { text->color.a = a; }, 0.0f, 1.0f, duration);
    _tweener->SetDelay(delay);
    _tweener->OnComplete([this] { _tweener = nullptr; });
}

void TMPAttachmentComponent::OnDestroy() {
    if (!_tweener) return;
    // The member is emptied before the kill, so anything that runs during Kill already sees no
    // active tween. The kill itself is needed because the callbacks hold raw pointers to the text
    // and to this component.
    auto t = std::move(_tweener);
    _tweener = nullptr;
    t->Kill(false);
}

void RegisterTextAttachmentKinds() {
    engine::ComponentRegistry::Register<engine::Text>("Text");
    engine::ComponentFields::Add("Text", "text", &engine::Text::text);
    engine::ComponentRegistry::Register<TMPAttachmentComponent>("TMPAttachmentComponent");
}

void InstallAttachmentComponentBindings(Lua::Env& env) {
    // Bound without members: scripts can hold a sprite and hand it to RefreshImage, but this
    // binding gives them nothing to read from it.
    Lua::Class<engine::Sprite>(env, "Sprite");
    using I = ImageAttachmentComponent;
    Lua::Class<I>(env, "ImageAttachmentComponent")
        .Field("isTimeline", &I::isTimeline)
        .Method("SetImageShowType", [](I* c, bool isShow) { c->SetImageShowType(isShow); })
        .Method("RefreshImage", [](I* c, std::shared_ptr<engine::Sprite> sprite) { c->RefreshImage(std::move(sprite)); });
    using T = TMPAttachmentComponent;
    Lua::Class<T>(env, "TMPAttachmentComponent")
        .Method("Init", [](T* c) { c->Init(); })
        .Method("SetText", [](T* c, const std::string& text) { c->SetText(text); })
        .Method("GetText", [](T* c) { return c->GetText(); })
        // A colour as a table {r, g, b, a}.
        .Property("TextColor",
                  [](T* c) {
                      const engine::Color k = c->TextColor();
                      return std::map<std::string, double>{{"r", k.r}, {"g", k.g}, {"b", k.b}, {"a", k.a}};
                  },
                  [](T* c, Lua::LuaTable t) {
                      // A missing channel counts as 0, alpha included: {r = 1} becomes (1, 0, 0,
                      // 0), which is fully transparent, so scripts should pass `a` as well.
                      const auto at = [&t](const char* k) { return static_cast<float>(t.TryGet<double>(std::string(k)).value_or(0.0)); };
                      c->TextColor(engine::Color(at("r"), at("g"), at("b"), at("a")));
                  })
        .Method("RefreshText", [](T* c, const std::string& homeName) { c->RefreshText(homeName); })
        .Method("FadeIn", [](T* c, float duration, float delay) { c->FadeIn(duration, delay); });
    Services::LuaComponentClasses::Register<I>();
    Services::LuaComponentClasses::Register<T>();
}

}  // namespace storyworld
