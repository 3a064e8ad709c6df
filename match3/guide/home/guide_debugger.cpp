/*
 * Collects a trace in LogContent and hands it to Debug::Log as one string. BeginWrite empties the
 * buffer and puts the title in, Write and WriteLine append to it, and EndWrite prints and empties
 * it; all four return at once while isActive is false.
 */
#include "match3/guide/home/guide_debugger.h"

#include "engine/player_prefs.h"
#include "runtime/core/config.h"
#include "runtime/logging/debug.h"

namespace Core {

namespace {
std::unique_ptr<GuideDebugger>& GuideDebuggerSlot() {
    static std::unique_ptr<GuideDebugger> instance;
    return instance;
}
}  // namespace

GuideDebugger& GuideDebugger::Instance() {
    if (!GuideDebuggerSlot()) GuideDebuggerSlot() = std::make_unique<GuideDebugger>();
    return *GuideDebuggerSlot();
}

void GuideDebugger::ResetForTests() { GuideDebuggerSlot().reset(); }

GuideDebugger::GuideDebugger() {
    if (Config::IsLogOpen()) {
        SetActive(engine::PlayerPrefs::GetInt(PrefKey, 0) != 0);
    } else {
        // With logging closed a stored 1 is overwritten, so a switch left on does not come back
        // when logging is opened later.
        engine::PlayerPrefs::SetInt(PrefKey, 0);
        isActive = false;
    }
}

void GuideDebugger::SetActive(bool isOn) {
    if (!Config::IsLogOpen()) return;
    engine::PlayerPrefs::SetInt(PrefKey, isOn ? 1 : 0);
    isActive = isOn;
}

void GuideDebugger::BeginWrite(const std::string& title) {
    if (!isActive) return;
    LogContent.clear();
    LogContent += title;
    LogContent += "\n";
}

void GuideDebugger::Write(const std::string& content) {
    if (!isActive) return;
    // The indent is added per call, so two Write calls in a row leave four spaces in the middle of
    // the line.
    LogContent += "    ";
    LogContent += content;
}

void GuideDebugger::WriteLine(const std::string& content) {
    if (!isActive) return;
    Write(content);
    LogContent += "\n";
}

void GuideDebugger::EndWrite() {
    if (!isActive) return;
    Debug::Log(LogContent);
    LogContent.clear();
}

}  // namespace Core
