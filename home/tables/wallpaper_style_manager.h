#pragma once
// The wallpaper styles ("Farm/WallpaperStyle.bytes") by wallpaper id; an id
// the file does not list answers none.

#include <cstdint>
#include <optional>
#include <string>
#include <stdexcept>

#include "home/tables/farm_row_index.h"
#include "tables/farm_tables_generated.h"

namespace home {

class WallpaperStyleManager {
public:
    static constexpr const char* TableName = "Farm/WallpaperStyle.bytes";

    explicit WallpaperStyleManager(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    void Init() {
        index_.Init(*manager_, TableName, "WallpaperStyleManager",
                    "WallpaperStyleManager LoadTable\xEF\xBC\x9A" "Farm/WallpaperStyle.bytes Failed!!!!",
                    [](const Farm::WallpaperStyle& r) { return r.WallpagerId(); }, DefaultRowRule::None);
    }
    const Farm::WallpaperStyle* GetWallpaperStyle(int32_t wallpaperId) {
        if (!index_.inited()) Init();
        return index_.Get(wallpaperId);
    }
    // The loaded root for walking every style; neither loads nor checks, so
    // a caller without a loaded table gets an error.
    const Farm::WallpaperStyleTable& GetAllData() const {
        const Farm::WallpaperStyleTable* root = index_.Root();
        if (root == nullptr) throw std::logic_error("WallpaperStyleManager: Farm/WallpaperStyle.bytes is not loaded");
        return *root;
    }
    // "Assets/AX/WH/Mnw_01/" + AssetName + ".mat"; nothing for an unlisted id
    // or a refused name (the wall keeps its material).
    std::optional<std::string> MaterialPath(int32_t wallpaperId) {
        const Farm::WallpaperStyle* row = GetWallpaperStyle(wallpaperId);
        if (row == nullptr) return std::nullopt;
        const std::string_view name = tables::View(row->AssetName());
        if (!tables::CheckAssetName(name, TableName, std::to_string(wallpaperId), "AssetName")) return std::nullopt;
        return "Assets/AX/WH/Mnw_01/" + std::string(name) + ".mat";
    }
    void Dispose() { index_.Dispose(); }

private:
    config::FlatbufferObjManager* manager_;
    FarmRowIndex<Farm::WallpaperStyleTable, Farm::WallpaperStyle, int32_t> index_;
};

}  // namespace home
