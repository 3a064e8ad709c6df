#pragma once
// Downloads of package files made by another party (the app's background
// download plug-in): what a set of content modules still lacks, as download
// contents (MD5, where the file goes, size, address), and one request per
// file that checks the file the other party wrote. A file that fails the
// check is removed (it would pass for the package's own copy otherwise) and
// counted; the first two failures ask for a re-download, the third reports
// the error and ends the request. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct DownloadContent {
    std::string hash;      // the MD5 that names the file
    std::string savePath;  // in the package's download folder
    uint64_t size = 0;
    std::string url;       // the content address + the MD5
};

// The files of these modules (bundle names, with their dependencies, or
// asset and raw-file paths) the device lacks, each once, in order.
std::vector<DownloadContent> GetDownloadContents(const std::vector<std::string>& modules, const std::string& baseUrl);

class BackgroundDownloadRequest {
public:
    using Callback = std::function<void(BackgroundDownloadRequest&)>;
    static constexpr int kMaxFailures = 3;

    explicit BackgroundDownloadRequest(DownloadContent content) : content_(std::move(content)) {}

    const DownloadContent& content() const { return content_; }
    int64_t downloadId = 0;
    uint64_t totalSize = 0;
    Callback reDownload;
    Callback onError;

    const std::string& error() const { return error_; }
    int failures() const { return failures_; }
    bool isDone() const { return done_; }
    bool succeeded() const { return done_ && error_.empty(); }

    // The other party says the file is written: check it.
    void OnDownloadFinished();

private:
    DownloadContent content_;
    std::string error_;
    int failures_ = 0;
    bool done_ = false;
};

}  // namespace engine
