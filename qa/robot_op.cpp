/*
 * Turns robot commands into the messages a player's touches would send. A random command starts as
 * a hint from the board's move list; a booster command then has its target cell searched, and the
 * finished command is dispatched by type and posted through the logic's ViewCenter. The target
 * searches share one static try counter, which has to be zeroed before each search. Recorded
 * difficulty commands take a longer way: their number list is first unpacked into a shared record
 * that the message refers to by id.
 */
#include "qa/robot_op.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/items/game_item.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/dda_data.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"

namespace Core::QA {

namespace {

// Without a ViewCenter the messages are dropped silently. Messages in one list go over in a single
// AddMessage call, so a caller that needs them apart must send them one by one.
template <class T>
void send(GameLogic& logic, std::initializer_list<T> messages) {
    if (logic.ViewCenter) logic.ViewCenter->AddMessage(messages);
}

// A single touch is start, end and then the touched-cells message, sent apart and in that order.
// The count of 1 says that only the first cell matters; (0, 0) just fills the second place.
void tap(GameLogic& logic, RowCol cell) {
    send(logic, {TestGameTouchCellStartStruct{cell}});
    send(logic, {TestGameTouchCellEndStruct{cell}});
    send(logic, {TestGameTouchCellsStruct{cell, RowCol(0, 0), 1}});
}

int32_t usedSteps(GameLogic& logic) {
    GameMode* mode = logic.gameMode.get();
    return mode != nullptr ? mode->stepMode.useStepNum : 0;
}

bool usedCell(GameCell* cell) { return cell != nullptr && cell->isUsed(); }

// The test the tool state makes on a touched cell: a refused touch leaves the tool in
// hand, and the robot, which only plays in the swap state, would never put it down.
bool toolTakes(GameCell* cell, int32_t hitInfo, HitSystem::HitSource source) {
    // A cell may have no item with hit data at all; that counts as a refusal.
    Item* top = cell->getTopItemHasHitData();
    return top != nullptr &&
           top->canHit(HitProperty(source, ColorType::None, HitSystem::HitSource::None, -1), hitInfo, false);
}

// A cell drawn inside the rectangle: row first, both bounds included.
GameCell* drawCell(GameLogic& logic, RobotRandom& random, int32_t inset) {
    // Row and column are drawn in separate statements because the order of evaluating call
    // arguments is not fixed, and a seed must give the same cells every time.
    const int32_t row = random.Range(logic.matchMinRow + inset, logic.matchMaxRow - inset);
    const int32_t col = random.Range(logic.matchMinCol + inset, logic.matchMaxCol - inset);
    return logic.getCell(row, col);
}

// Draws cells at random until one passes the test. Starting from findCount 0 it makes at most 1000
// draws and then gives none. The counter is not reset here: after a failed search it stands at
// 1001, and another search would end at once.
template <class Test>
std::optional<RowCol> search(GameLogic& logic, RobotRandom& random, Test test) {
    while (++RobotOp::findCount <= RobotOp::findCountMax) {
        GameCell* cell = drawCell(logic, random, 0);
        // The used check comes first, so the tests passed in never see a null cell.
        if (usedCell(cell) && test(cell)) return RowCol(cell->row, cell->col);
    }
    return std::nullopt;
}

}  // namespace

// The result refers either to the swap state's own list or to fresh, so the caller must keep fresh
// alive as long as it reads the list.
const std::vector<SwapTip>& RobotOp::TipsOfThisMove(GameLogic& logic, std::vector<SwapTip>& fresh) {
    // The list stands while the level waits in the state that made it and no
    // designated move narrows the hints.
    if (logic.swapState != nullptr && logic.fsm.currentState() == logic.swapState &&
        logic.swapTipLogic->designativeTip.empty())
        if (const std::vector<SwapTip>* own = logic.swapState->tipsOfThisMove()) return *own;
    fresh = logic.swapTipLogic->getSwapTips();
    return fresh;
}

std::optional<RobotPlayerCmd> RobotOp::RandomRobotCmd(GameLogic& logic, RobotRandom& random, float toolRate) {
    if (!logic.swapTipLogic) return std::nullopt;
    // Cleared before the list is fetched, since a designated move left standing would keep
    // TipsOfThisMove from using the state's own list.
    logic.swapTipLogic->resetDesignativeTip();
    std::vector<SwapTip> fresh;
    const std::vector<SwapTip>& tips = TipsOfThisMove(logic, fresh);
    if (tips.empty()) return std::nullopt;
    const SwapTip& tip = tips[static_cast<size_t>(random.Below(static_cast<int32_t>(tips.size())))];
    int32_t tool = 0;
    // With a rate of 0 no number is drawn here, so the random sequence differs from that of a run
    // with boosters. At 0.25 about one command in four gets a tool, 1 to 4 with equal chance.
    if (toolRate > 0 && random.Unit() < toolRate) tool = random.Range(1, 4);
    return SwapTipToRobotPlayerCmd(usedSteps(logic), logic.randomizer.seed(), logic.frames, tip, tool);
}

RobotPlayerCmd RobotOp::SwapTipToRobotPlayerCmd(int32_t step, int64_t seed, int32_t, const SwapTip& swapTip,
                                                int32_t tool) {
    RobotPlayerCmd cmd;
    cmd.step = step;
    cmd.seed = seed;
    cmd.row = swapTip.cell.row;
    cmd.col = swapTip.cell.col;
    cmd.dir = static_cast<int32_t>(swapTip.direction);
    cmd.tool = tool;
    cmd.inSwapNum = -1;
    return cmd;
}

// The command is taken by value, so the target written into it stays in this copy and the caller's
// command keeps its hint.
void RobotOp::ExecRobotCmd(GameLogic* logic, std::optional<RobotPlayerCmd> cmd, RobotRandom& random) {
    if (!cmd || logic == nullptr) return;
    TryComplementToolCmd(*logic, *cmd, random);
    DealCmd(logic, *cmd);
}

// Replaces the hint's cell with one that suits the booster. The result tells whether the tool was
// 1 to 4, not whether a cell was found: after a failed search row, col and dir stay as they were.
// Tool 0 and take-back numbers such as 101 return false untouched.
bool RobotOp::TryComplementToolCmd(GameLogic& logic, RobotPlayerCmd& cmd, RobotRandom& random) {
    std::optional<RowCol> target;
    switch (cmd.tool) {
        case 1: findCount = 0; target = GetHammerPos(logic, random); break;
        case 2: findCount = 0; target = GetRakePos(logic, random); break;
        case 4: findCount = 0; target = GetCleanerPos(logic, random); break;
        case 3: {
            findCount = 0;
            if (auto glove = GetGlovePos(logic, random)) {
                cmd.row = glove->first.row;
                cmd.col = glove->first.col;
                cmd.dir = static_cast<int32_t>(glove->second);
            }
            return true;
        }
        default: return false;
    }
    if (target) {
        cmd.row = target->row;
        cmd.col = target->col;
        cmd.dir = static_cast<int32_t>(SwapTipDirection::Click);
    }
    return true;
}

void RobotOp::DealCmd(GameLogic* logic, const RobotCmd& cmd) {
    if (logic == nullptr) return;
    std::visit(
        [logic](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            // The decayed type is compared because the visitor receives a const reference. The
            // last branch stands for the pause command, so a new alternative in RobotCmd needs its
            // own branch before it.
            if constexpr (std::is_same_v<T, RobotPlayerCmd>) {
                // Tool 0 is a plain swap; from 1 upwards the command is a booster's.
                if (c.tool < 1) DealSwapCmd(*logic, c);
                else DealToolCmd(*logic, c);
            } else if constexpr (std::is_same_v<T, RobotDDACmd>) {
                DealDDACmd(*logic, c);
            } else if constexpr (std::is_same_v<T, RobotAddStepCmd>) {
                DealAddStepCmd(*logic, c);
            } else if constexpr (std::is_same_v<T, RobotFailBackCmd>) {
                DealFailBackCmd(*logic, c);
            } else {
                DealPauseToolStateCmd(*logic, c);
            }
        },
        cmd);
}

void RobotOp::DealSwapCmd(GameLogic& logic, const RobotPlayerCmd& cmd) {
    const RowCol cell(cmd.row, cmd.col);
    // Directions 1 to 4 are left, up, right and down, so row 4, column 5 with direction 2 swaps
    // with row 3, column 5. Direction 5 is a double tap on the cell itself, and any other value
    // sends nothing.
    RowCol other = cell;
    switch (cmd.dir) {
        case 1: other = RowCol(cmd.row, cmd.col - 1); break;
        case 2: other = RowCol(cmd.row - 1, cmd.col); break;
        case 3: other = RowCol(cmd.row, cmd.col + 1); break;
        case 4: other = RowCol(cmd.row + 1, cmd.col); break;
        case 5:
            tap(logic, cell);
            tap(logic, cell);
            return;
        default: return;
    }
    send(logic, {TestGameTouchCellsStruct{cell, other, 2}});
}

void RobotOp::DealToolCmd(GameLogic& logic, const RobotPlayerCmd& cmd) {
    // The last two digits name the tool, and 101 or more means it was picked up and put back. So 2
    // takes the rake and taps the cell, while 102 takes the rake and cancels without a tap.
    const int32_t k = cmd.tool % 100;
    const bool takeBack = cmd.tool >= 101;
    if (k >= 1 && k <= 3) {
        const UseToolType type = k == 1 ? UseToolType::Hammer : k == 2 ? UseToolType::Rake : UseToolType::Glove;
        send(logic, {UseToolStruct{type}});
        if (takeBack) send(logic, {UseToolStruct{UseToolType::Cancle}});
        else tap(logic, RowCol(cmd.row, cmd.col));
    } else if (k == 4) {
        // The cleaner is confirmed by its button rather than by a touched cell, and both messages
        // travel in one call.
        send(logic, {UseToolStruct{UseToolType::Cleaner}, UseToolStruct{takeBack ? UseToolType::Cancle : UseToolType::TipUseBtn}});
    }
}

void RobotOp::DealDDACmd(GameLogic& logic, const RobotDDACmd& cmd) {
    std::shared_ptr<DDAData> record = TransDDAData(cmd);
    // A kind without a record ends here, so nothing reaches the logic.
    if (record == nullptr || !logic.ViewCenter) return;
    record->enterSwapNum = cmd.inSwapNum;
    // The record has to be shared first, because the message carries only its id. The swap number
    // is set before the move, which leaves record empty.
    const uint32_t id = logic.ViewCenter->AddShareMessage(std::move(record));
    send(logic, {DDADataStruct{cmd.ddaType, id}});
}

std::shared_ptr<DDAData> RobotOp::TransDDAData(const RobotDDACmd& cmd) {
    const std::vector<int32_t>& v = cmd.values;
    // A short list reads as zeros past its end rather than past the buffer.
    const auto at = [&v](size_t i) { return i < v.size() ? v[i] : 0; };
    switch (cmd.ddaType) {
        case 1: {
            auto d = std::make_shared<ChangeSeedData>();
            d->seed = at(0);
            return d;
        }
        case 2: {
            auto d = std::make_shared<AddStepData>();
            d->addStep = at(0);
            return d;
        }
        case 3:
        case 4: {
            auto d = std::make_shared<RemoveWeightData>();
            // The first value is the switch, on only when it is exactly 1. Kind 3 with {1, 2}
            // reads as open, num 2; kind 4 with {1, 5, 2} as open, step 5, num 2.
            d->open = at(0) == 1;
            // Kind 4 is logged as [open, move interval, number].
            if (cmd.ddaType == 3) {
                d->num = at(1);
            } else {
                d->step = at(1);
                d->num = at(2);
            }
            return d;
        }
        case 5: {
            auto d = std::make_shared<SequenceDropData>();
            d->open = at(0) == 1;
            // {1, 4, 10, 20, 30, 40} gives step 4 and the weights 10 to 40. When closed, the rest
            // of the list is ignored.
            if (d->open) {
                d->step = at(1);
                // The size check keeps begin() + 2 inside the list, as an open command may hold
                // fewer than two values.
                if (v.size() > 2) d->weights.assign(v.begin() + 2, v.end());
            }
            return d;
        }
        case 6: {
            auto d = std::make_shared<PreEffectsData>();
            d->data = v;
            return d;
        }
        case 7: {
            auto d = std::make_shared<ChangeWeightData>();
            // Unlike kind 5, the rates are read even when the switch is off: {0, 30, 40, 2} still
            // fills in 30, 40 and 2.
            d->open = at(0) == 1;
            d->reducerate3 = at(1);
            d->reducerate4 = at(2);
            d->reduceTimes = at(3);
            return d;
        }
        default: return nullptr;
    }
}

void RobotOp::DealAddStepCmd(GameLogic& logic, const RobotAddStepCmd& cmd) {
    send(logic, {AddStepStruct{static_cast<AddStepEnum>(cmd.value1), cmd.value2}});
}

void RobotOp::DealFailBackCmd(GameLogic& logic, const RobotFailBackCmd& cmd) {
    PlusFiveStruct m;
    int32_t n = 0;
    for (int32_t t : cmd.value2) {
        // The message holds a fixed number of tools; those past MaxExtraTools are dropped, and
        // length counts only the ones kept.
        if (n >= PlusFiveStruct::MaxExtraTools) break;
        m.SetExtraTools(n++, static_cast<ToolType>(t));
    }
    m.length = n;
    m.step = cmd.value1;
    m.from = 0;
    send(logic, {m});
}

void RobotOp::DealPauseToolStateCmd(GameLogic& logic, const RobotPauseToolStateCmd& cmd) {
    send(logic, {ToolStatePauseStruct{cmd.value, cmd.from}});
}

std::optional<RowCol> RobotOp::GetHammerPos(GameLogic& logic, RobotRandom& random) {
    return search(logic, random, [](GameCell* c) {
        return !c->isEmpty() && c->itemCanHit() && !c->isHidden() && toolTakes(c, 4001, HitSystem::HitSource::Hammer);
    });
}

std::optional<RowCol> RobotOp::GetRakePos(GameLogic& logic, RobotRandom& random) {
    // An empty cell is not ruled out here: it qualifies when its top item with hit data takes the
    // hit.
    return search(logic, random, [](GameCell* c) { return !c->isHidden() && toolTakes(c, 2002, HitSystem::HitSource::Line); });
}

std::optional<RowCol> RobotOp::GetCleanerPos(GameLogic& logic, RobotRandom& random) {
    return search(logic, random, [](GameCell* c) {
        // The empty check must come before item() is read.
        return !c->isEmpty() && c->item()->itemType == ItemType::Color && !CoveredCheck(c);
    });
}

std::optional<std::pair<RowCol, SwapTipDirection>> RobotOp::GetGlovePos(GameLogic& logic, RobotRandom& random) {
    while (++findCount <= findCountMax) {
        // The inset of 1 keeps the cell off the rim, so its four neighbours lie inside the
        // rectangle too: rows 0 to 8 allow 1 to 7.
        GameCell* cell = drawCell(logic, random, 1);
        if (!usedCell(cell) || cell->isEmpty() || CoveredCheck(cell)) continue;
        if (!toolTakes(cell, 2002, HitSystem::HitSource::Line)) continue;
        // The list is shared between calls, so directions left from an earlier cell must go first.
        tempCach.clear();
        const struct {
            int32_t dr, dc;
            SwapTipDirection dir;
        } around[] = {{-1, 0, SwapTipDirection::Top},
                      {1, 0, SwapTipDirection::Bottom},
                      {0, -1, SwapTipDirection::Left},
                      {0, 1, SwapTipDirection::Right}};
        for (const auto& a : around) {
            GameCell* n = logic.getCell(cell->row + a.dr, cell->col + a.dc);
            if (!usedCell(n) || n->isEmpty() || CoveredCheck(n)) continue;
            // A border between the two cells rules that direction out, even when both cells are
            // free.
            if (logic.getBorder(cell->row, cell->col, n->row, n->col) != nullptr) continue;
            tempCach.push_back(a.dir);
        }
        // A cell with no open neighbour costs one try, and the search goes on.
        if (tempCach.empty()) continue;
        const SwapTipDirection dir = tempCach[static_cast<size_t>(random.Below(static_cast<int32_t>(tempCach.size())))];
        return std::make_pair(RowCol(cell->row, cell->col), dir);
    }
    return std::nullopt;
}

bool RobotOp::CoveredCheck(GameCell* cell) {
    // Null counts as not covered, so callers check for a missing cell themselves. An item that may
    // not be swapped counts as covered even with nothing on top of it.
    if (cell == nullptr) return false;
    if (cell->isHasCoverGameItem() || cell->isHidden()) return true;
    return !cell->isEmpty() && cell->item()->isForbidSwap();
}

}  // namespace Core::QA
