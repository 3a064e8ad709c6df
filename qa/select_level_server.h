#pragma once
// The level editor's server picker: a drop-down of named development servers;
// the chosen name is kept in a file and the editor link connects to it.

#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"

namespace engine {
class Dropdown;
}

namespace Core::QA {

class EditorLink;

class SelectLevelServer : public engine::Component {
public:
    static constexpr const char* DefaultServerName = "ShangHai";
    // Name -> "host:port", in the order shown. Filled at start from
    // ServerAddresses, which a build or a test may change; loopback by default.
    static inline std::vector<std::pair<std::string, std::string>> ServerList;
    static inline std::vector<std::pair<std::string, std::string>> ServerAddresses = {
        {"ShangHai", "127.0.0.1:3100"},
        {"OtherCity", "127.0.0.1:6005"},
        {"International", "127.0.0.1:18089"},
        {"LocalHost", "127.0.0.1:3100"},
    };

    std::string _currentServerName = DefaultServerName;
    EditorLink* socketIO = nullptr;
    engine::Dropdown* dpn = nullptr;

    static std::string DefaultServerIp();
    static std::vector<std::string> serverNames();
    static std::string filePath();
    void SaveConfig() const;
    void Connect();
    // The address Connect last handed to the link.
    const std::string& connectedAddress() const { return connected_; }

    // The connection is made once more this long after the start: the first
    // one may go out before the editor's server listens.
    static constexpr float kSecondConnectDelay = 0.2f;

protected:
    void Start() override;
    void Update() override;

private:
    std::string connected_;
    float secondConnectAt_ = -1;
};

}  // namespace Core::QA
