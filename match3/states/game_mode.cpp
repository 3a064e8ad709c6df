/*
 * Keeps a level's score: moves left, goal counts, and whether it is won or lost. GameMode hooks
 * itself to the level's events; destroyed, hit or cleaned items raise a goal's hasNum, newly
 * created ones raise its needNum, and used moves lower the moves left. Changes are posted to the
 * level as messages. When moves and goals both allow success, the completion message goes out at
 * once, but the state changes later, when beforeRefreshStateLogic runs. Goals that are full, or
 * that the board can already fill, also shut down the makers of their pieces.
 */
#include "match3/states/game_mode.h"

#include <algorithm>
#include <array>

#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/items/collect_items.h"
#include "match3/items/game_item.h"
#include "match3/items/maker_items.h"
#include "match3/items/repaint_items.h"
#include "match3/items/simple_items.h"
#include "match3/items/spawner_items.h"
#include "match3/items/spreader_items.h"
#include "match3/level/level_data.h"
#include "match3/states/dda_manager.h"
#include "match3/states/tool_logic.h"

namespace Core {

namespace {

constexpr int32_t kBonusCoin = 49;
constexpr int32_t kColor1 = 1, kColor5 = 5, kBirdCage = 19, kFirefly = 34, kNewBalloon = 66, kColorBottle = 67,
                  kCookie = 74, kToaster = 75, kGrassMap = 94, kCookieJar = 108;

// An id with no test in the map accepts nothing, so such a goal can't be raised by items.
bool Accepts(int32_t targetId, const Item* item) {
    if (item == nullptr) return false;
    const TargetTest* test = DataIdMaps::IsTargetItemMap().find(targetId);
    return test != nullptr && (*test)(item);
}

HitProperty QuietHit() { return HitProperty(HitSource::None, ColorType::None, HitSource::None, -1); }

}  // namespace

// ---- StepMode ---------------------------------------------------------------

StepMode::StepMode(GameMode* mode, int32_t steps, bool infinite) : gameMode(mode), infiniteStep(infinite) {
    // The moves left live behind the bridge, not in this object, so constructing a StepMode
    // overwrites the current value.
    GameLogicBridge::SetLeftStep(steps);
}

int32_t StepMode::leftStep() const { return GameLogicBridge::GetLeftStep(); }
void StepMode::setLeftStep(int32_t value) { GameLogicBridge::SetLeftStep(value); }

// The count changes before the message is sent, so the message carries the new values. On infinite
// levels the used moves still rise, but the moves left stay put and no completion check follows.
void StepMode::useStep() {
    if (!infiniteStep) setLeftStep(leftStep() - 1);
    ++useStepNum;
    gameMode->stepChange(leftStep(), useStepNum);
    if (!infiniteStep) {
        checkStep();
        // Matters on bonus-coin levels, where spending the last move is what makes the step side
        // succeed.
        checkComplete();
    }
}

// Bought or given moves leave useStepNum as it is, so it goes on counting just the moves played.
void StepMode::addStep(int32_t num) {
    setLeftStep(leftStep() + num);
    gameMode->stepChange(leftStep(), useStepNum);
    checkStep();
}

// The count rises at once, so a fail check made during the flight already sees the new moves; the
// message alone is held back by half a second.
void StepMode::pocketWatchAddStep(int32_t num) {
    setLeftStep(leftStep() + num);
    // Copied now and captured by value, so the late message shows the counts as they were when the
    // watch was collected, even if moves are used in the meantime.
    const int32_t left = leftStep();
    const int32_t used = useStepNum;
    GameMode* mode = gameMode;
    GameLogic* level = mode->level();
    // The view hears of the moves once the watch's flight has landed.
    if (level != nullptr && level->fallMatchRunner != nullptr)
        level->fallMatchRunner->delay(0.5f, [mode, left, used] { mode->stepChange(left, used); });
    checkStep();
}

void StepMode::editStep(int32_t step) {
    setLeftStep(step);
    gameMode->stepChange(leftStep(), useStepNum);
}

// Reports a negative count but does not correct it.
void StepMode::checkStep() const {
    if (leftStep() < 0) Match3LogBridge::LogError("error:  leftStep < 0");
}

void StepMode::checkComplete() {
    if (isSuccess() && onComplete) onComplete();
}

// A bonus-coin level succeeds when its moves run out and cannot fail. On other levels the moves
// never hold back success; the goals decide, and running out of moves is a failure only if they
// are not met.
bool StepMode::isSuccess() const { return gameMode->isBonusCoinLevel ? leftStep() < 1 : true; }
bool StepMode::isFail() const { return gameMode->isBonusCoinLevel ? false : leftStep() < 1; }

void StepMode::completeTargetForce() {
    // Sends no message and runs no check; completeAllTargetForce relies on the target side, called
    // next, to do the check.
    if (gameMode->isBonusCoinLevel) setLeftStep(0);
}

// ---- TargetMode -------------------------------------------------------------

TargetMode::TargetMode(GameMode* mode, std::vector<Target> targets) : gameMode(mode), currTargets(std::move(targets)) {}

bool TargetMode::isBonusCoinLevel() const { return gameMode->isBonusCoinLevel; }

bool TargetMode::isSuccess() const {
    // On a bonus-coin level the goals put up no bar, and the moves alone decide.
    if (isBonusCoinLevel()) return true;
    for (const Target& t : currTargets) {
        // Outside bonus-coin levels, a bonus-coin goal counts as unmet whatever its hasNum. An
        // empty goal list passes the loop and counts as success.
        if (t.id == kBonusCoin || t.hasNum < t.needNum) return false;
    }
    return true;
}

void TargetMode::checkComplete() {
    if (isSuccess() && onComplete) onComplete();
}

// Writes the counts directly, so no target-change messages go out; the completion check still runs
// once at the end.
void TargetMode::completeTargetForce() {
    for (Target& t : currTargets)
        if (t.id != kBonusCoin) t.hasNum = t.needNum;
    checkComplete();
}

int32_t TargetMode::getTargetIndex(int32_t id) const {
    for (std::size_t i = 0; i < currTargets.size(); ++i)
        if (currTargets[i].id == id) return static_cast<int32_t>(i);
    return -1;
}

float TargetMode::getTargetIndexPositionY(int32_t id) const {
    // The row is the number of goals less one and the column is the goal's index: the second of
    // three goals gives kY[2][1] = -0.432. The zeros fill slots that a shorter list can't reach.
    static constexpr std::array<std::array<float, 4>, 4> kY{{{-0.432f, 0.f, 0.f, 0.f},
                                                             {0.323f, -1.1876f, 0.f, 0.f},
                                                             {-1.44f, -0.432f, 0.575f, 0.f},
                                                             {-0.443f, -1.249f, -2.055f, -2.861f}}};
    const int32_t index = getTargetIndex(id);
    const std::size_t n = currTargets.size();
    // An unknown id, or more goals than the table covers, gives 0 rather than reading past it.
    if (index < 0 || n == 0 || n > 4) return 0.f;
    return kY[n - 1][static_cast<std::size_t>(index)];
}

int32_t TargetMode::getBonusCoinNum() const {
    for (const Target& t : currTargets)
        if (t.id == kBonusCoin) return t.hasNum;
    return 0;
}

namespace {

// Counts the goal in this move; a complete goal other than the bonus coins refuses.
bool CollectTarget(GameLogic* level, Target& target, int32_t index) {
    // Keeps an ordinary goal from counting past completion, while bonus coins go on without limit.
    if (target.id != kBonusCoin && target.isComplete()) return false;
    if (level != nullptr && level->stepEliminate) level->stepEliminate->addTarget(index);
    ++target.hasNum;
    return true;
}

}  // namespace

// Goes through the whole goal list, so one item can count towards several goals, unlike the map
// item version, which stops at the first match.
void TargetMode::collectIfNeed(GameItem* item, bool isCleanerCollect, int32_t durTime) {
    GameLogic* level = gameMode->level();
    for (std::size_t i = 0; i < currTargets.size(); ++i) {
        Target& target = currTargets[i];
        if (Accepts(target.id, item)) {
            const ItemType type = item->itemType;
            // These types match their goal's test but are not counted on this path. The continue
            // also skips the closing step below for this goal.
            if (type == ItemType::Hen || type == ItemType::Egg || type == ItemType::RainbowTubePipe) continue;
            if (CollectTarget(level, target, static_cast<int32_t>(i))) {
                // The isInverse argument is true for bonus coins here, although their hasNum rises
                // like that of other goals.
                gameMode->targetChange(static_cast<int32_t>(i), target, item, target.id == kBonusCoin,
                                       isCleanerCollect, durTime);
                checkComplete();
            }
        }
        // Runs even when the item did not match, so a goal that became full some other way is
        // still closed at the next collected item.
        closeAfterCollect(target);
    }
}

void TargetMode::collectIfNeed(MapItem* mapItem, bool isCleanerCollect) {
    GameLogic* level = gameMode->level();
    for (std::size_t i = 0; i < currTargets.size(); ++i) {
        Target& target = currTargets[i];
        if (!Accepts(target.id, mapItem)) continue;
        if (CollectTarget(level, target, static_cast<int32_t>(i))) {
            gameMode->targetChange(static_cast<int32_t>(i), target, mapItem, false, isCleanerCollect, 0);
            checkComplete();
        }
        // The first goal that accepts the item ends the search, even if it was already complete
        // and refused the count.
        return;
    }
}

// Something new on the board that a goal asks for makes that goal larger instead of bringing it
// closer.
void TargetMode::inverseCollectIfNeed(Item* item) {
    if (item == nullptr) return;
    // cloudNeedSub is an allowance of clouds that don't enlarge the goal: at 2, the first two new
    // clouds just use it up and the third raises needNum.
    if (item->itemType == ItemType::CloudMap && cloudNeedSub > 0) {
        --cloudNeedSub;
        return;
    }
    for (std::size_t i = 0; i < currTargets.size(); ++i) {
        Target& target = currTargets[i];
        if (!Accepts(target.id, item)) continue;
        // A goal that has been met is not reopened by later pieces.
        if (target.id != kBonusCoin && target.isComplete()) return;
        ++target.needNum;
        gameMode->targetChange(static_cast<int32_t>(i), target, item, true, false, 0);
        return;
    }
}

// Both bounds are inclusive, and cells that don't exist are skipped, so fn may use its pointer
// without a null test.
void TargetMode::forEachMatchCell(const std::function<void(GameCell*)>& fn) const {
    GameLogic* level = gameMode->level();
    if (level == nullptr) return;
    for (int32_t row = level->minRow; row <= level->maxRow; ++row)
        for (int32_t col = level->minCol; col <= level->maxCol; ++col)
            if (GameCell* cell = level->getCell(row, col)) fn(cell);
}

// Shuts the makers tied to a full goal. In each case the flag is set before the board is walked,
// so if a destroyed item leads back here through a collect, that call returns at once.
void TargetMode::closeAfterCollect(const Target& target) {
    if (!target.isComplete()) return;
    auto destroyAll = [this](ItemType type, HitProperty hit) {
        forEachMatchCell([&](GameCell* cell) {
            // Looks at the cell's top item; one held inside another is left alone.
            GameItem* g = cell->item();
            if (g != nullptr && g->itemType == type) g->RunDestroy(hit, false, true);
        });
    };
    switch (target.id) {
        case kBirdCage:
            if (birdCageHasClosed) return;
            birdCageHasClosed = true;
            forEachMatchCell([](GameCell* cell) {
                if (auto* cage = dynamic_cast<BirdCageItem*>(cell->item())) cage->setBirdCageClose();
            });
            break;
        case kFirefly:
            if (fireflyCanHasClosed) return;
            fireflyCanHasClosed = true;
            destroyAll(ItemType::BetterFireflyCan, QuietHit());
            break;
        case kNewBalloon:
            if (NewBalloonHasClosed) return;
            NewBalloonHasClosed = true;
            // Tells the level to stop producing balloons; the walk below then clears those already
            // on the board.
            if (GameLogic* level = gameMode->level()) level->produceNewBalloonContext.produceCloseTag = true;
            forEachMatchCell([](GameCell* cell) {
                // Balloons in a cell marked isFiveItemSelected are left where they are.
                if (cell->isFiveItemSelected) return;
                if (auto* balloon = dynamic_cast<NewBalloonItem*>(cell->item())) balloon->MoveOut();
            });
            break;
        case kToaster:
            if (toasterHasClosed) return;
            toasterHasClosed = true;
            destroyAll(ItemType::Toaster, HitProperty(HitSource::None, ColorType::None, HitSource::None, 0));
            break;
        case kCookieJar:
            if (cookieJarHasClosed) return;
            cookieJarHasClosed = true;
            destroyAll(ItemType::CookieJar, QuietHit());
            break;
        default: break;
    }
}

// Closes makers earlier than closeAfterCollect does: not when the goal is full, but as soon as the
// board holds enough pieces to fill it.
void TargetMode::checkMakersOnLeave() {
    GameLogic* level = gameMode->level();
    if (level == nullptr) return;
    // Strawberries: enough pieces of the goal's colour are on the board.
    for (const Target& t : currTargets) {
        // Ids 1 and 5 alone pass, and for these the goal id is also the ColorType value, which the
        // cast below depends on.
        if (t.id != kColor1 && t.id != kColor5) continue;
        const ColorType color = static_cast<ColorType>(t.id);
        // Each colour closes once, so this is a list of colours where the other makers have a
        // plain flag.
        if (std::find(StrawberryHasClosed.begin(), StrawberryHasClosed.end(), color) != StrawberryHasClosed.end())
            continue;
        int32_t onBoard = GameLogicExt::getColorItemNums(level, color);
        if (t.id == kColor1) onBoard += GameLogicExt::getPaintNumsWithColor(level, color);
        // With 7 still to collect, 5 pieces and 2 paints of colour 1 make 7 and close the
        // strawberries; one fewer leaves them open.
        if (onBoard < t.remain()) continue;
        StrawberryHasClosed.push_back(color);
        forEachMatchCell([color](GameCell* cell) {
            GameItem* g = cell->item();
            if (g == nullptr) return;
            auto* s = dynamic_cast<BetterStrawberryItem*>(g);
            // A strawberry may also sit one level inside another item, so the held item is tried
            // when the top one is something else.
            if (s == nullptr) s = dynamic_cast<BetterStrawberryItem*>(g->subItem());
            if (s != nullptr) s->runCloseView(color);
        });
    }
    for (const Target& t : currTargets) {
        const int32_t still = t.needNum - t.hasNum;
        // With 10 needed and 6 collected, 4 cookies on the board are enough to close the ovens.
        if (t.id == kCookie && level->GetItemCount(ItemType::Cookie) >= still) setAllOvenClose();
    }
    for (const Target& t : currTargets) {
        if (t.id == kGrassMap && GameLogicExt::GetGrassMapItemNum(level) >= t.needNum - t.hasNum) {
            forEachMatchCell([](GameCell* cell) {
                if (auto* box = dynamic_cast<SeedBoxItem*>(cell->getItemByType(ItemType::SeedBox))) box->runCloseView();
            });
        }
    }
    for (const Target& t : currTargets)
        if (t.id == kColorBottle && level->GetItemCount(ItemType::ColorBottle) >= t.needNum - t.hasNum)
            setAllColorBottleMakerClose();
}

// Ends the first item of kind T in each cell's stack.
template <class T>
void TargetMode::setAllOver() {
    // Walks each stack from the top down through subItem and stops at the first match, so a second
    // item of that kind below it is left alone. An item that is not a GameItem holds nothing
    // further and ends the walk.
    forEachMatchCell([](GameCell* cell) {
        for (Item* it = cell->item(); it != nullptr;) {
            if (auto* found = dynamic_cast<T*>(it)) {
                found->SetOver();
                break;
            }
            GameItem* g = it->asGameItem();
            it = g != nullptr ? g->subItem() : nullptr;
        }
    });
}

void TargetMode::setAllOvenClose() {
    // The leave check can find enough cookies many times; the flag keeps the ovens from being
    // ended again.
    if (ovenHasClosed) return;
    ovenHasClosed = true;
    setAllOver<OvenItem>();
}

void TargetMode::setAllColorBottleMakerClose() {
    if (colorBottleMakerHasClosed) return;
    colorBottleMakerHasClosed = true;
    setAllOver<ColorBottleMakerItem>();
}

// ---- GameMode ---------------------------------------------------------------

namespace {

std::vector<Target> FirstTargets(const LevelData* data) {
    std::vector<Target> out;
    if (data == nullptr) return out;
    for (const auto& t : data->targets) {
        // Four goals are kept at most, which is also what the position table in
        // getTargetIndexPositionY covers; later ones are dropped.
        if (out.size() == 4) break;
        out.push_back(Target{t.id, t.num, 0});
    }
    return out;
}

}  // namespace

// The step and target modes receive this while GameMode is still being built, so their
// constructors may only store it. isBonusCoinLevel is assigned in the body, too late for the
// initialisers, which is why the level type is tested here directly.
GameMode::GameMode(GameLogic* level, std::vector<ToolVo> chosen)
    : stepMode(this, level != nullptr && level->levelData != nullptr ? level->levelData->steps : 0,
               level != nullptr && level->levelData != nullptr && level->levelData->levelType != 6 &&
                   level->levelData->levelId <= GameLogic::maxInfiniteStepLevel),
      targetMode(this, FirstTargets(level != nullptr ? level->levelData : nullptr)),
      tools(std::move(chosen)),
      level_(level) {
    isBonusCoinLevel = level_ != nullptr && level_->levelData != nullptr && level_->levelData->levelType == 6;
    // Without a level there are no tools, states or hooks, so toolLogic and toolState stay null.
    if (level_ == nullptr) return;
    toolLogic = std::make_unique<ToolLogic>(level_, this);
    stepMode.onComplete = [this] { checkComplete(); };
    targetMode.onComplete = [this] { checkComplete(); };
    // Announces the starting number of moves, with none used.
    stepChange(stepMode.leftStep(), 0);

    toolState = std::make_unique<ToolState>();
    toolState->level = level_;
    toolState->gameMode = this;
    level_->fsm.registerState(toolState.get());
    for (const ToolVo& tool : tools) {
        const RowCol rc = tool.rowCol;
        switch (tool.type) {
            case static_cast<int32_t>(ToolType::First):
                // One chosen tool of this type becomes two, a row and a column, both with the same
                // cell and step.
                toolState->addTool(static_cast<int32_t>(ToolType::Row), rc, tool.step);
                toolState->addTool(static_cast<int32_t>(ToolType::Column), rc, tool.step);
                break;
            case static_cast<int32_t>(ToolType::Second):
                toolState->addTool(static_cast<int32_t>(ToolType::Bomb), rc, tool.step);
                break;
            case static_cast<int32_t>(ToolType::Third):
                toolState->addTool(static_cast<int32_t>(ToolType::Five), rc, tool.step);
                break;
            default: toolState->addTool(tool.type, rc, tool.step); break;
        }
        // Logs the tool as it was chosen, once, not the tools it was turned into above.
        level_->operLog.onAddTool(tool.type, rc.row, rc.col, tool.index, tool.isUnlimited, tool.step);
    }
    // Sorted after the loop, when the expanded tools are all in the list.
    if (!tools.empty()) toolState->sortTool();
    postSuccessState = level_->postSuccessState;

    // The handlers capture this, so they have to be unhooked before the object goes, which Release
    // does.
    listen(level_->gameEvents.beforeRefreshStateLogic, [this] { beforeRefreshStateLogic(); });
    listen(level_->gameEvents.onUseStep, [this] { stepMode.useStep(); });
    listen(level_->gameEvents.onItemCreate, [this](Item* item) { inverseCollectItemIfNeed(item); });
    listen(level_->gameEvents.onItemDestroy, [this](Item* item) { collectItemIfNeed(item); });
    listen(level_->gameEvents.onItemHit, [this](Item* item) { collectItemIfNeed(item); });
    listen(level_->gameEvents.onGameItemCollectByCleaner,
           [this](GameItem* item, int32_t durTime) { collectGameItemByCleaner(item, durTime); });
}

GameMode::~GameMode() { Release(); }

// Success needs both sides, while failure on either one is enough. Both can be true together, so
// the order in which callers ask matters.
bool GameMode::isSuccess() const { return stepMode.isSuccess() && targetMode.isSuccess(); }
bool GameMode::isFail() const { return stepMode.isFail() || targetMode.isFail(); }

void GameMode::beforeRefreshStateLogic() {
    // Success is asked first: a last move that fills the goals leaves 0 moves, which also counts
    // as failure, and the level must still be won.
    if (isSuccess()) {
        level_->fsm.toSuccess();
    } else if (isFail()) {
        level_->fsm.toFail();
    } else {
        level_->fsm.toRefresh();
    }
}

void GameMode::checkComplete() {
    if (!isSuccess()) return;
    // Both callbacks are dropped before the message is sent, so completion is announced once even
    // if more items are collected or moves used later. The two modes test onComplete before
    // calling it.
    stepMode.onComplete = nullptr;
    targetMode.onComplete = nullptr;
    level_->ProducerAddMessage(OnTargetCompleteStruct{});
}

void GameMode::completeAllTargetForce() {
    // The moves must be set first, since the target side's check asks both modes whether the level
    // is won.
    stepMode.completeTargetForce();
    targetMode.completeTargetForce();
}

std::vector<int32_t> GameMode::getCurTargetsNum() const {
    std::vector<int32_t> out;
    getCurTargetsNum(out);
    return out;
}

// Refills the caller's vector, so one buffer can serve repeated calls without a new allocation
// once it is large enough.
void GameMode::getCurTargetsNum(std::vector<int32_t>& out) const {
    out.clear();
    for (const Target& t : targetMode.currTargets) out.push_back(t.remain());
}

int32_t GameMode::getCurrentTargetHasNum() const {
    int32_t sum = 0;
    for (const Target& t : targetMode.currTargets) sum += t.hasNum;
    return sum;
}

void GameMode::stepChange(int32_t leftStep, int32_t useStep) {
    if (level_ != nullptr) level_->ProducerAddMessage(StepChangeStruct{leftStep, useStep});
}

void GameMode::targetChange(int32_t index, const Target& target, Item* item, bool isInverse, bool isCleanerCollect,
                            int32_t durTime) {
    if (level_ == nullptr) return;
    OnTargetChangeStruct message;
    GameLogicExt::getWorldPosById(level_, index, target, item, message);
    message.isInverse = isInverse;
    message.isCleanerCollect = isCleanerCollect;
    message.durTime = durTime;
    level_->ProducerAddMessage(message);
}

void GameMode::collectItemIfNeed(Item* item) {
    // Nothing counts once the level is in its success state, so items destroyed there leave the
    // goals as they are.
    if (item == nullptr || level_ == nullptr || level_->fsm.isSuccessState()) return;
    if (GameItem* g = item->asGameItem()) {
        targetMode.collectIfNeed(g, false, 0);
    } else if (item->isMapItem()) {
        targetMode.collectIfNeed(static_cast<MapItem*>(item), false);
    }
}

void GameMode::inverseCollectItemIfNeed(Item* item) {
    if (level_ == nullptr || level_->fsm.isSuccessState()) return;
    // A null item is let through here, because inverseCollectIfNeed tests for it.
    targetMode.inverseCollectIfNeed(item);
}

void GameMode::collectGameItemByCleaner(GameItem* gameItem, int32_t durTime) {
    if (gameItem != nullptr) targetMode.collectIfNeed(gameItem, true, durTime);
}

bool GameMode::isTargetItem(const Item* item) const {
    if (item == nullptr) return false;
    const Item* held = nullptr;
    // An item also counts as a target when the one directly inside it is wanted; anything deeper
    // is not looked at.
    if (const GameItem* g = item->asGameItem()) held = g->subItem();
    for (const Target& t : targetMode.currTargets) {
        if (Accepts(t.id, item) || (held != nullptr && Accepts(t.id, held))) return true;
    }
    return false;
}

// Called by the destructor, and harmless to call twice, as the hook list is then empty and
// toolLogic already reset. The hooks go first, so no event can reach a handler while the rest is
// taken down.
void GameMode::Release() {
    for (auto& unhook : unhooks_) unhook();
    unhooks_.clear();
    toolLogic.reset();
    // The level's hits no longer reach the charger that goes with the tool state.
    if (level_ != nullptr && toolState && toolState->battlePassToolLogic) level_->battlePassToolLogic = nullptr;
}

void GameMode::DDACollectProgress(int32_t kind, int32_t amount) {
    DDAManager::Instance().DDACollectProgress(kind, amount);
}

}  // namespace Core
