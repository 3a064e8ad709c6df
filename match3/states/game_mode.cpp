#include "match3/states/game_mode.h"

#include "match3/level/level_data.h"
#include "match3/items/game_item.h"
#include "match3/board/data_id_maps.h"
#include "match3/board/game_logic.h"
#include "match3/states/tool_logic.h"

namespace Core {

GameMode::GameMode(GameLogic* level, std::vector<ToolVo> chosen) : tools(std::move(chosen)), level_(level) {
    if (level_ == nullptr) return;
    if (level_->levelData != nullptr) {
        stepMode.steps = level_->levelData->steps;
        for (const auto& t : level_->levelData->targets) targets.push_back(Target{t.id, t.num, 0});
    }
    toolLogic = std::make_unique<ToolLogic>(level_, this);
    // A settled move: met goals end the level, spent moves fail it, else the refresh.
    refreshToken_ = level_->gameEvents.beforeRefreshStateLogic.add([this] {
        GameLogic* level = level_;
        if (!targets.empty() && isSuccess()) {
            level->fsm.setCurrentState(level->successState);
        } else if (stepMode.steps > 0 && stepMode.leftStep() <= 0) {
            isGameOver = true;
            level->fsm.setCurrentState(level->failState);
        } else {
            level->fsm.setCurrentState(level->refreshState);
        }
    });
    postSuccessState = level_->postSuccessState;
    useStepToken_ = level_->gameEvents.onUseStep.add([this] { ++stepMode.useStepNum; });
}

GameMode::~GameMode() { Release(); }

bool GameMode::isSuccess() const {
    for (const Target& t : targets) {
        if (!t.isComplete()) return false;
    }
    return true;
}

bool GameMode::isTargetItem(const Item* item) const {
    if (item == nullptr) return false;
    const Item* held = nullptr;
    if (const GameItem* g = item->asGameItem()) held = g->subItem();
    for (const Target& t : targets) {
        const TargetTest* test = DataIdMaps::IsTargetItemMap().find(t.id);
        if (test == nullptr) continue;
        if ((*test)(item) || (held != nullptr && (*test)(held))) return true;
    }
    return false;
}

void GameMode::Release() {
    toolLogic.reset();
    if (level_ != nullptr && useStepToken_ != 0) level_->gameEvents.onUseStep.remove(useStepToken_);
    if (level_ != nullptr && refreshToken_ != 0) level_->gameEvents.beforeRefreshStateLogic.remove(refreshToken_);
    refreshToken_ = 0;
    useStepToken_ = 0;
    level_ = nullptr;
}

}  // namespace Core
