/*
 * Builds and runs the items that lie under or over the pieces of a board. Static getItem calls
 * create them, initData puts their effect on the cells, hits wear them down, and destruction takes
 * the effect back. Covers block a cell through paired add and sub calls that have to stay
 * balanced. What the view needs goes into viewDatabases, and a pulse or a change of stage
 * announces it. Steps that must wait go through the game's fallMatchRunner. Glass rectangles and
 * hidden-board scans sit in class-wide state that outlives the items and is cleared by
 * ResetMapItemClassState.
 */
#include "match3/items/map_items.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "match3/board/around_dir_utility.h"
#include "match3/bridge/test_game_assert_bridge.h"

#include "match3/items/color_item.h"
#include "match3/items/collect_items.h"
#include "match3/board/color_manager.h"
#include "match3/board/data_id_maps.h"
#include "match3/core/dir_utility.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/board/hit_manager.h"
#include "match3/items/item_group.h"
#include "match3/config/game_config.h"

namespace Core {

namespace {
template <class T>
std::shared_ptr<T> Make(int32_t row, int32_t col, int32_t level, ItemType type) {
    auto item = std::make_shared<T>();
    // The qualified call runs MapItem's init even where T declares an init of its own with other
    // parameters.
    item->MapItem::init(row, col, level, type);
    return item;
}
}  // namespace

std::shared_ptr<NormalMapItem> NormalMapItem::newByDataId(int32_t, DataIdSource, int32_t row, int32_t col) {
    auto item = Make<NormalMapItem>(row, col, 1, ItemType::NormalMap);
    // Cell (2, 3) gives 5 % 2 = 1 and its neighbour (2, 4) gives 0, so cells that share a side
    // differ.
    item->setFirstCustomData((row + col) % 2);  // the checkerboard tint
    return item;
}

void NormalMapItem::GetViewData() {
    MapItem::GetViewData();
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells, AroundDirUtility::GetAroundForMap(row(), col()));
}

void NormalMapItem::HammerHitItem() {
    // The stage is back at None when this returns, so the next hammer hit goes through the same
    // change again.
    setItemStage(ItemStage::TriggerStage);
    setItemStage(ItemStage::None);
}

// ---- water ----------------------------------------------------------------------------------------

std::shared_ptr<WaterMapItem> WaterMapItem::getItem(int32_t row, int32_t col) {
    auto item = Make<WaterMapItem>(row, col, 1, ItemType::WaterMap);
    // A dry floor has no view: the board checks leave it out.
    TestGameAssertBridge::AddIgnoreAssertViewHash(item->GetHashCode());
    return item;
}

namespace {
// Null without a running game, without groups, or when the group found is not a water group. The
// callers test for it and then work without a group.
IWaterItemGroup* FirstWaterGroup() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->itemGroups == nullptr) return nullptr;
    return dynamic_cast<IWaterItemGroup*>(logic->itemGroups->GetCurDicItemGroup(EItemGroup::WaterMap, 0));
}

// The water hit of a lily.
constexpr int32_t kWaterLilyHit = 3004;
}  // namespace

bool WaterMapItem::canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) {
    GameCell* cell = getCell();
    // A conveyor on the same cell shields the water: the hit is refused before the ordinary hit
    // rules are asked.
    if (cell != nullptr && cell->containItemType(ItemType::ConveyorMap)) return false;
    return MapItem::canHitByHitProperty(hitProperty, hitInfoId);
}

void WaterMapItem::execItemLogic(HitProperty hitProperty) {
    // The first hit floods a dry cell: the view is created, the cell joins the view groups and the
    // hit is reported. Later hits skip this block and go straight to the base handling.
    if (!hasCreateView) {
        // Has to be set before initView, which runs the base part for flooded cells alone, and
        // before the group refresh, since isValidWaterItem reads the flag when neighbours work out
        // their shores.
        hasCreateView = true;
        ViewBridge::CreateItemView(this);
        initView();
        if (IWaterItemGroup* group = FirstWaterGroup()) {
            group->AddItemToViewGroup(this);
            group->AddItemToNoWaveViewGroup(this);
            group->refreshAllWaterItems();
        }
        if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemHit(this);
    }
    MapItem::execItemLogic(hitProperty);
}

void WaterMapItem::initView() {
    // A dry cell joins the group too; just the view part below waits until the cell has been
    // flooded.
    if (IWaterItemGroup* group = FirstWaterGroup()) {
        group->AddItemToGroup(this);
        InitGroup(group);
    }
    if (hasCreateView) MapItem::initView();
}

void WaterMapItem::RefreshView() { pulse(ItemState::OnRefresh); }

// Sends the water hit to a lily on this cell at once and to lilies on the four side cells after a
// delay. Diagonal neighbours are not touched.
void WaterMapItem::HitAroundAndSelfNymphaea() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    const HitProperty water(HitSource::Water, ColorType::None, HitSource::None, -1);
    GameCell* own = getCell();
    if (own != nullptr && own->item() != nullptr && own->item()->itemType == ItemType::Nymphaea)
        HitManager::execHitInfo(kWaterLilyHit, getRowCol(), water);
    const float delay = GameLogic::GetCustomData(ItemType::WaterMap, "HitSideNymphaeaDelay");
    for (RowCol d : HitManager::Round4RowCols) {
        const RowCol at(row() + d.row, col() + d.col);
        // At the border some steps leave the match area or meet an unused cell, so both tests come
        // before the cell is fetched.
        if (!logic->inMatchRect(at.row, at.col) || !logic->isUsed(at.row, at.col)) continue;
        GameCell* cell = logic->getCell(at);
        if (cell == nullptr || cell->item() == nullptr || cell->item()->itemType != ItemType::Nymphaea) continue;
        if (logic->fallMatchRunner == nullptr) continue;
        // Position and hit are captured by value, not the cell or the lily. The hit is therefore
        // run on whatever lies there when the delay ends, even if the lily has gone by then.
        logic->fallMatchRunner->delay(delay, [at, water] { HitManager::execHitInfo(kWaterLilyHit, at, water); });
    }
}

// Counts as water for its neighbours when it is flooded and its cell is not hidden. A dry or
// hidden cell makes the water next to it draw an edge on that side.
bool WaterMapItem::isValidWaterItem(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || !logic->isUsed(row, col)) return false;
    GameCell* cell = logic->getCell(row, col);
    auto* water = dynamic_cast<WaterMapItem*>(cell->getItemByType(ItemType::WaterMap));
    return water != nullptr && water->hasCreateView && !cell->isHidden();
}

int32_t WaterMapItem::getAroundDir() const {
    return AroundDirUtility::GetAround(row(), col(), [](int32_t r, int32_t c) { return isValidWaterItem(r, c); });
}

std::shared_ptr<FallCollectMapItem> FallCollectMapItem::getItem(int32_t row, int32_t col) {
    return Make<FallCollectMapItem>(row, col, 1, ItemType::FallCollectMap);
}

// ---- field ----------------------------------------------------------------------------------------

std::shared_ptr<FieldItem> FieldItem::getItem(int32_t row, int32_t col) {
    return Make<FieldItem>(row, col, 1, ItemType::Field);
}

bool FieldItem::isValidItem(int32_t row, int32_t col) const {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || !logic->isValidRowCol(row, col)) return false;
    GameCell* cell = logic->getCell(row, col);
    return cell != nullptr && cell->containItemType(itemType);
}

namespace {
// A step to a neighbouring cell together with the direction bit that stands for it in a neighbour
// mask.
struct AroundStep {
    int32_t dr, dc;
    AroundDir bit;
};
// Step and bit must agree in each entry, as fields and hidden boards both build their masks from
// this table.
constexpr AroundStep kAround[8] = {{-1, 0, AroundDir::Top},         {1, 0, AroundDir::Bottom},
                                   {0, -1, AroundDir::Left},        {0, 1, AroundDir::Right},
                                   {-1, -1, AroundDir::Left_Top},   {-1, 1, AroundDir::Right_Top},
                                   {1, -1, AroundDir::Left_Bottom}, {1, 1, AroundDir::Right_Bottom}};
}  // namespace

// Sets one bit for each of the eight neighbours that also holds a field. With fields above and to
// the right the result is Top | Right; a field standing alone gives 0.
int32_t FieldItem::getAroundDir() const {
    int32_t mask = 0;
    for (const AroundStep& a : kAround)
        if (isValidItem(row() + a.dr, col() + a.dc)) mask |= static_cast<int32_t>(a.bit);
    return mask;
}

void FieldItem::GetViewData() {
    MapItem::GetViewData();
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells, getAroundDir());
}

// Neighbouring fields draw their borders by their own masks, so a field that goes has to make them
// look again. Cells outside the match area are passed over.
void FieldItem::refreshAroundFieldItems() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (const AroundStep& a : kAround) {
        const int32_t r = row() + a.dr, c = col() + a.dc;
        if (!logic->inMatchRect(r, c)) continue;
        GameCell* cell = logic->getCell(r, c);
        if (auto* field = cell != nullptr ? dynamic_cast<FieldItem*>(cell->getItemByType(ItemType::Field)) : nullptr)
            field->pulse(ItemState::OnRefresh);
    }
}

void FieldItem::execDestroy(HitProperty hitProperty) {
    MapItem::execDestroy(hitProperty);
    // The group hears of it after the base destruction has run, so it finds the item already dealt
    // with.
    if (ItemGroup* group = m_itemGroup()) group->ItemNoticeGroup(this, StableExeState::ESESExeEnd);
}

void FieldItem::execDestroyView(HitProperty hitProperty) {
    // The neighbours are told to refresh before this item's own view is taken down.
    refreshAroundFieldItems();
    MapItem::execDestroyView(hitProperty);
}

std::shared_ptr<PicnicBlanketMapItem> PicnicBlanketMapItem::getItem(int32_t row, int32_t col) {
    auto item = Make<PicnicBlanketMapItem>(row, col, 1, ItemType::PicnicBlanketMap);
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && logic->itemGroups != nullptr) {
        if (ItemGroup* group = logic->itemGroups->GetCurDicItemGroup(EItemGroup::EIPicnicBlanketMap, 0)) {
            // Both sides are linked here: the group lists the item, and the item remembers the
            // group. execDestroy needs the second link to report back. Without a group the blanket
            // is still made, just unlinked.
            group->AddItemToGroup(item.get());
            item->InitGroup(group);
        }
    }
    return item;
}

void PicnicBlanketMapItem::execDestroy(HitProperty hitProperty) {
    MapItem::execDestroy(hitProperty);
    if (ItemGroup* group = m_itemGroup()) group->ItemNoticeGroup(this, StableExeState::ESESExeEnd);
}

std::shared_ptr<IceMapItem> IceMapItem::getItem(int32_t iceId, int32_t row, int32_t col, int32_t firstCustomData) {
    // The id is used directly as the level. The item carries ItemType::GrassMap, so a search of a
    // cell by type has to ask for that type.
    auto item = Make<IceMapItem>(row, col, iceId, ItemType::GrassMap);
    item->setFirstCustomData(firstCustomData);
    return item;
}

std::shared_ptr<TileMapItem> TileMapItem::getItem(int32_t id, int32_t row, int32_t col) {
    auto item = Make<TileMapItem>(row, col, id, ItemType::TileMap);
    // Starts at the full level, so that the first hit sees every layer it took as newly lost.
    item->lastLevel = id;
    return item;
}

namespace {
constexpr int32_t kTileTarget = 38;

bool IsCurrentTarget(GameLogic* logic, int32_t targetId) {
    if (logic == nullptr || logic->levelMode == nullptr) return false;
    for (const Target& t : logic->levelMode->getCurrTargets())
        if (t.id == targetId) return true;
    return false;
}
}  // namespace

// One hit may take several layers, and each is reported by itself. lastLevel still holds the level
// before the hit while level() is already the new one: going from 3 to 1 queues 3 and then 2. Both
// are reported, the second one step of d later. Going from 3 to 0 also queues 1, which is taken
// off the queue but not reported here.
void TileMapItem::execItemLogic(HitProperty hitProperty) {
    for (int32_t l = lastLevel; l > level(); --l) {
        // The same levels go into a second queue, which getCollectLevelQueue empties at its own
        // pace, independently of the reports below.
        collectLevelQueue.push_back(l);
        levelQueue.push_back(l);
    }
    lastLevel = level();
    GameLogic* logic = GameLogic::Instance;
    // The reports are spread out in time when tiles are a current goal. Otherwise d is 0 and they
    // are all queued without delay.
    const float d = IsCurrentTarget(logic, kTileTarget) ? GameConfig::GiftBoxHitCollectDelayTime : 0.0f;
    for (int32_t k = 0;; ++k) {
        // The start value also stands for an empty queue, so a single test ends the loop both
        // there and at the last layer.
        int32_t taken = -1;
        if (!levelQueue.empty()) {
            taken = levelQueue.front();
            levelQueue.pop_front();
        }
        if (taken <= 1) break;  // the last layer is reported by the destruction
        // The report is made later, when the real tile may have a lower level or be gone. The copy
        // keeps the level that was taken, and it shares the guid so that it can be matched to its
        // tile.
        auto copy = std::make_shared<TileMapItem>();
        copy->initItemData(row(), col(), 1, 1, taken, ItemType::TileMap, true);
        copy->guid = guid;
        copy->lastLevel = taken;
        // Going on instead of stopping still empties the queue, so no old layers are left over for
        // the next hit.
        if (logic == nullptr || logic->fallMatchRunner == nullptr) continue;
        logic->fallMatchRunner->delay(static_cast<float>(k) * d, [copy] {
            if (GameLogic* running = GameLogic::Instance) running->gameEvents.onItemHit(copy.get());
        });
    }
    MapItem::execItemLogic(hitProperty);
}

// Hands out the lost layers one per call, oldest and so highest first. -1 means that none is
// waiting.
int32_t TileMapItem::getCollectLevelQueue() {
    if (collectLevelQueue.empty()) return -1;
    const int32_t v = collectLevelQueue.front();
    collectLevelQueue.pop_front();
    return v;
}

// ---- path cells -----------------------------------------------------------------------------------

namespace {
// Combines the direction of the step into the cell with that of the step out of it, which tells a
// straight piece of path from a corner.
Dir CombinedPathDir(RowCol previous, RowCol self, RowCol next) {
    return DirUtility::GetCombineDir(DirUtility::GetToTargetAroundDir(previous, self),
                                     DirUtility::GetToTargetAroundDir(self, next));
}
}  // namespace

std::shared_ptr<DogLineMapItem> DogLineMapItem::getItem(int32_t row, int32_t col) {
    return Make<DogLineMapItem>(row, col, 1, ItemType::DogLine);
}

void DogLineMapItem::setPreAndNextPath(RowCol previous, RowCol next, bool isStart) {
    prePathRowCol = previous;
    nextPathRowCol = next;
    start = isStart;
    // The first custom value marks the start of the path with 1; the other cells carry 0.
    setFirstCustomData(isStart ? 1 : 0);
}

void DogLineMapItem::GetViewData() {
    MapItem::GetViewData();
    viewDatabases.AddValue(ViewDatabasesKey::Dir,
                           static_cast<int32_t>(CombinedPathDir(prePathRowCol, getRowCol(), nextPathRowCol)));
}

std::shared_ptr<CatLineMapItem> CatLineMapItem::getItem(int32_t row, int32_t col) {
    return Make<CatLineMapItem>(row, col, 1, ItemType::CatLineMap);
}

void CatLineMapItem::setPreAndNextPath(RowCol previous, RowCol next) {
    prePathRowCol = previous;
    nextPathRowCol = next;
    // getRowCol has to be valid by now, since the shape depends on where the cell lies between its
    // two neighbours. The pulse afterwards makes the view take up the new shape.
    setFirstCustomData(static_cast<int32_t>(CombinedPathDir(previous, getRowCol(), next)));
    pulse(ItemState::Init);
}

void CatLineMapItem::GetViewData() {
    MapItem::GetViewData();
    viewDatabases.AddValue(ViewDatabasesKey::Dir,
                           static_cast<int32_t>(CombinedPathDir(prePathRowCol, getRowCol(), nextPathRowCol)));
}

// ---- rose conveyor --------------------------------------------------------------------------------

std::shared_ptr<RoseBackItem> RoseBackItem::getItem(int32_t row, int32_t col, int32_t groupIndex, bool hideSign) {
    auto item = Make<RoseBackItem>(row, col, 1, ItemType::RoseBack);
    item->_indexID = groupIndex;
    item->_hideSign = hideSign;
    item->setSecondCustomData(0);
    return item;
}

Dir RoseBackItem::getFromDir(RowCol previous) const {
    // A row of -1 stands for no neighbour on that side, as at the end of an open path, and gives
    // no direction.
    if (previous.row == -1) return Dir::None;
    return DirUtility::GetToTargetAroundDir(previous, getRowCol());
}

Dir RoseBackItem::getToDir(RowCol next) const {
    if (next.row == -1) return Dir::None;
    return DirUtility::GetToTargetAroundDir(getRowCol(), next);
}

void RoseBackItem::setPreAndNextPath(RowCol previous, RowCol next) {
    fromDir = getFromDir(previous);
    toDir = getToDir(next);
    setSecondCustomData(static_cast<int32_t>(DirUtility::GetCombineDirWithFirstAndLast(fromDir, toDir)));
}

void RoseBackItem::checkIsSmallCorner(std::span<const RowCol> path, int32_t, const std::vector<RoseBackItem*>&) {
    // Five cells with equal ends are a ring of four different cells, for example (0,0), (0,1),
    // (1,1), (1,0) and back to (0,0). There all cells are tight corners, so this one is marked
    // without looking at its place in the path.
    if (path.size() == 5 && path.front() == path.back()) isSmallCorner = true;
}

// Looks at four cells in a row along the path, starting at index. If the first and the last of
// them are neighbours, the path turns back on itself there, and the two cells between them are the
// tight corners.
void RoseBackItem::checkOtherIsSmallCorner(std::span<const RowCol> path, int32_t index,
                                           const std::vector<RoseBackItem*>& list, bool isLoop) {
    (void)path;
    const int32_t n = static_cast<int32_t>(list.size());
    // On a loop the three following places wrap round. With n = 8, index 6 gives 7, 0 and 1, and
    // index 7 gives 0, 1 and 2. An open path has no cells past its end, so it stops there.
    int32_t one = index + 1, two = index + 2, three = index + 3;
    if (isLoop) {
        if (one >= n) {
            one = 0;
            two = 1;
            three = 2;
        } else if (two >= n) {
            two = 0;
            three = 1;
        } else if (three >= n) {
            three = 0;
        }
    } else if (three >= n) {
        return;
    }
    // Wrapping once is not enough for a very short loop: with n = 2, index 1 gives 0, 1 and 2, and
    // 2 is outside the list.
    if (index < 0 || index >= n || one >= n || two >= n || three >= n) return;
    RoseBackItem* first = list[static_cast<std::size_t>(index)];
    RoseBackItem* last = list[static_cast<std::size_t>(three)];
    if (first == nullptr || last == nullptr || !GameLogic::CheckIsAround(first->getRowCol(), last->getRowCol())) return;
    if (RoseBackItem* a = list[static_cast<std::size_t>(one)]) a->isSmallCorner = true;
    if (RoseBackItem* b = list[static_cast<std::size_t>(two)]) b->isSmallCorner = true;
}

// 0 marks the first cell and 1 the last; cells between them keep the value they had. A path of one
// cell counts as its start, because that test comes first.
void RoseBackItem::isStartOrEnd(int32_t index, int32_t length) {
    if (index == 0)
        isTwoEnd = 0;
    else if (index == length - 1)
        isTwoEnd = 1;
}

void RoseBackItem::setCurrentState() {
    // The direction is put in the first custom value just for the time of the OnFly change. Once
    // the state is back at None the value is cleared through the setter.
    m_firstCustomData = static_cast<int32_t>(DirUtility::GetCombineDirWithFirstAndLast(fromDir, toDir));
    setItemState(ItemState::OnFly);
    setItemState(ItemState::None);
    setFirstCustomData(0);
}

void RoseBackItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::Dir,
                           static_cast<int32_t>(DirUtility::GetCombineDirWithFirstAndLast(fromDir, toDir)));
    viewDatabases.AddValue(ViewDatabasesKey::isSmallCorner, isSmallCorner ? 1 : 0);
    viewDatabases.AddValue(ViewDatabasesKey::IsStartOrEnd, isTwoEnd);
    viewDatabases.AddValue(ViewDatabasesKey::RoseConveyorGroupIndex, _indexID);
    viewDatabases.AddValue(ViewDatabasesKey::RoseConveyorHideSign, _hideSign ? 1 : 0);
    MapItem::GetViewData();
}

std::shared_ptr<RoseQuadItem> RoseQuadItem::getItem(int32_t row, int32_t col, int32_t groupIndex) {
    auto item = Make<RoseQuadItem>(row, col, 1, ItemType::RoseQuad);
    item->_indexID = groupIndex;
    return item;
}

void RoseQuadItem::initView() {
    MapItem::initView();
    viewDatabases.AddValue(ViewDatabasesKey::RoseConveyorGroupIndex, _indexID);
}


// ---- single-cell covers -----------------------------------------------------------------------------

void ScheduleCoverRecheck(GameCell* cell) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || cell == nullptr || cell->item() == nullptr || logic->fallMatchRunner == nullptr) return;
    // The shared pointer keeps the piece alive until the delayed step runs, even if it leaves its
    // cell before that.
    std::shared_ptr<Item> piece = cell->item()->self();
    logic->fallMatchRunner->delay(GameLogic::OriFrameToTime(1), [piece] {
        // A piece that has been destroyed or has begun to fall within that frame already has a
        // newer status, which HalfStable must not overwrite.
        if (piece->containStatus(GameItemStatus::Destroy) || piece->containStatus(GameItemStatus::FallStart)) return;
        piece->SetCurItemStatus(GameItemStatus::HalfStable);
    });
}

namespace {
constexpr int32_t kCloudTarget = 42;
}  // namespace

std::shared_ptr<CloudMapItem> CloudMapItem::getItem(int32_t id, int32_t row, int32_t col) {
    return Make<CloudMapItem>(row, col, id, ItemType::CloudMap);
}

// initData may run more than once, but the cell must be closed to matches just once, because
// execDestroy opens it once. The inited flag keeps the two in balance.
void CloudMapItem::initData() {
    if (!inited) {
        inited = true;
        if (GameCell* cell = getCell()) cell->forbidMatchAdd();
    }
    MapItem::initData();
}

void CloudMapItem::execItemLogic(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    // The collecting effect is played when clouds are a goal of the level, and is left out at
    // levels 1 and 2.
    if (logic != nullptr && logic->levelMode != nullptr && logic->levelMode->isTargetItem(this)) {
        const float offsetY = logic->levelMode->getTargetIndexPositionY(kCloudTarget);
        if (level() != 1 && level() != 2) ViewBridge::CloudItemCollectViewCommandPlay(row(), col(), offsetY);
    }
    MapItem::execItemLogic(hitProperty);
}

void CloudMapItem::execDestroy(HitProperty hitProperty) {
    if (GameCell* cell = getCell()) {
        // The cell is opened to matches before the piece under the cloud is scheduled for its new
        // look; the other way round the look could find the cell still closed.
        cell->forbidMatchSub();
        ScheduleCoverRecheck(cell);
    }
    MapItem::execDestroy(hitProperty);
}

// Clears the clouds left over once their goal is complete. The result is true when at least one
// was destroyed, and false when the goal is still open, is not part of the level, or no cloud
// remains.
bool CloudMapItem::DestroyAllAfterTarget(GameLogic* logic) {
    if (logic == nullptr || logic->levelMode == nullptr) return false;
    bool complete = false;
    for (const Target& t : logic->levelMode->getCurrTargets())
        if (t.id == kCloudTarget && t.isComplete()) complete = true;
    if (!complete) return false;
    bool any = false;
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
            if (!logic->isUsed(r, c)) continue;
            Item* cloud = logic->getCell(r, c)->getItemByType(ItemType::CloudMap);
            if (cloud == nullptr) continue;
            // Run with an empty hit, since no piece caused it. Each cloud then goes through its
            // own execDestroy and opens its cell.
            cloud->RunDestroy(HitProperty(HitSource::None, ColorType::None, HitSource::None, -1), false, true);
            any = true;
        }
    return any;
}

std::shared_ptr<IronNetworkMapItem> IronNetworkMapItem::getItem(int32_t id, int32_t row, int32_t col) {
    // The level is the id less 4, so id 5 makes a net of level 1 and id 6 one of level 2.
    auto item = Make<IronNetworkMapItem>(row, col, id - 4, ItemType::IronNetwork);
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && logic->itemGroups != nullptr) {
        if (ItemGroup* group = logic->itemGroups->GetCurDicItemGroup(EItemGroup::EIGIronNetworkMap, 0)) {
            group->AddItemToGroup(item.get());
            item->InitGroup(group);
        }
    }
    return item;
}

bool IronNetworkMapItem::isValidIronNetworkItem(int32_t row, int32_t col) {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr && logic->isUsed(row, col) &&
           logic->getCell(row, col)->containItemType(ItemType::IronNetwork);
}

void IronNetworkMapItem::GetViewData() {
    MapItem::GetViewData();
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells,
                           AroundDirUtility::GetAround(row(), col(), [](int32_t r, int32_t c) {
                               return isValidIronNetworkItem(r, c);
                           }));
}

void IronNetworkMapItem::initData() {
    // Closes the cell to matches once, however often initData runs. The counterpart is in
    // execItemLogic.
    if (!inited) {
        inited = true;
        if (GameCell* cell = getCell()) cell->forbidMatchAdd();
    }
    MapItem::initData();
}

void IronNetworkMapItem::execItemLogic(HitProperty) {
    // No hit pulse: the view follows the level alone.
    if (level() != 0) return;
    // Unlike the cloud, the net opens its cell in the hit that uses up its last level and not in
    // execDestroy. Opening it there as well would release the cell twice.
    if (GameCell* cell = getCell()) {
        cell->forbidMatchSub();
        ScheduleCoverRecheck(cell);
    }
}

void IronNetworkMapItem::execDestroy(HitProperty hitProperty) {
    MapItem::execDestroy(hitProperty);
    revertView();
}

void IronNetworkMapItem::revertView() {
    // The group learns that this net has finished; execDestroy calls it after the base
    // destruction.
    if (ItemGroup* group = m_itemGroup()) group->ItemNoticeGroup(this, StableExeState::ESESExeEnd);
}

std::shared_ptr<HiddenBoardMapItem> HiddenBoardMapItem::getItem(int32_t row, int32_t col, int32_t) {
    // A new board makes earlier scans out of date, so creating one drops both frame caches.
    // Otherwise a query within the same frame could still get the old cells.
    lastFrames = lastFramesWhole = -1;
    framCacheList.clear();
    whole.clear();
    return Make<HiddenBoardMapItem>(row, col, 1, ItemType::HiddenBoardMap);
}

void HiddenBoardMapItem::initData() {
    if (GameCell* cell = getCell()) cell->setIsHidden(true);
    MapItem::initData();
}

void HiddenBoardMapItem::execDestroy(HitProperty hitProperty) {
    if (GameCell* cell = getCell()) {
        // The cell has to be visible again before the recheck is scheduled, so that the piece is
        // looked at as an uncovered one.
        cell->setIsHidden(false);
        ScheduleCoverRecheck(cell);
    }
    MapItem::execDestroy(hitProperty);
}

void HiddenBoardMapItem::execDestroyView(HitProperty hitProperty) {
    GameCell* cell = getCell();
    if (cell != nullptr) {
        // The uncovered cell is kept out of falls and matches for 16 frames while the board's view
        // goes away.
        cell->temporaryForbidFall(GameLogic::OriFrameToTime(16));
        cell->temporaryForbidMatch(GameLogic::OriFrameToTime(16));
    }
    MapItem::execDestroyView(hitProperty);
    // Neighbours work out their edges from which cells are hidden, so they are refreshed after
    // this cell has been opened.
    resetMap();
    if (cell != nullptr && cell->item() != nullptr) {
        GameItem* piece = cell->item();
        // The covered piece gets its view now, and an item it carries is told about the uncovering
        // as well.
        piece->initReleaseView();
        if (GameItem* sub = piece->subItem()) sub->SetOnCover();
    }
}

void HiddenBoardMapItem::resetMap() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // Covers the three-by-three square with this cell in the middle, since masks include
    // diagonals. Floors and remaining boards are refreshed; the tests leave out cells beyond the
    // border.
    for (int32_t r = row() - 1; r <= row() + 1; ++r)
        for (int32_t c = col() - 1; c <= col() + 1; ++c) {
            if (!logic->inMatchRect(r, c) || !logic->isUsed(r, c)) continue;
            GameCell* cell = logic->getCell(r, c);
            if (auto* floor = dynamic_cast<NormalMapItem*>(cell->getItemByType(ItemType::NormalMap)))
                floor->RefreshView();
            if (auto* board = dynamic_cast<HiddenBoardMapItem*>(cell->getItemByType(ItemType::HiddenBoardMap)))
                board->pulse(ItemState::OnRefresh);
        }
}

// Bits for neighbours that are in use and not hidden, which are the sides where the covered area
// ends. An unused neighbour sets no bit here but does in getBoardSideDir; a neighbour that is in
// use and still hidden sets none in either.
int32_t HiddenBoardMapItem::getHiddenBoardDir() const {
    GameLogic* logic = GameLogic::Instance;
    int32_t mask = 0;
    if (logic == nullptr) return mask;
    for (const AroundStep& a : kAround) {
        const int32_t r = row() + a.dr, c = col() + a.dc;
        if (logic->isUsed(r, c) && !logic->getCell(r, c)->isHidden()) mask |= static_cast<int32_t>(a.bit);
    }
    return mask;
}

int32_t HiddenBoardMapItem::getBoardSideDir() const {
    GameLogic* logic = GameLogic::Instance;
    int32_t mask = 0;
    if (logic == nullptr) return mask;
    for (const AroundStep& a : kAround)
        if (!logic->isUsed(row() + a.dr, col() + a.dc)) mask |= static_cast<int32_t>(a.bit);
    return mask;
}

void HiddenBoardMapItem::GetViewData() {
    MapItem::GetViewData();
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells, getHiddenBoardDir());
    viewDatabases.AddValue(ViewDatabasesKey::BoardSideDir, getBoardSideDir());
}

void HiddenBoardMapItem::Exit(Item* item) {
    if (item != nullptr) ViewBridge::SetViewActiveCommandPlay(item->GetHashCode());
}

void HiddenBoardMapItem::GetSelfWholeCells(std::vector<RowCol>& cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // The scan of the whole board runs once per fixed frame; further calls in that frame get the
    // stored list. A board destroyed in between stays listed until the next frame.
    if (lastFramesWhole == logic->fixframes) {
        cells.insert(cells.end(), whole.begin(), whole.end());
        return;
    }
    lastFramesWhole = logic->fixframes;
    whole.clear();
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c)
            if (logic->isUsed(r, c) && logic->getCell(r, c)->containItemType(ItemType::HiddenBoardMap))
                cells.emplace_back(r, c);
    whole = cells;
}

// Adds the hidden boards that can be got at from outside: those with at least one side neighbour
// that is in use and holds no hidden board. Boards wholly surrounded by others are left out. The
// result is kept for the rest of the frame.
void HiddenBoardMapItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    if (lastFrames == logic->fixframes) {
        cells.insert(cells.end(), framCacheList.begin(), framCacheList.end());
        return;
    }
    lastFrames = logic->fixframes;
    framCacheList.clear();
    static constexpr RowCol kFour[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
            if (!logic->isUsed(r, c) || !logic->getCell(r, c)->containItemType(ItemType::HiddenBoardMap)) continue;
            bool open = false;
            for (RowCol d : kFour) {
                const int32_t nr = r + d.row, nc = c + d.col;
                if (!logic->isUsed(nr, nc)) continue;
                // A neighbour the caller has already listed does not count as an open side. Cells
                // added by this scan hold boards themselves, so they would fail the next test in
                // any case.
                if (std::find(cells.begin(), cells.end(), RowCol(nr, nc)) != cells.end()) continue;
                if (logic->getCell(nr, nc)->containItemType(ItemType::HiddenBoardMap)) continue;
                open = true;
                break;
            }
            if (open) cells.emplace_back(r, c);
        }
    framCacheList = cells;
}

void TransmitMapItem::Trigger() {
    ++triggerCount;
    // The stage returns to its default at once, so that each call passes through TriggerStage
    // anew.
    setItemStage(ItemStage::TriggerStage);
    setItemStage(ItemStage::DefaultStage);
}

std::shared_ptr<EnterPortalMapItem> EnterPortalMapItem::getItem(int32_t row, int32_t col, int32_t color) {
    auto item = Make<EnterPortalMapItem>(row, col, 1, ItemType::EnterPortalMap);
    item->isEnter = true;
    // A colour of 0 means that none was given and falls back to Color5. The exit uses the same
    // rule, so both ends of a pair match.
    item->setColor(color == 0 ? ColorType::Color5 : static_cast<ColorType>(color));
    return item;
}

std::shared_ptr<ExitPortalMapItem> ExitPortalMapItem::getItem(int32_t row, int32_t col, int32_t color, RowCol entry) {
    auto item = Make<ExitPortalMapItem>(row, col, 1, ItemType::ExitPortalMap);
    item->connectRowCol = entry;
    item->setColor(color == 0 ? ColorType::Color5 : static_cast<ColorType>(color));
    return item;
}

std::shared_ptr<EnterShaftMapItem> EnterShaftMapItem::getItem(int32_t row, int32_t col) {
    auto item = Make<EnterShaftMapItem>(row, col, 1, ItemType::EnterShaftMap);
    item->isEnter = true;
    return item;
}

std::shared_ptr<ExitShaftMapItem> ExitShaftMapItem::getItem(int32_t row, int32_t col, RowCol entry) {
    auto item = Make<ExitShaftMapItem>(row, col, 1, ItemType::ExitShaftMap);
    item->connectRowCol = entry;
    return item;
}

std::shared_ptr<ProduceNewBalloonMapItem> ProduceNewBalloonMapItem::getItem(int32_t groupId, GameLogic* logic,
                                                                            int32_t row, int32_t col) {
    // No item is made without level data or without a rule for the group, so the caller has to
    // expect null.
    if (logic == nullptr || logic->levelData == nullptr) return nullptr;
    const LevelData::ProduceNewBalloonGroupRule* rule = logic->levelData->getProduceNewBalloonRule(groupId);
    if (rule == nullptr) return nullptr;
    auto item = Make<ProduceNewBalloonMapItem>(row, col, 0, ItemType::NewBalloonMap);
    // The rule is not copied but pointed to inside the level data, which therefore has to outlive
    // the item.
    item->_newBalloonRule = rule;
    return item;
}

// Decides whether this cell may turn its piece into a balloon now. The caller has already checked
// that the game, the rule and its numberRule exist. The order of the tests matters: the window of
// moves and the limit on the board come first, then the minimum, and after it the total, the
// interval and the limit per step.
bool ProduceNewBalloonMapItem::mayPlace(GameLogic* logic) const {
    const LevelData::NewNumberRule& numbers = *_newBalloonRule->numberRule;
    const ProduceNewBalloonContext& context = logic->produceNewBalloonContext;
    const int32_t used = logic->levelMode != nullptr ? logic->levelMode->usedSteps() : 0;
    if (used < _newBalloonRule->moveStart) return false;
    // A moveEnd of 0 means that the rule has no end.
    if (_newBalloonRule->moveEnd != 0 && used > _newBalloonRule->moveEnd) return false;
    if (context.newBalloonNum > numbers.maxOnBoard) return false;
    // Below the minimum a balloon is allowed at once, without asking for the total, the interval
    // or the number made in this step.
    if (context.newBalloonNum < numbers.minOnBoard) return true;
    const int32_t id = _newBalloonRule->id;
    if (context.GetGroupAllProduceNum(id) >= numbers.maxTotal) return false;
    const int32_t sinceStart = used - _newBalloonRule->moveStart;
    // With moveStart 2 and perDrop 3, balloons come after 2, 5, 8 and so on used moves. A perDrop
    // of 0 allows the starting move alone, and testing for it first avoids a division by zero.
    if (numbers.perDrop == 0 ? sinceStart != 0 : sinceStart % numbers.perDrop != 0) return false;
    return context.GetGroupOneStepProduceNum(id) < numbers.generatePieces;
}

bool ProduceNewBalloonMapItem::onStableHandler() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || _newBalloonRule == nullptr || !_newBalloonRule->numberRule) return false;
    GameCell* cell = getCell();
    if (cell == nullptr || cell->isHidden() || cell->isReelOrCurtain() || cell->isEmpty()) return false;
    GameItem* piece = cell->item();
    // Balloons replace ordinary colour pieces that can be swapped; any other content makes the
    // cell wait.
    if (piece->isForbidSwap() || piece->itemType != ItemType::Color) return false;
    if (!mayPlace(logic)) return false;
    // Made before the piece is destroyed, because the balloon takes over its colour. The piece
    // then leaves the cell before the balloon is added to it.
    auto balloon = NewBalloonItem::GetItem(row(), col(), 1, piece->color(), false);
    piece->RunDestroy(HitProperty(HitSource::None, ColorType::None, HitSource::None, -1), false, true);
    cell->addItem(balloon.get());
    balloon->SetCurItemStatus(GameItemStatus::HalfStable);
    ViewBridge::CreateItemView(balloon.get());
    // The value is 0 while the view is set up and -1 afterwards, so that only this first view is
    // built with 0.
    balloon->setFirstCustomData(0);
    balloon->initView();
    balloon->setFirstCustomData(-1);
    // Counted straight away, so that another cell asking in the same step sees the new numbers and
    // the limits hold.
    logic->produceNewBalloonContext.AddGroupProduceNum(_newBalloonRule->id);
    isItemBaseDataNeedChange = true;
    pulse(ItemState::OnStable);
    return true;
}

void EnterPortalMapItem::initData() {
    GameLogic* logic = GameLogic::Instance;
    const LevelData::Portal* portal =
        logic != nullptr && logic->levelData != nullptr ? logic->levelData->getPortalData(row(), col()) : nullptr;
    if (portal != nullptr) {
        connectRowCol = RowCol(portal->exitRow, portal->exitCol);
        GameCell* exit = logic->getCell(connectRowCol);
        // The entry creates its own exit, placed where the level data says. An exit already there
        // is kept, so running initData again adds no second one. Both ends know each other's cell:
        // the entry through connectRowCol above, the exit through its last argument.
        if (exit != nullptr && !exit->containItemType(ItemType::ExitPortalMap))
            exit->addItem(
                ExitPortalMapItem::getItem(portal->exitRow, portal->exitCol, portal->color, RowCol(portal->row, portal->col))
                    .get());
    }
    MapItem::initData();
}

void EnterShaftMapItem::initData() {
    GameLogic* logic = GameLogic::Instance;
    const LevelData::Shaft* shaft =
        logic != nullptr && logic->levelData != nullptr ? logic->levelData->getShaftData(row(), col()) : nullptr;
    if (shaft != nullptr) {
        connectRowCol = RowCol(shaft->exitRow, shaft->exitCol);
        GameCell* exit = logic->getCell(connectRowCol);
        // As with portals, the entry brings its exit along unless the cell already has one.
        if (exit != nullptr && !exit->containItemType(ItemType::ExitShaftMap))
            exit->addItem(ExitShaftMapItem::getItem(shaft->exitRow, shaft->exitCol, RowCol(shaft->row, shaft->col)).get());
    }
    MapItem::initData();
}

}  // namespace Core

namespace Core {

// ---- glass cover --------------------------------------------------------------------------------------

std::shared_ptr<GlassCoverMapItem> GlassCoverMapItem::getItem(int32_t row, int32_t col, int32_t level,
                                                              int32_t groupIndex, bool sweep, int32_t width,
                                                              int32_t height) {
    auto item = Make<GlassCoverMapItem>(row, col, level, ItemType::GlassCoverMap);
    item->m_groupIndex = groupIndex;
    item->_shouldCreatSweepEffect = sweep;
    item->_width = width;
    item->_height = height;
    // Starts as an empty list of its own, so it is not null for a piece made outside
    // LayGlassCover. That method replaces it with the list shared by the whole rectangle.
    item->notEdgeRowCol = std::make_shared<std::vector<RowCol>>();
    return item;
}

void GlassCoverMapItem::GetViewData() {
    MapItem::GetViewData();
    viewDatabases.AddValue(ViewDatabasesKey::Level, level());
}

void GlassCoverMapItem::initView() {
    const int32_t group = m_groupIndex;
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells,
                           AroundDirUtility::GetAround(row(), col(), [group](int32_t r, int32_t c) {
                               // A neighbour counts when it belongs to the same group, so two
                               // glass covers side by side each keep their own border.
                               auto* piece = dynamic_cast<GlassCoverMapItem*>(
                                   GameLogic::Instance->getCell(r, c)->getItemByType(ItemType::GlassCoverMap));
                               return piece != nullptr && piece->m_groupIndex == group;
                           }));
    viewDatabases.AddValue(ViewDatabasesKey::Level, level());
    viewDatabases.AddValue(ViewDatabasesKey::GlassCoverWidth, _width);
    viewDatabases.AddValue(ViewDatabasesKey::GlassCoverHeight, _height);
    if (_shouldCreatSweepEffect) viewDatabases.AddValue(ViewDatabasesKey::GlassCoverShowSweep, 1);
    viewDatabases.AddSingleRowCol(ViewDatabasesKey::ItemRangeCellList, getRowCol());
    MapItem::initView();
}

void GlassCoverMapItem::execItemLogic(HitProperty) {
    // The piece lowers its level itself and does not call the base handling. When one piece
    // reaches 0, the whole rectangle breaks, whatever levels the other pieces have.
    setLevel(level() - 1);
    pulse(ItemState::OnHit);
    if (level() == 0) DestroyGlassCoverGroup(m_groupIndex, getCell());
}

// Sets the status and nothing else: the cells are released for the whole group in
// DestroyGlassCoverGroup.
void GlassCoverMapItem::execDestroy(HitProperty) { SetCurItemStatus(GameItemStatus::Destroy); }

void GlassCoverMapItem::execDestroyView(HitProperty hitProperty) {
    MapItem::execDestroyView(hitProperty);
    GameCell* cell = getCell();
    // The piece under the glass gets its view once the glass view has been dealt with.
    if (cell != nullptr && cell->item() != nullptr) cell->item()->initReleaseView();
}

void GlassCoverMapItem::LevelSubIncome(int32_t& levelFactor, std::string& entryName) const {
    // The factor grows as the glass wears down: level 5 gives 1 and level 1 gives 5.
    levelFactor = 6 - level();
    entryName = "GlassCover_Decay";
}

void GlassCoverMapItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    if (notEdgeRowCol) cells.insert(cells.end(), notEdgeRowCol->begin(), notEdgeRowCol->end());
    cells.push_back(getRowCol());
}

void GlassCoverMapItem::GetSelfWholeCells(std::vector<RowCol>& cells) { GetWholeAddIncomeCells(cells); }

// Covers the rectangle from first to last, both included, with pieces of level 5 and returns the
// index of the new group, or -1 without a running game. The corners are stored under that index
// because DestroyGlassCoverGroup finds the cells through them. first must be the upper left
// corner, or the loops cover nothing.
int32_t GlassCoverMapItem::LayGlassCover(RowCol first, RowCol last, ItemGroup* group) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return -1;
    const int32_t g = glassCoverGroupIndex;
    glassCoverGroupStartEndRowCol[g] = {first, last};
    auto inner = std::make_shared<std::vector<RowCol>>();
    // Both ends belong to the rectangle, hence the + 1: columns 2 to 5 make a width of 4.
    const int32_t width = last.col - first.col + 1, height = last.row - first.row + 1;
    for (int32_t r = first.row; r <= last.row; ++r)
        for (int32_t c = first.col; c <= last.col; ++c) {
            GameCell* cell = logic->getCell(r, c);
            if (cell == nullptr) continue;
            const bool sweep = r == first.row + 1 && c == first.col + 1;
            auto piece = getItem(r, c, 5, g, sweep, width, height);
            if (group != nullptr) piece->InitGroup(group);
            piece->setFirstCustomData(0);
            // Pieces off the border are closed and marked with 1, and their cells are collected. A
            // rectangle of three by three has one such cell, while one of two by five has none.
            if (r != first.row && r != last.row && c != first.col && c != last.col) {
                piece->setItemStage(ItemStage::ClosedStage);
                piece->setFirstCustomData(1);
                inner->push_back(RowCol(r, c));
            }
            cell->addItem(piece.get());
            // Closes the cell for as long as the glass lies on it; DestroyGlassCoverGroup takes
            // this back once for each cell.
            cell->forbidAdd();
            // The pieces share one list, so those placed early also see the inner cells found
            // later in the loop.
            piece->notEdgeRowCol = inner;
        }
    ++glassCoverGroupIndex;
    return g;
}

void GlassCoverMapItem::DestroyGlassCoverGroup(int32_t groupIndex, GameCell* source) {
    GameLogic* logic = GameLogic::Instance;
    auto it = glassCoverGroupStartEndRowCol.find(groupIndex);
    if (logic == nullptr || it == glassCoverGroupStartEndRowCol.end()) return;
    const auto [first, last] = it->second;
    for (int32_t r = first.row; r <= last.row; ++r)
        for (int32_t c = first.col; c <= last.col; ++c) {
            GameCell* cell = logic->getCell(r, c);
            if (cell == nullptr) continue;
            // Released before the search for a piece, so the cell is opened even if its glass has
            // already gone.
            cell->forbidSub();
            Item* piece = cell->getItemByType(ItemType::GlassCoverMap);
            if (piece == nullptr) continue;
            // The piece on the source cell is the one whose hit started the break. It is reported
            // here but not destroyed again, while the others go through RunDestroy with an empty
            // hit.
            if (cell == source)
                logic->gameEvents.onItemDestroy(piece);
            else
                piece->RunDestroy(HitProperty(HitSource::None, ColorType::None, HitSource::None, -1), false, true);
        }
}

void GlassCoverMapItem::ResetClassWideState() {
    // Group numbers start again from 0, so old rectangles have to go with them, or a new group
    // could be taken for one from an earlier board.
    glassCoverGroupIndex = 0;
    glassCoverGroupStartEndRowCol.clear();
}

void ResetMapItemClassState() {
    GlassCoverMapItem::ResetClassWideState();
    // -1 marks the caches as not yet filled, so that the next query scans the board anew.
    HiddenBoardMapItem::lastFrames = HiddenBoardMapItem::lastFramesWhole = -1;
    HiddenBoardMapItem::framCacheList.clear();
    HiddenBoardMapItem::whole.clear();
}

}  // namespace Core

namespace Core {

namespace {
template <class T>
std::shared_ptr<T> MakeCover(int32_t row, int32_t col, int32_t level, ItemType type) {
    auto item = std::make_shared<T>();
    // MatMapItem has an init with other parameters that hides the base one, so MapItem's has to be
    // named here.
    item->MapItem::init(row, col, level, type);
    return item;
}

bool IsLineHit(HitSource source) { return source == HitSource::Line || source == HitSource::SwapLine; }

// Frames a freed mat line stays closed to hits, falls and matches.
constexpr int32_t kMatLineHitForbidFrames = 35;
constexpr int32_t kMatForbidFrames = 10;

// Without a running game or runner the step is run at once, inside this call. Callers must
// therefore have their own state in order before they pass it on.
void AfterOnFallMatch(float seconds, std::function<void()> fn) {
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && logic->fallMatchRunner != nullptr)
        logic->fallMatchRunner->delay(seconds, std::move(fn));
    else
        fn();
}
}  // namespace

// ---- mat ----------------------------------------------------------------------------------------------

std::shared_ptr<MatMapItem> MatMapItem::getItem(int32_t row, int32_t col, int32_t width, int32_t height,
                                                Dir direction, int32_t level) {
    auto item = MakeCover<MatMapItem>(row, col, level, ItemType::Mat);
    item->init(row, col, width, height, direction, level);
    return item;
}

// row and col are the anchor, and the mat stretches from it in the given direction. The far line
// is stored as the first to be cut: with direction Top, anchor row 6 and height 3 that is 6 - 3 +
// 1 = 4, and later cuts take 5 and 6. The effect range is the line through the anchor, across the
// mat. Just one of rowToRemove and colToRemove is set, the one that fits the direction.
void MatMapItem::init(int32_t row, int32_t col, int32_t width, int32_t height, Dir dir, int32_t level) {
    direction = dir;
    destroyEffectRange.clear();
    switch (dir) {
        case Dir::Top:
            rowToRemove = row - height + 1;
            for (int32_t i = 0; i < width; ++i) destroyEffectRange.emplace_back(row, col - i);
            break;
        case Dir::Bottom:
            rowToRemove = row + height - 1;
            for (int32_t i = 0; i < width; ++i) destroyEffectRange.emplace_back(row, col + i);
            break;
        case Dir::Left:
            colToRemove = col - width + 1;
            for (int32_t i = 0; i < height; ++i) destroyEffectRange.emplace_back(row - i, col);
            break;
        case Dir::Right:
            colToRemove = col + width - 1;
            for (int32_t i = 0; i < height; ++i) destroyEffectRange.emplace_back(row + i, col);
            break;
        default: break;
    }
    matWidth = width;
    matHeigth = height;
    setLevel(level);
}

void MatMapItem::GetViewData() {
    MapItem::GetViewData();
    const bool sideways = direction == Dir::Left || direction == Dir::Right;
    // A mat lying sideways swaps its two sides here, so that MatHeight is its length along the
    // direction. LargeItemWidth and LargeItemHeight below keep the sides as they lie on the board.
    viewDatabases.AddValue(ViewDatabasesKey::MatWidth, sideways ? matHeigth : matWidth);
    viewDatabases.AddValue(ViewDatabasesKey::MatHeight, sideways ? matWidth : matHeigth);
    viewDatabases.AddValue(ViewDatabasesKey::LargeItemWidth, matWidth);
    viewDatabases.AddValue(ViewDatabasesKey::LargeItemHeight, matHeigth);
    viewDatabases.AddValue(ViewDatabasesKey::EffectRange, destroyEffectRange);
    viewDatabases.AddValue(ViewDatabasesKey::ItemRangeCellList, wholeCellPos_);
    viewDatabases.AddValue(ViewDatabasesKey::MatDir, direction);
    if (GameLogic* logic = GameLogic::Instance) {
        const Point at = logic->getXY(row(), col());
        viewDatabases.AddValue(ViewDatabasesKey::MatX, at.x);
        viewDatabases.AddValue(ViewDatabasesKey::MatY, at.y);
    }
}

void MatMapItem::initView() {
    // The same mat lies in many cells, so this can be called more than once, and its view must be
    // set up a single time.
    if (initedView) return;
    initedView = true;
    MapItem::initView();
}

// Cuts the line farthest from the anchor, frees its cells and moves the mark one line nearer. It
// does not change the level; that is the business of the caller. A mat without a direction is left
// as it is.
void MatMapItem::hitMat(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    const bool byRow = direction == Dir::Top || direction == Dir::Bottom;
    if (!byRow && direction != Dir::Left && direction != Dir::Right) return;
    const int32_t line = byRow ? rowToRemove : colToRemove;
    std::vector<GameCell*> removed;
    std::vector<RowCol> cut;
    // The cells are picked first and erased from wholeCellPos_ at the end, so the list does not
    // change while it is being read.
    for (RowCol rc : wholeCellPos_)
        if ((byRow ? rc.row : rc.col) == line) cut.push_back(rc);
    for (RowCol rc : cut)
        if (GameCell* cell = logic->getCell(rc)) removeMat(cell, removed, hitProperty);
    switch (direction) {
        // The mark moves towards the anchor. After the anchor's own line it lies one beyond, which
        // execDestroy uses to tell that nothing is left.
        case Dir::Top: ++rowToRemove; break;
        case Dir::Bottom: --rowToRemove; break;
        case Dir::Left: ++colToRemove; break;
        default: --colToRemove; break;
    }
    for (GameCell* cell : removed) {
        if (GameItem* piece = cell->item()) piece->initReleaseView();
        // Every freed cell leaves the list, so that no later cut releases it twice.
        const RowCol rc(cell->row, cell->col);
        wholeCellPos_.erase(std::remove(wholeCellPos_.begin(), wholeCellPos_.end(), rc), wholeCellPos_.end());
    }
}

void MatMapItem::removeMat(GameCell* cell, std::vector<GameCell*>& removed, HitProperty hitProperty) {
    cell->forbidSub();
    // A line hit keeps the freed cells closed longer, 35 frames against 10. The hit lock takes
    // frames, while the fall and match locks take seconds.
    const int32_t frames = IsLineHit(hitProperty.hitSource) ? kMatLineHitForbidFrames : kMatForbidFrames;
    cell->temporaryForbidHit(frames);
    cell->temporaryForbidFall(GameLogic::OriFrameToTime(frames));
    cell->temporaryForbidMatch(GameLogic::OriFrameToTime(frames));
    // The anchor cell keeps the mat until it is destroyed. It is therefore not reported as
    // removed, and execDestroy brings back the piece under it.
    if (cell->row == row() && cell->col == col()) return;
    cell->removeItem(this, true);
    removed.push_back(cell);
}

// Cuts the lines that lie farther out than the given cell and returns the cell's distance from the
// anchor. For a mat of level 3 pointing up from row 6, a cell in row 5 gives 1 and 3 - 1 - 1 = 1
// cut, of row 4. A cell in row 4 gives 2 and no cut. Without a direction the result is -1.
int32_t MatMapItem::CalculateLevel(RowCol cell) {
    int32_t d = -1;
    if (direction == Dir::Top || direction == Dir::Bottom) d = std::abs(cell.row - row());
    if (direction == Dir::Left || direction == Dir::Right) d = std::abs(cell.col - col());
    for (int32_t i = level() - d - 1; i > 0; --i) hitMat(HitProperty(HitSource::None, ColorType::None, HitSource::None, -1));
    return d;
}

void MatMapItem::execItemLogic(HitProperty hitProperty) {
    // Uses the mark as it stood before this hit; the base handling follows when the line is
    // already free.
    hitMat(hitProperty);
    MapItem::execItemLogic(hitProperty);
}

void MatMapItem::execDestroy(HitProperty hitProperty) {
    // A hit that took more levels than it cut lines leaves lines behind: they go with the mat.
    const bool byRow = direction == Dir::Top || direction == Dir::Bottom;
    const int32_t lines = byRow ? matHeigth : matWidth;
    // True while the mark has not passed the anchor. For a mat pointing up from row 6 it holds at
    // 6 and fails at 7; for Bottom and Right the mark comes from the other side.
    auto anchorLineLeft = [&] {
        const int32_t line = byRow ? rowToRemove : colToRemove;
        const int32_t anchorLine = byRow ? row() : col();
        return direction == Dir::Top || direction == Dir::Left ? line <= anchorLine : line >= anchorLine;
    };
    if (direction != Dir::None)
        for (int32_t i = 0; i < lines && anchorLineLeft(); ++i) hitMat(hitProperty);
    MapItem::execDestroy(hitProperty);
    GameLogic* logic = GameLogic::Instance;
    GameCell* anchor = logic != nullptr ? logic->getCell(row(), col()) : nullptr;
    // hitMat shows the pieces of the cells it removes, and the anchor is not among them, so its
    // piece is shown here.
    if (anchor != nullptr && anchor->item() != nullptr) anchor->item()->initReleaseView();
}

void MatMapItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    cells.insert(cells.end(), wholeCellPos_.begin(), wholeCellPos_.end());
}

void MatMapItem::GetSelfWholeCells(std::vector<RowCol>& cells) { GetWholeAddIncomeCells(cells); }

// ---- reel ---------------------------------------------------------------------------------------------

std::shared_ptr<ReelMapItem> ReelMapItem::getItem(int32_t row, int32_t col, Dir direction, int32_t level) {
    auto item = MakeCover<ReelMapItem>(row, col, level, ItemType::ReelMap);
    item->direction = direction;
    return item;
}

// Null while the reel has no group, or when the group is of another kind; the methods below test
// for it.
IReelItemGroup* ReelMapItem::currentGroup() const { return dynamic_cast<IReelItemGroup*>(m_itemGroup()); }

void ReelMapItem::InitGroup(ItemGroup* group) {
    MapItem::InitGroup(group);
    // The path belongs to the group, so the covered cells can be handed to the view from this
    // moment on and not earlier.
    if (IReelItemGroup* reel = currentGroup()) viewDatabases.AddValue(ViewDatabasesKey::ItemRangeCellList, reel->GetPaths());
}

void ReelMapItem::initView() {
    // Without its group the reel has no path to draw, so the view waits until the group is set.
    if (currentGroup() != nullptr) MapItem::initView();
}

void ReelMapItem::GetViewData() {
    GameCell* cell = getCell();
    // These values are filled in by hand, without a call to MapItem's version, so whatever that
    // one adds is not added for a reel.
    viewDatabases.itemHashCode = GetHashCode();
    viewDatabases.row = row();
    viewDatabases.col = col();
    viewDatabases.itemType = itemType;
    viewDatabases.isTopItem = cell != nullptr && cell->getTopItem() == this;
    viewDatabases.AddValue(ViewDatabasesKey::Color, color());
    viewDatabases.AddValue(ViewDatabasesKey::Dir, direction);
}

int32_t ReelMapItem::CalculateLevel(RowCol cell) {
    IReelItemGroup* group = currentGroup();
    if (group == nullptr) return 0;
    const std::vector<RowCol>& path = group->GetPaths();
    auto at = std::find(path.begin(), path.end(), cell);
    // The place of the cell along the path, from 0. A cell off the path also gives 0, so the two
    // cannot be told apart here.
    return at == path.end() ? 0 : static_cast<int32_t>(at - path.begin());
}

void ReelMapItem::execItemLogic(HitProperty hitProperty) {
    if (IReelItemGroup* group = currentGroup())
        viewDatabases.AddValue(ViewDatabasesKey::ItemRangeCellList, group->releasePath(this, level()));
    MapItem::execItemLogic(hitProperty);
}

void ReelMapItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    if (IReelItemGroup* group = currentGroup())
        cells.insert(cells.end(), group->GetPaths().begin(), group->GetPaths().end());
}

void ReelMapItem::GetSelfWholeCells(std::vector<RowCol>& cells) { GetWholeAddIncomeCells(cells); }

void ReelMapItem::GetNeedAverageLevelData(RowCol pos, int32_t& index, int32_t& count) {
    index = 0;
    count = 0;
    IReelItemGroup* group = currentGroup();
    if (group == nullptr) return;
    const std::vector<RowCol>& path = group->GetPaths();
    auto at = std::find(path.begin(), path.end(), pos);
    // Counted from 1 here, so that 0 can mean a cell off the path: the third cell of a path of
    // seven gives index 3 and count 7.
    index = at == path.end() ? 0 : static_cast<int32_t>(at - path.begin()) + 1;
    count = static_cast<int32_t>(path.size());
}

// ---- curtain ------------------------------------------------------------------------------------------

std::shared_ptr<CurtainMapItem> CurtainMapItem::getItem(int32_t row, int32_t col,
                                                        const LevelData::CurtainItemData* record) {
    auto item = MakeCover<CurtainMapItem>(row, col, 1, ItemType::CurtainMap);
    item->record = record;
    item->startRowCol = RowCol(row, col);
    item->endRowCol = item->startRowCol;
    if (record != nullptr) {
        item->index = record->id;
        if (record->target.has_value()) item->target = Target{record->target->id, record->target->num, 0};
        item->startRowCol = RowCol(record->row, record->col);
        // The last cell of the path is the corner opposite the start. Without a path the curtain
        // covers its start cell alone.
        item->endRowCol = record->path.has_value() && !record->path->empty() ? record->path->back() : item->startRowCol;
    }
    return item;
}

void CurtainMapItem::initData() {
    // The curtain is added to several cells, and a second run would close those cells again and
    // list them twice. The flag is set before the loop, so a call made from inside it returns as
    // well.
    if (inited) return;
    inited = true;
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr) {
        // Start and end may be any two opposite corners, so they are sorted first: from (4, 5) to
        // (2, 3) covers rows 2 to 4 and columns 3 to 5.
        const int32_t r0 = std::min(startRowCol.row, endRowCol.row), r1 = std::max(startRowCol.row, endRowCol.row);
        const int32_t c0 = std::min(startRowCol.col, endRowCol.col), c1 = std::max(startRowCol.col, endRowCol.col);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c) {
                GameCell* cell = logic->getCell(r, c);
                if (cell == nullptr) continue;
                whole.emplace_back(r, c);
                cell->forbidAdd();
                // A cell that already has a curtain keeps that one, but it is still closed and
                // listed for this curtain too, so that execDestroy can release it again.
                if (!cell->containItemType(ItemType::CurtainMap)) cell->addItem(this);
            }
        setFirstCustomData(r1 - r0 + 1);
    }
    MapItem::initData();
}

void CurtainMapItem::initView() {
    if (initedView) return;
    initedView = true;
    MapItem::initView();
}

void CurtainMapItem::GetViewData() {
    MapItem::GetViewData();
    viewDatabases.AddValue(ViewDatabasesKey::LargeItemWidth, std::abs(endRowCol.col - startRowCol.col) + 1);
    viewDatabases.AddValue(ViewDatabasesKey::LargeItemHeight, std::abs(endRowCol.row - startRowCol.row) + 1);
    viewDatabases.AddValue(ViewDatabasesKey::ItemCollectTargetId, target.id);
    // What is still to be collected, not less than 0 even when more was collected than needed.
    viewDatabases.AddValue(ViewDatabasesKey::ItemCollectTargetNum, std::max(target.needNum - target.hasNum, 0));
    viewDatabases.AddValue(ViewDatabasesKey::ItemRangeCellList, whole);
}

void CurtainMapItem::runHitAction() {
    // The level of a curtain is the rest of its goal: 5 needed and 3 collected make level 2.
    setLevel(std::max(target.needNum - target.hasNum, 0));
    pulse(ItemState::OnHit);
}

void CurtainMapItem::execItemLogic(HitProperty hitProperty) {
    if (hitProperty.hitSource == HitSource::Hammer) {
        // The hammer counts one item of the curtain's goal.
        setCollectedNum(collectedNum() + 1);
        runHitAction();
    }
    if (level() < 1) collectFinish = true;
    MapItem::execItemLogic(hitProperty);
}

// Starts the removal of a curtain whose goal is met. It works once; later calls return at once.
// The curtain is kept alive during the delay, and if something else has destroyed it by then, the
// step does nothing.
void CurtainMapItem::CollectFinish() {
    if (collectFinishStarted_) return;
    collectFinishStarted_ = true;
    collectFinish = true;
    std::shared_ptr<Item> keep = self();
    AfterOnFallMatch(GameLogic::GetCustomData(ItemType::CurtainMap, "CollectDelayTime"), [keep] {
        auto* curtain = static_cast<CurtainMapItem*>(keep.get());
        if (curtain->isStatus(GameItemStatus::Destroy)) return;
        curtain->pulse(ItemState::OnFly);
        curtain->RunDestroy(HitProperty(HitSource::None, ColorType::None, HitSource::None, -1), true, false);
    });
}

// The removal runs in two parts. At once the group is told, the curtain leaves its cells and the
// pieces under it are shown. After DestroyDelayTime the cells are opened and the base destruction
// runs. The flag stops a second call from opening the cells twice.
void CurtainMapItem::execDestroy(HitProperty hitProperty) {
    if (destroyStarted_) return;
    destroyStarted_ = true;
    if (ItemGroup* group = m_itemGroup()) group->ItemNoticeGroup(this, StableExeState::ESESNull);
    // Makes the rest of the goal 0 for anyone who still reads it.
    target.hasNum = target.needNum;
    setThirdlyCustomData(0);
    // Going through 0, 1 and 0 makes sure there is a change to 1 whatever the value was before,
    // and leaves it at 0.
    setThirdlyCustomData(1);
    setThirdlyCustomData(0);
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr)
        for (RowCol rc : whole) {
            GameCell* cell = logic->getCell(rc);
            if (cell == nullptr) continue;
            Item* held = cell->getItemByType(ItemType::CurtainMap);
            // A cell under two curtains holds the first only.
            if (held != nullptr && held->GetHashCode() == GetHashCode()) cell->removeItem(this, true);
            if (GameItem* piece = cell->item()) {
                // The pieces are shown before their cells are opened, so they can be seen under
                // the curtain while it goes but do not take part yet.
                piece->initReleaseView();
                if (GameItem* sub = piece->subItem()) sub->SetOnCover();
            }
        }
    destroyDelayTime = GameLogic::GetCustomData(ItemType::CurtainMap, "DestroyDelayTime");
    auto keep = std::static_pointer_cast<CurtainMapItem>(self());
    AfterOnFallMatch(destroyDelayTime, [keep, hitProperty] {
        // The shared pointer keeps the curtain and its list of cells valid until now. The list has
        // the same cells that initData closed, so each is released as often as it was closed.
        if (GameLogic* l = GameLogic::Instance)
            for (RowCol rc : keep->whole)
                if (GameCell* cell = l->getCell(rc)) cell->forbidSub();
        keep->MapItem::execDestroy(hitProperty);
    });
}

void CurtainMapItem::execDestroyView(HitProperty) {
    pulse(ItemState::OnDestroy);
    const int32_t hash = GetHashCode();
    // Just the hash is captured, as the view is removed by it and the curtain itself is no longer
    // needed when the animation ends.
    AfterOnFallMatch(GameLogic::GetCustomData(ItemType::CurtainMap, "EndAniTime"),
                     [hash] { ViewBridge::RemoveItemView(hash); });
}

bool CurtainMapItem::isEffectTarget(const Item* item) const {
    if (item == nullptr) return false;
    switch (target.id) {
        // Two goal ids stand for lines, and the other kinds have one each. Any other goal has no
        // such item and gives false.
        case 108:
        case 109: return item->itemType == ItemType::Line;
        case 110: return item->itemType == ItemType::Four;
        case 111: return item->itemType == ItemType::Bomb;
        case 112: return item->itemType == ItemType::Five;
        case 133: return item->itemType == ItemType::Butterfly;
        case 329: return item->itemType == ItemType::Shell;
        default: return false;
    }
}

Point CurtainMapItem::GetCenterPoint() const {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return Point();
    const Point a = logic->getXY(startRowCol.row, startRowCol.col);
    const Point b = logic->getXY(endRowCol.row, endRowCol.col);
    // The midpoint of two opposite corner cells is the centre of the rectangle, whichever corner
    // is the start.
    return Point((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f);
}

bool CurtainMapItem::CellIsHasTarget(const std::vector<ItemType>& types, GameCell* cell) const {
    if (cell == nullptr) return false;
    for (ItemType type : types) {
        Item* held = cell->getItemByType(type);
        if (held == nullptr) continue;
        // For goals 1 to 6 a colour piece must also have that colour: with goal 3 a piece of
        // colour 3 counts and one of colour 4 does not. A mismatch moves on to the next type, so
        // another item in the cell can still count.
        if (type == ItemType::Color && target.id >= 1 && target.id <= 6 &&
            held->color() != static_cast<ColorType>(target.id))
            continue;
        return true;
    }
    return false;
}

void CurtainMapItem::GetSelfWholeCells(std::vector<RowCol>& cells) { cells.insert(cells.end(), whole.begin(), whole.end()); }

void CurtainMapItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // Finding the goal items means searching the whole board, so the result is kept and reused for
    // the rest of the fixed frame.
    if (lastFrames == logic->fixframes) {
        cells.insert(cells.end(), framCacheList.begin(), framCacheList.end());
        return;
    }
    lastFrames = logic->fixframes;
    framCacheList.clear();
    std::vector<ItemType> types;
    DataIdMaps::GetTargetItemType(target.id, types);
    for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
        for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
            // Cells the caller already has are not added a second time.
            if (!logic->isUsed(r, c) || std::find(cells.begin(), cells.end(), RowCol(r, c)) != cells.end()) continue;
            if (CellIsHasTarget(types, logic->getCell(r, c))) cells.emplace_back(r, c);
        }
    framCacheList = cells;
}

// ---- cover makers -------------------------------------------------------------------------------------

void InstallCoverMakers() {
    // Registers how glass covers, mats and reels are made from a CoverSpec. Here the pieces come
    // one at a time, without LayGlassCover. For a piece at (2, 3) with height 3 and width 4 the
    // rectangle is stored as (2, 3) to (4, 6), and the later pieces of the group leave that entry
    // as it is.
    CoverKinds::SetDefaultMaker(ItemType::GlassCoverMap, [](const CoverSpec& s) -> std::shared_ptr<Item> {
        // The first piece of a rectangle is its top-left cell: the break finds the rectangle by it.
        if (!GlassCoverMapItem::glassCoverGroupStartEndRowCol.count(s.groupIndex))
            GlassCoverMapItem::glassCoverGroupStartEndRowCol[s.groupIndex] = {
                RowCol(s.row, s.col), RowCol(s.row + s.height - 1, s.col + s.width - 1)};
        // Keeps the next free number above those already used, so a group laid later by
        // LayGlassCover cannot take over one of these.
        GlassCoverMapItem::glassCoverGroupIndex = std::max(GlassCoverMapItem::glassCoverGroupIndex, s.groupIndex + 1);
        return GlassCoverMapItem::getItem(s.row, s.col, s.level, s.groupIndex, s.sweep, s.width, s.height);
    });
    CoverKinds::SetDefaultMaker(ItemType::Mat, [](const CoverSpec& s) -> std::shared_ptr<Item> {
        // The number in the spec is taken over as a Dir unchecked, so it has to use the values of
        // that enum. The mat's init has no line to cut for other values.
        return MatMapItem::getItem(s.row, s.col, s.width, s.height, static_cast<Dir>(s.direction), s.level);
    });
    CoverKinds::SetDefaultMaker(ItemType::ReelMap, [](const CoverSpec& s) -> std::shared_ptr<Item> {
        return ReelMapItem::getItem(s.row, s.col, static_cast<Dir>(s.direction), s.level);
    });
}

}  // namespace Core
