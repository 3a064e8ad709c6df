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
    // Whether it catches touches (GraphicRaycaster).
    bool raycastTarget = true;
};

class Sprite;

class Material;

class Image : public Graphic {
public:
    std::unique_ptr<Component> CloneComponent() const override;
    std::shared_ptr<const Sprite> sprite;
    std::shared_ptr<Material> material;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Text laid out headless: every character (code point) advances half the font
// size, lines break at blanks where they can (else inside a word) and are
// the font size times the line spacing high.
class Text : public Graphic {
public:
    std::unique_ptr<Component> CloneComponent() const override;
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
//
// Layout: the anchors are fractions of the parent rectangle (the parent's
// RectTransform; a root holding a Canvas fills the screen at the canvas's
// scale). The size is the anchors' span of the parent plus sizeDelta; the
// pivot sits at the anchors' reference point plus anchoredPosition. Screen
// rectangles follow the local scales up the chain; rotation is ignored.
class RectTransform : public Component {
public:
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{};
    // The point it turns and sizes around, as fractions of its size.
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};

    // The parent's RectTransform, or null for a root of the layout.
    RectTransform* parentRect() const;
    // The rectangle in its own space (relative to the pivot).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // Distances of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // The pivot's place in the parent's space (relative to the parent's
    // pivot); the transform's local position mirrors it.
    Vector3 localPosition() const;
    void SetLocalPosition(Vector3 p);
    void SetAnchoredPosition(Vector2 p);
    // The rectangle in the parent's space.
    Rect rectInParent() const;
    // Screen pixels (origin lower left).
    Rect ScreenRect() const;
    // Screen point to its own space (relative to the pivot); false when the
    // element has no extent on screen.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    // Pixels per unit of its own space, and where its pivot lands on screen.
    void ScreenFrame(Vector2& pivotOnScreen, Vector2& scale) const;

    std::unique_ptr<Component> CloneComponent() const override;

private:
    Vector2 AnchorReference() const;
};

}  // namespace engine
