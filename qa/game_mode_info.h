#pragma once
// The test scene's goal panel as data: the current state's name, the moves
// left and up to four goal slots (shown, goal id for the icon, remaining count).

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Core {
class GameLogic;
}

namespace Core::QA {

class GameModeInfo {
public:
    static constexpr int32_t Slots = 4;
    struct Slot {
        bool shown = false;
        int32_t icon = 0;  // the goal id whose icon the slot shows
        std::string text;
    };

    std::string stateText;
    std::string stepText;
    std::array<Slot, Slots> targets;

    void levelStart(GameLogic* logic, bool setIcons);
    void updateTargetSprite(GameLogic* logic, bool setIcons);
    void refreshTargetNum(GameLogic* logic);
    void refreshStep(GameLogic* logic);

private:
    // What the state and step texts were last made from.
    const char* shownState_ = nullptr;
    std::optional<int32_t> shownStep_;
};

}  // namespace Core::QA
