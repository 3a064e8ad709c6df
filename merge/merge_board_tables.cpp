#include "merge/merge_board_tables.h"

#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "engine/file_reader.h"
#include "merge/merge_manager.h"
#include "tables/merge_tables.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"

namespace merge {

namespace {

// The item table as written and as its source: which of them a folder holds
// tells a built content folder from a source one.
constexpr const char* kItemTable = "ActivityMergeEvent_MergeItemData.bytes";
constexpr const char* kItemSource = "merge_item_data.json";
constexpr const char* kUpgradeTable = "ActivityMergeEvent_MergeUpgradeData.bytes";
// The sounds the board plays go through the audio manager, which reads these.
constexpr const char* kSoundTable = "SoundEffect_SoundEffect.bytes";
constexpr const char* kAudioTable = "AudioConfig_AudioConfig.bytes";
constexpr size_t kMaxTableSourceBytes = size_t{4} << 20;

// The tables of a source folder, written from its JSON into memory and served
// under the paths the build gives their files.
class SourceTables final : public config::ITableAssetLoader {
public:
    std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string& key) override {
        auto it = files.find(std::filesystem::path(key).lexically_normal().string());
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    bool IsDownloaded(const std::string& assetPath) override {
        return files.count(std::filesystem::path(assetPath).lexically_normal().string()) != 0;
    }
    std::map<std::string, std::vector<uint8_t>> files;
};

// The tables the board reads: for a source folder (its JSON beside the
// scripts) written from that JSON, so that an edit there takes effect; for a
// built content folder its written tables. Nothing, with `error` naming the
// file and its fault, when a source does not convert or neither is there.
std::shared_ptr<config::ITableAssetLoader> ReadBoardTables(const std::string& assets, const std::string& level,
                                                           std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder(assets);
    if (!fs::is_regular_file(folder / kItemSource, ec)) {
        if (fs::is_regular_file(folder / kItemTable, ec)) return std::make_shared<config::FolderTableAssetLoader>(folder);
        error = assets + " holds neither the table sources (" + kItemSource + ") nor the written tables (" + kItemTable +
                ")";
        return nullptr;
    }
    struct Source {
        const char* root;
        std::string json, file;
    };
    std::vector<Source> sources = {{"MergeItemDataTable", kItemSource, kItemTable},
                                   {"MergeUpgradeDataTable", "merge_upgrade_data.json", kUpgradeTable},
                                   {"SoundEffectTable", "sound_effect.json", kSoundTable},
                                   {"AudioConfigTable", "audio_config.json", kAudioTable}};
    // Only the level played: a missing layout leaves the board without one.
    const std::optional<std::string> layout = tables::MergeGridLayout::LayoutPath(level);
    if (layout && fs::is_regular_file(folder / ("layout_" + level + ".json"), ec))
        sources.push_back({"MergeGridMap", "layout_" + level + ".json", *layout});
    auto tables = std::make_shared<SourceTables>();
    for (const Source& s : sources) {
        const std::string path = (folder / s.json).string();
        std::string text;
        if (auto r = engine::FileReader::ReadAll(path, text, kMaxTableSourceBytes); !r) {
            error = "cannot read " + path + ": " + r.reason;
            return nullptr;
        }
        const tables::TableRoot* root = tables::TableRegistry::Find(s.root);
        std::vector<uint8_t> bytes;
        std::string why;
        if (root == nullptr || !tables::TableCheck::FromJson(*root, text, bytes, why)) {
            error = path + ": " + (root == nullptr ? std::string("no table root ") + s.root : why);
            return nullptr;
        }
        tables->files[fs::path(s.file).lexically_normal().string()] = std::move(bytes);
    }
    return tables;
}
}  // namespace

MergeBoardTables::MergeBoardTables(std::shared_ptr<config::ITableAssetLoader> loader, std::string level)
    : loader_(std::move(loader)), level_(std::move(level)) {
    tables_.SetAssetLoader(loader_);
    tables_.SetApplicationDataPath("");
}

std::unique_ptr<MergeBoardTables> MergeBoardTables::Read(const std::string& assets, const std::string& level,
                                                         std::string& error) {
    auto loader = ReadBoardTables(assets, level, error);
    if (!loader) return nullptr;
    return std::unique_ptr<MergeBoardTables>(new MergeBoardTables(std::move(loader), level));
}

void MergeBoardTables::Attach(MergeManager& manager) {
    manager.services.tables = &tables_;
    manager.services.layouts = loader_.get();
    manager.level = level_;
}

}  // namespace merge
