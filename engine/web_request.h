#pragma once
// The engine's web request for whole files, on libcurl. A GET runs on a
// worker thread and fills memory or a file; its completion callbacks run on
// the main thread, at the end of the frame (the frame driver calls
// DeliverCompleted) or inside WaitForCompletions. A request counts as
// succeeded only for a 2xx status with the whole body: a refused connection,
// a time-out, a body cut short or a failed file write is an error with its
// text, and a file target then keeps nothing (it is written through a
// temporary file and renamed into place only when complete).
//
// A POST sends a body with its headers in the given order; its answer's body
// is kept whatever the status, so a caller can read an error page. Redirects
// are followed unless switched off, and only to the scheme, host and port the
// request was sent to: a redirect elsewhere ends the request as a protocol
// error. libcurl's peer and host verification are always on.
//
// Only a full address (a scheme and a host) is sent; anything else fails at
// once, naming the text, without a name look-up or a connection. A body past
// the request's size limit (the announced length or the bytes as they come)
// ends the transfer as a data-processing error; a memory body always has one.
//
// A streamed GET hands the body, fragment by fragment, to a handler on the
// transfer's thread together with the answer's status; the handler keeps the
// bytes where it wants (nothing is held in memory). The bytes received and
// announced so far are readable from any thread while it runs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class WebRequest : public std::enable_shared_from_this<WebRequest> {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
    // Why a transfer ended without an answer (None when the server answered).
    enum class Failure { None, ConnectTimeout, Timeout, Aborted, Other };
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // Transfer thread: one body fragment of an answer with this status and
    // header lines; false stops the transfer (it ends as a data-processing
    // error).
    using DataHandler =
        std::function<bool(const char* data, size_t size, long status, const Headers& responseHeaders)>;

    static constexpr long kDefaultConnectTimeoutMs = 10'000;
    static constexpr long kDefaultTimeoutMs = 120'000;
    // The limit of a body kept in memory unless the request names its own.
    static constexpr int64_t kDefaultMaxMemoryBodyBytes = 16LL << 20;

    // A GET of the whole body into memory.
    static std::shared_ptr<WebRequest> Get(std::string url);
    // A GET whose body replaces the file at path once it is complete.
    static std::shared_ptr<WebRequest> GetToFile(std::string url, std::string path);
    // A GET with these request headers whose body goes to onData.
    static std::shared_ptr<WebRequest> GetStreamed(std::string url, Headers requestHeaders, DataHandler onData);
    // A POST of body with the headers in this order; the answer goes to memory.
    static std::shared_ptr<WebRequest> Post(std::string url, std::vector<uint8_t> body, Headers headers);
    // The answer's status and headers without a body.
    static std::shared_ptr<WebRequest> Head(std::string url);
    // True for an https address, or an http one on the loopback host.
    static bool IsSecureOrLoopback(const std::string& url);
    // True when url has a scheme and a host (nothing is guessed).
    static bool IsAddress(const std::string& url);
    // Any thread, for diagnostics and tests: called on the transfer thread
    // with each address handed to libcurl; null removes it.
    static void SetTransferObserver(std::function<void(const std::string& url)> observer);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Before Send; 0 or less keeps the default.
    void SetTimeouts(long connectTimeoutMs, long timeoutMs);
    // Before Send; on by default (same scheme, host and port only).
    void SetFollowRedirects(bool follow) {
        if (!sent_) followRedirects_ = follow;
    }
    // Before Send: the most body bytes taken (0 or less: no limit for a file
    // or stream, the default for memory).
    void SetMaxBodyBytes(int64_t maxBytes) {
        if (!sent_) maxBodyBytes_ = maxBytes;
    }
    // Starts the transfer (once); the callbacks run on the main thread.
    void Send();
    // Runs once the request is done (at once when it was delivered already).
    void OnCompleted(std::function<void(WebRequest&)> callback);
    // Asks a running transfer to stop; it ends as a connection error.
    void Abort() { abort_ = true; }

    const std::string& url() const { return url_; }
    // True once the completion was delivered on the main thread.
    bool isDone() const { return delivered_; }
    Result result() const { return result_; }
    bool succeeded() const { return result_ == Result::Success; }
    long responseCode() const { return status_; }
    // True when the server answered with a status (whatever it was).
    bool answered() const { return failure_ == Failure::None && status_ != 0; }
    Failure failure() const { return failure_; }
    const Headers& headers() const { return headers_; }
    const std::vector<uint8_t>& requestBody() const { return requestBody_; }
    const std::string& error() const { return error_; }
    // The body (memory requests only).
    const std::vector<uint8_t>& data() const { return body_; }
    const std::string& filePath() const { return path_; }
    // The last answer's header lines (once done); a lookup ignores case.
    const Headers& responseHeaders() const { return responseHeaders_; }
    std::string ResponseHeader(const std::string& name) const;
    // Any thread: body bytes received so far and the length the answer
    // announced (0 while unknown).
    int64_t receivedBytes() const { return received_.load(); }
    int64_t expectedBytes() const { return expected_.load(); }

    // Main thread: delivers the requests whose transfer has ended.
    static void DeliverCompleted();
    // Main thread: delivers completions until no request is in flight or
    // the time has passed; true when none is left in flight.
    static bool WaitForCompletions(double timeoutSeconds);
    static size_t InFlightCount();

private:
    WebRequest(std::string url, std::string path) : url_(std::move(url)), path_(std::move(path)) {}
    void Transfer();
    void Deliver();

    std::string url_;
    std::string path_;
    bool post_ = false;
    bool head_ = false;
    bool followRedirects_ = true;
    int64_t maxBodyBytes_ = 0;
    Headers headers_;
    std::vector<uint8_t> requestBody_;
    Failure failure_ = Failure::None;
    long connectTimeoutMs_ = kDefaultConnectTimeoutMs;
    long timeoutMs_ = kDefaultTimeoutMs;
    std::atomic<bool> abort_{false};
    std::atomic<bool> sent_{false};
    bool delivered_ = false;
    Result result_ = Result::InProgress;
    long status_ = 0;
    std::string error_;
    std::vector<uint8_t> body_;
    std::thread worker_;
    std::vector<std::function<void(WebRequest&)>> completed_;
    DataHandler onData_;
    Headers responseHeaders_;
    std::atomic<int64_t> received_{0};
    std::atomic<int64_t> expected_{0};
};

}  // namespace engine
