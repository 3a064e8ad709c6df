/*
 * Runs a flight as two timed actions, one for the landing and one shortly before it, beside one
 * repeating action for the whole group. FindHitTarget picks the cell, adds the reservation counts
 * and starts both timers; the earlier one sets NearDeath, which makes continueFindHit score the
 * cells again, and the later one calls Hit. ChangeTarget takes the counts back and sends the flyer
 * through FindHitTarget once more. A count left on a cell would keep it barred, so each add needs
 * its matching subtraction in ChangeTarget or Hit.
 */
#include "match3/effects/groups/butterfly_item_group.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/config/game_config.h"
#include "match3/core/game_action.h"
#include "match3/effects/groups/group_timers.h"
#include "match3/effects/groups/plane_fly_item_group.h"
#include "match3/items/fly_items.h"
#include "match3/items/group_member_interfaces.h"

namespace Core {

namespace {
constexpr int32_t kWaterHit = 3004;
constexpr int32_t kLandingHit = 2003;

HitProperty LandingProperty() { return HitProperty(HitSource::Butterfly, ColorType::ColorButterFly, HitSource::None, -1); }

// A flight takes at least one logic step, so a landing never runs inside its own launch.
float FlightTime(float seconds) {
    // TaskDelayTime goes from milliseconds to seconds. With a step of 16 ms, 0.01 s is raised to
    // 0.016 s and 0.5 s stays.
    const float step = static_cast<float>(LogicTime::TaskDelayTime()) / 1000.0f;
    return seconds > step ? seconds : step;
}

// Null when the flyer has no item. Timer callbacks and the methods that destroy or re-time a flyer
// hold this reference, because they go on using the raw flyer pointer.
std::shared_ptr<GameItem> Keep(IFlyHitItem* flyer) {
    return flyer->thisItem != nullptr ? std::static_pointer_cast<GameItem>(flyer->thisItem->self()) : nullptr;
}
}  // namespace

ButterflyItemGroup::ButterflyItemGroup() : nearDeathTime(GameLogic::OriFrameToTime(2)) {}

ButterflyItemGroup::~ButterflyItemGroup() = default;

bool ButterflyItemGroup::IsCanAddPlane(const GameCell* cell) { return PlaneFlyItemGroupCommon::IsCanAddPlane(cell); }

int32_t ButterflyItemGroup::GetCellPossiblyHitItem(const GameCell* cell) {
    return PlaneFlyItemGroupCommon::GetCellPossiblyHitItem(cell);
}

void ButterflyItemGroup::AddFlyItem(IFlyHitItem* flyer) {
    if (flyer == nullptr) return;
    if (flyItems.empty())
        if (ICellIncomes* incomes = CellIncomes::Get()) incomes->Tick();
    flyItems.push_back(flyer);
    FindHitTarget(flyer);
    // FindHitTarget may have released the flyer already; the action's first run then finds the
    // list empty and ends itself.
    if (continueFindHitTarget == nullptr) continueFindHitTarget = GroupTimers::Every(0.0f, [this] { continueFindHit(); });
}

void ButterflyItemGroup::FindHitTarget(IFlyHitItem* flyer) {
    float t = FlightTime(flyer->duration());
    int64_t income = 0;
    // A cell set beforehand wins over the search; this is how ChangeTarget passes its choice in.
    GameCell* target = flyer->hitCell() != nullptr ? flyer->hitCell() : FindHitCell(flyer, income);
    if (target == nullptr) {
        release(flyer);
        return;
    }
    GameItem* item = flyer->thisItem;
    // A flyer re-aimed in the NearDeath or NearEnd state skips firstAddDuration; one still Flying
    // gets it, with a negative value counted as zero.
    if (flyer->state == FlyHitItemState::Flying) {
        if (item != nullptr) item->setFirstCustomData(1);
        t += std::max(flyer->firstAddDuration(), 0.0f);
    } else if (item != nullptr) {
        item->setFirstCustomData(0);
    }
    flyer->state = FlyHitItemState::Flying;
    flyer->setHitCell(target);
    if (flyer->hitItem != nullptr)
        aimedItems_[flyer] = flyer->hitItem->self();
    else
        aimedItems_.erase(flyer);
    FourFlyPossiblyHitChange(flyer, true);
    if (item != nullptr) {
        item->setItemState(ItemState::OnFly);
        item->setItemState(ItemState::None);
    }
    std::shared_ptr<GameItem> keep = Keep(flyer);
    flyer->inFlyAction = GroupTimers::Later(t, [this, flyer, keep] { Hit(flyer); });
    flyer->inFlyActionNearDeath = nullptr;
    // With a nearDeathTime of 0.03 s, a flight of 0.5 s becomes NearDeath at 0.47 s. A flight
    // shorter than that gets a delay of zero.
    GameAction* nearDeath = GroupTimers::Later(std::max(t - nearDeathTime, 0.0f), [flyer, keep] {
        flyer->inFlyActionNearDeath = nullptr;
        flyer->state = FlyHitItemState::NearDeath;
    });
    flyer->inFlyActionNearDeath = nearDeath;
}

// Hit makes the water hit only for a flyer with haveWaterMap, so for the others the water share
// comes off the score: 12 with 4 of it from water counts as 8.
int64_t ButterflyItemGroup::GetIncome(const IFlyHitItem* flyer, const CellIncome& record) const {
    if (flyer == nullptr || flyer->haveWaterMap) return record.incomeData.income;
    ICellIncomes* incomes = CellIncomes::Get();
    return record.incomeData.income - (incomes != nullptr ? incomes->GetHasWaterPropertyIncome(record) : 0);
}

int64_t ButterflyItemGroup::GetIncome(const IFlyHitItem* flyer, const GameCell* cell) const {
    ICellIncomes* incomes = CellIncomes::Get();
    const CellIncome* record = incomes != nullptr && cell != nullptr ? incomes->GetCellIncomeByCell(cell) : nullptr;
    return record != nullptr ? GetIncome(flyer, *record) : 0;
}

GameCell* ButterflyItemGroup::FindHitCell(IFlyHitItem* flyer, int64_t& income) {
    income = 0;
    ICellIncomes* incomes = CellIncomes::Get();
    GameLogic* logic = GameLogic::Instance;
    if (incomes == nullptr || logic == nullptr) return nullptr;
    const std::vector<CellIncome*>& list = incomes->GetIncomeSortList();
    std::vector<const CellIncome*> candidates;
    for (const CellIncome* record : list)
        if (PlaneFlyItemGroupCommon::IsCanAddPlane(record->cell)) candidates.push_back(record);
    if (!candidates.empty()) {
        // Keeps just the cells with the top score for this flyer: 5, 9 and 9 give m = 9 and leave
        // two. Erasing backwards keeps the indices still to come valid.
        int64_t m = GetIncome(flyer, *candidates.front());
        for (const CellIncome* record : candidates) m = std::max(m, GetIncome(flyer, *record));
        for (std::size_t i = candidates.size(); i-- > 0;)
            if (GetIncome(flyer, *candidates[i]) < m) candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
        logic->shuffle(candidates, "ButterFlyGroup");
        // The sort is stable, so cells with the same GetCellPossiblyHitItem value keep their
        // shuffled order, while a higher value moves ahead.
        std::stable_sort(candidates.begin(), candidates.end(), [](const CellIncome* a, const CellIncome* b) {
            return PlaneFlyItemGroupCommon::GetCellPossiblyHitItem(a->cell) >
                   PlaneFlyItemGroupCommon::GetCellPossiblyHitItem(b->cell);
        });
        income = m;
        return candidates.front()->cell;
    }
    std::vector<const CellIncome*> open;
    // The fallback also takes cells that IsCanAddPlane refused, and draws one without weighing the
    // scores.
    for (const CellIncome* record : list)
        if (record->cell != nullptr && !record->cell->containItemType(ItemType::HiddenBoardMap)) open.push_back(record);
    // Nothing to fall back on: the caller releases the flyer.
    if (open.empty()) return nullptr;
    const CellIncome* pick = open[static_cast<std::size_t>(logic->rand(0, static_cast<int32_t>(open.size()) - 1, "ButteryFlyGroup"))];
    income = GetIncome(flyer, *pick);
    return pick->cell;
}

void ButterflyItemGroup::continueFindHit() {
    // Flyers marked NearEnd in an earlier run and not re-aimed since leave the list here. Their
    // landing timer still runs; they just take no more part in re-aiming.
    for (std::size_t i = flyItems.size(); i-- > 0;)
        if (flyItems[i]->state == FlyHitItemState::NearEnd) flyItems.erase(flyItems.begin() + static_cast<std::ptrdiff_t>(i));
    if (flyItems.empty()) {
        if (continueFindHitTarget != nullptr) continueFindHitTarget->setDestroyed();
        continueFindHitTarget = nullptr;
        return;
    }
    bool nearEnd = false;
    // NearEnd lets a flyer trigger one round only; otherwise each run until its landing would
    // score the board again.
    for (IFlyHitItem* flyer : flyItems)
        if (flyer->state == FlyHitItemState::NearDeath) {
            flyer->state = FlyHitItemState::NearEnd;
            nearEnd = true;
        }
    if (!nearEnd) return;
    ICellIncomes* incomes = CellIncomes::Get();
    if (incomes == nullptr) return;
    incomes->Tick();
    // Best target first, so the loop below, which walks backwards, begins with the flyer whose
    // target is worth least.
    std::stable_sort(flyItems.begin(), flyItems.end(), [incomes](const IFlyHitItem* x, const IFlyHitItem* y) {
        return incomes->GetCellIncome(x->hitCell()) > incomes->GetCellIncome(y->hitCell());
    });
    // Re-aiming changes the list order only through ChangeTarget, which keeps the flyer in place.
    std::vector<IFlyHitItem*> order = flyItems;
    for (std::size_t i = order.size(); i-- > 0;) {
        IFlyHitItem* flyer = order[i];
        int64_t best = 0;
        GameCell* cell = FindHitCell(flyer, best);
        // The round stops at the first flyer that gains nothing. An equal score is no gain: 9
        // against 9 keeps the target, 9 against 10 changes it.
        if (cell == nullptr || GetIncome(flyer, flyer->hitCell()) >= best) break;
        ChangeTarget(flyer, cell);
    }
}

void ButterflyItemGroup::ChangeTarget(IFlyHitItem* flyer, GameCell* cell) {
    std::shared_ptr<GameItem> keep = Keep(flyer);
    if (GameCell* old = flyer->hitCell()) {
        old->forbidMatchSub();
        old->forbidFallSub();
        old->FourFlyPossiblyHitSub();
    }
    // Without the cancel, the old landing timer would still call Hit, on top of the new one.
    GroupTimers::Cancel(flyer->inFlyAction);
    GroupTimers::Cancel(flyer->inFlyActionNearDeath);
    flyer->setHitCell(cell);
    FindHitTarget(flyer);
}

void ButterflyItemGroup::FourFlyPossiblyHitChange(IFlyHitItem* flyer, bool isAdd) {
    GameCell* cell = flyer->hitCell();
    if (cell == nullptr) return;
    if (isAdd) {
        cell->FourFlyPossiblyHitAdd();
        cell->forbidFallAdd();
        cell->forbidMatchAdd();
    } else {
        cell->FourFlyPossiblyHitSub();
        cell->forbidFallSub();
        cell->forbidMatchSub();
    }
}

void ButterflyItemGroup::forget(IFlyHitItem* flyer) {
    flyItems.erase(std::remove(flyItems.begin(), flyItems.end(), flyer), flyItems.end());
}

void ButterflyItemGroup::release(IFlyHitItem* flyer) {
    forget(flyer);
    aimedItems_.erase(flyer);
    std::shared_ptr<GameItem> keep = Keep(flyer);
    flyer->destroyView(HitProperty());
    if (GameItem* item = flyer->thisItem) {
        item->SetCurItemStatus(GameItemStatus::Destroy);
        item->destroy();
    }
}

void ButterflyItemGroup::Hit(IFlyHitItem* flyer) {
    std::shared_ptr<GameItem> keep = Keep(flyer);
    forget(flyer);
    GameCell* target = flyer->hitCell();
    GameLogic* logic = GameLogic::Instance;
    if (target == nullptr || logic == nullptr) {
        release(flyer);
        return;
    }
    GameItem* item = flyer->thisItem;
    const Point xy = logic->getXY(target->row, target->col);
    if (item != nullptr) {
        item->viewDatabases.AddValue(ViewDatabasesKey::X, xy.x);
        item->viewDatabases.AddValue(ViewDatabasesKey::Y, xy.y);
    }
    flyer->inFlyAction = nullptr;
    // The match and flyer reservations end before the hit, but the ban on falls stays until the
    // timer started at the end of this method runs out.
    target->forbidMatchSub();
    target->FourFlyPossiblyHitSub();
    std::shared_ptr<Item> aimed;
    if (auto at = aimedItems_.find(flyer); at != aimedItems_.end()) {
        aimed = at->second.lock();
        aimedItems_.erase(at);
    }
    // A magnet that was aimed at may live on although the cell now counts as empty. The hit then
    // goes straight to it and replaces the hits on the cell.
    auto* direct = target->isEmpty() && aimed != nullptr && aimed->itemType == ItemType::Magnet &&
                           !aimed->containStatus(GameItemStatus::Destroy)
                       ? dynamic_cast<IDirectFlyHitItem*>(aimed.get())
                       : nullptr;
    if (direct != nullptr) {
        direct->DirectFlyHit(LandingProperty());
    } else {
        // The water hit goes first, and only to a used cell that is not water yet.
        if (target->isUsed() && flyer->haveWaterMap && !target->isWater())
            HitManager::execHitInfo(kWaterHit, target->getRowCol(), LandingProperty(), HitManager::GenHashCode());
        HitManager::execHitInfo(kLandingHit, target->getRowCol(), LandingProperty(), HitManager::GenHashCode());
    }
    flyer->destroyView(HitProperty());
    if (item != nullptr) {
        item->SetCurItemStatus(GameItemStatus::Destroy);
        item->destroy();
    }
    GroupTimers::Later(GameConfig::ButterflyItemForbidFallSubTime, [target] { target->forbidFallSub(); });
}

void ButterflyItemGroup::OnDestroy() {
    flyItems.clear();
    aimedItems_.clear();
    continueFindHitTarget = nullptr;
}

}  // namespace Core
