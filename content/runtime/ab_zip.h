#pragma once
// Zips a folder into one archive or unzips an archive (a source ending in
// ".zip") into a folder, with progress and a completion event. With a fixed
// time every entry is dated 1 January 1980, so the same files give the same
// archive. An archive with an entry that would leave the target folder is
// refused before anything is written. The work may run on a worker thread;
// progress, the error and the cancel mark are safe to read from another.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "runtime/core/task.h"

namespace AssetBundleMgr {

class AbZip {
public:
    static constexpr size_t MaxCapacity = 5120;

    AbZip(std::string source, std::string target);

    std::function<void(float)> OnProgress;
    std::function<void(bool)> OnComplete;

    float Progress() const { return _progress.load(); }
    std::string Error() const;

    // Unzips a ".zip" source, else zips the source folder.
    bool Run(bool fixedTime = true);
    bool Zip(bool fixedTime = true);
    bool Unzip();
    // The same on a worker thread.
    Framework::Tasks::Task<bool> RunAsync(bool fixedTime = true);
    Framework::Tasks::Task<bool> ZipAsync(bool fixedTime = true);
    Framework::Tasks::Task<bool> UnzipAsync();
    void Cancel() { _cancelCount.fetch_add(1); }

private:
    bool Complete(std::string error);
    void Report(float progress);

    std::string _srcPath;
    std::string _dstPath;
    std::atomic<float> _progress{0.0f};
    std::atomic<int32_t> _cancelCount{0};
    mutable std::mutex _mutex;
    std::string _error;
};

}  // namespace AssetBundleMgr
