/*
 * Derives the SDK test screen's buttons from a fixed list of labels and the current screen width,
 * and holds two small components that log their callbacks or read a rotation. A label's position
 * in the list is its grid number, so reordering the list moves the buttons.
 */
#include "runtime/diagnostics/test_engine.h"

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "runtime/logging/debug.h"

namespace Global {

// Numbers run left to right, then down, from 0. The steps of 180 and 70 leave gaps of 20 and 10
// around a 160x60 button. Number 4 on a 1080 wide screen is column 1, row 1: x = 540 - 290 + 180 =
// 430, y = 270.
TestEngineRect getRectByNo(int no, int screenWidth) {
    const int col = no % 3, row = no / 3;
    return {static_cast<float>(screenWidth) / 2 - 290 + 180.0f * static_cast<float>(col),
            200 + 70.0f * static_cast<float>(row), 160, 60};
}

const std::vector<std::string>& TestEngine::ButtonTexts() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<std::string> texts{"Init",     "Login",     "guestLogin", "Center",
                                                "Logout",   "UserID",    "UserName",   "Pay 1 RMB",
                                                "UpdateRole", "UserToken", "TrackEventName",
                                                "TrackAppAttrWithAttributes"};
    return texts;
}

std::vector<GuiButton> TestEngine::OnGUI() const {
    std::vector<GuiButton> out;
    const auto& texts = ButtonTexts();
    for (size_t i = 0; i < texts.size(); ++i)
        out.push_back({texts[i], getRectByNo(static_cast<int>(i), engine::Screen::width())});
    return out;
}

void TestEngine::Start() {
    // The flags below are static and affect the whole application, so the macOS editor leaves
    // before they change.
    if (engine::Application::platform() == engine::RuntimePlatform::OSXEditor) return;
    engine::Screen::autorotateToPortrait = false;
    engine::Screen::autorotateToPortraitUpsideDown = false;
}

void GuidMappingLoader::Awake() { Debug::Log("OnAwake"); }
void GuidMappingLoader::OnValidate() { Debug::Log("OnValidate"); }

float TestRotation::test() const {
    // Without an object or transform the result is 0, the same as for an unrotated object.
    auto* t = gameObject() ? gameObject()->transform() : nullptr;
    return t ? t->eulerAngles().y : 0.0f;
}

}  // namespace Global
