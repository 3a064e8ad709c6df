#pragma once
// The download steps: DownloadPatches fetches the files the current version
// still needs once the player agreed to the size; NextVersionUpdate fetches
// the next version's files without asking; DownLoadCSPatch fetches the next
// version's code patch, which is kept only when its signature checks.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "startup/flow/hot_update_flow.h"
#include "startup/update/patches_downloader.h"
#include "startup/update/res_item_data.h"

// What the two bundle steps share: the downloader, its handlers and the
// files begun and not finished.
class PatchDownloadFlow : public HotUpdateFlow {
public:
    static constexpr int sametimeDownloadMax = 8;

    void InitPatchesDownloader();
    void ReleasePatchesDownloader();
    void OnFileDownloadBegin(const std::string& fileID, const ResItemPtr& resData);
    void OnFileDownloadComplete(const std::string& error, const std::string& fileID, const ResItemPtr& resData,
                                int64_t totalSize, const std::string& filePath);
    void OnDownloadProgress(int64_t downloadedSize, int64_t totalSize);
    void OnDownloadComplete(const std::string&, int64_t, int64_t) {}
    void OnCompleteAction();
    void Stop() override;
    const PatchesDownloader& downloader() const { return _downloader; }

protected:
    virtual int ResVersion() const = 0;
    virtual const char* Prefix() const = 0;
    virtual bool IsNext() const = 0;
    // Runs the batch until it ends or a file fails, then stops and releases.
    Framework::Tasks::Routine RunBatch(const std::vector<ResItemPtr>& list);
    int64_t Speed() const { return std::max<int64_t>(_downloader.downloadSpeedSize(), 10); }

    std::optional<tsl::ordered_map<std::string, ResItemPtr>> mDownloadingDic;
    PatchesDownloader _downloader;
};

class DownloadPatches : public PatchDownloadFlow {
public:
    static HotUpdateAttribute Attribute() { return {UpdateFlow::DownloadPatches, 2, false, 1}; }
    Framework::Tasks::Routine ShowDownloadTip();
    void ConfirmDownload() { waitForConfirm = false; }
    void CancelDownload();

protected:
    Framework::Tasks::Routine DoFlow() override;
    int ResVersion() const override;
    const char* Prefix() const override { return "UpdateLogic - DownloadPatches: "; }
    bool IsNext() const override { return false; }

private:
    bool waitForConfirm = true;
};

class NextVersionUpdate : public PatchDownloadFlow {
public:
    static HotUpdateAttribute Attribute() { return {UpdateFlow::NextVersionUpdate, 6}; }

protected:
    Framework::Tasks::Routine DoFlow() override;
    int ResVersion() const override;
    const char* Prefix() const override { return "UpdateLogic - NextVersionUpdate: "; }
    bool IsNext() const override { return true; }
};

class DownLoadCSPatch : public HotUpdateFlow {
public:
    static HotUpdateAttribute Attribute() { return {UpdateFlow::DownLoadCSPatch, 6}; }
    static constexpr const char* kSignatureSuffix = ".sig";
    void OnDownloadNextFileFinished(const std::string& fileName, int64_t fileSize, const std::string& error,
                                    const std::string& filePath);
    void Stop() override;

protected:
    Framework::Tasks::Routine DoFlow() override;

private:
    void Fail(const std::string& fileName, const std::string& error, const std::string& filePath);
    std::vector<std::string> started_;
};
