#pragma once
// The update manager's file fetcher: one file per DownloadFile call through
// HttpDownloader, time-outs retried up to three times, the running downloads
// kept for progress and cancellation. A file named by 32 hex digits (content
// files are named by the MD5 of their bytes) must have that MD5, or the
// download fails and nothing is kept under the name.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/enumerator.h"
#include "startup/update/http_downloader.h"
#include "startup/update/update_manager.h"

class AssetBundleUpdate {
public:
    static constexpr int64_t MB = 1048576;
    static constexpr int64_t KB = 1024;
    static constexpr const char* webRequestTimeoutError = "Request timeout";
    static constexpr int TimeoutRetryCountMax = 3;
    static constexpr int HTTP_TIMEOUT_MSEC = 6;

    enum class FileMode { Create, Append };
    // (file name, expected size, error text or "", local path)
    using OnDownloadFileFinished =
        std::function<void(const std::string&, int64_t, const std::string&, const std::string&)>;

    explicit AssetBundleUpdate(UpdateOptions options) : m_options(std::move(options)) {}
    void Init() {}
    void SetSourceAssetBundleURL(const std::string& base) { m_baseDownloadingURL = base + "/"; }
    const std::string& baseDownloadingURL() const { return m_baseDownloadingURL; }
    std::string m_localAppVer = "0.0.0";

    Framework::Tasks::Routine DownloadFile(std::string fileName, OnDownloadFileFinished finished,
                                           std::string subFolder, FileMode fileMode, int64_t expectedSize,
                                           int32_t retries, std::string saveFolder);
    void ManualReleaseRequest(const std::string& fileName);
    float GetDownloadProgress() const;
    int64_t GetDownloadFileSize() const;
    static std::string GetSizeString(int64_t bytes);
    void Clear();

    struct PatchesInfo {
        std::string From, To, MD5;
        int32_t Size = 0;
    };
    // Lines of exactly four TAB-separated fields (from, to, MD5, size); the
    // names and hash must stay inside the download folder.
    static bool ResolvePatchesList(const std::string& bytes, std::vector<PatchesInfo>& list, std::string& error);
    // The non-empty lines, trimmed.
    static bool ResolveVersionList(const std::string& bytes, std::vector<std::string>& list, std::string& error);
    size_t runningCount() const { return m_currentRequests.size(); }

    // Bundle lists of the older comparison path (nothing in the core fills them).
    struct AssetBundleInfo {
        std::string MD5;
        int32_t Size = 0;
        std::string Group;
    };
    using AssetBundleInfos = std::map<std::string, AssetBundleInfo>;
    std::optional<AssetBundleInfos> m_localAssetInfos;
    std::optional<AssetBundleInfos> m_serverAssetInfos;
    std::optional<AssetBundleInfos> m_dowloadAssetInfos;
    // The server entries missing locally or with another MD5, less those
    // whose file in the local bundle folder already has the entry's MD5.
    void SetDownloadAssetBundleInfos();
    void FilterDownloadAssetBundleInfos();
    static void GetDownloadInfo(const AssetBundleInfos& infos, int32_t& count, float& size);

    // (file name, error text or "", size, last modification)
    using OnGetRemoteFileInfo =
        std::function<void(const std::string&, const std::string&, int64_t, std::chrono::system_clock::time_point)>;
    // A HEAD request for the base address + file name.
    Framework::Tasks::Routine GetRemoteFileInfo(std::string fileName, OnGetRemoteFileInfo callback);

    // Tests shorten the transfers' time-outs.
    void SetTimeoutsForTests(long connectMs, long totalMs) {
        connectMs_ = connectMs;
        totalMs_ = totalMs;
    }

private:
    void Forget(const std::shared_ptr<HttpDownloader>& d);

    std::string m_baseDownloadingURL;
    UpdateOptions m_options;
    std::vector<std::shared_ptr<HttpDownloader>> m_currentRequests;
    std::map<std::string, std::shared_ptr<HttpDownloader>> _requestMap;
    long connectMs_ = HttpDownloader::kConnectTimeoutMs;
    long totalMs_ = HttpDownloader::kTimeoutMs;
};
