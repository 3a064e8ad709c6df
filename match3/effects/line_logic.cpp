/*
 * Sweeps rows and columns of the board cell by cell, for rockets, rocket pairs and the row and
 * column tools. A rocket sweep first adds fall holds along its whole line, then runs two
 * half-lines outwards from the start cell; HalfLineStep hits a cell, books the release of its hold
 * and schedules the next step. A tool sweep runs once from end to end through RakeStep, with timed
 * holds around the tapped cell. The state of a sweep lives in a shared record that the pending
 * callback keeps alive. Holds must be added before a half-line starts, because its steps give them
 * back.
 */
#include "match3/effects/line_logic.h"

#include <memory>

#include "match3/board/view_bridge.h"
#include "match3/config/game_config.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/core/dir_utility.h"
#include "match3/effects/effect_logic_ext.h"

namespace Core {

using namespace Effects;

namespace {

constexpr ItemType kLine = ItemType::Line;

// One half-line sweep, alive while a step of it is scheduled.
struct HalfLine {
    // The extension is handed raw pointers to these clones, so the record owns them for as long as
    // the sweep runs.
    Clone item1, item2;
    // limit is exclusive: one step beyond the last cell to hit.
    RowCol cur, limit, origin, step;
    LineEffectDir dir = LineEffectDir::None;
    LineType lineType = LineType::Row;
    float delayTime = 0, fallForbidTime = 0;
    int32_t hitGuid = 0;
    HitSource cause = HitSource::None;
    HalfLineLogicExt ext;
    // False during the first of the two immediate steps, so that only the second one starts the
    // timed chain.
    bool exeLoop = false;
};

// Handles the current cell, moves on and, once exeLoop is set, books itself again. Reaching the
// limit books nothing, so the last reference to the record goes and the sweep ends. A null cell is
// stepped over without ending it.
void HalfLineStep(const std::shared_ptr<HalfLine>& s) {
    if (s->cur == s->limit) return;
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    GameCell* cell = logic->getCell(s->cur);
    if (cell != nullptr) {
        // Gives back one hold of this cell, added earlier by ForbidFallAddRow or
        // ForbidFallAddColumn. Both halves pass the start cell, so it is released twice, which is
        // why those methods add an extra hold there.
        Delay(s->fallForbidTime, [cell] { cell->forbidFallSub(); });
        // A parallel rocket caught by the sweep fires across it.
        if (!logic->isSuccessState())
            if (auto* rocket = dynamic_cast<LineItem*>(cell->item()))
                if (rocket->lineType() == s->lineType && rocket->isOnTopInCellHasHitData() &&
                    rocket->canHit(HitProperty(), static_cast<const HitInfo*>(nullptr), false)) {
                    rocket->oriLineType = rocket->lineType();
                    // Swaps Row and Column, which relies on their two values adding up to 3. It
                    // must happen before the Hit below, so that the rocket already has its new
                    // direction when it is struck.
                    rocket->setLineType(static_cast<LineType>(3 - static_cast<int32_t>(rocket->lineType())));
                }
        const bool start = s->cur == s->origin;
        // The start cell is hit once, by the first half.
        if (!(start && (s->dir == LineEffectDir::Right || s->dir == LineEffectDir::Bottom))) {
            const HitProperty prop(HitSource::Line, ColorType::None, s->cause, -1);
            s->ext.BeforeHitCell(cell);
            Hit(2002, cell->getRowCol(), prop, s->hitGuid);
            s->ext.AfterHitCell(cell);
            // Borders are struck from the first neighbour onwards, since the sweep enters no cell
            // through a border at its start.
            if (!start) LineLogic::HitBorderItem(2002, prop, s->dir, cell);
        }
    }
    s->cur = RowCol(s->cur.row + s->step.row, s->cur.col + s->step.col);
    if (s->exeLoop) Delay(s->delayTime, [s] { HalfLineStep(s); });
}

LineEffectDir FirstHalf(LineType type) { return type == LineType::Row ? LineEffectDir::Left : LineEffectDir::Top; }
LineEffectDir SecondHalf(LineType type) { return type == LineType::Row ? LineEffectDir::Right : LineEffectDir::Bottom; }

// The limit cell of a half-line from (row, col): the match rectangle's edge in its direction.
RowCol LimitOf(LineEffectDir dir, int32_t row, int32_t col) {
    // The result is the last cell inside the rectangle; execHalfLine adds one step to make the
    // exclusive limit.
    GameLogic* logic = Level();
    switch (dir) {
        case LineEffectDir::Left: return RowCol(row, logic->matchMinCol);
        case LineEffectDir::Right: return RowCol(row, logic->matchMaxCol);
        case LineEffectDir::Top: return RowCol(logic->matchMinRow, col);
        case LineEffectDir::Bottom: return RowCol(logic->matchMaxRow, col);
        default: return RowCol(row, col);
    }
}

// The side through which the sweep enters a cell: moving left, it comes in from the right. 0
// stands for no direction, and HitBorderItem then does nothing.
int32_t SideFacingStart(LineEffectDir dir) {
    switch (dir) {
        case LineEffectDir::Left: return static_cast<int32_t>(AroundDir::Right);
        case LineEffectDir::Right: return static_cast<int32_t>(AroundDir::Left);
        case LineEffectDir::Top: return static_cast<int32_t>(AroundDir::Bottom);
        case LineEffectDir::Bottom: return static_cast<int32_t>(AroundDir::Top);
        default: return 0;
    }
}

// EffectHitPosition codes of one step: Left1, Right1, Top1, Bottom1.
int32_t PositionOf(LineEffectDir dir) {
    switch (dir) {
        case LineEffectDir::Left: return 1;
        case LineEffectDir::Right: return 8;
        case LineEffectDir::Top: return 15;
        case LineEffectDir::Bottom: return 22;
        default: return 0;
    }
}

}  // namespace

RowCol LineLogic::StepOf(LineEffectDir dir) {
    switch (dir) {
        case LineEffectDir::Left: return RowCol(0, -1);
        case LineEffectDir::Right: return RowCol(0, 1);
        case LineEffectDir::Top: return RowCol(-1, 0);
        case LineEffectDir::Bottom: return RowCol(1, 0);
        default: return RowCol(0, 0);
    }
}

// Fires one rocket. The sweep outlasts this call, so it works on clones made before the view is
// removed. The rocket counts towards bombNum even when execLine turns down a cell outside the
// match rectangle, but not when the cause is Five.
void LineLogic::exec(LineItem* rocket, GameItem* other, int32_t row, int32_t col, HitSource cause) {
    if (rocket == nullptr) return;
    Clone copy = MakeClone(rocket);
    Clone otherCopy = MakeClone(other);
    ViewBridge::RemoveItemView(rocket->guid);
    auto* line = dynamic_cast<LineItem*>(copy.get());
    const LineType type = line != nullptr ? line->lineType() : rocket->lineType();
    const bool isRow = type == LineType::Row;
    const float delay = Custom(kLine, isRow ? "LineDelayTimeRow" : "LineDelayTimeCol");
    const float fallForbid = Custom(kLine, isRow ? "LineFallForbidTimeRow" : "LineFallForbidTimeCol");
    execLine(copy, otherCopy, type, row, col, HitManager::GenHashCode(), delay, fallForbid, cause);
    if (cause != HitSource::Five)
        if (GameLogic* logic = Level()) logic->bombNum += 1;
}

void LineLogic::execLine(const Clone& item1, const Clone& item2, LineType lineType, int32_t row, int32_t col,
                         int32_t hitGuid, float delayTime, float fallForbidTime, HitSource cause) {
    if (!InMatchRect(row, col)) return;
    switch (lineType) {
        case LineType::Row:
        case LineType::Column:
            execRowOrCol(item1, item2, lineType, row, col, hitGuid, delayTime, fallForbidTime, cause);
            break;
        // Row and column share one hit id and the same times. The start cell gets two holds from
        // each line and is passed by four half-lines, so the count still comes out even.
        case LineType::Sum:
            execRowOrCol(item1, item2, LineType::Row, row, col, hitGuid, delayTime, fallForbidTime, cause);
            execRowOrCol(item1, item2, LineType::Column, row, col, hitGuid, delayTime, fallForbidTime, cause);
            break;
    }
}

// Like the Sum case of execLine, but with separate step and hold times for the row and the column.
void LineLogic::execLineSum(const Clone& item1, const Clone& item2, int32_t row, int32_t col, int32_t hitGuid,
                            float delayTimeRow, float delayTimeCol, float fallForbidTimeRow, float fallForbidTimeCol,
                            HitSource cause) {
    if (!InMatchRect(row, col)) return;
    execRowOrCol(item1, item2, LineType::Row, row, col, hitGuid, delayTimeRow, fallForbidTimeRow, cause);
    execRowOrCol(item1, item2, LineType::Column, row, col, hitGuid, delayTimeCol, fallForbidTimeCol, cause);
}

void LineLogic::execRowOrCol(const Clone& item1, const Clone& item2, LineType lineType, int32_t row, int32_t col,
                             int32_t hitGuid, float delayTime, float fallForbidTime, HitSource cause) {
    // The holds go on now, not inside the delayed call, so that pieces of the line cannot drop
    // away before the sweep begins.
    if (lineType == LineType::Row)
        ForbidFallAddRow(row, col);
    else
        ForbidFallAddColumn(row, col);
    // Captures by value: the clone parameters are references that may be gone when the delay ends.
    Delay(Custom(kLine, "LineLogicExecRowOrColDelayTime"), [=] {
        for (LineEffectDir dir : {FirstHalf(lineType), SecondHalf(lineType)}) {
            const RowCol limit = LimitOf(dir, row, col);
            execHalfLine(item1, item2, row, col, limit.row, limit.col, lineType, dir, delayTime, fallForbidTime,
                         hitGuid, cause);
        }
    });
}

// Starts one half-line. From column 3 with the edge at column 0, going left, the limit is column
// -1: columns 3 and 2 are hit at once, column 1 after delayTime and column 0 after twice that.
// With the start cell on the edge, the second step finds the limit and nothing is scheduled.
void LineLogic::execHalfLine(const Clone& item1, const Clone& item2, int32_t row, int32_t col, int32_t limitRow,
                             int32_t limitCol, LineType lineType, LineEffectDir dir, float delayTime,
                             float fallForbidTime, int32_t hitGuid, HitSource cause) {
    auto s = std::make_shared<HalfLine>();
    s->item1 = item1;
    s->item2 = item2;
    // Comes before the first step, which already calls the extension around its hit.
    s->ext.SwapItem(item1.get(), item2.get());
    s->step = StepOf(dir);
    s->cur = s->origin = RowCol(row, col);
    s->limit = RowCol(limitRow + s->step.row, limitCol + s->step.col);
    s->dir = dir;
    s->lineType = lineType;
    s->delayTime = delayTime;
    s->fallForbidTime = fallForbidTime;
    s->hitGuid = hitGuid;
    s->cause = cause;
    // The start cell and its first neighbour go in the same step.
    HalfLineStep(s);
    // Setting this before the first step would let both steps book a successor, and two chains
    // would then advance the same record.
    s->exeLoop = true;
    HalfLineStep(s);
}

void LineLogic::ForbidFallAddRow(int32_t row, int32_t col) {
    GameLogic* logic = Level();
    if (logic == nullptr || !logic->inMatchRect(row, col)) return;
    // The extra hold for the start cell, which the loop below counts again: one for each half-line
    // that will release it.
    logic->getCell(row, col)->forbidFallAdd();
    for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c)
        if (GameCell* cell = logic->getCell(row, c)) cell->forbidFallAdd();
}

// Column counterpart of ForbidFallAddRow, with the same double hold on the start cell.
void LineLogic::ForbidFallAddColumn(int32_t row, int32_t col) {
    GameLogic* logic = Level();
    if (logic == nullptr || !logic->inMatchRect(row, col)) return;
    logic->getCell(row, col)->forbidFallAdd();
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        if (GameCell* cell = logic->getCell(r, col)) cell->forbidFallAdd();
}

// Passes a duration instead of adding a hold for HalfLineStep to give back, so it does not need a
// sweep to follow.
void LineLogic::temporaryForbidFallRow(int32_t row, int32_t col, float seconds) {
    GameLogic* logic = Level();
    if (logic == nullptr || !logic->inMatchRect(row, col)) return;
    logic->getCell(row, col)->temporaryForbidFall(seconds);
    for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c)
        if (GameCell* cell = logic->getCell(row, c)) cell->temporaryForbidFall(seconds);
}

void LineLogic::temporaryForbidFallColumn(int32_t row, int32_t col, float seconds) {
    GameLogic* logic = Level();
    if (logic == nullptr || !logic->inMatchRect(row, col)) return;
    logic->getCell(row, col)->temporaryForbidFall(seconds);
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        if (GameCell* cell = logic->getCell(r, col)) cell->temporaryForbidFall(seconds);
}

void LineLogic::HitBorderItem(int32_t hitInfoId, const HitProperty& prop, LineEffectDir dir, GameCell* cell) {
    const int32_t side = SideFacingStart(dir);
    if (cell == nullptr || side == 0) return;
    // Each border hit gets a fresh id of its own, not the one shared by the cells of the sweep.
    HitManager::execHitInfoToBorder(hitInfoId, cell->getRowCol(), prop, side, HitManager::GenHashCode());
}

// ---- row and column tools ---------------------------------------------------------------

namespace {

// State of one tool sweep. It has no fall hold to release, and it remembers the tapped cell, which
// gets a different hit id.
struct RakeLine {
    RowCol cur, limit, step, tapped;
    LineEffectDir dir = LineEffectDir::None;
    float delayTime = 0;
    int32_t hitGuid = 0;
    // The state that was current when the sweep began; it times the later steps in place of the
    // general Delay.
    BaseState* state = nullptr;
    HalfLineLogicExt ext;
    bool exeLoop = false;
};

// Unlike HalfLineStep, a null cell ends the sweep here, and every cell including the first has its
// border struck.
void RakeStep(const std::shared_ptr<RakeLine>& s) {
    GameLogic* logic = Level();
    if (logic == nullptr || s->cur == s->limit) return;
    GameCell* cell = logic->getCell(s->cur);
    if (cell == nullptr) return;
    const HitProperty prop(HitSource::Rake, ColorType::None, HitSource::None, -1);
    s->ext.BeforeHitCell(cell);
    Hit(s->cur == s->tapped ? 2006 : 2002, s->cur, prop, s->hitGuid);
    s->ext.AfterHitCell(cell);
    LineLogic::HitBorderItem(2002, prop, s->dir, cell);
    // Played after the hit and before cur moves on, so it reaches whatever is left in the cell
    // just struck.
    LineLogic::PlayRakeAni(s->cur.row, s->cur.col, PositionOf(s->dir));
    s->cur = RowCol(s->cur.row + s->step.row, s->cur.col + s->step.col);
    if (s->exeLoop && s->state != nullptr) s->state->delay(s->delayTime, [s] { RakeStep(s); });
}

// Both ends are inclusive; the limit is set one step past last. As in execHalfLine, two steps run
// at once and only the second starts the timed chain.
void execRakeLine(RowCol first, RowCol last, LineEffectDir dir, float stepDelay, int32_t hitGuid, RowCol tapped) {
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    auto s = std::make_shared<RakeLine>();
    s->state = logic->getCurrentState();
    GameCell* firstCell = logic->getCell(first);
    s->ext.SwapItem(firstCell != nullptr ? firstCell->item() : nullptr, nullptr);
    HalfLineLogicExtParam water;
    water.forceCreateWater = true;
    s->ext.SetExtraParams(&water);
    s->step = LineLogic::StepOf(dir);
    s->cur = first;
    s->limit = RowCol(last.row + s->step.row, last.col + s->step.col);
    s->tapped = tapped;
    s->dir = dir;
    s->delayTime = stepDelay;
    s->hitGuid = hitGuid;
    RakeStep(s);
    s->exeLoop = true;
    RakeStep(s);
}

// The first board cell scanning from `from` toward `to` along one axis; `to` when none.
int32_t FirstUsed(bool alongRow, int32_t fixed, int32_t from, int32_t to) {
    GameLogic* logic = Level();
    const int32_t dirStep = from <= to ? 1 : -1;
    // The end cell is tested too, and the loop leaves on reaching it, so it finishes even if from
    // equals to. With cells 0 and 1 unused, a scan from 0 to 4 returns 2; a scan from 8 to 4
    // counts down.
    for (int32_t i = from;; i += dirStep) {
        const bool used = alongRow ? logic->isUsed(fixed, i) : logic->isUsed(i, fixed);
        if (used) return i;
        if (i == to) break;
    }
    return to;
}

// The row tool's sweep from the first to the last board cell of the row, with
// the column below the tapped cell held still meanwhile.
void execRakeHitRow(GameLogic* level, int32_t row, int32_t col, float delay, int32_t hitGuid) {
    // Both scans run inwards from an edge to the tapped column, so first <= col <= last and the
    // length below is never negative. Gaps between the two ends are not looked for.
    const int32_t first = FirstUsed(true, row, level->matchMinCol, col);
    const int32_t last = FirstUsed(true, row, level->matchMaxCol, col);
    // The hold grows by 3/60 s for each cell of the sweep's length: with first 0 and last 8 it is
    // 0.4 s longer than the base time.
    const float hold = GameConfig::RakeFobiddenFallDelayTime + 3.0f / 60.0f * static_cast<float>(last - first);
    // Starts one row below the tap and takes effect at once, before the delayed sweep.
    for (int32_t r = row + 1; r <= level->matchMaxRow; ++r)
        if (level->isUsed(r, col)) level->getCell(r, col)->temporaryForbidFall(hold);
    Delay(delay, [row, col, first, last, hitGuid] {
        execRakeLine(RowCol(row, first), RowCol(row, last), LineEffectDir::Right, Custom(kLine, "LineDelayTimeRow"),
                     hitGuid, RowCol(row, col));
        if (GameLogic* l = Level()) {
            l->triggerBoardShaken(11);
            l->preparePhoneShaken(14);
        }
    });
    // Runs straight away, so the view has the whole delay to play before the first cell is hit.
    ViewBridge::ScissorEffectItemViewCommandPlay(row, first, row, last, true);
}

// The column tool's sweep, with the tapped cell's row held still meanwhile.
void execRakeHitCol(GameLogic* level, int32_t row, int32_t col, float delay, int32_t hitGuid) {
    const int32_t first = FirstUsed(false, col, level->matchMinRow, row);
    const int32_t last = FirstUsed(false, col, level->matchMaxRow, row);
    const float hold = GameConfig::RakeFobiddenFallDelayTime + 3.0f / 60.0f * static_cast<float>(last - first);
    // Holds the full width of the row, the tapped cell included, while the row tool's hold leaves
    // the tapped cell out.
    for (int32_t c = level->matchMinCol; c <= level->matchMaxCol; ++c)
        if (level->isUsed(row, c)) level->getCell(row, c)->temporaryForbidFall(hold);
    Delay(delay, [row, col, first, last, hitGuid] {
        if (GameLogic* l = Level()) {
            l->triggerBoardShaken(13);
            l->preparePhoneShaken(15);
        }
        execRakeLine(RowCol(first, col), RowCol(last, col), LineEffectDir::Bottom, Custom(kLine, "LineDelayTimeCol"),
                     hitGuid, RowCol(row, col));
    });
    ViewBridge::RakeEffectItemViewCommandPlay(first, col, last, col, false);
}

// Common start of both tools. The state switch comes before the range check, so it happens even
// for a tap outside the match rectangle. The first hit falls 11 + 40 frames after the tap: 11
// until the view starts, 40 more until the sweep.
void StartTool(int32_t row, int32_t col, bool rowTool) {
    GameLogic* logic = Level();
    if (logic == nullptr) return;
    if (logic->fallMatchRunner != nullptr) logic->fsm.setCurrentState(logic->fallMatchRunner);
    if (!logic->inMatchRect(row, col)) return;
    Delay(Frames(11), [row, col, rowTool] {
        // Fetched again because the level may have ended during the delay.
        GameLogic* level = Level();
        if (level == nullptr) return;
        const int32_t hitGuid = HitManager::GenHashCode();
        ViewBridge::PlayCommandSoundEffect(200841);
        if (rowTool)
            execRakeHitRow(level, row, col, Frames(40), hitGuid);
        else
            execRakeHitCol(level, row, col, Frames(40), hitGuid);
    });
}

}  // namespace

void LineLogic::execRowHit(int32_t row, int32_t col) { StartTool(row, col, true); }
void LineLogic::execColHit(int32_t row, int32_t col) { StartTool(row, col, false); }

// Nudges the piece in a cell as the tool passes. Empty cells and pieces that are held, covered,
// carry a child or are starting or ending a fall are left alone, as is a position without frames.
void LineLogic::PlayRakeAni(int32_t row, int32_t col, int32_t position) {
    GameLogic* logic = Level();
    if (logic == nullptr || !logic->inMatchRect(row, col)) return;
    GameCell* cell = logic->getCell(row, col);
    if (cell == nullptr || cell->isEmpty()) return;
    GameItem* item = cell->item();
    if (item->isForbidFall() || cell->isHasCoverGameItem() || item->hasChildItem()) return;
    if (item->containStatus(GameItemStatus::FallStart) || item->containStatus(GameItemStatus::FallEnd)) return;
    auto frames = KeyFrameDataConfig::LineForceAnim.find(position);
    if (frames == KeyFrameDataConfig::LineForceAnim.end() || frames->second == nullptr) return;
    ViewBridge::KeyFramesPlay(item->guid, frames->second);
}

// ---- rocket + rocket and the three-line sweep ------------------------------------------

void LineLineLogic::exec(GameItem* item1, GameItem* item2) {
    Clone a = MakeClone(item1), b = MakeClone(item2);
    if (a == nullptr) return;
    const RowCol endCell = a->getRowCol();
    Delay(GameConfig::EffectSwapDelayTime, [a, b, endCell] {
        const float ani = GameConfig::LineLineAniTime;
        for (const Clone& piece : {a, b})
            if (piece != nullptr)
                if (GameCell* cell = CellAt(piece->row(), piece->col())) cell->temporaryForbidFall(ani);
        Delay(ani, [a, b, endCell] { execCrossLine(a, b, endCell, a->guid, HitSource::Swap); });
    });
    if (GameLogic* logic = Level()) logic->bombCombinationNum += 1;
}

void LineLineLogic::execCrossLine(const Clone& item1, const Clone& item2, RowCol cell, int32_t hitGuid,
                                  HitSource cause) {
    LineLogic::execLineSum(item1, item2, cell.row, cell.col, hitGuid, GameConfig::LineLineDelayTimeRow,
                           GameConfig::LineLineDelayTimeCol, GameConfig::LineLineFallForbidTimeRow,
                           GameConfig::LineLineFallForbidTimeCol, cause);
}

// Sweeps the given line and its neighbour on either side under one hit id. Lines outside the match
// rectangle are dropped by execLine, so a row sweep on the top edge clears two rows.
void LineLineLogic::execThreeLine(const Clone& item1, const Clone& item2, int32_t row, int32_t col,
                                  LineType lineType, int32_t hitGuid) {
    for (int32_t d : {-1, 0, 1}) {
        if (lineType == LineType::Row)
            execLine(item1, item2, lineType, row + d, col, hitGuid);
        else
            execLine(item1, item2, lineType, row, col + d, hitGuid);
    }
}

void LineLineLogic::execLine(const Clone& item1, const Clone& item2, LineType lineType, int32_t row, int32_t col,
                             int32_t hitGuid) {
    if (!InMatchRect(row, col)) return;
    // Everything other than Row is treated as Column, Sum included.
    const LineType type = lineType == LineType::Row ? LineType::Row : LineType::Column;
    if (type == LineType::Row)
        LineLogic::ForbidFallAddRow(row, col);
    else
        LineLogic::ForbidFallAddColumn(row, col);
    for (LineEffectDir dir : {FirstHalf(type), SecondHalf(type)}) {
        const RowCol limit = LimitOf(dir, row, col);
        execHalfLine(item1, item2, row, col, limit.row, limit.col, type, dir, hitGuid);
    }
}

void LineLineLogic::execHalfLine(const Clone& item1, const Clone& item2, int32_t row, int32_t col, int32_t limitRow,
                                 int32_t limitCol, LineType lineType, LineEffectDir dir, int32_t hitGuid) {
    // The step and hold times follow the direction of travel, not lineType, and come straight from
    // GameConfig instead of the Custom values a single rocket uses.
    const bool sideways = dir == LineEffectDir::Left || dir == LineEffectDir::Right;
    LineLogic::execHalfLine(item1, item2, row, col, limitRow, limitCol, lineType, dir,
                            sideways ? GameConfig::LineDelayTimeRow : GameConfig::LineDelayTimeCol,
                            sideways ? GameConfig::LineFallForbidTimeRow : GameConfig::LineFallForbidTimeCol, hitGuid,
                            HitSource::Swap);
}

}  // namespace Core
