/*
 * Runs each request's libcurl transfer on a detached thread of its own and hands the ended request
 * back through a mutex-guarded registry. Send counts the request as in flight and starts the
 * thread; Transfer sets the libcurl options, blocks while the body, header and progress callbacks
 * fill a Sink on its stack, then turns the outcome into a result, a failure kind and an error
 * text. The request is then queued as finished, and DeliverCompleted runs its callbacks on the
 * thread that calls it. The CA path and the transfer observer are process-wide, each behind its
 * own mutex.
 */
#include "engine/web_request.h"
#include "engine/web_request_ca.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <vector>
#include <mutex>
#include <optional>

#include "engine/atomic_file_writer.h"
#include "engine/curl_library.h"
#include "engine/exit_stopped_workers.h"

namespace engine {

namespace {

std::mutex& CaMutex() {
    static std::mutex m;
    return m;
}
// The process-wide state below is never destroyed: a transfer still running
// when the process exits keeps reading and reporting into it.
std::string& CaPath() {
    static auto* path = new std::string;
    return *path;
}
// Returns a copy, so a transfer can go on using the path after the lock is gone while another
// thread replaces it.
std::string CaBundle() {
    std::lock_guard lock(CaMutex());
    return CaPath();
}

// inFlight covers a request from Send until DeliverCompleted takes it out of finished, so a queued
// request is still counted. Both fields are guarded by mutex.
struct Registry {
    std::mutex mutex;
    std::condition_variable changed;
    size_t inFlight = 0;
    std::deque<std::shared_ptr<WebRequest>> finished;
};

Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

// Threads that race on the first Send wait here until the single initialisation has ended.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { engine::curl::global_init(CURL_GLOBAL_DEFAULT); });
}

std::mutex& ObserverMutex() {
    static std::mutex m;
    return m;
}
std::function<void(const std::string&)>& Observer() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

// The sizes are compared first because this form of std::equal would read past the end of a
// shorter b.
bool SameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Scheme, host and port of an address (the port filled in from the scheme),
// or nothing when it is not one. A relative address resolves against base.
struct Origin {
    std::string scheme, host, port;
    bool operator==(const Origin& o) const { return SameText(scheme, o.scheme) && SameText(host, o.host) && port == o.port; }
};
std::optional<Origin> OriginOf(const std::string& url, const std::string& base = {}) {
    CURLU* h = engine::curl::url();
    if (!h) return std::nullopt;
    std::optional<Origin> out;
    bool ok = base.empty() || engine::curl::url_set(h, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK;
    ok = ok && engine::curl::url_set(h, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    if (ok && engine::curl::url_get(h, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        engine::curl::url_get(h, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        engine::curl::url_get(h, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && host[0] != '\0')
        out = Origin{scheme, host, port};
    // Origin holds copies, so libcurl's strings can go. Parts that were not reached are still
    // null, which curl_free accepts.
    engine::curl::free(scheme);
    engine::curl::free(host);
    engine::curl::free(port);
    engine::curl::url_cleanup(h);
    return out;
}

std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// The state of one transfer, shared by the body and header callbacks on the transfer thread. The
// body goes to stream if set, else to file, else to memory. The flags record why a callback
// stopped libcurl, which by itself reports only a write error.
struct Sink {
    CURL* curl = nullptr;
    const WebRequest::DataHandler* stream = nullptr;
    std::vector<uint8_t>* memory = nullptr;
    WebRequest::Headers headers;
    std::optional<AtomicFileWriter> file;
    const std::atomic<bool>* abort = nullptr;
    bool writeFailed = false;
    int64_t maxBytes = 0;  // 0: no limit
    int64_t taken = 0;
    bool tooLarge = false;
    // Redirects: where the request went first, and the last answer's status.
    const Origin* origin = nullptr;
    long answerStatus = 0;
    std::string refusedRedirect;
};

// Returning a count other than n makes libcurl end the transfer, so each refusal returns 0 after
// setting its flag.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    if (sink->abort->load()) return 0;
    // A body of exactly maxBytes passes: with a limit of 10 and 8 taken, a fragment of 2 is kept,
    // while one of 3 is refused whole.
    if (sink->maxBytes > 0 && sink->taken + static_cast<int64_t>(n) > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;
    }
    sink->taken += static_cast<int64_t>(n);
    if (sink->stream) {
        // The status is read from the handle because the request's own status_ is filled in only
        // after the transfer.
        long status = 0;
        engine::curl::easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
        if (!(*sink->stream)(data, n, status, sink->headers)) {
            sink->writeFailed = true;
            return 0;
        }
    } else if (sink->file) {
        if (!sink->file->Write(data, n)) {
            sink->writeFailed = true;
            return 0;
        }
    } else {
        sink->memory->insert(sink->memory->end(), data, data + n);
    }
    return n;
}

// Called with one header line at a time. The data has no terminating zero, hence the copy by
// length.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        sink->headers.clear();  // a new answer (after a redirect or a 100)
        const size_t space = line.find(' ');
        // For "HTTP/1.1 302 Found" atol starts after the first space and stops at the next one,
        // giving 302.
        sink->answerStatus = space == std::string::npos ? 0 : std::atol(line.c_str() + space + 1);
    } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
        size_t at = colon + 1;
        while (at < line.size() && line[at] == ' ') ++at;
        sink->headers.emplace_back(line.substr(0, colon), line.substr(at));
        const long s = sink->answerStatus;
        const bool redirect = s == 301 || s == 302 || s == 303 || s == 307 || s == 308;
        // origin is null when redirects are not followed; a Location line is then stored like any
        // other header.
        if (sink->origin && redirect && SameText(sink->headers.back().first, "Location")) {
            // Checked before libcurl follows it: another server is never asked.
            const std::string& location = sink->headers.back().second;
            // The address of the current hop is the base for a relative Location, while the
            // comparison is with the origin of the first request.
            char* current = nullptr;
            engine::curl::easy_getinfo(sink->curl, CURLINFO_EFFECTIVE_URL, &current);
            const auto target = OriginOf(location, current ? current : "");
            // A Location that cannot be parsed is refused too. Even http to https on the same host
            // counts as leaving, because scheme and port change.
            if (!target || !(*target == *sink->origin)) {
                sink->refusedRedirect = location;
                return 0;
            }
        }
    }
    return n;
}

struct ProgressState {
    const std::atomic<bool>* abort;
    std::atomic<int64_t>* received;
    std::atomic<int64_t>* expected;
};

// libcurl calls this also while no data arrives, so an abort takes effect during a stall. A
// non-zero return ends the transfer.
int OnProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* p = static_cast<ProgressState*>(user);
    // The total first: whoever sees bytes received also sees the length they
    // belong to.
    p->expected->store(dltotal);
    p->received->store(dlnow);
    return p->abort->load() ? 1 : 0;
}

}  // namespace

// The constructor is private, so make_shared cannot reach it. An empty path means the body stays
// in memory.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), {}));
}

std::shared_ptr<WebRequest> WebRequest::GetToFile(std::string url, std::string path) {
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(url), std::move(path)));
}

std::shared_ptr<WebRequest> WebRequest::GetStreamed(std::string url, Headers requestHeaders, DataHandler onData) {
    auto r = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), {}));
    r->headers_ = std::move(requestHeaders);
    r->onData_ = std::move(onData);
    return r;
}

// Returns the first match when a name occurs more than once. An absent header and one with an
// empty value both give an empty string.
std::string WebRequest::ResponseHeader(const std::string& name) const {
    for (const auto& [n, v] : responseHeaders_)
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
            return v;
    return {};
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::vector<uint8_t> body, Headers headers) {
    auto r = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), {}));
    r->post_ = true;
    r->requestBody_ = std::move(body);
    r->headers_ = std::move(headers);
    return r;
}

std::shared_ptr<WebRequest> WebRequest::Head(std::string url) {
    auto r = std::shared_ptr<WebRequest>(new WebRequest(std::move(url), {}));
    r->head_ = true;
    return r;
}

bool WebRequest::IsSecureOrLoopback(const std::string& url) {
    const auto o = OriginOf(url);
    if (!o) return false;
    const std::string& n = o->host;
    return o->scheme == "https" || (o->scheme == "http" && (n == "127.0.0.1" || n == "localhost" || n == "[::1]"));
}

bool WebRequest::IsAddress(const std::string& url) {
    const auto origin = OriginOf(url);
    return origin && (SameText(origin->scheme, "http") || SameText(origin->scheme, "https"));
}

// The same mutex is held while an observer runs, so on return the old one is no longer running. An
// observer must not call this itself, because the mutex is not recursive.
void WebRequest::SetTransferObserver(std::function<void(const std::string& url)> observer) {
    std::lock_guard lock(ObserverMutex());
    Observer() = std::move(observer);
}

WebRequest::~WebRequest() = default;

// Each value falls back on its own: (0, 5000) gives the default connect time-out and 5 seconds for
// the whole transfer.
void WebRequest::SetTimeouts(long connectTimeoutMs, long timeoutMs) {
    if (sent_) return;
    connectTimeoutMs_ = connectTimeoutMs > 0 ? connectTimeoutMs : kDefaultConnectTimeoutMs;
    timeoutMs_ = timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs;
}

void WebRequest::Send() {
    // The atomic exchange lets one caller through, even when two threads send the same request.
    if (sent_.exchange(true)) return;
    GlobalInit();
    {
        std::lock_guard lock(registry().mutex);
        // Counted before the thread exists, so a wait that starts right after Send cannot find
        // zero in flight.
        ++registry().inFlight;
    }
    // The worker holds the request alive until its completion is delivered.
    // It runs detached: the registry's lock hands its results over, and a
    // transfer still running when the process exits is never waited for.
    ExitStoppedWorkers::EnsureExitHandler();
    worker_ = std::thread([self = shared_from_this()] {
        self->Transfer();
        {
            auto& r = registry();
            std::lock_guard lock(r.mutex);
            r.finished.push_back(self);
            r.changed.notify_all();
        }
        ExitStoppedWorkers::LeaveThread();
    });
    // A std::thread that is still joinable when destroyed terminates the process, and this member
    // is destroyed with the request.
    worker_.detach();
}

void WebRequest::Transfer() {
    // Declared here because the sink points at it during the transfer. It holds a value past the
    // check below, as IsAddress needs the same parse to succeed.
    const auto origin = OriginOf(url_);
    if (!IsAddress(url_)) {
        // Nothing guessed: a text without a scheme and a host is never looked up.
        result_ = Result::ConnectionError;
        failure_ = Failure::Other;
        error_ = "\"" + WithoutQuery(url_) + "\" is not an address (it needs an http or https scheme and a host)";
        return;
    }
    {
        std::lock_guard lock(ObserverMutex());
        if (Observer()) Observer()(url_);
    }
    CURL* curl = engine::curl::easy_init();
    if (!curl) {
        result_ = Result::ConnectionError;
        error_ = "cannot create a transfer";
        return;
    }
    Sink sink;
    sink.curl = curl;
    sink.stream = onData_ ? &onData_ : nullptr;
    sink.memory = &body_;
    sink.abort = &abort_;
    // A limit above 0 is used as given. Otherwise a GET or POST into memory gets 16 MiB, and a
    // file, stream or HEAD gets 0, meaning no limit.
    sink.maxBytes = maxBodyBytes_ > 0 ? maxBodyBytes_ : (!onData_ && path_.empty() && !head_ ? kDefaultMaxMemoryBodyBytes : 0);
    if (followRedirects_) sink.origin = &*origin;
    if (!path_.empty()) {
        // Opened before any connection, so a target that cannot be written fails without network
        // traffic.
        sink.file.emplace(path_);
        if (!sink.file->ok()) {
            result_ = Result::DataProcessingError;
            error_ = "cannot write " + path_ + ": " + sink.file->error();
            sink.file.reset();
            engine::curl::easy_cleanup(curl);
            return;
        }
    }
    // libcurl writes here during the transfer, so it must outlive easy_perform. If it stays empty,
    // the general text for the code is used instead.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    engine::curl::easy_setopt(curl, CURLOPT_URL, url_.c_str());
    engine::curl::easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    engine::curl::easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const std::string ca = CaBundle(); !ca.empty()) engine::curl::easy_setopt(curl, CURLOPT_CAINFO, ca.c_str());
    engine::curl::easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for its time-outs, which would not work with transfers on
    // several threads.
    engine::curl::easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    engine::curl::easy_setopt(curl, CURLOPT_FOLLOWLOCATION, followRedirects_ ? 1L : 0L);
    // A sixth redirect ends the transfer with a libcurl error, reported as a connection error and
    // not as a protocol error.
    engine::curl::easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    engine::curl::easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    engine::curl::easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // An announced length past the limit is refused before any body byte.
    if (sink.maxBytes > 0) engine::curl::easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.maxBytes));
    engine::curl::easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_);
    engine::curl::easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs_);
    engine::curl::easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    engine::curl::easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // Progress calls are off by default; without this line OnProgress would not run, and the byte
    // counts would stay 0.
    engine::curl::easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    engine::curl::easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    ProgressState progress{&abort_, &received_, &expected_};
    engine::curl::easy_setopt(curl, CURLOPT_XFERINFODATA, &progress);
    engine::curl::easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    engine::curl::easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
    curl_slist* headerList = nullptr;
    if (!post_ && !headers_.empty()) {
        for (const auto& [name, value] : headers_)
            headerList = engine::curl::slist_append(headerList, (name + ": " + value).c_str());
        engine::curl::easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    }
    if (head_) engine::curl::easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (post_) {
        engine::curl::easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so requestBody_ must stay unchanged until
        // easy_perform returns. The explicit size lets the body contain zero bytes.
        engine::curl::easy_setopt(curl, CURLOPT_POSTFIELDS, requestBody_.data());
        engine::curl::easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
        for (const auto& [name, value] : headers_)
            headerList = engine::curl::slist_append(headerList, (name + ": " + value).c_str());
        // No "Expect: 100-continue" round trip before the body.
        headerList = engine::curl::slist_append(headerList, "Expect:");
        engine::curl::easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    }
    // Blocks until the transfer ends; the callbacks above run inside this call, on this thread.
    const CURLcode code = engine::curl::easy_perform(curl);
    // Handle information has to be read before easy_cleanup, and the header list may be freed only
    // after the transfer.
    engine::curl::easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status_);
    curl_off_t connectTime = 0;
    engine::curl::easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime);
    responseHeaders_ = std::move(sink.headers);
    engine::curl::easy_cleanup(curl);
    engine::curl::slist_free_all(headerList);
    // An announced length over the limit stops libcurl before OnBody runs, so the flag is set here
    // to give both cases the same error.
    if (code == CURLE_FILESIZE_EXCEEDED) sink.tooLarge = true;
    // These two, like a failed write, leave failure_ at None: the server did answer, and the
    // refusal was made on this side. A connect time of 0 in a time-out means no connection was
    // made.
    const bool answerRefused = sink.tooLarge || !sink.refusedRedirect.empty();
    if (code == CURLE_OPERATION_TIMEDOUT)
        failure_ = connectTime == 0 ? Failure::ConnectTimeout : Failure::Timeout;
    else if (code != CURLE_OK && abort_)
        failure_ = Failure::Aborted;
    else if (code != CURLE_OK && !sink.writeFailed && !answerRefused)
        failure_ = Failure::Other;

    // A refused redirect and an oversized body also come with a code other than CURLE_OK, so they
    // are tested first; the general branch would call them connection errors.
    if (!sink.refusedRedirect.empty()) {
        result_ = Result::ProtocolError;
        error_ = "the redirect to " + WithoutQuery(sink.refusedRedirect) + " is refused: it leaves " +
                 origin->scheme + "://" + origin->host + ":" + origin->port;
    } else if (sink.tooLarge) {
        result_ = Result::DataProcessingError;
        error_ = "the body of " + WithoutQuery(url_) + " is larger than " + std::to_string(sink.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result_ = sink.writeFailed ? Result::DataProcessingError : Result::ConnectionError;
        if (sink.writeFailed && sink.stream)
            error_ = "the body handler refused the data";
        else if (sink.writeFailed)
            error_ = "cannot write " + path_ + ": " + sink.file->error();
        else if (abort_)
            error_ = "aborted";
        else
            error_ = errorBuffer[0] ? errorBuffer : engine::curl::easy_strerror(code);
    } else if (status_ < 200 || status_ > 299) {
        // With redirects switched off, a 302 ends here as well.
        result_ = Result::ProtocolError;
        error_ = "HTTP/1.1 " + std::to_string(status_);
    } else if (sink.file && !sink.file->Commit()) {
        result_ = Result::DataProcessingError;
        error_ = "cannot write " + path_ + ": " + sink.file->error();
    } else {
        // Reached only with a 2xx status, a complete transfer and, for a file target, a successful
        // Commit.
        result_ = Result::Success;
    }
    // A partial body is never left for the caller, and a GET loses its 404 page, but a POST keeps
    // the page that came with a bad status.
    if (result_ != Result::Success && !(post_ && result_ == Result::ProtocolError)) body_.clear();
    sink.file.reset();  // an uncommitted temporary file goes with it
}

// A callback added after delivery runs inside this call; an earlier one waits in order of
// registration. An empty function is ignored.
void WebRequest::OnCompleted(std::function<void(WebRequest&)> callback) {
    if (!callback) return;
    if (delivered_) {
        callback(*this);
        return;
    }
    completed_.push_back(std::move(callback));
}

void WebRequest::Deliver() {
    // Set before the callbacks run, so that one of them calling OnCompleted has its new callback
    // run at once and not stored in a list nobody reads again.
    delivered_ = true;
    // Moving the list out also destroys the callbacks on return, which breaks the cycle when one
    // captured a shared_ptr to its own request.
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& c : callbacks) c(*this);
}

// Takes effect for transfers that have not yet read the path; one already running keeps its own
// copy.
void SetWebRequestCaBundle(std::string pemPath) {
    std::lock_guard lock(CaMutex());
    CaPath() = std::move(pemPath);
}

void WebRequest::DeliverCompleted() {
    auto& r = registry();
    // Every frame asks: a frame with nothing finished allocates nothing.
    std::vector<std::shared_ptr<WebRequest>> ready;
    {
        std::lock_guard lock(r.mutex);
        if (r.finished.empty()) return;
        ready.assign(std::make_move_iterator(r.finished.begin()), std::make_move_iterator(r.finished.end()));
        r.finished.clear();
        // Lowered before the callbacks run: with 3 in flight and 2 finished, a callback that asks
        // sees 1.
        r.inFlight -= ready.size();
    }
    // The lock is released by now, because a callback may call Send, which takes the same mutex.
    for (auto& request : ready) request->Deliver();
}

// Delivery comes before the count is checked, so requests sent from callbacks are waited for too.
// With a time-out of 0 it delivers what has finished and returns false if transfers are still
// running.
bool WebRequest::WaitForCompletions(double timeoutSeconds) {
    auto& r = registry();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        DeliverCompleted();
        std::unique_lock lock(r.mutex);
        if (r.inFlight == 0) return true;
        // The predicate is tested before sleeping, so a transfer that ended between the delivery
        // and the lock is not missed. False means the deadline passed with nothing to deliver.
        if (!r.changed.wait_until(lock, deadline, [&] { return !r.finished.empty(); })) return false;
    }
}

// Includes requests whose transfer has ended but whose callbacks have not been started.
size_t WebRequest::InFlightCount() {
    std::lock_guard lock(registry().mutex);
    return registry().inFlight;
}

}  // namespace engine
