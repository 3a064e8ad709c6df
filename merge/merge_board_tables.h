#pragma once
// The merge board's tables as its start reads them from the board's content
// folder: for a source folder (the tables' JSON beside the scripts) written
// from that JSON into memory, so that an edit takes effect on the next run;
// for a built content folder its written tables. The board gets them, with
// its layouts, from MergeScene::Open.

#include <memory>
#include <string>

#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"

namespace merge {

class MergeManager;

class MergeBoardTables {
public:
    // The item, upgrade, sound and audio tables, and the layout of `level` where
    // the folder has one. Nothing, with `error` naming the file and its fault,
    // when a source does not convert or neither form is there.
    static std::unique_ptr<MergeBoardTables> Read(const std::string& assets, const std::string& level,
                                                  std::string& error);

    // The board's tables and layouts, and the level they were read for.
    void Attach(MergeManager& manager);
    config::FlatbufferObjManager& tables() { return tables_; }
    config::ITableAssetLoader& layouts() { return *loader_; }
    const std::string& level() const { return level_; }

private:
    MergeBoardTables(std::shared_ptr<config::ITableAssetLoader> loader, std::string level);
    std::shared_ptr<config::ITableAssetLoader> loader_;
    config::FlatbufferObjManager tables_;
    std::string level_;
};

}  // namespace merge
