#pragma once
// Hands content-module files to the app's background download plug-in
// (com.enginesdk.gamedownload.EngineBridge), tracks the plug-in's download
// ids, polls its progress into the listener's record, has a file that fails
// its check downloaded again (three downloads at most) and reports a final
// failure once per run to analytics. The plug-in's callbacks may come on any
// thread; they reach the main thread through MainThreadTaskManager before
// touching any state. Off unless the configuration switches it on
// (SetBackgroundDownloadOpen).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/android_java.h"
#include "engine/background_download.h"

namespace Services {

// The listener of a content download: the progress record the bridge writes.
// In its namespace: the start-up layer's UpdateListener is another type.
struct UpdateListener {
    struct DownloadProgress {
        float progress = 0;
        int64_t totalSize = 0;
        int64_t downloadSize = 0;
        int64_t downloadSpeed = 0;  // bytes per second
    };
    std::optional<DownloadProgress> downloadProgress;
};

}  // namespace Services

class BackgroundDownloadManager {
public:
    static constexpr const char* kBridgeClass = "com.enginesdk.gamedownload.EngineBridge";
    static constexpr const char* kReceiverClass = "com.enginesdk.gamedownload.CompletionReceiver";
    static constexpr const char* kCallbackInterface = "com.enginesdk.gamedownload.CompletionReceiver$Callback";
    static constexpr const char* kPlayerClass = "com.engine.player.EnginePlayer";
    static constexpr const char* kNothingToDownload = "没有后台下载的东西";
    static constexpr const char* kFailEvent = "background_download_fail";

    // The proxy the plug-in calls back (any thread).
    class Callback final : public engine::android::AndroidJavaProxy {
    public:
        Callback() : AndroidJavaProxy(kCallbackInterface) {}
        engine::android::JavaValue Invoke(std::string_view method,
                                          const std::vector<engine::android::JavaValue>& args) override;
        void OnStartDownload(int64_t downloadId, const std::string& url);
        void OnDownloadCompleted(int64_t downloadId);
    };

    static BackgroundDownloadManager& Instance();
    // A fresh manager (tests).
    static void ResetForTests();

    bool GetBackgroundDownloadOpen() const { return backgroundDownloadOpen_; }
    void SetBackgroundDownloadOpen(bool open) { backgroundDownloadOpen_ = open; }
    void ResetBackgroundDownload();
    void ClearDownloads();
    void InitDownload();
    void StarDownload(const std::vector<std::string>& downloadArr, const std::vector<std::string>& saveArr);
    // The modules' missing files, fetched from the content address + MD5.
    void BackgroundDownloadByDLC(const std::vector<std::string>& dlc, std::function<void(const std::string&)> onDownloadFinished,
                                 std::shared_ptr<Services::UpdateListener> listener);
    void ReDownloadSingle(engine::BackgroundDownloadRequest& request);
    void UpdateProgress();
    void SendRedownloadErrorData(engine::BackgroundDownloadRequest& request);

    // Where the module files are fetched from (the content address).
    void SetContentUrl(std::string url) { contentUrl_ = std::move(url); }

    bool EnableBackgroundDownload = false;
    bool isInit = false;
    bool isSendData = false;
    uint64_t totalSize() const { return _totalSize; }
    const std::vector<std::string>& downloadArr() const { return _downloadArr; }
    const std::vector<std::string>& savePathArr() const { return _savePathArr; }
    engine::BackgroundDownloadRequest* RequestOf(const std::string& url);
    std::optional<std::string> UrlOf(int64_t downloadId) const;

private:
    void OnStartDownloadMain(int64_t downloadId, const std::string& url);
    void OnDownloadCompletedMain(int64_t downloadId);
    double RealTime() const;

    std::vector<std::string> _downloadArr, _savePathArr;
    double _timeTick = 0;
    uint64_t _totalSize = 0;
    std::shared_ptr<Services::UpdateListener> _listener;
    std::vector<engine::DownloadContent> _contents;
    engine::android::JavaObjectPtr _bridge;
    engine::android::JavaObjectPtr _engineActivity;
    std::map<std::string, std::unique_ptr<engine::BackgroundDownloadRequest>> _downloadDic;
    std::map<int64_t, std::string> _downloadMap;
    std::shared_ptr<Callback> _androidCallback = std::make_shared<Callback>();
    std::string contentUrl_;
    bool backgroundDownloadOpen_ = false;
};
