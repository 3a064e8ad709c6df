/*
 * Spreads water by putting extra water hits on the cells an effect, match or swap reaches. Effect
 * handlers learn in SwapItem whether they start wet, then their cell hooks act on that flag; the
 * half-line handler can also turn it on along the way. SwapItem overwrites the flag, so it has to
 * run before parameters that force water. The match handler sets its own flag in MatchCells, while
 * the swap handler reads the two cells directly.
 */
#include "match3/effects/water_logic_ext_handlers.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/core/item_hit_data.h"
#include "match3/effects/water_and_nymphaea_group.h"
#include "match3/items/game_item.h"
#include "match3/items/walker_water_hook.h"

namespace Core {

int32_t LevelWaterNum() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->itemGroups == nullptr) return 0;
    auto* water = dynamic_cast<WaterAndNymphaeaGroup*>(logic->itemGroups->GetCurDicItemGroup(EItemGroup::WaterMap, 0));
    return water != nullptr ? water->GetWaterNum() : 0;
}

namespace {

bool StandsOnWater(Item* item) {
    const GameItem* piece = item != nullptr ? item->asGameItem() : nullptr;
    return piece != nullptr && piece->HaveWaterMap();
}

}  // namespace

void WaterLogicExtHandlerBase::SwapItem(Item* item1, Item* item2) {
    // One id is drawn per effect, so all its water hits share it.
    hitGuid = HitManager::GenHashCode();
    hitProperty = HitProperty(HitSource::None, ColorType::None, HitSource::None, 0);
    haveWaterMap = StandsOnWater(item1) || StandsOnWater(item2);
}

void WaterLogicExtHandlerBase::waterHit(GameCell* cell, int32_t hitId) const {
    if (cell != nullptr) HitManager::execHitInfo(hitId, cell->getRowCol(), hitProperty, hitGuid);
}

void WaterBombLogicExtHandler::BeforeHitCell(GameCell* cell) {
    if (haveWaterMap) waterHit(cell);
}

void WaterFiveLogicExtHandler::AfterSelectCell(GameCell* cell) {
    if (haveWaterMap) waterHit(cell);
}

void WaterHalfLineLogicExtHandler::SetExtraParams(const IEffectLogicExtParams* params) {
    if (LevelWaterNum() > 0) {
        if (params == nullptr) {
            forceHit = false;
            return;
        }
        // The flag is only ever raised here, so water found by SwapItem is kept. On a level with
        // no wet water this step is skipped and forceCreateWater has no effect.
        if (const auto* half = dynamic_cast<const HalfLineLogicExtParam*>(params))
            haveWaterMap = haveWaterMap || half->forceCreateWater;
    } else if (params == nullptr) {
        forceHit = false;
        return;
    }
    // The parameter's type alone decides, so passing any other kind turns the forced hit off
    // again.
    forceHit = dynamic_cast<const ForceHitExtParam*>(params) != nullptr;
}

void WaterHalfLineLogicExtHandler::BeforeHitCell(GameCell* cell) {
    if (cell == nullptr) return;
    if (haveWaterMap) {
        waterHit(cell, forceHit ? 3006 : 3004);
        return;
    }
    if (!cell->isWater()) return;
    // Without a hit record the rating is 0, and then any item with hit data rated 0 or more holds
    // the water back.
    const HitInfo* water = HitManager::getHitInfo(3004);
    const int32_t waterRating = water != nullptr ? water->downRating : 0;
    // Down the layers from the top: the sweep reaches the water unless an item
    // on the way holds the water hit back.
    int32_t lastType = INT32_MAX;
    for (Item* item : cell->getAllItemList()) {
        if (item == nullptr) continue;
        const int32_t type = ToInt(item->itemType);
        // Only a strictly lower type than the last one examined is looked at. For types 30, 30,
        // 20, 25, 10 the loop examines 30, 20 and 10.
        if (type >= lastType) continue;
        lastType = type;
        if (item->itemType == ItemType::WaterMap) {
            haveWaterMap = true;
            // The cell where water is picked up gets no hit itself; hits begin with the next cell.
            return;
        }
        const ItemHitData* data = HitManager::getItemHitData(item->itemType, item->itemStage());
        if (data == nullptr) continue;
        if (data->downRating < waterRating) continue;
        // A blocked cell leaves the flag off, but a later wet cell can still turn it on.
        return;
    }
}

void WaterMatchLogicExtHandler::MatchCells(const std::vector<GameCell*>& cells) {
    hitGuid = HitManager::GenHashCode();
    hitProperty = HitProperty(HitSource::Match, ColorType::None, HitSource::None, -1);
    // Cleared for each match, so a handler used again does not carry water over from an earlier
    // wet match.
    haveWaterMap = false;
    for (GameCell* cell : cells)
        if (cell != nullptr && cell->isWater()) {
            haveWaterMap = true;
            break;
        }
}

void WaterMatchLogicExtHandler::MatchItemBefore(Item* item) {
    if (haveWaterMap && item != nullptr) HitManager::execHitInfo(3004, item->getRowCol(), hitProperty, hitGuid);
}

void WaterSwapLogicExtHandler::SetExtraParams(const ISwapLogicExtParams* params) {
    const auto* swap = dynamic_cast<const SwapLogicExtParam*>(params);
    // Null or another parameter type leaves the handler in the mode that tests both directions
    // without regard to matches.
    if (swap == nullptr) return;
    handleOneMatch = true;
    matchType1 = swap->matchType1;
    matchType2 = swap->matchType2;
}

void WaterSwapLogicExtHandler::SwapItemAfter(GameCell* cell1, GameCell* cell2) {
    if (cell1 == nullptr || cell2 == nullptr) return;
    const HitProperty prop(HitSource::Swap, ColorType::None, HitSource::None, -1);
    auto wet = [&](GameCell* to) { HitManager::execHitInfo(3004, to->getRowCol(), prop, HitManager::GenHashCode()); };
    if (handleOneMatch) {
        // The pieces have already changed places: the one now in cell2 came from cell1, so cell1's
        // water travels to cell2, and matchType2 is that piece's match.
        if (matchType2 != MatchType::None && cell1->isWater() && !cell2->isEmpty()) wet(cell2);
        if (matchType1 == MatchType::None) return;
    } else if (cell1->isWater() && !cell2->isEmpty()) {
        wet(cell2);
    }
    if (cell2->isWater() && !cell1->isEmpty()) wet(cell1);
}

namespace {
class WalkerWaterHookHandler final : public IWalkerWaterHook {
public:
    WalkerWaterHookHandler() {
        // A local is enough, because SetExtraParams looks only at the type and keeps no pointer.
        // SwapItem does not touch forceHit, so the setting lasts when a walk begins.
        ForceHitExtParam force;
        handler_.SetExtraParams(&force);
    }
    void SwapItem(Item* item1, Item* item2) override { handler_.SwapItem(item1, item2); }
    void BeforeHitCell(GameCell* cell) override { handler_.BeforeHitCell(cell); }

private:
    WaterHalfLineLogicExtHandler handler_;
};
}  // namespace

void InstallWalkerWaterHook() {
    // Each call of the maker builds a new handler, so water picked up by one is not seen by
    // another.
    WalkerWaterHook::SetMaker([] { return std::make_unique<WalkerWaterHookHandler>(); });
}

}  // namespace Core
