#pragma once
// Zipping a folder into an archive, and unzipping an archive into a folder on
// a background thread, with progress the main thread polls.

#include <atomic>
#include <string>

namespace AssetBundleMgr {

class UtilZip {
public:
    // Seconds between progress reports of the file being written.
    static inline std::atomic<float> progressUpdateTime{0.2f};
    // Percent of the file being processed, and of the files finished.
    static inline std::atomic<float> progress{0.0f};
    static inline std::atomic<float> progressOverall{0.0f};

    static std::string PosixPath(std::string path);
    // The archive replaces the output file whole; false (and the old file
    // kept) when the folder cannot be read or the archive not written.
    static bool ZipFolder(const std::string& folder, const std::string& outputPath);
    // Returns at once; the work runs on a background thread. An archive with
    // an entry that would leave the folder is refused with nothing written.
    static void UnZipFile(const std::string& archivePath, const std::string& outputFolder);
    static int FileCount(const std::string& folder);

    // Blocks until background unzips have ended (shutdown, tests); whether
    // the last of them wrote every entry.
    static bool WaitIdle();
};

}  // namespace AssetBundleMgr
