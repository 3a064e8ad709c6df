/*
 * Sends toys, owls and eggs from broken boxes to other cells of the board. A hit arrives in
 * execItemLogic, which picks target cells, reserves them with isSplitCell, records them in the
 * box's view data and schedules the landings. A landing runs later in an OnFallMatchState
 * callback: it puts the item in the cell, or destroys it if a blocker is there by then, and lifts
 * the reservation. When not even a first target is found, items are counted for the goal on the
 * spot. The toy maker shares ToyRelease with the toy and owl boxes, while the egg box runs its own
 * loop over the layers lost.
 */
#include "match3/items/release_box_items.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/items/chicken_items.h"
#include "match3/items/collect_items.h"
#include "match3/items/color_item.h"
#include "match3/items/split_placement.h"

namespace Core {

namespace {
float FlightSeconds(RowCol from, RowCol to) { return GameLogic::OriFrameToTime(SplitPlacement::FlightFrames(from, to)); }

// A landed item that finds a blocker in its cell never enters the board.
bool Blocked(const GameCell* cell) {
    // An empty cell is free, and so is one holding a ColorItem or a class derived from it; the
    // landing then replaces that piece.
    const GameItem* g = cell->item();
    return g != nullptr && dynamic_cast<const ColorItem*>(g) == nullptr;
}

// Counted for its goal at once and released.
void CountAtOnce(const std::shared_ptr<GameItem>& item) {
    // The event goes out before the status change and destroy(), so listeners get the item as it
    // was made. With no GameLogic it is released uncounted.
    if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemDestroy(item.get());
    item->SetCurItemStatus(GameItemStatus::Destroy, true);
    item->destroy();
}
}  // namespace

// ---- toys and owls ------------------------------------------------------------------------------

GameCell* ToyRelease::getToySplitPosition(GameItem* box, const char* rowTag, const char* shuffleTag) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return nullptr;
    // If both ends are included, the start row is 0 for five draws in ten, 2 for three and 3 for
    // two. The number is drawn before the candidates are known, so it is used up even when null is
    // returned.
    const int32_t r = logic->rand(1, 10, rowTag);
    const int32_t first = r <= 5 ? 0 : r <= 8 ? 2 : 3;
    std::optional<std::vector<RowCol>> found = logic->GetSplitRowColList(box->getRowCol(), -1);
    if (!found || found->empty()) return nullptr;
    std::vector<RowCol> candidates = std::move(*found);
    logic->shuffle(candidates, shuffleTag);
    // The lowest value wins. Rows above the start row wrap behind the others: with first 2 and
    // matchMaxRow 8, row 1 counts as 10 and gives 1000, after row 8 with 800. An empty cell takes
    // off 9, less than the 100 between rows, so it wins within its row alone: 291 against 300 in
    // row 3.
    auto value = [&](RowCol p) {
        GameCell* cell = logic->getCell(p.row, p.col);
        const int32_t empty = cell != nullptr && cell->item() == nullptr ? 1 : 0;
        const int32_t row = p.row >= first ? p.row : p.row + logic->matchMaxRow + 1;
        return 100 * row - 9 * empty;
    };
    // Cells of equal value keep their shuffled order, so the choice among them stays random.
    std::stable_sort(candidates.begin(), candidates.end(), [&](RowCol a, RowCol b) { return value(a) < value(b); });
    return logic->getCell(candidates.front().row, candidates.front().col);
}

std::shared_ptr<GameItem> ToyRelease::createItem(GameItem* box, std::vector<RowCol>& targets) const {
    GameCell* cell = getToySplitPosition(box, rowTag, shuffleTag);
    if (cell == nullptr) return nullptr;
    const RowCol target(cell->row, cell->col);
    targets.push_back(target);
    std::shared_ptr<GameItem> item;
    if (owls)
        item = OwlItem::GetItem(target.row, target.col, box->level(), true, false);
    else
        item = ToyItem::GetItem(target.row, target.col);
    const float hold = GameLogic::GetCustomData(ItemType::ToyBox, "ForbidCellTime");
    cell->temporaryForbidFall(hold);
    // Keeps the next step of Release from picking this cell again while the item is in flight.
    cell->isSplitCell = true;
    const bool initPulse = owls;
    // The callback shares ownership of the item, which keeps it alive in flight, and copies what
    // else it needs, so it uses neither the box nor this ToyRelease.
    SplitPlacement::OnFallMatchState(hold + FlightSeconds(box->getRowCol(), target), [item, cell, initPulse] {
        ViewBridge::CreateItemView(item.get());
        if (initPulse) item->initView();
        if (Blocked(cell)) {
            item->execDestroy(HitProperty());
            item->execDestroyView(HitProperty());
            item->destroy();
        } else {
            cell->replaceItem(item.get());
        }
        cell->isSplitCell = false;
    });
    return item;
}

// The targets list must come in empty, because its size is stored as the number sent. The loop
// ends at the first step without a cell: at step 0 one item is counted for the goal, at a later
// step the rest are dropped. With count 3 and two usable cells, two fly and the third is not
// counted.
void ToyRelease::Release(GameItem* box, int32_t count, bool createdEvents, std::vector<RowCol>& targets) const {
    GameLogic* logic = GameLogic::Instance;
    for (int32_t step = 0; step < count; ++step) {
        std::shared_ptr<GameItem> item = createItem(box, targets);
        if (item == nullptr) {
            if (step == 0) {
                std::shared_ptr<GameItem> counted;
                if (owls)
                    counted = OwlItem::GetItem(box->row(), box->col(), 1, true, false);
                else
                    counted = ToyItem::GetItem(box->row(), box->col());
                CountAtOnce(counted);
            }
            break;
        }
        if (createdEvents && step > 0 && logic != nullptr) logic->gameEvents.onItemCreate(item.get());
    }
    // Replaces the SplitNum stored by init with the number really sent, which can be 0.
    box->viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, static_cast<int32_t>(targets.size()));
    box->viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, targets);
}

std::shared_ptr<Item> ToyBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, dataId - 219, false);
}

std::shared_ptr<Item> OwlBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, dataId - 347, false);
}

// ---- toy maker ----------------------------------------------------------------------------------

std::shared_ptr<Item> ToyMakerItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                int32_t col) {
    int32_t level = 3;
    if (source == DataIdSource::UpDownProduce) level = dataId - 105;
    if (source == DataIdSource::Init) level = dataId - 382;
    return GetItem(row, col, level, false);
}

std::shared_ptr<ToyMakerItem> ToyMakerItem::GetItem(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, isCloneItem);
    return item;
}

void ToyMakerItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    PooledItem::init(row, col, level, isCloneItem);
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, SplitNum);
}

// Rebuilt on each call, so it follows the item as it moves. The pointer leads to this item's own
// member, whose content the next call or reuse() changes.
const std::vector<RowCol>* ToyMakerItem::GetWholeCellPos() const {
    wholeCellPos.assign(1, getRowCol());
    return &wholeCellPos;
}

void ToyMakerItem::execItemLogic(HitProperty hitProperty) {
    if (level() == 0) {
        _splitEndRowColList.clear();
        kRelease.Release(this, SplitNum, false, _splitEndRowColList);
    }
    GameItem::execItemLogic(hitProperty);
}

void ToyMakerItem::reuse() {
    _splitEndRowColList.clear();
    wholeCellPos.clear();
    GameItem::reuse();
}

// ---- egg box ------------------------------------------------------------------------------------

std::shared_ptr<Item> EggBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, dataId - 325, false);
}

std::shared_ptr<EggBoxItem> EggBoxItem::GetItem(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, isCloneItem);
    return item;
}

void EggBoxItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    initAt(row, col, 2, 2, level, isCloneItem);
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, SplitNum);
    // The baseline for the next hit. A clone passes through here too and starts from its source's
    // current level.
    preLevel = level;
    setItemStage(ItemStage::DefaultStage);
}

// The null returns come before any cell or list is changed, so the caller can fall back to chicks
// with nothing to undo.
std::shared_ptr<GameItem> EggBoxItem::createEggItem() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return nullptr;
    std::optional<std::vector<RowCol>> found = logic->GetSplitRowColList(getRowCol(), 1);
    if (!found || found->empty()) return nullptr;
    const RowCol target = found->front();
    GameCell* cell = logic->getCell(target.row, target.col);
    if (cell == nullptr) return nullptr;
    _splitEndRowColList.push_back(target);
    std::shared_ptr<GameItem> egg = ChickenEggItem::GetItem(target.row, target.col, false);
    const float wait = GameLogic::GetCustomData(ItemType::EggBox, "ForbidCellTime") + FlightSeconds(getRowCol(), target);
    cell->temporaryForbidFall(wait);
    cell->isSplitCell = true;
    SplitPlacement::OnFallMatchState(wait, [egg, cell] {
        ViewBridge::CreateItemView(egg.get());
        egg->initView();
        if (Blocked(cell))
            egg->RunDestroy(HitProperty(), false, false);
        else
            cell->replaceItem(egg.get());
        cell->isSplitCell = false;
    });
    return egg;
}

// Pays for each layer between preLevel and the new level. From 3 to 0, i runs 2, 1, 0 and asks for
// three eggs; from 5 to 2 it runs 4, 3, 2 and skips the 4, which leaves two.
void EggBoxItem::execItemLogic(HitProperty hitProperty) {
    GameItem::execItemLogic(hitProperty);
    const int32_t now = level();
    // In the loop the level reads -1 for the first layer and then the layer handled last, so
    // anything called from there sees these values.
    setLevel(-1);
    for (int32_t i = preLevel - 1; i >= now; --i) {
        if (i != 4) {
            // Cleared per layer so that each OnFly pulse finds one egg's target in the view data.
            _splitEndRowColList.clear();
            if (createEggItem() == nullptr) {
                for (int k = 0; k < 2; ++k) CountAtOnce(ChickenPoultItem::GetItem(row(), col(), false));
            } else {
                viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, 1);
                viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, _splitEndRowColList);
                pulse(ItemState::OnFly);
            }
        }
        setLevel(i);
    }
    setLevel(now);
    // Without this the next hit would pay for the same layers again.
    preLevel = now;
}

void EggBoxItem::reuse() {
    _splitEndRowColList.clear();
    preLevel = 0;
    MultiCellItem::reuse();
}

}  // namespace Core
