/*
 * Carries out hits on one-cell parts that together form a book case, a cupboard or a rose
 * conveyor. A hit enters through execItemLogic, which raises the game events, runs the base logic
 * and then calls the part's destroy check. That check tells the piece's group about the hit and
 * afterwards reads the group's lists to decide whether the whole piece goes. Book case and rose
 * parts find their groups through groupId, while cupboard parts share one group object and pass it
 * their groupIndex. Parts come from pools, so init and reuse have to leave no state behind from an
 * earlier use.
 */
#include "match3/items/multi_part_items.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/move_game_item_action.h"
#include "match3/core/base_state.h"
#include "match3/items/item_group.h"

namespace Core {

namespace {
// Removal calls need a hit argument although no hit caused them, so both sources and the colour
// are None.
const HitProperty kPieceGone(HitSource::None, ColorType::None, HitSource::None, -1);

// A group has to match in both indexID and type to be returned. If the logic, the group store or
// the kind is missing, the result is empty and the callers' loops simply do nothing.
template <class G>
std::vector<G*> GroupsOf(EItemGroup kind, int32_t groupId) {
    std::vector<G*> out;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->itemGroups == nullptr) return out;
    const std::vector<ItemGroup*>* all = logic->itemGroups->GetItemGroupByGroupType(kind);
    if (all == nullptr) return out;
    for (ItemGroup* g : *all)
        if (g != nullptr && g->indexID == groupId)
            if (auto* typed = dynamic_cast<G*>(g)) out.push_back(typed);
    return out;
}

// Asks whether the level has a group of this kind, whatever its id; checkConveyorDestroy needs
// that for a part which no group lists.
bool HasGroupsOf(EItemGroup kind) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->itemGroups == nullptr) return false;
    const std::vector<ItemGroup*>* all = logic->itemGroups->GetItemGroupByGroupType(kind);
    return all != nullptr && !all->empty();
}

template <class P>
bool Contains(const std::vector<P*>& list, const P* part) {
    return std::find(list.begin(), list.end(), part) != list.end();
}

// An empty list counts as spent. Callers rely on this: once a group has dropped its last spent
// part, its live list is empty and the piece has to go.
template <class P>
bool AllSpent(const std::vector<P*>& list) {
    return std::all_of(list.begin(), list.end(), [](const P* p) { return p->level() < 1; });
}

// Every part of the piece leaves its cell at once; a copy of the list, since
// a group may drop parts while they go.
template <class P>
void DestroyAll(const std::vector<P*>& parts) {
    // The shared pointers also keep each part alive until the loop is over, even if destroying one
    // part releases another.
    std::vector<std::shared_ptr<Item>> keep;
    // Parts already marked Destroy are left out, so a second pass over the same list does not
    // remove them twice.
    for (P* p : parts)
        if (p != nullptr && !p->containStatus(GameItemStatus::Destroy)) keep.push_back(p->self());
    for (const auto& p : keep) p->RunDestroy(kPieceGone, false, true);
}

void AppendCells(const std::vector<RowCol>& from, std::vector<RowCol>& to) { to.insert(to.end(), from.begin(), from.end()); }
}  // namespace

// ---- book case ----------------------------------------------------------------------------------

std::shared_ptr<Item> BookCaseItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // The level is coded in the id: 283 - 281 gives level 2. Nothing is clamped here, so the id
    // must already be in the range.
    return getItem(row, col, dataId - 281);
}

std::shared_ptr<BookCaseItem> BookCaseItem::getItem(int32_t row, int32_t col, int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, false);
    return item;
}

void BookCaseItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    // Starting at the full level lets a Cat hit that comes first count all of the part's levels.
    lastHitLevel = level;
    PooledItem::init(row, col, level, isCloneItem);
}

void BookCaseItem::initCopy(BookCaseItem& copy) const {
    // init has to run first, because it sets lastHitLevel to the current level and the source's
    // own value must replace that afterwards.
    copy.init(row(), col(), level(), true);
    copy.aroundDirs = aroundDirs;
    copy.groupId = groupId;
    copy.lastHitLevel = lastHitLevel;
}

// A part at either end of the path gets one neighbour and an inner part gets two. A path of fewer
// than two cells, or one that does not contain this part, leaves aroundDirs at None.
void BookCaseItem::initItemDir(std::span<const RowCol> path) {
    std::vector<RowCol> neighbours;
    const std::size_t n = path.size();
    if (n >= 2) {
        auto it = std::find(path.begin(), path.end(), getRowCol());
        if (it != path.end()) {
            const std::size_t i = static_cast<std::size_t>(it - path.begin());
            if (i > 0) neighbours.push_back(path[i - 1]);
            if (i + 1 < n) neighbours.push_back(path[i + 1]);
        }
    }
    aroundDirs = getItemDir(neighbours);
}

// Rows grow downwards, so row - 1 is Top. Only cells that share a side set a bit; a diagonal or
// distant entry in the list adds nothing.
AroundDir BookCaseItem::getItemDir(const std::vector<RowCol>& neighbours) const {
    auto has = [&](int32_t r, int32_t c) {
        return std::find(neighbours.begin(), neighbours.end(), RowCol(r, c)) != neighbours.end();
    };
    int32_t mask = 0;
    if (has(row() - 1, col())) mask |= static_cast<int32_t>(AroundDir::Top);
    if (has(row() + 1, col())) mask |= static_cast<int32_t>(AroundDir::Bottom);
    if (has(row(), col() - 1)) mask |= static_cast<int32_t>(AroundDir::Left);
    if (has(row(), col() + 1)) mask |= static_cast<int32_t>(AroundDir::Right);
    return static_cast<AroundDir>(mask);
}

void BookCaseItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells, static_cast<int32_t>(aroundDirs));
    GameItem::GetViewData();
}

std::vector<IBookCaseItemGroup*> BookCaseItem::groups() const {
    return GroupsOf<IBookCaseItemGroup>(EItemGroup::EIBookCase, groupId);
}

// The level has already been lowered when this runs, while lastHitLevel still holds the value from
// before the hit.
void BookCaseItem::execItemLogic(HitProperty hitProperty) {
    std::shared_ptr<Item> keep = self();
    // This must be paired with the recycleLockSub at the end, so an early return between the two
    // would leave the lock held.
    recycleLockAdd();  // the piece may go inside this step
    if (GameLogic* logic = GameLogic::Instance) {
        // A Cat hit takes all remaining levels at once and reports one event for each: a part last
        // seen at level 3 raises three. Other hits raise one.
        const int32_t times = hitProperty.hitSource == HitSource::Cat ? lastHitLevel : 1;
        for (int32_t i = 0; i < times; ++i) logic->gameEvents.onItemDestroy(this);
    }
    GameItem::execItemLogic(hitProperty);
    checkBoardDestroy();
    // Updated only after the events have used the old value. A level 3 part hit once stores 2
    // here, so a later Cat hit reports two events.
    lastHitLevel = level();
    recycleLockSub();
}

// The group hears of a spent part before its live list is read; in the reverse order the decision
// would rest on a list from before the hit.
void BookCaseItem::checkBoardDestroy() {
    bool claimed = false;
    for (IBookCaseItemGroup* group : groups()) {
        if (level() == 0) group->onBookCaseHit(this);
        // groupId is 0 by default, so a part without a group can still match a group whose indexID
        // is 0. Only a group that lists the part may claim it.
        if (!Contains(group->fullList(), this)) continue;
        claimed = true;
        if (AllSpent(group->liveList())) DestroyAll(group->fullList());
    }
    // A spent part that no group claims has no piece to wait for and goes alone.
    if (!claimed && level() == 0 && !containStatus(GameItemStatus::Destroy)) RunDestroy(kPieceGone, false, true);
}

// Only sets the mark, which DestroyAll and checkBoardDestroy test to avoid removing a part twice.
void BookCaseItem::execDestroy(HitProperty) { SetCurItemStatus(GameItemStatus::Destroy); }

// A part with levels left scores on its own cell, a spent one on the cells of the piece's live
// parts. Cells are appended, so what the caller already collected stays.
void BookCaseItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    if (level() != 0) {
        cells.push_back(getRowCol());
        return;
    }
    std::vector<RowCol> live;
    for (IBookCaseItemGroup* group : groups())
        for (BookCaseItem* p : group->liveList()) live.push_back(p->getRowCol());
    AppendCells(live, cells);
}

// The factor doubles when the live parts have exactly one level left between them: levels 1 and 0
// give 2, levels 1 and 1 give 1. Only the first matching group is counted, and without a group the
// factor stays 1.
void BookCaseItem::LevelSubIncome(int32_t& levelFactor, std::string& entryName) const {
    levelFactor = 1;
    entryName = "BookCase_Decay";
    for (IBookCaseItemGroup* group : groups()) {
        int32_t sum = 0;
        for (const BookCaseItem* p : group->liveList()) sum += p->level();
        if (sum == 1) levelFactor = 2;
        break;
    }
}

void BookCaseItem::reuse() {
    aroundDirs = AroundDir::None;
    groupId = 0;
    lastHitLevel = 0;
    GameItem::reuse();
}

// ---- cupboard -----------------------------------------------------------------------------------

namespace {
// Only the first registered group is used, since it answers for the different cupboards by index.
// The result is null if there is none or it has another type.
ICupBoardItemGroup* CupBoardGroup() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->itemGroups == nullptr) return nullptr;
    const std::vector<ItemGroup*>* all = logic->itemGroups->GetItemGroupByGroupType(EItemGroup::EIGCupBoard);
    if (all == nullptr || all->empty()) return nullptr;
    return dynamic_cast<ICupBoardItemGroup*>(all->front());
}
}  // namespace

std::shared_ptr<Item> CupBoardItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, false);
}

std::shared_ptr<CupBoardItem> CupBoardItem::GetItem(int32_t row, int32_t col, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, isCloneItem);
    return item;
}

void CupBoardItem::init(int32_t row, int32_t col, bool isCloneItem) {
    groupIndex = 0;
    PooledItem::init(row, col, 1, isCloneItem);
}

void CupBoardItem::initCopy(CupBoardItem& copy) const {
    // init resets groupIndex to 0, so the index has to be copied after it.
    copy.init(row(), col(), true);
    copy.groupIndex = groupIndex;
}

// Tests the Destroy mark and not the level, so a spent part still counts as connected while it
// waits for the rest of its cupboard.
bool CupBoardItem::isValidCupBoardItem(int32_t r, int32_t c) const {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic != nullptr ? logic->getCell(r, c) : nullptr;
    if (cell == nullptr || cell->isEmpty()) return false;
    auto* other = dynamic_cast<const CupBoardItem*>(cell->item());
    return other != nullptr && other->groupIndex == groupIndex && !other->isStatus(GameItemStatus::Destroy);
}

int32_t CupBoardItem::getAroundDir() const {
    struct N {
        int32_t dr, dc;
        AroundDir bit;
    };
    // Offsets are row first, then column, so {1, -1} is the cell below and to the left.
    static constexpr N kAll[8] = {{-1, 0, AroundDir::Top},        {1, 0, AroundDir::Bottom},
                                  {0, -1, AroundDir::Left},       {0, 1, AroundDir::Right},
                                  {-1, -1, AroundDir::Left_Top},  {1, -1, AroundDir::Left_Bottom},
                                  {-1, 1, AroundDir::Right_Top},  {1, 1, AroundDir::Right_Bottom}};
    int32_t mask = 0;
    for (const N& n : kAll)
        if (isValidCupBoardItem(row() + n.dr, col() + n.dc)) mask |= static_cast<int32_t>(n.bit);
    return mask;
}

void CupBoardItem::GetViewData() {
    // Worked out afresh on each call and not stored, so the sides follow neighbours that have
    // since gone.
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells, getAroundDir());
    GameItem::GetViewData();
}

// Reports onItemHit and not onItemDestroy, so goals see cupboard hits through a different event
// than book case hits.
void CupBoardItem::execItemLogic(HitProperty hitProperty) {
    std::shared_ptr<Item> keep = self();
    recycleLockAdd();
    if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemHit(this);
    GameItem::execItemLogic(hitProperty);
    checkBoardDestroy();
    recycleLockSub();
}

// Unlike a book case part, a cupboard part has no way to go alone: without a group, or with an
// index the group does not know, it stays on the board at level 0.
void CupBoardItem::checkBoardDestroy() {
    ICupBoardItemGroup* group = CupBoardGroup();
    if (group == nullptr) return;
    group->OnCupBoardItemHit(groupIndex, this);
    const std::vector<CupBoardItem*>* parts = group->getGroupItems(groupIndex);
    if (parts == nullptr) return;
    // The full list is tested here, so the outcome depends on the parts' levels and not on how the
    // group keeps its alive list.
    if (AllSpent(*parts)) DestroyAll(*parts);
}

void CupBoardItem::execDestroy(HitProperty) { SetCurItemStatus(GameItemStatus::Destroy); }

void CupBoardItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    if (level() != 0) {
        cells.push_back(getRowCol());
        return;
    }
    ICupBoardItemGroup* group = CupBoardGroup();
    const std::vector<CupBoardItem*>* alive = group != nullptr ? group->getAliveItems(groupIndex) : nullptr;
    if (alive == nullptr) return;
    for (const CupBoardItem* p : *alive) cells.push_back(p->getRowCol());
}

void CupBoardItem::reuse() {
    groupIndex = 0;
    GameItem::reuse();
}

// ---- rose conveyor ------------------------------------------------------------------------------

std::shared_ptr<Item> RoseConveyorItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, 2);
}

std::shared_ptr<RoseConveyorItem> RoseConveyorItem::getItem(int32_t row, int32_t col, int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, false);
    return item;
}

void RoseConveyorItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    lastHitLevel = level;
    _isSetStableEnd = false;
    PooledItem::init(row, col, level, isCloneItem);
}

void RoseConveyorItem::initCopy(RoseConveyorItem& copy) const {
    // The copy does not take over _isSetStableEnd; init leaves it false, so the clone can still
    // report a step.
    copy.init(row(), col(), level(), true);
    copy.groupId = groupId;
    copy.lastHitLevel = lastHitLevel;
}

// Hits reach the group through groupId, whereas step reports use m_itemGroup(). Both must lead to
// the same piece.
std::vector<IRoseConveyorItemGroup*> RoseConveyorItem::groups() const {
    return GroupsOf<IRoseConveyorItemGroup>(EItemGroup::EIGRoseConveyor, groupId);
}

void RoseConveyorItem::setViewDataBase() {
    // The view's index starts at 1, so group 0 is stored as 1. A part without a group writes no
    // entry.
    if (m_itemGroup() != nullptr)
        viewDatabases.AddValue(ViewDatabasesKey::RoseConveyorGroupIndex, m_itemGroup()->indexID + 1);
}

// Gives the cell one step behind for a given direction. The default is also a real board position,
// so callers should pass one of the four direction constants.
RowCol RoseConveyorItem::GetMoveFromRowCol(int32_t row, int32_t col, int32_t direction) {
    switch (direction) {
        case LeftToRight: return RowCol(row, col - 1);
        case RightToLeft: return RowCol(row, col + 1);
        case TopToBottom: return RowCol(row - 1, col);
        case BottomToTop: return RowCol(row + 1, col);
        default: return RowCol(0, 0);
    }
}

RowCol RoseConveyorItem::GetMoveToRowCol(int32_t row, int32_t col, int32_t direction) {
    switch (direction) {
        case LeftToRight: return RowCol(row, col + 1);
        case RightToLeft: return RowCol(row, col - 1);
        case TopToBottom: return RowCol(row + 1, col);
        case BottomToTop: return RowCol(row - 1, col);
        default: return RowCol(0, 0);
    }
}

// The flag is set before the call, so a report that leads back here ends at once. moveCell does
// not clear it, so a later step is reported only if it has been reset in between.
void RoseConveyorItem::reportStepEnd() {
    if (_isSetStableEnd) return;
    _isSetStableEnd = true;
    if (ItemGroup* group = m_itemGroup()) group->ItemNoticeGroup(this, StableExeState::ESESExeEnd);
}

void RoseConveyorItem::moveCell(RowCol from, RowCol to, bool isEnd, int32_t fromDir, int32_t toDir) {
    GameLogic* logic = GameLogic::Instance;
    // The groups step their parts in the stable phase, whose state is the current one.
    BaseState* state = logic != nullptr ? logic->getCurrentState() : nullptr;
    // Without a current state nothing is queued, and no step end is reported either.
    if (state == nullptr) return;
    MoveGameItemAction::moveParam p;
    p.moveItem = this;
    p.toCell = logic->getCell(to.row, to.col);
    p.fromCell = logic->getCell(from.row, from.col);
    p.duration = GameLogic::TimeToFrame(GameLogic::GetCustomData(ItemType::RoseConveyor, "AnimationTime"));
    if (isEnd) {
        p.moveInMask = true;
        // On a wrap the part slides out past the last cell and in from before the first. Going
        // left to right from (0,2) to (0,0), the exit is (0,3) and the entry (0,-1). Note the
        // pairing: toDir applies to the cell being left, fromDir to the cell being entered.
        const RowCol exit = GetMoveToRowCol(from.row, from.col, toDir);
        const RowCol entry = GetMoveFromRowCol(to.row, to.col, fromDir);
        p.fromCellEndXy = logic->getXY(exit.row, exit.col);
        p.toCellStartXy = logic->getXY(entry.row, entry.col);
    }
    // The callback runs later, when the move is over, so it holds a shared pointer to keep the
    // part alive until then.
    auto keep = std::static_pointer_cast<RoseConveyorItem>(self());
    state->addAction(MoveGameItemAction::getAction(state, p),
                     [keep] {
                         keep->pulse(ItemState::OnFly);
                         keep->reportStepEnd();
                     },
                     this);
}

void RoseConveyorItem::execItemLogic(HitProperty hitProperty) {
    std::shared_ptr<Item> keep = self();
    recycleLockAdd();
    // Raised only when the part is spent: a level 2 part hit twice gives one event. It comes
    // before the removal, while the part is still in place.
    if (GameLogic* logic = GameLogic::Instance; logic != nullptr && level() == 0) logic->gameEvents.onItemDestroy(this);
    GameItem::execItemLogic(hitProperty);
    checkConveyorDestroy();
    lastHitLevel = level();
    recycleLockSub();
}

void RoseConveyorItem::checkConveyorDestroy() {
    // Takes out parts, backs and quads alike: logic, view, then destroy(). The local pointer keeps
    // the item alive through all three calls, and items already marked Destroy are skipped.
    auto gone = [](Item* item) {
        if (item == nullptr || item->containStatus(GameItemStatus::Destroy)) return;
        std::shared_ptr<Item> keep = item->self();
        item->execDestroyLogic(kPieceGone, false, true);
        item->execDestroyView(kPieceGone);
        item->destroy();
    };
    bool claimed = false;
    for (IRoseConveyorItemGroup* group : groups()) {
        if (level() == 0) group->RemoveDestroyedConveyorItem(this);
        if (!Contains(group->fullList(), this)) continue;
        claimed = true;
        if (AllSpent(group->liveList())) {
            // All three lists are copied before the first removal, because a group may change its
            // own lists while its items go.
            const std::vector<RoseConveyorItem*> parts = group->fullList();
            const std::vector<Item*> backs = group->roseBackItems();
            const std::vector<Item*> quads = group->roseQuadItems();
            for (RoseConveyorItem* p : parts) gone(p);
            for (Item* b : backs) gone(b);
            for (Item* q : quads) gone(q);
        } else {
            // Reached by a hit that leaves the piece standing, also when this part itself has just
            // been spent.
            group->onRoseConveyorHit();
        }
    }
    if (claimed || level() != 0) return;
    // Fetched before the part goes, since it may have no cell to ask for afterwards.
    GameCell* cell = getCell();
    gone(this);
    if (cell != nullptr && HasGroupsOf(EItemGroup::EIGRoseConveyor))
        if (Item* back = cell->getItemByType(ItemType::RoseBack)) gone(back);
}

void RoseConveyorItem::execDestroy(HitProperty) {
    SetCurItemStatus(GameItemStatus::Destroy);
    // A part that dies in mid-step still reports its end, so the group is not left waiting for it.
    // The flag turns a later report from the move's callback into nothing.
    reportStepEnd();
}

void RoseConveyorItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    if (level() != 0) {
        cells.push_back(getRowCol());
        return;
    }
    for (IRoseConveyorItemGroup* group : groups())
        for (RoseConveyorItem* p : group->liveList()) cells.push_back(p->getRowCol());
}

// Same rule as for the book case. As parts start at level 2, a single untouched part still gives
// 1, and the factor doubles only after its next to last level is gone.
void RoseConveyorItem::LevelSubIncome(int32_t& levelFactor, std::string& entryName) const {
    levelFactor = 1;
    entryName = "RoseConveyor_Decay";
    for (IRoseConveyorItemGroup* group : groups()) {
        int32_t sum = 0;
        for (const RoseConveyorItem* p : group->liveList()) sum += p->level();
        if (sum == 1) levelFactor = 2;
        break;
    }
}

void RoseConveyorItem::reuse() {
    // Clearing groupId keeps a part taken from the pool again from looking up its former piece.
    groupId = 0;
    lastHitLevel = 0;
    _isSetStableEnd = false;
    GameItem::reuse();
}

}  // namespace Core
