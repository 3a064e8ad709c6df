// The stable phase: handlers by run index, side by side with the queue of
// once-per-move items; the state always hands over to fall-and-match.

#include "match3/states/stable_state.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/core/data_buff_streams_manager.h"
#include "match3/items/color_item.h"
#include "match3/items/game_item.h"
#include "match3/items/simple_items.h"
#include "match3/items/item_group.h"
#include "match3/states/game_mode.h"
#include "match3/states/game_states.h"

namespace Core {

namespace {

GameLogic* Level() { return GameLogic::Instance; }

// Every cell of the match area whose objects may act between moves.
template <class F>
void ForQualifyingCells(F&& fn) {
    GameLogic* level = Level();
    if (level == nullptr) return;
    for (int32_t row = level->matchMinRow; row <= level->matchMaxRow; ++row)
        for (int32_t col = level->matchMinCol; col <= level->matchMaxCol; ++col) {
            GameCell* cell = level->getCell(row, col);
            if (cell != nullptr && cell->canExecStableHandle()) fn(cell);
        }
}

// The view plays the stable clip for the change it sees.
void Pulse(Item* item) {
    item->setItemState(ItemState::OnStable);
    item->setItemState(ItemState::None);
}

std::string TypeName(const char* cls, ItemType type) {
    return std::string(cls) + "-" + std::to_string(static_cast<int32_t>(type));
}

class FireflyStableHandler final : public StableHandler {
public:
    FireflyStableHandler() : StableHandler(0, StableHandlerRunType::OneTime) {}
    std::string name() const override { return "FireflyStableHandler"; }
    bool run() override {
        GameLogic* level = Level();
        if (level == nullptr || !level->gameMode) return true;
        bool cleared = false;
        for (const Target& t : level->gameMode->getCurrTargets()) {
            if (t.id != 34 || !t.isComplete()) continue;
            for (int32_t row = 0; row < level->rows; ++row)
                for (int32_t col = 0; col < level->cols; ++col) {
                    GameCell* cell = level->getCell(row, col);
                    GameItem* g = cell != nullptr ? cell->item() : nullptr;
                    if (g == nullptr) continue;
                    auto* color = dynamic_cast<ColorItem*>(g);
                    if ((color == nullptr || !color->fireflied) && g->hasChildItem())
                        color = dynamic_cast<ColorItem*>(g->subItem());
                    if (color != nullptr && color->fireflied) {
                        color->fireflied = false;
                        cleared = true;
                    }
                }
        }
        if (cleared) ViewBridge::PlayCommandSoundEffect(200129);
        return true;
    }
};

class CloudMapItemStableHandler final : public StableHandler {
public:
    CloudMapItemStableHandler() : StableHandler(1, StableHandlerRunType::OneTime) {}
    std::string name() const override { return "CloudMapItemStableHandler"; }
    bool run() override {
        GameLogic* level = Level();
        if (level == nullptr || !level->gameMode) return false;
        bool met = false;
        for (const Target& t : level->gameMode->getCurrTargets())
            if (t.id == 42 && t.hasNum == t.needNum) met = true;
        if (!met) return false;
        std::vector<std::shared_ptr<Item>> clouds;
        for (int32_t row = 0; row < level->rows; ++row)
            for (int32_t col = 0; col < level->cols; ++col) {
                GameCell* cell = level->getCell(row, col);
                if (cell == nullptr || !cell->isUsed()) continue;
                if (Item* cloud = cell->getItemByType(ItemType::CloudMap)) clouds.push_back(cloud->self());
            }
        for (auto& cloud : clouds) cloud->RunDestroy(HitProperty(), false, true);
        return true;
    }
};

class GameItemStableHandler final : public StableHandler {
public:
    GameItemStableHandler(ItemType t, int32_t index) : StableHandler(index, StableHandlerRunType::EveryTime), type(t) {}
    std::string name() const override { return TypeName("GameItemStableHandler", type); }
    bool run() override {
        bool acted = false;
        ForQualifyingCells([&](GameCell* cell) {
            GameItem* g = cell->item();
            if (g == nullptr || g->itemType != type) return;
            if (g->onStableHandler()) {
                acted = true;
                Pulse(g);
            }
            g->ChangeAfterStableHandle();
        });
        return acted;
    }
    bool forceEnter(GameLogic*) override {
        bool force = false;
        ForQualifyingCells([&](GameCell* cell) {
            GameItem* g = cell->item();
            if (g != nullptr && g->itemType == type && g->isForceEnterStableHandler()) force = true;
        });
        return force;
    }
    ItemType type;
};

class MushroomItemStableHandler final : public StableHandler {
public:
    MushroomItemStableHandler(ItemType t, int32_t index) : StableHandler(index, StableHandlerRunType::OneTime), type(t) {}
    std::string name() const override { return TypeName("MushroomItemStableHandler", type); }
    void onUseStep() override {
        isNeedRun = true;
        bool freeMushroom = false;
        if (GameLogic* level = Level()) {
            for (int32_t row = 0; row < level->rows && !freeMushroom; ++row)
                for (int32_t col = 0; col < level->cols; ++col) {
                    GameCell* cell = level->getCell(row, col);
                    if (cell == nullptr || cell->isEmpty() || cell->isHidden() || cell->isHasCoverGameItem()) continue;
                    if (cell->item()->itemType == ItemType::Mushroom) {
                        freeMushroom = true;
                        break;
                    }
                }
        }
        curRoundIsKeep = !freeMushroom;
    }
    bool run() override {
        if (!isNeedRun) return false;
        isNeedRun = false;
        if (type == ItemType::Mushroom && curRoundIsKeep) return false;
        bool acted = false;
        ForQualifyingCells([&](GameCell* cell) {
            GameItem* g = cell->item();
            if (g == nullptr || g->itemType != type || !g->isOnTopInCellHasHitData()) return;
            if (g->onStableHandler()) {
                acted = true;
                Pulse(g);
            }
        });
        return acted;
    }
    ItemType type;
    bool isNeedRun = false;
    bool curRoundIsKeep = false;
};

class GameItemUseStepStableHandler final : public StableHandler {
public:
    GameItemUseStepStableHandler(ItemType t, int32_t index)
        : StableHandler(index, StableHandlerRunType::OneTime), type(t) {}
    std::string name() const override { return TypeName("GameItemUseStepStableHandler", type); }
    void onUseStep() override { isNeedRun = true; }
    bool run() override {
        if (!isNeedRun) return false;
        isNeedRun = false;
        hasRunItem.clear();
        bool result = false;
        ForQualifyingCells([&](GameCell* cell) {
            GameItem* g = cell->item();
            if (g == nullptr || g->itemType != type) return;
            if (std::find(hasRunItem.begin(), hasRunItem.end(), g) != hasRunItem.end()) return;
            hasRunItem.push_back(g);
            if (g->onStableHandler()) result = true;
            if (result) Pulse(g);
        });
        return result;
    }
    ItemType type;
    bool isNeedRun = false;
    std::vector<GameItem*> hasRunItem;
};

class WaterMapItemStableHandler final : public StableHandler {
public:
    WaterMapItemStableHandler() : StableHandler(9, StableHandlerRunType::EveryTime) {}
    std::string name() const override { return "WaterMapItemStableHandler"; }
    bool run() override {
        GameLogic* level = Level();
        if (level == nullptr || level->itemGroups == nullptr) return false;
        if (auto* water = dynamic_cast<IWaterItemGroup*>(level->itemGroups->GetCurDicItemGroup(EItemGroup::WaterMap, 0)))
            water->refreshAllWaterWave();
        return false;
    }
};

}  // namespace

std::unique_ptr<StableHandler> MakeStableHandler(ItemType type) {
    switch (type) {
        case ItemType::BetterFireflyCan: return std::make_unique<FireflyStableHandler>();
        case ItemType::CloudMap: return std::make_unique<CloudMapItemStableHandler>();
        case ItemType::Strawberry: return std::make_unique<GameItemStableHandler>(type, 3);
        case ItemType::BetterStrawberry: return std::make_unique<GameItemStableHandler>(type, 4);
        case ItemType::WindMill: return std::make_unique<GameItemStableHandler>(type, 6);
        case ItemType::Mushroom: return std::make_unique<MushroomItemStableHandler>(type, 7);
        case ItemType::FishTank: return std::make_unique<GameItemStableHandler>(type, 8);
        case ItemType::WaterMap: return std::make_unique<WaterMapItemStableHandler>();
        case ItemType::Snail:
        case ItemType::TreeHoleHorizontal:
        case ItemType::TreeHoleVertical: return std::make_unique<MushroomItemStableHandler>(type, 10);
        case ItemType::ShootingBox:
        case ItemType::LightBox:
        case ItemType::Lamp: return std::make_unique<GameItemUseStepStableHandler>(type, 10);
        default: return nullptr;
    }
}

// ---- StableState ----------------------------------------------------------------

StableState::StableState() : BaseState(StateName::StableState) {}

StableState::~StableState() {
    if (GameLogic* level = Level(); level != nullptr && useStepToken_ != 0) level->gameEvents.onUseStep.remove(useStepToken_);
}

void StableState::addStableHandleByItemType(ItemType type) {
    std::unique_ptr<StableHandler> handler = MakeStableHandler(type);
    if (handler) addStableHandle(std::move(handler));
}

void StableState::addStableHandle(std::unique_ptr<StableHandler> handler) {
    const std::string name = handler->name();
    if (std::find(stableHandlersStringList.begin(), stableHandlersStringList.end(), name) !=
        stableHandlersStringList.end())
        return;
    stableHandlers.push_back(std::move(handler));
    // Equal run indices keep their registration order, so replays rebuild the same list.
    std::stable_sort(stableHandlers.begin(), stableHandlers.end(),
                     [](const auto& a, const auto& b) { return a->runIndex < b->runIndex; });
    stableHandlersStringList.push_back(name);
    initHasRunMap();
    GameLogic* level = Level();
    if (level != nullptr && useStepToken_ == 0) {
        useStepToken_ = level->gameEvents.onUseStep.add([this] {
            for (auto& h : stableHandlers) h->onUseStep();
        });
    }
}

void StableState::initHasRunMap() {
    GameLogic* level = Level();
    const bool setUp = level == nullptr || level->fsm.currentState() == nullptr;
    hasRunMap.assign(stableHandlers.size(), false);
    for (std::size_t i = 0; i < stableHandlers.size(); ++i)
        hasRunMap[i] = setUp && stableHandlers[i]->runType == StableHandlerRunType::OneTime;
}

bool StableState::needEnter() {
    if (DataBuffStreamsManager::Instance().CanExeStableEffect()) return true;
    GameLogic* level = Level();
    for (std::size_t i = 0; i < stableHandlers.size(); ++i) {
        if (!hasRunMap[i]) return true;
        if (stableHandlers[i]->forceEnter(level)) return true;
    }
    return false;
}

void StableState::enter() {
    stableIndex = 0;
    DataBuffStreamsManager& queue = DataBuffStreamsManager::Instance();
    queue.onAllEnd = [this] { setCanToFallMatch(true); };
    BaseState::enter();
    queue.OnStableStateEnter();
    canToFallMatch = false;
    runStableHandleEnd = false;
}

void StableState::updateLogic() {
    if (hasAction()) return;
    GameLogic* level = Level();
    if (canToFallMatch) {
        if (level != nullptr) level->fsm.toFallMatch();
        return;
    }
    runStableHandle();
    if (runStableHandleEnd) {
        if (level != nullptr) level->gameEvents.onStableStateEnd();
        DataBuffStreamsManager::Instance().CallbackOldStableEnd();
    }
}

void StableState::runStableHandle() {
    const int32_t n = static_cast<int32_t>(stableHandlers.size());
    while (stableIndex < n) {
        const std::size_t i = static_cast<std::size_t>(stableIndex);
        StableHandler* h = stableHandlers[i].get();
        if (h->runType == StableHandlerRunType::OneTime && hasRunMap[i]) {
            ++stableIndex;
            continue;
        }
        const bool changed = h->run();
        // A handler registered by that run reorders the list; find this one again.
        const auto it = std::find_if(stableHandlers.begin(), stableHandlers.end(),
                                     [h](const auto& p) { return p.get() == h; });
        const std::size_t at = static_cast<std::size_t>(it - stableHandlers.begin());
        hasRunMap[at] = !(changed && h->runType == StableHandlerRunType::EveryTime);
        if (changed) {
            stableIndex = static_cast<int32_t>(stableHandlers.size());
            break;
        }
        stableIndex = static_cast<int32_t>(at) + 1;
    }
    runStableHandleEnd = true;
}

void StableState::refreshHandler() {
    DataBuffStreamsManager::Instance().ResetStableState();
    std::fill(hasRunMap.begin(), hasRunMap.end(), false);
}

void StableState::refreshHandlerOnToolState() {
    for (std::size_t i = 0; i < stableHandlers.size(); ++i) hasRunMap[i] = !stableHandlers[i]->onToolStateNeedRun();
}

}  // namespace Core
