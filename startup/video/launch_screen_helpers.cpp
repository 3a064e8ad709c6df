#include "startup/video/launch_screen_helpers.h"

#include <algorithm>
#include <mutex>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/keyboard.h"
#include "engine/object.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "engine/ui_controls.h"

namespace {
std::mutex g_launchScreenHelpersMutex;
std::function<engine::Camera*()> g_camera;
}  // namespace

void UpdateCreateUserViewPos::SetUiCameraProvider(std::function<engine::Camera*()> provider) {
    std::lock_guard<std::mutex> lock(g_launchScreenHelpersMutex);
    g_camera = std::move(provider);
}

float UpdateCreateUserViewPos::WorldY(float screenY) const {
    if (!myCamera) return screenY;
    return myCamera->ScreenToWorldPoint(engine::Vector3(0, screenY, 0)).y;
}

void UpdateCreateUserViewPos::Start() {
    {
        std::lock_guard<std::mutex> lock(g_launchScreenHelpersMutex);
        if (g_camera) myCamera = g_camera();
    }
    if (!toMoveTransform) return;
    topBorderWorldPosition = {0, WorldY(static_cast<float>(engine::Screen::height()))};
    bottomBorderWorldPosition = {0, WorldY(0)};
    const engine::Vector3 p = toMoveTransform->position();
    oriWorldPosition = {p.x, p.y};
    const float span = topBorderWorldPosition.y - bottomBorderWorldPosition.y;
    oriPercent = span != 0 ? (p.y - bottomBorderWorldPosition.y) / span : 0;
    defaultPosY = p.y;
}

void UpdateCreateUserViewPos::LateUpdate() {
    if (!toMoveTransform) return;
    const float h = engine::Application::isMobilePlatform() ? static_cast<float>(engine::TouchScreenKeyboard::visibleHeight())
                                                            : defaultHeight;
    const float k = WorldY(h);
    const float top = topBorderWorldPosition.y;
    const float target = k + (top - k) * oriPercent;
    engine::Vector3 p = toMoveTransform->position();
    const float y = p.y + (target - p.y) * 0.3f;
    p.y = std::max(defaultPosY, y);
    toMoveTransform->SetPosition(p);
    if (topBorderTransform) {
        const float borderTop = topBorderTransform->position().y + topBorderHeight / 2;
        if (borderTop > top) {
            p.y -= borderTop - top;
            toMoveTransform->SetPosition(p);
        }
    }
}

void LaunchDeviceRequireTextChange::RefreshShow() {
    if (!text) return;
    const int i = text->index();
    if (i <= 0 || i > static_cast<int>(str.size())) return;
    text->SetValue(str[static_cast<size_t>(i - 1)]);
    text->SetText();
}

void DontDestroy::Awake() { engine::Object::DontDestroyOnLoad(gameObject()); }

void RegisterLaunchScreenKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    ComponentRegistry::Register<UpdateCreateUserViewPos>("UpdateCreateUserViewPos");
    const std::string u = "UpdateCreateUserViewPos";
    ComponentFields::Add(u, "myCamera", &UpdateCreateUserViewPos::myCamera);
    ComponentFields::Add(u, "inputField", &UpdateCreateUserViewPos::inputField);
    ComponentFields::Add(u, "toMoveTransform", &UpdateCreateUserViewPos::toMoveTransform);
    ComponentFields::Add(u, "topBorderTransform", &UpdateCreateUserViewPos::topBorderTransform);
    ComponentFields::Add(u, "topBorderHeight", &UpdateCreateUserViewPos::topBorderHeight);
    ComponentFields::Add(u, "oriPercent", &UpdateCreateUserViewPos::oriPercent);
    ComponentFields::Add(u, "defaultHeight", &UpdateCreateUserViewPos::defaultHeight);
    ComponentFields::Add(u, "topBorderWorldPosition", &UpdateCreateUserViewPos::topBorderWorldPosition);
    ComponentFields::Add(u, "bottomBorderWorldPosition", &UpdateCreateUserViewPos::bottomBorderWorldPosition);
    ComponentFields::Add(u, "oriWorldPosition", &UpdateCreateUserViewPos::oriWorldPosition);
    ComponentFields::Add(u, "defaultPosY", &UpdateCreateUserViewPos::defaultPosY);
    ComponentRegistry::Register<LaunchDeviceRequireTextChange>("LaunchDeviceRequireTextChange");
    ComponentFields::Add("LaunchDeviceRequireTextChange", "str", &LaunchDeviceRequireTextChange::str);
    ComponentRegistry::Register<DontDestroy>("DontDestroy");
}
