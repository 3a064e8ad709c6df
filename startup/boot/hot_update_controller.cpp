/*
 * Checks whether newer content is out for the running build, downloads it and stores it.
 * StartHotUpdate launches the CheckHotUpdate coroutine, which fetches the global configuration,
 * the update info and the version list in turn, applies the build and gray-release tests,
 * downloads the modules and saves the version. Addresses, current versions and the module download
 * come from the callbacks in HotUpdateSource. StopHotUpdate raises a flag shared with the
 * coroutine, which tests it after its waits and then ends without a result. StoreVersion is a
 * static step that needs no running check.
 */
#include "startup/boot/hot_update_controller.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "content/bundles/asset_bundle_utility.h"
#include "content/runtime/ab_profile.h"
#include "engine/asset_package.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/string_format.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/sys_config.h"
#include "services/analytics/data_collect_manager.h"
#include "startup/boot/booting_up_common.h"
#include "startup/config/app_config.h"
#include "content/modules/ab_dlc_manager.h"
#include "runtime/core/singleton.h"
#include "startup/update/download_assets_handler.h"
#include "startup/update/download_limits.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {

// Does nothing while no data collector exists, so the check can run without one.
void SendMessage(const std::string& text) {
    if (auto* dc = DataCollectManager::Instance()) dc->SafeSendMessage("HotUpdate", text, false, true, std::nullopt);
}

// Copies by length, so a zero byte in the body does not cut the text short.
std::string Body(const engine::WebRequest& w) {
    return std::string(reinterpret_cast<const char*>(w.data().data()), w.data().size());
}

// Dotted version parts (two to four); a missing build part counts as -1.
std::optional<std::vector<int>> ParseVersion(const std::string& text) {
    std::vector<int> parts;
    std::istringstream in(text);
    for (std::string p; std::getline(in, p, '.');) {
        // Nine digits at most keep std::stoi in range, as 999999999 still fits an int. Signs,
        // spaces and letters are refused, and so is an empty part as in "1..2".
        if (p.empty() || p.size() > 9 || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        parts.push_back(std::stoi(p));
    }
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    // Callers may then read index 2 without a check. "2.5" becomes 2, 5, -1, so "2.5.0" counts as
    // a newer build than "2.5".
    if (parts.size() == 2) parts.push_back(-1);
    return parts;
}

// The stored version taken as the one the package runs on, as the boot
// check takes it.
Task<std::string> StoreAndTake(std::string versionsUrl, std::vector<std::string> versions, std::string filesAddress) {
    auto store = HotUpdateController::StoreVersion(std::move(versionsUrl), std::move(versions), std::move(filesAddress));
    std::string error = co_await store;
    // The package is initialised again only after a store without error. An empty result therefore
    // means that the version is both stored and in use.
    if (error.empty() &&
        !engine::AssetPackage::Initialize(engine::AssetPackage::packagedFolder(), engine::AssetPackage::downloadFolder()))
        error = engine::AssetPackage::lastError();
    co_return error;
}

// Only the last entries are compared, so both lists must have their newest version at the end. A
// fetched list that is empty is not newer, one met by no current list is, and a pair that cannot
// be compared counts as equal.
bool NewerList(const std::vector<std::string>& fetched, const std::vector<std::string>& current) {
    if (fetched.empty()) return false;
    if (current.empty()) return true;
    return AssetBundleMgr::AbProfile::TryCompareVersion(fetched.back(), current.back()).value_or(0) > 0;
}

}  // namespace

// Returned by reference so that callers can assign it. Empty means that no version has been set
// and the package's own one applies.
std::string& HotUpdateSource::PlayerAssetsVersionSetting() {
    static std::string version;
    return version;
}

std::string HotUpdateSource::PlayerAssetsVersion() {
    return PlayerAssetsVersionSetting().empty() ? engine::AssetPackage::version() : PlayerAssetsVersionSetting();
}

// Wires the controller to the live services. The callbacks read them when called, not here, so a
// later check sees a changed resource address or package version.
HotUpdateSource HotUpdateSource::Default() {
    HotUpdateSource s;
    s.playerAssetsVersion = [] { return PlayerAssetsVersion(); };
    s.currentVersions = [] { return engine::AssetPackage::versions(); };
    s.updateInfoUrl = [] { return UpdateManager::GetInstance().GetResAddress() + "/UpdateInfo.json"; };
    // Either source will do: a configured list with at least one CDN, or a request URL that is a
    // proper address.
    s.hasContentAddress = [] {
        const AppConfig& config = AppConfig::Instance();
        return (config.Url() && !config.Url()->cdns.empty()) || engine::WebRequest::IsAddress(config.RequestUrl());
    };
    s.downloadedModules = [] {
        using AssetBundleMgr::AbDlcManager;
        // Tested first because GetInstance would create the manager; asking which modules are
        // present must not bring it to life.
        if (!Global::Singleton::IsCreateInstance<AbDlcManager>()) return std::vector<std::string>{};
        return Global::Singleton::GetInstance<AbDlcManager>()->GetDownloadedDLCNames();
    };
    // The package's current module record: the fetched list names versions,
    // not a record the handler could size files by.
    s.downloadModules = [](const std::vector<std::string>& modules, const std::vector<std::string>&, Progress progress,
                           std::function<void(const std::string&)> done) -> std::function<void()> {
        // Success and failure are folded into one callback: an empty text for success, the error
        // text otherwise. CheckHotUpdate relies on this to tell them apart.
        auto handler = UpdateManager::DownloadByDLC(
            modules, [done] { done(""); }, done, std::make_shared<UpdateListener>(), nullptr, nullptr, nullptr,
            std::move(progress), "HotUpdate");
        // Without a handler there is nothing to stop, and StopHotUpdate skips an empty stop
        // function.
        if (!handler) return nullptr;
        // The stop function holds the handler only weakly, so keeping it does not prolong the
        // handler's life, and calling it after the handler is gone does nothing.
        std::weak_ptr<AssetBundleMgr::DownloadAssetsHandler> weak = handler;
        return [weak] {
            if (auto h = weak.lock()) h->Stop();
        };
    };
    s.saveVersions = [](std::string versionsUrl, std::vector<std::string> versions) {
        return StoreAndTake(std::move(versionsUrl), std::move(versions), UpdateManager::GetInstance().GetResAddress() + "/");
    };
    return s;
}

HotUpdateController::HotUpdateController(HotUpdateSource source) : _source(std::move(source)) {}

// Stopping here raises the flag the coroutine shares, so the caller's result callback is not
// called for a controller that no longer exists.
HotUpdateController::~HotUpdateController() { StopHotUpdate(); }

// One check runs at a time. A call made during a check is dropped, and its callbacks are not kept
// or called.
void HotUpdateController::StartHotUpdate(ResultCallback resultCallback, ProgressCallback progressCallback) {
    ZBDebug::Log("HotUpdate StartHotUpdate");
    if (_hotUpdateCo) {
        ZBDebug::Log("HotUpdate is processing, can't start again");
        return;
    }
    // The handle marks a check as running and doubles as its stop flag. It must exist before
    // CheckHotUpdate is called, because the coroutine takes its own copy at the start.
    _hotUpdateCo = std::make_shared<bool>(false);
    _task = CheckHotUpdate(std::move(resultCallback), std::move(progressCallback));
}

// Ends the check without telling the caller: the result callback is not run. Calling it with no
// check running is harmless, as each part is tested first.
void HotUpdateController::StopHotUpdate() {
    if (_request) {
        _request->Abort();
        _request.reset();
    }
    // The coroutine keeps its own copy of the flag, so it must be set to true before the handle is
    // dropped; a bare reset would leave the coroutine running. It is also raised before the
    // download is stopped, so an error reported by that stop is not passed on as a result.
    if (_hotUpdateCo) *_hotUpdateCo = true;
    _hotUpdateCo.reset();
    if (_stopDownload) {
        // Moved out and cleared before the call, so a call back into StopHotUpdate finds nothing
        // left to stop.
        auto stop = std::move(_stopDownload);
        _stopDownload = nullptr;
        stop();
    }
    _downloading = false;
}

// These three report 0 when the source offers no such callback.
uint64_t HotUpdateController::DownloadedSize() const { return _source.downloadedSize ? _source.downloadedSize() : 0; }
uint64_t HotUpdateController::TotalSize() const { return _source.totalSize ? _source.totalSize() : 0; }
uint64_t HotUpdateController::Speed() const { return _source.speed ? _source.speed() : 0; }

// Decides whether this device takes part in a partial release. The group is drawn once and saved,
// so a device keeps its group over later checks and restarts and does not drift in and out of a
// release.
bool HotUpdateController::InGray(float grayRelease, int& groupId) {
    if (Core::Prefs::HasKey(GrayReleaseGroupIdForUpdateInfo)) {
        groupId = Core::Prefs::GetInt(GrayReleaseGroupIdForUpdateInfo, 0);
    } else {
        std::random_device rd;
        groupId = std::uniform_int_distribution<int>(0, MaxGrayReleaseGroupsCount - 1)(rd);
        Core::Prefs::SetInt(GrayReleaseGroupIdForUpdateInfo, groupId);
        Core::Prefs::Save();
    }
    // A group passes when its share, groupId divided by the group count, is at most the release:
    // 0.25 admits the groups up to a quarter of the count, and 1 admits all. A release of 0 or
    // less is refused beforehand, since group 0 has share 0 and would otherwise pass.
    bool in;
    // The debug marker admits a device to every gray release only in a debug build.
    if (BootingUpCommon::DebugBuild() && Core::SysConfig::IsDebugMode())
        in = true;
    else if (grayRelease <= 0)
        in = false;
    else
        in = std::clamp(static_cast<float>(groupId) / static_cast<float>(MaxGrayReleaseGroupsCount), 0.0f, 1.0f) <=
             grayRelease;
    ZBDebug::Log(Global::StringFormat::Format("HotUpdate - inGray = {0}, groupId = {1}, release = {2}", {in ? "True" : "False", groupId,
                             grayRelease}));
    return in;
}

bool HotUpdateController::IsNewerBuild(const std::string& local, const std::string& document) {
    auto l = ParseVersion(local);
    auto d = ParseVersion(document);
    if (!l || !d) return false;
    return (*d)[0] == (*l)[0] && (*d)[1] == (*l)[1] && (*d)[2] > (*l)[2];
}

// Logs nothing and returns false unless both versions parse. CheckHotUpdate calls it for the log
// alone and leaves the decision to IsNewerBuild.
bool HotUpdateController::LogParsedVersions(const std::string& local, const std::string& document,
                                            const std::vector<std::string>& currentVersions) {
    if (!ParseVersion(local) || !ParseVersion(document)) return false;
    std::string list;
    for (const auto& v : currentVersions) list += (list.empty() ? "" : ",") + v;
    ZBDebug::Log(Global::StringFormat::Format("HotUpdate playerVersion: {0}", {local}));
    ZBDebug::Log(Global::StringFormat::Format("HotUpdate updateVersion: {0}", {document}));
    ZBDebug::Log(Global::StringFormat::Format("HotUpdate localAssetsVersion: {0}", {list}));
    return true;
}

// One version per line in the order of the text, which matters because the last one is taken as
// the newest. Blank lines are dropped, so a trailing line break adds no empty version.
std::vector<std::string> HotUpdateController::ParseVersions(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // std::getline splits at the line feed only, so a list with Windows line ends would
        // otherwise keep a carriage return in each version.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

// Only the version is required. A missing or non-numeric grayRelease leaves the default of
// PackageUpdateInfo, while a "versions" entry that is not a string refuses the whole document.
std::optional<PackageUpdateInfo> HotUpdateController::ParseUpdateInfo(const std::string& text,
                                                                      const std::string& baseUrl) {
    nlohmann::json j;
    std::string why;
    if (!engine::ParseJson(text, j, why) || !j.is_object() || !j.contains("version") || !j["version"].is_string())
        return std::nullopt;
    PackageUpdateInfo info;
    info.version = j["version"].get<std::string>();
    if (j.contains("grayRelease") && j["grayRelease"].is_number()) {
        // A share no float holds is no release plan.
        const auto gray = engine::JsonNumber<float>(j["grayRelease"]);
        if (!gray) return std::nullopt;
        info.grayRelease = *gray;
    }
    if (j.contains("versions") && !j["versions"].is_string()) return std::nullopt;
    std::string versions = j.value("versions", std::string(engine::AssetPackage::kVersionListName));
    // A bare name is next to the document; only addresses of the same kind are followed.
    if (versions.find("://") == std::string::npos) {
        // The slash is kept: with "res/UpdateInfo.json" as the base, "list.txt" becomes
        // "res/list.txt". A base without a slash adds nothing.
        const auto slash = baseUrl.rfind('/');
        versions = (slash == std::string::npos ? std::string() : baseUrl.substr(0, slash + 1)) + versions;
    }
    info.versionsUrl = versions;
    return info;
}

namespace {
// A stored file whose bytes still hash to its name (files shipped with the
// application are taken as they are).
bool InPlace(const engine::PackageFile& f) {
    const std::string path = engine::AssetPackage::LocalPath(f);
    if (path.empty()) return false;
    // The added slash keeps a sibling such as "dl2" from matching the folder "dl". A path outside
    // the download folder belongs to the application and is accepted without hashing.
    if (path.rfind(engine::AssetPackage::downloadFolder() + "/", 0) != 0) return true;
    // A file that cannot be read counts as not in place, just like one with a wrong hash, and is
    // fetched again.
    std::string bytes;
    return engine::FileReader::ReadAll(path, bytes) && engine::AssetPackage::Md5Hex(bytes) == f.md5;
}
}  // namespace

// Nothing of the new version is stored before every file its manifest names
// is on the device and checked, so a refused manifest, a bad file or a cut
// run leaves the old version whole, offline too. The manifest goes before
// the list: a run cut between the two leaves a list that does not end with
// the manifest's version, incomplete, and fetched again.
Task<std::string> HotUpdateController::StoreVersion(std::string versionsUrl, std::vector<std::string> versions,
                                                    std::string filesAddress, std::function<void(float)> progress) {
    // Checked first because versions.back() is read further down and has no meaning on an empty
    // list. Failures are returned as text; an empty text means that the version is stored.
    if (versions.empty()) co_return "the version list is empty";
    // One store at a time: the boot check and the in-game check can meet,
    // and the later one then finds the files in place instead of fetching
    // them again.
    static bool storing = false;
    while (storing) co_await CoScheduler::YieldTask();
    // There is no suspension between leaving the loop and this line, so of several waiting
    // coroutines on the scheduler only one gets through at a time.
    storing = true;
    // Clears the mark on whichever path the coroutine ends, including an early return or an
    // exception. Were it to stay set, later calls would wait forever.
    struct Stored {
        ~Stored() { storing = false; }
    } stored;
    // The manifest is looked for beside the version list, under a fixed name. If the URL has no
    // slash, npos + 1 wraps to 0 and the prefix is empty.
    const std::string url = versionsUrl.substr(0, versionsUrl.rfind('/') + 1) + engine::AssetPackage::kManifestName;
    const std::string label = "manifest " + url;
    // No stop flag is passed, so StopHotUpdate does not cut this request short; the size limit
    // still applies.
    auto fetchedTask = Fetch(url, nullptr, DownloadLimits::Settings().manifestMaxBytes);
    auto fetched = co_await fetchedTask;
    if (!fetched || !fetched->succeeded()) {
        const std::string why = !fetched                   ? "not fetched"
                                : fetched->error().empty() ? "status " + std::to_string(fetched->responseCode())
                                                           : fetched->error();
        co_return label + ": " + why;
    }
    const std::string text = Body(*fetched);
    std::string error;
    const auto manifest = engine::AssetPackage::ParseManifest(text, label, error);
    if (!manifest) co_return error;
    // The manifest must describe the newest version of the list. This refuses a pair taken from
    // two releases, for example while the server's files are being replaced.
    if (manifest->version != versions.back())
        co_return label + ": version " + manifest->version + " is not " + versions.back();
    // Files already in place are left out, so a run that was cut short fetches only what is still
    // lacking.
    std::vector<engine::PackageFile> missing;
    for (const auto& f : manifest->files)
        if (!InPlace(f)) missing.push_back(f);
    if (!missing.empty()) {
        auto batch = engine::AssetPackage::DownloadFiles(missing, filesAddress);
        while (!batch->isDone()) {
            if (progress) progress(batch->progress());
            co_await CoScheduler::YieldTask();
        }
        // The loop ends without reporting the last step, so the final progress is passed on here,
        // for a failed batch too.
        if (progress) progress(batch->progress());
        if (!batch->succeeded()) {
            std::string why;
            for (const auto& [name, reason] : batch->failed()) why += (why.empty() ? "" : "; ") + name + ": " + reason;
            co_return "the files of " + versions.back() + " did not arrive: " + why;
        }
    } else if (progress) {
        progress(1);  // all in place already
    }
    // A fresh install has no download folder yet.
    const std::string folder = engine::AssetPackage::downloadFolder();
    std::error_code ec;
    // create_directories returns false for a folder that already exists, so the error code is
    // tested and not the return value.
    if (std::filesystem::create_directories(folder, ec); ec)
        co_return "cannot make the download folder " + folder + ": " + ec.message();
    if (!engine::AtomicFileWriter::WriteFile(folder + "/" + engine::AssetPackage::kManifestName, text, &error))
        co_return "cannot store the manifest: " + error;
    // One version per line, the form ParseVersions reads.
    std::string list;
    for (const auto& v : versions) list += v + "\n";
    if (!engine::AtomicFileWriter::WriteFile(folder + "/" + engine::AssetPackage::kVersionListName, list, &error))
        co_return "cannot store the version list: " + error;
    co_return std::string();
}

// Returns null only when the stop flag was raised during the wait. A failed request is returned as
// it is, so callers must test succeeded() as well.
Task<std::shared_ptr<engine::WebRequest>> HotUpdateController::Fetch(std::string url, std::shared_ptr<bool> stopped,
                                                                     int64_t maxBytes) {
    auto request = engine::WebRequest::Get(std::move(url));
    request->SetMaxBodyBytes(maxBytes);
    request->Send();
    while (!request->isDone()) {
        // The flag is looked at only while the request is open; a stop after its last poll still
        // yields a request, which is why CheckHotUpdate tests the flag again.
        if (stopped && *stopped) {
            request->Abort();
            co_return nullptr;
        }
        co_await CoScheduler::YieldTask();
    }
    co_return request;
}

// This step is optional: on a failed request, an empty body or bad JSON the former configuration
// stays and the check goes on.
Task<void> HotUpdateController::DownloadAppGlobalConfig() {
    if (_request) _request->Abort();
    // The parts are joined directly, so RequestUrl has to end with a slash.
    const std::string url = AppConfig::Instance().RequestUrl() +
                            AssetBundleMgr::AssetBundleUtility::GetPlatformName().value_or("") + "/" +
                            AppGlobalConfigName;
    ZBDebug::Log("HotUpdate 下载AppGlobalConfig url = " + url);
    auto stopped = _hotUpdateCo;
    _request = engine::WebRequest::Get(url);
    // StopHotUpdate resets _request, so the loop works on its own reference, which keeps the
    // request valid over the waits.
    auto request = _request;
    request->Send();
    while (!request->isDone()) {
        if (!stopped || *stopped) co_return;
        co_await CoScheduler::YieldTask();
    }
    const std::string body = request->succeeded() ? Body(*request) : std::string();
    ZBDebug::Log("HotUpdate 下载AppGlobalConfig完成 error = " + request->error() + ", text = " + body);
    if (!request->succeeded() || body.empty()) co_return;
    // With exceptions switched off, a text that is not JSON gives a discarded value, which fails
    // the object test below.
    auto j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object()) co_return;
    // Starts from the current values, so a field that is absent or not a string keeps what it had.
    AppGlobalConfig next = _appGlobalConfig;
    if (j.contains("hintVersion") && j["hintVersion"].is_string()) next.hintVersion = j["hintVersion"].get<std::string>();
    if (j.contains("constraintVersion") && j["constraintVersion"].is_string())
        next.constraintVersion = j["constraintVersion"].get<std::string>();
    _appGlobalConfig = std::move(next);
}

// The result is empty both when there is nothing to update and when the update is complete; any
// other text is the reason it did not go through.
Task<void> HotUpdateController::CheckHotUpdate(ResultCallback resultCallback, ProgressCallback progressCallback) {
    // Started without StartHotUpdate, the check makes its own flag, so that StopHotUpdate can
    // still reach it.
    auto stopped = _hotUpdateCo ? _hotUpdateCo : std::make_shared<bool>(false);
    if (!_hotUpdateCo) _hotUpdateCo = stopped;
    // Ends the check once: the handle is cleared and the caller told, unless stopped.
    auto end = [this, stopped, resultCallback](const std::string& result) {
        if (*stopped) return;
        // Cleared before the callback, so the check already counts as finished when the caller
        // hears of it.
        _hotUpdateCo.reset();
        _downloading = false;
        _stopDownload = nullptr;
        if (resultCallback) resultCallback(result);
    };
    try {
        auto downloadAppGlobalConfig = DownloadAppGlobalConfig();
        co_await downloadAppGlobalConfig;
        if (*stopped) co_return;
        const std::string infoUrl = _source.updateInfoUrl ? _source.updateInfoUrl() : std::string();
        ZBDebug::Log("HotUpdate 当前获取updateinfo文件路径： " + infoUrl);
        auto infoRequestTask = Fetch(infoUrl, stopped, DownloadLimits::Settings().updateInfoMaxBytes);
        auto infoRequest = co_await infoRequestTask;
        if (*stopped || !infoRequest) co_return;
        ZBDebug::Log("HotUpdate 获取更新信息完成");
        std::optional<PackageUpdateInfo> info;
        // A failed request and an unusable document are treated alike: info stays empty and the
        // check ends with the same error.
        if (infoRequest->succeeded()) info = ParseUpdateInfo(Body(*infoRequest), infoUrl);
        if (!info) {
            ZBDebug::Log("HotUpdate 获取更新信息失败");
            end("Get updateinfo error");
            co_return;
        }
        ZBDebug::Log("HotUpdate 获取更新信息成功");
        const std::string player = _source.playerAssetsVersion ? _source.playerAssetsVersion() : std::string();
        // After an update in this run the stored version replaces the player's. Once 1.4.3 is in,
        // a document that still says 1.4.3 is no longer newer and the update is not repeated.
        const std::string local = _updatedVersion.empty() ? player : _updatedVersion;
        _updateInfo = info;
        ZBDebug::Log("HotUpdate playerVersion: " + player);
        ZBDebug::Log("HotUpdate local updateVersion: " + local);
        ZBDebug::Log("HotUpdate updateVersion source: " + info->version);
        LogParsedVersions(local, info->version,
                          _source.currentVersions ? _source.currentVersions() : std::vector<std::string>{});
        if (!IsNewerBuild(local, info->version)) {
            ZBDebug::Log("HotUpdate 热更新大版本号不一致");
            end("");
            co_return;
        }
        ZBDebug::Log(Global::StringFormat::Format("HotUpdate 当前版本grayRelease: {0}", {info->grayRelease}));
        int groupId = 0;
        // Asked only after the build test, so a device draws and saves its group when there is an
        // update to decide on.
        if (!InGray(info->grayRelease, groupId)) {
            const std::string text = Global::StringFormat::Format("HotUpdate 当前版本groupId: {0}, 灰度测试未通过, 不进行热更新!", {groupId});
            ZBDebug::Log(text);
            SendMessage(text);
            end("Gray test not pass");
            co_return;
        }
        const std::string passed = Global::StringFormat::Format("HotUpdate 当前版本groupId: {0}, 灰度测试通过, 继续热更新流程!", {groupId});
        ZBDebug::Log(passed);
        SendMessage(passed);
        auto listRequestTask = Fetch(info->versionsUrl, stopped, DownloadLimits::Settings().versionListMaxBytes);
        auto listRequest = co_await listRequestTask;
        if (*stopped || !listRequest) co_return;
        if (!listRequest->succeeded()) {
            end(listRequest->error().empty() ? "status " + std::to_string(listRequest->responseCode())
                                             : listRequest->error());
            co_return;
        }
        _versions = ParseVersions(Body(*listRequest));
        ZBDebug::Log("HotUpdate serverAssetsVersion: " + (_versions.empty() ? std::string() : _versions.back()));
        // A higher build in the update info is not enough; the resource list must also end in a
        // newer version than the current one.
        const auto current = _source.currentVersions ? _source.currentVersions() : std::vector<std::string>{};
        if (!NewerList(_versions, current)) {
            ZBDebug::Log("HotUpdate 不存在热更新新的资源版本");
            end("");
            co_return;
        }
        const int n = _hotUpdateCounter++;
        const std::string begin = Global::StringFormat::Format("开始热更 {0} currVersion = {1}, newVersion = {2}", {n, local, info->version});
        ZBDebug::Log("HotUpdate " + begin);
        SendMessage(begin);
        const auto modules = _source.downloadedModules ? _source.downloadedModules() : std::vector<std::string>{};
        ZBDebug::Log("HotUpdate 当前需检测热更DLC packs个数  " + std::to_string(modules.size()));
        if (!_source.downloadModules) {
            end("no module downloader");
            co_return;
        }
        // Shared with the download's callback, which may still fire after this coroutine has
        // ended. The optional separates "not finished" from the empty text that means success.
        auto finished = std::make_shared<std::optional<std::string>>();
        _downloading = true;
        // The callback may run before downloadModules returns; the loop below then does not wait
        // at all.
        _stopDownload = _source.downloadModules(modules, _versions, progressCallback,
                                                [finished](const std::string& error) { *finished = error; });
        while (!finished->has_value()) {
            if (*stopped) co_return;
            co_await CoScheduler::YieldTask();
        }
        // A stop can itself make the download report, which ends the loop by its condition and not
        // by the test inside it, so the flag is tested once more.
        if (*stopped) co_return;
        const std::string error = **finished;
        if (error.empty()) {
            ZBDebug::Log(Global::StringFormat::Format("HotUpdate {0} 热更新完成", {n}));
            SendMessage(Global::StringFormat::Format("{0} 热更新完成", {n}));
            // The new version counts only once it is stored whole.
            std::string saveError;
            if (_source.saveVersions) {
                auto save = _source.saveVersions(info->versionsUrl, _versions);
                saveError = co_await save;
            }
            if (*stopped) co_return;
            if (!saveError.empty()) {
                ZBDebug::LogError("HotUpdate " + saveError);
                end(saveError);
                co_return;
            }
            // Set only after the save went through. After a failed download or save the old value
            // stands, and the next check tries the same version again.
            _updatedVersion = info->version;
            AppConfig::UpdateAppVersionConfig(AppConfig::HotUpdatedAppVersion(info->version));
            end("");
        } else {
            const std::string text = Global::StringFormat::Format("HotUpdate {0} 热更新完成 error = {1}", {n, error});
            ZBDebug::Log(text);
            SendMessage(text);
            end(error);
        }
    } catch (const std::exception& e) {
        // An exception from a source callback or an awaited step becomes the result text, so the
        // caller still gets an answer and the handle is cleared for the next start.
        end(e.what());
    }
}
