#pragma once
// One remote file to one local file through the engine's web request. The
// body streams, fragment by fragment, into a temporary file beside the
// target (pre-sized to the expected size when that is known) while its MD5 is
// computed; the target is replaced only when the transfer finished with a 2xx
// answer and the size (and the MD5, when one is expected) match. A body
// running past a known size is stopped there. Anything
// else removes the temporary file and ends as a failure, so the target never
// holds a partial or unverified body and keeps its old bytes until then.
// Every download starts afresh from an empty temporary file.
//
// The completion callback runs on the main thread (the frame's delivery of
// finished requests), with the error text ("" on success) and the request's
// final state:
//   Initial 0, Queued 1, Processing 2, Finished 3, Error 4, Aborted 5,
//   ConnectionTimedOut 6, TimedOut 7.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class WebRequest;
}

enum class HTTPRequestStates { Initial = 0, Queued, Processing, Finished, Error, Aborted, ConnectionTimedOut, TimedOut };

class HttpDownloader {
public:
    using FinishCallback = std::function<void(const std::string& error, int state)>;

    static constexpr long kConnectTimeoutMs = 5'000;
    static constexpr long kTimeoutMs = 3'600'000;

    HttpDownloader(std::string url, std::string fileName, std::string filePath, int64_t remoteFileSize,
                   std::string method = "GET");
    ~HttpDownloader();
    HttpDownloader(const HttpDownloader&) = delete;
    HttpDownloader& operator=(const HttpDownloader&) = delete;

    // Before a start: the lower-case hex MD5 the body must have.
    void SetExpectedMd5(std::string md5);
    // Before a start (tests shorten them).
    void SetTimeouts(long connectTimeoutMs, long timeoutMs);

    void StartLoad(FinishCallback finishComplete);
    // Sends, then calls sent; the completion comes later as with StartLoad.
    void StartLoadAsync(FinishCallback finishComplete, std::function<void()> sent);
    // Stops the transfer and forgets the callback; safe twice.
    void Dispose();

    int64_t downloadedBytes() const;
    int64_t totalBytes() const;
    float downloadProgress() const;
    const std::string& error() const { return error_; }
    const std::string& fileName() const { return fileName_; }
    const std::string& filePath() const { return filePath_; }
    const std::string& url() const { return url_; }
    bool isFinished() const { return isFinished_; }
    // Where the body is written until it is verified.
    std::string tempPath() const { return filePath_ + ".tmp"; }

    // The error text of a final state, as the completion callback gets it.
    static std::string StateText(int state, const std::string& url, const std::string& exception);

    struct Shared;

private:
    void Finish(engine::WebRequest& request);

    std::string url_;
    std::string fileName_;
    std::string filePath_;
    std::string method_;
    int64_t remoteFileSize_;
    long connectTimeoutMs_ = kConnectTimeoutMs;
    long timeoutMs_ = kTimeoutMs;
    std::string error_;
    bool isFinished_ = false;
    std::shared_ptr<Shared> shared_;
    std::shared_ptr<engine::WebRequest> _request;
};
