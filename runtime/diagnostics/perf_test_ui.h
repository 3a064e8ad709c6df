#pragma once
// The performance test scene's two buttons: the main camera on and off, and
// a check of the living-room black mask's shader and mesh.

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/component.h"
#include "runtime/diagnostics/test_engine.h"

namespace Global {

class PerfTestUI : public engine::Component {
public:
    static constexpr const char* CameraButton = "开关 camera";
    static constexpr const char* MaskButton = "黑色遮罩";
    static constexpr const char* MaskObject = "10102104200100_section(Clone)";

    engine::Camera* mainCamera = nullptr;

    // Nothing is drawn in the Windows editor.
    std::vector<GuiButton> OnGUI() const;
    // Presses a drawn button; false when there is none of that text.
    bool Press(const std::string& text);
    // Logs the first failed check of the mask object; true when all pass.
    static bool CheckMask();

protected:
    void Start() override;
};

}  // namespace Global
