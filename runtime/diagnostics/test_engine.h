#pragma once
// Components of the SDK and asset test scenes. Headless, a GUI pass returns
// the buttons it would draw and a press names one.

#include <string>
#include <vector>

#include "engine/component.h"

namespace Global {

struct TestEngineRect {
    float x, y, width, height;
};
// The SDK test screen's button grid: 160 x 60 in three columns.
TestEngineRect getRectByNo(int no, int screenWidth);

struct GuiButton {
    std::string text;
    TestEngineRect rect;
};

// The SDK test screen: twelve buttons that call nothing off the device.
class TestEngine : public engine::Component {
public:
    static const std::vector<std::string>& ButtonTexts();
    std::vector<GuiButton> OnGUI() const;

protected:
    // Landscape only, except in the macOS editor.
    void Start() override;
};

// Reports its own creation and setting checks; loads nothing itself.
class GuidMappingLoader : public engine::Component {
public:
    // Called by the editor when the component's settings are validated.
    void OnValidate();

protected:
    void Awake() override;
};

// The object's rotation about its up axis, in degrees; kept nowhere.
class TestRotation : public engine::Component {
public:
    float test() const;
};

}  // namespace Global
