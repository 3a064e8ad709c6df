#pragma once
// Shared names of the bundle runtime, its root folder and content versions.
// Versions are dotted numbers compared part by part as numbers, a missing
// part counting as 0 (so 2.0 is newer than 1.9.9 and 1.2 equals 1.2.0).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace AssetBundleMgr {

class VersionFormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class AbProfile {
public:
    static constexpr const char* MainCatalogName = "default";
    static constexpr const char* FirstPack = "FirstPack";
    static constexpr const char* BundleInfos = "BundleInfos.json";
    static constexpr const char* DynamicResourceLocator = "DynamicResourceLocator";
    static constexpr const char* DefaultRootFolder = "KeyedAssets";

    static std::string GetRootFolder();
    static void SetRootFolder(std::string name);

    // 1 when a is newer, -1 when older, 0 when equal; a part that is no
    // number throws VersionFormatError naming it.
    static int32_t CompareVersion(const std::string& a, const std::string& b);
    // The same without throwing: nothing (and an error line) for a bad version.
    static std::optional<int32_t> TryCompareVersion(const std::string& a, const std::string& b);
    static std::string GetVersion(const std::string& version, bool ignoreHeader, bool ignoreFooter);
    static std::string SubVersion(const std::string& version, int32_t start, int32_t length);
    // The elements the predicate does not select, in order.
    template <class T, class P>
    static std::vector<T> Remove(const std::vector<T>& items, P&& select) {
        std::vector<T> kept;
        for (const T& item : items)
            if (!select(item)) kept.push_back(item);
        return kept;
    }

private:
    static inline std::string _rootFolder;
};

}  // namespace AssetBundleMgr
