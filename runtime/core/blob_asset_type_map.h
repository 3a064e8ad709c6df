#pragma once
// Structure version bases of the native data types saved as versioned data
// files, by type name. Saved files carry versions derived from these bases.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Global {

struct BlobAssetTypeMap {
    // "IntArray2Data" -> 100100001.
    static const std::map<std::string, int, std::less<>>& BlobAsset2TypeVersionBases();
    static std::optional<int> TryGetVersionBase(std::string_view typeName);
};

}  // namespace Global
