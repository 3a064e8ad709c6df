/*
 * Turns a list of content modules into one batch for the Android plug-in and ties the plug-in's
 * answers back to it through two maps: URL to request, and download id to URL. ClearDownloads has
 * to come before a batch, because it creates the bridge that StarDownload and UpdateProgress use.
 * A start callback fills the id map; a completion callback goes from id to URL to request, and the
 * request's hooks lead back here for a new download or a report. Both callbacks are queued, so the
 * maps change on the main thread.
 */
#include "services/device/background_download_manager.h"

#include <cmath>

#include "runtime/core/frame_clock.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/debug.h"
#include "services/analytics/data_collect_manager.h"
#include "services/device/android_message_manager.h"

namespace {

using engine::android::AndroidJavaClass;
using engine::android::AndroidJavaObject;
using engine::android::JavaStrings;
using engine::android::JavaValue;

// Holding the manager in a resettable slot lets ResetForTests destroy it; the next Instance call
// then builds a new one with its flags and maps at their defaults.
std::unique_ptr<BackgroundDownloadManager>& BackgroundDownloadManagerSlot() {
    static std::unique_ptr<BackgroundDownloadManager> instance;
    return instance;
}

void BackgroundDownloadManagerOnMainThread(std::function<void()> step) {
    Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->RunOnMainThread(std::move(step));
}

}  // namespace

BackgroundDownloadManager& BackgroundDownloadManager::Instance() {
    if (!BackgroundDownloadManagerSlot()) BackgroundDownloadManagerSlot() = std::make_unique<BackgroundDownloadManager>();
    return *BackgroundDownloadManagerSlot();
}

void BackgroundDownloadManager::ResetForTests() { BackgroundDownloadManagerSlot().reset(); }

double BackgroundDownloadManager::RealTime() const { return Global::FrameClock::Current().realtimeSinceStartup(); }

// Forgets the batch but keeps the bridge, the callback registration and isSendData. That is why a
// second batch neither registers the callback again nor allows a second failure report.
void BackgroundDownloadManager::ResetBackgroundDownload() {
    _downloadArr.clear();
    _savePathArr.clear();
    _listener.reset();
    _contents.clear();
    _downloadDic.clear();
    _downloadMap.clear();
    _timeTick = 0;
    _totalSize = 0;
}

// The bridge is made on the first call and kept. Init hands it the activity before any other call
// reaches it, while RemoveAllDownloads runs on every call.
void BackgroundDownloadManager::ClearDownloads() {
    if (!_engineActivity) _engineActivity = EnginePlayerActivity();
    if (!_bridge) {
        _bridge = AndroidJavaObject::New(kBridgeClass);
        _bridge->Call("Init", _engineActivity);
    }
    _bridge->Call("RemoveAllDownloads");
    Debug::Log("清理未完成的后台下载任务");
}

// The flag is set after the call, so if setCallback throws, a later batch tries the registration
// again.
void BackgroundDownloadManager::InitDownload() {
    if (isInit) return;
    AndroidJavaClass::Create(kReceiverClass)->CallStatic("setCallback", engine::android::JavaProxyPtr(_androidCallback));
    isInit = true;
}

void BackgroundDownloadManager::StarDownload(const std::vector<std::string>& downloadArr,
                                             const std::vector<std::string>& saveArr) {
    InitDownload();
    Debug::Log("Android后台下载 开始");
    // Made by ClearDownloads, which runs first whenever the downloader is on.
    if (!_bridge) {
        Debug::LogError("Android后台下载: no download bridge (ClearDownloads did not run)");
        return;
    }
    _bridge->Call("StartDownload", JavaStrings(downloadArr), JavaStrings(saveArr));
}

void BackgroundDownloadManager::BackgroundDownloadByDLC(const std::vector<std::string>& dlc,
                                                        std::function<void(const std::string&)> onDownloadFinished,
                                                        std::shared_ptr<Services::UpdateListener> listener) {
    // Clearing first also destroys the previous batch's requests, so pointers obtained from
    // RequestOf end here. With an empty module list the state stays cleared and UpdateProgress
    // does nothing, having no listener.
    ResetBackgroundDownload();
    if (dlc.empty()) {
        if (onDownloadFinished) onDownloadFinished(kNothingToDownload);
        return;
    }
    _listener = std::move(listener);
    _contents = engine::GetDownloadContents(dlc, contentUrl_);
    // Both arrays get one slot per content entry, so index i means the same file in each of them
    // and in _contents.
    _downloadArr.assign(_contents.size(), std::string());
    _savePathArr.assign(_contents.size(), std::string());
    Debug::Log("后台将下载" + std::to_string(_contents.size()) + "个dlc资源");
    for (size_t i = 0; i < _contents.size(); ++i) {
        const engine::DownloadContent& c = _contents[i];
        if (_downloadDic.count(c.url)) continue;  // a URL met again leaves its slots empty
        auto request = std::make_unique<engine::BackgroundDownloadRequest>(c);
        // The hooks may capture this because the manager owns the requests through _downloadDic,
        // so they are destroyed with it or earlier.
        request->reDownload = [this](engine::BackgroundDownloadRequest& r) { ReDownloadSingle(r); };
        request->onError = [this](engine::BackgroundDownloadRequest& r) { SendRedownloadErrorData(r); };
        request->totalSize = c.size;
        _downloadDic.emplace(c.url, std::move(request));
        _downloadArr[i] = c.url;
        _savePathArr[i] = c.savePath;
        // Added after the duplicate check, so a file shared by two modules counts once and
        // progress can reach 1.
        _totalSize += c.size;
    }
    // Starts the interval for the first speed figure; UpdateProgress divides by the time since
    // this mark.
    _timeTick = RealTime();
    StarDownload(_downloadArr, _savePathArr);
}

void BackgroundDownloadManager::ReDownloadSingle(engine::BackgroundDownloadRequest& request) {
    const std::vector<std::string> url{request.content().url};
    const std::vector<std::string> save{request.content().savePath};
    // The old id is dropped before the file is handed over again, so a late completion for that id
    // finds no URL and is ignored. The new id arrives with the next OnStartDownload.
    _downloadMap.erase(request.downloadId);
    StarDownload(url, save);
    Debug::Log("后台下载-开始重新下载 " + request.content().savePath);
}

void BackgroundDownloadManager::UpdateProgress() {
    const double now = RealTime();
    if (!_listener || !_listener->downloadProgress || !_bridge) return;
    _bridge->Call("UpdateProgress");
    const int64_t downloaded = _bridge->Call<int64_t>("GetTotalDownloaded");
    const int64_t delta = _bridge->Call<int64_t>("GetTotalDelta");
    auto& p = *_listener->downloadProgress;
    // An empty batch has a total of 0, and the test keeps that from becoming a division by zero.
    p.progress = _totalSize == 0 ? 0.0f : static_cast<float>(static_cast<double>(downloaded) / static_cast<double>(_totalSize));
    p.totalSize = static_cast<int64_t>(_totalSize);
    p.downloadSize = downloaded;
    const double elapsed = now - _timeTick;
    // With a delta of 300 and 0.25 seconds since the last mark the speed is 1200. If no time has
    // passed it is 0.
    p.downloadSpeed = elapsed > 0 ? static_cast<int64_t>(std::trunc(static_cast<double>(delta) / elapsed)) : 0;
    _timeTick = now;
}

void BackgroundDownloadManager::SendRedownloadErrorData(engine::BackgroundDownloadRequest& request) {
    if (isSendData) return;
    const auto& c = request.content();
    // The texts are copied now because the request may be destroyed by a reset before the queued
    // step runs.
    std::string info = "savePath = " + c.savePath + ", size = " + std::to_string(c.size) + ", hash = " + c.hash +
                       ", url = " + c.url;
    std::string error = request.error();
    BackgroundDownloadManagerOnMainThread([info = std::move(info), error = std::move(error)] {
        BackgroundDownloadManager& m = BackgroundDownloadManager::Instance();
        DataCollectManager* sender = DataCollectManager::Instance();
        // The flag is tested again here since several failures can be queued before the first step
        // sets it. With no sender the flag stays false, so a later failure can still be reported.
        if (sender == nullptr || m.isSendData) return;
        DataCollectManager::Record record = DataCollectManager::Record::object();
        record["file_info"] = info;
        record["file_error"] = error;
        sender->SendCommonEvent(kFailEvent, record, true);
        m.isSendData = true;
    });
}

engine::BackgroundDownloadRequest* BackgroundDownloadManager::RequestOf(const std::string& url) {
    auto it = _downloadDic.find(url);
    return it == _downloadDic.end() ? nullptr : it->second.get();
}

std::optional<std::string> BackgroundDownloadManager::UrlOf(int64_t downloadId) const {
    auto it = _downloadMap.find(downloadId);
    if (it == _downloadMap.end()) return std::nullopt;
    return it->second;
}

void BackgroundDownloadManager::OnStartDownloadMain(int64_t downloadId, const std::string& url) {
    Debug::Log("AB后台开始下载-id加入下载队列 = " + std::to_string(downloadId));
    // The id is recorded even when no request has this URL; only the request's own field depends
    // on the lookup.
    _downloadMap[downloadId] = url;
    if (auto* r = RequestOf(url)) r->downloadId = downloadId;
}

void BackgroundDownloadManager::OnDownloadCompletedMain(int64_t downloadId) {
    // UrlOf returns a copy, which matters here: a failed check can call ReDownloadSingle, which
    // erases this id's map entry while the request is still at work.
    auto url = UrlOf(downloadId);
    if (!url) return;
    if (auto* r = RequestOf(*url)) r->OnDownloadFinished();
}

// --- the plug-in's callbacks: queued for the main thread.

void BackgroundDownloadManager::Callback::OnStartDownload(int64_t downloadId, const std::string& url) {
    // The step looks up Instance when it runs and captures values only, so it does not depend on
    // the proxy or on the manager that existed when it was queued.
    BackgroundDownloadManagerOnMainThread([downloadId, url] { BackgroundDownloadManager::Instance().OnStartDownloadMain(downloadId, url); });
}

void BackgroundDownloadManager::Callback::OnDownloadCompleted(int64_t downloadId) {
    BackgroundDownloadManagerOnMainThread([downloadId] { BackgroundDownloadManager::Instance().OnDownloadCompletedMain(downloadId); });
}

// Name and argument count must both match. The arguments are converted on the calling thread, and
// only the resulting values go into the queue.
JavaValue BackgroundDownloadManager::Callback::Invoke(std::string_view method, const std::vector<JavaValue>& args) {
    using engine::android::FromJava;
    if (method == "OnStartDownload" && args.size() == 2) {
        OnStartDownload(FromJava<int64_t>(args[0]), FromJava<std::string>(args[1]));
        return {};
    }
    if (method == "OnDownloadCompleted" && args.size() == 1) {
        OnDownloadCompleted(FromJava<int64_t>(args[0]));
        return {};
    }
    throw engine::android::AndroidJavaException("CompletionReceiver$Callback has no method " + std::string(method));
}
