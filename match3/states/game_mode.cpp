#include "match3/states/game_mode.h"

#include "match3/level/level_data.h"
#include "match3/logic/game_logic.h"

namespace Core {

GameMode::GameMode(GameLogic* level, std::vector<ToolVo> chosen) : tools(std::move(chosen)), level_(level) {
    if (level_ == nullptr) return;
    if (level_->levelData != nullptr) stepMode.steps = level_->levelData->steps;
    postSuccessState = level_->postSuccessState;
    useStepToken_ = level_->gameEvents.onUseStep.add([this] { ++stepMode.useStepNum; });
}

GameMode::~GameMode() { Release(); }

void GameMode::Release() {
    if (level_ != nullptr && useStepToken_ != 0) level_->gameEvents.onUseStep.remove(useStepToken_);
    useStepToken_ = 0;
    level_ = nullptr;
}

}  // namespace Core
