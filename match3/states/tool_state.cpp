// The tool state: start boosters placed on plain pieces, the continue's moves,
// the super pinwheel, the counted pause and the in-level tools.

#include <algorithm>
#include <array>
#include <charconv>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/board/move_game_item_action.h"
#include "match3/board/view_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/game_config.h"
#include "match3/core/logic_time.h"
#include "match3/items/game_item.h"
#include "match3/items/item_group.h"
#include "match3/items/special_items.h"
#include "match3/rules/game_data_init_logic.h"
#include "match3/rules/match_logic.h"
#include "match3/rules/swap_tip_logic.h"
#include "match3/states/battle_pass_tool_logic.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"

namespace Core {

namespace {

// Seconds between two boosters' turns: three boosters act at 0, 0.3333 and 0.6666, and the
// hand-out counts as over at 0.9999.
constexpr float kTurn = 0.3333f;
int32_t T(ToolType t) { return static_cast<int32_t>(t); }
std::string ToolTypeName(ToolType t) {
    switch (t) {
        case ToolType::None: return "None";
        case ToolType::PlusFive: return "PlusFive";
        case ToolType::Line: return "Line";
        case ToolType::Row: return "Row";
        case ToolType::Column: return "Column";
        case ToolType::Four: return "Four";
        case ToolType::Bomb: return "Bomb";
        case ToolType::Five: return "Five";
        case ToolType::SuperBoosterEffect: return "SuperBoosterEffect";
        case ToolType::LineActivity: return "LineActivity";
        case ToolType::RowActivity: return "RowActivity";
        case ToolType::ColumnActivity: return "ColumnActivity";
        case ToolType::FourActivity: return "FourActivity";
        case ToolType::BombActivity: return "BombActivity";
        case ToolType::FiveActivity: return "FiveActivity";
        case ToolType::StepActivity: return "StepActivity";
        case ToolType::First: return "First";
        case ToolType::Second: return "Second";
        case ToolType::Third: return "Third";
        case ToolType::Hammer: return "Hammer";
        case ToolType::Rake: return "Rake";
        case ToolType::Glove: return "Glove";
        case ToolType::Cleaner: return "Cleaner";
        case ToolType::SuperFive: return "SuperFive";
        case ToolType::SuperBooster: return "SuperBooster";
    }
    return std::to_string(static_cast<int32_t>(t));
}

// A tool without a cell carries (-1, -1), which sums to -2, while board cells sum to 0 or more,
// (0, 0) included. PlusFive counts as fixed because it needs no cell.
bool IsFixed(const ToolVo& v) { return v.type == T(ToolType::PlusFive) || v.rowCol.row + v.rowCol.col >= 0; }

}  // namespace

ToolState::ToolState() : BaseState(StateName::ToolState) {}
ToolState::~ToolState() = default;

std::string ToolState::GetPauseFromStr() const {
    std::string out;
    for (std::size_t i = 0; i < pauseFrom.size(); ++i) out += (i ? "," : "") + std::to_string(pauseFrom[i]);
    return out;
}

// Maps a tool to the type of piece it makes; -1 means it makes none, which genEffectItem answers
// with null and checkToolPosition treats like an empty cell.
int32_t ToolState::GetItemTypeByToolType(int32_t type) {
    switch (static_cast<ToolType>(type)) {
        case ToolType::Line:
        case ToolType::Row:
        case ToolType::Column:
        case ToolType::LineActivity:
        case ToolType::RowActivity:
        case ToolType::ColumnActivity: return static_cast<int32_t>(ItemType::Line);
        case ToolType::Four:
        case ToolType::FourActivity: return static_cast<int32_t>(ItemType::Four);
        case ToolType::Bomb:
        case ToolType::BombActivity: return static_cast<int32_t>(ItemType::Bomb);
        case ToolType::Five:
        case ToolType::FiveActivity: return static_cast<int32_t>(ItemType::Five);
        default: return -1;
    }
}

// ---- queueing ----------------------------------------------------------------------

void ToolState::addTool(int32_t type, RowCol rowCol, int32_t step) {
    // Activity tools wait in their own list under the plain tool's number, 98 lower, so later
    // steps need only one set of cases; StepActivity keeps its own number. They return here and
    // trigger none of the effects below.
    if (isActivityTool(type)) {
        const int32_t plain = type == T(ToolType::StepActivity) ? type : type - 98;
        activityToolList.push_back(ToolVo{plain, rowCol, false, step, 0});
        return;
    }
    toolList.push_back(ToolVo{type, rowCol, false, step, 0});
    // The moves are granted now, not at hand-out; the queued entry later brings no further moves.
    if (type == T(ToolType::PlusFive)) {
        plusFive(step);
    } else if (type == T(ToolType::SuperBooster) && level != nullptr) {
        battlePassToolLogic = std::make_unique<BattlePassToolLogic>(level, this);
        battlePassToolLogic->SetMaxNum(step);
        BattlePassToolLogic* charger = battlePassToolLogic.get();
        // The level's callback holds a plain pointer to the object owned by battlePassToolLogic,
        // so the two must be replaced together, as a further SuperBooster does here.
        level->battlePassToolLogic = [charger](int32_t hash, int32_t row, int32_t col) {
            charger->AddEnergyNum(hash, row, col);
        };
    } else if (type == T(ToolType::SuperFive)) {
        needChangeSuperFive = true;
        if (level != nullptr) level->isSuperPinwheel = true;
    }
}

void ToolState::plusFive(int32_t step) {
    if (gameMode != nullptr) gameMode->stepMode.addStep(step);
    ViewBridge::PlayCommandSoundEffect(200043);
}

void ToolState::addSuperBoosterTool() { toolList.push_back(ToolVo{T(ToolType::SuperBoosterEffect), {-1, -1}, false, 0, 0}); }

void ToolState::sortTool() {
    // Larger row plus column comes first, so tools without a cell, at -2, end up last. The stable
    // sort keeps queue order on ties such as (1, 3) and (2, 2).
    auto byCell = [](const ToolVo& a, const ToolVo& b) {
        return a.rowCol.row + a.rowCol.col > b.rowCol.row + b.rowCol.col;
    };
    std::stable_sort(toolList.begin(), toolList.end(), byCell);
    std::stable_sort(activityToolList.begin(), activityToolList.end(), byCell);
}

std::vector<GameCell*> ToolState::getCanGenEffectCells() const {
    std::vector<GameCell*> out;
    getCanGenEffectCells(out);
    return out;
}

void ToolState::getCanGenEffectCells(std::vector<GameCell*>& out) const {
    out.clear();
    if (level == nullptr) return;
    for (int32_t row = 0; row < level->rows; ++row)
        for (int32_t col = 0; col < level->cols; ++col) {
            GameCell* cell = level->getCell(row, col);
            // Only an uncovered, visible plain colour piece may give way to a booster; pieces of
            // other types are never offered.
            if (cell == nullptr || cell->isEmpty() || cell->isHasCoverGameItem() || cell->isHidden()) continue;
            if (cell->item()->itemType == ItemType::Color) out.push_back(cell);
        }
}

bool ToolState::isExistValidItem() {
    // Nothing to place: no board scan (state changes ask twice each). The
    // candidates are read only after an answer of yes, which scans afresh.
    if (toolList.empty() && activityToolList.empty()) {
        canGenEffectCells.clear();
        return false;
    }
    getCanGenEffectCells(canGenEffectCells);
    const auto c = static_cast<std::ptrdiff_t>(canGenEffectCells.size());
    // SuperFive and PlusFive take no cell: PlusFive with a Bomb needs one candidate, PlusFive
    // alone needs none and passes even on a board without candidates. While toolList has entries,
    // the activity tools have no say.
    if (!toolList.empty()) {
        const auto placed = std::count_if(toolList.begin(), toolList.end(), [](const ToolVo& v) {
            return v.type != T(ToolType::SuperFive) && v.type != T(ToolType::PlusFive);
        });
        return placed <= c;
    }
    return !activityToolList.empty() && static_cast<std::ptrdiff_t>(activityToolList.size()) <= c;
}

bool ToolState::isNeedEnterToolState() { return isPauseToolLogicCount < 1 && isExistValidItem(); }

// The record is stored with its last bracket open so that handleTool can go on appending; the
// bracket is closed in the returned copy only.
std::string ToolState::getHandleToolsString() const { return handleToolsString.empty() ? "" : handleToolsString + "]"; }

int32_t ToolState::ParseRewardLevel(const std::string& symbol) {
    const std::string prefix = jewelryStreakEvent;
    std::string rest = symbol.rfind(prefix, 0) == 0 ? symbol.substr(prefix.size()) : symbol;
    int32_t value = 0;
    // The digits must fill the whole remainder: "12" gives 12, while an empty rest, "12x", "-3" or
    // a number too large for int32_t is logged and gives 0.
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size() || value < 0) {
        Match3LogBridge::LogError("ToolState: bad reward level in activity symbol \"" + symbol + "\", using 0");
        return 0;
    }
    return value;
}

// ---- the frame ---------------------------------------------------------------------

bool ToolState::isNeedAddTime() const { return hasAction() || (level != nullptr && level->logicRunner.hasAction()); }

void ToolState::updateLogic() {
    if (level == nullptr) return;
    // Leaving comes first: once the closing delay has set the flag and this state has no action
    // left, the level goes on to falling and matching, even if a pause has begun meanwhile.
    if (needEnterFallMatchState && !hasAction()) {
        needEnterFallMatchState = false;
        level->fsm.toFallMatch();
        return;
    }
    if (isPauseToolLogicCount >= 1 || isToolUse) return;
    // isLocked keeps a hand-out from starting again while its delays still run. isExistValidItem
    // also refreshes canGenEffectCells, which the placement below relies on, so the call cannot be
    // dropped as a mere test.
    if (isLocked || !isExistValidItem()) {
        const bool plus = std::any_of(toolList.begin(), toolList.end(),
                                      [](const ToolVo& v) { return v.type == T(ToolType::PlusFive); });
        if (plus && !isLocked) {
            // A continue with nothing to place: its moves are in, nothing else waits.
            toolList.erase(std::remove_if(toolList.begin(), toolList.end(),
                                          [](const ToolVo& v) { return v.type == T(ToolType::PlusFive); }),
                           toolList.end());
            needEnterFallMatchState = true;
        }
        return;
    }
    isLocked = true;
    setToolPosition();
    // Two boosters give 0.6666 seconds; activity tools start after that and add 1.7666, so the
    // closing delay falls at 2.4332, behind the last placement.
    float d = handOutTool();
    if (level->activitySymbol.rfind(jewelryStreakEvent, 0) == 0)
        d += handOutActivityJewelryStreakEventTool(d, ParseRewardLevel(level->activitySymbol));
    delay(d, [this] {
        needEnterFallMatchState = true;
        isLocked = false;
    });
    if (level->stableState != nullptr) level->stableState->refreshHandlerOnToolState();
}

// ---- placement ---------------------------------------------------------------------

void ToolState::removeCandidate(GameCell* cell) {
    canGenEffectCells.erase(std::remove(canGenEffectCells.begin(), canGenEffectCells.end(), cell),
                            canGenEffectCells.end());
}

void ToolState::setToolPosition() {
    // The counts are taken before collectFree removes any candidate. With 3 boosters and 2
    // activity tools, 5 or more candidates serve both lists, 3 or 4 only the boosters, 2 only the
    // activity tools, and fewer give out no cell.
    const std::size_t t = toolList.size(), a = activityToolList.size(), c = canGenEffectCells.size();
    auto lineDraw = [this](ToolVo& v, const char* tag) {
        if (v.type == T(ToolType::Line))
            v.type = level->rand(T(ToolType::Row), T(ToolType::Column), tag) == T(ToolType::Row) ? T(ToolType::Row)
                                                                                               : T(ToolType::Column);
    };
    // Splits the queue: tools that are fixed stay in toolList and their cells leave the
    // candidates, the rest are returned. With reverse, free tools A, B, C come back as C, B, A,
    // while the fixed ones keep their order.
    auto collectFree = [this](bool reverse) {
        std::vector<ToolVo> work;
        std::vector<ToolVo> kept;
        std::vector<ToolVo> order = toolList;
        if (reverse) std::reverse(order.begin(), order.end());
        for (const ToolVo& v : order) {
            if (IsFixed(v)) {
                kept.push_back(v);
                if (v.rowCol.row >= 0) removeCandidate(level->getCell(v.rowCol.row, v.rowCol.col));
            } else {
                work.push_back(v);
            }
        }
        if (reverse) std::reverse(kept.begin(), kept.end());
        toolList = kept;
        return work;
    };
    if (t + a >= 1 && c >= t + a) {
        std::vector<ToolVo> work = collectFree(true);
        // f marks where the boosters end in the joined list, so after the shared shuffle each
        // entry finds its way back to its own queue.
        const std::size_t f = work.size();
        work.insert(work.end(), activityToolList.begin(), activityToolList.end());
        shuffleToolPosition(work);
        activityToolList.clear();
        for (std::size_t k = 0; k < work.size() && k < canGenEffectCells.size(); ++k) {
            ToolVo v = work[k];
            if (k < f) {
                v.rowCol = canGenEffectCells[k]->getRowCol();
                toolList.push_back(v);
            } else {
                // A StepActivity gets no cell, yet candidate k is passed over rather than given to
                // the next tool, which keeps the pairing that checkToolPosition tested.
                if (v.type != T(ToolType::StepActivity)) {
                    v.rowCol = canGenEffectCells[k]->getRowCol();
                    lineDraw(v, "ToolState2");
                }
                activityToolList.push_back(v);
            }
        }
    } else if (t >= 1 && c >= t) {
        std::vector<ToolVo> work = collectFree(false);
        // Although it takes the list, this shuffles the candidate cells and not the tools; tool k
        // then takes candidate k.
        shuffleToolPosition(work);
        for (std::size_t k = 0; k < work.size() && k < canGenEffectCells.size(); ++k) {
            work[k].rowCol = canGenEffectCells[k]->getRowCol();
            toolList.push_back(work[k]);
        }
    } else if (a >= 1 && c >= a) {
        shuffleToolPosition(activityToolList);
        for (std::size_t k = 0; k < activityToolList.size() && k < canGenEffectCells.size(); ++k) {
            ToolVo& v = activityToolList[k];
            if (v.type == T(ToolType::StepActivity)) continue;
            v.rowCol = canGenEffectCells[k]->getRowCol();
            lineDraw(v, "ToolState3");
        }
    }
}

void ToolState::ShuffleCanGenEffectCells() {
    level->shuffle(canGenEffectCells, "ToolSuccessState1");
    level->shuffle(canGenEffectCells, "ToolSuccessState2");
    if (!level->isFirstStep() || !level->dataInitLogic) return;
    // On the first step the shuffled cells are grouped as random, fixed random and the rest, each
    // group keeping its shuffled order. Tools take cells from the front, so random cells are used
    // first.
    std::vector<GameCell*> random, fixed, rest;
    for (GameCell* cell : canGenEffectCells) {
        if (level->dataInitLogic->IsRandomCell(cell)) random.push_back(cell);
        else if (level->dataInitLogic->IsFixedRandomCell(cell)) fixed.push_back(cell);
        else rest.push_back(cell);
    }
    canGenEffectCells = random;
    canGenEffectCells.insert(canGenEffectCells.end(), fixed.begin(), fixed.end());
    canGenEffectCells.insert(canGenEffectCells.end(), rest.begin(), rest.end());
}

// Tests a layout without touching the board: copies the item types into a grid, writes the tools
// over it and looks for neighbours that toolControlDic forbids.
bool ToolState::checkToolPosition(const std::vector<ToolVo>& list) const {
    const int32_t rows = level->rows, cols = level->cols;
    std::vector<int32_t> grid(static_cast<std::size_t>(rows * cols), -1);
    auto at = [&](int32_t r, int32_t c) -> int32_t& { return grid[static_cast<std::size_t>(r * cols + c)]; };
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            GameCell* cell = level->getCell(r, c);
            if (cell != nullptr && !cell->isEmpty()) at(r, c) = static_cast<int32_t>(cell->item()->itemType);
        }
    for (std::size_t k = 0; k < list.size() && k < canGenEffectCells.size(); ++k)
        at(canGenEffectCells[k]->row, canGenEffectCells[k]->col) = GetItemTypeByToolType(list[k].type);
    static constexpr std::array<std::array<int32_t, 2>, 4> kAround{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < cols; ++c) {
            auto entry = toolControlDic.find(static_cast<ItemType>(at(r, c)));
            if (entry == toolControlDic.end()) continue;
            for (const auto& d : kAround) {
                const int32_t nr = r + d[0], nc = c + d[1];
                if (nr < 0 || nr >= rows || nc < 0 || nc >= cols) continue;
                for (ItemType bad : entry->second)
                    if (at(nr, nc) == static_cast<int32_t>(bad)) return false;
            }
        }
    return true;
}

// Normally one shuffle is enough and its layout is accepted even if neighbours clash; the clash is
// noted in startWithDoubleFiveItemTag. With that tag set on entry, layouts are drawn until one
// passes, up to 1000 times.
void ToolState::shuffleToolPosition(std::vector<ToolVo>& list) {
    auto tell = [this](bool value) {
        level->startWithDoubleFiveItem = value;
        level->startWithDoubleFiveItemTag = value;
        level->ProducerAddMessage(StartWitchDoubleFiveStruct{value});
    };
    if (level->startWithDoubleFiveItemTag) {
        for (int32_t i = 0; i < 1000; ++i) {
            ShuffleCanGenEffectCells();
            if (checkToolPosition(list)) {
                tell(false);
                return;
            }
        }
        // No layout passed: the last shuffle stands, the tag stays set and no message is sent, so
        // the next call searches again.
        return;
    }
    ShuffleCanGenEffectCells();
    tell(!checkToolPosition(list));
}

// ---- hand-out ----------------------------------------------------------------------

float ToolState::handOutTool() {
    const std::vector<ToolVo> list = toolList;
    // Each booster's turn takes it off the queue when it was placed; one that could not be
    // placed goes back alone for the next entry of the swap state.
    toolList.clear();
    for (std::size_t k = 0; k < list.size(); ++k) {
        const ToolVo tool = list[k];
        if (tool.rowCol.row >= 0) removeCandidate(level->getCell(tool.rowCol.row, tool.rowCol.col));
        delay(static_cast<float>(k) * kTurn, [this, tool] {
            if (!handleTool(tool)) {
                if (tool.type != T(ToolType::None)) {
                    ToolVo again = tool;
                    // A booster that failed forgets its cell and is given a new one next time;
                    // SuperBoosterEffect keeps its entry as it was.
                    if (again.type != T(ToolType::SuperBoosterEffect)) again.rowCol = RowCol{-1, -1};
                    toolList.push_back(again);
                }
                return;
            }
            if (tool.type != T(ToolType::PlusFive) && tool.type != T(ToolType::SuperFive) &&
                tool.type != T(ToolType::SuperBooster))
                ViewBridge::PlayCommandSoundEffect(200158);
            if (tool.type == T(ToolType::SuperBoosterEffect) && battlePassToolLogic)
                battlePassToolLogic->HandleToolFinish();
        });
    }
    return static_cast<float>(list.size()) * kTurn;
}

float ToolState::handOutActivityJewelryStreakEventTool(float delaySeconds, int32_t rewardLevel) {
    // Returns the seconds it needs, or 0 when there is nothing to hand out or too few cells, in
    // which case the list is kept.
    if (activityToolList.empty() || canGenEffectCells.size() < activityToolList.size()) return 0.f;
    delay(delaySeconds, [this, rewardLevel] {
        for (std::size_t k = 0; k < activityToolList.size() && k < canGenEffectCells.size(); ++k)
            if (activityToolList[k].type == T(ToolType::Line)) (void)level->rand(1, 2, "ToolState1");
        ViewBridge::WinningStreakCRewardViewCommandPlay(activityToolList, rewardLevel);
        delay(1.4333f, [this] {
            // Closes the boosters' group and opens the activity one: a Row earlier and then a Five
            // here leave "[1:Line,],[2:Pinwheel,".
            if (!handleToolsString.empty()) handleToolsString += "],";
            handleToolsString += "[2:";
            const std::vector<ToolVo> list = activityToolList;
            activityToolList.clear();
            for (const ToolVo& tool : list) {
                // The result is not looked at, so a tool that finds no place is not queued again,
                // unlike in handOutTool.
                handleTool(tool);
                ViewBridge::PlayCommandSoundEffect(200158);
            }
        });
    });
    // A turn longer than the inner delay, so the caller's closing delay runs after these pieces
    // are placed.
    return 1.4333f + kTurn;
}

bool ToolState::handleTool(const ToolVo& tool) {
    const auto type = static_cast<ToolType>(tool.type);
    if (type == ToolType::None) return false;
    bool placed = true;
    // These tools put no new piece on the board from here, so they always count as placed.
    if (type == ToolType::PlusFive || type == ToolType::Hammer || type == ToolType::SuperFive ||
        type == ToolType::SuperBooster) {
        placed = true;
    } else if (type == ToolType::SuperBoosterEffect) {
        // The reward ignores the cell in its queue entry and takes the front candidate; its kind
        // is asked of GetToolByOrder only now. Without a charger or a candidate it fails and is
        // queued again by handOutTool.
        if (!battlePassToolLogic || canGenEffectCells.empty()) {
            placed = false;
        } else {
            GameCell* cell = canGenEffectCells.front();
            std::shared_ptr<GameItem> special = genEffectItem(T(battlePassToolLogic->GetToolByOrder()), cell->row, cell->col);
            if (special) BPToolRewardLogic::Run(level, cell->item(), special.get());
            removeCandidate(cell);
            placed = special != nullptr;
        }
    } else if (tool.rowCol.row < 0 || tool.rowCol.col < 0) {
        placed = !canGenEffectCells.empty() && genEffect(canGenEffectCells.front(), tool.type);
    } else {
        GameCell* cell = level->getCell(tool.rowCol.row, tool.rowCol.col);
        // The cell was chosen earlier and its turn may come later, so it must still hold a plain
        // colour piece; otherwise the tool fails.
        placed = cell != nullptr && !cell->isEmpty() && cell->item()->itemType == ItemType::Color &&
                 genEffect(cell, tool.type);
    }
    // The name is recorded whether or not the tool was placed, so a tool that is tried again
    // appears again.
    if (handleToolsString.empty()) handleToolsString = "[1:";
    switch (type) {
        case ToolType::PlusFive: handleToolsString += "],[PlusFive"; break;
        case ToolType::Line:
        case ToolType::Row:
        case ToolType::Column: handleToolsString += "Line,"; break;
        case ToolType::Four: handleToolsString += "Firecracker,"; break;
        case ToolType::Five: handleToolsString += "Pinwheel,"; break;
        default: handleToolsString += ToolTypeName(type) + ","; break;
    }
    return placed;
}

bool ToolState::genEffect(GameCell* cell, int32_t type) {
    if (cell == nullptr || cell->isEmpty()) return false;
    std::shared_ptr<GameItem> special = genEffectItem(type, cell->row, cell->col);
    if (special) EffectReplaceItem(cell->item(), special);
    // The candidate is used up even when the type makes no piece, so the next tool cannot be
    // offered the same cell.
    removeCandidate(cell);
    return special != nullptr;
}

std::shared_ptr<GameItem> ToolState::genEffectItem(int32_t type, int32_t row, int32_t col) {
    std::shared_ptr<GameItem> out;
    switch (GetItemTypeByToolType(type)) {
        case static_cast<int32_t>(ItemType::Four): out = FourItem::getItem(row, col, true, false); break;
        case static_cast<int32_t>(ItemType::Line): {
            // 1 is a row and 2 a column, so a Row tool keeps the default and only an undecided
            // Line draws between them.
            int32_t dir = 1;
            if (type == T(ToolType::Column) || type == T(ToolType::ColumnActivity)) dir = 2;
            else if (type == T(ToolType::Line) || type == T(ToolType::LineActivity)) dir = level->rand(1, 2, "ToolState4");
            out = LineItem::getItem(static_cast<LineType>(dir), row, col, true, false);
            break;
        }
        case static_cast<int32_t>(ItemType::Bomb): out = BombItem::getItem(row, col, true, false); break;
        case static_cast<int32_t>(ItemType::Five): out = FiveItem::getItem(row, col, true, false); break;
        default: return nullptr;
    }
    out->SetIsToolStateGen();
    return out;
}

void ToolState::EffectReplaceItem(GameItem* oldItem, const std::shared_ptr<GameItem>& special) {
    GameCell* cell = level->getCell(oldItem->row(), oldItem->col());
    if (cell == nullptr) return;
    // The board changes at once, but the view follows 0.1 seconds later. The captured shared
    // pointer keeps the piece alive until then, even if it has left the board meanwhile.
    cell->replaceItem(special.get());
    level->logicRunner.delay(0.1f, [special] {
        ViewBridge::CreateItemView(special.get());
        special->initView();
    });
}

void ToolState::changeToSuperPinwheel() {
    if (!needChangeSuperFive || level == nullptr) return;
    // Cleared before the scan, so one SuperFive leads to one pass over the board, however many
    // states are entered afterwards.
    needChangeSuperFive = false;
    bool converted = false;
    for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row)
        for (int32_t col = level->matchMinCol; col <= level->matchMaxCol; ++col) {
            GameCell* cell = level->getCell(row, col);
            if (cell == nullptr || !cell->isUsed() || cell->isEmpty()) continue;
            auto* five = dynamic_cast<FiveItem*>(cell->item());
            if (five == nullptr) continue;
            // Only a piece on top with hit data is converted; another one merely has its view set
            // up again and does not count for the sound.
            if (five->isOnTopInCellHasHitData()) {
                five->setIsSuperPinwheel(true);
                converted = true;
            } else {
                five->initView();
            }
        }
    if (converted) level->logicRunner.delay(1.0f / 60.0f, [] { ViewBridge::PlayCommandSoundEffect(200765); });
}

// ---- pause -------------------------------------------------------------------------

void ToolState::pauseToolLogic(int32_t from) {
    // Pauses are counted, not switched: two calls need two resumes. The source goes into pauseFrom
    // for each call, repeats included, and 0 is kept out of the log only.
    if (from != 0 && level != nullptr) level->operLog.onPauseToolState(level->enterSwapNum, from, true);
    pauseFrom.push_back(from);
    ++isPauseToolLogicCount;
}

void ToolState::resumeToolLogic(int32_t from) {
    if (from != 0 && level != nullptr) level->operLog.onPauseToolState(level->enterSwapNum, from, false);
    startPauseTag = false;
    // A resume without a matching pause stops here, so the count cannot go below 0.
    if (isPauseToolLogicCount < 1) return;
    --isPauseToolLogicCount;
    if (auto it = std::find(pauseFrom.begin(), pauseFrom.end(), from); it != pauseFrom.end()) pauseFrom.erase(it);
    if (isPauseToolLogicCount != 0 || level == nullptr) return;
    level->ProducerAddMessage(NoneViewConsumeStruct{});
    level->logicRunner.delay(2.0f / 60.0f, [this] {
        // Two frames at 60 per second have passed, so a new pause, another state or a running
        // action may have come in between; each calls the switch off.
        if (isPauseToolLogicCount != 0 || level == nullptr) return;
        BaseState* current = level->fsm.currentState();
        if (current == nullptr || !level->fsm.isSwapState() || current->hasAction()) return;
        if (isNeedEnterToolState()) level->fsm.setCurrentState(this);
    });
}

void ToolState::resetToolLogic() {
    // Drops all pauses without logging or starting the tool state; later resumes for them end at
    // the count test.
    startPauseTag = false;
    isPauseToolLogicCount = 0;
    pauseFrom.clear();
}

}  // namespace Core
