/*
 * Measures, copies, moves and lists folders through std::filesystem, mostly with error codes
 * instead of exceptions. The measuring and listing calls go through RequireFolder first, while the
 * copy and move calls recurse through one sorted folder level at a time. No state is kept between
 * calls.
 */
#include "content/bundles/file_utility.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "runtime/platform/platform_tool.h"

namespace fs = std::filesystem;

namespace AssetBundleMgr::FileUtility {

namespace {
// Throws for a path that names a regular file as well, because only a directory passes.
void RequireFolder(const std::string& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw std::runtime_error("File does not exist." + folder);
}
// Directory iteration order is unspecified, so the entries are collected and sorted by path to
// give the same order on each run.
std::vector<fs::directory_entry> Sorted(const std::string& folder) {
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) entries.push_back(e);
    std::sort(entries.begin(), entries.end());
    return entries;
}
}  // namespace

int64_t File::GetDirectorySize(const std::string& folder) {
    RequireFolder(folder);
    int64_t total = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file(ec)) total += static_cast<int64_t>(it->file_size(ec));
    return total;
}

int64_t File::GetFileNum(const std::string& folder) {
    RequireFolder(folder);
    int64_t n = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file(ec)) ++n;
    return n;
}

int32_t File::GetAvailableSpace() {
    int64_t bytes = Core::PlatformTool::Instance()->getFreeStorageSpace();
    // A negative platform answer counts as 0 MiB.
    return getMSize(std::max<int64_t>(0, bytes));
}

bool File::CheckAvailableSpace(int64_t size) {
    // The division rounds down, so the added 1 covers the lost part: 1.5 MiB gives 1 and asks for
    // 2 MiB free. A size of 0 still asks for 1 MiB. The sum is made in 64 bits and cannot
    // overflow.
    return static_cast<int64_t>(GetAvailableSpace()) >= static_cast<int64_t>(getMSize(size)) + 1;
}

void File::CopyDirectory(const std::string& source, const std::string& destination, bool overwrite) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) return;
    // Made before the walk, so empty source folders also appear at the destination.
    fs::create_directories(destination, ec);
    for (const auto& e : Sorted(source)) {
        fs::path to = fs::path(destination) / e.path().filename();
        if (e.is_directory(ec)) {
            CopyDirectory(e.path().string(), to.string(), overwrite);
        } else if (overwrite || !fs::exists(to, ec)) {
            fs::copy_file(e.path(), to, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none, ec);
        }
    }
}

// With overwrite off, a file whose name is already taken stays in the source folder.
void File::MoveDirectory(const std::string& source, const std::string& destination, bool overwrite) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) return;
    fs::create_directories(destination, ec);
    for (const auto& e : Sorted(source)) {
        fs::path to = fs::path(destination) / e.path().filename();
        if (e.is_directory(ec)) {
            MoveDirectory(e.path().string(), to.string(), overwrite);
        } else if (overwrite || !fs::exists(to, ec)) {
            fs::rename(e.path(), to, ec);  // replaces the old file in one step
        }
    }
}

std::vector<std::string> File::GetFileAndDirectory(const std::string& folder) {
    RequireFolder(folder);
    std::vector<std::string> files, folders;
    std::error_code ec;
    for (const auto& e : Sorted(folder)) (e.is_directory(ec) ? folders : files).push_back(e.path().string());
    // Each group keeps its sorted order: files b, d and folders a, c come back as b, d, a, c.
    files.insert(files.end(), folders.begin(), folders.end());
    return files;
}

}  // namespace AssetBundleMgr::FileUtility
