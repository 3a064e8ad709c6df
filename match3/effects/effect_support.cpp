/*
 * Supplies the effects' shared helpers, above all the pooled copies of the pieces they use.
 * MakeClone and Adopt wrap a piece in a holder, and the last Clone to go sends it back to its
 * pool. The holder also keeps the count that LiveClones reports.
 */
#include "match3/effects/effect_support.h"

#include <algorithm>
#include <cmath>

#include "match3/board/fall_action.h"
#include "runtime/pools/i_reusable.h"

namespace Core::Effects {

namespace {

int32_t& LiveCount() {
    static int32_t live = 0;
    return live;
}

struct CloneHolder {
    explicit CloneHolder(std::shared_ptr<Item> made) : item(std::move(made)) { ++LiveCount(); }
    ~CloneHolder() {
        --LiveCount();
        if (item != nullptr && item->pool != nullptr) item->pool->recycle(item);
    }
    CloneHolder(const CloneHolder&) = delete;
    CloneHolder& operator=(const CloneHolder&) = delete;
    std::shared_ptr<Item> item;
};

}  // namespace

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(float value) { return static_cast<int32_t>(std::nearbyint(value)); }

Clone MakeClone(Item* item) {
    if (item == nullptr) return nullptr;
    std::shared_ptr<Item> made = item->clone();
    GameItem* piece = made != nullptr ? made->asGameItem() : nullptr;
    if (piece == nullptr) return nullptr;
    auto holder = std::make_shared<CloneHolder>(std::move(made));
    // The aliasing constructor points at the piece but shares the holder's count, so dropping the
    // last Clone runs ~CloneHolder.
    return Clone(holder, piece);
}

Clone Adopt(std::shared_ptr<Item> item) {
    GameItem* piece = item != nullptr ? item->asGameItem() : nullptr;
    if (piece == nullptr) return nullptr;
    auto holder = std::make_shared<CloneHolder>(std::move(item));
    return Clone(holder, piece);
}

bool HasFallAction() {
    GameLogic* logic = Level();
    if (logic == nullptr || logic->fallMatchRunner == nullptr) return false;
    // An action already marked destroyed does not count, even while it is still listed.
    for (const auto& action : logic->fallMatchRunner->actions())
        if (dynamic_cast<const FallAction*>(action.get()) != nullptr && !action->destroyed) return true;
    return false;
}

std::function<void(const std::vector<GameCell*>&)>& HandleMatchHook() {
    static std::function<void(const std::vector<GameCell*>&)> hook;
    return hook;
}

void HandleMatch(const std::vector<GameCell*>& swapCells) {
    if (HandleMatchHook()) HandleMatchHook()(swapCells);
}

int32_t LiveClones() { return LiveCount(); }

// From centre (4,4), cells (4,6), (3,3) and (2,4) have squared distances 4, 2 and 4 and come out
// as (3,3), (2,4), (4,6).
void SortByDistance(std::vector<GameCell*>& cells, const RowCol& centre) {
    auto dist = [&](const GameCell* c) {
        const int32_t dr = c->row - centre.row, dc = c->col - centre.col;
        return dr * dr + dc * dc;
    };
    std::stable_sort(cells.begin(), cells.end(), [&](const GameCell* a, const GameCell* b) {
        const int32_t da = dist(a), db = dist(b);
        if (da != db) return da < db;
        if (a->row != b->row) return a->row < b->row;
        return a->col < b->col;
    });
}

// The item ends in None whatever state it had before.
void Pulse(Item* item, ItemState state) {
    if (item == nullptr) return;
    item->setItemState(state);
    item->setItemState(ItemState::None);
}

}  // namespace Core::Effects
