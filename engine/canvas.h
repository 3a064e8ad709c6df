#pragma once
// The root of a user-interface layout and its scaler, headless. A canvas on a
// root object fills the screen: its RectTransform's size is the screen size
// divided by the scale factor, which the CanvasScaler works out from the
// reference resolution (scale with screen size: the logarithmic blend of the
// width and height ratios by matchWidthOrHeight, 0 width, 1 height).

#include <memory>

#include <string>

#include "engine/component.h"
#include "engine/vector.h"

namespace engine {

class Canvas : public Component {
public:
    // Headless, every root canvas fills the screen; the mode is kept for
    // the views that ask which one they were given.
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";
    // The factor of a canvas without a scaler.
    float scaleFactor = 1;

    // The factor in use (the scaler's when the object has one).
    float effectiveScaleFactor() const;
    std::unique_ptr<Component> CloneComponent() const override;
};

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // constant pixel size
    float referencePixelsPerUnit = 100;

    float ScaleFactorFor(Vector2 screen) const;
    std::unique_ptr<Component> CloneComponent() const override;
};

}  // namespace engine
