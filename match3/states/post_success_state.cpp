// Bonus time after success: the moves left become specials, the colour bombs
// fire, then the other specials one at a time, until no special is left.

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/board/hit_manager.h"
#include "match3/board/view_bridge.h"
#include "match3/config/game_config.h"
#include "match3/core/game_action.h"
#include "match3/core/issue_registry.h"
#include "match3/core/logic_time.h"
#include "match3/items/game_item.h"
#include "match3/items/special_items.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"

namespace Core {

namespace {

GameLogic* PostSuccessStateLevel() { return GameLogic::Instance; }

HitProperty BonusHit() { return HitProperty(HitSource::PostSuccess, ColorType::None, HitSource::None, -1); }

bool IssueOn(ActivityId id) {
    const auto issues = GameLogic::getIssue();
    return std::find(issues.begin(), issues.end(), static_cast<int32_t>(id)) != issues.end();
}

}  // namespace

// Drops any phase an earlier bonus left behind, so updateLogic does nothing until startBonusLogic
// has installed the first one.
void PostSuccessState::enter() {
    if (GameLogic* level = PostSuccessStateLevel()) level->ProducerAddMessage(OnPreSuccessStruct{});
    updateLogicAction = nullptr;
    BaseState::enter();
}

// Runs the current phase, if there is one. Phases chain by storing the next one in
// updateLogicAction, and it is empty while a delay between two phases runs.
void PostSuccessState::updateLogic() {
    if (updateLogicAction) {
        StateFun phase = updateLogicAction;  // a phase may replace itself
        phase();
    }
}

// Falls, matches and the turning of moves into specials queue on fallMatchRunner, not on this
// state, so both have to be asked.
bool PostSuccessState::hasAction() const {
    GameLogic* level = PostSuccessStateLevel();
    return hasPendingAction() ||
           (level != nullptr && level->fallMatchRunner != nullptr && level->fallMatchRunner->hasPendingAction());
}

// Also counts logicRunner, where the first delay of startBonusLogic waits.
bool PostSuccessState::isNeedAddTime() const {
    GameLogic* level = PostSuccessStateLevel();
    return hasAction() || (level != nullptr && level->logicRunner.hasAction());
}

void PostSuccessState::startBonusLogic() {
    GameLogic* level = PostSuccessStateLevel();
    if (level == nullptr || !level->gameMode) return;
    updateLogicAction = nullptr;
    execed_genStepEffectItems = false;
    level->setHurryTag(1);
    // With infinite moves there is no remainder to turn into specials, so that case goes straight
    // to the end.
    const bool infinite = level->gameMode->stepMode.infiniteStep;
    level->logicRunner.delay(GameLogic::OriFrameToTime(1), [this, infinite] {
        if (infinite)
            updateLogicAction = [this] { skipTargetFinishView(); };
        else
            updateLogicAction = [this] { genStepEffectItems(); };
    });
}

// Runs one fall step, and a match step only if the fall left nothing pending. The match may queue
// new actions, which the next call then waits for. Each phase that works on the board calls this
// first and returns on false.
bool PostSuccessState::settledStep() {
    GameLogic* level = PostSuccessStateLevel();
    level->fallMatchState->updateFall();
    if (level->fallMatchRunner->hasPendingAction()) return false;
    level->fallMatchState->updateMatch();
    return true;
}

void PostSuccessState::skipTargetFinishView() {
    // The phase stays installed after it ran, so this flag keeps later steps from ending the bonus
    // again.
    if (execed_skipTargetFinishView) return;
    execed_skipTargetFinishView = true;
    endBonus();
}

std::vector<GameCell*> PostSuccessState::hittableEffectCells() const {
    std::vector<GameCell*> out;
    for (GameCell* cell : GameLogicExt::getCellsByEffect(PostSuccessStateLevel()))
        if (!cell->isEmpty() && cell->itemCanHit()) out.push_back(cell);
    return out;
}

// Works over two settled steps: the first turns moves into specials, the second looks at the
// result. Specials on the board lead through destroyFiveItems and destroyAllEffectItems back to
// here; without them the bonus ends.
void PostSuccessState::genStepEffectItems() {
    if (!settledStep()) return;
    if (!execed_genStepEffectItems) {
        execed_genStepEffectItems = true;
        genEffectItemLogic();
        return;
    }
    // Cleared before the delay, or this phase would run again on every step of the wait.
    updateLogicAction = nullptr;
    if (hittableEffectCells().empty()) {
        delay(GameLogic::OriFrameToTime(30), [this] { endBonus(); });
    } else {
        delay(GameLogic::OriFrameToTime(2), [this] {
            execed_destroyFiveItems = false;
            updateLogicAction = [this] { destroyFiveItems(); };
        });
    }
}

// Turns up to n plain pieces into specials, one move each, with the event cells ahead of the
// others.
void PostSuccessState::genEffectItemLogic() {
    GameLogic* level = PostSuccessStateLevel();
    GameMode* mode = level->gameMode.get();
    const int32_t n = mode->getLeftStep();
    std::vector<GameCell*> eventCells;
    std::vector<GameCell*> otherCells;
    const std::vector<GameCell*> plain = GameLogicExt::getCellsByType(level, static_cast<int32_t>(ItemType::Color), false);
    for (int32_t issue : GameLogic::getIssue()) {
        const auto id = static_cast<ActivityId>(issue);
        // Three of the events take every uncovered plain piece, LongTaskEvent1 only those of
        // colour 6.
        const bool all = id == ActivityId::LongTaskEvent4 || id == ActivityId::LongTaskEvent5 ||
                         id == ActivityId::LongTaskEvent6;
        if (!all && id != ActivityId::LongTaskEvent1) continue;
        for (GameCell* cell : plain) {
            if (cell->isHasCoverGameItem()) continue;
            if (all || cell->item()->color() == static_cast<ColorType>(6)) eventCells.push_back(cell);
        }
    }
    for (GameCell* cell : plain) {
        if (cell->isHasCoverGameItem()) continue;
        if (std::find(eventCells.begin(), eventCells.end(), cell) == eventCells.end()) otherCells.push_back(cell);
    }
    // Both shuffles come before the check for moves left, so the level's random sequence advances
    // by them even when nothing is turned.
    level->shuffle(eventCells, "PostSuccessState1");
    level->shuffle(otherCells, "PostSuccessState2");
    if (n < 1) return;
    std::vector<GameCell*> cells = eventCells;
    cells.insert(cells.end(), otherCells.begin(), otherCells.end());
    // With 5 moves and 3 plain cells, 3 are turned now and 2 moves stay for a later round.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), cells.size());
    const int32_t spacing = LogicTime::TimeToMsTime(GameConfig::PostSuccessStateGenEffectItemDelayTime);
    BaseState* runner = level->fallMatchRunner;
    for (std::size_t i = 0; i < count; ++i) {
        GameCell* cell = cells[i];
        // Colour and type are read before the piece is replaced, since the collect command below
        // reports the old piece.
        const ColorType color = cell->item()->color();
        const ItemType type = cell->item()->itemType;
        auto turn = [level, mode, runner, cell, color, type] {
            // A cell emptied while it waited is skipped and costs no move, as useStep comes last.
            if (cell->isEmpty()) return;
            // Drawn at the start of the turn, so draws follow the order of the cells, and drawn
            // even when LongTaskEvent5 makes the result unused. 1 gives a row line, 3 a four item,
            // otherwise a column line.
            const int32_t draw = level->rand(1, 3, "PostSuccessState1");
            level->ProducerAddMessage(OnPostSuccessStepToEffectStruct{cell->getRowCol()});
            ViewBridge::PlayCommandSoundEffect(200041);
            runner->delay(GameLogic::OriFrameToTime(30), [level, cell, color, type, draw] {
                std::shared_ptr<GameItem> special;
                if (IssueOn(ActivityId::LongTaskEvent5)) {
                    special = BombItem::getItem(cell->row, cell->col, true, false);
                } else if (draw == 3) {
                    special = FourItem::getItem(cell->row, cell->col, true, false);
                } else {
                    special = LineItem::getItem(draw == 1 ? LineType::Row : LineType::Column, cell->row, cell->col,
                                                true, false);
                }
                ViewBridge::ActivityItemCollectViewCommand(cell->row, cell->col, color, type, 5, true);
                cell->replaceItem(special.get());
                ViewBridge::CreateItemView(special.get());
                special->initView();
                (void)level;
            });
            // The move is spent as the turn starts, not 30 frames later when the special appears.
            mode->stepMode.useStep();
        };
        // Milliseconds to seconds: were the spacing 100, the third cell (i = 2) would start at 0.2
        // s. The first has a delay of 0, which runs at once, inside this loop.
        runner->delay(static_cast<float>(static_cast<int64_t>(i) * spacing) / 1000.0f, turn);
    }
}

// The first settled step hits the FiveItem pieces, the next one moves on, so what those hits set
// off on the fall runner finishes first.
void PostSuccessState::destroyFiveItems() {
    if (!settledStep()) return;
    if (!execed_destroyFiveItems) {
        execed_destroyFiveItems = true;
        for (GameCell* cell : hittableEffectCells()) {
            // The cast also gives null for a missing item, so a cell emptied by an earlier hit of
            // this loop is passed over.
            if (dynamic_cast<FiveItem*>(cell->item()) != nullptr)
                HitManager::execHitInfo(2004, cell->getRowCol(), BonusHit(), 0);
        }
        return;
    }
    updateLogicAction = nullptr;
    delay(GameLogic::OriFrameToTime(2), [this] {
        execed_destroyAllEffectItems = false;
        updateLogicAction = [this] { destroyAllEffectItems(); };
    });
}

void PostSuccessState::destroyAllEffectItems() {
    if (!settledStep()) return;
    if (!execed_destroyAllEffectItems) {
        execed_destroyAllEffectItems = true;
        hitAllEffectItem();
        return;
    }
    updateLogicAction = nullptr;
    delay(GameLogic::OriFrameToTime(2), [this] {
        // Resetting the flag lets the next round turn moves that found no cell before.
        execed_genStepEffectItems = false;
        updateLogicAction = [this] { genStepEffectItems(); };
    });
}

// Hits the specials one per tick of a repeating action.
void PostSuccessState::hitAllEffectItem() {
    auto cells = std::make_shared<std::vector<GameCell*>>(hittableEffectCells());
    // Sorted from high to low because cells are taken from the back: (0, 2), (1, 0) and (1, 3) are
    // hit in that order.
    std::stable_sort(cells->begin(), cells->end(), [](const GameCell* a, const GameCell* b) {
        if (a->row != b->row) return a->row > b->row;
        return a->col > b->col;
    });
    // Holds the fall at every listed cell until its turn; each hold is released exactly once, when
    // the cell is popped.
    for (GameCell* cell : *cells) cell->forbidFallAdd();
    // The callback has to stop its own action, which is known only after repeat returns, hence the
    // shared holder.
    auto action = std::make_shared<GameAction*>(nullptr);
    *action = repeat(GameConfig::PostSuccessStateHitEffectItemDelayTime, [cells, action] {
        if (cells->empty()) {
            if (*action != nullptr) (*action)->setDestroyed();
            return;
        }
        // Emptied cells are passed over within the same tick, so a tick is not wasted while a
        // filled cell remains.
        while (!cells->empty()) {
            GameCell* cell = cells->back();
            cells->pop_back();
            // Released before the check for empty, or an emptied cell would keep its hold.
            cell->forbidFallSub();
            if (cell->isEmpty()) continue;
            HitManager::execHitInfo(2004, cell->getRowCol(), BonusHit(), 0);
            break;
        }
    });
}

// The tag and the over flag are set before Success is raised, so its handlers already see a
// finished bonus.
void PostSuccessState::endBonus() {
    GameLogic* level = PostSuccessStateLevel();
    level->ProducerAddMessage(OnSuccessStruct{});
    level->setHurryTag(2);
    level->gameMode->isPostSuccessOver = true;
    level->gameEvents.Success();
}

// Adds the coins of one special to the mode's total. The message goes out even when the type is
// worth 0.
void PostSuccessState::DestroyGenCoin(GameItem* gameItem) {
    GameLogic* level = PostSuccessStateLevel();
    if (gameItem == nullptr || level == nullptr || !level->gameMode) return;
    const int32_t coin = CalcCoinNum(gameItem->itemType);
    level->gameMode->leftStepCoinNum += coin;
    level->ProducerAddMessage(OnPostSuccessEffectTriggerStruct{gameItem->itemType, gameItem->getRowCol(), coin});
}

int32_t PostSuccessState::CalcCoinNum(ItemType itemType) {
    const auto v = static_cast<int32_t>(itemType);
    // Both ends count: 40002 and 40005 give a coin, 40001 and 40006 none.
    return v >= 40002 && v <= 40005 ? 1 : 0;
}

}  // namespace Core
