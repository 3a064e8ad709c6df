#pragma once
// The world setting file of a home world and the copy of its fields into the
// in-memory setting record; an absent struct leaves its values 0.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "home/world_data/world_setting.h"

namespace home {

class WorldSettingFile {
public:
    // "Assets/CodeGenData/IsometricEngine/Runtime/WorldSetting/1.bytes"
    static std::string Path(int32_t worldId);
    // Nothing (with the reason) for bytes that are not a world setting file.
    static std::optional<WorldSettingData> Read(std::span<const uint8_t> bytes, std::string* error = nullptr);
};

}  // namespace home
