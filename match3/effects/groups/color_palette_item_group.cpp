/*
 * Turns triggered palettes into delayed repaints of the board. Init registers the palettes found
 * on the record's dynamic path, ItemNoticeGroup moves a palette from allItems to triggerItems, and
 * StableEffect runs exec, which empties triggerItems. exec sorts the plain pieces by colour, takes
 * the largest list as the target and deals the remaining lists out, one to a palette. The work on
 * the cells happens later in GroupTimers callbacks, so exec returns before a piece has changed.
 */
#include "match3/effects/groups/color_palette_item_group.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/effects/groups/group_timers.h"
#include "match3/items/color_item.h"
#include "match3/level/item_data.h"

namespace Core {

namespace {
// Both ends are inclusive, which gives five lists; colour c sits at index c - 2, so colour 6 is at
// index 4.
constexpr int32_t kFirstColor = 2, kLastColor = 6;

// Picks among the leading lists of equal size, and takes the pick out.
std::vector<GameCell*> PickList(std::vector<std::vector<GameCell*>>& lists, const char* tag) {
    // Needs a non-empty vector sorted largest first. With sizes 7, 7, 4 the count k is 2 and the
    // draw is between 0 and 1; with 7, 4 index 0 is taken; a lone remaining list still calls
    // rand(0, 0).
    std::size_t k = 1;
    while (k < lists.size() && lists[k].size() == lists[0].size()) ++k;
    std::size_t at = 0;
    // A single largest list among others is taken without a draw.
    if (!(k == 1 && lists.size() > 1))
        if (GameLogic* logic = GameLogic::Instance) at = static_cast<std::size_t>(logic->rand(0, static_cast<int32_t>(k) - 1, tag));
    std::vector<GameCell*> picked = std::move(lists[at]);
    lists.erase(lists.begin() + static_cast<std::ptrdiff_t>(at));
    return picked;
}

// Custom data arrives as floats, so the id is rounded to the nearest whole number; a plain cast
// would turn 2.9999 into 2.
int32_t EffectId(float value) { return static_cast<int32_t>(std::nearbyint(value)); }
}  // namespace

void ColorPaletteItemGroup::Init(const ItemGroupInitData& data) {
    triggerItems.clear();
    allItems.clear();
    if (data.record == nullptr) return;
    pathData = data.record;
    if (data.record->dynamicPath.has_value()) initPathItems(*data.record->dynamicPath);
}

void ColorPaletteItemGroup::initPathItems(std::span<const RowCol> cells) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (RowCol rc : cells) {
        GameCell* cell = logic->getCell(rc);
        Item* palette = cell != nullptr ? cell->getItemByType(ItemType::ColorPalette) : nullptr;
        if (palette == nullptr) continue;
        palette->InitGroup(this);
        allItems.push_back(palette);
    }
}

void ColorPaletteItemGroup::ItemNoticeGroup(Item* palette, StableExeState) {
    // A palette that initPathItems did not register is ignored in the same way as one that has
    // already triggered.
    auto at = std::find(allItems.begin(), allItems.end(), palette);
    // A palette triggers once.
    if (at == allItems.end()) return;
    allItems.erase(at);
    triggerItems.push_back(palette);
}

bool ColorPaletteItemGroup::itemCanSelected(const GameCell* cell) const {
    if (cell == nullptr || cell->isEmpty()) return false;
    const GameItem* piece = cell->item();
    return piece->itemType == ItemType::Color && piece->isOnTopInCellHasHitData() && !cell->isFiveItemSelected;
}

std::vector<std::vector<GameCell*>> ColorPaletteItemGroup::GetMaxCellsDictionary() const {
    // Position means colour only until the sort below; afterwards the colour has to be read from a
    // piece in the list, as exec does.
    std::vector<std::vector<GameCell*>> lists(kLastColor - kFirstColor + 1);
    GameLogic* logic = GameLogic::Instance;
    if (logic != nullptr)
        for (int32_t r = logic->matchMinRow; r <= logic->matchMaxRow; ++r)
            for (int32_t c = logic->matchMinCol; c <= logic->matchMaxCol; ++c) {
                GameCell* cell = logic->getCell(r, c);
                if (!itemCanSelected(cell)) continue;
                const int32_t color = static_cast<int32_t>(cell->item()->color());
                if (color >= kFirstColor && color <= kLastColor) lists[static_cast<std::size_t>(color - kFirstColor)].push_back(cell);
            }
    std::stable_sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    return lists;
}

void ColorPaletteItemGroup::StableEffect() {
    // The phase is reported as ended at once, because exec only starts timers; the repainting goes
    // on after this state is set.
    m_StableExeState = StableExeState::ESESExeEnd;
    exec();
}

void ColorPaletteItemGroup::exec() {
    if (triggerItems.empty()) return;
    std::vector<Item*> palettes = std::move(triggerItems);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly;
    // CanExeStableEffect reads it to tell whether there is work.
    triggerItems.clear();

    std::vector<std::vector<GameCell*>> lists = GetMaxCellsDictionary();
    // PickList expects the largest list first, while the dictionary comes smallest first.
    std::reverse(lists.begin(), lists.end());
    ColorType target = ColorType::None;
    if (!lists.empty()) {
        // Taking the target list out leaves only the other colours. With sizes 9, 5, 5, 2, 0 the 9
        // is the target, the first palette draws one of the 5s, the second gets the other and the
        // third gets the 2.
        std::vector<GameCell*> most = PickList(lists, "ColorPaletteGroup_1");
        // An empty largest list means there are no plain pieces at all; the target stays None, but
        // then the other lists are empty too and nothing is repainted with it.
        if (!most.empty()) target = most.front()->item()->color();
    }

    const float flyInterval = GameLogic::GetCustomData(ItemType::ColorPalette, "flyIntervalTime");
    const float flyColorTime = GameLogic::GetCustomData(ItemType::ColorPalette, "FlyColorTime");
    const float delayDestroy = GameLogic::GetCustomData(ItemType::ColorPalette, "DelayDestroyTime");
    const int32_t lineEffect = EffectId(GameLogic::GetCustomData(ItemType::ColorPalette, "LineEffectId"));
    const int32_t splashEffect = EffectId(GameLogic::GetCustomData(ItemType::ColorPalette, "SplashEffectId"));
    for (Item* palette : palettes) palette->viewDatabases.AddValue(ViewDatabasesKey::Color, static_cast<int32_t>(target));

    float h = 0.0f;
    for (Item* palette : palettes) {
        std::vector<GameCell*> cells;
        if (!lists.empty()) cells = PickList(lists, "ColorPaletteGroup_2");
        // Only palettes with cells to paint push the start back. With a delay of 0.5 and an
        // interval of 0.2, the first two fire at 0.7 and 0.9, and one without cells after them
        // also fires at 0.9.
        if (!cells.empty()) h += flyInterval;
        // The group holds raw pointers, so the callback carries a shared one to keep the palette
        // alive until it fires.
        std::shared_ptr<Item> keep = palette->self();
        GroupTimers::Later(delayDestroy + h, [keep, cells, target, flyColorTime, lineEffect, splashEffect] {
            Item* p = keep.get();
            for (GameCell* cell : cells) {
                // The same two keys are overwritten for each cell, so both effects are created
                // while they still hold this one.
                p->viewDatabases.AddValue(ViewDatabasesKey::SelectItemRow, cell->row);
                p->viewDatabases.AddValue(ViewDatabasesKey::SelectItemCol, cell->col);
                ViewBridge::CreateEffectView(lineEffect, {}, p->viewDatabases, false, std::string(), 0.0f);
                ViewBridge::CreateEffectView(splashEffect, {}, p->viewDatabases, false, std::string(), 0.0f);
                // Lasts as long as the timer below, so the cell is held while the colour is on its
                // way.
                cell->temporaryForbid(flyColorTime);
                cell->isSplitCell = true;
                GroupTimers::Later(flyColorTime, [cell, target] {
                    cell->isSplitCell = false;
                    std::shared_ptr<ColorItem> piece = ColorItem::GetItem(cell->row, cell->col, target, DataIdSource::Init, false);
                    cell->replaceItem(piece.get());
                    ViewBridge::CreateItemView(piece.get());
                    piece->initView();
                });
            }
            // Runs as soon as the effects are launched, not when they land; the inner callbacks
            // capture just the cell and the target, so they do not need the palette.
            p->RunDestroy(HitProperty(), false, true);
        });
    }
}

}  // namespace Core
