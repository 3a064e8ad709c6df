/*
 * Keeps one process-wide record of the agent calls behind a single mutex. Each public method locks
 * M() before it touches S(), which does no locking of its own, so new methods must do the same.
 */
#include "engine/crash_report_agent.h"

namespace engine {

std::mutex& CrashReportAgent::M() {
    static std::mutex m;
    return m;
}
CrashReportAgent::State& CrashReportAgent::S() {
    static State s;
    return s;
}

void CrashReportAgent::SetUserId(const std::string& userId) {
    std::lock_guard<std::mutex> g(M());
    S().userId = userId;
}

void CrashReportAgent::ConfigDefault(const std::string& channel, const std::string& version, const std::string& userId,
                                     int delay) {
    std::lock_guard<std::mutex> g(M());
    S().channel = channel;
    S().version = version;
    S().userId = userId;
    S().delay = delay;
    S().configured = true;
}

void CrashReportAgent::InitWithAppId(const std::string& appId) {
    std::lock_guard<std::mutex> g(M());
    S().appId = appId;
    S().started = true;
}

void CrashReportAgent::EnableExceptionHandler() {
    std::lock_guard<std::mutex> g(M());
    S().exceptionHandler = true;
}

void CrashReportAgent::AddSceneData(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> g(M());
    // A repeated key keeps its latest value.
    S().sceneData[key] = value;
}

CrashReportAgent::State CrashReportAgent::Recorded() {
    std::lock_guard<std::mutex> g(M());
    // The copy is made before the guard unlocks, so callers get a consistent snapshot that later
    // calls do not change.
    return S();
}

void CrashReportAgent::Reset() {
    std::lock_guard<std::mutex> g(M());
    S() = State{};
}

}  // namespace engine
