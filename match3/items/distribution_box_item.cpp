/*
 * Counts the cells worth striking when the box is hit and, once its last level is gone, picks them
 * over a window and strikes them together. The destroy logic, the destroy view and the final
 * destroy each wait on their own timers, and hitNum, counted again one frame after the last hit,
 * sends all three down the short or the long path. finalHitedCells links the steps: spread fills
 * it, Bomb strikes its cells, and the view step removes the effects by its keys. A recycle lock
 * taken in execDestroy must be released exactly once, by destroy on the short path or by
 * execDestroyView on the long one.
 */
#include "match3/items/distribution_box_item.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/board/level_mode.h"
#include "match3/board/view_bridge.h"
#include "match3/core/base_state.h"
#include "match3/core/game_action.h"
#include "match3/core/game_status.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/map_items.h"
#include "match3/level/level_data.h"

namespace Core {

namespace {
float Frame() { return GameLogic::OriFrameToTime(1); }
float Custom(const char* key) { return GameLogic::GetCustomData(ItemType::DistributionBox, key); }

BaseState* Runner() {
    GameLogic* logic = GameLogic::Instance;
    return logic != nullptr ? logic->fallMatchRunner : nullptr;
}

// Without a runner the step runs at once, in place, so nested waits collapse into direct calls.
void Later(float seconds, std::function<void()> step) {
    if (BaseState* s = Runner())
        s->delay(seconds, std::move(step));
    else
        step();
}

// Types that do not make a cell worth picking by themselves. They can still count when a target id
// of the level asks for them.
bool Excluded(ItemType t) {
    switch (t) {
        case ItemType::WaterMap: case ItemType::MailerMap: case ItemType::Color: case ItemType::Four:
        case ItemType::Line: case ItemType::Bomb: case ItemType::Five: case ItemType::Butterfly: case ItemType::Toy:
        case ItemType::Nymphaea: case ItemType::Owl:
            return true;
        default: return false;
    }
}

// The key must be unique per box, effect and cell, since views are removed by it: hash 12, effect
// 7 and cell (0, 3) give "12_7_0_3".
std::string EffectKey(int32_t hash, int32_t effect, int32_t row, int32_t col) {
    return std::to_string(hash) + "_" + std::to_string(effect) + "_" + std::to_string(row) + "_" + std::to_string(col);
}
}  // namespace

// ---- picked cells -------------------------------------------------------------------------------

bool DistributionBoxItem::PickedCells::contains(const GameCell* cell) const {
    // A free slot holds null, so asking for null would find one; spread rejects null cells before
    // it asks.
    return std::any_of(slots.begin(), slots.end(), [cell](const auto& s) { return s.first == cell; });
}

void DistributionBoxItem::PickedCells::add(GameCell* cell) {
    // Takes the slot freed last. With A, B, C picked, removing B and adding D gives A, D, C. There
    // is no check for duplicates, so the caller must ask contains first.
    if (!freed.empty()) {
        slots[freed.back()] = {cell, std::string()};
        freed.pop_back();
        return;
    }
    slots.emplace_back(cell, std::string());
}

void DistributionBoxItem::PickedCells::set(GameCell* cell, std::string key) {
    for (auto& s : slots)
        if (s.first == cell) s.second = std::move(key);
}

void DistributionBoxItem::PickedCells::remove(GameCell* cell) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].first == cell) {
            // The slot is emptied rather than erased, so the other cells keep their places and the
            // indexes in freed stay valid.
            slots[i] = {nullptr, std::string()};
            freed.push_back(i);
        }
}

// ---- the box ------------------------------------------------------------------------------------

std::shared_ptr<Item> DistributionBoxItem::newByDataId(int32_t dataId, DataIdSource, GameLogic*, int32_t row,
                                                       int32_t col) {
    return GetItem(row, col, dataId - 242);
}

std::shared_ptr<DistributionBoxItem> DistributionBoxItem::GetItem(int32_t row, int32_t col, int32_t level) {
    auto item = ObjectPool().getItem();
    item->init(row, col, level, false);
    // Covers boxes that start at 4 or below; execItemLogic handles those that are hit down to 4.
    if (level <= 4) item->setItemStage(ItemStage::ClosedStage);
    return item;
}

void DistributionBoxItem::init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
    finalHitedCells.clear();
    hitNum = 0;
    preLevel = level;
    initAt(row, col, 2, 2, level, isCloneItem);
}

// Collects the ids still wanted, without repeats: those on the curtains of used cells, then the
// mode's targets that are not complete.
std::vector<int32_t> DistributionBoxItem::TargetIds(GameLogic* logic) {
    std::vector<int32_t> ids;
    auto add = [&](int32_t id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    };
    for (int32_t r = 0; r < logic->rows; ++r)
        for (int32_t c = 0; c < logic->cols; ++c) {
            GameCell* cell = logic->getCell(r, c);
            if (cell == nullptr || !cell->isUsed() || !cell->isCurtain()) continue;
            auto* curtain = dynamic_cast<CurtainMapItem*>(cell->getItemByType(ItemType::CurtainMap));
            if (curtain != nullptr && curtain->record != nullptr && curtain->record->target)
                add(curtain->record->target->id);
        }
    if (logic->levelMode != nullptr)
        for (const Target& t : logic->levelMode->getCurrTargets())
            if (!t.isComplete()) add(t.id);
    return ids;
}

bool DistributionBoxItem::isSelectTargetCell(GameCell* cell, const std::vector<int32_t>& targetIds) {
    // A cell qualifies in one of three ways. The first is an item that hit 2007 can hurt and that
    // is neither a background layer nor an excluded type.
    const auto& items = cell->getAllItemList();
    for (Item* it : items)
        if (it->canHit(HitProperty(), 2007, true) && dynamic_cast<const IBackgroundItem*>(it) == nullptr &&
            !Excluded(it->itemType))
            return true;
    // The second way is by target id. The exclusions above do not apply here, so a plain colour
    // piece counts if the level wants it and 2007 can hit it.
    for (int32_t id : targetIds) {
        const TargetTest* test = DataIdMaps::IsTargetItemMap().find(id);
        if (test == nullptr) continue;
        for (Item* it : items)
            if ((*test)(it) && it->canHit(HitProperty(), 2007, true)) return true;
    }
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return false;
    // The third way is a hidden neighbour: the hammer hits around a picked cell can reach it,
    // although the cell itself may hold nothing to strike.
    for (GameCell* n : logic->GetFourDirGameCells(cell->row, cell->col))
        if (n != nullptr && n->isHidden()) return true;
    return false;
}

bool DistributionBoxItem::candidate(GameCell* cell, const std::vector<int32_t>& targetIds) const {
    // The null test must come first. The box's own four cells are left out, or it could pick
    // itself while it is still on the board.
    return cell != nullptr && cell->isUsed() && !cell->isCurtain() && !cell->isHidden() &&
           !ownCell(cell->row, cell->col) && isSelectTargetCell(cell, targetIds);
}

void DistributionBoxItem::getHitNums() {
    hitNum = 0;
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    const std::vector<int32_t> ids = TargetIds(logic);
    for (int32_t r = 0; r < logic->rows; ++r)
        for (int32_t c = 0; c < logic->cols; ++c)
            if (candidate(logic->getCell(r, c), ids)) ++hitNum;
}

void DistributionBoxItem::execItemLogic(HitProperty hitProperty) {
    getHitNums();
    // The level already includes the hit. From 6, two single hits land on 4 and close the box,
    // while one hit of 3 lands on 3, never shows 4 and leaves the stage as it was.
    if (level() == 4) setItemStage(ItemStage::ClosedStage);
    preLevel = level();
    GameItem::execItemLogic(hitProperty);
    if (level() == 0) RunDestroy(hitProperty, true, false);
}

void DistributionBoxItem::execDestroy(HitProperty hitProperty) {
    auto keep = std::static_pointer_cast<DistributionBoxItem>(self());
    recycleLockAdd();  // out of the pool until the last of its steps
    Later(Frame(), [keep, hitProperty] {
        // Counted again because the board may have changed in the frame since the hit; this value
        // decides between leaving now and spreading.
        keep->getHitNums();
        auto leave = [keep, hitProperty] {
            // The cells are cleared before the base destroy logic runs.
            keep->RemoveSelfItem();
            keep->GameItem::execDestroy(hitProperty);
        };
        if (keep->hitNum == 0) {
            leave();
            return;
        }
        Later(Custom("DelayTime"), [keep] { keep->Bomb(); });
        // The box keeps its cells through the delay and the whole window, and so leaves when the
        // strike is due.
        Later(Custom("FallForbidTime") + Custom("DelayTime"), leave);
    });
}

void DistributionBoxItem::execDestroyView(HitProperty hitProperty) {
    auto keep = std::static_pointer_cast<DistributionBoxItem>(self());
    Later(Frame(), [keep, hitProperty] {
        if (keep->hitNum == 0) {
            keep->GameItem::execDestroyView(hitProperty);
            return;
        }
        // One frame longer than the wait in destroy, so the effects and the lock are let go only
        // after the strike and the base destroy are due.
        Later(Custom("FallForbidTime") + Custom("DelayTime") + Frame(), [keep, hitProperty] {
            keep->finalHitedCells.forEach(
                [](GameCell*, const std::string& key) { ViewBridge::RemoveEffectViewByHashKey(key); });
            keep->GameItem::execDestroyView(hitProperty);
            // The picked cells were needed until here.
            keep->recycleLockSub();
        });
    });
}

void DistributionBoxItem::destroy() {
    auto keep = std::static_pointer_cast<DistributionBoxItem>(self());
    Later(Frame(), [keep] {
        // With cells picked, the view step one frame later releases the lock
        // and with it the box; without, it goes now.
        if (keep->hitNum == 0) {
            keep->GameItem::destroy();
            keep->recycleLockSub();
            return;
        }
        Later(Custom("FallForbidTime") + Custom("DelayTime"), [keep] { keep->GameItem::destroy(); });
    });
}

void DistributionBoxItem::hammerHitAroundHiddenBoard(GameCell* cell, int32_t hitGuid) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (RowCol d : HitManager::Round4RowCols) {
        const RowCol p(cell->row + d.row, cell->col + d.col);
        // Neighbours beyond the board edge are skipped. The others are hit whether hidden or not,
        // under the guid of the main strike.
        if (logic->inMatchRect(p.row, p.col))
            HitManager::execHitInfo(4002, p, HitProperty(HitSource::Hammer, ColorType::None, HitSource::None, -1),
                                    hitGuid);
    }
}

// One step of the spreading, repeated each frame of the window. It picks new cells nearest first,
// marks and holds them, then drops the picked cells that no longer qualify.
void DistributionBoxItem::spread(const std::vector<int32_t>& targetIds, int32_t quota, int32_t lineEffectId) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    std::array<std::vector<GameCell*>, 21> buckets;
    for (int32_t r = 0; r < logic->rows; ++r)
        for (int32_t c = 0; c < logic->cols; ++c) {
            GameCell* cell = logic->getCell(r, c);
            if (!candidate(cell, targetIds) || finalHitedCells.contains(cell)) continue;
            // Rings are counted in steps from the root, the top left cell, not from the middle of
            // the box. Distances of 21 or more are never picked.
            const int32_t d = std::abs(row() - r) + std::abs(col() - c);
            if (d >= 0 && d < 21) buckets[static_cast<std::size_t>(d)].push_back(cell);
        }
    std::vector<GameCell*> hitedCells;
    int32_t count = 0;
    for (const auto& bucket : buckets) {
        // Every second cell of a ring is taken, and the rest wait for a later step: five cells
        // give the first, third and fifth.
        for (std::size_t i = 0; i < bucket.size(); i += 2) {
            hitedCells.push_back(bucket[i]);
            finalHitedCells.add(bucket[i]);
            ++count;
        }
        // Tested only between rings, so a ring is never cut short. With a quota of 1, a ring of
        // three still adds two cells and then the step stops.
        if (count >= quota) break;
    }
    for (GameCell* cell : hitedCells) {
        viewDatabases.AddValue(ViewDatabasesKey::SelectItemRow, cell->row);
        viewDatabases.AddValue(ViewDatabasesKey::SelectItemCol, cell->col);
        std::string key = EffectKey(GetHashCode(), lineEffectId, cell->row, cell->col);
        finalHitedCells.set(cell, key);
        ViewBridge::CreateEffectView(lineEffectId, std::vector<int32_t>{0}, viewDatabases, true, key, 0.0f);
    }
    // Each hold is paired with one release, either just below when the cell is dropped or in Bomb
    // after its strike.
    for (GameCell* cell : hitedCells) cell->forbidFallAdd();
    std::vector<GameCell*> gone;
    finalHitedCells.forEach([&](GameCell* cell, const std::string& key) {
        if (isSelectTargetCell(cell, targetIds)) return;
        cell->forbidFallSub();
        ViewBridge::RemoveEffectViewByHashKey(key);
        // Removal waits until the walk is over, so the slots do not change under forEach.
        gone.push_back(cell);
    });
    for (GameCell* cell : gone) finalHitedCells.remove(cell);
}

void DistributionBoxItem::Bomb() {
    GameLogic* logic = GameLogic::Instance;
    BaseState* runner = Runner();
    if (logic == nullptr || runner == nullptr) return;
    const float window = Custom("FallForbidTime");
    const int32_t lineEffectId = static_cast<int32_t>(std::nearbyint(Custom("LineEffectId")));
    const int32_t hitGuid = HitManager::GenHashCode();
    // The wanted ids are fixed here for the whole window; the cells are tested against them anew
    // at each step.
    const std::vector<int32_t> targetIds = TargetIds(logic);
    // Returning here is still free of cost: no cell is held and no timer is running yet.
    if (hitNum <= 0) return;
    GameCell* bombCell = logic->getCell(row(), col());
    if (bombCell != nullptr) bombCell->forbidFallAdd();
    // Cells to pick per step, as the ratio of EveryFrameTime to one original frame: equal times
    // give 1, double gives 2.
    const int32_t quota = static_cast<int32_t>(std::nearbyint(GameStatus::EveryFrameTime() / Frame()));
    auto keep = std::static_pointer_cast<DistributionBoxItem>(self());
    spreading_ = runner->repeat(Frame(), [keep, targetIds, quota, lineEffectId] {
        keep->spread(targetIds, quota, lineEffectId);
    });
    runner->delay(window, [keep, bombCell, hitGuid] {
        // The spreading stops before the strike, so no cell can be picked and held after the
        // releases below.
        if (keep->spreading_ != nullptr) keep->spreading_->setDestroyed();
        keep->spreading_ = nullptr;
        if (bombCell != nullptr) bombCell->forbidFallSub();
        const HitProperty hit(HitSource::FiveFive, ColorType::None, HitSource::None, -1);
        // The cells are copied out first, so the strikes do not run inside a walk over the slots.
        std::vector<GameCell*> picked;
        keep->finalHitedCells.forEach([&](GameCell* cell, const std::string&) { picked.push_back(cell); });
        for (GameCell* cell : picked) {
            HitManager::execHitInfo(2007, RowCol(cell->row, cell->col), hit, hitGuid);
            hammerHitAroundHiddenBoard(cell, hitGuid);
            // Released only after its own hits, so nothing falls into or out of the cell before it
            // is struck.
            cell->forbidFallSub();
        }
    });
}

void DistributionBoxItem::reuse() {
    finalHitedCells.clear();
    preLevel = hitNum = 0;
    // A box taken from the pool again must not hold the timer or the picked cells of its last use.
    spreading_ = nullptr;
    MultiCellItem::reuse();
}

}  // namespace Core
