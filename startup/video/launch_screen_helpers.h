#pragma once
// Components of the launch and account-creation screens: the name panel kept
// above the on-screen keyboard, the numbered device-requirement notice, and
// an object kept across scene loads.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/vector.h"

namespace engine {
class Camera;
class InputField;
class RectTransform;
class Transform;
}  // namespace engine

class UpdateCreateUserViewPos : public engine::Component {
public:
    engine::Camera* myCamera = nullptr;
    // The name field; set on the screen, not read.
    engine::InputField* inputField = nullptr;
    engine::Transform* toMoveTransform = nullptr;
    // The element whose top edge stays on screen; its top is its world y plus
    // half its height.
    engine::Transform* topBorderTransform = nullptr;
    float topBorderHeight = 0;
    float oriPercent = 0;
    float defaultHeight = 0;
    engine::Vector2 topBorderWorldPosition;
    engine::Vector2 bottomBorderWorldPosition;
    engine::Vector2 oriWorldPosition;
    float defaultPosY = 0;

    // The user-interface camera (UIManager.GetUiCamera); set by the UI layer.
    static void SetUiCameraProvider(std::function<engine::Camera*()> provider);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    float WorldY(float screenY) const;
};

// What the notice needs of its text widget: its index and argument, and the
// refresh of its localised text.
class INumberedText {
public:
    virtual ~INumberedText() = default;
    virtual int index() const = 0;
    virtual void SetValue(const std::string& value) = 0;
    virtual void SetText() = 0;
};

class LaunchDeviceRequireTextChange : public engine::Component {
public:
    std::array<std::string, 3> str{"(1)", "(2)", "(3)"};
    INumberedText* text = nullptr;
    // The face a screen's widget is given through, when the notice holds it.
    std::shared_ptr<INumberedText> ownedText;
    // Indexes above 3 leave the text as it is.
    void RefreshShow();
};

class DontDestroy : public engine::Component {
protected:
    void Awake() override;
};

// The three as component kinds with their fields, for the screens that carry them.
void RegisterLaunchScreenKinds();
