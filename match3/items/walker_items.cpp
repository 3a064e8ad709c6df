/*
 * Connects the cat, dog and magnet pieces on the board with the item groups that hold their shared
 * paths and hit counts. InitGroup casts the group to the interface a piece needs, and hits and
 * path queries then go through that pointer, which stays null when the group is missing or of
 * another kind. Directions are worked out from neighbouring path cells and kept for the view. Cell
 * lists for cats and dogs are cached per frame. Pooled pieces must drop their group, directions
 * and caches in reuse, or the next user would inherit them.
 */
#include "match3/items/walker_items.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/items/item_group.h"
#include "match3/items/item_pools.h"
#include "match3/level/level_data.h"

namespace Core {

// Appends the cached cells to out and runs fill only when the frame number has changed. Two calls
// in frame 12 fill once and copy twice, so a board change between them shows up only in the next
// frame. The output isn't cleared, which lets a caller collect cells from several pieces.
template <class F>
void FrameCache::get(std::vector<RowCol>& out, F&& fill) {
    GameLogic* logic = GameLogic::Instance;
    const int32_t frame = logic != nullptr ? logic->fixframes : 0;
    if (lastFrames != frame) {
        lastFrames = frame;
        framCacheList.clear();
        fill(framCacheList);
    }
    out.insert(out.end(), framCacheList.begin(), framCacheList.end());
}

namespace {
GameCell* CellAt(RowCol p) {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr ? logic->getCell(p.row, p.col) : nullptr;
}

// A cell outside the board or a missing game logic counts as not holding the item, so path cells
// can be passed in unchecked.
bool Holds(RowCol p, ItemType type) {
    GameCell* cell = CellAt(p);
    return cell != nullptr && cell->getItemByType(type) != nullptr;
}

int32_t DirValue(Dir d) { return static_cast<int32_t>(d); }
}  // namespace

// ---- cat ----------------------------------------------------------------------------------------

std::shared_ptr<Item> CatItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // Level 1 is only a starting value; once a cat group is set, its remaining hits replace it.
    return getItem(row, col, 1);
}

void CatItem::initCopy(CatItem& copy) const {
    copy.PooledItem::init(row(), col(), level(), true);
    // Runs after init because it overwrites the copied level with the hits the group has left.
    copy.InitGroup(m_itemGroup());
    copy.dir = dir;
}

void CatItem::InitGroup(ItemGroup* group) {
    GameItem::InitGroup(group);
    _catItemGroup = dynamic_cast<ICatItemGroup*>(group);
    RefreshLevel();
}

void CatItem::RefreshLevel() {
    // The level mirrors the group: with three hits left the cat is at level 3. Without a cat group
    // the level stays as it is.
    if (_catItemGroup != nullptr) setLevel(_catItemGroup->GetRemainCanHitCount());
}

void CatItem::execItemLogic(HitProperty hitProperty) {
    if (_catItemGroup != nullptr) _catItemGroup->OnHit(hitProperty);
    GameItem::execItemLogic(hitProperty);
}

void CatItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::Dir, DirValue(dir));
    GameItem::GetViewData();
}

void CatItem::GetExWholeCells(std::vector<RowCol>& cells) {
    cache_.get(cells, [this](std::vector<RowCol>& list) {
        if (_catItemGroup == nullptr) return;
        // Path cells whose line is already gone are left out; the others keep the order of the
        // path.
        for (RowCol p : _catItemGroup->GetPath())
            if (Holds(p, ItemType::CatLineMap)) list.push_back(p);
    });
}

void CatItem::reuse() {
    _catItemGroup = nullptr;
    dir = Dir::None;
    cache_.reset();
    GameItem::reuse();
}

// ---- cat ball -----------------------------------------------------------------------------------

std::shared_ptr<Item> CatBallItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col);
}

std::shared_ptr<CatBallItem> CatBallItem::getItem(int32_t row, int32_t col) {
    auto item = ObjectPool().getItem();
    item->init(row, col, false);
    return item;
}

void CatBallItem::init(int32_t row, int32_t col, bool isCloneItem) {
    // The position must be set before the search below, because setLastRowCol measures the
    // direction from the ball's own cell.
    PooledItem::init(row, col, 1, isCloneItem);
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->levelData == nullptr) return;
    for (const auto& record : logic->levelData->cats) {
        const auto& path = record.path;
        // A path of one cell has no cell before its end, and size() - 2 would run out of range.
        if (path.size() < 2) continue;
        // The ball lies at the end of a cat's path and looks back along it. For the path (2,0),
        // (2,1), (2,2) a ball at (2,2) gets (2,1). If several paths end here, the last one wins.
        if (path.back() == RowCol(row, col)) setLastRowCol(path[path.size() - 2]);
    }
}

void CatBallItem::InitGroup(ItemGroup* group) {
    GameItem::InitGroup(group);
    _catItemGroup = dynamic_cast<ICatItemGroup*>(group);
}

void CatBallItem::setLastRowCol(RowCol cell) {
    lastRowCol = cell;
    dir = DirUtility::GetToTargetAroundDir(getRowCol(), cell);
    setFirstCustomData(DirValue(dir));
    // Comes last, so the direction and the custom data are already up to date when the state is
    // pulsed.
    pulse(ItemState::Init);
}

void CatBallItem::setLastRowCol(int32_t pathIndex) {
    if (_catItemGroup == nullptr) return;
    const std::vector<RowCol>& path = _catItemGroup->GetPath();
    // An index outside the path is ignored and the earlier direction stays.
    if (pathIndex < 0 || pathIndex >= static_cast<int32_t>(path.size())) return;
    setLastRowCol(path[static_cast<std::size_t>(pathIndex)]);
}

void CatBallItem::execItemLogic(HitProperty hitProperty) {
    // Only a hammer hit on the ball is passed to the cat's group. Other hits get the base handling
    // alone and don't count for the cat.
    if (hitProperty.hitSource == HitSource::Hammer && _catItemGroup != nullptr) _catItemGroup->OnHit(hitProperty);
    GameItem::execItemLogic(hitProperty);
}

void CatBallItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::Dir, DirValue(dir));
    GameItem::GetViewData();
}

void CatBallItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    if (_catItemGroup != nullptr && _catItemGroup->cat() != nullptr) cells.push_back(_catItemGroup->cat()->getRowCol());
}

void CatBallItem::reuse() {
    _catItemGroup = nullptr;
    dir = Dir::None;
    // init sets this only when a path ends at the ball's cell, so an old value would otherwise
    // survive in a recycled ball.
    lastRowCol = RowCol();
    GameItem::reuse();
}

// ---- dog ----------------------------------------------------------------------------------------

std::shared_ptr<Item> DogItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, 1);
}

void DogItem::initCopy(DogItem& copy) const {
    copy.PooledItem::init(row(), col(), level(), true);
    copy.InitGroup(m_itemGroup());
    copy.prePathRowCol = prePathRowCol;
    copy.nextPathRowCol = nextPathRowCol;
    copy.dir = dir;
}

void DogItem::InitGroup(ItemGroup* group) {
    GameItem::InitGroup(group);
    m_dogItemGroup = dynamic_cast<IDogItemGroup*>(group);
    // The first custom slot holds the direction the group gives; the second is kept for the bend
    // of the path, set in setPreAndNextPath.
    if (m_dogItemGroup != nullptr) setFirstCustomData(static_cast<int32_t>(m_dogItemGroup->GetDogDir()));
}

void DogItem::setPreAndNextPath(RowCol pre, RowCol current, RowCol next) {
    prePathRowCol = pre;
    nextPathRowCol = next;
    // Joins the step into the current cell with the step out of it, so that one value tells a
    // straight piece of path from a corner. The current cell is passed in and needn't be the dog's
    // own.
    dir = DirUtility::GetCombineDir(DirUtility::GetToTargetAroundDir(pre, current),
                                    DirUtility::GetToTargetAroundDir(current, next));
    setSecondCustomData(DirValue(dir));
}

DogBallItem* DogItem::GetDogBallItem() const { return m_dogItemGroup != nullptr ? m_dogItemGroup->ball() : nullptr; }

void DogItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::Dir, DirValue(dir));
    GameItem::GetViewData();
}

void DogItem::GetExWholeCells(std::vector<RowCol>& cells) {
    cache_.get(cells, [this](std::vector<RowCol>& list) {
        if (m_dogItemGroup == nullptr) return;
        // Only the part of the line that the group still reports is searched, and a cell counts
        // only while it holds a DogLine.
        for (RowCol p : m_dogItemGroup->remainingLine())
            if (Holds(p, ItemType::DogLine)) list.push_back(p);
    });
}

void DogItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    // Scans the whole match area, both limits included, for dog treats, which is why the result is
    // cached. It needs its own cache: sharing one with GetExWholeCells would hand back the wrong
    // list when both are asked in the same frame.
    cache2_.get(cells, [](std::vector<RowCol>& list) {
        GameLogic* logic = GameLogic::Instance;
        if (logic == nullptr) return;
        for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
            for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
                GameCell* cell = logic->getCell(r, c);
                if (cell == nullptr || !cell->isUsed() || cell->item() == nullptr ||
                    cell->item()->itemType != ItemType::DogTreats)
                    continue;
                if (std::find(list.begin(), list.end(), RowCol(r, c)) == list.end()) list.emplace_back(r, c);
            }
    });
}

void DogItem::reuse() {
    m_dogItemGroup = nullptr;
    prePathRowCol = nextPathRowCol = RowCol();
    dir = Dir::None;
    cache_.reset();
    cache2_.reset();
    GameItem::reuse();
}

// ---- dog ball -----------------------------------------------------------------------------------

std::shared_ptr<Item> DogBallItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // The ball the level places is its own object; copies come from the pool.
    auto item = std::make_shared<DogBallItem>();
    item->PooledItem::init(row, col, 1, false);
    return item;
}

void DogBallItem::initCopy(DogBallItem& copy) const {
    copy.PooledItem::init(row(), col(), level(), true);
    copy.InitGroup(m_itemGroup());
}

void DogBallItem::InitGroup(ItemGroup* group) {
    GameItem::InitGroup(group);
    m_dogItemGroup = dynamic_cast<IDogItemGroup*>(group);
    if (m_dogItemGroup != nullptr) setFirstCustomData(static_cast<int32_t>(m_dogItemGroup->GetDogEndDir()));
}

DogItem* DogBallItem::GetDog() const { return m_dogItemGroup != nullptr ? m_dogItemGroup->dog() : nullptr; }

// Returns true only if the hit was counted. The caller can use this to tell a ball that takes hits
// from one whose group refuses them or is missing.
bool DogBallItem::TryAddHitCount() {
    if (m_dogItemGroup == nullptr || !m_dogItemGroup->CanHit()) return false;
    m_dogItemGroup->AddHit();
    return true;
}

// Without a dog group this is false, so a ball that isn't connected never reads as finished.
bool DogBallItem::GroupIsEnd() const { return m_dogItemGroup != nullptr && m_dogItemGroup->isEnd(); }

void DogBallItem::reuse() {
    m_dogItemGroup = nullptr;
    GameItem::reuse();
}

// ---- magnets ------------------------------------------------------------------------------------

std::shared_ptr<Item> MagnetItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return getItem(row, col, 1);
}

void MagnetItem::initCopy(MagnetItem& copy) const {
    // Must be set before InitGroup, which picks the end of the path by it. A left magnet copied in
    // another order would get the direction of the right one.
    copy.isLeft = isLeft;
    copy.PooledItem::init(row(), col(), level(), true);
    copy.InitGroup(m_itemGroup());
}

void MagnetItem::InitGroup(ItemGroup* group) {
    GameItem::InitGroup(group);
    magnetGroup = dynamic_cast<IMagnetGroup*>(group);
    // Stored before the group is checked, so the side is known even without a magnet group.
    setFirstCustomData(isLeft ? 1 : 0);
    if (magnetGroup == nullptr) return;
    const std::vector<RowCol>& path = magnetGroup->GetPath();
    if (path.size() < 2) return;
    // Each magnet looks inward along the path. With four cells the left one takes the step from
    // index 0 to 1 and the right one from 3 to 2.
    const RowCol from = isLeft ? path[0] : path.back();
    const RowCol to = isLeft ? path[1] : path[path.size() - 2];
    lastDir = static_cast<AroundDir>(DirUtility::GetToTargetAroundDir(from, to));
    setSecondCustomData(static_cast<int32_t>(lastDir));
}

void MagnetItem::execItemLogic(HitProperty hitProperty) {
    // The base logic isn't called here, unlike for the cat: the group alone decides what a hit
    // does, and it is told which side was hit.
    if (magnetGroup != nullptr) magnetGroup->onHit(isLeft, hitProperty);
}

void MagnetItem::reuse() {
    magnetGroup = nullptr;
    isLeft = false;
    lastDir = AroundDir::None;
    GameItem::reuse();
}

TESSILY_ITEM_POOL(MagnetLineItem)

std::shared_ptr<MagnetLineItem> MagnetLineItem::getItem(int32_t row, int32_t col) {
    auto item = ObjectPool().getItem();
    item->MapItem::init(row, col, 1, ItemType::MagnetMap);
    return item;
}

std::shared_ptr<Item> MagnetLineItem::clone() {
    auto copy = ObjectPool().getItem();
    copy->setUpItemData(row(), col(), 1, 1, level(), ItemType::MagnetMap, true);
    // The copy keeps the identity of its original instead of getting one of its own.
    copy->guid = guid;
    copy->InitGroup(m_itemGroup());
    copy->prePathRowCol = prePathRowCol;
    copy->nextPathRowCol = nextPathRowCol;
    return copy;
}

void MagnetLineItem::setPreAndNextPath(RowCol pre, RowCol next) {
    prePathRowCol = pre;
    nextPathRowCol = next;
    // Uses the line's own cell as the middle point, so the position must be set before this is
    // called.
    setFirstCustomData(DirValue(DirUtility::GetCombineDir(DirUtility::GetToTargetAroundDir(pre, getRowCol()),
                                                          DirUtility::GetToTargetAroundDir(getRowCol(), next))));
}

void MagnetLineItem::removeItem() {
    RunDestroy(HitProperty(HitSource::None, ColorType::None, HitSource::None, -1), false, true);
}

void MagnetLineItem::GetViewData() {
    // Worked out again from the stored neighbours and not read from the custom data. A clone,
    // which gets its neighbours copied without setPreAndNextPath, therefore shows the same
    // direction.
    viewDatabases.AddValue(ViewDatabasesKey::Dir,
                           DirValue(DirUtility::GetCombineDir(DirUtility::GetToTargetAroundDir(prePathRowCol, getRowCol()),
                                                              DirUtility::GetToTargetAroundDir(getRowCol(), nextPathRowCol))));
    MapItem::GetViewData();
}

void MagnetLineItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    // The two ends are checked separately, so a line with one magnet left still reports that one.
    if (l_magnet != nullptr) cells.push_back(l_magnet->getRowCol());
    if (r_magnet != nullptr) cells.push_back(r_magnet->getRowCol());
}

void MagnetLineItem::reuse() {
    prePathRowCol = nextPathRowCol = RowCol();
    // A recycled line would otherwise report the cells of the magnets it used to join.
    l_magnet = r_magnet = nullptr;
    MapItem::reuse();
}

}  // namespace Core
