#include "home/tables/fm_build_manager.h"

#include "home/world/utility.h"

namespace home {

void FMBuildManager::Init() {
    index_.Init(*manager_, TableName, "FMBuildManager", "FmBuild LoadTable\xEF\xBC\x9A" "Farm/FMBuild.bytes Failed!!!!",
                [](const Farm::FMBuild& r) { return static_cast<uint32_t>(r.ObjectID()); }, DefaultRowRule::FirstRow);
}

const Farm::FMBuild* FMBuildManager::GetAttributes(uint32_t configObjectId) {
    if (!index_.inited()) Init();
    return index_.Get(configObjectId);
}

bool FMBuildManager::GetAttributes(uint32_t configObjectId, const Farm::FMBuild*& fmBuild) {
    if (!index_.inited()) Init();
    fmBuild = index_.DefaultRow();
    const Farm::FMBuild* row = index_.Find(configObjectId);
    if (row == nullptr) return false;
    fmBuild = row;
    return true;
}

std::optional<std::string> FMBuildManager::GetIconPathByObjectId(uint64_t objectId) {
    const uint32_t configId = Utility::UnpackObjectIdToConfigObjectId(objectId);
    const Farm::FMBuild* row = GetAttributes(configId);
    if (row == nullptr) return std::string();
    if (row->IconPath() == nullptr) return std::nullopt;
    const std::string_view path = tables::View(row->IconPath());
    if (!path.empty() && !tables::CheckAssetName(path, TableName, std::to_string(row->ObjectID()), "IconPath"))
        return std::nullopt;
    return std::string(path);
}

}  // namespace home
