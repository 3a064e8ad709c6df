#pragma once
// What the loaded story world keeps of the style choice: the last chosen
// group and style index for the cut-scene clips, and the operations that list
// a group's choosable styles and switch a node's furniture. It reaches the
// world's furniture services through the context the world installs.

#include <cstdint>
#include <vector>

#include "storyworld/furniture/furniture_icon_table.h"
#include "storyworld/furniture/gift_furniture_manager.h"
#include "tables/fid_config_table_generated.h"

namespace storyworld {

class IsometricAreaTable;

class ThreeInOneData {
public:
    using GroupRows = std::vector<const FIDConfig::FnGroupInfo*>;

    // The world being shown; the world installs it and clears it on disposal.
    static inline ThreeInOneData* Current = nullptr;

    GiftWorldContext context;
    int64_t CurFnId = 0;
    int32_t CurSelectIdx = 0;

    const FIDConfig::FnGroupInfo* GetFnGroupInfo(int64_t groupId, const IsometricAreaTable* areaTable) const;
    bool GetFnGroupInfoAndSelectList(int64_t groupId, bool taskOnly, int32_t previewGiftFurnitureId, GroupRows& rows,
                                     std::vector<Int3>& selectList, std::vector<int32_t>& giftIdList, bool getFurnitureIcon) const;
    bool GetFnGroupInfoAndSelectList(int64_t groupId, bool taskOnly, GroupRows& rows, std::vector<Int3>& selectList) const;
    void GetFnSelectList(const FIDConfig::FnGroupInfo* row, const IsometricAreaTable* areaTable, bool taskOnly, int32_t groupIndex,
                         std::vector<Int3>& selectList, std::vector<int32_t>& giftIdList, int32_t previewGiftFurnitureId,
                         bool getFurnitureIcon) const;
    // Whether a long tap may open the choice: more than one style to choose.
    bool IsValidFn4ThreeInOne(int64_t fid) const;
    // Out-of-range indexes change nothing.
    void ChangeToSelectedFurniture(const GroupRows& rows, const std::vector<Int3>* selectList, int32_t selectedIdx,
                                   bool open4ReceiveShow) const;
    void ChangeToOldFurniture(int32_t area, int32_t node, int64_t fid) const;
    void SetThreeInOneData(int64_t curFnId, int32_t curSelectIdx) {
        CurFnId = curFnId;
        CurSelectIdx = curSelectIdx;
    }
    static bool CheckIsNeedAddInfo(const FIDConfig::FnGroupInfo* row);
    // The ids tied to a group by slot exclusivity, the group first.
    std::vector<int64_t> RelatedGroups(int64_t groupId) const;
    void Dispose() { SetThreeInOneData(0, 0); }

    // A style's furniture id, icon path and giving type in its row (0, empty, 0 when absent).
    static int64_t StyleFid(const FIDConfig::FnGroupInfo* row, int32_t style);
    static std::string StyleIcon(const FIDConfig::FnGroupInfo* row, int32_t style);
    static int32_t StyleGivingType(const FIDConfig::FnGroupInfo* row, int32_t style);
};

}  // namespace storyworld
