#pragma once
// The home guide's trace log: why a guide was or was not taken, written as one
// block per check and printed only while switched on. The switch is the
// stored preference "ActiveGuideLog" and only changes while logging is open.

#include <memory>
#include <string>

namespace Core {

class GuideDebugger {
public:
    static constexpr const char* PrefKey = "ActiveGuideLog";

    static GuideDebugger& Instance();
    // A fresh instance that reads the preference again (tests).
    static void ResetForTests();

    GuideDebugger();
    void SetActive(bool isOn);
    bool GetActive() const { return isActive; }
    void BeginWrite(const std::string& title);
    void Write(const std::string& content);
    void WriteLine(const std::string& content);
    void EndWrite();

    std::string LogContent;

private:
    bool isActive = false;
};

}  // namespace Core
