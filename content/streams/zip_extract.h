#pragma once
// Unpacking an open minizip archive below a folder, shared by UtilZip and
// zipFile. Every entry name is checked first: one that would leave the folder
// refuses the whole archive before any folder is made. Files are written
// through AtomicFileWriter, so an entry that fails leaves an old file whole.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace AssetBundleMgr::detail {

struct ExtractOptions {
    std::string password;          // empty: none
    bool namesAreGbk = false;      // names without the UTF-8 flag are GBK
    bool stopOnEntryError = true;  // else the next entries are still written
    std::function<void()> onFileWritten;
    std::function<void(const std::string& error)> onEntryError;
    std::function<void(float percent)> onProgress;  // of the entry being written
};

// Number of entries, or -1 when the archive cannot be read.
long long CountEntries(void* unzFile);
// True when every entry was written; errors reach onEntryError. A refused
// archive gives false with nothing written.
bool ExtractAll(void* unzFile, const std::string& folder, const ExtractOptions& options);

}  // namespace AssetBundleMgr::detail
