#pragma once
// File and folder helpers of the bundle runtime, and the free-space check.
// The size helpers throw std::runtime_error "File does not exist." + path
// for a missing folder; the copy and move helpers then do nothing.

#include <cstdint>
#include <string>
#include <vector>

namespace AssetBundleMgr::FileUtility {

class File {
public:
    static int64_t GetDirectorySize(const std::string& folder);
    static int64_t GetFileNum(const std::string& folder);
    // The free space in MiB is at least getMSize(size) + 1.
    static bool CheckAvailableSpace(int64_t size);
    static int32_t GetAvailableSpace();  // MiB, as the platform reports
    static int32_t getMSize(int64_t size) { return static_cast<int32_t>(size / 1048576); }
    static void CopyDirectory(const std::string& source, const std::string& destination, bool overwrite);
    // Files replace files of the same name; the source folders stay, empty.
    static void MoveDirectory(const std::string& source, const std::string& destination, bool overwrite);
    // The folder's own files, then its own sub-folders (full paths).
    static std::vector<std::string> GetFileAndDirectory(const std::string& folder);
};

}  // namespace AssetBundleMgr::FileUtility
