#pragma once
// The kit's text widgets: ZBText (a literal text or a text by id in the
// interface language, kept right for the language: font, size level,
// no-break spaces for Chinese, right alignment and line fixing for Arabic,
// a shortened form with an ellipsis), TextExt (one inline image for a quad
// tag), ZBResizeText (widens a text until no line starts with punctuation)
// and ZBTextMeshPro (the id of a signed-distance-field text).

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/ui_graphics.h"
#include "engine/vector.h"
#include "ui/framework/zb_ui_component_base.h"

namespace engine {
class GameObject;
}

enum class ZBTextAtt : int32_t { None = 0, Default = 1, FixedFont = 2, Translate = 4, UseAR = 8, FixedAlign = 16 };
inline ZBTextAtt operator|(ZBTextAtt a, ZBTextAtt b) { return static_cast<ZBTextAtt>(static_cast<int32_t>(a) | static_cast<int32_t>(b)); }
inline bool HasAtt(ZBTextAtt set, ZBTextAtt flag) { return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0; }

class ZBText : public ZBUIComponentBase {
public:
    static constexpr uint32_t UITextLanguage = 1100;
    static constexpr uint32_t FontLoaded = 10;
    static constexpr char16_t noBreakingSpace = 0x00A0;
    static constexpr const char* replaceChar = "...";

    // Kept for Lua.
    int index = 0;
    std::map<std::string, std::string> str;
    std::string value;
    int textID = 0;
    ZBTextAtt curZBTextAtt = ZBTextAtt::Default;

    engine::Text* _text();
    void SetText();
    void UpdateFont();
    static void UpdateFont(engine::GameObject* go);
    void SetTextFromID(int id, const std::vector<std::string>& args);
    void SetTextWithEllipsis(const std::string& text, float fixedWidth);
    std::string text();
    void text(const std::string& value);
    void textFromID(int id);
    void tableText(const std::string&) {}
    int fontSize();
    void fontSize(int size);
    engine::Color color();
    void color(engine::Color c);
    bool useFontSizeLevel() const { return _useFontSizeLevel; }
    void useFontSizeLevel(bool on) { _useFontSizeLevel = on; }
    int fontSizeLevel() const { return _fontSizeLevel; }
    void fontSizeLevel(int level) { _fontSizeLevel = level; }
    ZBTextAtt GetZBTextAtt() const { return curZBTextAtt; }
    bool useTextID() const { return _useTextID; }
    engine::Vector2 initialSize{};
    const std::string& defText() const { return defText_; }
    // The observer ids (language change, font loaded); 0 once unregistered.
    uint32_t languageObserver() const { return _changeFontHandles[0]; }
    uint32_t fontObserver() const { return _changeFontHandles[1]; }

    void Gradient(float timer) override;
    std::string UIKind() const override { return "ZBText"; }
    void DescribeUI(nlohmann::json& node) const override;
    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void Awake() override;
    void OnDestroyHook() override;

private:
    void SetTextInternal(const std::string& text);
    void FixArabic();
    void OnFontLoaded(const std::vector<std::any>& data);

    engine::Text* __text = nullptr;
    bool _useTextID = true;
    bool _useFontSizeLevel = true;
    int _fontSizeLevel = 1;
    std::shared_ptr<const engine::Font> _font;
    engine::RectTransform* rectTransform_ = nullptr;
    uint32_t _changeFontHandles[2] = {0, 0};
    std::string defText_;
};

// A text that shows one inline image (its child "Image") in place of a quad tag.
class TextExt : public engine::Text {
public:
    void SetVerticesDirty() override;
    const std::vector<int>& imgVertIdx() const { return _imgVertIdx; }
    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    std::vector<int> _imgVertIdx;
    engine::GameObject* go = nullptr;
    std::map<std::u16string, float> _imgInfoDic;
};

// Widens a text's rectangle until no line after the first starts with punctuation.
class ZBResizeText : public ZBUIComponentBase {
public:
    float extentLength = 5;
    engine::RectTransform* layoutGroupRectTransform = nullptr;
    std::u16string _exceptCharacter = u"\u2018\u201C";
    bool needResize() const { return _needResize; }
    bool running() const { return _running; }
    std::string UIKind() const override { return "ZBResizeText"; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // The end of the frame for the check.
    void LateUpdate() override;

private:
    engine::RectTransform* Target();
    void StartCheck();
    // True when it grew this pass.
    bool Examine();

    engine::Text* _text = nullptr;
    engine::Vector2 _extentV2{};
    engine::Vector2 _originV2{};
    bool _needResize = false;
    int _dirtyCallback = 0;
    bool _running = false;  // the check routine, stepping at each end of frame
};

class ZBTextMeshPro : public ZBUIComponentBase {
public:
    int TextId() const { return textId; }
    void TextId(int id) {
        if (id != textId) textId = id;
    }
    int textId = 0;
    std::string UIKind() const override { return "ZBTextMeshPro"; }
};
