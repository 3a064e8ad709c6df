#pragma once
// Paths that come with downloaded documents stay under their root: a path
// is accepted only when it is relative, has no ".." part and no backslash.

#include <string>
#include <string_view>

namespace AssetBundleMgr {

inline bool IsContainedRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace AssetBundleMgr
