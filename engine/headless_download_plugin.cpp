/*
 * Plays the Java side of the download plug-in by scripting answers for its bridge methods. Install
 * registers handlers that all work on the one static instance. StartDownload turns each pair of
 * address and path into a web request, and nothing is reported as complete until UpdateProgress
 * polls the requests. Ids go back through the callback given to setCallback.
 */
#include "engine/headless_download_plugin.h"

#include <filesystem>

namespace engine {

using android::JavaBridge;
using android::JavaCall;
using android::JavaStrings;
using android::JavaValue;

namespace {

// A missing argument or one of another type gives an empty T, so a bad call ends up as no callback
// or no downloads.
template <class T>
T Arg(const JavaCall& call, size_t i) {
    if (i < call.args.size())
        if (const T* v = std::get_if<T>(&call.args[i])) return *v;
    return T{};
}

}  // namespace

HeadlessDownloadPlugin& HeadlessDownloadPlugin::Instance() {
    static HeadlessDownloadPlugin plugin;
    return plugin;
}

// The id counter is not reset, so ids are not reused after a second install.
void HeadlessDownloadPlugin::Install() {
    HeadlessDownloadPlugin& p = Instance();
    p.RemoveAllDownloads();
    p.callback_.reset();
    p.startedUrls_.clear();
    JavaBridge::Script(kReceiverClass, "setCallback", [](const JavaCall& c) {
        Instance().callback_ = Arg<android::JavaProxyPtr>(c, 0);
        return JavaValue{};
    });
    JavaBridge::Script(kBridgeClass, "Init", [](const JavaCall&) { return JavaValue{}; });
    JavaBridge::Script(kBridgeClass, "RemoveAllDownloads", [](const JavaCall&) {
        Instance().RemoveAllDownloads();
        return JavaValue{};
    });
    JavaBridge::Script(kBridgeClass, "StartDownload", [](const JavaCall& c) {
        Instance().StartDownload(Arg<JavaStrings>(c, 0), Arg<JavaStrings>(c, 1));
        return JavaValue{};
    });
    JavaBridge::Script(kBridgeClass, "UpdateProgress", [](const JavaCall&) {
        Instance().UpdateProgress();
        return JavaValue{};
    });
    JavaBridge::Script(kBridgeClass, "GetTotalDownloaded",
                       [](const JavaCall&) { return JavaValue{Instance().totalDownloaded_}; });
    JavaBridge::Script(kBridgeClass, "GetTotalDelta", [](const JavaCall&) {
        HeadlessDownloadPlugin& p = Instance();
        // Bytes since the last poll: with 100 polled and 300 in total it answers 200, and 0 if
        // asked again at once.
        const int64_t delta = p.totalDownloaded_ - p.lastPolled_;
        p.lastPolled_ = p.totalDownloaded_;
        return JavaValue{delta};
    });
}

void HeadlessDownloadPlugin::Report(std::string_view method, std::vector<JavaValue> args) {
    if (callback_) callback_->Invoke(method, args);
}

void HeadlessDownloadPlugin::StartDownload(const JavaStrings& urls, const JavaStrings& paths) {
    for (size_t i = 0; i < urls.size() && i < paths.size(); ++i) {
        // Slots of a file met twice stay empty.
        if (urls[i].empty() || paths[i].empty()) continue;
        // The error code overload does not throw for a file system error; the request is sent even
        // if the folder could not be made.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(paths[i]).parent_path(), ec);
        Download d;
        d.id = ++nextId_;
        d.request = WebRequest::GetToFile(urls[i], paths[i]);
        d.request->Send();
        startedUrls_.push_back(urls[i]);
        // Stored before the report, so a callback that polls at once already finds it.
        downloads_.push_back(d);
        Report("OnStartDownload", {JavaValue{d.id}, JavaValue{urls[i]}});
    }
}

void HeadlessDownloadPlugin::UpdateProgress() {
    // Reports are collected first: a report may start a new download.
    std::vector<int64_t> finished;
    for (Download& d : downloads_) {
        if (d.reported || !d.request->isDone()) continue;
        d.reported = true;
        // Failed downloads add no bytes but are still reported as completed.
        if (d.request->succeeded()) totalDownloaded_ += d.request->receivedBytes();
        finished.push_back(d.id);
    }
    // Done before the callbacks run, so finished entries are gone if one of them calls back in.
    std::erase_if(downloads_, [](const Download& d) { return d.reported; });
    for (int64_t id : finished) Report("OnDownloadCompleted", {JavaValue{id}});
}

void HeadlessDownloadPlugin::RemoveAllDownloads() {
    for (Download& d : downloads_) d.request->Abort();
    downloads_.clear();
    // Both are zeroed together, or the next delta would be negative.
    totalDownloaded_ = lastPolled_ = 0;
}

}  // namespace engine
