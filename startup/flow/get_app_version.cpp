#include "startup/flow/get_app_version.h"

#include <optional>
#include <vector>

#include "engine/application.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"
#include "startup/config/app_config.h"
#include "startup/config/json_fields.h"
#include "startup/config/version_control.h"
#include "startup/update/asset_bundle_update.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

using Framework::Tasks::Routine;

Routine GetAppVersion::DoFlow() {
    isError = false;
    downloadSuccess_ = false;
    if (AppConfig::Instance().IsPrivate) {
        // A private build has no version server: its own document is used.
        RequestSuccess(VersionControl::Instance().CreatePrivateVCO().ToJson().dump());
        if (!downloadSuccess_) isError = true;
        co_return;
    }
    for (int attempt = 0; !downloadSuccess_ && attempt < kAttempts; ++attempt) co_yield SendRequest();
    if (!downloadSuccess_) isError = true;
}

std::string GetAppVersion::GetVersionUrl() const { return gm->GetVersionUrl(); }

Routine GetAppVersion::SendRequest() {
    const std::string url = GetVersionUrl() + "/" + VersionControl::ControlName();
    ZBDebug::Log("UpdateLogic - Download: 请求最新版控文件 = " + url);
    m_requestState = RequestState::CONNECTING;
    co_yield gm->OnConnectHttps(
        url, "", [this](const std::string& text) { RequestSuccess(text); },
        [this](const std::string& error, long) { RequestFailed(error, ErrorType::strErrorGetAppVersion); });
    // A request that ended with neither answer counts as a failed transfer.
    if (m_requestState == RequestState::CONNECTING) RequestFailed("no answer", ErrorType::strErrorGetAppVersion);
    while (true) {
        if (m_requestState == RequestState::CONNECTION_SUCCESSFUL) {
            if (auto* l = Listener()) l->OnDownloadedVersionControl();
            co_return;
        }
        if (m_requestState == RequestState::RECONNECTION) co_return;
        co_yield nullptr;
    }
}

ServerJson GetAppVersion::ParseServerJson(const std::string& text) {
    const auto json = startup_json::Parse(text);
    ServerJson record;
    const std::string path = "ServerJson";
    startup_json::Read(json, "resVer", path, record.resVer);
    startup_json::Read(json, "nextResVer", path, record.nextResVer);
    startup_json::Read(json, "appVer", path, record.appVer);
    startup_json::Read(json, "appRange", path, record.appRange);
    startup_json::Read(json, "download", path, record.download);
    return record;
}

void GetAppVersion::RequestSuccess(const std::string& text) {
    UpdateManager::DownloadVersionFileFinish();
    downloadSuccess_ = true;
    if (text.empty()) {
        RequestFailed("", ErrorType::strErrorGetAppVersionEmpty);
        return;
    }
    try {
        if (!VersionControl::Instance().ProcessVersionControl(text)) {
            RequestFailed("", ErrorType::strErrorGetAppVersionState);
            return;
        }
        auto* l = Listener();
        const std::string record = l ? l->ProcessVersion() : UpdateListener().ProcessVersion();
        gm->serverJson = std::make_shared<ServerJson>(ParseServerJson(record));
        m_requestState = RequestState::CONNECTION_SUCCESSFUL;
    } catch (const std::exception& e) {
        RequestFailed(e.what(), ErrorType::strErrorGetAppVersionState);
    }
}

void GetAppVersion::RequestFailed(const std::string& error, ErrorType errorType) {
    downloadSuccess_ = false;
    gm->ChangeVersionUrl();
    ZBDebug::LogError("UpdateLogic - Download: 下载版控文件失败, 切换下载地址 = " + gm->GetVersionUrl() + ", " + error);
    auto ok = [this] { m_requestState = RequestState::RECONNECTION; };
    if (auto* l = Listener())
        l->GetAppVersionFailure(m_updateType, static_cast<int>(errorType), ok);
    else
        ok();
}

namespace {

// Two to four non-negative integers joined by "."; nullopt otherwise.
std::optional<std::vector<long long>> ParseVersion(const std::string& text) {
    std::vector<long long> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        parts.push_back(std::stoll(part));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    return parts;
}

// Component by component; when all present ones are equal, fewer is smaller.
int CompareVersions(const std::vector<long long>& a, const std::vector<long long>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace

bool CheckAppVersion::ValidateVersionRange(const std::string& version, const std::string& appRange) {
    const size_t lastDot = version.rfind('.');
    if (lastDot == std::string::npos) return false;
    const size_t dash = appRange.find('-');
    if (dash == std::string::npos) return false;
    const auto v = ParseVersion(version.substr(0, lastDot));
    const auto lo = ParseVersion(appRange.substr(0, dash));
    const auto hi = ParseVersion(appRange.substr(dash + 1));
    if (!v || !lo || !hi) return false;
    return CompareVersions(*lo, *v) <= 0 && CompareVersions(*v, *hi) <= 0;
}

bool CheckAppVersion::ValidateVersion(const std::string& version, const std::string& serverVersion) {
    const auto a = ParseVersion(UpdateManager::SplitVersion(version, 3));
    const auto b = ParseVersion(UpdateManager::SplitVersion(serverVersion, 3));
    return a && b && CompareVersions(*a, *b) == 0;
}

void CheckAppVersion::DownloadNewAppPackage() {
    if (gm->serverJson) Core::PlatformTool::Instance()->openBrowser(gm->serverJson->download);
    engine::Application::Quit();
}

Routine CheckAppVersion::DoFlow() {
    if (auto* l = Listener()) l->CheckAppVersion();
    auto& update = gm->bundleUpdate();
    if (gm->serverJson) {
        const std::string& local = update.m_localAppVer;
        const bool valid = !gm->serverJson->appRange.empty()
                               ? ValidateVersionRange(local, gm->serverJson->appRange)
                               : ValidateVersion(local, gm->serverJson->appVer);
        if (!valid) {
            if (auto* l = Listener()) l->NeedEntire(false, [this] { DownloadNewAppPackage(); }, nullptr);
            isError = true;
            co_return;
        }
        if (m_TmpSelectResult == SelectResult::Ok) {
            DownloadNewAppPackage();
            co_return;
        }
    }
    update.SetSourceAssetBundleURL(gm->GetResAddress());
    co_return;
}
