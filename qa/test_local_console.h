#pragma once
// The test scene's on-screen log: a top line for the current order or a run's
// summary and a list of lines below it, newest on top. Long lines are cut
// into pieces so the list's text widget can grow by a fixed height each.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class Text;
}

namespace Core::QA {

// One level the settings-view robot played.
struct RobotTaskResult {
    int32_t level = 0;
    std::string time;
    int32_t step = 0;     // moves of the level
    int32_t useStep = 0;  // moves used
    bool isSuccess = false;
};

class TestLocalConsole : public engine::Component {
public:
    static constexpr size_t kPieceLength = 60;
    static constexpr float kPieceHeight = 24;

    static inline TestLocalConsole* I = nullptr;
    // A console freed without its destroy step (a scene reset) must not stay the one logs go to.
    ~TestLocalConsole() override {
        if (I == this) I = nullptr;
    }
    bool isEnable = true;
    engine::Text* text = nullptr;  // the line list
    engine::Text* top = nullptr;   // the top line
    std::vector<std::string> tempStr;

    void Clear();
    void ClearLog();
    void ClearTopLog();
    void LogTop(const std::string& value);
    void Log(const std::string& value);
    void Log(const RobotTaskResult& result);
    void LogTop(const std::vector<RobotTaskResult>& results);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void showFirstChild(bool on);
    void addLine(const std::string& line);
};

}  // namespace Core::QA
