#pragma once
// "FlyPathNameData/FlyPathNameData.bin": the fly path curves to load ahead of
// use, one asset key per row (the name and ".asset"), in row order.

#include <string>
#include <vector>

#include "data/tables/flatbuffer_obj_manager.h"

namespace tables {

class FlyPathNames {
public:
    static constexpr const char* kTableName = "FlyPathNameData/FlyPathNameData.bin";
    // The curve names, in row order (an absent name reads ""); names the asset
    // catalogue must not be asked for are left out and logged. Empty without
    // a table.
    static std::vector<std::string> Names(config::FlatbufferObjManager& manager);
    // The asset keys of those names.
    static std::vector<std::string> Keys(config::FlatbufferObjManager& manager);
};

// Installs the table readers into the services that take them at run time
// (the fly path preload) and lets the table holders name the first bad field
// of a refused file. Called once at start-up.
void InstallTableHooks(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance());

}  // namespace tables
