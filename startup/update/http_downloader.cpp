/*
 * Streams one HTTP body into a temporary file, hashing it on the way, and commits it over the
 * target once the checks pass. Control runs from StartLoad, which sends the request, through
 * Shared::OnData for the fragments, to Finish, which turns the request's result into a state and a
 * text for the callback. What both threads touch lives in Shared, held by the request's callbacks
 * as well as by the downloader, so it outlives a disposed downloader. SetExpectedMd5 and
 * SetTimeouts have to come before StartLoad, and a downloader starts at most once.
 */
#include "startup/update/http_downloader.h"


#include <filesystem>
#include <optional>

#include "engine/atomic_file_writer.h"
#include "runtime/logging/zb_debug.h"
#include "engine/web_request.h"
#include "startup/update/md5_file.h"

// Touched by the transfer thread while it runs and by the main thread once
// the request was delivered (after the transfer thread ended).
struct HttpDownloader::Shared {
    std::string path;
    std::string temp;
    int64_t expectedSize = 0;
    std::string expectedMd5;
    // Stays empty until the first accepted fragment, so an error answer opens no temporary file.
    std::optional<engine::AtomicFileWriter> file;
    Md5Stream md5;
    int64_t written = 0;
    // Set when OnData refuses a fragment; Finish prefers it to the request's own error because it
    // names the real cause.
    std::string writeError;
    std::atomic<bool> disposed{false};
    HttpDownloader* owner = nullptr;  // main thread only; null after Dispose
    FinishCallback finish;

    bool OnData(const char* data, size_t size, long status) {
        if (size == 0 || status < 200 || status > 299) return true;  // skipped, not written
        // Checked before writing, so the file cannot outgrow its size: with 100000 expected and
        // 99000 written, a fragment of 2000 is refused whole.
        if (expectedSize > 0 && written + static_cast<int64_t>(size) > expectedSize) {
            // Nothing past the size the file is known by is taken.
            writeError = "the body is longer than " + std::to_string(expectedSize) + " bytes";
            return false;
        }
        if (!file) {
            engine::AtomicWriteOptions options;
            options.tempPath = temp;
            file.emplace(path, options);
            if (file->ok() && expectedSize > 0) file->Preallocate(static_cast<uint64_t>(expectedSize));
        }
        if (!file->ok() || !file->Write(data, size)) {
            writeError = file->error();
            ZBDebug::LogError("[HttpDownLoader:OnDataDownloaded Exception:" + writeError + "]");
            return false;
        }
        // Hashing is skipped when no MD5 is expected, so a hash set in mid-transfer would cover
        // only the later bytes.
        if (!expectedMd5.empty()) md5.Update(data, size);
        written += static_cast<int64_t>(size);
        return true;
    }
};

HttpDownloader::HttpDownloader(std::string url, std::string fileName, std::string filePath, int64_t remoteFileSize,
                               std::string method)
    : url_(std::move(url)),
      fileName_(std::move(fileName)),
      filePath_(std::move(filePath)),
      method_(std::move(method)),
      remoteFileSize_(remoteFileSize),
      shared_(std::make_shared<Shared>()) {
    shared_->path = filePath_;
    shared_->temp = tempPath();
    shared_->expectedSize = remoteFileSize_;
    shared_->owner = this;
    // The body starts from an empty temporary file; the target keeps what it
    // holds until a verified body replaces it.
    std::error_code ec;
    // The error_code overload does not throw, so a missing temporary file is no problem here.
    std::filesystem::remove(tempPath(), ec);
}

HttpDownloader::~HttpDownloader() { Dispose(); }

void HttpDownloader::SetExpectedMd5(std::string md5) { shared_->expectedMd5 = std::move(md5); }

void HttpDownloader::SetTimeouts(long connectTimeoutMs, long timeoutMs) {
    connectTimeoutMs_ = connectTimeoutMs;
    timeoutMs_ = timeoutMs;
}

void HttpDownloader::StartLoad(FinishCallback finishComplete) {
    // _request is kept after completion, so a second start returns without sending and its
    // callback is never called.
    if (_request || shared_->disposed) return;
    shared_->finish = std::move(finishComplete);
    // The lambdas hold Shared rather than this, because the transfer can still deliver data after
    // the downloader is destroyed.
    auto shared = shared_;
    _request = engine::WebRequest::GetStreamed(
        url_, {}, [shared](const char* data, size_t size, long status, const engine::WebRequest::Headers&) {
            return shared->OnData(data, size, status);
        });
    _request->SetTimeouts(connectTimeoutMs_, timeoutMs_);
    _request->OnCompleted([shared](engine::WebRequest& request) {
        // A request that completes after Dispose ends here, before the cleared owner is used.
        if (shared->disposed || !shared->owner) return;
        shared->owner->Finish(request);
    });
    _request->Send();
}

void HttpDownloader::StartLoadAsync(FinishCallback finishComplete, std::function<void()> sent) {
    StartLoad(std::move(finishComplete));
    if (sent) sent();
}

void HttpDownloader::Dispose() {
    // The exchange lets the first call through and turns later ones, such as the destructor's
    // after an explicit Dispose, into no-ops.
    if (shared_->disposed.exchange(true)) return;
    shared_->owner = nullptr;
    shared_->finish = nullptr;
    if (_request) _request->Abort();
    // The temporary file goes with the request once its transfer has ended.
    _request.reset();
}

// Reads 0 before the start and again after Dispose, which drops the request.
int64_t HttpDownloader::downloadedBytes() const { return _request ? _request->receivedBytes() : 0; }
int64_t HttpDownloader::totalBytes() const { return _request ? _request->expectedBytes() : 0; }
// An unknown total gives 0 rather than a division by zero.
float HttpDownloader::downloadProgress() const {
    const int64_t total = totalBytes();
    return total > 0 ? static_cast<float>(downloadedBytes()) / static_cast<float>(total) : 0.f;
}

std::string HttpDownloader::StateText(int state, const std::string& url, const std::string& exception) {
    switch (state) {
        case 3:
            return {};
        case 4:
            return "download error: Error! url:" + url + " Exception: " + (exception.empty() ? "Unknown Error" : exception) +
                   " ";
        case 5:
            return "download error: Aborted ! url:" + url + " ";
        case 6:
            return "download error: Connect timeout ! url:" + url + " ";
        case 7:
            return "download error: Request timeout ! url:" + url + " ";
        case 0:
        case 1:
        case 2:
            // Not finished yet; a request here always ends in one of the states above.
            return "HttpDownloader OnRequestFinishedDelegate " + std::to_string(state) + " No Processing Process,url:" + url;
        default:
            return "download error: " + std::to_string(state) + " No Processing Process ! url:" + url + " ";
    }
}

void HttpDownloader::Finish(engine::WebRequest& request) {
    using R = engine::WebRequest::Result;
    using F = engine::WebRequest::Failure;
    int state = 3;
    std::string exception;
    Shared& s = *shared_;
    if (request.result() == R::Success) {
        // No accepted fragment means OnData never opened the file. With a known size above 0 the
        // size check below still fails the download.
        if (!s.file) {
            // An empty body: the file still has to exist.
            engine::AtomicWriteOptions options;
            options.tempPath = s.temp;
            s.file.emplace(s.path, options);
        }
        // Finish gives lower-case digits and the comparison is exact, so an expected hash in upper
        // case would not match.
        const std::string md5 = s.expectedMd5.empty() ? std::string() : s.md5.Finish();
        // The cheap checks come first and Commit last, since Commit is what replaces the target. A
        // 300000-byte body with 300001 expected fails here.
        if (s.expectedSize > 0 && s.written != s.expectedSize) {
            state = 4;
            exception = "size " + std::to_string(s.written) + " differs from " + std::to_string(s.expectedSize);
        } else if (!s.expectedMd5.empty() && md5 != s.expectedMd5) {
            state = 4;
            exception = "MD5 " + md5 + " differs from " + s.expectedMd5;
        } else if (!s.file->Commit()) {
            state = 4;
            exception = s.file->error();
        }
    } else if (request.result() == R::ProtocolError) {
        state = 4;
        exception = "HTTP status " + std::to_string(request.responseCode());
    } else if (request.failure() == F::ConnectTimeout) {
        state = 6;
    } else if (request.failure() == F::Timeout) {
        state = 7;
    } else if (request.failure() == F::Aborted) {
        state = 5;
    } else {
        // Covers transport errors and fragments OnData refused; the latter left their reason in
        // writeError.
        state = 4;
        exception = s.writeError.empty() ? request.error() : s.writeError;
    }
    // Done before the callback, which therefore finds no leftover temporary file.
    s.file.reset();  // an uncommitted temporary file is removed
    isFinished_ = state == 3;
    error_ = StateText(state, url_, exception);
    // Moved to a local so that a Dispose inside the callback, which clears s.finish, does not
    // destroy the function being run.
    auto finish = std::move(s.finish);
    s.finish = nullptr;
    if (finish) finish(error_, state);
}
