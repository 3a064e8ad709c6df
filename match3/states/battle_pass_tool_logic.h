#pragma once
// The booster charger: counted hits fill a meter; a full meter queues one
// special for the tool state, of a fixed rotation.

#include <cstdint>
#include <vector>

#include "match3/bus/message_structs.h"

namespace Core {

class GameCell;
class GameItem;
class GameLogic;
class ToolState;

class BattlePassToolLogic {
public:
    BattlePassToolLogic(GameLogic* level, ToolState* toolState) : level_(level), _toolState(toolState) {}
    // One hit destroyed a counted piece; row and column are not used.
    void AddEnergyNum(int32_t hash, int32_t row, int32_t col);
    void CheckEnergyNum();
    ToolType GetToolByOrder() const;
    void HandleToolFinish();
    void SetMaxNum(int32_t max) { _energyMaxNum = max; }

    int32_t _energyNum = 0;
    int32_t _energyMaxNum = 7;
    std::vector<ToolType> _toolOrderList{ToolType::Four, ToolType::Line, ToolType::Bomb, ToolType::Five};
    int32_t _issuedToolNum = 0;
    bool _isHandlingTool = false;
    std::vector<int32_t> _hitPropertyIdList;

private:
    GameLogic* level_;
    ToolState* _toolState;
};

// Replaces the chosen piece by the charger's special.
struct BPToolRewardLogic {
    static void Run(GameLogic* level, GameItem* oldItem, GameItem* newItem);
};

}  // namespace Core
