#pragma once
// The app's background download plug-in where there is no phone: answers the
// calls of com.enginesdk.gamedownload.EngineBridge on the Android bridge and
// downloads each file it is handed through WebRequest, into the save path it
// is given. Like the plug-in, it reports each download's id through the
// receiver's callback (OnStartDownload) and each finished download, good or
// not, through OnDownloadCompleted: the caller checks the file. Transfers
// finish on the main thread; the figures move on at each UpdateProgress.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/android_java.h"
#include "engine/web_request.h"

namespace engine {

class HeadlessDownloadPlugin {
public:
    static constexpr const char* kBridgeClass = "com.enginesdk.gamedownload.EngineBridge";
    static constexpr const char* kReceiverClass = "com.enginesdk.gamedownload.CompletionReceiver";

    // Scripts the bridge's answers (again after JavaBridge::Reset) and
    // forgets earlier downloads.
    static void Install();
    static HeadlessDownloadPlugin& Instance();

    // Addresses handed to the plug-in, in order (diagnostics and tests).
    const std::vector<std::string>& startedUrls() const { return startedUrls_; }
    int64_t totalDownloaded() const { return totalDownloaded_; }

private:
    struct Download {
        int64_t id = 0;
        std::shared_ptr<WebRequest> request;
        bool reported = false;
    };
    void StartDownload(const android::JavaStrings& urls, const android::JavaStrings& paths);
    void UpdateProgress();
    void RemoveAllDownloads();
    void Report(std::string_view method, std::vector<android::JavaValue> args);

    android::JavaProxyPtr callback_;
    std::vector<Download> downloads_;
    std::vector<std::string> startedUrls_;
    int64_t nextId_ = 0;
    int64_t totalDownloaded_ = 0;
    int64_t lastPolled_ = 0;
};

}  // namespace engine
