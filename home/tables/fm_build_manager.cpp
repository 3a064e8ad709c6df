/*
 * Looks up building rows through an index filled on first use. Both GetAttributes overloads run
 * Init if it has not run yet, and the icon and count queries go through the pointer one. Types and
 * IsStorageHouse work from a row alone and never touch the index.
 */
#include "home/tables/fm_build_manager.h"

#include <charconv>

#include "home/world_data/utility.h"

namespace home {

void FMBuildManager::Init() {
    // The literal is split after the escape because a hex escape takes in all hex digits that
    // follow, and "Fa" of "Farm" are two.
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
    // An empty path skips the check and returns "", the same answer as for no row.
    if (!path.empty() && !tables::CheckAssetName(path, TableName, std::to_string(row->ObjectID()), "IconPath"))
        return std::nullopt;
    return std::string(path);
}

std::vector<int32_t> FMBuildManager::Types(const Farm::FMBuild& row) {
    std::string_view text = tables::View(row.Type());
    if (text.empty()) return {kDefaultType};
    std::vector<int32_t> types;
    size_t start = 0;
    // "3,17" moves start through 0, 2 and 5, and 5 is past size 4. With <=, the end of "3," still
    // yields an empty token, which is logged.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view token = text.substr(start, end - start);
        while (!token.empty() && token.front() == ' ') token.remove_prefix(1);
        while (!token.empty() && token.back() == ' ') token.remove_suffix(1);
        int32_t value = 0;
        auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
        // The number must use up the whole token, so "12a" is skipped, not read as 12. When all
        // tokens are bad the list stays empty, without the default category.
        if (token.empty() || ec != std::errc() || ptr != token.data() + token.size()) {
            tables::LogTableWarning(std::string(TableName) + ": row " + std::to_string(static_cast<uint32_t>(row.ObjectID())) +
                                    ": Type token \"" + std::string(token) + "\" is not a number, skipped");
        } else {
            types.push_back(value);
        }
        start = end + 1;
    }
    return types;
}

bool FMBuildManager::IsStorageHouse(const Farm::FMBuild& row) {
    for (int32_t t : Types(row))
        if (t == kStorageHouseType) return true;
    return false;
}

bool FMBuildManager::CanAddMore(uint32_t configObjectId, int32_t owned) {
    const Farm::FMBuild* row = GetAttributes(configObjectId);
    // An id that gets the default row is held to that row's limit. With MaxCount 5, owning 4
    // passes and owning 5 does not.
    return row != nullptr && owned < row->MaxCount();
}

}  // namespace home
