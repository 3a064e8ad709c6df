#pragma once
// Headless stand-in for the crash-report agent: it records the calls the app
// makes (defaults, start with an application id, the uncaught-exception
// handler, scene data) so tests and the host can read them back.

#include <map>
#include <mutex>
#include <string>

namespace engine {

class CrashReportAgent {
public:
    struct State {
        std::string channel, version, userId;
        int delay = 0;
        bool configured = false;
        std::string appId;
        bool started = false;
        bool exceptionHandler = false;
        std::map<std::string, std::string> sceneData;
    };
    static void ConfigDefault(const std::string& channel, const std::string& version, const std::string& userId,
                              int delay);
    static void InitWithAppId(const std::string& appId);
    static void EnableExceptionHandler();
    static void SetUserId(const std::string& userId);
    static void AddSceneData(const std::string& key, const std::string& value);
    static State Recorded();
    static void Reset();

private:
    static std::mutex& M();
    static State& S();
};

}  // namespace engine
