#pragma once
// The sample home's world 1 as its setting file describes it, for tests and
// benchmarks that stream it: 2 x 2 areas of 2 x 2 blocks of 16 x 16 cells.
#include "home/world_data/utility.h"
#include "home/world_data/world_setting.h"

namespace home::world_testing {

inline WorldSettingData SampleWorld1Setting() {
    WorldSettingData d;
    d.gridSize = 1;
    d.gridCountSize = 16;
    d.blockCountSize = 2;
    d.areaCountSize = {2, 2};
    d.streamLoadHalfSize = 24;
    d.streamUnloadHalfSize = 40;
    d.defaultBeginPoint = {32, 32};
    return d;
}

// A house of the sample home's build table (type 1, object type 1001, asset 1).
inline uint64_t SampleHouseId() {
    ObjectUnpackData d;
    d.typeId = 1;
    d.objectTypeId = 1001;
    d.objectAssetId = 1;
    return Utility::PackObjectId(d);
}

}  // namespace home::world_testing
