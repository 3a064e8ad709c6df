#pragma once
// The signed-distance-field text, headless: the same layout as the UI text
// (TextGenerator over its font, inside its rectangle), kept as a text info of
// characters and mesh vertices that effects may rework and hand back. Every
// drawn character has four vertices: bottom left, top left, top right,
// bottom right. Also the input field whose shown text is such a text.

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/ui_event.h"
#include "engine/ui_graphics.h"

namespace engine {

// Horizontal alignment, as the authored values.
enum class SdfHorizontalAlignment { Left = 1, Center = 2, Right = 4, Justified = 8, Flush = 16, Geometry = 32 };

struct SdfCharacterInfo {
    char16_t character = 0;
    int index = 0;  // its UTF-16 unit in the text
    bool isVisible = false;
    int vertexIndex = 0;  // first of its four mesh vertices
    float baseLine = 0;
    Vector3 bottomLeft{}, topLeft{}, topRight{}, bottomRight{};
};

struct SdfTextInfo {
    // Drawn characters only (white space and tags draw none).
    int characterCount = 0;
    std::vector<SdfCharacterInfo> characterInfo;
    // The mesh: four per drawn character.
    std::vector<UIVertex> vertices;
};

class SdfText : public Graphic {
public:
    std::shared_ptr<const Font> font;
    float fontSize = 36;
    bool richText = true;
    bool isRightToLeftText = false;
    SdfHorizontalAlignment horizontalAlignment = SdfHorizontalAlignment::Left;
    // Set by every change of the text or its settings; cleared by a layout.
    bool havePropertiesChanged = true;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);
    // Lays the text out again now (the text info and mesh are replaced).
    void ForceMeshUpdate();
    const SdfTextInfo& textInfo() const { return info_; }
    SdfTextInfo& mutableTextInfo() { return info_; }
    // Takes the text info's (possibly reworked) vertices as the mesh.
    void UpdateVertexData();
    // The box of the drawn vertices as last laid out (empty: zero).
    Bounds bounds() const { return bounds_; }
    int layouts() const { return layouts_; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::string text_;
    SdfTextInfo info_;
    Bounds bounds_{};
    int layouts_ = 0;
};

// A text input whose text and placeholder are signed-distance-field texts.
class SdfInputField : public Component {
public:
    SdfText* textComponent = nullptr;
    // Any graphic; the language rules treat it as text only when it is an SdfText.
    Graphic* placeholder = nullptr;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;
    const std::string& text() const { return text_; }
    // Sets the text and the shown text; raises onValueChanged when it changed.
    void SetText(const std::string& value);
    bool isFocused() const { return focused_; }
    void ActivateInputField() { focused_ = true; }
    // Ends the edit: onEndEdit with the text.
    void DeactivateInputField();

private:
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
