#pragma once
// The application's folders, platform facts and the debug switch: a file
// "debug.ini" in the application folder turns debug mode on (checked on
// every read).

#include <string>

#include "engine/application.h"

namespace Core {

class SysConfig {
public:
    static bool AppIsDevMode() { return false; }
    static bool isDevMode() { return false; }
    static void SetIsDevMode(bool) {}  // has no effect
    static bool isEditor() { return engine::Application::isEditor(); }
    static std::string AppStreamingAssetsPath() { return originalStreamingAssetsPath(); }
    static std::string originalStreamingAssetsPath() { return engine::Application::streamingAssetsPath(); }
    static std::string localStreamingAssetsPath();
    static std::string persistentDataPath() { return engine::Application::persistentDataPath(); }
    static std::string dataPath() { return engine::Application::dataPath(); }
    static std::string temporaryCachePath() { return engine::Application::temporaryCachePath(); }
    static std::string engineVersion() { return engine::Application::engineVersion(); }
    static bool isMobilePlatform() { return engine::Application::isMobilePlatform(); }
    static engine::RuntimePlatform platform() { return engine::Application::platform(); }
    static engine::SystemLanguage systemLanguage() { return engine::Application::systemLanguage(); }
    static std::string appName() { return engine::Application::productName(); }
    // The persistent data folder on phones, the editors, the macOS player and
    // WebGL, else the data folder + "/..". Computed once.
    static std::string AppDir();
    static std::string DebugFilePath();
    static bool IsDebugMode();
    // Forgets the cached folders (tests switch platforms and folders).
    static void ResetCacheForTests();
};

}  // namespace Core
