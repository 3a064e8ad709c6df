#include "runtime/core/blob_asset_type_map.h"

namespace Global {

const std::map<std::string, int, std::less<>>& BlobAssetTypeMap::BlobAsset2TypeVersionBases() {
    static const std::map<std::string, int, std::less<>> m = {{"IntArray2Data", 100100001}};
    return m;
}

std::optional<int> BlobAssetTypeMap::TryGetVersionBase(std::string_view typeName) {
    const auto& m = BlobAsset2TypeVersionBases();
    auto it = m.find(typeName);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

}  // namespace Global
