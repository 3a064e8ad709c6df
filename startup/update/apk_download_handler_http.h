#pragma once
// The resumable download of the application package. The bytes already on
// disk are asked for again from their end ("Range: bytes=N-"): a 206 answer
// whose Content-Range starts at N is appended, a 200 answer replaces the
// file from its start, any other answer is an error and leaves the file as
// it was. Bytes past the expected size are refused. The completion runs
// (main thread) only when the file has the expected size.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class WebRequest;
}

class ApkDownloadHandlerHttp {
public:
    ApkDownloadHandlerHttp(std::string url, std::string savePath, std::string md5, int64_t size,
                           std::function<void()> onDownloadComplete);
    ~ApkDownloadHandlerHttp() { Dispose(); }
    ApkDownloadHandlerHttp(const ApkDownloadHandlerHttp&) = delete;
    ApkDownloadHandlerHttp& operator=(const ApkDownloadHandlerHttp&) = delete;

    void StartDownload();
    void Dispose();
    void OnPause(bool paused);
    void OnCancel() { Dispose(); }
    // The length of the target file, 0 when missing.
    int64_t GetDownloadedBytes() const;

    int64_t DownloadedBytes() const;
    bool IsDownloading() const { return _isDownloading && !_isDisposed; }
    bool IsDone() const { return _isDone; }
    int64_t StartOffset() const { return _offset; }
    float DownloadProgress() const;
    const std::string& error() const { return _error; }
    int statusCode() const { return _statusCode; }
    // Tests shorten the time-outs.
    void SetTimeouts(long connectMs, long totalMs) {
        connectMs_ = connectMs;
        totalMs_ = totalMs;
    }

    struct Sink;

private:
    // "{url}, offset = {0}, downloadedBytes = {1}, size = {2}" of the log lines.
    std::string StateLine() const;

    std::string _url, _savePath, _md5;
    int64_t _size;
    std::function<void()> _onDownloadComplete;
    std::shared_ptr<engine::WebRequest> _content;
    std::shared_ptr<Sink> sink_;
    bool _isDone = false, _isDownloading = false, _isDisposed = false;
    int64_t _offset = 0;
    std::string _error;
    int _statusCode = 0;
    long connectMs_ = 5'000;
    long totalMs_ = 3'600'000;
};
