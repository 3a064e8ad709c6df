#pragma once
// Gzip posts for the Lua scripts. Lua makes a manager with one of its tables,
// posts texts tagged with a correlation text ("clientData"), and calls Update
// regularly; Update hands each finished request, in the order the requests
// finished, to the table's function "OnRequestFinishedDelegate" as
// (table, clientData, status, responseData). The status is the HTTP status
// when the server answered, else 601 (connect time-out), 602 (request
// time-out), 603 (aborted) or 604 (any other transport error).
//
// Finished requests are taken out under the queue's lock and Lua is called
// after it is released, so a callback may post again. Posts go only to https
// addresses or to this machine.

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/web_request.h"
#include "services/lua/binding/lua_binding.h"

class HttpManager {
public:
    struct Event {
        int32_t status = 0;
        std::optional<std::string> clientData;
        std::optional<std::string> responseData;
    };
    using OnRequestFinishedDelegateFun =
        std::function<void(Lua::LuaTable self, std::string headerData, int32_t status, std::optional<std::string>)>;

    static constexpr long CONNECT_TIMEOUT_MS = 5'000;
    static constexpr long PROCESS_TIMEOUT_MS = 6'000;
    static constexpr int32_t kConnectTimeout = 601, kRequestTimeout = 602, kAborted = 603, kTransportError = 604;

    HttpManager();
    explicit HttpManager(Lua::LuaTable luaTable);
    ~HttpManager();
    HttpManager(const HttpManager&) = delete;
    HttpManager& operator=(const HttpManager&) = delete;

    void SendHttpGzipRequest(const std::string& url, const std::string& clientData, const std::string& data);
    void SendHttpRequestGZip(const std::string& url, const std::string& clientData, const std::string& key,
                             const std::string& data);
    // The completion of one request (the HTTP client calls it).
    void OnRequestFinishedDelegate(engine::WebRequest& request);
    // Main thread: hands the finished requests to Lua.
    void Update();
    // The posts whose answers Lua has not been handed yet: still under way,
    // or finished and waiting for Update.
    int32_t GetRequestsInQueueCount() const;

    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& data);
    // Throws on a malformed stream and when the output would pass
    // MaxDecompressedBytes, naming the limit.
    static std::vector<uint8_t> Decompress(const std::vector<uint8_t>& data);

    // Settings.
    static inline size_t MaxDecompressedBytes = 64u << 20;
    // The post time-outs (tests); 0 or less restores 5 s / 6 s.
    static void SetTimeouts(long connectMs, long processMs);

    Lua::LuaTable luaTable;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    OnRequestFinishedDelegateFun luaOnRequestFinishedDelegate;
};

void InstallHttpManagerBindings(Lua::Env& env);
