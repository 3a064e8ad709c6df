/*
 * Decides which two pieces may be swapped without a match, and fires the hits of such a swap. A
 * Five is looked at before other specials, because it accepts its own list of partner kinds.
 * CanSwap answers for one pair, while SwapKinds packs the same tests into bits for CanSwapKinds.
 * OnSwap does not ask CanSwap itself: it picks the hits from the two pieces, and a pair that fits
 * no case gets none.
 */
#include "match3/rules/swap_logic.h"

#include <algorithm>

#include "match3/bus/message_structs.h"
#include "match3/items/special_items.h"
#include "match3/items/game_item.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"

namespace Core {

namespace {

bool IsFive(const GameItem* item) { return item != nullptr && item->itemType == ItemType::Five; }

// Reads the item without a null check, so callers test for null first.
bool SwapsWithFive(const GameItem* item) {
    const auto& kinds = SwapLogic::ItemCanSwapWithFive();
    return std::find(kinds.begin(), kinds.end(), item->itemType) != kinds.end();
}

void Hit(int32_t hitId, GameItem* piece, HitSource source, ColorType color) {
    HitManager::execHitInfo(hitId, piece->getRowCol(), HitProperty(source, color, HitSource::None, -1),
                            HitManager::GenHitGuid());
}

}  // namespace

const std::vector<ItemType>& SwapLogic::ItemCanSwapWithFive() {
    static const std::vector<ItemType> kinds = {ItemType::Color, ItemType::Butterfly, ItemType::NewBalloon};
    return kinds;
}

bool SwapLogic::CanSwap(GameItem* piece1, GameItem* piece2) {
    if (piece1 == nullptr || piece2 == nullptr) return false;
    if (IsFive(piece1)) return piece2->isEffect() || SwapsWithFive(piece2);
    if (IsFive(piece2)) return piece1->isEffect() || SwapsWithFive(piece1);
    if (piece1->isEffect() && piece2->isEffect()) return true;
    if (piece1->isEffect() && piece2->IsCanSwapWithEffect()) return true;
    if (piece2->isEffect() && piece1->IsCanSwapWithEffect()) return true;
    return false;
}

// Must stay in step with CanSwap. A plain Color piece has at least bit 4, so against a Five (bit
// 1) CanSwapKinds finds 4 & (2 | 4) and answers true. Null gives 0, which can swap with nothing.
uint8_t SwapLogic::SwapKinds(const GameItem* piece) {
    if (piece == nullptr) return 0;
    uint8_t kinds = 0;
    if (IsFive(piece)) kinds |= kFive;
    if (piece->isEffect()) kinds |= kEffect;
    if (SwapsWithFive(piece)) kinds |= kSwapsWithFive;
    if (piece->IsCanSwapWithEffect()) kinds |= kCanSwapWithEffect;
    return kinds;
}

void SwapLogic::OnSwap(GameItem* piece1, GameItem* piece2, GameCell* cell1, GameCell* cell2) {
    GameItem* five = IsFive(piece1) ? piece1 : (IsFive(piece2) ? piece2 : nullptr);
    if (five != nullptr) {
        GameItem* partner = five == piece1 ? piece2 : piece1;
        if (partner != nullptr) {
            if (partner->isEffect()) {
                // Set before the hit, so the partner is already known when the hit runs. A partner
                // that is not a Five gets no hit of its own here.
                five->swapWithItem = partner;
                Hit(2005, five, HitSource::Swap, ColorType::None);
                if (IsFive(partner)) Hit(2005, partner, HitSource::EffectOnlySwap, ColorType::None);
            } else if (SwapsWithFive(partner)) {
                if (auto* bomb = dynamic_cast<FiveItem*>(five)) bomb->onSwapCells(cell1, cell2);
                Hit(2005, five, HitSource::Swap, partner->color());
            }
        }
        OnSwapItemStruct message;
        message.swapItem1Type = piece1 != nullptr ? piece1->itemType : ItemType::None;
        message.swapItem2Type = piece2 != nullptr ? piece2->itemType : ItemType::None;
        GameLogic::Instance->ProducerAddMessage(message);
        // Leaving here keeps a Five that is also an effect from being hit again by the cases
        // below.
        return;
    }
    if (piece1 != nullptr && piece2 != nullptr && piece1->isEffect() && piece2->isEffect()) {
        piece1->swapWithItem = piece2;
        Hit(2005, piece1, HitSource::Swap, ColorType::None);
        Hit(2005, piece2, HitSource::EffectOnlySwap, ColorType::None);
        return;
    }
    // An empty partner is accepted here, although CanSwap refuses null. Two effects have returned
    // above, so at most one of these two hits fires.
    if (piece1 != nullptr && piece1->isEffect() && (piece2 == nullptr || piece2->IsCanSwapWithEffect())) {
        Hit(2004, piece1, HitSource::Swap, ColorType::None);
    }
    if (piece2 != nullptr && piece2->isEffect() && (piece1 == nullptr || piece1->IsCanSwapWithEffect())) {
        Hit(2004, piece2, HitSource::Swap, ColorType::None);
    }
}

}  // namespace Core
