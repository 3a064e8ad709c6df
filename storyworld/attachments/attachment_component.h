#pragma once
// The components on story furniture that show player content: the easel's
// picture and the home sign's text. They announce themselves when they start
// (4017 with the image component, 4014) so that the game flow fills them.
// Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/tween.h"

namespace engine {
class Image;
class SdfText;
class Sprite;
class Text;
}  // namespace engine

namespace Lua {
class Env;
}

namespace storyworld {

class AttachmentComponent : public engine::Component {};

class ImageAttachmentComponent final : public AttachmentComponent {
public:
    void SetImageShowType(bool isShow);
    // A null sprite changes nothing.
    void RefreshImage(std::shared_ptr<const engine::Sprite> sprite);
    engine::Image* image() const { return _uiImage; }
    bool isTimeline = false;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Image* _uiImage = nullptr;
};

class TMPAttachmentComponent final : public AttachmentComponent {
public:
    static constexpr int32_t HomeBoardDefaultTextId = 3116;
    static constexpr int32_t ArabicLanguage = 15;
    static constexpr const char* ShearKeyword = "SHEAR_ON";
    // The localisation this layer cannot reach, installed by the interface
    // host: a UI text by id, and the right-to-left shaping of a line.
    static inline std::function<std::string(int32_t)> UIText;
    static inline std::function<std::string(const std::string&)> ShapeRightToLeft;

    void Init();
    void SetText(const std::string& text);
    std::string GetText() const;
    engine::Color TextColor() const;
    void TextColor(const engine::Color& color);
    // A home name, shaped row by row for Arabic.
    void RefreshText(const std::string& homeName);
    void FadeIn(float duration, float delay);
    bool Fading() const { return _tweener != nullptr; }
    std::unique_ptr<engine::Component> CloneComponent() const override { return std::make_unique<TMPAttachmentComponent>(); }

protected:
    void Awake() override { Init(); }
    void Start() override;
    // A running fade is killed without completing.
    void OnDestroy() override;

private:
    engine::Text* _uiText = nullptr;
    // Only without a UI text.
    engine::SdfText* _textMeshPro = nullptr;
    bool isInit = false;
    std::shared_ptr<engine::Tween> _tweener;
};

// The kinds a plate's template lists: its text and the component that writes on it.
void RegisterTextAttachmentKinds();

// Both components' faces to the scripts ("CS.ImageAttachmentComponent",
// "CS.TMPAttachmentComponent"); an event's component reaches them as these.
void InstallAttachmentComponentBindings(Lua::Env& env);

}  // namespace storyworld
