/*
 * Answers the events of an update run, mostly with a log line. Per-file results are written into
 * downloadProgress, which others poll, and are then passed to onFileDownloadComplete. A failed
 * download or version file moves UpdateManager to its next content address, so later requests that
 * ask for the address get the new one. Questions that would need a player are settled on the spot
 * by running the ok callback inside the call.
 */
#include "startup/update/update_listener.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/application.h"
#include "engine/platform_facts.h"
#include "runtime/logging/zb_debug.h"
#include "startup/config/app_config.h"
#include "startup/config/version_control.h"
#include "startup/update/asset_bundle_update.h"

// The error_code overload reports a missing folder without throwing, and a failed query answers
// false just like a full disk. Exactly size bytes free is enough.
bool UpdateListener::CheckAvailableSpace(int64_t size) {
    std::error_code ec;
    const auto space = std::filesystem::space(engine::Application::persistentDataPath(), ec);
    return !ec && static_cast<int64_t>(space.available) >= size;
}

std::string UpdateListener::ErrorTypeText(int errorType) {
    switch (errorType) {
        case 0: return "抱歉，版本信息为空，请点击确认重试！";
        case 1: return "抱歉，版本信息状态错误，请点击确认重试！";
        case 2: return "抱歉，获取应用版本信息失败，请点击确认重试！";
        default: return "";
    }
}

// The callback runs before this returns, so the caller must have its own state ready before
// raising the event.
void UpdateListener::GetAppVersionFailure(UpdateTime, int errorType, std::function<void()> ok) {
    ZBDebug::Log("UpdateLogic - Download: " + ErrorTypeText(errorType));
    if (ok) ok();
}

void UpdateListener::StartDownload() { ZBDebug::Log("UpdateLogic - Download: 资源开始更新"); }

void UpdateListener::DownloadFail() {
    auto& m = UpdateManager::GetInstance();
    // The address moves before the log line is built, so the line names the address that will be
    // used next.
    m.ChangeResAddress();
    ZBDebug::LogError("UpdateLogic - Download: 资源更新下载失败, 切换下载地址 = " + m.GetResAddress());
}

void UpdateListener::OnDownloadFileFinishedUpdate(UpdateTime updateTime, const std::string& error,
                                                  const std::string& fileID, float progress, int64_t downloadSize,
                                                  int64_t needDownloadSize, int64_t downloadSpeed) {
    if (error.empty()) {
        // A share computed as 0/0 is NaN and counts as finished. This must come before the clamp,
        // since std::clamp hands NaN back unchanged.
        if (std::isnan(progress)) progress = 1;
        // Patches and next-version content stop at 0.99 here, because files still have to be
        // checked after the last transfer; CheckAndRepairSuccess sets the full 1. A config update
        // may reach 1 directly.
        if (updateTime == UpdateTime::UpdatePatches || updateTime == UpdateTime::UpdateNextVersionRes)
            progress = std::clamp(progress, 0.f, 0.99f);
        downloadProgress.progress = progress;
        downloadProgress.downloadSize = downloadSize;
        downloadProgress.needDownloadSize = needDownloadSize;
        downloadProgress.downloadSpeed = downloadSpeed;
        // Logs one in 61 good events: the counter passes 60 on the 61st and starts again at 0. It
        // stands still while logging is off.
        if (ZBDebug::EnableLog && ++_updateTimes > 60) {
            _updateTimes = 0;
            char percent[32];
            // Rounds to two decimals of a percent: 0.12346 becomes 1234.6, then 1235, and prints
            // as 12.35.
            std::snprintf(percent, sizeof percent, "%.2f", std::nearbyint(progress * 100.0 * 100.0) / 100.0);
            ZBDebug::Log("UpdateLogic - Download: 下载中 " + std::string(percent) + "%, " +
                         AssetBundleUpdate::GetSizeString(downloadSize) + "/" +
                         AssetBundleUpdate::GetSizeString(needDownloadSize) + ", " + std::to_string(downloadSpeed) +
                         "/s");
        }
    } else {
        // Progress and sizes keep the values of the last good event, so a reader still sees how
        // far the download got.
        downloadProgress.error = error;
        ZBDebug::LogError("UpdateLogic - Download: 下载失败 " + error);
    }
    // Runs for good and failed files alike, with an empty error meaning success. The record is
    // already up to date when the callback reads it.
    if (onFileDownloadComplete) onFileDownloadComplete(fileID, error);
}

void UpdateListener::ShowDownloadTip(const std::string& serverResVer, const std::string& needDownloadSize,
                                     std::function<void()> ok, std::function<void()>) {
    if (ZBDebug::EnableLog)
        ZBDebug::Log("UpdateLogic - Download: 游戏版本已更新至 " + serverResVer + ", 更新包大小为 " + needDownloadSize +
                     ", 检测到您当前已为" +
                     (engine::PlatformFacts::internetReachability() ==
                              engine::NetworkReachability::ReachableViaCarrierDataNetwork
                          ? "4G网络"
                          : "WIFI网络") +
                     "网络, 是否立即更新?");
    // Consent is given whether or not the prompt was logged, and the cancel callback is not used.
    // The network kind affects only the wording above.
    if (ok) ok();
}

void UpdateListener::StartRepair(int count) {
    ZBDebug::Log("UpdateLogic - Download: " + std::to_string(count) + "个资源更新失败, 重新下载");
}

void UpdateListener::LoadServerVersionFailure(UpdateTime, int errorCode, std::function<void()>) {
    auto& m = UpdateManager::GetInstance();
    m.ChangeResAddress();
    ZBDebug::LogError("UpdateLogic - Download: 下载Version文件失败, 切换下载地址 = " + m.GetResAddress() +
                      ", errorCode = " + std::to_string(errorCode));
}

void UpdateListener::CheckFileFail() {
    downloadProgress.needFix = true;
    ZBDebug::Log("UpdateLogic - Download: 校验文件出现错误");
}

void UpdateListener::OnDownloadedVersionControl() {
    AppConfig::UpdateAppConfig(std::nullopt, false);
    // Set after the refresh has returned, so code that sees the flag also sees the refreshed
    // configuration.
    AppConfig::Instance().IsSyncVersionControl = true;
}

void UpdateListener::DownloadStart() { ZBDebug::Log("UpdateLogic - Download: 资源更新下载开始"); }
void UpdateListener::DownloadDone() { ZBDebug::Log("UpdateLogic - Download: 资源更新下载完成"); }
void UpdateListener::CheckAndRepair() { ZBDebug::Log("UpdateLogic - Download: 正在为您检查资源"); }

void UpdateListener::Repairing(float progress) {
    ZBDebug::Log("UpdateLogic - Download: update progress = " + std::to_string(progress));
}

void UpdateListener::ResourceState(ResourceCheckResult result) {
    if (result == ResourceCheckResult::ResourceFull) ZBDebug::Log("UpdateLogic - Download: 版本完全匹配, 不需要更新^_^");
}

// "nextResVer" appears only when version control has an entry for this app version and NextResVer,
// so readers must accept a record without it. The last two keys are present with empty text.
std::string UpdateListener::ProcessVersion() {
    auto& config = AppConfig::Instance();
    startup_json::Json record = startup_json::Json::object();
    record["appVer"] = config.AppVer();
    record["resVer"] = config.ResVer();
    if (auto entry = VersionControl::Instance().GetVersionControl(config.AppVer(), config.NextResVer))
        record["nextResVer"] = entry->resVer;
    record["appRange"] = "";
    record["download"] = "";
    return record.dump();
}

void UpdateListener::ResourceCheckSumFinished() { ZBDebug::Log("UpdateLogic - Download: 整体资源校验完成"); }

void UpdateListener::DownloadCSSuccess(const std::string& fileName) {
    ZBDebug::Log("UpdateLogic - Download: 热更文件下载完成 " + fileName);
}
