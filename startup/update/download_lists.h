#pragma once
// The update manager's bookkeeping: which rows a version needs
// (AssetBundleDownloadList) and the queue of on-demand single-asset
// downloads that merges repeated requests (AssetDownloadList).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "startup/update/res_item_data.h"

class AssetBundleDownloadList {
public:
    void AddResourceInfo(const ResItemPtr& row);
    // Rows of size below 1 are never listed.
    void AddDownloadInfo(const ResItemPtr& row);
    const std::optional<std::vector<ResItemPtr>>& NeedDownloadList() const { return m_needDownloadList; }
    const std::optional<std::vector<ResItemPtr>>& AllResource() const { return m_allResource; }
    int64_t GetNeedDownloadSize() const { return needDownloadSize; }
    int64_t GetAllResourceSize() const { return allResourceSize; }
    // The download steps: a finished file no longer counts; a finished batch empties the list.
    void SubtractNeedDownloadSize(int64_t bytes) { needDownloadSize -= bytes; }
    void ClearNeedDownloadList() {
        if (m_needDownloadList) m_needDownloadList->clear();
    }

private:
    int64_t allResourceSize = 0;
    int64_t needDownloadSize = 0;
    std::optional<std::vector<ResItemPtr>> m_allResource;
    std::optional<std::vector<ResItemPtr>> m_needDownloadList;
};

class AssetDownloadList {
public:
    struct DownloadCallback {
        int32_t handleID = -1;
        std::function<void()> onDownloadSuccess;
        std::function<void(const std::string&)> onDownloadFailed;
    };
    struct AssetDownloadInfo {
        std::string assetName;
        ResItemPtr resItemData;
        std::vector<DownloadCallback> downloadCallbacks;
    };

    int32_t AddAssetToDownload(const ResItemPtr& row, std::function<void()> onSuccess,
                               std::function<void(const std::string&)> onFailed);
    void RemoveAssetDownload(int32_t handle);
    bool IsDownloading() const { return !_downloadingList.empty(); }
    std::vector<std::string> CollectAssetNamesToDownload();
    // The file id is the row's hash.
    void OnFileDownloadedComplete(const std::string& fileId, const std::string& error);
    void FailDownload(const std::string& error);
    // Fails the requests of these names handed to the downloader and not
    // finished; other requests stay.
    void FailDownloading(const std::vector<std::string>& names, const std::string& error);
    void Dispose();

    size_t pendingInfos() const { return _infoList.size(); }

private:
    int32_t _handleIDCounter = 0;
    std::vector<std::string> _toDownloadList;
    std::vector<std::string> _downloadingList;
    std::vector<AssetDownloadInfo> _infoList;
    std::map<int32_t, std::string> _handleIDAssetNameMap;
};
