/*
 * Posts gzip-compressed data and hands each result to a Lua callback. A send checks the address,
 * compresses the data and starts the request; its completion turns the outcome into an Event in a
 * queue, and nothing reaches Lua until someone calls Update, which empties that queue on the
 * calling thread. The queue and the count of running requests sit in a separately owned block
 * behind one mutex, so a request may finish after its manager is gone. Compress and Decompress are
 * stateless apart from the output limit.
 */
#include "services/analytics/http_manager.h"

#include <zlib.h>

#include <stdexcept>

#include "runtime/logging/zb_debug.h"

namespace {

// Guards the two timeouts below, which are shared by all managers. It is separate from the mutex
// in Shared.
std::mutex g_timeoutMutex;
long g_httpManagerConnectMs = HttpManager::CONNECT_TIMEOUT_MS;
long g_httpManagerProcessMs = HttpManager::PROCESS_TIMEOUT_MS;

const char* StateName(engine::WebRequest::Failure f) {
    switch (f) {
        case engine::WebRequest::Failure::ConnectTimeout: return "ConnectionTimedOut";
        case engine::WebRequest::Failure::Timeout: return "TimedOut";
        case engine::WebRequest::Failure::Aborted: return "Aborted";
        default: return "Error";
    }
}

}  // namespace

// State that completions touch, kept apart from the manager so that they can hold it weakly.
struct HttpManager::Shared {
    std::mutex mutex;
    std::deque<Event> _queue;
    int32_t inFlight = 0;  // sent, not finished

    void Finished(engine::WebRequest& request) {
        Event e;
        // The tag is not stored anywhere else: it went out as a request header and is read back
        // from there. Without that header clientData stays unset.
        for (const auto& [name, value] : request.headers())
            if (name == "clientData") {
                e.clientData = value;
                break;
            }
        // Any HTTP answer, a 500 included, keeps its status and body. Only a request without an
        // answer gets one of the k codes, and then responseData stays unset.
        if (request.answered()) {
            e.status = static_cast<int32_t>(request.responseCode());
            e.responseData = std::string(request.data().begin(), request.data().end());
        } else {
            switch (request.failure()) {
                case engine::WebRequest::Failure::ConnectTimeout: e.status = kConnectTimeout; break;
                case engine::WebRequest::Failure::Timeout: e.status = kRequestTimeout; break;
                case engine::WebRequest::Failure::Aborted: e.status = kAborted; break;
                default: e.status = kTransportError; break;
            }
            ZBDebug::LogWarning("HTTPRequest _ERR    State:" + std::string(StateName(request.failure())) +
                                "、  status: " + std::to_string(e.status) + "、 exp: " + request.error());
        }
        // The count and the queue change under one lock, so GetRequestsInQueueCount cannot see a
        // request in both or in neither.
        std::lock_guard<std::mutex> lock(mutex);
        // OnRequestFinishedDelegate can bring in a request that was never counted here, so the
        // count is kept from going below zero.
        if (inFlight > 0) --inFlight;
        _queue.push_back(std::move(e));
    }
};

HttpManager::HttpManager() : shared_(std::make_shared<Shared>()) {}

HttpManager::HttpManager(Lua::LuaTable table) : luaTable(std::move(table)), shared_(std::make_shared<Shared>()) {
    if (!luaTable.IsValid()) return;
    // The function is looked up once, so replacing the field in the table later has no effect on
    // this manager.
    if (auto fn = luaTable.TryGet<Lua::LuaFunction>(std::string("OnRequestFinishedDelegate")); fn && fn->IsValid())
        luaOnRequestFinishedDelegate =
            fn->Cast<void(Lua::LuaTable, std::string, int32_t, std::optional<std::string>)>();
}

HttpManager::~HttpManager() = default;

// Zero or less restores the default for that value alone. Requests already set up keep the
// timeouts they were given.
void HttpManager::SetTimeouts(long connectMs, long processMs) {
    std::lock_guard<std::mutex> lock(g_timeoutMutex);
    g_httpManagerConnectMs = connectMs > 0 ? connectMs : CONNECT_TIMEOUT_MS;
    g_httpManagerProcessMs = processMs > 0 ? processMs : PROCESS_TIMEOUT_MS;
}

void HttpManager::SendHttpGzipRequest(const std::string& url, const std::string& clientData, const std::string& data) {
    SendHttpRequestGZip(url, clientData, "quor-log", data);
}

void HttpManager::SendHttpRequestGZip(const std::string& url, const std::string& clientData, const std::string& key,
                                      const std::string& data) {
    try {
        // A refused address or a failed compression throws before the count is raised, so it ends
        // in the log: no event is queued and the Lua callback is not called.
        if (!engine::WebRequest::IsSecureOrLoopback(url))
            throw std::runtime_error("not an https address: " + url);
        engine::WebRequest::Headers headers{{"Content-Type", "application/gzip; charset=UTF-8"}};
        if (!clientData.empty()) headers.emplace_back("clientData", clientData);
        headers.emplace_back("key", key);
        auto request = engine::WebRequest::Post(url, Compress({data.begin(), data.end()}), std::move(headers));
        {
            std::lock_guard<std::mutex> lock(g_timeoutMutex);
            request->SetTimeouts(g_httpManagerConnectMs, g_httpManagerProcessMs);
        }
        // Only the given url was checked above; following a redirect could take the data to an
        // address that was not.
        request->SetFollowRedirects(false);
        std::weak_ptr<Shared> weak = shared_;
        request->OnCompleted([weak](engine::WebRequest& r) {
            if (auto shared = weak.lock()) shared->Finished(r);
        });
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            // Raised before Send because the request may finish before Send returns. Finished
            // would then find 0, skip its decrement, and leave the count one too high.
            ++shared_->inFlight;
        }
        request->Send();
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("DataCollectorError SendHttpRequestGZip:") + e.what() + " ");
    }
}

void HttpManager::OnRequestFinishedDelegate(engine::WebRequest& request) { shared_->Finished(request); }

// Finished requests count until Update takes them: with one running and one waiting for delivery
// the result is 2.
int32_t HttpManager::GetRequestsInQueueCount() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->inFlight + static_cast<int32_t>(shared_->_queue.size());
}

void HttpManager::Update() {
    std::deque<Event> ready;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        // Taking the whole queue at once lets the callbacks run without the lock, so a callback
        // may send another request, which locks the same mutex.
        ready.swap(shared_->_queue);
    }
    while (!ready.empty()) {
        Event e = std::move(ready.front());
        ready.pop_front();
        if (!e.clientData || e.clientData->empty()) {
            ZBDebug::LogWarning(" TTTR headerData is null,   status: " + std::to_string(e.status) +
                                "、 responseData: " + e.responseData.value_or("") + " ");
            continue;
        }
        if (!luaOnRequestFinishedDelegate) {
            ZBDebug::LogWarning("HttpManager: no OnRequestFinishedDelegate, status: " + std::to_string(e.status));
            continue;
        }
        try {
            luaOnRequestFinishedDelegate(luaTable, *e.clientData, e.status, e.responseData);
        } catch (...) {
            // The ones behind a failing callback wait for the next Update, in order.
            std::lock_guard<std::mutex> lock(shared_->mutex);
            // If A, B and C are ready and B's callback throws, A is done, B is not repeated, and C
            // goes back in front of anything that finished meanwhile. The error then goes on to
            // the caller of Update.
            shared_->_queue.insert(shared_->_queue.begin(), std::make_move_iterator(ready.begin()),
                                   std::make_move_iterator(ready.end()));
            throw;
        }
    }
}

std::vector<uint8_t> HttpManager::Compress(const std::vector<uint8_t>& data) {
    z_stream z{};
    // 15 + 16: a gzip wrapper around the deflate stream.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: cannot start the compressor");
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete
    // the stream; any other result is treated as an error.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())) + 32);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("gzip: compression did not finish");
    return out;
}

std::vector<uint8_t> HttpManager::Decompress(const std::vector<uint8_t>& data) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) throw std::runtime_error("gzip: cannot start the decompressor");
    const size_t limit = MaxDecompressedBytes;
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            // The text is copied before inflateEnd releases the stream. Empty input ends up here
            // with Z_BUF_ERROR.
            const std::string why = z.msg ? z.msg : (rc == Z_BUF_ERROR ? "the stream ends too early" : "bad data");
            inflateEnd(&z);
            throw std::runtime_error("gzip: malformed stream (" + why + ")");
        }
        const size_t got = sizeof chunk - z.avail_out;
        // Checked before the append, so out never exceeds the limit, though it may reach it
        // exactly. With a limit of 20000, a first chunk of 16384 fits and a second of 4000 is
        // refused.
        if (out.size() + got > limit) {
            inflateEnd(&z);
            throw std::runtime_error("gzip: the output passes the limit of " + std::to_string(limit) + " bytes");
        }
        out.insert(out.end(), chunk, chunk + got);
        // Input used up, nothing produced and no end marker: the stream was cut off, and looping
        // on could not make progress.
        if (rc == Z_OK && got == 0 && z.avail_in == 0) {
            inflateEnd(&z);
            throw std::runtime_error("gzip: malformed stream (the stream ends too early)");
        }
    }
    inflateEnd(&z);
    return out;
}

void InstallHttpManagerBindings(Lua::Env& env) {
    // Lua strings can hold any bytes, so compressed data crosses the binding as std::string, zero
    // bytes included.
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    auto text = [](const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); };
    Lua::Class<HttpManager>(env, "HttpManager")
        .Static("New", [] { return std::make_shared<HttpManager>(); },
                [](Lua::LuaTable t) { return std::make_shared<HttpManager>(std::move(t)); })
        .Static("Compress", [=](const std::string& data) { return text(HttpManager::Compress(bytes(data))); })
        .Static("Decompress", [=](const std::string& data) { return text(HttpManager::Decompress(bytes(data))); })
        .Method("SendHttpGzipRequest", &HttpManager::SendHttpGzipRequest)
        .Method("SendHttpRequestGZip", &HttpManager::SendHttpRequestGZip)
        .Method("Update", &HttpManager::Update)
        .Method("GetRequestsInQueueCount", &HttpManager::GetRequestsInQueueCount);
}
