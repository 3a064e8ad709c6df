#pragma once
// One row of the bundle version table and the states of a bundle item.

#include <cstdint>
#include <memory>
#include <string>

namespace AssetBundleMgr {

enum class RES_PATH_TYPE : int32_t { Persist = 0, Streaming = 1, PAD = 2 };

struct RES_ITEM_DATA {
    std::string resName;      // bundle name
    std::string resHash;      // hash text; downloaded files are named by it
    std::string resFullPath;  // file path, filled on demand
    int32_t resIndex = 0;
    bool isPackage = false;   // shipped with the application
    int64_t resSize = 0;
    RES_PATH_TYPE resPathType = RES_PATH_TYPE::Persist;
};

enum class RES_ITEM_STATE : int32_t { LOADING = 0, LOADED = 1, UNUSED = 2, WILL_UNLOAD = 3, UNLOADED = 4 };

}  // namespace AssetBundleMgr
