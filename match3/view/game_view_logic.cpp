/*
 * Builds, steps and tears down the view side of a level, and answers the hint player's questions
 * about it. The constructor copies moves and targets from the logic, then ties the hint player to
 * the state events. From then on updateView() drives the actions, while delayed callbacks are
 * handed out as integer ids. Sounds and hint animations go out through the static host hooks,
 * which all instances share. destroy() ends the working parts, and the destructor passes the
 * remaining board and hint storage on.
 */
#include "match3/view/game_view_logic.h"

#include <random>

#include "engine/time.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/board/game_logic.h"
#include "match3/core/game_action.h"
#include "match3/states/game_mode.h"
#include "match3/view/i_view_factory.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/view_clip_action.h"

namespace Core {

// ---- view data -----------------------------------------------------------------------

void GameViewData::Init(const GameLogic* logic) {
    // Without a logic or a level mode the fields keep their defaults: zero moves and an empty
    // target list.
    if (logic == nullptr) return;
    if (logic->levelMode != nullptr) {
        leftStep = logic->levelMode->leftSteps();
        useStep = logic->levelMode->usedSteps();
        targets = logic->levelMode->getCurrTargets();
    }
}

std::optional<std::vector<int32_t>> GameViewData::getCurTargetsNum() const {
    if (targets.empty()) return std::nullopt;
    std::vector<int32_t> out;
    out.reserve(targets.size());
    for (const Target& t : targets) out.push_back(t.remain());
    return out;
}

// ---- events ------------------------------------------------------------------------------

void GameViewEvents::clearEvents() {
    // This also drops the handlers the constructor added, so afterwards the hint player no longer
    // hears of state changes.
    StepChange.clear();
    onStateEnter.clear();
    onStateLeave.clear();
    onStateEnterLogic.clear();
    onStateLeaveLogic.clear();
    ToolChange.clear();
    UseProp.clear();
    ConfirmUseProp.clear();
    onAddRefreshNum.clear();
    onSwapItem.clear();
    onSwapFail.clear();
    OnBoosterChargerChangeValue.clear();
    OnBoosterChargerHandleTool.clear();
    TargetComplete.clear();
    ShowTargetFinishView.clear();
    SetLeftViewComplete.clear();
    PostSuccessEffectTrigger.clear();
    PostSuccessStepToEffect.clear();
    PreSuccess.clear();
    Success.clear();
    Fail.clear();
    TouchBoardOut.clear();
    TargetChange.clear();
    OnUserOperation.clear();
    OnInSwapAndCanTouch.clear();
    OnUseStep.clear();
}

// ---- the view side ---------------------------------------------------------------------------

GameViewLogic::GameViewLogic(GameLogic* logic, IViewFactory* factory) {
    NewViewManager::InitViewCells();
    gameLogic = logic;
    ViewFactory = factory;
    {
        // The XOR gives this generator a different seed from the plain clock seed; one draw from
        // it then seeds viewRandomizer.
        std::mt19937 clock(GameLogicBridge::ClockSeed() ^ 0x85EBCA6Bu);
        viewRandomizer = Randomizer(std::uniform_int_distribution<int32_t>(0, 2147483645)(clock));
    }
    gameViewData.Init(logic);
    showSwapTipLogic = std::make_unique<ShowSwapTipLogic>(*this);
    // The hint player goes with destroy; the handlers outlive it.
    gameViewEvents.onStateEnter.add([this](StateName s) {
        if (showSwapTipLogic) showSwapTipLogic->OnSwapStateEnter(s == StateName::SwapState);
    });
    auto leave = [this](StateName s) {
        if (showSwapTipLogic) showSwapTipLogic->OnSwapStateLeave(s == StateName::SwapState);
    };
    // Leaving is heard on both the view and the logic event, entering on the view event alone, so
    // one state change can report its leave twice.
    gameViewEvents.onStateLeave.add(leave);
    gameViewEvents.onStateLeaveLogic.add(leave);
    animRunner = std::make_unique<AnimRunner>();
}

GameViewLogic::~GameViewLogic() {
    if (!destroyed_) {
        GameViewLogic* running = Instance;
        Instance = this;  // the tear-down recycles through this side's factory
        destroy();
        // If another level was current it becomes current again; if this one was, Instance ends
        // null rather than dangling.
        Instance = running == this ? nullptr : running;
    } else if (Instance == this) {
        // An earlier destroy() leaves Instance set, so it is cleared here, but only if it still
        // points at this object.
        Instance = nullptr;
    }
    // The board copies keep their storage for the next level.
    if (SpareCells().size() < cells.size()) SpareCells().swap(cells);
    // Tips are appended to the spare list, whereas the cells are swapped in only when they have
    // more rows than the spare.
    if (gameViewData.swapTips) {
        std::vector<SwapTip>& spare = SpareSwapTips();
        for (SwapTip& tip : *gameViewData.swapTips) spare.push_back(std::move(tip));
    }
}

// Never destroyed: a view that goes away at exit may still hand its storage over.
std::vector<std::vector<CellData>>& GameViewLogic::SpareCells() {
    static auto* spare = new std::vector<std::vector<CellData>>();
    return *spare;
}

std::vector<SwapTip>& GameViewLogic::SpareSwapTips() {
    static auto* spare = new std::vector<SwapTip>();
    return *spare;
}

void GameViewLogic::updateView() {
    if (animRunner != nullptr) animRunner->updateAction();
    ViewClipActionManager::Instance().Update();
}

void GameViewLogic::destroy() {
    if (destroyed_) return;
    // Set before the tear-down, so a nested or repeated call returns at once. The views go first,
    // while ViewFactory is still set; the factory is cleared and let go, not deleted.
    destroyed_ = true;
    NewViewManager::DestroyAllView();
    if (ViewFactory != nullptr) ViewFactory->clear();
    ViewFactory = nullptr;
    showSwapTipLogic.reset();
    animRunner.reset();
    itemCounts.reset();
}

int32_t GameViewLogic::GetItemCount(ItemType itemType) const {
    if (!itemCounts) return 0;
    auto it = itemCounts->find(itemType);
    return it == itemCounts->end() ? 0 : it->second;
}

void GameViewLogic::playCommandSoundEffect(int32_t audioId) {
    if (host.soundMuted && host.soundMuted()) return;
    if (host.playSound) host.playSound(audioId, false);
}

int32_t GameViewLogic::delay(float seconds, std::function<void()> callback) {
    if (animRunner == nullptr) return 0;
    // Callers hold the guid instead of a pointer, so an action that has gone is simply not found
    // later. 0 means nothing was scheduled.
    GameAction* a = animRunner->delay(seconds, std::move(callback));
    return a != nullptr ? a->guid : 0;
}

bool GameViewLogic::isAlive(int32_t action) const {
    const GameAction* a = animRunner != nullptr ? animRunner->findAction(action) : nullptr;
    // An action that is still found but already marked destroyed counts as dead, as does every id
    // once destroy() has dropped the runner.
    return a != nullptr && !a->destroyed;
}

void GameViewLogic::destroyAction(int32_t action) {
    if (GameAction* a = animRunner != nullptr ? animRunner->findAction(action) : nullptr) a->setDestroyed();
}

float GameViewLogic::timeScale() const { return engine::Time::timeScale(); }
bool GameViewLogic::gameEnd() const { return gameLogic != nullptr && gameLogic->GameIsEnd(); }
const std::vector<SwapTip>* GameViewLogic::swapTips() const {
    // Points into the optional itself, so the pointer must not be kept across a reset of swapTips.
    return gameViewData.swapTips ? &*gameViewData.swapTips : nullptr;
}
bool GameViewLogic::isInGuiding() const { return host.isInGuiding && host.isInGuiding(); }
bool GameViewLogic::robotPlaying() const { return host.robotPlaying && host.robotPlaying(); }
void GameViewLogic::swapTipPlay(int32_t h, SwapTipDirection d) {
    // Calling an empty std::function is an error, hence the test before each hook; an unset one
    // does nothing.
    if (host.swapTipPlay) host.swapTipPlay(h, d);
}
void GameViewLogic::swapTipStop(int32_t h) {
    if (host.swapTipStop) host.swapTipStop(h);
}
void GameViewLogic::otherSwapTipPlay(int32_t h) {
    if (host.otherSwapTipPlay) host.otherSwapTipPlay(h);
}
void GameViewLogic::otherSwapTipStop(int32_t h) {
    if (host.otherSwapTipStop) host.otherSwapTipStop(h);
}
void GameViewLogic::lightPlay(int32_t h) {
    if (host.lightPlay) host.lightPlay(h);
}
void GameViewLogic::lightStop(int32_t h) {
    if (host.lightStop) host.lightStop(h);
}

}  // namespace Core
