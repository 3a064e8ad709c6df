#include "startup/update/apk_update_manager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/runtime/ab_profile.h"
#include "engine/android_java.h"
#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/game_object.h"
#include "engine/web_request.h"
#include "runtime/core/config.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/sdk_mgr.h"
#include "startup/config/app_config.h"
#include "startup/update/md5_file.h"

namespace fs = std::filesystem;

namespace {
std::unique_ptr<ApkUpdateManager>& ApkUpdateManagerSlot() {
    static std::unique_ptr<ApkUpdateManager> inst;
    return inst;
}
// The manager's frame tick on its persistent object.
class ApkUpdateManagerDriver final : public engine::Component {
public:
    void Update() override {
        if (auto& inst = ApkUpdateManagerSlot()) inst->Update();
    }
};
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}
}  // namespace

ApkUpdateManager& ApkUpdateManager::Inst() {
    auto& slot = ApkUpdateManagerSlot();
    if (!slot) {
        slot.reset(new ApkUpdateManager());
        slot->Init();
    }
    return *slot;
}

void ApkUpdateManager::InitApkUpdateManager() {
    if (ApkUpdateManagerSlot()) return;
    ZBDebug::Log("ApkUpdate InitApkUpdateManager");
    engine::GameObject* host = engine::GameObject::Find(kObjectName);
    if (!host) {
        host = engine::GameObject::Create(kObjectName);
        engine::Object::DontDestroyOnLoad(host);
    }
    if (!host->GetComponent<ApkUpdateManagerDriver>()) host->AddComponent<ApkUpdateManagerDriver>();
    Inst().StarDownLoadAppUpdateConfig();
}

void ApkUpdateManager::ResetForTests() { ApkUpdateManagerSlot().reset(); }

ApkUpdateManager::~ApkUpdateManager() { StopUpdate(); }

void ApkUpdateManager::Init() {
    _localDownloadFloderPath = engine::Application::persistentDataPath() + "/downloadApp";
    _localDownloadInfoConfigPath = _localDownloadFloderPath + "/appUpdateDownloadConfig.json";
}

bool ApkUpdateManager::IsUsedThisPlant() const {
    return UseThisPlantChannelIdSet.count(SDK::SDKMgr::Instance().GetCurSdk().GetChannelID()) &&
           engine::Application::platform() == engine::RuntimePlatform::Android &&
           UseThisPlantChannelSet.count(AppConfig::Instance().Channel);
}

void ApkUpdateManager::StarDownLoadAppUpdateConfig() {
    const bool used = IsUsedThisPlant();
    ZBDebug::Log("ApkUpdate StarDownLoadAppUpdateConfig Check IsUsedThisPlant:" + std::string(used ? "True" : "False") +
                 " AppConfigChannel:" + AppConfig::Instance().Channel +
                 " ChaanelID:" + std::to_string(SDK::SDKMgr::Instance().GetCurSdk().GetChannelID()));
    if (!used) return;
    if (_hotUpdateCo) {
        ZBDebug::Log("ApkUpdate is processing, can't start again");
        return;
    }
    _hotUpdateCo = runner_.StartCoroutine(DownloadAppUpdateConfig());
}

Framework::Tasks::Routine ApkUpdateManager::DownloadAppUpdateConfig() {
    if (_request) _request->Abort();
    const std::string url = AppConfig::Instance().RequestUrl() + AppConfig::Instance().Channel + "/" + AppUpdateConfigName;
    ZBDebug::Log("ApkUpdate 下载AppUpdateConfig url = " + url);
    _request = engine::WebRequest::Get(url);
    _request->Send();
    while (!_request->isDone()) co_yield nullptr;
    const std::string body(_request->data().begin(), _request->data().end());
    ZBDebug::Log("ApkUpdate 下载AppUpdateConfig完成 error = " + _request->error() + ", text = " + body);
    const bool failed = !_request->succeeded() || body.empty();
    _request.reset();
    _hotUpdateCo.reset();
    if (failed) co_return;
    try {
        _apkUpdateInfo = ApkUpdateInfo::FromJsonText(body);
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("ApkUpdate the update description is refused: ") + e.what());
        co_return;
    }
    _appUpdateType = GetUpdateDetails();
    if (_appUpdateType != AppUpdateTypeEnum::None)
        ReadApkLocalDownloadInfo();
    else
        TryClearAppDownloadFolder();
}

bool ApkUpdateManager::IsNewer(const std::string& a, const std::string& b) {
    const auto c = AssetBundleMgr::AbProfile::TryCompareVersion(a, b);
    return c && *c > 0;
}

AppUpdateTypeEnum ApkUpdateManager::GetUpdateDetails() const {
    if (!IsUsedThisPlant()) return AppUpdateTypeEnum::None;
    const std::string current = Config::GetHotUpdateVersion();
    auto newer = [&](const std::string& v) { return !v.empty() && IsNewer(v, current); };
    if (newer(_apkUpdateInfo.forcedUpdateVersion)) return AppUpdateTypeEnum::ForcedUpdate;
    if (newer(_apkUpdateInfo.promptUpdateVersion)) return AppUpdateTypeEnum::PromptUpdate;
    if (newer(_apkUpdateInfo.silentUpdateVersion)) return AppUpdateTypeEnum::SilentUpdate;
    return AppUpdateTypeEnum::None;
}

void ApkUpdateManager::CheckUpdate(std::function<void()> openDownLoadTipsAction,
                                   std::function<void()> openInstallTipsAction) {
    if (_notCheckUpdate || !IsUsedThisPlant()) return;
    if (_appUpdateType != AppUpdateTypeEnum::PromptUpdate && _appUpdateType != AppUpdateTypeEnum::ForcedUpdate) return;
    ApkUpdate(std::move(openDownLoadTipsAction), std::move(openInstallTipsAction));
}

void ApkUpdateManager::ApkUpdate(std::function<void()> openDownLoadTipsAction,
                                 std::function<void()> openInstallTipsAction) {
    if (CheckIsInDownLoad() || isInReadMd5) return;
    if (_apkLocalDownloadInfo.isDownloadFinish) {
        if (_apkLocalDownloadInfo.md5.empty())
            StartCalculateApkMD5();
        else
            CheckAndInstallAPK(std::move(openDownLoadTipsAction), std::move(openInstallTipsAction));
    } else if (openDownLoadTipsAction) {
        openDownLoadTipsAction();
    }
}

std::string ApkUpdateManager::GetDownloadSavePathByUpdateInfo() const {
    std::string v = _apkUpdateInfo.version;
    std::replace(v.begin(), v.end(), '.', '_');
    return _localDownloadFloderPath + "/APP_" + v + ".apk";
}

void ApkUpdateManager::StartApkDownload() {
    if (!IsUsedThisPlant()) return;
    const std::string url = _apkUpdateInfo.downloadUrl;
    const std::string savePath = GetDownloadSavePathByUpdateInfo();
    ZBDebug::Log("ApkUpdate StartApkDownload savePath:" + savePath + " downloadUrl:" + url);
    if (!_apkDownloader)
        _apkDownloader = std::make_unique<ApkDownloadHandlerHttp>(url, savePath, _apkUpdateInfo.md5, _apkUpdateInfo.size,
                                                                  [this] { OnCompleteApkDownload(); });
    if (_apkDownloader->IsDownloading()) return;
    DeleteLocalFileIfDownloadVersionChange();
    _apkLocalDownloadInfo.version = _apkUpdateInfo.version;
    _apkLocalDownloadInfo.isDownloadFinish = false;
    _apkLocalDownloadInfo.downloadSavePath = savePath;
    _apkLocalDownloadInfo.installTimes = 0;
    // The file is about to change: an MD5 read before is no longer its own.
    _apkLocalDownloadInfo.md5.clear();
    SaveApkLocalDownloadInfo();
    _apkDownloader->StartDownload();
}

void ApkUpdateManager::DeleteLocalFileIfDownloadVersionChange() {
    const auto& local = _apkLocalDownloadInfo;
    ZBDebug::Log("ApkUpdate DeleteLocalFileIfDownloadVersionChange downloadSavePath:" + local.downloadSavePath +
                 " downloadVersion:" + local.version + " _apkUpdateVersion:" + _apkUpdateInfo.version);
    std::error_code ec;
    if (!local.downloadSavePath.empty() && !SameIgnoringCase(local.version, _apkUpdateInfo.version) &&
        fs::exists(local.downloadSavePath, ec)) {
        fs::remove(local.downloadSavePath, ec);
        _apkLocalDownloadInfo = {};
    }
}

void ApkUpdateManager::OnCompleteApkDownload() {
    ZBDebug::Log("ApkUpdate OnCompleteApkDownload");
    _apkLocalDownloadInfo.isDownloadFinish = true;
    SaveApkLocalDownloadInfo();
    StartCalculateApkMD5();
}

void ApkUpdateManager::StartCalculateApkMD5() {
    if (isInReadMd5 || !_apkLocalDownloadInfo.md5.empty()) return;
    isInReadMd5 = true;
    ZBDebug::Log("ApkUpdate StartCalculateApkMD5 start");
    runner_.StartCoroutine(CalculateMd5(_apkLocalDownloadInfo.downloadSavePath));
}

Framework::Tasks::Routine ApkUpdateManager::CalculateMd5(std::string path) {
    auto work = std::async(std::launch::async, [path] { return Md5OfFile(path); });
    while (work.wait_for(std::chrono::seconds(0)) != std::future_status::ready) co_yield nullptr;
    const std::string md5 = work.get();
    ZBDebug::Log("ApkUpdate StartCalculateApkMD5 end: " + md5);
    // A file that cannot be read leaves the MD5 empty, and the flag clear so
    // a later check can try again.
    isInReadMd5 = false;
    if (md5.empty()) co_return;
    _apkLocalDownloadInfo.md5 = md5;
    SaveApkLocalDownloadInfo();
    if (_appUpdateType == AppUpdateTypeEnum::ForcedUpdate) CheckAndInstallAPK(nullptr, nullptr);
}

void ApkUpdateManager::CheckAndInstallAPK(std::function<void()> openDownLoadTipsAction,
                                          std::function<void()> openInstallTipsAction) {
    if (!IsUsedThisPlant()) return;
    const bool match = !_apkLocalDownloadInfo.md5.empty() && SameIgnoringCase(_apkUpdateInfo.md5, _apkLocalDownloadInfo.md5);
    const int64_t length = GetDownloadedApkSize();
    ZBDebug::Log("ApkUpdate CheckAndInstallAPK downloadApkMd5:" + _apkLocalDownloadInfo.md5 +
                 " downloadSize:" + std::to_string(length) + " serverApkMd5:" + _apkUpdateInfo.md5 +
                 " serverApkSize:" + std::to_string(_apkUpdateInfo.size));
    if (match && length == _apkUpdateInfo.size) {
        if (_apkLocalDownloadInfo.installTimes > 3) {
            _apkLocalDownloadInfo.installTimes = 0;
            _apkLocalDownloadInfo.md5.clear();
            SaveApkLocalDownloadInfo();
            StartCalculateApkMD5();
            return;
        }
        if (openInstallTipsAction)
            openInstallTipsAction();
        else
            CallInstallApk();
        return;
    }
    std::error_code ec;
    if (!_apkLocalDownloadInfo.downloadSavePath.empty() && fs::exists(_apkLocalDownloadInfo.downloadSavePath, ec)) {
        fs::remove(_apkLocalDownloadInfo.downloadSavePath, ec);
        _apkLocalDownloadInfo = {};
        SaveApkLocalDownloadInfo();
    }
    if (openDownLoadTipsAction) openDownLoadTipsAction();
}

void ApkUpdateManager::CallInstallApk() {
    // Only a file whose size and MD5 match the description is handed over.
    if (_apkLocalDownloadInfo.md5.empty() || !SameIgnoringCase(_apkUpdateInfo.md5, _apkLocalDownloadInfo.md5) ||
        GetDownloadedApkSize() != _apkUpdateInfo.size) {
        ZBDebug::LogError("ApkUpdate CallInstallApk refused: the package does not match its description");
        return;
    }
    ++_apkLocalDownloadInfo.installTimes;
    SaveApkLocalDownloadInfo();
    auto installer = engine::android::AndroidJavaClass::Create(kInstallerClass);
    installer->CallStatic<bool>("Install", _apkLocalDownloadInfo.downloadSavePath);
    installer->Dispose();
}

void ApkUpdateManager::StopUpdate() {
    if (_request) _request->Abort();
    _request.reset();
    if (_hotUpdateCo) runner_.StopCoroutine(_hotUpdateCo);
    _hotUpdateCo.reset();
    if (_apkDownloader) _apkDownloader->Dispose();
    _apkDownloader.reset();
}

float ApkUpdateManager::GetApkDownloadProgress() const {
    return _apkDownloader ? _apkDownloader->DownloadProgress() : 1.f;
}
int64_t ApkUpdateManager::GetApkDownloadedBytes() const {
    return _apkDownloader ? _apkDownloader->DownloadedBytes() : 0;
}
int64_t ApkUpdateManager::GetNeedDownloadApkSizeBytes() const {
    return _apkUpdateInfo.size - (_apkDownloader ? _apkDownloader->StartOffset() : 0);
}
int64_t ApkUpdateManager::GetDownloadedApkSize() const {
    if (_apkLocalDownloadInfo.downloadSavePath.empty()) return 0;
    std::error_code ec;
    const auto n = fs::file_size(_apkLocalDownloadInfo.downloadSavePath, ec);
    return ec ? 0 : static_cast<int64_t>(n);
}

void ApkUpdateManager::TryClearAppDownloadFolder() {
    std::error_code ec;
    if (!fs::is_directory(_localDownloadFloderPath, ec)) return;
    for (auto it = fs::recursive_directory_iterator(_localDownloadFloderPath, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) fs::remove(it->path(), ec);
}

bool ApkUpdateManager::SaveApkLocalDownloadInfo() {
    std::error_code ec;
    fs::create_directories(_localDownloadFloderPath, ec);
    return engine::AtomicFileWriter::WriteFile(_localDownloadInfoConfigPath, _apkLocalDownloadInfo.ToJsonText());
}

void ApkUpdateManager::ReadApkLocalDownloadInfo() {
    std::error_code ec;
    if (!IsUsedThisPlant() || !fs::exists(_localDownloadInfoConfigPath, ec)) return;
    std::ifstream in(_localDownloadInfoConfigPath, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    ZBDebug::Log("ApkUpdate ReadApkLocalDownloadInfo :" + all.str());
    try {
        _apkLocalDownloadInfo = ApkLocalDownloadInfo::FromJsonText(all.str());
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("ApkUpdate the local download record is refused: ") + e.what());
    }
}
