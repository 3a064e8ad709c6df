#pragma once
// The smart robot's move choice: every hint is scored by the cell incomes
// (how much a hit advances the goals) of the cells its match and the specials
// it sets off would hit; with no move worth 10000 the income lying within two
// cells of the move decides. Runs where the logic runs, one evaluation at a time.

#include <cstdint>
#include <optional>
#include <vector>

#include "match3/core/color_type.h"
#include "match3/core/game_oper_log.h"
#include "match3/core/hit_property.h"
#include "match3/core/item_type.h"
#include "match3/core/row_col.h"
#include "match3/core/swap_tip.h"

namespace Core {
class GameCell;
class GameLogic;
class Item;
}  // namespace Core

namespace Core::QA {

// Incomes in quarters: the chain's specials count one quarter for special moves.
using Income = int64_t;

class IncomeCalc {
public:
    enum class OpType : int32_t {
        None = 0, Match = 1, Four = 2, Bomb = 4, RowLine = 8, ColLine = 16, Five = 32, ButterFly = 64, Double = 128,
        FourBomb = 6, FourRowLine = 10, LineRowBomb = 12, FourColLine = 18, LineColBomb = 20, FiveMatch = 33,
        FiveFour = 34, FiveBomb = 36, FiveRowLine = 40, FiveColLine = 48, Effect = 62, FiveButterFly = 96,
        FourDouble = 130, BombDouble = 132, RowLineDouble = 136, ColLineDouble = 144, FiveDouble = 160,
    };

    struct OpDate {
        OpType oriType = OpType::None;
        RowCol oriPos;
        ColorType colorType = ColorType::None;
        ItemType itemType = ItemType::None;
        bool isCalc = false;
        Income income = 0;  // in quarters
        std::vector<RowCol> matchCell;
        std::vector<RowCol> hitRange;
    };

    static inline GameLogic* _logic = nullptr;
    // The chain of the move being scored; at most one operation per cell.
    static inline std::vector<OpDate> impact;

    static std::optional<RobotPlayerCmd> CalcSwap(GameLogic& logic);
    // Whole units (quarters dropped only at the end of a score).
    static Income SwapItemIncome(const SwapTip& swapTip);
    static Income SwapItemDistanceIncome(const SwapTip& swapTip);

    static OpDate SwapToBaseOp(const SwapTip& swapTip);
    static OpType GetOpType(const SwapTip& swapTip);
    static OpType GetOpTypeByItem(const Item* item);
    static std::optional<OpDate> ItemToOp(const Item* item);
    static void AddOpDate(const OpDate& self, std::optional<OpDate> op);
    static void OpDateCalcHandler(size_t index);
    static void OpDateIncomeHandler(OpDate& op);
    static HitProperty GetHitPropertyByOpType(const OpDate& op);
    static bool IsInBoard(RowCol pos);
    // The base operation of the hint SwapItemIncome scored last, with its range.
    static const OpDate& LastBaseOp();

private:
    // SwapToBaseOp into `base`, whose lists keep their room.
    static void fillBaseOp(const SwapTip& swapTip, OpDate& base);
    static void buildRange(OpDate& op, std::vector<RowCol>& range, bool& collect);
    static Income cellIncome(RowCol pos);
    static Income waterIncome(RowCol pos);
    static bool hasWater(RowCol pos);
};

}  // namespace Core::QA
