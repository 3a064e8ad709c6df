/*
 * IListener is the contract between the update code and whoever reacts to it: pure hooks must be
 * supplied, while those with an empty body may be ignored. Several hooks receive ok or cancel
 * callbacks, and the implementation decides whether and when to run them. UpdateListener keeps one
 * DownloadProgress record, changes it as events arrive and hands it out by reference, so pollers
 * see the live values.
 */
#pragma once
// The events an update raises, and the one listener that turns download
// events into the polled DownloadProgress record, logs the update path,
// moves to the next content address after failures and confirms the
// download prompt without asking the player.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "startup/update/update_manager.h"

// State of the current download as a poller sees it. progress is a fraction where 1 means done,
// and needFix is raised by UpdateListener::CheckFileFail.
struct DownloadProgress {
    float progress = 0;
    int64_t totalSize = 0;
    int64_t downloadSize = 0;
    int64_t needDownloadSize = 0;
    int64_t downloadSpeed = 0;
    bool needFix = false;
    // Empty optional until a file fails; UpdateListener stores only non-empty text here.
    std::optional<std::string> error;
};

class IListener {
public:
    // Virtual so that a listener can be deleted through an IListener pointer.
    virtual ~IListener() = default;
    virtual void Start(UpdateTime) {}
    // The answer is needed at once, as there is no callback to deliver it later.
    virtual bool CheckAvailableSpace(int64_t size) = 0;
    virtual void UpdateComplete(UpdateTime) {}
    virtual void GetAppVersionFailure(UpdateTime, int errorType, std::function<void()> ok) = 0;
    virtual void StartDownload() = 0;
    virtual void DownloadFail() = 0;
    // Gives the record itself, not a copy: the caller sees later events through it, can change it,
    // and must not keep it beyond the listener's life.
    virtual DownloadProgress& GetDownloadProgress() = 0;
    // An empty error marks a good result; with a non-empty one, UpdateListener ignores the
    // progress and size arguments.
    virtual void OnDownloadFileFinishedUpdate(UpdateTime updateTime, const std::string& error,
                                              const std::string& fileID, float progress, int64_t downloadSize,
                                              int64_t needDownloadSize, int64_t downloadSpeed) = 0;
    virtual void ShowDownloadTip(const std::string& serverResVer, const std::string& needDownloadSize,
                                 std::function<void()> ok, std::function<void()> cancel) = 0;
    virtual void StartRepair(int count) = 0;
    virtual void CheckAndRepairSuccess() = 0;
    virtual void LoadServerVersionFailure(UpdateTime, int errorCode, std::function<void()> ok) = 0;
    virtual void CheckFileFail() = 0;
    // The events of the update flows.
    virtual void CheckAppVersion() {}
    // The default runs neither callback, so a caller that waits for one needs a listener that
    // overrides this.
    virtual void NeedEntire(bool /*isMatched*/, std::function<void()> /*ok*/, std::function<void()> /*cancel*/) {}
    virtual void OnDownloadedVersionControl() {}
    virtual void OnDownloadResourceGroupFinished() {}
    virtual void DownloadStart() {}
    virtual void DownloadDone() {}
    virtual void CheckAndRepair() {}
    virtual void CheckAndRepairFinished() {}
    virtual void CheckAndRepairFailure(UpdateTime, std::function<void()> /*ok*/) {}
    virtual void Repairing(float /*progress*/) {}
    virtual void ResourceState(ResourceCheckResult) {}
    // The server version record as JSON text.
    virtual std::string ProcessVersion() = 0;
    virtual void ResourceCheckSumFinished() {}
    virtual void DownloadCSSuccess(const std::string& /*fileName*/) {}
};

class UpdateListener : public IListener {
public:
    bool CheckAvailableSpace(int64_t size) override;
    void GetAppVersionFailure(UpdateTime, int errorType, std::function<void()> ok) override;
    void StartDownload() override;
    void DownloadFail() override;
    DownloadProgress& GetDownloadProgress() override { return downloadProgress; }
    void OnDownloadFileFinishedUpdate(UpdateTime updateTime, const std::string& error, const std::string& fileID,
                                      float progress, int64_t downloadSize, int64_t needDownloadSize,
                                      int64_t downloadSpeed) override;
    void ShowDownloadTip(const std::string& serverResVer, const std::string& needDownloadSize,
                         std::function<void()> ok, std::function<void()> cancel) override;
    void StartRepair(int count) override;
    // Lifts progress from the 0.99 at which patch downloads are held to the full 1.
    void CheckAndRepairSuccess() override { downloadProgress.progress = 1; }
    void LoadServerVersionFailure(UpdateTime, int errorCode, std::function<void()> ok) override;
    void CheckFileFail() override;
    void OnDownloadedVersionControl() override;
    void DownloadStart() override;
    void DownloadDone() override;
    void CheckAndRepair() override;
    void Repairing(float progress) override;
    void ResourceState(ResourceCheckResult result) override;
    std::string ProcessVersion() override;
    void ResourceCheckSumFinished() override;
    void DownloadCSSuccess(const std::string& fileName) override;

    // Codes 0 to 2 have a text; other codes give an empty one.
    static std::string ErrorTypeText(int errorType);

    // May be left unset. It is called after the progress record has been brought up to date.
    std::function<void(const std::string& fileID, const std::string& error)> onFileDownloadComplete;
    // The same object that GetDownloadProgress returns.
    DownloadProgress downloadProgress;

private:
    // Good file events since the last progress log line, counted only while logging is on.
    int _updateTimes = 0;
};
