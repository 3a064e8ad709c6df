#pragma once
// The test scene's goal panel on a canvas of its own ("TestGameCanvas"): the
// level, the move state, the moves left and the goal slots of GameModeInfo
// as texts, refreshed after each level, so a tree dump shows what a tester
// sees of the last level played.

#include <array>
#include <cstdint>
#include <string>

#include "qa/game_mode_info.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace Core::QA {

class GameModeInfoPanel {
public:
    GameModeInfoPanel();
    ~GameModeInfoPanel();
    GameModeInfoPanel(const GameModeInfoPanel&) = delete;
    GameModeInfoPanel& operator=(const GameModeInfoPanel&) = delete;

    // level 0: none played yet (no level text).
    void Refresh(int32_t level, const GameModeInfo& info);

private:
    engine::GameObject* root_ = nullptr;
    engine::Text *level_ = nullptr, *state_ = nullptr, *step_ = nullptr;
    std::array<engine::GameObject*, GameModeInfo::Slots> slots_{};
    std::array<engine::Text*, GameModeInfo::Slots> slotTexts_{};
};

}  // namespace Core::QA
