/*
 * Implements three multi-cell blockers that consume hits by colour, each with its setup read from
 * the level record at its root cell. A hit reaches execItemLogic, which decides whether the colour
 * counts, lowers the level and sends the view its data and pulses. The windmill and the light box
 * also act in onStableHandler: the first destroys itself there once all blades are lit, the second
 * moves on to its next colour. Items come from pools, so init and reuse must between them clear
 * the lists a former use left behind.
 */
#include "match3/items/color_keyed_items.h"

#include <algorithm>
#include <span>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/level/level_data.h"
#include "match3/board/hit_manager.h"
#include "match3/board/level_mode.h"
#include "match3/config/effect_hit_position_config.h"
#include "match3/core/base_state.h"
#include "match3/items/item_effects.h"

namespace Core {

namespace {
// Gives null when no game logic exists; the init methods then go without level data.
const LevelData* Record() {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr ? logic->levelData : nullptr;
}

template <class R>
const R* FirstAt(std::span<const R> list, int32_t row, int32_t col) {
    // When two records share a cell, the first in the list wins.
    for (const R& r : list)
        if (r.row == row && r.col == col) return &r;
    return nullptr;
}

// The default colours by blade count, in blade order. Any count outside 3 to 6 gives an empty
// list, and so a windmill of level 0.
std::vector<ColorType> DefaultBlades(int32_t blades) {
    using C = ColorType;
    switch (blades) {
        case 3: return {C::Color4, C::Color5, C::Color6};
        case 4: return {C::Color4, C::Color3, C::Color5, C::Color6};
        case 5: return {C::Color4, C::Color3, C::Color5, C::Color1, C::Color6};
        case 6: return {C::Color2, C::Color4, C::Color3, C::Color5, C::Color1, C::Color6};
        default: return {};
    }
}

}  // namespace

// ---- windmill -----------------------------------------------------------------------------------

std::shared_ptr<Item> WindMillItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // Id 90 gives 3, which picks the three-colour list in DefaultBlades; id 93 gives 6.
    return GetItem(row, col, dataId - 87, false);
}

std::shared_ptr<WindMillItem> WindMillItem::GetItem(int32_t row, int32_t col, int32_t type, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, type, isCloneItem);
    return item;
}

void WindMillItem::init(int32_t row, int32_t col, int32_t type, bool isCloneItem) {
    windMillType = type;
    windMillColors.clear();
    isPowerful = false;
    _hasStableHandled = false;
    if (const LevelData* d = Record()) {
        if (const auto* record = FirstAt<LevelData::WindMill>(d->windMill, row, col)) {
            std::vector<ColorType> colors = DefaultBlades(type);
            // The record overrides blade by blade: a 0 keeps the default and entries beyond the
            // blade count are ignored. With type 3 and a record of {0, 2}, only the second blade
            // changes, to colour value 2.
            for (std::size_t i = 0; i < colors.size() && i < record->colors.size(); ++i)
                if (record->colors[i] != 0) colors[i] = static_cast<ColorType>(record->colors[i]);
            for (ColorType c : colors) windMillColors.emplace_back(c, false);
        }
    }
    // The level starts as the number of blades, so from here on it counts the unlit ones.
    initAt(row, col, 2, 2, static_cast<int32_t>(windMillColors.size()), isCloneItem);
    std::vector<ColorType> blades;
    for (const WindMillColor& b : windMillColors) blades.push_back(b.color);
    // A colour list, where the colour slot clip reads it.
    viewDatabases.AddValue(ViewDatabasesKey::Colors, blades);
}

void WindMillItem::initCopy(WindMillItem& copy) const {
    // init must come first: it rebuilds the blades from the record, all unlit, and the lines after
    // it put back the lit ones and the flags.
    copy.init(row(), col(), windMillType, true);
    copy.windMillColors = windMillColors;
    copy.isPowerful = isPowerful;
    copy._hasStableHandled = _hasStableHandled;
    copy.centerXY = centerXY;
}

void WindMillItem::initData() {
    if (GameLogic* logic = GameLogic::Instance) {
        // The centre of the 2 by 2 block is the midpoint between the root cell and the cell
        // diagonal to it.
        const Point a = logic->getXY(row(), col());
        const Point b = logic->getXY(row() + 1, col() + 1);
        centerXY = Point((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    }
    FixedMultiCellItem::initData();
}

bool WindMillItem::canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) {
    const HitInfo* info = HitManager::getHitInfo(hitInfoId);
    if (info != nullptr && info->ignoreColor) return true;
    // Lit blades count here too. A hit of a colour whose blades are all lit is let through, and
    // execItemLogic then finds no blade for it and changes nothing.
    return std::any_of(windMillColors.begin(), windMillColors.end(),
                       [&](const WindMillColor& b) { return b.color == hitProperty.colorType; });
}

int32_t WindMillItem::GetRandHitWindId() {
    std::vector<int32_t> unlit;
    for (std::size_t i = 0; i < windMillColors.size(); ++i)
        if (!windMillColors[i].isActive) unlit.push_back(static_cast<int32_t>(i));
    // Leaving before the draw means a fully lit windmill takes no number from the level's
    // generator.
    if (unlit.empty()) return -1;
    GameLogic* logic = GameLogic::Instance;
    const int32_t pick = logic != nullptr ? logic->rand(0, static_cast<int32_t>(unlit.size()) - 1, "WindMill1") : 0;
    // The pick is a position in the unlit list and is mapped back to a blade index: with blades 1
    // and 3 unlit, pick 1 returns 3.
    return unlit[static_cast<std::size_t>(pick)];
}

void WindMillItem::lightBlade(WindMillColor& blade) {
    blade.isActive = true;
    // The blade's colour is in the view data before the pulse goes out, so whoever reacts to OnHit
    // can read it.
    viewDatabases.AddValue(ViewDatabasesKey::HitColor, static_cast<int32_t>(blade.color));
    pulse(ItemState::OnHit);
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr && logic->levelMode != nullptr) logic->levelMode->DDACollectProgress(33, 1);
}

void WindMillItem::execItemLogic(HitProperty hitProperty) {
    // A Cat hit finishes the windmill at once: the level goes to 0 and every blade is lit,
    // whatever the colour.
    if (hitProperty.hitSource == HitSource::Cat) {
        if (level() != 0) setLevel(0);
        for (WindMillColor& blade : windMillColors) lightBlade(blade);
    } else {
        WindMillColor* blade = nullptr;
        // A hit with a normal colour lights the first unlit blade of that colour only, so two
        // blades of one colour need two hits. A hit without one lights a random unlit blade.
        if (hitProperty.HasNormalColor()) {
            for (WindMillColor& b : windMillColors)
                if (!b.isActive && b.color == hitProperty.colorType) {
                    blade = &b;
                    break;
                }
        } else if (int32_t i = GetRandHitWindId(); i >= 0) {
            blade = &windMillColors[static_cast<std::size_t>(i)];
        }
        // Without a blade to light the level must stay as it is, or it would no longer match the
        // unlit count.
        if (blade == nullptr) return;
        setLevel(level() - 1);
        lightBlade(*blade);
    }
    CheckPowerful();
}

void WindMillItem::CheckPowerful() {
    // The flag makes the trigger below happen once, however many hits follow.
    if (isPowerful) return;
    if (std::any_of(windMillColors.begin(), windMillColors.end(), [](const WindMillColor& b) { return !b.isActive; }))
        return;
    isPowerful = true;
    // The trigger stage lasts only for the length of this call; the item is left at stage None.
    setItemStage(ItemStage::TriggerStage);
    setItemStage(ItemStage::None);
}

// True from the moment the last blade is lit until onStableHandler has run once. An empty blade
// list also counts as all lit.
bool WindMillItem::isForceEnterStableHandler() const {
    return !_hasStableHandled &&
           std::all_of(windMillColors.begin(), windMillColors.end(), [](const WindMillColor& b) { return b.isActive; });
}

bool WindMillItem::onStableHandler() {
    if (!isForceEnterStableHandler()) return false;
    // Set before the delayed part is queued, so another stable pass during the wait cannot start a
    // second spin-away.
    _hasStableHandled = true;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return true;
    // Counts windmills that are spinning away; execDestroy takes the count down again.
    ++logic->execWindMillNum;
    pulse(ItemState::OnFly);
    auto keep = std::static_pointer_cast<WindMillItem>(self());
    recycleLockAdd();  // out of the pool until the spin-away has run
    auto spin = [keep] {
        const HitProperty hit(HitSource::EffectHit, ColorType::None, HitSource::None, -1);
        // The windmill may have been destroyed by something else during the delay; then neither
        // the destruction nor the bomb is repeated.
        if (!keep->containStatus(GameItemStatus::Destroy)) {
            keep->execDestroyLogic(hit, true, true);
            keep->execDestroyView(hit);
            keep->destroy();
            // The bomb comes after the windmill is destroyed but before the recycle lock is
            // released, because it still reads row and col from the item.
            keep->windMillBomb();
        }
        // Outside the condition on purpose: the lock taken above must be given back on both paths,
        // or the item would never return to its pool.
        keep->recycleLockSub();
    };
    // The current state runs the delayed spin; with no state to hold it, the spin happens at once.
    if (BaseState* state = logic->getCurrentState())
        state->delay(0.8f, spin);
    else
        spin();
    return true;
}

void WindMillItem::windMillBomb() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr || logic->itemEffects == nullptr) return;
    // The hits carry the FiveFive source and no colour. A light box takes such a hit whatever its
    // current colour, and a fridge turns it into one of its own colours.
    logic->itemEffects->execHitWindMill(row(), col(),
                                        HitProperty(HitSource::FiveFive, ColorType::None, HitSource::None, -1),
                                        EffectHitPositionConfig::FiveFiveHitPositionRing,
                                        GameLogic::GetCustomData(ItemType::WindMill, "FallForbidTime"),
                                        GameLogic::GetCustomData(ItemType::WindMill, "DelayTime"), 0.0f);
}

void WindMillItem::execDestroy(HitProperty hitProperty) {
    clearOtherCells();
    if (GameLogic* logic = GameLogic::Instance) --logic->execWindMillNum;
    GameItem::execDestroy(hitProperty);
}

void WindMillItem::execDestroyHit(HitProperty hitProperty) {
    // The root is left out, so of the four covered cells three are added to the range before the
    // base class handles the hit.
    for (RowCol pos : *GetWholeCellPos())
        if (pos != getRowCol()) execDestroySelfRange.push_back(pos);
    Item::execDestroyHit(hitProperty);
}

void WindMillItem::reuse() {
    isPowerful = _hasStableHandled = false;
    centerXY = Point();
    windMillType = 0;
    windMillColors.clear();
    MultiCellItem::reuse();
}

// ---- fridge -------------------------------------------------------------------------------------

std::shared_ptr<Item> FridgeItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    // The level of 1 passed here is only a fallback, as init replaces it with the slot count when
    // the level has a record.
    return getItem(row, col, 1, dataId == 183, false);
}

std::shared_ptr<FridgeItem> FridgeItem::getItem(int32_t row, int32_t col, int32_t level, bool shell, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, isCloneItem);
    if (shell) {
        item->setItemStage(ItemStage::ClosedStage);
        // The shell is one level on top of the slots: five filled slots give level 6 with a shell
        // and 5 without.
        item->setLevel(item->level() + 1);
    } else {
        item->setItemStage(ItemStage::DefaultStage);
    }
    return item;
}

void FridgeItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    fridgeItemColor.colors.clear();
    if (const LevelData* d = Record()) {
        if (const auto* record = FirstAt<LevelData::Fridge>(d->fridges, row, col)) {
            fridgeItemColor = FridgeItemColor::From(record->colors);
            // Counts the slots that From kept, so entries outside 1 to 6 add no level.
            level = static_cast<int32_t>(fridgeItemColor.colors.size());
        }
    }
    initAt(row, col, 2, 2, level, isCloneItem);
    // Keeps the slot count without the shell, since getItem adds the shell's level only later.
    setSecondCustomData(level);
    viewDatabases.AddValue(ViewDatabasesKey::Colors, fridgeItemColor.colors);
}

// Names the base class explicitly, because this class overrides GetWholeCellPos to return null and
// a plain call would dereference that.
const std::vector<RowCol>& FridgeItem::covered() const { return *MultiCellItem::GetWholeCellPos(); }

void FridgeItem::AppendCovered(std::vector<RowCol>& cells) const {
    const std::vector<RowCol>& c = covered();
    cells.insert(cells.end(), c.begin(), c.end());
}

void FridgeItem::GetNeedAverageLevelData(RowCol pos, int32_t& index, int32_t& count) {
    index = MultiCell::IndexOf(covered(), pos);
    count = static_cast<int32_t>(covered().size());
}

void FridgeItem::initData() {
    GameItem::initData();
    // Cell registration is done here with covered(), and execDestroy undoes it with the same list.
    MultiCell::RegisterInFreeCells(this, covered());
}

void FridgeItem::execDestroy(HitProperty hitProperty) {
    MultiCell::RemoveFromOtherCells(this, covered());
    GameItem::execDestroy(hitProperty);
}

// Emptied slots stay in the list as None, so the list size never tells how many are left.
int32_t FridgeItem::filledSlots() const {
    return static_cast<int32_t>(std::count_if(fridgeItemColor.colors.begin(), fridgeItemColor.colors.end(),
                                              [](ColorType c) { return c != ColorType::None; }));
}

void FridgeItem::emptySlot(std::size_t index) {
    const ColorType c = fridgeItemColor.colors[index];
    viewDatabases.AddValue(ViewDatabasesKey::HitColor, static_cast<int32_t>(c));
    setItemState(ItemState::OnHit);
    setFirstCustomData(static_cast<int32_t>(c));
    // Going back to -1 makes the next slot of the same colour a change of value again.
    setFirstCustomData(-1);
    setItemState(ItemState::None);
    // The slot is cleared last, after its colour has been passed to the view.
    fridgeItemColor.colors[index] = ColorType::None;
}

void FridgeItem::execItemLogic(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    if (hitProperty.hitSource != HitSource::Cat && level() != 0) {
        // A hit on a closed fridge is spent on opening the shell, whatever its colour, and empties
        // no slot.
        if (itemStage() == ItemStage::ClosedStage) {
            pulse(ItemState::OnHit);
            setItemStage(ItemStage::DefaultStage);
        } else {
            PreHitHandle(logic, hitProperty);
        }
        // Recomputed from the slots instead of counted down. Opening the shell of a five-slot
        // fridge thus takes level 6 to 5, and a hit whose colour is not inside leaves the level
        // unchanged.
        setLevel(filledSlots());
        return;
    }
    // Reached by a Cat hit or when the level is already 0: the shell and all remaining slots go in
    // one step.
    setLevel(0);
    if (itemStage() == ItemStage::ClosedStage) {
        pulse(ItemState::OnHit);
        setItemStage(ItemStage::DefaultStage);
    }
    int32_t emptied = 0;
    for (std::size_t i = 0; i < fridgeItemColor.colors.size(); ++i) {
        if (fridgeItemColor.colors[i] == ColorType::None) continue;
        emptySlot(i);
        ++emptied;
    }
    // Raises one event fewer than the slots emptied, so four slots give three. Single hits keep
    // the same count, as PreHitHandle raises none for the last slot.
    if (logic != nullptr)
        for (int32_t i = 1; i < emptied; ++i) logic->gameEvents.onItemHit(this);
}

void FridgeItem::PreHitHandle(GameLogic* logic, HitProperty hitProperty) {
    // A hit of a usable colour is settled in one pass. Hits without a colour, and those from
    // FiveFive or Butterfly, are first rewritten as a Match hit of a drawn colour and go round
    // again.
    for (;;) {
        const HitSource s = hitProperty.hitSource;
        if (hitProperty.colorType != ColorType::None && s != HitSource::FiveFive && s != HitSource::Butterfly) {
            auto& colors = fridgeItemColor.colors;
            auto it = std::find(colors.begin(), colors.end(), hitProperty.colorType);
            if (it == colors.end()) return;
            emptySlot(static_cast<std::size_t>(it - colors.begin()));
            if (logic != nullptr && filledSlots() > 0) logic->gameEvents.onItemHit(this);
            return;
        }
        // No slot left to land on: nothing to draw for.
        if (filledSlots() == 0) return;
        hasColorList.clear();
        // Each distinct entry is listed once, so a colour filling three slots is as likely as one
        // filling a single slot. Emptied slots put None in the list as well; drawing it leads to
        // another round and another draw.
        for (ColorType c : fridgeItemColor.colors)
            if (std::find(hasColorList.begin(), hasColorList.end(), c) == hasColorList.end()) hasColorList.push_back(c);
        const int32_t n = static_cast<int32_t>(hasColorList.size());
        const int32_t pick = logic != nullptr ? logic->randomizer.rand(0, n - 1) : 0;
        hitProperty = HitProperty(HitSource::Match, hasColorList[static_cast<std::size_t>(pick)], HitSource::None, -1);
    }
}

void FridgeItem::reuse() {
    fridgeItemColor.colors.clear();
    hasColorList.clear();
    MultiCellItem::reuse();
}

// ---- light box ----------------------------------------------------------------------------------

std::shared_ptr<Item> LightBoxItem::newByDataId(int32_t, DataIdSource, GameLogic*, int32_t row, int32_t col) {
    return GetItem(row, col, 6, false);
}

std::shared_ptr<LightBoxItem> LightBoxItem::GetItem(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, isCloneItem);
    return item;
}

// Maps the position of a flag in the level record to its colour. Color2 has no flag, and an index
// outside 0 to 4 gives None.
ColorType LightBoxItem::ColorTypeMapping(int32_t flagIndex) {
    static constexpr ColorType kMap[5] = {ColorType::Color1, ColorType::Color3, ColorType::Color4, ColorType::Color5,
                                          ColorType::Color6};
    return flagIndex >= 0 && flagIndex < 5 ? kMap[flagIndex] : ColorType::None;
}

void LightBoxItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    initAt(row, col, 3, 3, level, isCloneItem);
    selectedColors.clear();
    if (const LevelData* d = Record()) {
        if (const auto* record = d->getLightBoxItemData(row, col)) {
            setColor(static_cast<ColorType>(record->startColor));
            selectedColors.assign(record->selectedColors.begin(), record->selectedColors.end());
        }
    }
    // The order matters: getCandidateColorList reads selectedColorList, which this line has just
    // filled.
    selectedColorList = getSelectedColor();
    candidateColorList = getCandidateColorList();
    viewDatabases.AddValue(ViewDatabasesKey::Color, static_cast<int32_t>(color()));
    viewDatabases.AddValue(ViewDatabasesKey::IsInit, true);
    // The box carries a colour for judging hits, but must not take part in matches as a coloured
    // piece.
    forbidMatch = true;
    setFirstCustomData(0);
}

std::vector<ColorType> LightBoxItem::getSelectedColor() const {
    std::vector<ColorType> out;
    for (std::size_t i = 0; i < selectedColors.size(); ++i)
        if (selectedColors[i]) {
            const ColorType c = ColorTypeMapping(static_cast<int32_t>(i));
            if (c != ColorType::None) out.push_back(c);
        }
    return out;
}

std::vector<ColorType> LightBoxItem::getCandidateColorList() const {
    std::vector<ColorType> out;
    // Walks orderedColor so that the cycle follows that fixed order, not the flag order. Flags 0
    // and 2 select Color1 and Color4, and the cycle becomes Color4, Color1.
    for (ColorType c : orderedColor)
        if (std::find(selectedColorList.begin(), selectedColorList.end(), c) != selectedColorList.end()) out.push_back(c);
    return out;
}

ColorType LightBoxItem::getNextColor() const {
    if (candidateColorList.empty()) return color();
    auto it = std::find(candidateColorList.begin(), candidateColorList.end(), color());
    // The last colour wraps round to the first, and a start colour outside the cycle also moves to
    // the first.
    if (it == candidateColorList.end() || it + 1 == candidateColorList.end()) return candidateColorList.front();
    return *(it + 1);
}

bool LightBoxItem::onStableHandler() {
    GameCell* cell = getCell();
    // While something covers the box the colour stands still, yet the call still reports true.
    if (cell != nullptr && cell->isHasCoverGameItem()) return true;
    setColor(getNextColor());
    viewDatabases.AddValue(ViewDatabasesKey::Color, static_cast<int32_t>(color()));
    viewDatabases.AddValue(ViewDatabasesKey::IsInit, false);
    pulse(ItemState::OnStable);
    return true;
}

void LightBoxItem::GetViewData() {
    viewDatabases.AddValue(ViewDatabasesKey::Count, level());
    GameItem::GetViewData();
}

void LightBoxItem::execItemLogic(HitProperty hitProperty) {
    GameLogic* logic = GameLogic::Instance;
    const HitSource s = hitProperty.hitSource;
    if (s == HitSource::Cat) {
        if (logic != nullptr)
            for (int32_t i = 0; i < level(); ++i) logic->gameEvents.onItemDestroy(this);
        setLevel(0);
        return;
    }
    // FiveFive, Bomb and Butterfly ignore the colour, as does a hit that has none. Any other hit
    // must carry the current colour or it takes no lamp.
    if (s == HitSource::FiveFive || s == HitSource::Bomb || s == HitSource::Butterfly ||
        hitProperty.colorType == ColorType::None || hitProperty.colorType == color()) {
        setLevel(level() - 1);
        pulse(ItemState::OnHit);
        if (logic != nullptr) logic->gameEvents.onItemDestroy(this);
    }
}

void LightBoxItem::execDestroy(HitProperty) {
    // Frees the other covered cells and sets the status directly, without going through
    // GameItem::execDestroy.
    clearOtherCells();
    SetCurItemStatus(GameItemStatus::Destroy);
}

void LightBoxItem::reuse() {
    selectedColors.clear();
    selectedColorList.clear();
    candidateColorList.clear();
    MultiCellItem::reuse();
}

}  // namespace Core
