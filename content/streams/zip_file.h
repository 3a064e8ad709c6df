#pragma once
// Unpacking an archive, optionally with a password, on a worker thread of
// its own; the owner calls Update once a frame to hand per-file progress to
// the main thread. OnFinished runs once, on the worker, with whether every
// entry was written; an entry that fails is logged and the next ones are
// still written. An archive with an entry that would leave the folder is
// refused before any folder is made.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/stream.h"

namespace AssetBundleMgr {

class zipFile {
public:
    zipFile() = default;
    ~zipFile();  // waits for the worker
    zipFile(const zipFile&) = delete;
    zipFile& operator=(const zipFile&) = delete;

    // True when the unpacking was started.
    bool UnzipFile(const std::string& zipFilePath, const std::string& outFolder, const std::string& password);
    void UnzipFile(std::shared_ptr<engine::Stream> stream, const std::string& outFolder, const std::string& password);
    static void CreateDirectoryFromFile(const std::string& path);
    // At most one OnPostUnzip report per call.
    void Update();
    // Blocks until the worker has ended (tests, shutdown).
    void Join();

    std::function<void(float fraction, float done, float total)> OnPostUnzip;
    std::function<void(bool success)> OnFinished;
    std::atomic<int32_t> onPostUnzipCount{0};
    std::atomic<bool> isFinished{false};
    std::atomic<int32_t> zipCount{0};

private:
    void Finish(bool success);
    std::thread worker_;
};

}  // namespace AssetBundleMgr
