#pragma once
// The rocket: alone it sweeps its row or column outward from its cell, one
// cell per step in both directions; two rockets sweep a cross; the three-line
// sweep serves bomb+rocket and bomb+Four; the row and column tools sweep from
// the board's edge. All steps are timed actions of the fall-and-match state.

#include <cstdint>

#include "match3/core/hit_property.h"
#include "match3/core/row_col.h"
#include "match3/effects/effect_support.h"
#include "match3/items/special_items.h"

namespace Core {

enum class LineEffectDir : int32_t { None = 0, Center = 1, Left = 2, Right = 3, Top = 4, Bottom = 5 };

class LineLogic {
public:
    static void exec(LineItem* rocket, GameItem* other, int32_t row, int32_t col, HitSource cause);
    static void execLine(const Effects::Clone& item1, const Effects::Clone& item2, LineType lineType, int32_t row,
                         int32_t col, int32_t hitGuid, float delayTime, float fallForbidTime, HitSource cause);
    static void execLineSum(const Effects::Clone& item1, const Effects::Clone& item2, int32_t row, int32_t col,
                            int32_t hitGuid, float delayTimeRow, float delayTimeCol, float fallForbidTimeRow,
                            float fallForbidTimeCol, HitSource cause);
    static void execRowOrCol(const Effects::Clone& item1, const Effects::Clone& item2, LineType lineType, int32_t row,
                             int32_t col, int32_t hitGuid, float delayTime, float fallForbidTime, HitSource cause);
    // One half of a line from (row, col) up to and including the limit cell.
    static void execHalfLine(const Effects::Clone& item1, const Effects::Clone& item2, int32_t row, int32_t col,
                             int32_t limitRow, int32_t limitCol, LineType lineType, LineEffectDir dir, float delayTime,
                             float fallForbidTime, int32_t hitGuid, HitSource cause);

    static void ForbidFallAddRow(int32_t row, int32_t col);
    static void ForbidFallAddColumn(int32_t row, int32_t col);
    static void temporaryForbidFallRow(int32_t row, int32_t col, float seconds);
    static void temporaryForbidFallColumn(int32_t row, int32_t col, float seconds);
    // The border on the side of the cell that faces back toward the sweep's start.
    static void HitBorderItem(int32_t hitInfoId, const HitProperty& prop, LineEffectDir dir, GameCell* cell);

    // The row and column sweep tools on a tapped cell.
    static void execRowHit(int32_t row, int32_t col);
    static void execColHit(int32_t row, int32_t col);
    static void PlayRakeAni(int32_t row, int32_t col, int32_t position);

    static RowCol StepOf(LineEffectDir dir);
};

class LineLineLogic {
public:
    static void exec(GameItem* item1, GameItem* item2);
    static void execCrossLine(const Effects::Clone& item1, const Effects::Clone& item2, RowCol cell, int32_t hitGuid,
                              HitSource cause);
    // Three parallel lines through row - 1, row, row + 1 (Row) or the three columns.
    static void execThreeLine(const Effects::Clone& item1, const Effects::Clone& item2, int32_t row, int32_t col,
                              LineType lineType, int32_t hitGuid);
    static void execLine(const Effects::Clone& item1, const Effects::Clone& item2, LineType lineType, int32_t row,
                         int32_t col, int32_t hitGuid);
    static void execHalfLine(const Effects::Clone& item1, const Effects::Clone& item2, int32_t row, int32_t col,
                             int32_t limitRow, int32_t limitCol, LineType lineType, LineEffectDir dir,
                             int32_t hitGuid);
};

}  // namespace Core
