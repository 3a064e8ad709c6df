#pragma once
// Colour condition ids of the produce rules: counts of the plain pieces of
// one colour on the whole board.

#include <cstdint>
#include <functional>
#include <map>

namespace Core {

class GameItem;
class GameLogic;

class ProduceRuleConditionDataIdMap {
public:
    using GetItemCount = std::function<int32_t(GameLogic*)>;
    using GameItemTester = std::function<bool(const GameItem*)>;

    // Condition ids 1 to 6 (Color1 to Color6).
    static const std::map<int32_t, GetItemCount>& ConditionIdMapFun();
    // Board positions, row by row over the whole board, whose game item (or
    // the child it holds) passes the tester.
    static int32_t forEachNotStackType(GameLogic* level, const GameItemTester& tester);
};

}  // namespace Core
