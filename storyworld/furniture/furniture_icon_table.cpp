/*
 * Finds a slot's group in the area's table and works out which of its styles may be offered as
 * icons. Init takes over the table and indexes it by slot id; GetFnInfoHandle then hands out
 * groups that GetValidFnIconList walks style by style. Each style passes a control post check
 * first, then is judged by how it is obtained, using the gift manager's state. Accepted styles go
 * through SelectIcon, which has the last word on missing downloads. Group pointers come from the
 * kept table, so they are valid only until Dispose or the next Init.
 */
#include "storyworld/furniture/furniture_icon_table.h"

#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "tables/table_accessor.h"

namespace storyworld {

void FurnitureIconTable::Init(tables::KeptTable<FIDConfig::RunTimeFnInfo> table) {
    _giftFurnitureManager = Global::Singleton::GetInstance<GiftFurnitureManager>();
    _fnIconInfo = std::move(table);
    _fnId2IconIndexMap.clear();
    if (_fnIconInfo)
        if (const auto* groups = _fnIconInfo->table->FnGroupInfos())
            for (int32_t i = 0; i < static_cast<int32_t>(groups->size()); ++i)
                if (const auto* g = groups->Get(static_cast<flatbuffers::uoffset_t>(i))) _fnId2IconIndexMap.try_emplace(g->FNId(), i);
    _initialized = true;
}

void FurnitureIconTable::Dispose() {
    _fnIconInfo.reset();
    _fnId2IconIndexMap.clear();
    _initialized = false;
}

int32_t FurnitureIconTable::CalNativeSize() const {
    // Counts only the keys and values, not the map's own node overhead, so the result is an
    // estimate.
    int64_t map = static_cast<int64_t>(_fnId2IconIndexMap.size()) * static_cast<int64_t>(sizeof(int64_t) + sizeof(int32_t));
    int64_t table = _fnIconInfo ? static_cast<int64_t>(_fnIconInfo->Size()) : 0;
    return static_cast<int32_t>(map + table);
}

const FIDConfig::FnGroupInfo* FurnitureIconTable::GetFnInfoHandle(int64_t fnId) const {
    if (!_initialized || !_fnIconInfo) return nullptr;
    auto it = _fnId2IconIndexMap.find(fnId);
    if (it == _fnId2IconIndexMap.end()) return nullptr;
    return _fnIconInfo->table->FnGroupInfos()->Get(static_cast<flatbuffers::uoffset_t>(it->second));
}

void FurnitureIconTable::SelectIcon(std::vector<Int3>& result, int64_t fid, int32_t furnitureIndex, int32_t unlockTipsId,
                                    int32_t fnGroupIndex) const {
    const SoloFurnitureDLCExtend* solo = GiftFurnitureManager::currentWorld.solo;
    // Without a solo table nothing is held back here.
    if (solo && solo->GetSoloDlcState(fid) == SoloDlcState::NeedDownload) return;
    result.push_back({furnitureIndex, unlockTipsId, fnGroupIndex});
}

void FurnitureIconTable::CollectSelectInfo(std::vector<Int3>& result, int64_t fid, int32_t fnGroupIndex, int32_t furnitureIndex,
                                           int32_t previewGiftFurnitureIdIndex, int32_t targetGiftFurnitureIdIndex) const {
    int32_t rowIndex = targetGiftFurnitureIdIndex;
    // A preview index of 0 or more means one gift is being previewed, and only a style of that
    // same gift row may pass. A negative index lets the style's own row decide.
    if (previewGiftFurnitureIdIndex >= 0) {
        if (previewGiftFurnitureIdIndex != targetGiftFurnitureIdIndex) return;
        rowIndex = previewGiftFurnitureIdIndex;
    }
    const auto* row = _giftFurnitureManager ? _giftFurnitureManager->GetGiftFurnitureTableData(rowIndex) : nullptr;
    if (row && row->ThreeInOnePreview() == 1) SelectIcon(result, fid, furnitureIndex, row->ThreeInOneUnlockTipsID(), fnGroupIndex);
}

// Appends to result and giftIds without clearing them, so a caller can gather several groups and
// tell them apart by fnGroupIndex. The two lists do not run in parallel: plain styles and previews
// add no gift id.
void FurnitureIconTable::GetValidFnIconList(const FIDConfig::FnGroupInfo* group, int32_t fnGroupIndex, std::vector<Int3>& result,
                                            std::vector<int32_t>& giftIds, bool taskOnly, int32_t previewGiftFurnitureId,
                                            bool getFurnitureIcon) {
    if (!_initialized || !group || !_giftFurnitureManager) return;
    FidStruct slot = IsometricSceneUtility::ParseFidToStruct(group->FNId());
    IFurnitureWorld* world = GiftFurnitureManager::currentWorld.world;
    const IsometricAreaTable* area = world ? world->AreaTable(slot.AreaId) : nullptr;
    int32_t cx = -1, cy = -1;
    if (world) {
        int64_t state = world->GetFnProperty(slot.AreaId, slot.FNodeId, FnPropertyType::State);
        // Turns the slot's state into control post coordinates; with state 0 or no world both stay
        // -1.
        if (state >= 1) IFurnitureWorld::RefreshControlPost(state, 1, cx, cy);
    }
    const auto* types = group->GivingType();
    const auto* fids = group->FId();
    int32_t count = types ? static_cast<int32_t>(types->size()) : 0;
    int32_t styles = fids ? static_cast<int32_t>(fids->size()) : 0;
    if (styles < count) {
        // Reading past the style list would go outside the group.
        Debug::LogError("FurnitureIconTable: group " + std::to_string(group->FNId()) + " lists " + std::to_string(count) +
                        " giving types for " + std::to_string(styles) + " styles; the extra types are ignored");
        count = styles;
    }
    for (int32_t k = 0; k < count; ++k) {
        int32_t t = types->Get(static_cast<flatbuffers::uoffset_t>(k));
        int64_t f = tables::At(fids, static_cast<uint32_t>(k));
        if (area) {
            // Only the variant that fits the slot's present state is kept. With no control post
            // that is the one ending in 00: 301 / 100 * 100 = 300 differs from 301 and is skipped,
            // while 300 stays.
            int64_t e = cy >= 1 ? IFurnitureWorld::CalControlFid(f, cx, cy, *area) : f / 100 * 100;
            if (e != f) {
                Debug::Log(" [Ignored icon]:fid= " + std::to_string(f) + " ; newFid = " + std::to_string(e) + ";controlPost=[" +
                           std::to_string(cx) + "," + std::to_string(cy) + "] ");
                continue;
            }
        }
        // Type 0 is a plain style. When all icons are wanted, the way a style is obtained no
        // longer matters, so gift ids are not gathered either.
        if (getFurnitureIcon || t == 0) {
            SelectIcon(result, f, k, -1, fnGroupIndex);
            continue;
        }
        if (taskOnly) continue;
        int32_t p = _giftFurnitureManager->GetGetGiftFurnitureIndex(previewGiftFurnitureId);
        if (t > 6 || t < 0) continue;
        // The gift and upgrade lookups get the fid without its state digits, so 301 is looked up
        // as 300.
        f = f / 100 * 100;
        if (t == 4) {
            int32_t g = _giftFurnitureManager->GetFurnitureUpgradeGroupIndex(f);
            if (g < 0) continue;
            auto u = _giftFurnitureManager->GetFurnitureUpgradeStateByIndex(g);
            // Of an upgrade group only the furniture at the current level is offered; its other
            // members fail the Fid comparison.
            if (!u || u->Fid != f || u->State.y < 1) continue;
            // State y == 2 means acquired: the style is offered without a tip and its gift is
            // reported. State x is the gift's row index, used here and for the preview.
            if (u->State.y == 2) {
                SelectIcon(result, f, k, -1, fnGroupIndex);
                if (const auto* row = _giftFurnitureManager->GetGiftFurnitureTableData(u->State.x)) giftIds.push_back(row->FurnitureGiftID());
            } else {
                CollectSelectInfo(result, f, fnGroupIndex, k, p, u->State.x);
            }
            continue;
        }
        Int2State s = _giftFurnitureManager->GetGiftFurnitureState(f);
        // Same split as for upgrades: acquired gifts are offered outright, others only if their
        // row allows a preview.
        if (s.y == 2) {
            SelectIcon(result, f, k, -1, fnGroupIndex);
            if (const auto* row = _giftFurnitureManager->GetGiftFurnitureTableData(s.x)) giftIds.push_back(row->FurnitureGiftID());
        } else {
            CollectSelectInfo(result, f, fnGroupIndex, k, p, s.x);
        }
    }
}

}  // namespace storyworld
