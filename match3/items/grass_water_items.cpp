/*
 * Turns the end of a haystack, grass spreader or water bomb into timed changes on the surrounding
 * cells. spread() runs from execItemLogic once the level is below 1, separates the cells the item
 * covered from the rest, and delays the rest by row plus column distance. The grass items pass
 * cells to the two GrassWave functions, while the water bomb hits each cell through waterStep.
 * Forbid counters and recycle locks raised before a delay are lowered in its callback, so the two
 * sides must stay paired.
 */
#include "match3/items/grass_water_items.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/board/view_bridge.h"
#include "match3/items/map_items.h"
#include "match3/items/split_placement.h"

namespace Core {

namespace {

constexpr int32_t kGrassLevel = 2;
constexpr int32_t kProtectFrames = 5;
// One step is one row or one column, so a cell two rows and two columns away waits 4 * 5 = 20
// frames.
constexpr int32_t kFramesPerStep = 5;

float Frames(int32_t n) { return GameLogic::OriFrameToTime(n); }

// Upgrades the existing item in place, so the cell keeps the same grass object instead of gaining
// a second one.
void Thicken(Item* grass) {
    grass->temporarySetProtect(kProtectFrames, ProtectEnum::GenerateProtect);
    grass->setItemState(ItemState::Init);
    grass->setLevel(kGrassLevel);
}

}  // namespace

void GrassWave::OnOwnCell(GameLogic* logic, int32_t row, int32_t col) {
    GameCell* cell = logic != nullptr ? logic->getCell(row, col) : nullptr;
    if (cell == nullptr) return;
    if (Item* grass = cell->getItemByType(ItemType::GrassMap)) {
        // Grass already at level 2 is left as it is and gets no fresh protection.
        if (grass->level() <= 1) Thicken(grass);
        return;
    }
    // A cell for which this holds gets no new grass; the check comes after the grass lookup, so
    // thin grass is still thickened.
    if (cell->containUnderItemSingle()) return;
    std::shared_ptr<IceMapItem> grass = IceMapItem::getItem(kGrassLevel, row, col, 1);
    cell->addItem(grass.get());
    grass->temporarySetProtect(kProtectFrames, ProtectEnum::GenerateProtect);
    ViewBridge::CreateItemView(grass.get());
    grass->initView();
}

// Eligibility is decided now, at the moment of the call, and not again when the wave arrives. Only
// the presence of the same grass is checked a second time.
void GrassWave::OnOtherCell(GameLogic* logic, int32_t row, int32_t col, int32_t delayFrames) {
    GameCell* cell = logic != nullptr ? logic->getCell(row, col) : nullptr;
    if (cell == nullptr) return;
    if (cell->item() != nullptr && cell->containDontDestroyItem()) return;
    if (!cell->isUsed() || cell->isCurtain() || cell->isHidden() || cell->isGlassCover()) return;
    if (Item* grass = cell->getItemByType(ItemType::GrassMap)) {
        if (grass->level() > 1) return;
        // The grass can go or be replaced during the delay. The callback therefore looks it up
        // afresh and compares hash codes, so a different grass item is not thickened by mistake.
        const int32_t hash = grass->GetHashCode();
        SplitPlacement::OnFallMatchState(Frames(delayFrames), [cell, hash] {
            Item* now = cell->getItemByType(ItemType::GrassMap);
            if (now != nullptr && now->GetHashCode() == hash && now->isMapItem()) Thicken(now);
        });
        return;
    }
    if (cell->containUnderItemSingle()) return;
    std::shared_ptr<IceMapItem> grass = IceMapItem::getItem(kGrassLevel, row, col, 1);
    // Joining the cell before the delay means a second wave in the meantime finds level 2 grass
    // here and adds nothing.
    cell->addItem(grass.get());
    // A haystack beside it is about to spread its own grass: no goal unit is taken back.
    const GameItem* top = cell->item();
    if (top == nullptr || top->itemType != ItemType::Haystack) logic->gameEvents.onItemCreate(grass.get());
    SplitPlacement::OnFallMatchState(Frames(delayFrames), [cell, grass] {
        // The captured pointer keeps the object alive but not on the cell. If it has been removed
        // or replaced by now, showing it would create a view for grass the cell no longer holds.
        if (cell->getItemByType(ItemType::GrassMap) != grass.get()) return;
        grass->temporarySetProtect(kProtectFrames, ProtectEnum::GenerateProtect);
        ViewBridge::CreateItemView(grass.get());
        grass->initView();
    });
}

// ---- haystack -----------------------------------------------------------------------------------

void HaystackItem::GenMap(GameLogic* logic, int32_t i, int32_t j, int32_t delay) {
    GrassWave::OnOtherCell(logic, row() + i, col() + j, delay);
}

void HaystackItem::spread() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // Distances count from the root, not from the centre.
    for (int32_t i = -1; i <= 2; ++i)
        for (int32_t j = -1; j <= 2; ++j) {
            // Offsets 0 and 1 are the 2 x 2 body; the other 12 of the 16 offsets form the ring.
            // Measured from the root, corner (-1, -1) waits 10 frames and corner (2, 2) waits 20.
            if ((i == 0 || i == 1) && (j == 0 || j == 1))
                GrassWave::OnOwnCell(logic, row() + i, col() + j);
            else
                GenMap(logic, i, j, kFramesPerStep * (std::abs(i) + std::abs(j)));
        }
}

// ---- views that outlive the item ----------------------------------------------------------------

template <class Self, ItemType Type, int32_t Size, int32_t IdBase>
void DelayedViewSpreaderItem<Self, Type, Size, IdBase>::execDestroyView(HitProperty hitProperty) {
    const float delay = GameLogic::GetCustomData(Type, "DelayRemoveTime");
    // A pause of 0 ms runs at once: no lock, or its release would recycle the item before its destroy does.
    if (std::nearbyint(delay * 1000.0f) <= 0.0f) {
        GameItem::execDestroyView(hitProperty);
        return;
    }
    auto keep = std::static_pointer_cast<Self>(this->self());
    // Out of the pool until its view is gone.
    this->recycleLockAdd();
    SplitPlacement::OnFallMatchState(delay, [keep, hitProperty] {
        // The qualified name bypasses virtual dispatch. A plain call would enter this override
        // again and queue another delay instead of destroying the view.
        keep->GameItem::execDestroyView(hitProperty);
        keep->recycleLockSub();
    });
}

// The member body above is visible only in this source file, so these instantiations supply it to
// other users of the two classes.
template class DelayedViewSpreaderItem<GrassSpreaderItem, ItemType::GrassSpreader, 3, 373>;
template class DelayedViewSpreaderItem<WaterBombItem, ItemType::WaterBomb, 2, 395>;

// ---- grass spreader -----------------------------------------------------------------------------

void GrassSpreaderItem::GenMap(GameLogic* logic, int32_t r, int32_t c, int32_t delay) {
    GrassWave::OnOtherCell(logic, r, c, delay);
}

void GrassSpreaderItem::spread() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // Copied by value so the callback needs nothing from the item itself.
    const RowCol root = getRowCol();
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            if (GameCell* cell = logic->getCell(root.row + i, root.col + j)) cell->forbidAdd();
    SplitPlacement::OnFallMatchState(GameLogic::GetCustomData(ItemType::GrassSpreader, "DelayRemoveTime"), [root] {
        GameLogic* at = GameLogic::Instance;
        if (at == nullptr) return;
        // Must cover exactly the cells locked above: a cell missed here would stay forbidden, and
        // an extra one would lose a count it never received.
        for (int32_t i = 0; i < 3; ++i)
            for (int32_t j = 0; j < 3; ++j)
                if (GameCell* cell = at->getCell(root.row + i, root.col + j)) cell->forbidSub();
        const RowCol centre(root.row + 1, root.col + 1);
        // Both limits are inclusive and read when the pause ends. With root (3, 3) the centre is
        // (4, 4), so cell (0, 0) is 4 + 4 = 8 steps away and waits another 40 frames.
        for (int32_t r = at->matchMinRow; r <= at->matchMaxRow; ++r)
            for (int32_t c = at->matchMinCol; c <= at->matchMaxCol; ++c) {
                const bool own = r >= root.row && r < root.row + 3 && c >= root.col && c < root.col + 3;
                if (own)
                    GrassWave::OnOwnCell(at, r, c);
                else
                    GrassWave::OnOtherCell(at, r, c,
                                           kFramesPerStep * (std::abs(r - centre.row) + std::abs(c - centre.col)));
            }
    });
}

// ---- water bomb ---------------------------------------------------------------------------------

void WaterBombItem::spread() {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    // With the default rounding mode nearbyint takes halves to the even neighbour, so 7.5 gives
    // effect 8.
    const int32_t effectId =
        static_cast<int32_t>(std::nearbyint(GameLogic::GetCustomData(ItemType::WaterBomb, "WaaterBombEffectId")));
    const float pause = GameLogic::GetCustomData(ItemType::WaterBomb, "DelayRemoveTime");
    auto keep = std::static_pointer_cast<WaterBombItem>(self());
    for (int32_t i = -1; i <= 2; ++i)
        for (int32_t j = -1; j <= 2; ++j) {
            const RowCol at(row() + i, col() + j);
            GameCell* cell = logic->getCell(at);
            if (cell == nullptr || !cell->isUsed()) continue;
            const bool own = (i == 0 || i == 1) && (j == 0 || j == 1);
            // Only the covered cells are held against falling, and the same own flag travels to
            // waterStep, which releases them.
            if (own) cell->forbidFallAdd();
            // The body is hit one frame after the pause and the nearest ring cells after five, so
            // water starts on the body and moves outwards.
            const float delay = own ? pause + Frames(1) : pause + Frames(kFramesPerStep * (std::abs(i) + std::abs(j)));
            // Its hash code and view data key the effects, so it stays out of the pool until the last step.
            recycleLockAdd();
            // Each queued cell holds its own recycle lock, released after its step has used the
            // bomb. The lock is taken before queuing so that the release can't come first.
            SplitPlacement::OnFallMatchState(delay, [keep, at, own, effectId] {
                keep->waterStep(at, own, effectId);
                keep->recycleLockSub();
            });
        }
}

void WaterBombItem::waterStep(RowCol at, bool own, int32_t effectId) {
    GameLogic* logic = GameLogic::Instance;
    GameCell* cell = logic != nullptr ? logic->getCell(at) : nullptr;
    if (cell == nullptr) return;
    // Read before the hit, because the comparison below needs the old state to tell whether this
    // hit changed the cell.
    const bool wasWater = cell->isWater();
    if (own) cell->forbidFallSub();
    HitManager::execHitInfo(3004, at, HitProperty(HitSource::Water, ColorType::None, HitSource::None, -1),
                            HitManager::GenHitGuid());
    // A cell that was already water, or that the hit failed to turn, shows no effect.
    if (cell->isWater() == wasWater) return;
    viewDatabases.AddValue(ViewDatabasesKey::SelectItemRow, at.row);
    viewDatabases.AddValue(ViewDatabasesKey::SelectItemCol, at.col);
    // Hash, effect id, row and column together keep the keys of one bomb's cells apart, for
    // example hash_8_3_3 for cell (3, 3).
    const std::string key = std::to_string(GetHashCode()) + "_" + std::to_string(effectId) + "_" +
                            std::to_string(at.row) + "_" + std::to_string(at.col);
    ViewBridge::CreateEffectView(effectId, std::vector<int32_t>{0}, viewDatabases, true, key, 0.0f);
}

}  // namespace Core
