#pragma once
// Hooks around one resolved match: first MatchCells, then MatchItemBefore for
// every matched item, the items' match handling, then MatchItemAfter.

#include <vector>

#include "match3/effects/water_logic_ext_handlers.h"

namespace Core {

class MatchLogicExt final : public IMatchLogicExtHandler {
public:
    void MatchCells(const std::vector<GameCell*>& cells) override { water_.MatchCells(cells); }
    void MatchItemBefore(Item* item) override { water_.MatchItemBefore(item); }
    void MatchItemAfter(Item* item) override { water_.MatchItemAfter(item); }

private:
    WaterMatchLogicExtHandler water_;
};

}  // namespace Core
