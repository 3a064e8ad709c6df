#pragma once
// The module table "DLCData/DLCData.bin" and the loading-screen tables; the
// download order of the modules.

#include <string>
#include <vector>

#include "content/formats/dlc_data_table_generated.h"
#include "content/formats/game_background_data_table_generated.h"
#include "content/formats/game_loading_tips_table_generated.h"

namespace AssetBundleMgr {

// Module names in download order: positive priorities first, lower earlier;
// priority 0 after them; equal priorities in table order. Rows without a
// name are left out.
std::vector<std::string> ModuleDownloadOrder(const DLCDataTable& table);

}  // namespace AssetBundleMgr
