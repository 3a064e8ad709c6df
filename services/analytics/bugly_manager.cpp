/*
 * Keeps one process-wide record of crash-reporting settings behind a mutex: SetAppId stores the
 * application id, Init copies it into a fresh record, and Current returns a copy.
 */
#include "services/analytics/bugly_manager.h"

#include "runtime/logging/zb_debug.h"

#ifndef TESSILY_CRASH_REPORT_APP_ID
#define TESSILY_CRASH_REPORT_APP_ID ""
#endif

namespace {
std::mutex g_mutex;
BuglyManager::Settings g_settings;
std::string g_appId = TESSILY_CRASH_REPORT_APP_ID;
}  // namespace

void BuglyManager::Init(const std::string& channel, const std::string& version, const std::string& userId) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The id is copied at this moment, so SetAppId has to come before Init; a later id shows
        // only after the next Init.
        g_settings = Settings{true, channel, version, userId, g_appId, true};
    }
    ZBDebug::Log("BuglyManager Init version:" + version);
}

BuglyManager::Settings BuglyManager::Current() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_settings;
}

void BuglyManager::SetAppId(std::string appId) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_appId = std::move(appId);
}

void BuglyManager::ResetForTests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_settings = Settings{};
    g_appId = TESSILY_CRASH_REPORT_APP_ID;
}
