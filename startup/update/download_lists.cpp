/*
 * Keeps the rows a version needs with their total sizes, and merges on-demand requests for single
 * assets so that each asset is queued once however many callers want it. A request gets a handle
 * and waits in the to-download list until CollectAssetNamesToDownload moves its name to the
 * downloading list. Completion or failure then removes the info and calls back its requesters,
 * while a withdrawn handle goes without a call. Names, infos and handles are separate containers
 * that must be changed together. There is no locking here.
 */
#include "startup/update/download_lists.h"

#include <algorithm>

namespace {
void Erase(std::vector<std::string>& list, const std::string& name) {
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}
}  // namespace

void AssetBundleDownloadList::AddResourceInfo(const ResItemPtr& row) {
    if (!m_allResource) m_allResource.emplace();
    m_allResource->push_back(row);
    allResourceSize += row->resSize;
}

void AssetBundleDownloadList::AddDownloadInfo(const ResItemPtr& row) {
    // Returns before the optional is set, so a list offered only empty rows stays unset, not
    // empty.
    if (row->resSize < 1) return;
    if (!m_needDownloadList) m_needDownloadList.emplace();
    m_needDownloadList->push_back(row);
    needDownloadSize += row->resSize;
}

// Two requests for one new asset on a fresh list get handles 0 and 1, but the name is queued once
// and one info holds both callbacks. A request made while the asset is downloading joins it in the
// same way.
int32_t AssetDownloadList::AddAssetToDownload(const ResItemPtr& row, std::function<void()> onSuccess,
                                              std::function<void(const std::string&)> onFailed) {
    auto it = std::find_if(_infoList.begin(), _infoList.end(),
                           [&](const AssetDownloadInfo& i) { return i.assetName == row->resName; });
    if (it == _infoList.end()) {
        _toDownloadList.push_back(row->resName);
        _infoList.push_back({row->resName, row, {}});
        // push_back may have moved the vector's elements, so the iterator is taken again.
        it = std::prev(_infoList.end());
    }
    const int32_t handle = _handleIDCounter++;
    it->downloadCallbacks.push_back({handle, std::move(onSuccess), std::move(onFailed)});
    _handleIDAssetNameMap[handle] = row->resName;
    return handle;
}

// Withdraws one request without calling it back. With handles 0 and 1 on one asset, removing 0
// leaves the download in place for 1. An unknown handle is ignored.
void AssetDownloadList::RemoveAssetDownload(int32_t handle) {
    auto name = _handleIDAssetNameMap.find(handle);
    if (name == _handleIDAssetNameMap.end()) return;
    auto it = std::find_if(_infoList.begin(), _infoList.end(),
                           [&](const AssetDownloadInfo& i) { return i.assetName == name->second; });
    if (it == _infoList.end()) return;
    auto& callbacks = it->downloadCallbacks;
    callbacks.erase(std::remove_if(callbacks.begin(), callbacks.end(),
                                   [&](const DownloadCallback& c) { return c.handleID == handle; }),
                    callbacks.end());
    if (callbacks.empty()) {
        // The info goes too, so a later request queues the asset again.
        Erase(_toDownloadList, it->assetName);
        Erase(_downloadingList, it->assetName);
        _infoList.erase(it);
    }
}

std::vector<std::string> AssetDownloadList::CollectAssetNamesToDownload() {
    std::vector<std::string> names = std::move(_toDownloadList);
    // A moved-from vector has an unspecified content; clear makes it surely empty for new
    // requests.
    _toDownloadList.clear();
    _downloadingList.insert(_downloadingList.end(), names.begin(), names.end());
    return names;
}

// Finds the asset by hash, not by name; an empty or unknown id is ignored. An empty error means
// success.
void AssetDownloadList::OnFileDownloadedComplete(const std::string& fileId, const std::string& error) {
    if (fileId.empty()) return;
    auto it = std::find_if(_infoList.begin(), _infoList.end(),
                           [&](const AssetDownloadInfo& i) { return i.resItemData && i.resItemData->resHash == fileId; });
    if (it == _infoList.end()) return;
    // Taken out of the list before the callbacks run, so a callback that adds requests cannot
    // invalidate what this loop walks over.
    AssetDownloadInfo info = std::move(*it);
    _infoList.erase(it);
    for (auto& c : info.downloadCallbacks) {
        _handleIDAssetNameMap.erase(c.handleID);
        if (error.empty()) {
            if (c.onDownloadSuccess) c.onDownloadSuccess();
        } else if (c.onDownloadFailed) {
            c.onDownloadFailed(error);
        }
    }
    Erase(_downloadingList, info.assetName);
}

// Fails every request, queued or downloading. All lists are emptied first, so a request added from
// a callback starts afresh and is kept.
void AssetDownloadList::FailDownload(const std::string& error) {
    auto infos = std::move(_infoList);
    _infoList.clear();
    _toDownloadList.clear();
    _downloadingList.clear();
    _handleIDAssetNameMap.clear();
    for (auto& info : infos)
        for (auto& c : info.downloadCallbacks)
            if (c.onDownloadFailed) c.onDownloadFailed(error);
}

void AssetDownloadList::FailDownloading(const std::vector<std::string>& names, const std::string& error) {
    // A name must be both in the given list and in the downloading list. One that is still queued
    // is spared, as it was never handed out.
    auto handed = [&](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end() &&
               std::find(_downloadingList.begin(), _downloadingList.end(), name) != _downloadingList.end();
    };
    std::vector<AssetDownloadInfo> failed;
    for (auto it = _infoList.begin(); it != _infoList.end();) {
        if (!handed(it->assetName)) {
            ++it;
            continue;
        }
        failed.push_back(std::move(*it));
        // erase returns the next element, so this branch must not advance the iterator itself.
        it = _infoList.erase(it);
    }
    // Done for all failed assets before the first callback, so that IsDownloading no longer counts
    // them when a callback asks.
    for (const auto& info : failed) Erase(_downloadingList, info.assetName);
    for (auto& info : failed)
        for (auto& c : info.downloadCallbacks) {
            _handleIDAssetNameMap.erase(c.handleID);
            if (c.onDownloadFailed) c.onDownloadFailed(error);
        }
}

// Drops all requests without calling them back, unlike FailDownload. The handle counter goes on,
// so old handles are not given out again.
void AssetDownloadList::Dispose() {
    _infoList.clear();
    _toDownloadList.clear();
    _downloadingList.clear();
    _handleIDAssetNameMap.clear();
}
