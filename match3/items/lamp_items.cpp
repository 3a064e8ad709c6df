/*
 * Carries out how colour lamps, pot stands and street lamps react to hits, and for the first two
 * also what they do when the board comes to rest. A hit changes the item's own level or stage, and
 * its group is then told or asked whether the whole group should go. The lamp looks its group up
 * by position, the pot stand keeps a pointer to it, and the street lamp asks its base class. Lamps
 * and pot stands also work out a mask of joined neighbours for the view. Items come from pools, so
 * fields tied to a board position or group must be reset before an item is used again.
 */
#include "match3/items/lamp_items.h"

#include <algorithm>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/game_logic_ext.h"
#include "match3/core/dir_utility.h"
#include "match3/items/item_group.h"

namespace Core {

namespace {
// The eight neighbours with their direction bits, in the order the masks are built.
struct Around {
    int32_t dr, dc;
    AroundDir bit;
};
constexpr Around kAround[8] = {
    {-1, 0, AroundDir::Top},        {1, 0, AroundDir::Bottom},       {0, -1, AroundDir::Left},
    {0, 1, AroundDir::Right},       {-1, -1, AroundDir::Left_Top},   {-1, 1, AroundDir::Right_Top},
    {1, -1, AroundDir::Left_Bottom}, {1, 1, AroundDir::Right_Bottom},
};

// The state is back at None on return, so it marks a moment and is not left standing on the item.
void Pulse(Item* item, ItemState state) {
    item->setItemState(state);
    item->setItemState(ItemState::None);
}

// Without a running game this gives 0, which a pot stand treats as too few steps to close.
int32_t LeftSteps() {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr ? logic->leftStep() : 0;
}
}  // namespace

// ---- colour lamp --------------------------------------------------------------------------------

const std::vector<ColorType>& LampItem::orderedColor() {
    static const std::vector<ColorType> order = {ColorType::Color6, ColorType::Color4, ColorType::Color5,
                                                 ColorType::Color3, ColorType::Color1};
    return order;
}

// Translates a flag's position in the level data to a colour. Color2 is skipped, so index 1 is
// Color3 and index 4 is Color6; an index outside 0 to 4 gives None. This order is not the cycling
// order above.
ColorType LampItem::ColorTypeMapping(int32_t index) {
    static constexpr ColorType kMap[5] = {ColorType::Color1, ColorType::Color3, ColorType::Color4, ColorType::Color5,
                                          ColorType::Color6};
    return index >= 0 && index < 5 ? kMap[index] : ColorType::None;
}

std::shared_ptr<Item> LampItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, 2, false);
}

std::shared_ptr<LampItem> LampItem::GetItem(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, isCloneItem);
    return item;
}

void LampItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    isViewInited = false;
    PooledItem::init(row, col, level, isCloneItem);
    forbidMatch = true;
}

// Returns the first lamp group that has data for the position and leaves that data's index in the
// out parameter. When it returns null, index is -1.
ILampItemGroup* LampItem::lampGroup(RowCol position, int32_t& index) const {
    index = -1;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->itemGroups == nullptr) return nullptr;
    const auto* groups = logic->itemGroups->GetItemGroupByGroupType(EItemGroup::EIGLampGroup);
    if (groups == nullptr) return nullptr;
    for (ItemGroup* g : *groups) {
        auto* lamps = dynamic_cast<ILampItemGroup*>(g);
        if (lamps != nullptr && lamps->getLampGroupData(position, index) != nullptr) return lamps;
    }
    // A lookup that found nothing may have written to index, so it is reset for the callers.
    index = -1;
    return nullptr;
}

// Flags {1, 0, 1, 0, 1} select Color1, Color4 and Color6; sorted into cycling order the candidates
// become Color6, Color4, Color1. If the position has no group data, the colour and flags stay as
// they are and the lists are rebuilt from them.
void LampItem::prepareColors() {
    int32_t index = -1;
    ILampItemGroup* group = lampGroup(getRowCol(), index);
    const LevelData::LampItemData* data = group != nullptr ? group->getLampGroupData(getRowCol(), index) : nullptr;
    groupIndex = index;
    if (data != nullptr) {
        m_color = static_cast<ColorType>(data->startColor);
        if (data->selectedColors) {
            selectedColors.assign(data->selectedColors->begin(), data->selectedColors->end());
        } else {
            selectedColors.clear();
        }
    }
    selectedColorList.clear();
    for (std::size_t i = 0; i < selectedColors.size(); ++i)
        if (selectedColors[i]) selectedColorList.push_back(ColorTypeMapping(static_cast<int32_t>(i)));
    candidateColorList.clear();
    for (ColorType c : orderedColor())
        if (std::find(selectedColorList.begin(), selectedColorList.end(), c) != selectedColorList.end())
            candidateColorList.push_back(c);
    viewDatabases.AddValue(ViewDatabasesKey::LampColor, static_cast<int32_t>(m_color));
    viewDatabases.AddValue(ViewDatabasesKey::IsInit, true);
    // Needs groupIndex from above, because a neighbour joins when its index equals this one.
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells, getAroundDir());
    isViewInited = true;
}

void LampItem::GetViewData() {
    // Colours are looked up at the first request for view data and not in init, so the groups need
    // not exist when the lamp is created.
    if (!isViewInited) prepareColors();
    GameItem::GetViewData();
}

// With candidates Color6, Color4, Color1, a Color4 lamp goes to Color1 and a Color1 lamp wraps
// round to Color6. A colour that is not a candidate also leads to the first one, and an empty list
// keeps the current colour.
ColorType LampItem::getNextColor() const {
    if (candidateColorList.empty()) return color();
    auto at = std::find(candidateColorList.begin(), candidateColorList.end(), color());
    if (at == candidateColorList.end() || ++at == candidateColorList.end()) return candidateColorList.front();
    return *at;
}

int32_t LampItem::getAroundDir() const {
    int32_t mask = 0;
    for (const Around& a : kAround)
        if (isValidLampItem(row() + a.dr, col() + a.dc)) mask |= static_cast<int32_t>(a.bit);
    return mask;
}

bool LampItem::isValidLampItem(int32_t r, int32_t c) const {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic != nullptr ? logic->getCell(r, c) : nullptr;
    if (cell == nullptr || cell->isEmpty() || cell->item()->itemType != ItemType::Lamp) return false;
    int32_t index = -1;
    // Being a lamp is not enough: the neighbour must be found in a group and share this lamp's
    // index, so lamps of different groups that touch are not drawn as joined.
    return lampGroup(RowCol(r, c), index) != nullptr && index == groupIndex;
}

void LampItem::execItemLogic(HitProperty hitProperty) {
    const ColorType hitColor = hitProperty.colorType;
    const HitSource source = hitProperty.hitSource;
    const bool strong = source == HitSource::FiveFive || source == HitSource::Bomb || source == HitSource::Butterfly;
    // A hit with another colour is dropped unless its source is one of the strong ones. A Color4
    // lamp ignores a Color1 match but takes a Color1 bomb; a hit without a colour gets through.
    if (hitColor != ColorType::None && hitColor != color() && !strong) return;
    setLevel(level() - 1);
    Pulse(this, ItemState::OnHit);
    setItemStage(ItemStage::ClosedStage);
    GameLogic* logic = GameLogic::Instance;
    // The destroy event goes out although the lamp stays on the board, going from level 2 to 1.
    // Taking it away is left to the group check, which runs last and so meets the new level and
    // stage.
    if (logic != nullptr) logic->gameEvents.onItemDestroy(this);
    int32_t index = -1;
    if (ILampItemGroup* group = lampGroup(getRowCol(), index)) group->checkShouldDestroyWholeGroup(getRowCol());
}

bool LampItem::onStableHandler() {
    const ColorType next = getNextColor();
    GameCell* cell = getCell();
    // A covered lamp keeps its colour for this turn but still reports true.
    if (cell != nullptr && cell->isHasCoverGameItem()) return true;
    setColor(next);
    viewDatabases.AddValue(ViewDatabasesKey::LampColor, static_cast<int32_t>(next));
    viewDatabases.AddValue(ViewDatabasesKey::IsInit, false);
    Pulse(this, ItemState::OnStable);
    return true;
}

void LampItem::reuse() {
    selectedColors.clear();
    selectedColorList.clear();
    candidateColorList.clear();
    // Makes the next use of this object look up its colours and group afresh instead of showing
    // those of its old position.
    isViewInited = false;
    groupIndex = -1;
    GameItem::reuse();
}

// ---- pot stand ----------------------------------------------------------------------------------

std::shared_ptr<PotStandItem> PotStandItem::GetItem(int32_t row, int32_t col, ItemStage stage,
                                                    IPotStandItemGroup* group) {
    auto item = ObjectPool().getItem();
    item->PooledItem::init(row, col, 2, false);
    item->setItemStage(stage);
    item->itemGroup = group;
    return item;
}

// The copy points to the same group, so its edge mask comes out the same as the original's.
void PotStandItem::initCopy(PotStandItem& copy) const {
    copy.PooledItem::init(row(), col(), level(), true);
    copy.setItemStage(itemStage());
    copy.itemGroup = itemGroup;
}

// Goes by the group's path and not by what the cells contain, so a position on the path counts
// whatever stands there now.
bool PotStandItem::isValidPotStandItem(int32_t r, int32_t c) const {
    if (itemGroup == nullptr) return false;
    const std::vector<RowCol>& path = itemGroup->path();
    return std::find(path.begin(), path.end(), RowCol(r, c)) != path.end();
}

void PotStandItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::IsInit, true);
    int32_t mask = 0;
    for (const Around& a : kAround)
        if (isValidPotStandItem(row() + a.dr, col() + a.dc)) mask |= static_cast<int32_t>(a.bit);
    viewDatabases.AddValue(ViewDatabasesKey::AroundUsedCells, mask);
    GameItem::GetViewData();
}

// Flips the stand between open (DefaultStage) and closed, with one limit: it closes only while at
// least 3 steps are left. With 2 left an open stand stays open and returns false, but a closed one
// still opens. A stand below level 2 has taken its hit and no longer changes.
bool PotStandItem::onStableEffect() {
    if (level() < 2) return false;
    const int32_t left = LeftSteps();
    const bool open = itemStage() == ItemStage::DefaultStage;
    if (open && left < 3) return false;
    setItemStage(open ? ItemStage::ClosedStage : ItemStage::DefaultStage);
    Pulse(this, ItemState::OnStable);
    return true;
}

void PotStandItem::execItemLogic(HitProperty hitProperty) {
    if (level() < 2) return;
    if (itemStage() == ItemStage::ClosedStage) {
        // A closed stand ignores hits other than Cat, which opens it and then goes on to count as
        // a normal hit.
        if (hitProperty.hitSource != HitSource::Cat) return;
        setItemStage(ItemStage::DefaultStage);
    }
    setLevel(level() - 1);
    Pulse(this, ItemState::OnHit);
    // Closed for good: at level 1 both the flip and further hits return early.
    setItemStage(ItemStage::ClosedStage);
    if (GameLogic* logic = GameLogic::Instance) logic->gameEvents.onItemDestroy(this);
    if (itemGroup != nullptr) itemGroup->CheckShouldDestroyWholeGroup();
}

void PotStandItem::reuse() {
    // Drops the pointer so that a pooled stand does not refer to the group of its last board.
    itemGroup = nullptr;
    GameItem::reuse();
}

// ---- street lamp --------------------------------------------------------------------------------

ItemPool<StreetLampItem>& StreetLampItem::ObjectPool() {
    // Allocated once and never deleted, so items released while the program shuts down still find
    // their pool.
    static auto* p = new ItemPool<StreetLampItem>();
    return *p;
}

std::shared_ptr<Item> StreetLampItem::newByDataId(int32_t dataId, DataIdSource source, GameLogic*, int32_t row,
                                                  int32_t col) {
    ItemStage stage = ItemStage::DefaultStage;
    bool isNew = false;
    // The ids matter just for the initial layout: 54 and 114 start closed, 55 and 115 already
    // triggered, and the latter of each pair is the new kind. Other ids and sources give the old
    // kind in DefaultStage.
    if (source == DataIdSource::Init) {
        if (dataId == 54) stage = ItemStage::ClosedStage;
        if (dataId == 55) stage = ItemStage::TriggerStage;
        if (dataId == 114) stage = ItemStage::ClosedStage, isNew = true;
        if (dataId == 115) stage = ItemStage::TriggerStage, isNew = true;
    }
    auto item = ObjectPool().getItem();
    item->init(row, col, stage, isNew, false);
    return item;
}

void StreetLampItem::init(int32_t row, int32_t col, ItemStage stage, bool isNew, bool isCloneItem) {
    isStreetLampNew = isNew;
    GameItem::init(row, col, 1, 1, 1, isNew ? ItemType::StreetLampNew : ItemType::StreetLamp, isCloneItem);
    setItemStage(stage);
}

void StreetLampItem::execItemLogic(HitProperty hitProperty) {
    // Only the hit that triggers the lamp notifies the group; a lamp that is already lit skips
    // this. The notice goes out before the base logic, so the group may act on the lamp while its
    // hit is still being handled.
    if (itemStage() != ItemStage::TriggerStage) {
        setItemStage(ItemStage::TriggerStage);
        if (ItemGroup* group = m_itemGroup()) group->ItemNoticeGroup(this, StableExeState::ESESExeEnd);
    }
    GameItem::execItemLogic(hitProperty);
}

void StreetLampItem::execDestroyView(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    // Has to be stored before the base call that handles the view of the destruction: 1 if the
    // level still needs this item collected, 0 if not or if no game is running.
    setFirstCustomData(logic != nullptr && GameLogicExt::isNeedCollectItem(logic, this) ? 1 : 0);
    GameItem::execDestroyView(hitProperty);
}

std::shared_ptr<Item> StreetLampItem::clone() {
    auto copy = ObjectPool().getItem();
    copy->init(row(), col(), itemStage(), isStreetLampNew, true);
    GameItem::CopyData(this, copy.get());
    return copy;
}

}  // namespace Core
