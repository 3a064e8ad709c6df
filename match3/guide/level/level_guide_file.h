#pragma once
// The in-level guide files: file names, and the buffers of the catalog and
// of the guide files, verified before anything is read from them (they come
// with downloaded content).

#include <cstdint>
#include <string>
#include <vector>

#include "match3/guide/level/level_guide_catalog_table_generated.h"
#include "match3/guide/level/level_guide_table_generated.h"

namespace Core {

class LevelGuideFile {
public:
    static constexpr const char* Folder = "Assets/ArtAssetBuild/InLevel/LevelGuide/";
    static constexpr const char* GuidePrefix = "LevelGuide";
    static constexpr const char* Extension = ".bytes";
    static constexpr const char* GroupSeparator = "_";
    static constexpr const char* CatalogName = "LevelGuideCatalog";

    // Folder + prefix + name, then "_" + group unless the group is blank or "a", then ".bytes".
    static std::string GetFileName(const std::string& name, const std::string& group, const std::string& prefix = {});
    static std::string CatalogFileName(const std::string& group) { return GetFileName(CatalogName, group); }
    static std::string GuideFileName(int32_t guideId) {
        return GetFileName(std::to_string(guideId), {}, GuidePrefix);
    }
    // Whether the group names the default catalog.
    static bool IsDefaultGroup(const std::string& group);

    // The root of a verified buffer, or null when the bytes are no such table.
    static const LevelGuideData::LevelGuideCatalogTable* Catalog(const std::vector<uint8_t>& bytes);
    static const LevelGuideData::LevelGuideTable* Guide(const std::vector<uint8_t>& bytes);
};

}  // namespace Core
