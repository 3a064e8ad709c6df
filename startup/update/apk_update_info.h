#pragma once
// The self-update description served beside the content, and the local
// download state kept in the download folder.

#include <cstdint>
#include <string>

enum class AppUpdateTypeEnum : int32_t { None = 0, SilentUpdate = 1, PromptUpdate = 2, ForcedUpdate = 3 };

struct ApkUpdateInfo {
    std::string version;
    std::string downloadUrl;
    int64_t size = 0;
    std::string md5;
    std::string silentUpdateVersion;
    std::string promptUpdateVersion;
    std::string forcedUpdateVersion;

    // Throws std::invalid_argument naming the member at fault.
    static ApkUpdateInfo FromJsonText(const std::string& text);
};

struct ApkLocalDownloadInfo {
    std::string version;
    std::string downloadSavePath;
    bool isDownloadFinish = false;
    std::string md5;
    int32_t installTimes = 0;

    std::string ToJsonText() const;
    static ApkLocalDownloadInfo FromJsonText(const std::string& text);
};
