#pragma once
// Drawn user-interface elements, headless: what the game reads and writes of
// them (colour, text, group alpha, rectangle size). Nothing is drawn.

#include <memory>
#include <string>

#include "engine/color.h"
#include "engine/font.h"
#include "engine/component.h"
#include "engine/vector.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::white();
};

class Sprite;

class Material;

class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    std::shared_ptr<Material> material;
    // Whether it catches touches.
    bool raycastTarget = true;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Text laid out headless: every character (code point) advances half the font
// size, lines break at blanks where they can (else inside a word) and are
// the font size times the line spacing high.
class Text : public Graphic {
public:
    std::string text;
    // The font drawing it; none keeps the built-in one.
    std::shared_ptr<const Font> font;
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;

    // The width of the text on one line.
    float preferredWidth() const;
    // How many characters show in a box of that size.
    int VisibleCharacters(float width, float height) const;
    // Characters (code points) of the text.
    int Length() const;
};

// The graphic of the skeletal-animation runtime inside the user interface.
class SkeletonGraphic : public Graphic {};

// Alpha applied to a whole subtree of user-interface elements.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Size of a user-interface element relative to its anchors.
class RectTransform : public Component {
public:
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{};
    // The point it turns and sizes around, as fractions of its size.
    Vector2 pivot{0.5f, 0.5f};
};

}  // namespace engine
