/*
 * Owns the version tables of an update run and answers what content exists, in which state, and
 * where it is fetched from. Init reads the local version text and ResolveDecryptedVersionData
 * turns it into rows by name and name lists by group; server and next-version tables arrive
 * through the setters. Hash tables are derived from the name tables on first use and dropped when
 * their source is replaced. Rows are shared between tables, so a state set through one lookup
 * shows in the others. Update drives the queue and the routines once per call.
 */
#include "startup/update/update_manager.h"

#include "startup/update/module_download_engine.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "content/bundles/asset_bundle_utility.h"
#include "engine/application.h"
#include "engine/player_prefs.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/web_request.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/sys_config.h"
#include "startup/config/app_config.h"
#include "startup/update/asset_bundle_update.h"
#include "startup/update/md5_file.h"

namespace {

// Keeping the pointer in a function lets InstanceIfAlive look without creating a manager and
// ResetForTests destroy it so that the next GetInstance builds a new one.
std::unique_ptr<UpdateManager>& UpdateManagerSlot() {
    static std::unique_ptr<UpdateManager> instance;
    return instance;
}

std::string PlatformName() { return AssetBundleMgr::AssetBundleUtility::GetPlatformName().value_or(""); }

// Puts exactly one slash between the two when base ends in one or none: "a" and "a/" with
// "Bundles/" both give "a/Bundles/".
std::string JoinPart(const std::string& base, const char* part) {
    return base + (!base.empty() && base.back() == '/' ? "" : "/") + part;
}

// Writes the corrected value back, so callers may simply step the index. With three entries 3
// becomes 0 and -1 becomes 2. count must be above zero.
int Wrap(int& index, size_t count) {
    if (index >= static_cast<int>(count)) index = 0;
    if (index < 0) index = static_cast<int>(count) - 1;
    return index;
}

}  // namespace

UpdateManager& UpdateManager::GetInstance() {
    auto& slot = UpdateManagerSlot();
    if (!slot) slot.reset(new UpdateManager());
    return *slot;
}

// Null when no manager exists, for callers that must not bring one to life.
UpdateManager* UpdateManager::InstanceIfAlive() { return UpdateManagerSlot().get(); }

void UpdateManager::ResetForTests() {
    UpdateManagerSlot().reset();
    // The queue lives outside the manager and would otherwise carry its entries into the next
    // instance.
    UpdateQueue().clear();
}

void UpdateManager::Update() {
    StartQueuedUpdate();
    runner_.Update();
}

UpdateManager::~UpdateManager() {
    // Routines stop while the members they may use still exist, since members are destroyed only
    // after this body.
    runner_.StopAllCoroutines();
    if (bundleUpdate_) bundleUpdate_->Clear();
}

// Created on first use, so the manager also works before Init. The object receives the address
// valid at that moment; later moves are announced by ChangeResAddress.
AssetBundleUpdate& UpdateManager::bundleUpdate() {
    if (!bundleUpdate_) {
        if (options_.LocalAssetBundlePath.empty())
            options_.LocalAssetBundlePath = engine::Application::persistentDataPath() + "/Patches";
        bundleUpdate_ = std::make_unique<AssetBundleUpdate>(options_);
        bundleUpdate_->SetSourceAssetBundleURL(GetResAddress());
        if (!options_.Version.empty()) bundleUpdate_->m_localAppVer = options_.Version;
    }
    return *bundleUpdate_;
}

// Returns false with the reason in error when the version text cannot be parsed. LocalVersion may
// then hold the rows read before the bad line, so the caller must not go on with it.
bool UpdateManager::Init(const UpdateOptions& options, std::string* error) {
    // A fixed registry: the discovery is a sort of a few entries, so it runs
    // here rather than on a worker thread.
    UpdateFlowsHotFix();
    // Stored before bundleUpdate() runs, because that reads options_.
    options_ = options;
    // The content module manager downloads through this manager from now on.
    AssetBundleMgr::InstallModuleDownloads();
    if (options_.LocalAssetBundlePath.empty())
        options_.LocalAssetBundlePath = engine::Application::persistentDataPath() + "/Patches";
    // Without the reset, bundleUpdate() would return the existing object with its old options.
    bundleUpdate_.reset();
    bundleUpdate();
    auto& config = AppConfig::Instance();
    const std::string path = options_.LocalAssetBundlePath + "/" + VersionFileName(config.ResVer());
    std::string text;
    std::error_code ec;
    // A failed check reads as "no file" and leads to the packaged text below.
    if (std::filesystem::exists(path, ec)) {
        if (ZBDebug::EnableLog) ZBDebug::Log("UpdateLogic - Load: " + path);
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream all;
            all << in.rdbuf();
            text = all.str();
        } else {
            ZBDebug::LogError("UpdateLogic - Load: " + path + ", cannot be read");
        }
    }
    // Covers a missing, unreadable or empty file alike. With package version 12 the resource is
    // "Version12"; if that is absent too, the text stays empty and parsing fails for having fewer
    // than two lines.
    if (text.empty())
        text = engine::Resources::LoadText("Version" + std::to_string(config.m_packageResVer)).value_or("");
    ZBDebug::Log("UpdateLogic - Load: localVersionJson = " + text);
    std::string versionID, failure;
    if (!ResolveDecryptedVersionData(text, DLCDepListName, LocalVersion, LocalDLC, HotPatchFileName, versionID,
                                     failure)) {
        if (error) *error = failure;
        return false;
    }
    // The rows were just replaced, so a hash table built from the former ones no longer fits.
    LocalHashVersion.reset();
    return true;
}

// Line one is the version, line two the patch name, and each content row has name, hash, size and
// groups separated by tabs. A row sized "120" with groups "base|ui" is stored once by name and
// listed under both groups. Existing tables are refilled in place, so other holders of these
// pointers see the new content.
bool UpdateManager::ResolveDecryptedVersionData(const std::string& text, std::string& dlcDepListName,
                                                std::shared_ptr<NameTable>& assetBundleInfos,
                                                std::shared_ptr<GroupTable>& dlcInfos, std::string& csPatchName,
                                                std::string& versionID, std::string& error) {
    if (assetBundleInfos)
        assetBundleInfos->clear();
    else
        assetBundleInfos = std::make_shared<NameTable>();
    if (dlcInfos)
        dlcInfos->clear();
    else
        dlcInfos = std::make_shared<GroupTable>();
    dlcDepListName.clear();
    error.clear();
    // Ends the parse at the first bad row. Rows stored earlier stay in the tables, so the return
    // value decides whether they may be used.
    auto fail = [&](const std::string& why) {
        error = "解析版本信息失败:" + why;
        versionID = "0.0.0";
        ZBDebug::LogError("UpdateLogic - Download: " + error);
        return false;
    };
    std::string clean;
    clean.reserve(text.size());
    // With "\r\n" line ends the "\r" would otherwise stick to the version, the patch name and the
    // last group of each row.
    for (char c : text)
        if (c != '\r') clean += c;
    const auto lines = SplitText(clean, '\n');
    // "1.0.0" alone is one line and fails; "1.0.0\n" splits into two and passes with an empty
    // patch name.
    if (lines.size() < 2) return fail("the version text has fewer than two lines");
    versionID = lines[0];
    csPatchName = lines[1];
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto fields = SplitText(lines[i], '\t');
        // Skips the two head lines, which normally have no tabs, and the empty part after a final
        // line break. Shorter rows are passed over without an error.
        if (fields.size() < 4) continue;
        const std::string where = "line " + std::to_string(i + 1) + " (" + fields[0] + ")";
        auto row = std::make_shared<RES_ITEM_DATA>();
        row->resName = fields[0];
        row->resHash = fields[1];
        // Checked before the row enters a table, so a refused name cannot be found by later
        // lookups.
        if (!IsContainedRelativePath(row->resName)) return fail(where + ": the name leaves the download folder");
        if (!IsMd5Text(row->resHash)) return fail(where + ": the hash is not 32 hex digits");
        const std::string& size = fields[2];
        const bool negative = !size.empty() && size[0] == '-';
        // std::stoll alone would take "12abc" as 12 and accept leading spaces. Here "", "-" and
        // "12abc" are refused, while "-5" is allowed.
        if (size.size() == (negative ? 1u : 0u) ||
            !std::all_of(size.begin() + (negative ? 1 : 0), size.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return fail(where + ": the size is not a number");
        try {
            const long long v = std::stoll(size);
            // 3000000000 fits a long long but not the 32-bit field. It ends in the same handler as
            // a number too long for std::stoll.
            if (v < INT32_MIN || v > INT32_MAX) throw std::out_of_range(size);
            row->resSize = static_cast<int32_t>(v);
        } catch (const std::exception&) {
            return fail(where + ": the size is out of range");
        }
        row->resGroupList = RES_ITEM_DATA::ParseResGroupList(fields[3]);
        // Matches anywhere in the name; with several such rows the last one is kept.
        if (row->resName.find("dependencies") != std::string::npos) {
            dlcDepListName = row->resName;
            ZBDebug::Log("UpdateLogic - Download: DLCDepListName = " + dlcDepListName);
        }
        // emplace would quietly keep the first row of a repeated name, so the whole text is
        // refused instead.
        if (assetBundleInfos->count(row->resName)) return fail(where + ": the name is repeated");
        assetBundleInfos->emplace(row->resName, row);
        for (const auto& group : row->resGroupList) {
            auto& names = (*dlcInfos)[group];
            // A row with groups "ui|ui" is listed once under "ui". Names keep the order of the
            // text.
            if (std::find(names.begin(), names.end(), row->resName) == names.end()) names.push_back(row->resName);
        }
    }
    return true;
}

// Names with equal hashes share one entry and the later row takes it, so this table can be smaller
// than the name table.
std::shared_ptr<HashTable> UpdateManager::HashOf(const NameTable& names) {
    auto table = std::make_shared<HashTable>();
    for (const auto& [name, row] : names) (*table)[row->resHash] = row;
    return table;
}

// The server table wins over the local one as soon as it is set, even if it is empty. Missing hash
// tables are built on the way.
NameTable& UpdateManager::GetCurrentVersion() {
    if (LocalVersion && !LocalHashVersion) LocalHashVersion = HashOf(*LocalVersion);
    if (ServerVersion && !ServerHashVersion) ServerHashVersion = HashOf(*ServerVersion);
    if (ServerVersion) return *ServerVersion;
    if (LocalVersion) return *LocalVersion;
    ZBDebug::LogError("UpdateLogic - Download: 无currentserverversion");
    static NameTable empty;
    // Callers get a writable reference, so anything an earlier caller put in is removed first.
    empty.clear();
    return empty;
}

HashTable& UpdateManager::GetCurrentHashVersion() {
    if (LocalVersion && !LocalHashVersion) LocalHashVersion = HashOf(*LocalVersion);
    if (ServerVersion && !ServerHashVersion) ServerHashVersion = HashOf(*ServerVersion);
    if (ServerHashVersion) return *ServerHashVersion;
    if (LocalHashVersion) return *LocalHashVersion;
    ZBDebug::LogError("UpdateLogic - Download: 无currentServerHashVersion");
    static HashTable empty;
    empty.clear();
    return empty;
}

// Having no next version is a normal case: an empty table is created and kept, so the message is
// not repeated on each call.
NameTable& UpdateManager::GetNextVersion() {
    if (!NextServerVersion) {
        ZBDebug::Log("UpdateLogic - Download: 无nextserverversion");
        NextServerVersion = std::make_shared<NameTable>();
    }
    if (!NextServerHashVersion) NextServerHashVersion = HashOf(*NextServerVersion);
    return *NextServerVersion;
}

HashTable& UpdateManager::GetNextHashVersion() {
    if (!NextServerHashVersion) {
        if (NextServerVersion) {
            NextServerHashVersion = HashOf(*NextServerVersion);
        } else {
            ZBDebug::Log("UpdateLogic - Download: 无nextServerHashVersion");
            NextServerHashVersion = std::make_shared<HashTable>();
        }
    }
    return *NextServerHashVersion;
}

GroupTable& UpdateManager::GetCurrentDLC() {
    if (ServerDLC) return *ServerDLC;
    if (!LocalDLC) LocalDLC = std::make_shared<GroupTable>();
    return *LocalDLC;
}

GroupTable& UpdateManager::GetNextDlc() {
    if (!NextServerDLC) NextServerDLC = std::make_shared<GroupTable>();
    return *NextServerDLC;
}

// Null rows make GetCurrentVersion fall back to the local table. References obtained earlier from
// the getters must not be used after this, as the old table may be freed.
void UpdateManager::SetServerVersion(std::shared_ptr<NameTable> rows, std::shared_ptr<GroupTable> groups) {
    ServerVersion = std::move(rows);
    ServerDLC = std::move(groups);
    ServerHashVersion.reset();
}

void UpdateManager::SetNextServerVersion(std::shared_ptr<NameTable> rows, std::shared_ptr<GroupTable> groups) {
    NextServerVersion = std::move(rows);
    NextServerDLC = std::move(groups);
    // Dropped with its source; GetNextHashVersion rebuilds it from the new rows.
    NextServerHashVersion.reset();
}

// Refills the table from the current version with the same shared rows, so later state changes
// show here too. If two entries carry one resName, the first stays.
void UpdateManager::ResolveResourceVersion() {
    if (!ResourceVersion) ResourceVersion = std::make_shared<NameTable>();
    ResourceVersion->clear();
    for (const auto& [name, row] : GetCurrentVersion()) {
        if (ResourceVersion->count(row->resName)) {
            ZBDebug::LogError("UpdateLogic - Download: 发现重复Key: " + row->resName);
            continue;
        }
        ResourceVersion->emplace(row->resName, row);
    }
    if (ResourceVersion->empty()) ZBDebug::LogError("UpdateLogic - Download: 无currentresourceversion");
}

// NeedDownload without force is accepted only by a row in state None, so a row that is
// Downloading, Downloaded or Exist is not queued again. Other states are written without that
// check, and the repair mark changes even when the state does not.
void UpdateManager::ApplyState(RES_ITEM_DATA& row, ResState resState, bool repair, bool force) {
    row.isRepair = repair;
    if (resState == ResState::NeedDownload && !force && row.state != ResState::None) return;
    row.state = resState;
}

// Names and hashes are looked up as the tables keep them.
namespace {
std::string LowerAscii(std::string text) {
    // Changes only the bytes A to Z, independent of locale, so the bytes of UTF-8 names stay
    // whole.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// The lower-case key first, as callers may spell a name or hash in any case;
// then the key as given, so a row written with capitals is still reachable.
template <class Table>
typename Table::mapped_type FindRow(std::initializer_list<Table*> tables, const std::string& key) {
    const std::string lower = LowerAscii(key);
    for (const std::string* k : {&lower, &key}) {
        for (Table* table : tables)
            if (auto it = table->find(*k); it != table->end()) return it->second;
        // A key without capitals would only repeat the same lookups.
        if (lower == key) break;
    }
    return {};
}
}  // namespace

void UpdateManager::SetServerVersionState(const std::string& resName, ResState resState, bool repair, bool force) {
    // The current version is searched first; when both versions list the name, only its row
    // changes.
    if (auto row = FindRow<NameTable>({&GetCurrentVersion(), &GetNextVersion()}, resName)) {
        ApplyState(*row, resState, repair, force);
        return;
    }
    ZBDebug::Log("UpdateLogic - Download: 无version信息 = " + resName);
}

void UpdateManager::SetServerVersionHashState(const std::string& resHash, ResState resState, bool repair,
                                              bool force) {
    if (auto row = FindRow<HashTable>({&GetCurrentHashVersion(), &GetNextHashVersion()}, resHash)) {
        ApplyState(*row, resState, repair, force);
        return;
    }
    ZBDebug::Log("UpdateLogic - Download: 无version信息 = " + resHash);
}

void UpdateManager::SetDLCState(const std::string& dlc, ResState resState, bool isRepair) {
    for (GroupTable* groups : {&GetCurrentDLC(), &GetNextDlc()}) {
        auto it = groups->find(dlc);
        if (it == groups->end()) continue;
        // Iterates over a copy, so the loop does not depend on the group table staying unchanged
        // while states are set.
        const auto names = it->second;
        // force is false, so marking a group NeedDownload leaves its finished files alone.
        for (const auto& name : names) SetServerVersionState(name, resState, isRepair, false);
    }
}

// Returns unfinished rows to None, the only state from which ApplyState accepts NeedDownload
// without force. Downloaded and Exist are kept.
void UpdateManager::ResetState() {
    for (NameTable* table : {&GetCurrentVersion(), &GetNextVersion()})
        for (auto& [name, row] : *table)
            if (row->state == ResState::NeedDownload || row->state == ResState::Downloading) row->state = ResState::None;
}

bool UpdateManager::IsNewResVer() {
    auto& config = AppConfig::Instance();
    // Any difference counts, including a lower number than the packaged one.
    return config.ResVer() != config.m_packageResVer;
}

// Gives exactly length parts, filling missing or empty ones with "0" and cutting extra ones: for
// length 3, "1.2" becomes "1.2.0" and "1..3.4" becomes "1.0.3".
std::string UpdateManager::SplitVersion(const std::string& version, int length) {
    const auto parts = SplitText(version, '.');
    std::string out;
    for (int i = 0; i < length; ++i) {
        if (i) out += ".";
        out += i < static_cast<int>(parts.size()) && !parts[static_cast<size_t>(i)].empty()
                   ? parts[static_cast<size_t>(i)]
                   : "0";
    }
    return out;
}

std::string UpdateManager::GetResAddress() {
    auto& config = AppConfig::Instance();
    const auto& url = config.Url();
    if (!url || url->cdns.empty()) {
        const std::string addr = JoinPart(config.RequestUrl(), "Bundles/") + PlatformName();
        if (ZBDebug::EnableLog) ZBDebug::Log("UpdateManager - GetResAddress addr = " + addr);
        return addr;
    }
    // Brings the stored index back into range after ChangeResAddress: with two entries, 1 steps to
    // 2 and is read here as 0.
    const int index = Wrap(_curResAddressIndex, url->cdns.size());
    const std::string addr = JoinPart(url->cdns[static_cast<size_t>(index)], "Bundles/") + PlatformName();
    if (ZBDebug::EnableLog)
        ZBDebug::Log("UpdateManager - GetResAddress addr = " + addr + ", _curResAddressIndex = " + std::to_string(index));
    return addr;
}

void UpdateManager::ChangeResAddress() {
    // Only steps the index; GetResAddress wraps it, since the address list may have changed length
    // by then.
    ++_curResAddressIndex;
    if (resAddressChanged_) resAddressChanged_(GetResAddress());
}

std::string UpdateManager::GetVersionUrl() {
    auto& config = AppConfig::Instance();
    const auto& url = config.Url();
    if (url && !url->urls.empty()) {
        // Uses an index of its own, so failures of a content address do not move the version
        // address.
        const int index = Wrap(_curVersionUrlIndex, url->urls.size());
        return JoinPart(url->urls[static_cast<size_t>(index)], "ServerData") + "/" + PlatformName() + "/" +
               config.ServerChannel();
    }
    return JoinPart(config.RequestUrl(), "ServerData/") + PlatformName() + "/" + config.ServerChannel();
}

bool UpdateManager::InGray(float& grayRelease, int& groupId) {
    auto& config = AppConfig::Instance();
    groupId = _groupId;
    grayRelease = config.GrayRelease();
    // The decision holds until the app version or NextResVer changes.
    if (_inGray && _appVer == config.AppVer() && _resNextVer == config.NextResVer) return *_inGray;
    const std::string key = config.AppVer() + "." + std::to_string(config.ResVer());
    if (!engine::PlayerPrefs::HasKey(GrayReleaseVersion) || engine::PlayerPrefs::GetString(GrayReleaseVersion) != key) {
        engine::PlayerPrefs::SetString(GrayReleaseVersion, key);
        int drawn;
        if (groupIdSource_) {
            drawn = groupIdSource_();
        } else {
            std::random_device device;
            // Both ends of the distribution are included, hence the minus one.
            drawn = std::uniform_int_distribution<int>(0, MaxGrayReleaseGroupsCount - 1)(device);
        }
        engine::PlayerPrefs::SetInt(GrayReleaseGroupId, drawn);
    }
    _groupId = engine::PlayerPrefs::GetInt(GrayReleaseGroupId);
    bool decision;
    if (Core::SysConfig::IsDebugMode()) {
        decision = true;
    } else if (grayRelease <= 0) {
        // Needs its own branch: group 0 has share 0 and would pass the comparison below even at a
        // release of 0.
        decision = false;
    } else {
        // The cast forces a fractional result; integer division would give 0 for every group below
        // the maximum. A release of 1 admits all groups.
        const float share = std::clamp(static_cast<float>(_groupId) / MaxGrayReleaseGroupsCount, 0.f, 1.f);
        decision = share <= grayRelease;
    }
    _inGray = decision;
    _resNextVer = config.NextResVer;
    _appVer = config.AppVer();
    ZBDebug::Log("UpdateLogic - InGray = " + std::string(decision ? "True" : "False") + ", id = " +
                 std::to_string(_groupId) + ", release = " + std::to_string(grayRelease) + ", resVer = " + key);
    return decision;
}

// The arguments are taken by value because the routine goes on after the call, when references to
// temporaries would be dead. When the request ends, at most one callback runs; a routine stopped
// earlier runs neither.
Framework::Tasks::Routine UpdateManager::OnConnectHttps(std::string connectURL, std::string userData,
                                                        std::function<void(const std::string&)> successCallback,
                                                        std::function<void(const std::string&, long)> errorCallback) {
    std::shared_ptr<engine::WebRequest> request;
    if (userData.empty()) {
        ZBDebug::Log("UpdateLogic - Download: http request url = " + connectURL + ", " +
                     std::to_string(engine::Time::time()));
        request = engine::WebRequest::Get(connectURL);
    } else {
        ZBDebug::Log("UpdateLogic - Download: http request url = " + connectURL + ", data = " + userData + ", " +
                     std::to_string(engine::Time::time()));
        request = engine::WebRequest::Post(connectURL, std::vector<uint8_t>(userData.begin(), userData.end()),
                                           {{"Content-Type", "application/x-www-form-urlencoded"}});
    }
    // The wait below has no limit of its own and relies on these timeouts to end, so they are set
    // before sending.
    request->SetTimeouts(kHttpsConnectTimeoutMs, kHttpsTimeoutMs);
    request->Send();
    while (!request->isDone()) co_yield nullptr;
    if (!request->succeeded()) {
        ZBDebug::Log("UpdateLogic - Download: Error = " + connectURL + ", " + request->error() + ", " +
                     std::to_string(engine::Time::time()));
        if (errorCallback) errorCallback(request->error(), request->responseCode());
    } else if (successCallback) {
        successCallback(std::string(request->data().begin(), request->data().end()));
    }
}
