#include "startup/update/apk_download_handler_http.h"

#include <strings.h>

#include <filesystem>

#include "engine/web_request.h"
#include "runtime/logging/zb_debug.h"
#include "startup/update/http_downloader.h"

// Transfer thread while the request runs; main thread after its delivery.
struct ApkDownloadHandlerHttp::Sink {
    std::string path;
    int64_t offset = 0;
    int64_t size = 0;     // the package's whole size
    int64_t written = 0;  // by this request
    std::FILE* file = nullptr;
    std::string refused;  // why the answer was not written
    std::atomic<bool> disposed{false};
    ApkDownloadHandlerHttp* owner = nullptr;

    bool OnData(const char* data, size_t size, long status, const engine::WebRequest::Headers& headers) {
        if (size == 0 || status < 200 || status > 299) return true;
        if (!file) {
            bool append = false;
            if (status == 206) {
                std::string range;
                for (const auto& [n, v] : headers)
                    if (n.size() == 13 && strncasecmp(n.c_str(), "Content-Range", 13) == 0) range = v;
                const std::string expected = "bytes " + std::to_string(offset) + "-";
                if (offset == 0 || range.rfind(expected, 0) != 0) {
                    refused = "the partial answer \"" + range + "\" does not start at byte " + std::to_string(offset);
                    return false;
                }
                append = true;
            } else if (status != 200) {
                refused = "unexpected status " + std::to_string(status);
                return false;
            }
            if (!append) offset = 0;  // the whole package again
            file = std::fopen(path.c_str(), append ? "ab" : "wb");
            if (!file) {
                refused = "cannot open " + path;
                return false;
            }
        }
        if (offset + written + static_cast<int64_t>(size) > this->size) {
            refused = "the package is longer than its " + std::to_string(this->size) + " bytes";
            return false;
        }
        written += static_cast<int64_t>(size);
        if (std::fwrite(data, 1, size, file) != size) {
            ZBDebug::LogError("ApkDownloadHandlerHttp - Exception " + path + ", write failed");
            return false;
        }
        return true;
    }
    void Close() {
        if (file) std::fclose(file);
        file = nullptr;
    }
    ~Sink() { Close(); }
};

ApkDownloadHandlerHttp::ApkDownloadHandlerHttp(std::string url, std::string savePath, std::string md5, int64_t size,
                                               std::function<void()> onDownloadComplete)
    : _url(std::move(url)),
      _savePath(std::move(savePath)),
      _md5(std::move(md5)),
      _size(size),
      _onDownloadComplete(std::move(onDownloadComplete)) {
    ZBDebug::Log("ApkDownloadHandlerHttp - Request download " + _url + ", offset = 0, downloadedBytes = 0, size = " +
                 std::to_string(_size));
}

std::string ApkDownloadHandlerHttp::StateLine() const {
    return _url + ", offset = " + std::to_string(_offset) + ", downloadedBytes = " + std::to_string(DownloadedBytes()) +
           ", size = " + std::to_string(_size);
}

int64_t ApkDownloadHandlerHttp::GetDownloadedBytes() const {
    std::error_code ec;
    const auto n = std::filesystem::file_size(_savePath, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

int64_t ApkDownloadHandlerHttp::DownloadedBytes() const {
    return _offset + (_content ? _content->receivedBytes() : 0);
}

float ApkDownloadHandlerHttp::DownloadProgress() const {
    const int64_t total = _content ? _content->expectedBytes() : 0;
    return total > 0 ? static_cast<float>(_content->receivedBytes()) / static_cast<float>(total) : 0.f;
}

void ApkDownloadHandlerHttp::StartDownload() {
    if (_content && IsDownloading()) return;
    _isDisposed = false;
    _isDone = false;
    _error.clear();
    _statusCode = 0;
    _offset = GetDownloadedBytes();
    if (_offset > _size) {
        std::error_code ec;
        std::filesystem::remove(_savePath, ec);
        _offset = 0;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(_savePath).parent_path(), ec);
    ZBDebug::Log("ApkDownloadHandlerHttp - StartDownload " + StateLine() + ", srcHash = " + _md5 +
                 ", srcSavePath = " + _savePath);
    sink_ = std::make_shared<Sink>();
    sink_->path = _savePath;
    sink_->offset = _offset;
    sink_->size = _size;
    sink_->owner = this;
    engine::WebRequest::Headers headers;
    if (_offset > 0) headers.emplace_back("Range", "bytes=" + std::to_string(_offset) + "-");
    ZBDebug::Log("ApkDownloadHandlerHttp - GetContentRequest " + StateLine() + ", srcHash = " + _md5 +
                 ", srcSavePath = " + _savePath);
    auto sink = sink_;
    _content = engine::WebRequest::GetStreamed(
        _url, std::move(headers),
        [sink](const char* d, size_t n, long status, const engine::WebRequest::Headers& h) {
            return sink->OnData(d, n, status, h);
        });
    _content->SetTimeouts(connectMs_, totalMs_);
    _content->OnCompleted([sink](engine::WebRequest& request) {
        sink->Close();
        if (sink->disposed || !sink->owner) return;
        ApkDownloadHandlerHttp& self = *sink->owner;
        ZBDebug::Log("ApkDownloadHandlerHttp - OnRequestFinishedDelegate " + self.StateLine());
        using R = engine::WebRequest::Result;
        using F = engine::WebRequest::Failure;
        int state = 3;
        std::string exception;
        if (!sink->refused.empty()) {
            state = 4;
            exception = sink->refused;
        } else if (request.result() == R::ProtocolError) {
            state = 4;
            exception = "HTTP status " + std::to_string(request.responseCode());
        } else if (request.result() != R::Success) {
            state = request.failure() == F::ConnectTimeout ? 6
                    : request.failure() == F::Timeout      ? 7
                    : request.failure() == F::Aborted      ? 5
                                                           : 4;
            exception = request.error();
        }
        self._statusCode = static_cast<int>(request.responseCode());
        self._error = HttpDownloader::StateText(state, self._url, exception);
        self._isDone = true;
        self._isDownloading = false;
        ZBDebug::Log("ApkDownloadHandlerHttp - Finish " + self._url + ", error = " + self._error);
        if (state == 3 && self.GetDownloadedBytes() == self._size && self._onDownloadComplete) self._onDownloadComplete();
    });
    _isDownloading = true;
    _content->Send();
}

void ApkDownloadHandlerHttp::Dispose() {
    if (_isDisposed) return;
    ZBDebug::Log("ApkDownloadHandlerHttp - Dispose " + StateLine() + ", srcHash = " + _md5 + ", srcSavePath = " + _savePath);
    _isDownloading = false;
    _isDisposed = true;
    _offset = 0;
    if (sink_) {
        sink_->disposed = true;
        sink_->owner = nullptr;
    }
    if (_content) _content->Abort();
    _content.reset();
}

void ApkDownloadHandlerHttp::OnPause(bool paused) {
    if (paused)
        Dispose();
    else
        StartDownload();
}
