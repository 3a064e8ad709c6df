#pragma once
// The merge board's tables as the programs read them from a content folder:
// for a source folder (the tables' JSON beside the scripts) written from that
// JSON into memory, so that an edit takes effect on the next run; for a built
// content folder its written tables.

#include <memory>
#include <string>

#include "data/tables/table_asset_loader.h"

namespace tools {

// The item, upgrade, sound and audio tables, and the layout of `level` where
// the folder has one. Nothing, with `error` naming the file and its fault,
// when a source does not convert or neither form is there.
std::shared_ptr<config::ITableAssetLoader> MergeBoardTables(const std::string& assets, const std::string& level,
                                                            std::string& error);

}  // namespace tools
