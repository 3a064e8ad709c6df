/*
 * Start connects the text fields and the page's key events to log lines, and OnDestroy takes the
 * key handlers off again with the two tokens kept from Start. The key events belong to the page
 * and not to this component, so without the removal they would go on logging after it is gone.
 */
#include "runtime/diagnostics/sample.h"

#include "engine/web_page.h"
#include "runtime/logging/debug.h"

namespace Global {

namespace {
std::string B(bool v) { return v ? "True" : "False"; }
void LogKey(const char* what, const engine::WebKeyEvent& e) {
    Debug::Log(std::string("Sample:") + what + "(" + e.key + ") shift(" + B(e.shift) + ") ctrl(" + B(e.ctrl) +
               ") alt(" + B(e.alt) + ")");
}
}  // namespace

void Sample::Start() {
    // Without a document the field part is skipped, but the page's keys are still logged.
    if (uiDocument != nullptr)
        for (const auto& field : uiDocument->textFields) {
            if (!field) continue;
            engine::WebInputHandler::Add(*field);
            // Captured by value, because the handlers run long after this loop. The label in the
            // log stays the name the field had at Start.
            const std::string name = field->name;
            field->valueChanged.Add([name](const std::string& text) {
                Debug::Log("Sample:OnValueChange[" + name + "] (" + text + ")");
            });
            field->endEdit.Add([name](const std::string& text) { Debug::Log("Sample:OnEndEdit[" + name + "] (" + text + ")"); });
        }
    keyDown_ = engine::WebPage::keyDown().Add([](const engine::WebKeyEvent& e) { LogKey("OnKeyboardDown", e); });
    keyUp_ = engine::WebPage::keyUp().Add([](const engine::WebKeyEvent& e) { LogKey("OnKeyboardUp", e); });
}

void Sample::OnDestroy() {
    engine::WebPage::keyDown().Remove(keyDown_);
    engine::WebPage::keyUp().Remove(keyUp_);
}

void Sample::OnClickFullScreen() { engine::WebPage::SetFullScreen(true); }

}  // namespace Global
