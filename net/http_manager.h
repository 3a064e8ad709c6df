#pragma once
// Settings of the tree's HTTP and WebSocket clients, set once at start-up.
#include <mutex>
#include <optional>
#include <string>

struct HTTPManager {
    enum class Loglevels { All = 0, Information = 1, Warning = 2, Error = 3, Exception = 4, None = 5 };
    static inline int MaxConnectionIdleTimeSeconds = 20;
    static inline bool IsThreaded = false;
    static inline int ReceiveBufferSize = 0;  // 0: the client's own default
    static inline Loglevels LogLevel = Loglevels::Information;

    // The global HTTP proxy: connections tunnel through it with CONNECT.
    struct Proxy {
        std::string host;
        uint16_t port = 0;
        std::string user;
        std::string password;
    };
    static void SetGlobalProxy(std::optional<Proxy> proxy) {
        std::lock_guard<std::mutex> lock(ProxyMutex());
        ProxyValue() = std::move(proxy);
    }
    static std::optional<Proxy> GlobalProxy() {
        std::lock_guard<std::mutex> lock(ProxyMutex());
        return ProxyValue();
    }

private:
    static std::mutex& ProxyMutex() {
        static std::mutex m;
        return m;
    }
    static std::optional<Proxy>& ProxyValue() {
        static std::optional<Proxy> p;
        return p;
    }
};

namespace AOT::Network {
using ::HTTPManager;
}
