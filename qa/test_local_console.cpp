/*
 * Turns log calls into text on two widgets, one rewritten whole and one that gains lines at its
 * top. Waking empties both and hides the first child; a string logged while enabled goes to
 * Debug::Log, turns that child on and then reaches its widget. Either widget may be null, and its
 * text step is then skipped.
 */
#include "qa/test_local_console.h"

#include <charconv>

#include "engine/game_object.h"
#include "engine/ui_graphics.h"
#include "runtime/logging/debug.h"

namespace Core::QA {

namespace {

// Cuts into pieces of n characters (code points, so no character is split).
std::vector<std::string> cutPieces(const std::string& s, size_t n) {
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a cut falls on the first byte of a
    // character. It is made when character n + 1 turns up: with n = 60, 60 characters stay one
    // piece and 130 give 60, 60 and 10. An empty string gives one empty piece, so logging it still
    // adds a blank line.
    std::vector<std::string> out;
    size_t start = 0, count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
        if (count == n) {
            out.push_back(s.substr(start, i - start));
            start = i;
            count = 0;
        }
        ++count;
    }
    if (start < s.size() || out.empty()) out.push_back(s.substr(start));
    return out;
}

std::string floatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

void TestLocalConsole::Awake() {
    Clear();
    I = this;
}

void TestLocalConsole::OnDestroy() {
    if (I == this) I = nullptr;
}

void TestLocalConsole::showFirstChild(bool on) {
    if (engine::Transform* child = gameObject()->transform()->GetChild(0)) child->gameObject()->SetActive(on);
}

void TestLocalConsole::Clear() {
    ClearLog();
    ClearTopLog();
    showFirstChild(false);
}

void TestLocalConsole::ClearLog() {
    if (text == nullptr) return;
    text->SetText("");
    // addLine only adds to the height, so it has to go back to zero together with the text.
    if (auto* rect = text->gameObject()->GetComponent<engine::RectTransform>()) rect->sizeDelta.y = 0;
}

void TestLocalConsole::ClearTopLog() {
    if (top != nullptr) top->SetText("");
}

void TestLocalConsole::LogTop(const std::string& value) {
    if (!isEnable) return;
    Debug::Log(value);
    showFirstChild(true);
    if (top != nullptr) top->SetText(value);
}

void TestLocalConsole::Log(const std::string& value) {
    if (!isEnable) return;
    Debug::Log(value);
    showFirstChild(true);
    addLine(value);
}

void TestLocalConsole::addLine(const std::string& line) {
    tempStr = cutPieces(line, kPieceLength);
    if (text == nullptr) return;
    auto* rect = text->gameObject()->GetComponent<engine::RectTransform>();
    for (const std::string& piece : tempStr) {
        text->SetText(piece + "\n" + text->text);
        if (rect != nullptr) rect->sizeDelta.y += kPieceHeight;
    }
}

void TestLocalConsole::Log(const RobotTaskResult& result) {
    Log("Level : " + std::to_string(result.level) + " Success : " + (result.isSuccess ? "True" : "False") +
        " RemainStep : " + std::to_string(result.step - result.useStep));
}

void TestLocalConsole::LogTop(const std::vector<RobotTaskResult>& results) {
    if (!isEnable) return;
    int32_t successes = 0, failures = 0;
    int64_t remain = 0;
    for (const RobotTaskResult& r : results) {
        if (r.isSuccess) {
            ++successes;
            remain += r.step - r.useStep;
        } else {
            ++failures;
        }
    }
    // Moves left are averaged over won levels: 5 and 2 left give 3.5. The divisor is at least 1,
    // so a run without a win gives 0.
    const float average = static_cast<float>(remain) / static_cast<float>(successes < 2 ? 1 : successes);
    if (top != nullptr)
        top->SetText("Success : " + std::to_string(successes) + "/" + std::to_string(failures) +
                     " SuccessRemainStep : " + floatText(average));
}

}  // namespace Core::QA
