/*
 * Turns a furniture group id into table rows plus a flat list of choosable styles, and applies a
 * chosen entry to the world. In a list entry, x is the style's index in its row and z is the
 * position of that row in the rows vector, so both containers have to be filled and passed
 * together. The world, selection and slot services are reached through the context and are checked
 * for null before use.
 */
#include "storyworld/furniture_choice/three_in_one_data.h"

#include "runtime/logging/debug.h"
#include "storyworld/furniture/furniture_selected_data_manager.h"
#include "storyworld/furniture/furniture_slot_mutex.h"
#include "storyworld/furniture/furniture_world.h"
#include "storyworld/scene/isometric_area_table.h"
#include "tables/fid_math.h"

namespace storyworld {

// A result of 0 means no such style. With three ids in the row, style 2 reads the last one, while
// 3 and -1 both give 0.
int64_t ThreeInOneData::StyleFid(const FIDConfig::FnGroupInfo* row, int32_t style) {
    if (!row || !row->FId() || style < 0 || static_cast<uint32_t>(style) >= row->FId()->size()) return 0;
    return row->FId()->Get(static_cast<uint32_t>(style));
}

// Icon paths are a separate column that may be absent or shorter than the ids, so they get their
// own bounds check. Callers take an empty path as a style that can't be shown.
std::string ThreeInOneData::StyleIcon(const FIDConfig::FnGroupInfo* row, int32_t style) {
    if (!row || !row->IconPath() || style < 0 || static_cast<uint32_t>(style) >= row->IconPath()->size()) return {};
    const auto* s = row->IconPath()->Get(static_cast<uint32_t>(style));
    return s ? s->str() : std::string();
}

int32_t ThreeInOneData::StyleGivingType(const FIDConfig::FnGroupInfo* row, int32_t style) {
    if (!row || !row->GivingType() || style < 0 || static_cast<uint32_t>(style) >= row->GivingType()->size()) return 0;
    return row->GivingType()->Get(static_cast<uint32_t>(style));
}

// An icon table that isn't initialized yet gives null, which callers can't tell from a missing
// row.
const FIDConfig::FnGroupInfo* ThreeInOneData::GetFnGroupInfo(int64_t groupId, const IsometricAreaTable* areaTable) const {
    if (!areaTable || !areaTable->FnIconTable() || !areaTable->FnIconTable()->Initialized()) return nullptr;
    return areaTable->FnIconTable()->GetFnInfoHandle(groupId);
}

void ThreeInOneData::GetFnSelectList(const FIDConfig::FnGroupInfo* row, const IsometricAreaTable* areaTable, bool taskOnly,
                                     int32_t groupIndex, std::vector<Int3>& selectList, std::vector<int32_t>& giftIdList,
                                     int32_t previewGiftFurnitureId, bool getFurnitureIcon) const {
    if (!areaTable || !areaTable->FnIconTable()) return;
    areaTable->FnIconTable()->GetValidFnIconList(row, groupIndex, selectList, giftIdList, taskOnly, previewGiftFurnitureId,
                                                 getFurnitureIcon);
}

// Appends to the containers without clearing them, so a caller can collect several groups in a
// loop. A locked group returns true and adds nothing, which keeps one locked group from failing
// the groups tied to it; false means area 0 or no row.
bool ThreeInOneData::GetFnGroupInfoAndSelectList(int64_t groupId, bool taskOnly, int32_t previewGiftFurnitureId, GroupRows& rows,
                                                 std::vector<Int3>& selectList, std::vector<int32_t>& giftIdList,
                                                 bool getFurnitureIcon) const {
    const int32_t area = tables::fid::AreaOf(groupId);
    if (area == 0) return false;
    IFurnitureWorld* world = context.world;
    if (world && world->IsLockFn(area, tables::fid::NodeOf(groupId))) return true;
    const IsometricAreaTable* areaTable = world ? world->AreaTable(area) : nullptr;
    const FIDConfig::FnGroupInfo* row = GetFnGroupInfo(groupId, areaTable);
    if (!row) return false;
    rows.push_back(row);
    // The row was just pushed, so its index is the size minus one: the second group collected gets
    // 1. Pushing after this call would give the wrong index.
    GetFnSelectList(row, areaTable, taskOnly, static_cast<int32_t>(rows.size()) - 1, selectList, giftIdList, previewGiftFurnitureId,
                    getFurnitureIcon);
    return true;
}

bool ThreeInOneData::GetFnGroupInfoAndSelectList(int64_t groupId, bool taskOnly, GroupRows& rows, std::vector<Int3>& selectList) const {
    std::vector<int32_t> giftIds;
    return GetFnGroupInfoAndSelectList(groupId, taskOnly, -1, rows, selectList, giftIds, false);
}

std::vector<int64_t> ThreeInOneData::RelatedGroups(int64_t groupId) const {
    std::vector<int64_t> ids;
    if (context.slotMutex) context.slotMutex->GetRelateFnId4SlotMutex(groupId, ids, true);
    // With no slot service or no ties, the result is the group alone.
    if (ids.empty() || ids.front() != groupId) ids.insert(ids.begin(), groupId);
    return ids;
}

// Styles are counted over all tied groups together, so two groups with one style each are enough,
// while a single style is not.
bool ThreeInOneData::IsValidFn4ThreeInOne(int64_t fid) const {
    GroupRows rows;
    std::vector<Int3> selectList;
    for (int64_t id : RelatedGroups(tables::fid::NodeFid(fid))) {
        if (!GetFnGroupInfoAndSelectList(id, false, rows, selectList)) {
            Debug::Log("CheckLongTap4ThreeInOneValid  IsValidFn4ThreeInOne getSelectList Failed");
            return false;
        }
    }
    if (selectList.size() > 1) return true;
    Debug::Log("CheckLongTap4ThreeInOneValid  IsValidFn4ThreeInOne selectList Count <= 1 " + std::to_string(selectList.size()));
    return false;
}

void ThreeInOneData::ChangeToSelectedFurniture(const GroupRows& rows, const std::vector<Int3>* selectList, int32_t selectedIdx,
                                               bool open4ReceiveShow) const {
    if (rows.empty() || !selectList || selectedIdx < 0 || static_cast<size_t>(selectedIdx) >= selectList->size()) return;
    // An entry with x 2 and z 1 stands for the third style of the second row.
    const Int3& e = (*selectList)[static_cast<size_t>(selectedIdx)];
    if (e.z < 0 || static_cast<size_t>(e.z) >= rows.size()) return;
    const int64_t f = StyleFid(rows[static_cast<size_t>(e.z)], e.x);
    if (!context.world) return;
    std::optional<FidStruct> fs = context.world->GetFidStruct(f);
    // Leaving here, before either service is called, keeps the selection and the slot exclusivity
    // in step when the id is unknown to the world.
    if (!fs) return;
    if (context.selection) context.selection->Select(f, fs, open4ReceiveShow, true);
    if (context.slotMutex) context.slotMutex->ChangeToMutexFurniture(f, false);
}

// Writes the style property straight to the world and bypasses the selection and slot services
// that ChangeToSelectedFurniture uses.
void ThreeInOneData::ChangeToOldFurniture(int32_t area, int32_t node, int64_t fid) const {
    if (!context.world) return;
    FnPatch patch;
    patch.Area = area;
    patch.FnIndex = node;
    patch.Type = FnPropertyType::Style;
    patch.NewValue = fid;
    context.world->ChangeFnProperty(patch, true, false);
}

bool ThreeInOneData::CheckIsNeedAddInfo(const FIDConfig::FnGroupInfo* row) {
    if (!row) return false;
    const int64_t f = row->FNId();
    const int32_t node = tables::fid::NodeOf(f);
    return tables::fid::AreaOf(f) == 1 && (node == 3 || node == 4);
}

}  // namespace storyworld
