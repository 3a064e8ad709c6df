#pragma once
// Drawn user-interface elements, headless: what the game reads and writes of
// them (colour, text, group alpha, rectangle size). Nothing is drawn.

#include <memory>
#include <string>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/vector.h"

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::white();
};

class Sprite;

class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
};

class Text : public Graphic {
public:
    std::string text;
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
};

}  // namespace engine
