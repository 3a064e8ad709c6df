/*
 * Carries out the split of hens and eggs and the landing of their young. A dying parent asks the
 * board for target cells, reserves each one and schedules a landing there; the landing either puts
 * the child on the cell or destroys it on the spot so that it still counts. If the board offers no
 * cells, the chicks the parent stands for are reported at once. The parent's view and object
 * outlive its logical death by the same forbid time, each through its own timer.
 */
#include "match3/items/chicken_items.h"

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/level_mode.h"
#include "match3/board/view_bridge.h"
#include "match3/items/split_placement.h"

namespace Core {

namespace {
// A young one that lands: it takes an empty cell or a plain piece's, else it is counted where it fell.
template <class Child>
void LandChild(GameCell* cell) {
    // Ends the mark that ScheduleChild put on the cell when the flight began.
    cell->isSplitCell = false;
    std::shared_ptr<Child> child = Child::GetItem(cell->row, cell->col, false);
    ViewBridge::CreateItemView(child.get());
    child->initView();
    if (SplitPlacement::TakesProduct(cell))
        cell->replaceItem(child.get());
    else
        child->RunDestroy(HitProperty(HitSource::None, ColorType::None, HitSource::None, -1), false, false);
}

// Reserves the cell now and runs the landing later. The landing is passed as a plain function, so
// hens and eggs share this code and differ only in the child type. Without a board or a cell at
// the position nothing is reserved or scheduled.
void ScheduleChild(RowCol at, float duration, void (*land)(GameCell*)) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic != nullptr ? logic->getCell(at) : nullptr;
    if (cell == nullptr) return;
    // The hold lasts exactly as long as the flight, so the cell is kept for the child until it
    // lands.
    cell->temporaryForbid(duration);
    cell->isSplitCell = true;
    SplitPlacement::OnFallMatchState(duration, [cell, land] { land(cell); });
}
}  // namespace

template <class Self, ItemType Type>
void SplittingItem<Self, Type>::init(int32_t row, int32_t col, bool isCloneItem) {
    this->PooledItem<Self, Type>::init(row, col, 1, isCloneItem);
    // A pooled object may still carry the list from its last life. With no board execDestroy does
    // not assign a new one, and an old list would be taken for valid targets.
    splitEndRowColList.reset();
    this->viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, splitNum);
}

template <class Self, ItemType Type>
float SplittingItem<Self, Type>::forbidTime() const {
    // Looked up by item type, so the hen and the egg each have their own time.
    return GameLogic::GetCustomData(Type, "ForbidCellTime");
}

template <class Self, ItemType Type>
void SplittingItem<Self, Type>::execDestroy(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr) splitEndRowColList = logic->GetSplitRowColList(this->getRowCol(), splitNum);
    if (splitEndRowColList) {
        // Each child lands after the forbid time plus its own flight, with frames turned into
        // seconds at 60 a second: a flight of 12 frames adds 0.2. Young sent to different
        // distances can therefore land at different times.
        this->viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, *splitEndRowColList);
        const float forbid = forbidTime();
        for (RowCol cell : *splitEndRowColList)
            scheduleChild(cell,
                          forbid + static_cast<float>(SplitPlacement::FlightFrames(this->getRowCol(), cell)) / 60.0f);
        if (GameCell* own = this->getCell()) own->temporaryForbid(forbid);
    } else if (logic != nullptr) {
        // No room: the chicks count for the goal at once.
        for (int32_t i = 0; i < chicksIfNoRoom(); ++i) {
            // A hen stands for 4 chicks (two eggs of two chicks each), an egg for 2.
            std::shared_ptr<ChickenPoultItem> chick = ChickenPoultItem::GetItem(this->row(), this->col(), false);
            // These chicks never enter a cell, so the event is raised by hand before the object is
            // given up.
            logic->gameEvents.onItemDestroy(chick.get());
            chick->SetCurItemStatus(GameItemStatus::Destroy);
            chick->destroy();
        }
    }
    GameItem::execDestroy(hitProperty);
}

template <class Self, ItemType Type>
void SplittingItem<Self, Type>::execDestroyView(HitProperty) {
    this->setItemState(ItemState::OnDestroy);
    this->setItemState(ItemState::None);
    // The delayed call keeps the hash and not the item, so it does not depend on whether the
    // object has gone back to the pool by then.
    const int32_t hash = this->GetHashCode();
    SplitPlacement::OnLogicRunner(forbidTime(), [hash] { ViewBridge::RemoveItemView(hash); });
}

template <class Self, ItemType Type>
void SplittingItem<Self, Type>::destroy() {
    // The shared pointer held by the callback keeps the object alive until the delay is over.
    std::shared_ptr<Item> keep = this->self();
    // The base version is named explicitly. A virtual call would come back to this override and
    // schedule another delay, without end.
    SplitPlacement::OnFallMatchState(forbidTime(), [keep] { static_cast<Self*>(keep.get())->GameItem::destroy(); });
}

// The template bodies are in this source file, so both users are instantiated here; another
// splitting piece would need its own line to link.
template class SplittingItem<ChickenHenItem, ItemType::Hen>;
template class SplittingItem<ChickenEggItem, ItemType::Egg>;

// ---- hen and egg --------------------------------------------------------------------------------

std::shared_ptr<Item> ChickenHenItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, false);
}

std::shared_ptr<ChickenHenItem> ChickenHenItem::GetItem(int32_t row, int32_t col, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, isCloneItem);
    return item;
}

void ChickenHenItem::createEggItem(RowCol cell, float duration) {
    ScheduleChild(cell, duration, &LandChild<ChickenEggItem>);
}

std::shared_ptr<Item> ChickenEggItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, false);
}

std::shared_ptr<ChickenEggItem> ChickenEggItem::GetItem(int32_t row, int32_t col, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, isCloneItem);
    return item;
}

void ChickenEggItem::createPoultItem(RowCol cell, float duration) {
    ScheduleChild(cell, duration, &LandChild<ChickenPoultItem>);
}

// ---- chick --------------------------------------------------------------------------------------

std::shared_ptr<Item> ChickenPoultItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, false);
}

std::shared_ptr<ChickenPoultItem> ChickenPoultItem::GetItem(int32_t row, int32_t col, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, 1, isCloneItem);
    return item;
}

void ChickenPoultItem::refreshTargetFlag() {
    // With no board or no level mode the flag is 0.
    GameLogic* logic = GameLogic::Instance;
    const bool target = logic != nullptr && logic->levelMode != nullptr && logic->levelMode->isTargetItem(this);
    // Written directly: the flag travels with the view data being gathered.
    m_firstCustomData = target ? 1 : 0;
}

void ChickenPoultItem::GetViewData() {
    // The flag has to be set before the base gathers the view data, or the view would get the old
    // value.
    refreshTargetFlag();
    GameItem::GetViewData();
}

void ChickenPoultItem::execDestroyView(HitProperty hitProperty) {
    // Asked again at death, because the goal may have changed since the view data was last
    // gathered.
    refreshTargetFlag();
    GameItem::execDestroyView(hitProperty);
}

}  // namespace Core
