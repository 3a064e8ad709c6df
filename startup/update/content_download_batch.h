#pragma once
// The asset package's download of content files for the module downloads:
// a batch of entries (source URL, save path, MD5, size) fetched at most five
// at once through HttpDownloader, each written under a temporary name and
// renamed into place only when its size and MD5 match. A failed file is
// tried up to two more times before the batch ends as failed. The size
// query gives the bytes the named modules still lack, and turns into the
// batch of their missing files.
//
// The download base addresses are the package's own list with a current
// index; Switch moves to the next one (wrapping). Without a list the
// update manager's content address is used.
// Main thread; the transfers run on the web request's thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class HttpDownloader;

namespace AssetBundleMgr {

enum class PackageResult : int32_t { Default = 0, Success = 1, Failed = 2, Cancelled = 3 };

class ContentDownloadBatch {
public:
    static constexpr int kMaxConcurrent = 5;
    static constexpr int kExtraTries = 2;

    struct Entry {
        std::string url, savePath, hash;
        int64_t size = 0;
    };
    struct FileRequest {
        std::string url;
        PackageResult result = PackageResult::Default;
    };

    ContentDownloadBatch();
    ~ContentDownloadBatch();
    ContentDownloadBatch(const ContentDownloadBatch&) = delete;
    ContentDownloadBatch& operator=(const ContentDownloadBatch&) = delete;

    void Add(Entry e);
    void Send();
    // Once per frame: starts waiting files and measures the bandwidth.
    void Tick();
    void Cancel();
    void Clear();

    PackageResult result() const { return result_; }
    bool isDone() const { return done_; }
    const std::string& error() const { return error_; }
    uint64_t downloadedBytes() const;
    uint64_t totalBytes() const { return total_; }
    uint64_t bandwidth() const { return bandwidth_; }
    const std::vector<FileRequest>& requests() const { return requests_; }
    const std::map<std::string, Entry>& entries() const { return entries_; }

    // The package's download base addresses.
    static void SetBaseAddresses(std::vector<std::string> addresses);
    static std::string CurrentBaseAddress();
    static void SwitchBaseAddress();
    // The URL and save path of a file name.
    static std::string DownloadUrl(const std::string& fileName);
    static std::string DownloadPath(const std::string& fileName);

private:
    void StartNext();
    void OnFinished(size_t index, const std::string& error);
    void Finish();

    std::vector<Entry> order_;
    std::map<std::string, Entry> entries_;
    std::vector<FileRequest> requests_;
    std::vector<int> tries_;
    std::vector<size_t> waiting_;
    std::map<size_t, std::unique_ptr<HttpDownloader>> running_;
    std::vector<std::unique_ptr<HttpDownloader>> spent_;  // finished; freed at the next tick
    uint64_t total_ = 0, finishedBytes_ = 0, bandwidth_ = 0, lastBytes_ = 0;
    double lastTime_ = -1;
    bool sent_ = false, done_ = false;
    PackageResult result_ = PackageResult::Default;
    std::string error_, firstError_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The missing size of some modules, and the batch of their missing files.
class ModuleSizeQuery {
public:
    explicit ModuleSizeQuery(std::vector<std::string> modules);
    PackageResult result() const { return result_; }
    bool isDone() const { return true; }
    uint64_t totalSize() const { return total_; }
    void Cancel() {}
    std::unique_ptr<ContentDownloadBatch> CreateDownloader() const;

private:
    std::vector<ContentDownloadBatch::Entry> missing_;
    uint64_t total_ = 0;
    PackageResult result_ = PackageResult::Default;
};

}  // namespace AssetBundleMgr
