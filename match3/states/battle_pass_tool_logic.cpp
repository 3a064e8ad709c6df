/*
 * Counts hits toward a full meter, then keeps the meter closed until the tool is finished.
 * AddEnergyNum leads through CheckEnergyNum to the tool state; HandleToolFinish empties the meter
 * and moves the rotation on.
 */
#include "match3/states/battle_pass_tool_logic.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/game_item.h"
#include "match3/states/game_states.h"

namespace Core {

void BattlePassToolLogic::AddEnergyNum(int32_t hash, int32_t row, int32_t col) {
    (void)row;
    (void)col;
    if (level_ == nullptr || level_->fsm.isSuccessState() || _isHandlingTool) return;
    // A hash counts once per filling; the list is cleared when the tool finishes.
    if (std::find(_hitPropertyIdList.begin(), _hitPropertyIdList.end(), hash) != _hitPropertyIdList.end()) return;
    _hitPropertyIdList.push_back(hash);
    ++_energyNum;
    level_->ProducerAddMessage(OnBoosterChargerChangeValueStruct{_energyNum});
    CheckEnergyNum();
}

void BattlePassToolLogic::CheckEnergyNum() {
    if (_energyNum < _energyMaxNum || _isHandlingTool) return;
    _isHandlingTool = true;
    if (_toolState != nullptr) _toolState->addSuperBoosterTool();
}

ToolType BattlePassToolLogic::GetToolByOrder() const {
    // With four tools, an issued count of 5 gives index 1, the second tool.
    return _toolOrderList[static_cast<std::size_t>(_issuedToolNum) % _toolOrderList.size()];
}

void BattlePassToolLogic::HandleToolFinish() {
    if (!_isHandlingTool) return;
    _hitPropertyIdList.clear();
    _isHandlingTool = false;
    _energyNum = 0;
    level_->ProducerAddMessage(OnBoosterChargerChangeValueStruct{0});
    level_->ProducerAddMessage(OnBoosterChargerHandleToolStruct{});
    // Raised only here, so GetToolByOrder names the same tool for as long as it is being handled.
    ++_issuedToolNum;
}

void BPToolRewardLogic::Run(GameLogic* level, GameItem* oldItem, GameItem* newItem) {
    if (level == nullptr || oldItem == nullptr || newItem == nullptr) return;
    if (GameCell* cell = level->getCell(oldItem->row(), oldItem->col())) cell->replaceItem(newItem);
}

}  // namespace Core
