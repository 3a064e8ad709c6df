#pragma once
// The web base address of the level editor's development server, which the
// editor link connects to: "http://" + host and port + "/".

#include <string>

namespace Core::QA {

class DevGlobalConfig {
public:
    // This machine's development server.
    static constexpr const char* kLocalServer = "127.0.0.1:3100";
    static inline std::string RemoteBaseUrl = std::string("http://") + kLocalServer + "/";

    // address: "host:port" ("[v6]:port" for an IPv6 host).
    static void Init(const std::string& address) { RemoteBaseUrl = "http://" + address + "/"; }
    // The local server when developer is set, else the address.
    static void Init(bool developer, const std::string& address) { Init(developer ? std::string(kLocalServer) : address); }
};

}  // namespace Core::QA
