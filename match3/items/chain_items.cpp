#include "match3/items/chain_items.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/items/item_group.h"
#include "match3/items/split_placement.h"

namespace Core {

namespace {
GameCell* CellAt(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr ? logic->getCell(row, col) : nullptr;
}

bool TopForbidsFall(int32_t row, int32_t col, ItemType chainType) {
    GameCell* above = CellAt(row - 1, col);
    GameItem* item = above != nullptr ? above->item() : nullptr;
    return item != nullptr && item->isForbidFall() && item->itemType != chainType;
}

struct Neighbour {
    int32_t dr, dc;
    AroundDir bit;
};
constexpr Neighbour kSides[4] = {
    {-1, 0, AroundDir::Top}, {1, 0, AroundDir::Bottom}, {0, -1, AroundDir::Left}, {0, 1, AroundDir::Right}};
constexpr Neighbour kCorners[4] = {{-1, -1, AroundDir::Left_Top},
                                   {1, -1, AroundDir::Left_Bottom},
                                   {-1, 1, AroundDir::Right_Top},
                                   {1, 1, AroundDir::Right_Bottom}};
}  // namespace

// ---- button walls and power links ---------------------------------------------------------------

template <class Self, ItemType Type>
void LinkedChainItem<Self, Type>::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    isForbid = false;
    this->PooledItem<Self, Type>::init(row, col, level, isCloneItem);
}

template <class Self, ItemType Type>
void LinkedChainItem<Self, Type>::initCopy(Self& copy) const {
    copy.init(this->row(), this->col(), this->level(), true);
    copy.aroundDirs = aroundDirs;
}

template <class Self, ItemType Type>
Self* LinkedChainItem<Self, Type>::getChainItem(int32_t row, int32_t col) {
    GameCell* cell = CellAt(row, col);
    GameItem* item = cell != nullptr ? cell->item() : nullptr;
    return item != nullptr && item->itemType == Type ? dynamic_cast<Self*>(item) : nullptr;
}

template <class Self, ItemType Type>
bool LinkedChainItem<Self, Type>::checkTopItemForbidFall(int32_t row, int32_t col) {
    return TopForbidsFall(row, col, Type);
}

template <class Self, ItemType Type>
void LinkedChainItem<Self, Type>::initItemDir() {
    aroundDirs = AroundDir::None;
    aroundDirs = getItemDir();
}

template <class Self, ItemType Type>
AroundDir LinkedChainItem<Self, Type>::getItemDir() const {
    if (linkNum == -1) return AroundDir::None;
    int32_t mask = 0;
    auto add = [&](const Neighbour& n) {
        Self* other = getChainItem(this->row() + n.dr, this->col() + n.dc);
        if (other != nullptr && other->linkNum == linkNum) mask |= static_cast<int32_t>(n.bit);
    };
    for (const Neighbour& n : kSides) add(n);
    if constexpr (Self::kDiagonals)
        for (const Neighbour& n : kCorners) add(n);
    return static_cast<AroundDir>(mask);
}

template <class Self, ItemType Type>
void LinkedChainItem<Self, Type>::GetViewData() {
    aroundDirs = getItemDir();
    this->viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells, static_cast<int32_t>(aroundDirs));
    GameItem::GetViewData();
}

template <class Self, ItemType Type>
void LinkedChainItem<Self, Type>::LevelSubIncome(int32_t& levelFactor, std::string& entryName) const {
    levelFactor = 6 - this->level();
    entryName = Self::IncomeName();
}

template <class Self, ItemType Type>
void LinkedChainItem<Self, Type>::execItemLogic(HitProperty hitProperty) {
    GameItem::execItemLogic(hitProperty);
    if (this->level() == 0) addForbidFall();
}

template <class Self, ItemType Type>
void LinkedChainItem<Self, Type>::execDestroy(HitProperty hitProperty) {
    // The step works from where and what the piece was when it died.
    const int32_t r = this->row(), c = this->col(), number = linkNum;
    auto keep = std::static_pointer_cast<Self>(this->self());
    SplitPlacement::OnFallMatchState(Self::StepDelay(), [keep, r, c, number] {
        noticeGroupExplode(r, c, number);
        keep->linkNum = -1;
    });
    GameItem::execDestroy(hitProperty);
    // With no step delay the fuse step has already run and cleared the number.
    checkColForbidEnd(number);
}

template <class Self, ItemType Type>
void LinkedChainItem<Self, Type>::noticeGroupExplode(int32_t row, int32_t col, int32_t number) {
    if (number == -1) return;
    for (int32_t dr = -1; dr <= 1; ++dr)
        for (int32_t dc = -1; dc <= 1; ++dc) {
            if (!Self::kDiagonals && dr != 0 && dc != 0) continue;
            Self* partner = getChainItem(row + dr, col + dc);
            if (partner == nullptr || partner->linkNum != number || partner->containStatus(GameItemStatus::Destroy))
                continue;
            HitManager::execHitInfo(3005, RowCol(row + dr, col + dc),
                                    HitProperty(HitSource::ButtonDestory, ColorType::None, HitSource::None, -1), 0);
        }
}

template <class Self, ItemType Type>
void LinkedChainItem<Self, Type>::addForbidFall() {
    GameLogic* logic = GameLogic::Instance;
    if (isForbid || logic == nullptr || linkNum == -1) return;
    for (int32_t r = logic->minRow; r <= logic->maxRow; ++r) {
        Self* piece = getChainItem(r, this->col());
        if (piece == nullptr || piece->linkNum != linkNum || piece->isForbid || checkTopItemForbidFall(r, this->col()))
            continue;
        GameCell* cell = logic->getCell(r, this->col());
        piece->isForbid = true;
        cell->forbidAdd();
        Self::Mark(cell) = linkNum;
    }
}

template <class Self, ItemType Type>
void LinkedChainItem<Self, Type>::checkColForbidEnd(int32_t number) {
    GameLogic* logic = GameLogic::Instance;
    // A piece of no chain holds nothing, and unmarked cells carry -1.
    if (logic == nullptr || number == -1) return;
    for (int32_t r = logic->minRow; r <= logic->maxRow; ++r) {
        Self* piece = getChainItem(r, this->col());
        if (piece != nullptr && piece != this && piece->linkNum == number) return;
    }
    for (int32_t r = logic->minRow; r <= logic->maxRow; ++r) {
        GameCell* cell = logic->getCell(r, this->col());
        if (cell == nullptr || Self::Mark(cell) != number) continue;
        cell->forbidSub();
        Self::Mark(cell) = -1;
    }
}

template <class Self, ItemType Type>
void LinkedChainItem<Self, Type>::reuse() {
    addIndexGroup.clear();
    aroundDirs = AroundDir::None;
    linkNum = -1;
    isForbid = false;
    GameItem::reuse();
}

template class LinkedChainItem<BombWallItem, ItemType::Buttons>;
template class LinkedChainItem<PowerLinkItem, ItemType::PowerLink>;

std::shared_ptr<Item> BombWallItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    auto item = ObjectPool().getItem();
    item->init(row, col, dataId == 88 ? 5 : dataId - 35, false);
    return item;
}

float BombWallItem::StepDelay() { return GameLogic::FrameToTime(7); }
int32_t& BombWallItem::Mark(GameCell* cell) { return cell->bombWallMarkId; }

std::shared_ptr<Item> PowerLinkItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    auto item = ObjectPool().getItem();
    item->init(row, col, dataId - 361, false);
    return item;
}

float PowerLinkItem::StepDelay() { return GameLogic::GetCustomData(ItemType::PowerLink, "DelayRunDestroy"); }
int32_t& PowerLinkItem::Mark(GameCell* cell) { return cell->powerLinkMarkId; }

// ---- candy cane ---------------------------------------------------------------------------------

std::shared_ptr<Item> CandyCaneItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, 3);
}

std::shared_ptr<CandyCaneItem> CandyCaneItem::getItem(int32_t row, int32_t col, int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, false);
    return item;
}

void CandyCaneItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    isHead = false;
    isForbid = false;
    lastLevel = level;
    setFirstCustomData(0);
    PooledItem::init(row, col, level, isCloneItem);
}

ICandyCaneItemGroup* CandyCaneItem::candyCaneGroup() const { return dynamic_cast<ICandyCaneItemGroup*>(_itemGroup); }

CandyCaneItem* CandyCaneItem::getCandyCaneItem(int32_t r, int32_t c, bool isSelfCount) const {
    if (isSelfCount && r == row() && c == col()) return const_cast<CandyCaneItem*>(this);
    GameCell* cell = CellAt(r, c);
    return cell != nullptr ? dynamic_cast<CandyCaneItem*>(cell->item()) : nullptr;
}

bool CandyCaneItem::checkTopItemForbidFall(int32_t row, int32_t col) {
    return TopForbidsFall(row, col, ItemType::CandyCane);
}

const ArenaVector<RowCol>* CandyCaneItem::getPath() const {
    ICandyCaneItemGroup* group = candyCaneGroup();
    return group != nullptr ? group->GetPathData() : nullptr;
}

int32_t CandyCaneItem::getPathIndex() const {
    const auto* path = getPath();
    if (path == nullptr) return -1;
    auto at = std::find(path->begin(), path->end(), getRowCol());
    return at == path->end() ? -1 : static_cast<int32_t>(at - path->begin());
}

int32_t CandyCaneItem::getCandyCaneIndex() const {
    ICandyCaneItemGroup* group = candyCaneGroup();
    if (group == nullptr) return -1;
    const std::vector<CandyCaneItem*>& live = group->liveList();
    auto at = std::find(live.begin(), live.end(), this);
    return at == live.end() ? -1 : static_cast<int32_t>(at - live.begin());
}

Dir CandyCaneItem::getDirection(RowCol a, RowCol b) {
    if (a.col == b.col && b.row == a.row - 1) return Dir::Top;
    if (a.col == b.col && b.row == a.row + 1) return Dir::Bottom;
    if (a.row == b.row && b.col == a.col + 1) return Dir::Right;
    if (a.row == b.row && b.col == a.col - 1) return Dir::Left;
    return Dir::None;
}

int32_t CandyCaneItem::getAroundDir(int32_t minLevel) const {
    ICandyCaneItemGroup* group = candyCaneGroup();
    const int32_t index = getCandyCaneIndex();
    if (group == nullptr || index < 0) return 0;
    const std::vector<CandyCaneItem*>& live = group->liveList();
    if (live.size() <= 1) return 0;
    auto valid = [&](const CandyCaneItem* other) -> int32_t {
        const Dir d = getDirection(getRowCol(), other->getRowCol());
        if (d == Dir::None || CellAt(other->row(), other->col()) == nullptr || other->level() < minLevel ||
            other->containStatus(GameItemStatus::Destroy))
            return 0;
        return static_cast<int32_t>(d);
    };
    int32_t mask = 0;
    if (index > 0) mask |= valid(live[static_cast<std::size_t>(index) - 1]);
    if (static_cast<std::size_t>(index) + 1 < live.size()) mask |= valid(live[static_cast<std::size_t>(index) + 1]);
    return mask;
}

Dir CandyCaneItem::getPathDir() {
    const auto* path = getPath();
    const int32_t index = getPathIndex();
    if (path == nullptr || index < 0 || path->size() < 2) return Dir::None;
    const RowCol self = getRowCol();
    if (index == 0) {
        viewDatabases.AddValue(ViewDatabasesKey::isStart, true);
        return getDirection(self, (*path)[1]);
    }
    const std::size_t last = path->size() - 1;
    if (static_cast<std::size_t>(index) == last) {
        viewDatabases.AddValue(ViewDatabasesKey::isEnd, true);
        return getDirection((*path)[last - 1], self);
    }
    return DirUtility::GetCombineDir(getDirection((*path)[static_cast<std::size_t>(index) - 1], self),
                                     getDirection(self, (*path)[static_cast<std::size_t>(index) + 1]));
}

void CandyCaneItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::candyCanesecondLevelAroundClip, getAroundDir(2));
    viewDatabases.AddValue(ViewDatabasesKey::candyCanefirstLevelAroundClip, getAroundDir(1));
    viewDatabases.AddValue(ViewDatabasesKey::candyCaneDir, static_cast<int32_t>(getPathDir()));
    GameItem::GetViewData();
}

void CandyCaneItem::LevelSubIncome(int32_t& levelFactor, std::string& entryName) const {
    levelFactor = 4 - level();
    entryName = "CandyCane_Decay";
}

bool CandyCaneItem::isUnhittablePartOfGroup(const CandyCaneItem* part) const {
    ICandyCaneItemGroup* group = candyCaneGroup();
    return part != nullptr && group != nullptr && part->groupId == groupId &&
           !group->canHitItem(const_cast<CandyCaneItem*>(part));
}

void CandyCaneItem::execItemLogic(HitProperty hitProperty) {
    ICandyCaneItemGroup* group = candyCaneGroup();
    if (group == nullptr || !group->canHitItem(this)) return;
    if (hitProperty.hitSource == HitSource::Cat) setLevel(0);
    lastLevel = level();
    GameItem::execItemLogic(hitProperty);
}

void CandyCaneItem::execDestroy(HitProperty) {
    std::shared_ptr<Item> keep = self();
    setSecondCustomData(lastLevel);
    if (ICandyCaneItemGroup* group = candyCaneGroup()) {
        group->addCantHitItem(getRowCol());
        addForbidFall();
        group->noticeGroupExplode(this);
        group->removeItem(this);
    }
    SetCurItemStatus(GameItemStatus::Destroy);
    // A cane counts once for the goals: when its head goes.
    if (isHead)
        if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemDestroy(this);
    checkColForbidEnd();
}

void CandyCaneItem::addForbidFall() {
    GameLogic* logic = GameLogic::Instance;
    if (isForbid || logic == nullptr) return;
    for (int32_t r = logic->minRow; r <= logic->maxRow; ++r) {
        CandyCaneItem* part = getCandyCaneItem(r, col(), true);
        if (part == nullptr || part->isForbid || !isUnhittablePartOfGroup(part) || checkTopItemForbidFall(r, col()))
            continue;
        GameCell* cell = logic->getCell(r, col());
        if (cell == nullptr) continue;
        part->isForbid = true;
        cell->forbidAdd();
        cell->candyCaneMarkId = groupId;
    }
}

void CandyCaneItem::checkColForbidEnd() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (int32_t r = logic->minRow; r <= logic->maxRow; ++r) {
        CandyCaneItem* part = getCandyCaneItem(r, col(), false);
        if (part != nullptr && part != this && isUnhittablePartOfGroup(part)) return;
    }
    for (int32_t r = logic->minRow; r <= logic->maxRow; ++r) {
        GameCell* cell = logic->getCell(r, col());
        if (cell == nullptr || cell->candyCaneMarkId != groupId) continue;
        cell->forbidSub();
        cell->candyCaneMarkId = -1;
    }
}

void CandyCaneItem::reuse() {
    groupId = 0;
    GameItem::reuse();
}

}  // namespace Core
