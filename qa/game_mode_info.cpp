/*
 * Turns a GameLogic into the texts and flags of the goal panel. levelStart makes the full fill by
 * running the other three methods, which can also be called alone. Goals and slots are paired by
 * index, so a fifth goal gets no slot.
 */
#include "qa/game_mode_info.h"

#include "match3/board/game_logic.h"
#include "match3/core/base_state.h"
#include "match3/states/game_mode.h"

namespace Core::QA {

namespace {

const char* StateText(StateName name) {
    // Indexed by the numeric value of StateName, so the order must follow that enum; a value past
    // the end gives an empty text.
    static constexpr const char* names[] = {"BaseState",        "FailState",     "FallMatchState", "InitState",
                                            "PostSuccessState", "RefreshState",  "RunActionState", "StableState",
                                            "SuccessState",     "SwapState",     "ToolState",      "AnimRunnerState"};
    const auto i = static_cast<size_t>(name);
    return i < std::size(names) ? names[i] : "";
}

const std::vector<Target>* Targets(GameLogic* logic) {
    if (logic == nullptr || !logic->gameMode) return nullptr;
    return &logic->gameMode->getCurrTargets();
}

}  // namespace

void GameModeInfo::levelStart(GameLogic* logic, bool setIcons) {
    updateTargetSprite(logic, setIcons);
    refreshTargetNum(logic);
    refreshStep(logic);
}

void GameModeInfo::updateTargetSprite(GameLogic* logic, bool setIcons) {
    const std::vector<Target>* goals = Targets(logic);
    const size_t n = goals != nullptr ? goals->size() : 0;
    for (size_t i = 0; i < targets.size(); ++i) {
        targets[i].shown = i < n;
        if (setIcons && i < n) targets[i].icon = (*goals)[i].id;
    }
}

void GameModeInfo::refreshTargetNum(GameLogic* logic) {
    const std::vector<Target>* goals = Targets(logic);
    // Without a game mode the old counts stay, though updateTargetSprite hides the slots.
    if (goals == nullptr) return;
    for (size_t i = 0; i < targets.size() && i < goals->size(); ++i) targets[i].text = std::to_string((*goals)[i].remain());
}

void GameModeInfo::refreshStep(GameLogic* logic) {
    BaseState* state = logic != nullptr ? logic->getCurrentState() : nullptr;
    // Refreshed at every iteration: the texts (written only here) are made again
    // only when what they show changed.
    const char* text = state != nullptr ? StateText(state->stateName) : "";
    // Compares addresses, not characters: the names are static strings, so the kept pointer stays
    // valid.
    if (text != shownState_) {
        stateText = text;
        shownState_ = text;
    }
    if (logic != nullptr && logic->gameMode) {
        const int32_t left = logic->gameMode->stepMode.leftStep();
        // shownStep_ starts empty, which differs from every number, so a first count of 0 is still
        // written.
        if (shownStep_ != left) {
            stepText = std::to_string(left);
            shownStep_ = left;
        }
    }
}

}  // namespace Core::QA
