#pragma once
// What the navigation map manager reads of the story world's area tables and
// runtime state: per area index its navigation data (the baked
// HomeNavigationDataBlob) and its furniture-to-obstacle relation, and the
// area's ability bits.

#include <cstdint>
#include <span>

#include "data/blob/home_data_blob_generated.h"
#include "storyworld/scene/isometric_scene_utility.h"

namespace storyworld {

class INavigationSceneTable {
public:
    virtual ~INavigationSceneTable() = default;
    // Area indices run from 0 to Length() - 1.
    virtual int32_t Length() const = 0;
    virtual bool HasAreaTable(int32_t areaIndex) const = 0;
    // Null when the area has no table or no navigation data.
    virtual const HomeDataBlob::HomeNavigationDataBlob* NavigationData(int32_t areaIndex) const = 0;
    // The obstacle map ids the furniture id puts into the world; empty when
    // the area or the fid has none.
    virtual std::span<const int64_t> FidToNavObs(int32_t areaIndex, int64_t fid) const = 0;
};

class INavigationSceneData {
public:
    virtual ~INavigationSceneData() = default;
    virtual int32_t GetAreaAbility(int32_t areaIndex) const = 0;
};

}  // namespace storyworld
