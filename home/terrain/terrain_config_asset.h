#pragma once
// The road configuration: which terrain type (road or floor), material and
// texture half each road object type uses. Authored as the component of one
// engine object template, loaded synchronously on first use and kept.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "content/loading/bundle_asset_loader.h"
#include "engine/component.h"
#include "home/terrain/terrain_road_builder.h"

namespace home {

struct TerrainRoadConfigItem {
    int16_t objectTypeID = 0;
    TerrainTypeID terrainTypeID = TerrainTypeID::None;
    std::string material;
    int32_t uvOffset = 0;  // 0 the lower half of the texture, 1 the upper half
};

class TerrainRoadConfigAsset {
public:
    std::string _defaultMaterial;
    std::vector<TerrainRoadConfigItem> _configs;

    // The first item with a nonzero object type equal to objectTypeID taken
    // as 16 bits; null when none matches.
    const TerrainRoadConfigItem* GetConfig(int32_t objectTypeID) const;
    static std::vector<TerrainRoadMainType> GetValidMainTypes() {
        return {TerrainRoadMainType::Road, TerrainRoadMainType::Floor};
    }
};

class TerrainConfigAsset : public engine::Component {
public:
    static constexpr const char* AssetPath = "Assets/CodeGenData/IsometricEngine/TerrainConfig/TerrainConfigAsset.prefab";

    TerrainRoadConfigAsset _roadConfigAsset;
    const TerrainRoadConfigAsset& roadConfig() const { return _roadConfigAsset; }

    // The template's component, loaded on first use; null when the template
    // does not load or has no such component (tried again on the next use).
    static TerrainConfigAsset* Instance();
    // Gives the template's request back and forgets it.
    static void Destroy();
};

// The component kind "TerrainConfigAsset" with its authored field, once.
void RegisterTerrainComponentKinds();
// True while every kind it registers is known.
bool TerrainComponentKindsRegistered();

}  // namespace home
