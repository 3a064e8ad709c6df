/*
 * Applies a hit kind, named by its id, to board cells or to their borders. The hit-info table must
 * be filled through SetHitInfo first; an application looks the id up there, settles on one guid
 * and passes both to the cells of GameLogic::Instance. The item table takes no part in that path
 * and is only served through getItemHitData.
 */
#include "match3/logic/hit_manager.h"

#include <atomic>
#include <string>

#include "match3/items/game_item.h"
#include "match3/items/item.h"
#include "match3/items/wall_items.h"
#include "match3/logic/game_border_cell.h"
#include "match3/logic/game_cell.h"
#include "match3/logic/game_logic.h"
#include "match3/scene/match3_log_bridge.h"

namespace Core::HitSystem {
namespace {
// The stage fills the low 8 bits and the type sits above it, so type 3 at stage 2 gives 3 * 256 +
// 2 = 770. Keys stay distinct only while stages lie between 0 and 255.
int64_t Key(ItemType type, ItemStage stage) {
    return (static_cast<int64_t>(ToInt(type)) << 8) | static_cast<int64_t>(stage);
}
std::atomic<int32_t>& GuidCounter() {
    static std::atomic<int32_t> c{0};
    return c;
}
}  // namespace

// Allocated on first use and never freed, so the table can still be reached while other statics
// are destroyed at exit.
std::unordered_map<int64_t, ItemHitData>& HitManager::itemHitDatas() {
    static auto* m = new std::unordered_map<int64_t, ItemHitData>();
    return *m;
}

std::unordered_map<int32_t, HitInfo>& HitManager::hitInfos() {
    static auto* m = new std::unordered_map<int32_t, HitInfo>();
    return *m;
}

const ItemHitData* HitManager::getItemHitData(ItemType itemType, ItemStage itemStage) {
    auto& m = itemHitDatas();
    auto it = m.find(Key(itemType, itemStage));
    // The returned pointer leads into the table: it survives the adding of other entries, but not
    // ClearTables.
    if (it != m.end()) return &it->second;
    it = m.find(Key(itemType, ItemStage::DefaultStage));
    return it != m.end() ? &it->second : nullptr;
}

const HitInfo* HitManager::getHitInfo(int32_t id) {
    auto& m = hitInfos();
    auto it = m.find(id);
    return it != m.end() ? &it->second : nullptr;
}

// fetch_add gives the old value; the + 1 keeps 0 free to mean that the caller has no guid.
int32_t HitManager::GenHitGuid() { return GuidCounter().fetch_add(1) + 1; }
void HitManager::ResetHitGuid() { GuidCounter().store(0); }

void HitManager::execHitInfo(int32_t hitId, RowCol position, HitProperty hitProperty, int32_t hitGuid) {
    execHitInfo(hitId, std::vector<RowCol>{position}, hitProperty, hitGuid);
}

void HitManager::execHitInfo(int32_t hitId, const std::vector<RowCol>& positions, HitProperty hitProperty,
                             int32_t hitGuid) {
    const HitInfo* info = getHitInfo(hitId);
    if (info == nullptr) {
        Match3LogBridge::LogError("执行execHitInfo失败  id不存在：" + std::to_string(hitId));
        return;
    }
    // Settled once before the loop, so all cells of one call receive the same guid.
    if (hitGuid == 0) hitGuid = GenHitGuid();
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    for (RowCol rc : positions)
        if (GameCell* cell = logic->getCell(rc)) cell->onHit(hitGuid, info, hitProperty);
}

void HitManager::execHitInfoToBorder(int32_t hitId, RowCol position, HitProperty hitProperty, int32_t dirs,
                                     int32_t hitGuid) {
    const HitInfo* info = getHitInfo(hitId);
    if (info == nullptr) {
        Match3LogBridge::LogError("执行execHitInfo失败  id不存在：" + std::to_string(hitId));
        return;
    }
    if (hitGuid == 0) hitGuid = GenHitGuid();
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    if (GameCell* cell = logic->getCell(position)) cell->onHitBorderItem(hitGuid, info, hitProperty, dirs);
}

void HitManager::execHitInfoToAllBorder(int32_t hitId, HitProperty hitProperty) {
    const HitInfo* info = getHitInfo(hitId);
    GameLogic* logic = GameLogic::Instance;
    if (info == nullptr || logic == nullptr) return;
    // Drawn after both checks, so a refused call uses up no guid.
    const int32_t guid = GenHitGuid();
    for (auto* grid : {&logic->gameHorBorderCells, &logic->gameVerBorderCells})
        for (auto& row : *grid)
            for (GameBorderCell* slot : row)
                if (slot != nullptr && dynamic_cast<BreakingWallItem*>(slot->borderItem()) != nullptr)
                    slot->onHit(guid, info, hitProperty);
}

void HitManager::SetItemHitData(ItemType itemType, ItemStage itemStage, const ItemHitData& data) {
    itemHitDatas()[Key(itemType, itemStage)] = data;
}

void HitManager::SetHitInfo(const HitInfo& info) { hitInfos()[info.id] = info; }

void HitManager::ClearTables() {
    itemHitDatas().clear();
    hitInfos().clear();
}

}  // namespace Core::HitSystem
