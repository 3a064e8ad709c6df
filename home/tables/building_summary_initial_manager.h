#pragma once
// The buildings of the home's initial layout, loaded once from the building
// summary file: the rows in file order and by Id (a later row of an id
// replaces the earlier one in the map; the list keeps both). Rows are views
// into the kept, verified bytes.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "home/format/home_formats_generated.h"

namespace home {

class BuildingSummaryInitialManager {
public:
    static constexpr const char* kAssetPath =
        "Assets/CodeGenData/IsometricEngine/Runtime/BuildingSummary/BuildingSummaryForFBS.bytes";

    // Runs once; a missing or broken file (logged) leaves the table empty.
    void Init();
    // Reads summary bytes already loaded (once, as Init); broken bytes are logged and leave it empty.
    void Load(std::vector<uint8_t> bytes);
    int32_t DataCount() const { return static_cast<int32_t>(_data.size()); }
    const IsometricEngine::BuildingSummaryItemData* GetData(int32_t position) const;
    const IsometricEngine::BuildingSummaryItemData* GetDataByID(uint32_t id) const;

private:
    bool _inited = false;
    std::vector<uint8_t> bytes_;
    std::vector<const IsometricEngine::BuildingSummaryItemData*> _data;
    std::unordered_map<uint32_t, const IsometricEngine::BuildingSummaryItemData*> _dataMap;
};

}  // namespace home
