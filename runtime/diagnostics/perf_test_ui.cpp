/*
 * Describes two buttons as data and acts on them by their text. Press asks OnGUI for the current
 * list first, so only what is drawn can be pressed. One button toggles the camera remembered at
 * Start, the other runs the mask check.
 */
#include "runtime/diagnostics/perf_test_ui.h"

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "runtime/logging/debug.h"

namespace Global {

void PerfTestUI::Start() { mainCamera = engine::Camera::main(); }

std::vector<GuiButton> PerfTestUI::OnGUI() const {
    if (engine::Application::platform() == engine::RuntimePlatform::WindowsEditor) return {};
    return {{CameraButton, {50, 200, 100, 50}}, {MaskButton, {50, 500, 100, 50}}};
}

bool PerfTestUI::Press(const std::string& text) {
    bool drawn = false;
    // In the Windows editor the list is empty, so every press returns false there.
    for (const auto& b : OnGUI()) drawn = drawn || b.text == text;
    if (!drawn) return false;
    if (text == CameraButton) {
        if (mainCamera) mainCamera->SetEnabled(!mainCamera->enabled());
    } else {
        // The check's result goes only to the log; Press returns true because the button existed,
        // not because the mask passed.
        CheckMask();
    }
    return true;
}

bool PerfTestUI::CheckMask() {
    auto* go = engine::GameObject::Find(MaskObject);
    if (!go) {
        Debug::LogError(std::string("black mask not found: ") + MaskObject);
        return false;
    }
    auto* renderer = go->GetComponentInChildren<engine::Renderer>(true);
    auto material = renderer ? renderer->sharedMaterial() : nullptr;
    if (!material || !material->shader) {
        Debug::LogError("black mask has no shader on its material");
        return false;
    }
    auto* filter = go->GetComponentInChildren<engine::MeshFilter>(true);
    if (!filter || !filter->mesh || filter->mesh->vertices.empty()) {
        Debug::LogError("black mask mesh has no vertices");
        return false;
    }
    return true;
}

}  // namespace Global
