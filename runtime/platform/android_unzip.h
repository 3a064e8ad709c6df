#pragma once
// Unpacking of a packaged archive on the Android side, through the assets
// plug-in ("com.tool.plugin.AssetsHelper"). The core starts the job and polls
// its counters once per frame; errors arrive only through exceptionInfo.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/android_java.h"

namespace Core {

class AndroidUnzip {
public:
    static constexpr const char* kAssetsHelperClass = "com.tool.plugin.AssetsHelper";

    AndroidUnzip(std::string zipFile, std::string destFolder, std::string unZipKey, std::string prefix, uint8_t key,
                 std::string excludePreffix);

    void start();
    int total();
    int complete();
    // nullopt while no error occurred.
    std::optional<std::string> exceptionInfo();
    bool IsCompleted();
    void destroy();

    std::string zipFile;
    std::string destFolder;
    std::string unZipKey;
    std::string prefix;
    std::string excludePreffix;
    uint8_t key;
    std::shared_ptr<engine::android::AndroidJavaClass> androidJavaClass;
    int instanceHashCode = 0;
};

}  // namespace Core
