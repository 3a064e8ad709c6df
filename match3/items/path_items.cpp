/*
 * Implements the pieces whose rules are kept by a group: hard blanket, machine tool with its
 * piping, ice crusher with its icicles, and rainbow tube with its pipes. InitGroup narrows the
 * general group to the interface a piece needs, hits go from execItemLogic to that group, and
 * methods such as Play, SetIsEnd and SetIsOver bring its decisions back to the piece. What the
 * view needs is written to viewDatabases and the custom data slots before a short state pulse
 * announces it. Items come from pools, so GetItem must be followed by init, and reuse has to clear
 * what init may leave alone. Products in flight are finished by delayed callbacks that hold cell
 * positions and not items.
 */
#include "match3/items/path_items.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/board/hit_manager.h"
#include "match3/board/view_bridge.h"
#include "match3/bridge/test_game_assert_bridge.h"
#include "match3/items/item_pools.h"
#include "match3/items/simple_items.h"
#include "match3/items/split_placement.h"

namespace Core {

namespace {

// Appends and does not clear, so a caller can gather several items in one list. A null path adds
// nothing.
void AppendPath(const std::vector<RowCol>* path, std::vector<RowCol>& out) {
    if (path != nullptr) out.insert(out.end(), path->begin(), path->end());
}

// The index counts from 1, which leaves 0 for a cell that is not on the path. On a path of three
// cells the second gives index 2 and count 3, a cell elsewhere 0 and 3, and a null path 0 and 0.
void AverageLevelData(const std::vector<RowCol>* path, RowCol pos, int32_t& index, int32_t& count) {
    index = 0;
    count = 0;
    if (path == nullptr) return;
    auto it = std::find(path->begin(), path->end(), pos);
    index = it == path->end() ? 0 : static_cast<int32_t>(it - path->begin()) + 1;
    count = static_cast<int32_t>(path->size());
}

// The state is None again on return, so whatever the state is meant to announce must be stored in
// the item before the call.
void PulseState(Item* item, ItemState state) {
    item->setItemState(state);
    item->setItemState(ItemState::None);
}

// A coin made only to be counted: it leaves the board's counts at once.
void Release(Item* item) {
    item->SetCurItemStatus(GameItemStatus::Destroy);
    item->destroy();
}

}  // namespace

// Turns the numbers 1 to 4 into a Dir; any other number gives None, which the hard blanket's init
// takes as "leave the direction as it is".
Dir PathItems::MapDirection(int32_t direction) {
    switch (direction) {
        case 1: return Dir::Top;
        case 2: return Dir::Bottom;
        case 3: return Dir::Left;
        case 4: return Dir::Right;
        default: return Dir::None;
    }
}

// Registers how the groups get their members. Without replace, a maker that is already set is
// kept, so repeated calls do no harm to it; with replace, all of them are overwritten.
void PathItems::InstallMakers(bool replace) {
    if (replace || !GroupMemberMakers::hardBlanket)
        GroupMemberMakers::hardBlanket = [](RowCol at, int32_t direction, int32_t level) -> std::shared_ptr<Item> {
            return HardBlanketItem::GetItem(at.row, at.col, direction, level);
        };
    if (replace || !GroupMemberMakers::rainbowTube)
        GroupMemberMakers::rainbowTube = [](ItemType type, RowCol at, int32_t direction, int32_t level,
                                            ColorType color) -> std::shared_ptr<Item> {
            if (type == ItemType::RainbowTube) return RainbowTubeItem::GetItem(at.row, at.col, direction, level, color);
            if (type == ItemType::RainbowTubePipe)
                return RainbowTubePipeItem::GetItem(at.row, at.col, direction, level, color);
            // Types other than the tube and its pipe are answered with null, so the caller has to
            // be ready for it.
            return nullptr;
        };
    if (replace || !GroupMemberMakers::iceCrusher)
        GroupMemberMakers::iceCrusher = [](RowCol at) -> std::shared_ptr<Item> {
            return IceCrusherItem::GetItem(at.row, at.col, 1);
        };
    if (replace || !GroupMemberMakers::icicle)
        GroupMemberMakers::icicle = [](RowCol at, int32_t arm, RowCol previous, RowCol next,
                                       bool isStart) -> std::shared_ptr<Item> {
            auto icicle = IcicleItem::GetItem(at.row, at.col, 1);
            icicle->Index = arm;
            // Comes after GetItem, because the directions are worked out from the icicle's own
            // cell, which init sets.
            icicle->setPreAndNextPath(previous, next, isStart);
            return icicle;
        };
    // A maker a test set stays in front of the defaults.
    auto install = replace ? &CoverKinds::SetMaker : &CoverKinds::SetDefaultMaker;
    install(ItemType::MachineTool, [](const CoverSpec& s) -> std::shared_ptr<Item> {
        return MachineToolItem::GetItem(s.row, s.col, s.direction, s.level);
    });
    install(ItemType::MachineToolPiping, [](const CoverSpec& s) -> std::shared_ptr<Item> {
        return MachineToolPipingItem::GetItem(s.row, s.col, s.direction, s.level);
    });
}

// ---- hard blanket -------------------------------------------------------------------------------

std::shared_ptr<HardBlanketItem> HardBlanketItem::GetItem(int32_t row, int32_t col, int32_t dir, int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, dir, level, false);
    return item;
}

// A direction number without a mapping leaves _dir and the first custom value untouched. The raw
// number is kept in any case, as initCopy needs it.
void HardBlanketItem::init(int32_t row, int32_t col, int32_t dir, int32_t level, bool isCloneItem) {
    direction = static_cast<Direction>(dir);
    const Dir mapped = PathItems::MapDirection(dir);
    if (mapped != Dir::None) {
        _dir = mapped;
        setFirstCustomData(static_cast<int32_t>(mapped));
    }
    PooledItem::init(row, col, level, isCloneItem);
    isLineItem_ = true;
}

void HardBlanketItem::initCopy(HardBlanketItem& copy) const {
    // Hands on the raw number and not _dir, so that the copy goes through the same mapping as the
    // original.
    copy.init(row(), col(), static_cast<int32_t>(direction), level(), true);
}

void HardBlanketItem::InitGroup(ItemGroup* g) {
    // A group of another kind becomes null here, and the methods below then work without one. The
    // base still gets the group as it was passed.
    group = dynamic_cast<IHardBlanketItemGroup*>(g);
    Item::InitGroup(g);
}

// Without a group the level is 0.
int32_t HardBlanketItem::CalculateLevel(RowCol cell) { return group != nullptr ? group->CalculateLevel(cell) : 0; }

void HardBlanketItem::execItemLogic(HitProperty hitProperty) {
    // The group hears of the hit before the base logic runs on this piece.
    if (group != nullptr) group->onHit(hitProperty);
    GameItem::execItemLogic(hitProperty);
}

void HardBlanketItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::Dir, static_cast<int32_t>(_dir));
    // The view gets no negative level: at level -1 it is told 0.
    viewDatabases.AddValue(ViewDatabasesKey::Level, std::max(level(), 0));
    GameItem::GetViewData();
}

void HardBlanketItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) { AppendPath(path(), cells); }
void HardBlanketItem::GetSelfWholeCells(std::vector<RowCol>& cells) { AppendPath(path(), cells); }
void HardBlanketItem::GetNeedAverageLevelData(RowCol pos, int32_t& index, int32_t& count) {
    AverageLevelData(path(), pos, index, count);
}

// Clearing _dir matters because init skips it for an unmapped number; a pooled blanket would
// otherwise keep the direction of its last use.
void HardBlanketItem::reuse() {
    group = nullptr;
    _dir = Dir::None;
    direction = Direction::toDown;
    PathMemberItem::reuse();
}

// ---- machine tool -------------------------------------------------------------------------------

TESSILY_ITEM_POOL(MachineToolItem)

std::shared_ptr<MachineToolItem> MachineToolItem::GetItem(int32_t row, int32_t col, int32_t dir, int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, dir, level, false);
    return item;
}

void MachineToolItem::init(int32_t row, int32_t col, int32_t dir, int32_t level, bool isCloneItem) {
    setFirstCustomData(dir);
    // The number is cast straight to Dir, without the mapping that the hard blanket uses, so the
    // caller must pass a value of Dir.
    m_dir = static_cast<Dir>(dir);
    GameItem::init(row, col, 1, 1, level, ItemType::MachineTool, isCloneItem);
    isLineItem_ = true;
    viewDatabases.AddValue(ViewDatabasesKey::Level, std::max(level, 0));
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, m_splitNum);
    viewDatabases.AddValue(ViewDatabasesKey::Dir, static_cast<int32_t>(m_dir));
}

// Takes an item from the pool, sets it up from this tool's own values with the clone flag, and
// then lets CopyData add the base's share. The group is not handed on here.
std::shared_ptr<Item> MachineToolItem::clone() {
    auto copy = ObjectPool().getItem();
    copy->init(row(), col(), static_cast<int32_t>(m_dir), level(), true);
    GameItem::CopyData(this, copy.get());
    return copy;
}

void MachineToolItem::InitGroup(ItemGroup* g) {
    group = dynamic_cast<IMachineToolItemGroup*>(g);
    Item::InitGroup(g);
}

int32_t MachineToolItem::CalculateLevel(RowCol cell) { return group != nullptr ? group->CalculateLevel(cell) : 0; }

void MachineToolItem::execItemLogic(HitProperty hitProperty) {
    // The group learns that there was a hit but not its source or colour.
    if (group != nullptr) group->onHit();
    GameItem::execItemLogic(hitProperty);
}

void MachineToolItem::initView() {
    StackItem::initView();
    // The piping's view lives inside the tool's, so it can be set up only after the tool's own
    // view.
    if (group != nullptr) group->initPipingItemView();
}

// Stores the new count and then runs through OnSelected and OnFly in one go. The view gets the
// count cut off at 0, while the second custom value keeps it as given: for -1 they read 0 and -1.
void MachineToolItem::Play(int32_t count) {
    viewDatabases.AddValue(ViewDatabasesKey::Level, std::max(count, 0));
    setSecondCustomData(count);
    setItemState(ItemState::OnSelected);
    setItemState(ItemState::OnFly);
    setItemState(ItemState::None);
    // The group's own Play comes here; the piping follows from the tool.
    if (auto* piping = dynamic_cast<MachineToolPipingItem*>(subItem())) piping->Play(count);
}

// Makes one coin: it asks for a single free cell, announces the flight to the view and leaves the
// landing to CreatSplitItem. The argument is not used.
void MachineToolItem::GenGoods(int32_t) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    std::optional<std::vector<RowCol>> cells = logic->GetSplitRowColList(getRowCol(), 1);
    // No answer and an empty list are treated alike, and both lead to the coin that is counted at
    // once.
    if (cells && !cells->empty()) {
        const RowCol target = cells->front();
        // Stored before the OnGen pulse, which is the signal for the view to start from these
        // cells.
        viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, *cells);
        PulseState(this, ItemState::OnGen);
        CreatSplitItem(target, GameLogic::OriFrameToTime(SplitPlacement::FlightFrames(getRowCol(), target)));
        return;
    }
    // Nowhere to put it: the coin counts as collected at once.
    std::shared_ptr<CoinItem> coin = CoinItem::GetItem(row(), col(), coinLevel, false);
    // The event comes before Release, while the coin is still whole for those who listen; Release
    // then takes it out of the counts.
    logic->gameEvents.onItemDestroy(coin.get());
    Release(coin.get());
}

// Reserves the target cell and lets the coin arrive after the flight. The cell is marked as a
// split cell from launch to landing, and the callback is what removes the mark.
void MachineToolItem::CreatSplitItem(RowCol position, float flight) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic != nullptr ? logic->getCell(position) : nullptr;
    if (cell == nullptr) return;
    // The cell is held for ForbidCellTime on top of the flight, so the hold is tied to the landing
    // and grows with the distance.
    cell->temporaryForbid(GameLogic::GetCustomData(ItemType::MachineTool, "ForbidCellTime") + flight);
    cell->isSplitCell = true;
    // Captures the position alone. By the landing the tool may have gone back to its pool and the
    // level may have ended, so the logic and the cell are looked up again and may be null.
    SplitPlacement::OnFallMatchState(flight, [position] {
        GameLogic* at = GameLogic::Instance;
        GameCell* target = at != nullptr ? at->getCell(position) : nullptr;
        if (target == nullptr) return;
        target->isSplitCell = false;
        std::shared_ptr<CoinItem> coin = CoinItem::GetItem(position.row, position.col, coinLevel, false);
        ViewBridge::CreateItemView(coin.get());
        coin->initView();
        // The board can have changed during the flight. If the cell no longer takes the coin, the
        // coin is destroyed through RunDestroy instead of being dropped without a trace. Its view
        // exists by now in both cases.
        if (SplitPlacement::TakesProduct(target))
            target->replaceItem(coin.get());
        else
            coin->RunDestroy(HitProperty(), false, false);
    });
}

void MachineToolItem::GetWholeAddIncomeCells(std::vector<RowCol>& cells) { AppendPath(path(), cells); }
void MachineToolItem::GetSelfWholeCells(std::vector<RowCol>& cells) { AppendPath(path(), cells); }
void MachineToolItem::GetNeedAverageLevelData(RowCol pos, int32_t& index, int32_t& count) {
    AverageLevelData(path(), pos, index, count);
}

void MachineToolItem::reuse() {
    group = nullptr;
    m_dir = Dir::None;
    StackItem::reuse();
}

std::shared_ptr<MachineToolPipingItem> MachineToolPipingItem::GetItem(int32_t row, int32_t col, int32_t dir,
                                                                      int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, dir, level, false);
    return item;
}

// Sets up the piping like the tool, with the direction again taken as a Dir value and the view's
// level not below 0.
void MachineToolPipingItem::init(int32_t row, int32_t col, int32_t dir, int32_t level, bool isCloneItem) {
    setFirstCustomData(dir);
    m_dir = static_cast<Dir>(dir);
    PooledItem::init(row, col, level, isCloneItem);
    viewDatabases.AddValue(ViewDatabasesKey::Level, std::max(level, 0));
    viewDatabases.AddValue(ViewDatabasesKey::Dir, static_cast<int32_t>(m_dir));
    // Its view lives inside the tool's: the board checks leave it out.
    TestGameAssertBridge::AddIgnoreAssertViewHash(GetHashCode());
}

void MachineToolPipingItem::initCopy(MachineToolPipingItem& copy) const {
    copy.init(row(), col(), static_cast<int32_t>(m_dir), level(), true);
}

void MachineToolPipingItem::InitGroup(ItemGroup* g) {
    // The piping uses the same group interface as the tool, so both ask one group for their
    // levels.
    group = dynamic_cast<IMachineToolItemGroup*>(g);
    Item::InitGroup(g);
}

int32_t MachineToolPipingItem::CalculateLevel(RowCol cell) {
    return group != nullptr ? group->CalculateLevel(cell) : 0;
}

// Shows the hit and does nothing else: neither the group nor the base logic is called, so a hit is
// reported to the group from the tool and not a second time from here.
void MachineToolPipingItem::execItemLogic(HitProperty) { pulse(ItemState::OnHit); }

// Called from the tool's Play with the same count. As there, the view's copy is cut off at 0 and
// the custom value is not.
void MachineToolPipingItem::Play(int32_t count) {
    viewDatabases.AddValue(ViewDatabasesKey::Level, std::max(count, 0));
    setSecondCustomData(count);
    pulse(ItemState::OnSelected);
}

void MachineToolPipingItem::reuse() {
    group = nullptr;
    m_dir = Dir::None;
    PathMemberItem::reuse();
}

// ---- ice crusher and icicles --------------------------------------------------------------------

std::shared_ptr<IceCrusherItem> IceCrusherItem::GetItem(int32_t row, int32_t col, int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, false);
    return item;
}

void IceCrusherItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    PooledItem::init(row, col, level, isCloneItem);
    isLineItem_ = true;
}

void IceCrusherItem::initCopy(IceCrusherItem& copy) const {
    copy.init(row(), col(), level(), true);
    // Set after init, which takes no index.
    copy.Index = Index;
}

void IceCrusherItem::InitGroup(ItemGroup* g) {
    group = dynamic_cast<IIceCrusherItemGroup*>(g);
    Item::InitGroup(g);
}

void IceCrusherItem::initView() {
    GameItem::initView();
    // The group is called once the crusher's own view has been set up.
    if (group != nullptr) group->IceCrusherInitView();
}

void IceCrusherItem::execItemLogic(HitProperty hitProperty) {
    // The level is put back to 1 before the group is told. Done afterwards, it would overwrite a
    // level that the group had set in answer to the hit.
    setLevel(1);
    if (group != nullptr) group->IceCrusherOnHit(hitProperty);
    GameItem::execItemLogic(hitProperty);
}

void IceCrusherItem::execDestroy(HitProperty hitProperty) {
    // Must run before the base destroys the item, because GenWater reads the crusher's cell and
    // position.
    GenWater();
    GameItem::execDestroy(hitProperty);
}

// Only stores the two numbers; there is no pulse here.
void IceCrusherItem::SetProgress(int32_t current, int32_t total) {
    viewDatabases.AddValue(ViewDatabasesKey::ProgressCurrent, current);
    viewDatabases.AddValue(ViewDatabasesKey::ProgressTotal, total);
}

// The side goes into the first slot and the presence of icicles, as 1 or 0, into the third. Both
// are written before the pulse.
void IceCrusherItem::IcicleInit(Dir side, bool hasIcicles) {
    setFirstCustomData(static_cast<int32_t>(side));
    setThirdlyCustomData(hasIcicles ? 1 : 0);
    pulse(ItemState::Init);
}

// Uses the second slot for the empty arm, so the third, filled by IcicleInit, keeps its value.
void IceCrusherItem::IcicleOnHit(Dir side, bool armEmpty) {
    setSecondCustomData(armEmpty ? 1 : 0);
    setFirstCustomData(static_cast<int32_t>(side));
    pulse(ItemState::OnFly);
}

// Sends water to at most three cells. Colour cells come first; with more than three of them
// nothing else is looked for. Otherwise empty cells and the crusher's own join, and if there are
// still three or fewer, cells with something to destroy. Two colour cells and four empty ones, for
// example, make a draw among six, or seven with its own cell.
void IceCrusherItem::GenWater() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // Insertion-ordered and without duplicates.
    std::vector<GameCell*> set;
    auto addWhere = [&](bool (*predicate)(GameCell*)) {
        std::vector<GameCell*> found;
        GameLogicExt::getCellsByFunc(logic, found, predicate);
        // A cell can satisfy more than one of the searches; entered twice, it would be more likely
        // to be drawn and could be hit twice. A linear search keeps the order of finding, where a
        // set sorted by pointer could order the cells differently from run to run.
        for (GameCell* cell : found)
            if (std::find(set.begin(), set.end(), cell) == set.end()) set.push_back(cell);
    };
    addWhere(&GameLogicExt::FindCanGenWaterWhereColor);
    if (set.size() <= 3) {
        addWhere(&GameLogicExt::FindCanGenWaterWhereEmpty);
        GameCell* own = getCell();
        if (own != nullptr && std::find(set.begin(), set.end(), own) == set.end()) set.push_back(own);
        if (set.size() <= 3) addWhere(&GameLogicExt::FindCanGenWaterWhereCanDestroyItem);
    }
    // Shuffled before the cut to three, as the cells found first would otherwise win every time.
    logic->shuffle(set, "IceCrusherItem");
    if (set.size() > 3) set.resize(3);
    if (set.empty()) return;
    std::vector<RowCol> positions;
    for (GameCell* cell : set) positions.push_back(cell->getRowCol());
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, static_cast<int32_t>(positions.size()));
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, positions);
    const RowCol from = getRowCol();
    for (RowCol at : positions) {
        // Each cell has its own flight time, so near cells are hit before far ones.
        const float flight = GameLogic::OriFrameToTime(SplitPlacement::FlightFrames(from, at));
        // Holds just the cell, as the crusher is being destroyed and will not be there when the
        // water lands. The hit is colourless and has ItemDestroy as its source.
        SplitPlacement::OnFallMatchState(flight, [at] {
            HitManager::execHitInfo(3004, at, HitProperty(HitSource::ItemDestroy, ColorType::None, HitSource::None, -1));
        });
    }
}

void IceCrusherItem::reuse() {
    group = nullptr;
    Index = 0;
    PathMemberItem::reuse();
}

std::shared_ptr<IcicleItem> IcicleItem::GetItem(int32_t row, int32_t col, int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, false);
    return item;
}

void IcicleItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    PooledItem::init(row, col, level, isCloneItem);
}

// The path, the flags and the index are no part of init, so they are copied one by one; a new
// field that describes the path belongs here and in reuse.
void IcicleItem::initCopy(IcicleItem& copy) const {
    copy.init(row(), col(), level(), true);
    copy.Index = Index;
    copy.dir = dir;
    copy._prePathRowCol = _prePathRowCol;
    copy._nextPathRowCol = _nextPathRowCol;
    copy._start = _start;
    copy._end = _end;
    copy.isOver = isOver;
}

void IcicleItem::InitGroup(ItemGroup* g) {
    group = dynamic_cast<IIceCrusherItemGroup*>(g);
    Item::InitGroup(g);
}

int32_t IcicleItem::CalculateLevel(RowCol cell) {
    // The cell is not enough for the group, which also wants to know the arm that the icicle
    // belongs to.
    return group != nullptr ? group->CalculateLevel(cell, Index) : 0;
}

// An icicle that is over ignores hits of any source. For the cat, the cell is given to the group
// first, so that it is known when IcicleOnHit is handled.
void IcicleItem::execItemLogic(HitProperty hitProperty) {
    if (isOver) return;
    if (hitProperty.hitSource == HitSource::Cat && group != nullptr) group->setCatHitRowCol(getRowCol(), Index);
    // Set before the group is told. If the group answers with SetIsOver, the level becomes 0, and
    // setting 1 afterwards would undo that.
    setLevel(1);
    if (group != nullptr) group->IcicleOnHit(hitProperty, Index);
    GameItem::execItemLogic(hitProperty);
}

// Works the direction out anew from the stored neighbours. For the cells (0,0), (0,1) and (1,1),
// the icicle in the middle combines the step from (0,0) to itself with the step from itself to
// (1,1).
void IcicleItem::GetViewData() {
    const RowCol self = getRowCol();
    viewDatabases.AddValue(ViewDatabasesKey::Dir,
                           static_cast<int32_t>(DirUtility::GetCombineDir(
                               DirUtility::GetToTargetAroundDir(_prePathRowCol, self),
                               DirUtility::GetToTargetAroundDir(self, _nextPathRowCol))));
    GameItem::GetViewData();
}

// Needs the icicle's own cell, so it has to follow init. It clears the end mark in the second slot
// and puts the combined direction into the third; the first is left to SetLastDir.
void IcicleItem::setPreAndNextPath(RowCol pre, RowCol next, bool isStart) {
    _prePathRowCol = pre;
    _nextPathRowCol = next;
    _start = isStart;
    setSecondCustomData(0);
    const RowCol self = getRowCol();
    dir = DirUtility::GetCombineDir(DirUtility::GetToTargetAroundDir(pre, self),
                                    DirUtility::GetToTargetAroundDir(self, next));
    setThirdlyCustomData(static_cast<int32_t>(dir));
}

void IcicleItem::SetLastDir(Dir value) { setFirstCustomData(static_cast<int32_t>(value)); }

// Keeps the flag in the field and, as 1 or 0, in the second slot, and then pulses Init. SetLastDir
// does not pulse, so a new direction should be stored before this call to go out with it.
void IcicleItem::SetIsEnd(bool value) {
    _end = value;
    setSecondCustomData(value ? 1 : 0);
    pulse(ItemState::Init);
}

// Final until reuse: from here on execItemLogic returns at once, and so never sets the level back
// to 1.
void IcicleItem::SetIsOver() {
    isOver = true;
    setLevel(0);
}

void IcicleItem::PlayDestroyAni() { pulse(ItemState::OnSelected); }

void IcicleItem::reuse() {
    group = nullptr;
    _start = _end = isOver = false;
    // A pooled icicle belongs to no arm, hence -1; the crusher goes back to 0 instead.
    Index = -1;
    dir = Dir::None;
    _prePathRowCol = _nextPathRowCol = RowCol();
    PathMemberItem::reuse();
}

// ---- rainbow tube -------------------------------------------------------------------------------

template <class Self, ItemType Type>
void RainbowTubeMember<Self, Type>::execItemLogic(HitProperty hitProperty) {
    // Comes before the cat's branch, so a member that is over does not set off the destruction of
    // the group again.
    if (overNow()) return;
    // The cat passes over the colour rule and takes the whole group at once; no hit pulse is sent
    // for it.
    if (hitProperty.hitSource == HitSource::Cat) {
        if (group != nullptr) group->RainbowTubeItemDestroyImm();
        return;
    }
    // A hit it ignores must not leave it at level 0, where it would take no hit again.
    if (this->level() != 1) this->setLevel(1);
    const HitSource source = hitProperty.hitSource;
    // These three sources count whatever their colour. On a Color4 tube a Color2 bomb is passed to
    // the group, a Color2 match is ignored and a colourless match is passed on.
    const bool strong = source == HitSource::FiveFive || source == HitSource::Bomb || source == HitSource::Butterfly;
    if (!strong && hitProperty.colorType != ColorType::None && hitProperty.colorType != rainbowColor) return;
    // The level is not lowered in this method; what a hit is worth is left to the group.
    if (group != nullptr) group->RainbowTubeOnHit(hitProperty);
    this->pulse(ItemState::OnHit);
}

// The template's body is in this source file, so these lines provide it for the two kinds. A
// further member kind needs a line of its own, or linking fails.
template class RainbowTubeMember<RainbowTubeItem, ItemType::RainbowTube>;
template class RainbowTubeMember<RainbowTubePipeItem, ItemType::RainbowTubePipe>;

// Kept in the field as well as sent to the view, because GetViewData writes the value again from
// the field.
void RainbowTubeItem::RainbowTubeItemOnHit(bool isLast) {
    _isLast = isLast;
    viewDatabases.AddValue(ViewDatabasesKey::IsLastOne, isLast);
    pulse(ItemState::OnFly);
}

void RainbowTubeItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::Dir, static_cast<int32_t>(_dir));
    viewDatabases.AddValue(ViewDatabasesKey::IsLastOne, _isLast);
    viewDatabases.AddValue(ViewDatabasesKey::RainbowTubeColor, static_cast<int32_t>(rainbowColor));
    GameItem::GetViewData();
}

void RainbowTubeItem::reuse() {
    _isLast = false;
    RainbowTubeMember::reuse();
}

// The pulse follows the field, so a view that asks for its data on Init gets the new value.
void RainbowTubePipeItem::SetIsEnd(bool value) {
    _isEnd = value;
    pulse(ItemState::Init);
}

// Same pattern as the icicle: the flag ends the piece's part in hits and the level goes to 0 with
// it.
void RainbowTubePipeItem::SetIsOver() {
    _isOver = true;
    setLevel(0);
}

void RainbowTubePipeItem::PlayDestroyAni() { pulse(ItemState::OnSelected); }

void RainbowTubePipeItem::GetViewData() {
    // Brings the first slot into line with _dir, and leaves it alone when the two already agree.
    if (firstCustomData() != static_cast<int32_t>(_dir)) setFirstCustomData(static_cast<int32_t>(_dir));
    viewDatabases.AddValue(ViewDatabasesKey::Dir, static_cast<int32_t>(_dir));
    viewDatabases.AddValue(ViewDatabasesKey::RainbowTubeColor, static_cast<int32_t>(rainbowColor));
    viewDatabases.AddValue(ViewDatabasesKey::isEnd, _isEnd);
    viewDatabases.AddValue(ViewDatabasesKey::IsLastOne, _isLastOne);
    GameItem::GetViewData();
}

void RainbowTubePipeItem::reuse() {
    // _isOver has to be cleared with the others, since a pooled pipe that kept it would ignore
    // hits in its next use.
    _isEnd = _isLastOne = _isOver = false;
    RainbowTubeMember::reuse();
}

}  // namespace Core
