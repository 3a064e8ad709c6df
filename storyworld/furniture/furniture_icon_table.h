#pragma once
// The styles a furniture slot may offer in the pick-one-of-three view, from
// the area's node group file: plain styles always, gift styles once their
// gift is acquired or while they may be previewed, upgrade furniture at its
// current level, never furniture whose content module is missing.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "storyworld/furniture/gift_furniture_manager.h"
#include "tables/fid_config_table_generated.h"
#include "tables/table_open.h"

namespace storyworld {

// An offered style: x = its index in the group, y = the unlock tip (-1 none),
// z = the group's index in the caller's list.
struct Int3 {
    int32_t x = 0, y = 0, z = 0;
    bool operator==(const Int3&) const = default;
};

class FurnitureIconTable {
public:
    virtual ~FurnitureIconTable() = default;
    virtual void Dispose();

    void Init(tables::KeptTable<FIDConfig::RunTimeFnInfo> table);
    int32_t CalNativeSize() const;
    const FIDConfig::FnGroupInfo* GetFnInfoHandle(int64_t fnId) const;
    void GetValidFnIconList(const FIDConfig::FnGroupInfo* group, int32_t fnGroupIndex, std::vector<Int3>& result,
                            std::vector<int32_t>& giftIds, bool taskOnly, int32_t previewGiftFurnitureId, bool getFurnitureIcon);
    void SelectIcon(std::vector<Int3>& result, int64_t fid, int32_t furnitureIndex, int32_t unlockTipsId, int32_t fnGroupIndex) const;
    void CollectSelectInfo(std::vector<Int3>& result, int64_t fid, int32_t fnGroupIndex, int32_t furnitureIndex,
                           int32_t previewGiftFurnitureIdIndex, int32_t targetGiftFurnitureIdIndex) const;
    bool Initialized() const { return _initialized; }

private:
    tables::KeptTable<FIDConfig::RunTimeFnInfo> _fnIconInfo;
    std::map<int64_t, int32_t> _fnId2IconIndexMap;
    bool _initialized = false;
    std::shared_ptr<GiftFurnitureManager> _giftFurnitureManager;
};

}  // namespace storyworld
