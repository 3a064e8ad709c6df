#pragma once
// The crash reporter's set-up: channel, version and the help-desk user id,
// with the region's application id. The agent itself is a platform piece;
// here the configuration is kept for whoever reports crashes. Neither the
// user id nor the application id is ever logged.

#include <mutex>
#include <string>

class BuglyManager {
public:
    struct Settings {
        bool initialised = false;
        std::string channel;
        std::string version;
        std::string userId;
        std::string appId;
        bool exceptionHandler = false;
    };

    static void Init(const std::string& channel, const std::string& version, const std::string& userId);
    static Settings Current();
    // The region's application id is a build setting.
    static void SetAppId(std::string appId);
    static void ResetForTests();
};
