/*
 * Repaints plain pieces elsewhere on the board in an item's own colour. A bed loses levels to
 * hits, goes to TriggerStage when they run out and does its painting in the next onStableHandler,
 * whereas a paint tube paints as it is destroyed. Both draw their cells from RepaintCandidates,
 * reserve them with isSplitCell and leave the count and positions in the item's view data. Delayed
 * callbacks then finish the change and lift the reservation. The beds stay on the board and start
 * again at level 3.
 */
#include "match3/items/repaint_items.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/board/level_mode.h"
#include "match3/board/view_bridge.h"
#include "match3/items/color_item.h"
#include "match3/items/split_placement.h"

namespace Core {

// Lists the cells whose plain piece may be repainted. Pieces that already have the colour would
// gain nothing, and cells with isSplitCell set are awaiting another item, so two painters working
// at the same time do not choose the same cell.
std::vector<GameCell*> RepaintCandidates(ColorType color) {
    std::vector<GameCell*> out;
    GameLogic* logic = GameLogic::Instance;
    // Without a colour there is nothing to paint with.
    if (logic == nullptr || color == ColorType::None) return out;
    // The item is read without a null test, so this relies on getCellsByType returning occupied
    // cells.
    for (GameCell* cell : GameLogicExt::getCellsByType(logic, ToInt(ItemType::Color), false))
        if (cell->item()->color() != color && cell->itemCanHit() && !cell->isSplitCell) out.push_back(cell);
    return out;
}

namespace {
void WriteSplitNum(ViewDatabases& viewData, std::size_t n) {
    viewData.AddValue(ViewDatabasesKey::ItemSplitNum, static_cast<int32_t>(n));
}

// Both keys go together; otherwise a pass that paints nothing would leave the last repaint's count
// and positions to be read again.
void ClearSplit(ViewDatabases& viewData) {
    viewData.RemoveValue(ViewDatabasesKey::ItemSplitNum);
    viewData.RemoveValue(ViewDatabasesKey::ItemSplitRowColArray);
}

bool InToolState() {
    GameLogic* logic = GameLogic::Instance;
    BaseState* state = logic != nullptr ? logic->getCurrentState() : nullptr;
    return state != nullptr && state->stateName == StateName::ToolState;
}

// Each colour has a run of three ids for levels 1 to 3. With first5 139 and first1 151, id 140
// gives Color5 at level 2 and id 153 gives Color1 at level 3. Any other id gives a level 3 bed
// without a colour, which never finds a candidate to paint.
ColorType BedColor(int32_t dataId, int32_t& level, int32_t first5, int32_t first1) {
    if (dataId >= first5 && dataId <= first5 + 2) {
        level = dataId - first5 + 1;
        return ColorType::Color5;
    }
    if (dataId >= first1 && dataId <= first1 + 2) {
        level = dataId - first1 + 1;
        return ColorType::Color1;
    }
    level = 3;
    return ColorType::None;
}
}  // namespace

// ---- beds ---------------------------------------------------------------------------------------

template <class Self, ItemType Type>
std::shared_ptr<Self> StrawberryBed<Self, Type>::GetItem(int32_t row, int32_t col, int32_t level, ColorType color) {
    auto item = Self::ObjectPool().getItem();
    item->init(row, col, level, color, false);
    return item;
}

template <class Self, ItemType Type>
void StrawberryBed<Self, Type>::init(int32_t row, int32_t col, int32_t level, ColorType color, bool isCloneItem) {
    this->setItemStage(ItemStage::DefaultStage);
    this->PooledItem<Self, Type>::init(row, col, level, isCloneItem);
    targetColor = color;
}

template <class Self, ItemType Type>
void StrawberryBed<Self, Type>::initCopy(Self& copy) const {
    // The stage has to be copied after init, which sets DefaultStage; a triggered or closed bed
    // would otherwise lose its state in the clone.
    copy.init(this->row(), this->col(), this->level(), targetColor, true);
    copy.setItemStage(this->itemStage());
}

template <class Self, ItemType Type>
void StrawberryBed<Self, Type>::execItemLogic(HitProperty hitProperty) {
    if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemHit(this);
    GameItem::execItemLogic(hitProperty);
    // The bed is not used up: it refills to 3 and notes the pending repaint in its stage. As the
    // stage holds one trigger, running out twice before onStableHandler still leads to one
    // repaint.
    if (this->level() <= 0) {
        this->setItemStage(ItemStage::TriggerStage);
        this->setLevel(3);
    }
}

// A closed bed refuses every hit. In the tool state the bed accepts a hit only while its colour's
// goal is still open; in other states the base rule decides.
template <class Self, ItemType Type>
bool StrawberryBed<Self, Type>::canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) {
    if (this->itemStage() == ItemStage::ClosedStage) return false;
    if (InToolState()) return getTargetNum() > 0;
    return Item::canHitByHitProperty(hitProperty, hitInfoId);
}

// Targets are matched by the colour's number. Completed ones are passed over, and 0 stands both
// for no open goal and for no level mode.
template <class Self, ItemType Type>
int32_t StrawberryBed<Self, Type>::getTargetNum() const {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->levelMode == nullptr) return 0;
    for (const Target& t : logic->levelMode->getCurrTargets())
        if (t.id == static_cast<int32_t>(targetColor) && !t.isComplete()) return t.remain();
    return 0;
}

template <class Self, ItemType Type>
void StrawberryBed<Self, Type>::LevelSubIncome(int32_t& levelFactor, std::string& entryName) const {
    // Grows as the bed wears down: level 3 gives 1, level 2 gives 2 and level 1 gives 3.
    levelFactor = 4 - this->level();
    entryName = "FlowerBed_Decay";
}

// The template's members are defined in this source file, so other sources can link only to the
// beds instantiated here. A further kind of bed needs its own line, placed after the definitions.
template class StrawberryBed<BetterStrawberryItem, ItemType::BetterStrawberry>;
template class StrawberryBed<StrawberryItem, ItemType::Strawberry>;

std::shared_ptr<Item> BetterStrawberryItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row,
                                                        int32_t col) {
    int32_t level = 3;
    const ColorType color = BedColor(dataId, level, 139, 151);
    return GetItem(row, col, level, color);
}

// Paints no more than the goal still lacks, between 0 and 3 cells. With 10 remaining, 6 on the
// board and tubes at 2, r is 2 and two cells are painted; with 5 remaining, r is negative and none
// is. If no target has this colour, n stays 3. When n covers all candidates they are returned
// unshuffled.
std::vector<GameCell*> BetterStrawberryItem::getRandCells() {
    GameLogic* logic = GameLogic::Instance;
    std::vector<GameCell*> candidates = RepaintCandidates(targetColor);
    if (logic == nullptr) return candidates;
    const int32_t onBoard = GameLogicExt::getColorItemNums(logic, targetColor);
    const int32_t tubes = GameLogicExt::getPaintNumsWithColor(logic, ColorType::Color1);
    int32_t n = 3;
    if (logic->levelMode != nullptr)
        for (const Target& t : logic->levelMode->getCurrTargets())
            if (t.id == static_cast<int32_t>(targetColor)) {
                const int32_t r = t.remain() - onBoard - tubes;
                n = r < 1 ? 0 : std::min(r, 3);
                break;
            }
    if (n >= static_cast<int32_t>(candidates.size())) return candidates;
    logic->shuffle(candidates, "BetterStrawberry1");
    logic->shuffle(candidates, "BetterStrawberry2");
    candidates.resize(static_cast<std::size_t>(n));
    return candidates;
}

// Returns true only when a repaint has started. The trigger is spent before the cells are looked
// up, so a bed that finds none does not try again until its levels run out once more.
bool BetterStrawberryItem::onStableHandler() {
    ClearSplit(viewDatabases);
    if (itemStage() != ItemStage::TriggerStage) return false;
    setItemStage(ItemStage::None);
    const std::vector<GameCell*> cells = getRandCells();
    if (cells.empty()) return false;
    // Both kinds of bed read their timings under ItemType::Strawberry, so changing these values
    // affects the two alike.
    const float forbid = GameLogic::GetCustomData(ItemType::Strawberry, "ForbidCellTime");
    const float fix = GameLogic::GetCustomData(ItemType::Strawberry, "FixDuration");
    WriteSplitNum(viewDatabases, cells.size());
    std::vector<RowCol> positions;
    for (GameCell* cell : cells) {
        positions.push_back(cell->getRowCol());
        cell->temporaryForbid(forbid + fix);
        cell->isSplitCell = true;
        std::shared_ptr<ColorItem> piece = ColorItem::GetItem(cell->row, cell->col, targetColor, DataIdSource::Init, false);
        // The new piece joins the board at once and just its view waits for the delay, unlike in
        // StrawberryItem, where the old piece stays until the callback.
        cell->replaceItem(piece.get());
        const int32_t hash = piece->GetHashCode();
        SplitPlacement::OnFallMatchState(fix, [cell, piece, hash] {
            cell->isSplitCell = false;
            // The piece may have been removed or replaced during the delay. The hash taken at
            // placement tells whether it is still in the cell, and without a match no view is made
            // for it.
            if (!cell->isEmpty() && cell->item()->GetHashCode() == hash) {
                ViewBridge::CreateItemView(piece.get());
                piece->initView();
            }
        });
    }
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, positions);
    return true;
}

// Ends the None stage left by onStableHandler. ClosedStage is kept, as a closed bed must not open
// again.
void BetterStrawberryItem::ChangeAfterStableHandle() {
    if (itemStage() != ItemStage::ClosedStage) setItemStage(ItemStage::DefaultStage);
}

// Closes the bed if the colour is its own. A repaint still pending is dropped with it, because
// onStableHandler acts on TriggerStage alone.
void BetterStrawberryItem::runCloseView(ColorType color) {
    if (color != targetColor) return;
    setItemStage(ItemStage::ClosedStage);
    SetItemBaseDataNeedChange(false);
}

std::shared_ptr<Item> StrawberryItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    int32_t level = 3;
    const ColorType color = BedColor(dataId, level, 75, 179);
    return GetItem(row, col, level, color);
}

std::vector<GameCell*> StrawberryItem::getRandCells() {
    GameLogic* logic = GameLogic::Instance;
    std::vector<GameCell*> candidates = RepaintCandidates(targetColor);
    // Three candidates or fewer are all taken, without using any random numbers.
    if (logic == nullptr || candidates.size() < 4) return candidates;
    logic->shuffle(candidates, "StrawberryItem1");
    logic->shuffle(candidates, "StrawberryItem2");
    std::vector<GameCell*> chosen;
    for (int k = 0; k < 3; ++k) {
        const int32_t index = logic->rand(0, static_cast<int32_t>(candidates.size()) - 1, "StrawberryItem3");
        chosen.push_back(candidates[static_cast<std::size_t>(index)]);
        // Removing the chosen cell rules out duplicates. With four candidates the index is drawn
        // from 0 to 3, then 0 to 2, then 0 to 1.
        candidates.erase(candidates.begin() + index);
    }
    return chosen;
}

bool StrawberryItem::onStableHandler() {
    ClearSplit(viewDatabases);
    if (itemStage() != ItemStage::TriggerStage) return false;
    setItemStage(ItemStage::None);
    const std::vector<GameCell*> cells = getRandCells();
    if (cells.empty()) return false;
    const float forbid = GameLogic::GetCustomData(ItemType::Strawberry, "ForbidCellTime");
    const float fix = GameLogic::GetCustomData(ItemType::Strawberry, "FixDuration");
    WriteSplitNum(viewDatabases, cells.size());
    std::vector<RowCol> positions;
    // Copied so that the callbacks need no access to the bed, whose state may have changed by
    // then.
    const ColorType color = targetColor;
    for (GameCell* cell : cells) {
        positions.push_back(cell->getRowCol());
        cell->temporaryForbid(forbid + fix);
        cell->isSplitCell = true;
        // The piece is made and placed when the delay ends. Until then the old piece stays in the
        // cell, and isSplitCell keeps other painters away from it.
        SplitPlacement::OnFallMatchState(fix, [cell, color] {
            cell->isSplitCell = false;
            std::shared_ptr<ColorItem> piece = ColorItem::GetItem(cell->row, cell->col, color, DataIdSource::Init, false);
            cell->replaceItem(piece.get());
            ViewBridge::CreateItemView(piece.get());
            piece->initView();
        });
    }
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, positions);
    return true;
}

// ---- paint tube ---------------------------------------------------------------------------------

std::shared_ptr<Item> PaintTubeItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                 int32_t col) {
    // Indexed by the id's distance from the first id of its source. Id 88 from UpDownProduce gives
    // 2 and so Color3; id 277 from another source gives 1, which is None. Offsets outside 0 to 5
    // also give None, and such a tube paints nothing.
    static constexpr ColorType kColors[6] = {ColorType::Color1, ColorType::None,   ColorType::Color3,
                                             ColorType::Color4, ColorType::Color5, ColorType::Color6};
    const int32_t first = source == DataIdSource::UpDownProduce ? 86 : 276;
    const int32_t offset = dataId - first;
    const ColorType color = offset >= 0 && offset < 6 ? kColors[offset] : ColorType::None;
    return GetItem(row, col, 2, color, false);
}

std::shared_ptr<PaintTubeItem> PaintTubeItem::GetItem(int32_t row, int32_t col, int32_t level, ColorType color,
                                                      bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, color, isCloneItem);
    return item;
}

void PaintTubeItem::init(int32_t row, int32_t col, int32_t level, ColorType color, bool isCloneItem) {
    setColor(color);
    PooledItem::init(row, col, level, isCloneItem);
    // The tube has a colour like a piece but must not take part in matches.
    forbidMatch = true;
}

void PaintTubeItem::execDestroy(HitProperty hitProperty) {
    // Runs before the base destroy step because it reads the tube's cell and colour and fills its
    // view data.
    distributeColor();
    GameItem::execDestroy(hitProperty);
}

// Paints at most six cells. Seven or more candidates are shuffled and cut to six, while six or
// fewer are all painted in the order found.
void PaintTubeItem::distributeColor() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    std::vector<GameCell*> cells = RepaintCandidates(color());
    if (cells.size() >= 7) {
        logic->shuffle(cells, "PaintTubeItem1");
        logic->shuffle(cells, "PaintTubeItem2");
        cells.resize(6);
    }
    const float fix = GameLogic::GetCustomData(ItemType::PaintTube, "FixDuration");
    const float forbid = GameLogic::GetCustomData(ItemType::PaintTube, "ForbidCellTime");
    WriteSplitNum(viewDatabases, cells.size());
    // For any other colour, finding no candidate just leaves a count of 0 and an empty list of
    // positions.
    if (cells.empty() && color() == ColorType::Color1) {
        // The colour-1 goal still gains the piece the tube stands for; it never reaches the board.
        std::shared_ptr<ColorItem> piece = ColorItem::GetItem(row(), col(), ColorType::Color1, DataIdSource::Init, false);
        logic->gameEvents.onItemDestroy(piece.get());
        piece->SetCurItemStatus(GameItemStatus::Destroy);
        piece->destroy();
    }
    std::vector<RowCol> positions;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        GameCell* cell = cells[i];
        std::shared_ptr<ColorItem> piece = ColorItem::GetItem(row(), col(), color(), DataIdSource::Init, false);
        // The first piece stands for the tube itself.
        if (i > 0) logic->gameEvents.onItemCreate(piece.get());
        piece->setRow(cell->row);
        piece->setCol(cell->col);
        positions.push_back(cell->getRowCol());
        cell->isSplitCell = true;
        // The callback shares ownership of the piece, which is on no cell until the delay ends.
        SplitPlacement::OnLogicRunner(fix, [cell, piece] {
            cell->isSplitCell = false;
            cell->replaceItem(piece.get());
            ViewBridge::CreateItemView(piece.get());
            piece->initView();
        });
        cell->temporaryForbid(forbid);
    }
    viewDatabases.AddValue(ViewDatabasesKey::ItemSplitRowColArray, positions);
}

}  // namespace Core
