/*
 * Handles the Four special alone and paired with another Four, a line or a bomb. isNewMatch
 * chooses between two styles: one holds the swapped cells and then fires rings or lines through
 * BombLogic and LineLogic, the other fires a ring at once and launches planes ten frames later.
 * Delayed steps work on clones and positions, so they do not need the original pieces. A pair adds
 * to the combination count once, so an entry that hands over to a Plane method returns before its
 * own count.
 */
#include "match3/effects/four_logic.h"

#include "match3/board/view_bridge.h"
#include "match3/bridge/test_game_assert_bridge.h"
#include "match3/config/effect_hit_position_config.h"
#include "match3/config/game_config.h"
#include "match3/effects/bomb_logic.h"
#include "match3/effects/line_logic.h"
#include "match3/items/fly_items.h"
#include "match3/items/special_items.h"

namespace Core {

using namespace Effects;

namespace {

constexpr ItemType kFour = ItemType::Four;

// The Four ring around the copy's cell.
void FourRing(const Clone& copy, int32_t row, int32_t col, HitSource cause) {
    const HitProperty prop(HitSource::Four, ColorType::None, cause, -1);
    BombLogic::execHitRing(copy, nullptr, row, col, prop, EffectHitPositionConfig::FourHitPositionRing,
                           Custom(kFour, "FourFallForbidTime"), Custom(kFour, "FourDelayTime"), 0);
}

void FourLogicHoldBoth(const Clone& a, const Clone& b, float seconds) {
    // The second piece of a pair may be missing and is then passed over.
    for (const Clone& piece : {a, b})
        if (piece != nullptr)
            if (GameCell* cell = CellAt(piece->row(), piece->col())) cell->temporaryForbidFall(seconds);
}

// A fresh Four at the cell fires its ring under the swap, uncounted.
void FreshFourRing(GameLogic* logic, GameCell* endCell) {
    if (endCell == nullptr) return;
    Clone four = Adopt(FourItem::getItem(endCell->row, endCell->col, false, true));
    PlaneFourLogic::exec(logic, four, HitSource::Swap, false);
}

// A launched plane belongs to no cell, and nothing in the logic lands it: its view is
// the view side's to fly, so the board checks leave it out.
void Launch(PlaneFlyItem* plane) {
    ViewBridge::CreateItemView(plane);
    TestGameAssertBridge::AddIgnoreAssertViewHash(plane->GetHashCode());
}

}  // namespace

void FourLogic::exec(GameItem* item, HitSource hitSource) {
    Clone copy = MakeClone(item);
    if (copy == nullptr) return;
    if (GameLogic::isNewMatch) {
        PlaneFourLogic::exec(GameLogic::Instance, copy, hitSource, true);
        return;
    }
    FourRing(copy, copy->row(), copy->col(), hitSource);
    if (hitSource != HitSource::Five)
        if (GameLogic* logic = Level()) logic->bombNum += 1;
}

void PlaneFourLogic::exec(GameLogic* logic, const Clone& item, HitSource hitSource, bool triggerButterFly) {
    if (item == nullptr) return;
    const int32_t row = item->row(), col = item->col();
    // The literal 0 picks the overload with a direction; nullptr would pick the one with a carried
    // piece.
    if (triggerButterFly) Delay(Frames(10), [row, col] { TriggerPlaneFly(row, col, 0); });
    ViewBridge::RemoveItemView(item->guid);
    // Under a colour bomb the Four loses its view and can still launch its plane, but it fires no
    // ring and adds nothing to bombNum. The other path in FourLogic::exec does fire the ring and
    // only skips the count.
    if (hitSource == HitSource::Five) return;
    FourRing(item, row, col, hitSource);
    if (triggerButterFly && logic != nullptr) logic->bombNum += 1;
}

// The list is an owner of the planes, so the raw pointer from TriggerPlaneFly stays valid while
// its plane is in here.
std::vector<std::shared_ptr<PlaneFlyItem>>& PlaneFourLogic::launchedPlanes() {
    static std::vector<std::shared_ptr<PlaneFlyItem>> planes;
    return planes;
}

PlaneFlyItem* PlaneFourLogic::TriggerPlaneFly(int32_t row, int32_t col, int32_t direction) {
    std::shared_ptr<PlaneFlyItem> plane = PlaneFlyItem::GetItem(row, col, false);
    Launch(plane.get());
    plane->hitTarget(nullptr, direction);
    launchedPlanes().push_back(plane);
    return plane.get();
}

PlaneFlyItem* PlaneFourLogic::TriggerPlaneFly(int32_t row, int32_t col, GameItem* carried) {
    std::shared_ptr<PlaneFlyItem> plane = PlaneFlyItem::GetItem(row, col, false);
    Launch(plane.get());
    // The plane is handed a clone, not the carried piece itself. With null it carries nothing.
    plane->hitTarget(carried != nullptr ? carried->clone() : nullptr, 0);
    launchedPlanes().push_back(plane);
    return plane.get();
}

void FourFourLogic::exec(GameItem* item1, GameItem* item2) {
    Clone a = MakeClone(item1), b = MakeClone(item2);
    if (a == nullptr) return;
    GameLogic* logic = Level();
    const RowCol endCell = a->getRowCol();
    if (GameLogic::isNewMatch) {
        PlaneFourFourLogic::exec(logic, CellAt(endCell.row, endCell.col));
        return;
    }
    Delay(GameConfig::EffectSwapDelayTime, [a, b, endCell] {
        // The hold and the wait for the ring have the same length, so the cells do not fall during
        // the animation.
        FourLogicHoldBoth(a, b, GameConfig::FourFourAniTime);
        Delay(GameConfig::FourFourAniTime, [a, b, endCell] {
            const HitProperty prop(HitSource::Four, ColorType::None, HitSource::Swap, -1);
            BombLogic::execHitRing(a, b, endCell.row, endCell.col, prop, EffectHitPositionConfig::FourFourHitPositionRing,
                                   GameConfig::FourFourFallForbidTime, GameConfig::FourFourDelayTime, 0);
        });
    });
    if (logic != nullptr) logic->bombCombinationNum += 1;
}

void PlaneFourFourLogic::exec(GameLogic* logic, GameCell* endCell) {
    if (endCell == nullptr) return;
    const int32_t row = endCell->row, col = endCell->col;
    Delay(Frames(10), [row, col] {
        // Three planes leave the same cell, one for each direction value, ten frames from now,
        // while the ring below fires at once.
        for (int32_t dir : {0, -1, 1}) PlaneFourLogic::TriggerPlaneFly(row, col, dir);
    });
    FreshFourRing(logic, endCell);
    if (logic != nullptr) logic->bombCombinationNum += 1;
}

void FourLineLogic::exec(GameItem* item1, GameItem* item2) {
    Clone a = MakeClone(item1), b = MakeClone(item2);
    if (a == nullptr) return;
    GameLogic* logic = Level();
    const RowCol endCell = a->getRowCol();
    if (GameLogic::isNewMatch) {
        // The swap can come in either order: if a is the Four, b is taken as the line, otherwise a
        // if it is a line. Failing both, the plane flies with nothing.
        Clone line = dynamic_cast<FourItem*>(a.get()) != nullptr ? b : (dynamic_cast<LineItem*>(a.get()) ? a : nullptr);
        PlaneFourLineLogic::exec(logic, line, CellAt(endCell.row, endCell.col));
        return;
    }
    Delay(GameConfig::EffectSwapDelayTime, [a, b, endCell] {
        FourLogicHoldBoth(a, b, GameConfig::FourLineAniTime);
        Delay(GameConfig::FourLineAniTime, [a, b, endCell] {
            const int32_t hitGuid = b != nullptr ? b->guid : a->guid;
            LineLogic::execLineSum(a, b, endCell.row, endCell.col, hitGuid, GameConfig::FourLineDelayTimeRow,
                                   GameConfig::FourLineDelayTimeCol, Frames(11) + GameConfig::FourLineFallForbidTimeRow,
                                   Frames(11) + GameConfig::FourLineFallForbidTimeCol, HitSource::Swap);
        });
    });
    if (logic != nullptr) logic->bombCombinationNum += 1;
}

void PlaneFourLineLogic::exec(GameLogic* logic, const Clone& line, GameCell* endCell) {
    // FreshFourRing does not count its Four, so it is counted here. A null endCell skips the ring
    // and the plane, but both counters still go up.
    if (logic != nullptr) logic->bombNum += 1;
    FreshFourRing(logic, endCell);
    if (endCell != nullptr) {
        const int32_t row = endCell->row, col = endCell->col;
        // Capturing the clone keeps the line alive until the plane takes its own copy from it.
        Delay(Frames(10), [row, col, line] { PlaneFourLogic::TriggerPlaneFly(row, col, line.get()); });
    }
    if (logic != nullptr) logic->bombCombinationNum += 1;
}

void PlaneBombFourLogic::execLogic(GameLogic* logic, const Clone& item1, const Clone& item2, GameCell* endCell) {
    if (logic != nullptr) logic->bombNum += 1;
    FreshFourRing(logic, endCell);
    if (endCell != nullptr) {
        // Unless item1 is a bomb, item2 is taken as it is, so the caller has to pass the bomb as
        // one of the two.
        Clone bomb = dynamic_cast<BombItem*>(item1.get()) != nullptr ? item1 : item2;
        const int32_t row = endCell->row, col = endCell->col;
        Delay(Frames(10), [row, col, bomb] { PlaneFourLogic::TriggerPlaneFly(row, col, bomb.get()); });
    }
    if (logic != nullptr) logic->bombCombinationNum += 1;
}

}  // namespace Core
