/*
 * Derives the application folder and the debug file's path from the engine's folders and caches
 * both behind one mutex. The debug check probes the cached path anew at each call, so a file added
 * or removed while running takes effect.
 */
#include "runtime/platform/sys_config.h"

#include <filesystem>
#include <mutex>
#include <optional>

namespace Core {

namespace {
std::mutex g_sysConfigMutex;
// Empty until first use; a later platform or folder change shows only after a reset.
std::optional<std::string> g_appDir;
std::optional<std::string> g_debugFilePath;
}  // namespace

std::string SysConfig::localStreamingAssetsPath() {
    return (std::filesystem::path(persistentDataPath()) / "assets").string();
}

std::string SysConfig::AppDir() {
    std::lock_guard lock(g_sysConfigMutex);
    if (!g_appDir) {
        using engine::RuntimePlatform;
        switch (platform()) {
            case RuntimePlatform::OSXEditor:
            case RuntimePlatform::WindowsEditor:
            case RuntimePlatform::OSXPlayer:
            case RuntimePlatform::IPhonePlayer:
            case RuntimePlatform::Android:
            case RuntimePlatform::WebGLPlayer: g_appDir = persistentDataPath(); break;
            default: g_appDir = dataPath() + "/.."; break;
        }
    }
    return *g_appDir;
}

std::string SysConfig::DebugFilePath() {
    // AppDir locks the same non-recursive mutex, so it has to finish before the lock below is
    // taken.
    std::string dir = AppDir();
    std::lock_guard lock(g_sysConfigMutex);
    if (!g_debugFilePath) g_debugFilePath = dir + "/debug.ini";
    return *g_debugFilePath;
}

bool SysConfig::IsDebugMode() {
    std::error_code ec;
    // With the error_code overload, a failed probe reads as false instead of throwing.
    return std::filesystem::exists(DebugFilePath(), ec);
}

void SysConfig::ResetCacheForTests() {
    std::lock_guard lock(g_sysConfigMutex);
    g_appDir.reset();
    g_debugFilePath.reset();
}

}  // namespace Core
