/*
 * Builds the one shared configuration from the packaged document and the copy in the persistent
 * folder, and writes later changes back to that copy. Construction reads the packaged text first,
 * lets LoadAppExternalConfig choose between the two, and then registers the object with Config and
 * VersionControl; destruction withdraws both. An update asks VersionControl for the next resource
 * version and saves a new document, while the versions of the running one stay as they are until
 * the next start reads the file. The holder's mutex covers creating, finding and resetting the
 * instance, but not its fields.
 */
#include "startup/config/app_config.h"

#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/resources.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"

using startup_json::FieldError;
using startup_json::Json;
using startup_json::Member;
using startup_json::Read;

namespace {
// Never destroyed at exit: the configuration outlives every static that might
// still read it while the process ends; tests reset it explicitly.
struct Holder {
    std::mutex mutex;
    std::unique_ptr<AppConfig> instance;
};
Holder& H() {
    static Holder* h = new Holder;
    return *h;
}

std::string PersistentFile(const char* name) { return engine::Application::persistentDataPath() + "/" + name; }

// The switches a build decides: never taken from the user-writable stored copy.
void KeepBuildSwitches(AppConfigObject& stored, const AppConfigObject& packaged) {
    // A stored copy that says debug is on still loads as off when the package says off. These
    // members are written to the file too, but their stored values have no effect on the next
    // load.
    stored.debug = packaged.debug;
    stored.gm = packaged.gm;
    stored.lightGm = packaged.lightGm;
    stored.testGame = packaged.testGame;
    stored.paySandbox = packaged.paySandbox;
    stored.runtimeEnv = packaged.runtimeEnv;
    stored.sslCertificateServerName = packaged.sslCertificateServerName;
}
}  // namespace

// The member names must match those in FromJsonText; a field added to only one of the two is lost
// between saving and loading.
std::string AppConfigObject::ToJsonText() const {
    Json j = Json::object();
    j["appVer"] = appVer;
    j["resVer"] = resVer;
    j["streamingAssetsPackSize"] = streamingAssetsPackSize;
    j["requestUrl"] = requestUrl;
    j["channel"] = channel;
    j["url"] = url ? url->ToJson() : Json(nullptr);
    j["csPatchName"] = csPatchName;
    j["sslCertificateServerName"] = sslCertificateServerName;
    j["connectionType"] = connectionType;
    j["runtimeEnv"] = runtimeEnv;
    j["usePAD"] = usePAD;
    j["appVersion"] = appVersion;
    j["resVersion"] = resVersion;
    j["branch"] = branch;
    j["checkForUpdates"] = checkForUpdates;
    j["debug"] = debug;
    j["gm"] = gm;
    j["lightGm"] = lightGm;
    j["testGame"] = testGame;
    j["paySandbox"] = paySandbox;
    return j.dump();
}

AppConfigObject AppConfigObject::FromJsonText(const std::string& text) {
    const Json j = startup_json::Parse(text);
    // Valid JSON of another kind, such as a list, is refused here before any member is read.
    if (!j.is_object()) throw FieldError("document: expected an object");
    AppConfigObject o;
    const std::string p;
    Read(j, "appVer", p, o.appVer);
    Read(j, "resVer", p, o.resVer);
    Read(j, "streamingAssetsPackSize", p, o.streamingAssetsPackSize);
    Read(j, "requestUrl", p, o.requestUrl);
    Read(j, "channel", p, o.channel);
    if (const Json* u = Member(j, "url", p)) o.url = URLObject::FromJson(*u, "url");
    Read(j, "csPatchName", p, o.csPatchName);
    Read(j, "sslCertificateServerName", p, o.sslCertificateServerName);
    Read(j, "connectionType", p, o.connectionType);
    Read(j, "runtimeEnv", p, o.runtimeEnv);
    Read(j, "usePAD", p, o.usePAD);
    Read(j, "appVersion", p, o.appVersion);
    Read(j, "resVersion", p, o.resVersion);
    Read(j, "branch", p, o.branch);
    Read(j, "checkForUpdates", p, o.checkForUpdates);
    Read(j, "debug", p, o.debug);
    Read(j, "gm", p, o.gm);
    Read(j, "lightGm", p, o.lightGm);
    Read(j, "testGame", p, o.testGame);
    Read(j, "paySandbox", p, o.paySandbox);
    return o;
}

// The constructor runs while the mutex is held, so nothing it calls may come back to Instance(),
// or the thread would block on itself. If the constructor throws, the holder stays empty and the
// next call tries again.
AppConfig& AppConfig::Instance() {
    std::lock_guard<std::mutex> lock(H().mutex);
    if (!H().instance) H().instance.reset(new AppConfig());
    return *H().instance;
}

// An existing instance is not enough: the constructor leaves IsInited false, so it has to be set
// from outside before this answers true.
bool AppConfig::Inited() {
    std::lock_guard<std::mutex> lock(H().mutex);
    return H().instance && H().instance->IsInited;
}

// Destroys the instance, so references taken from Instance() earlier must not be used afterwards.
// The next access builds a new one from the files.
void AppConfig::ResetForTests() {
    std::lock_guard<std::mutex> lock(H().mutex);
    H().instance.reset();
}

std::string AppConfig::KeyedAssetConfigPath() { return PersistentFile("KeyedAssets/config.json"); }
std::string AppConfig::StoredPath() { return PersistentFile(m_configName); }

AppConfig::AppConfig() {
    std::optional<std::string> packagedText = engine::Resources::LoadText("AppConfig");
    if (!packagedText || packagedText->empty()) throw std::runtime_error("AppConfig: the packaged AppConfig.json is missing");
    m_packaged = AppConfigObject::FromJsonText(*packagedText);
    // The working document starts as the packaged one and stays so unless a usable stored copy
    // replaces it. m_packaged is kept apart as the reference for later comparisons.
    m_appConfigObject = m_packaged;
    m_packageResVer = m_packaged.resVer;
    ZBDebug::Log("AppConfig content: " + *packagedText);
    isOverwriteInstall = false;
    isFirstInstall = false;

    std::error_code ec;
    const std::string keyed = KeyedAssetConfigPath();
    // The file is deleted once seen, so it marks a single start as an overwrite install.
    if (std::filesystem::exists(keyed, ec)) {
        isOverwriteInstall = true;
        // remove() also returns false when the file has already gone, so only a real error counts.
        // Going on with the file still there would make the next start an overwrite install again.
        if (!std::filesystem::remove(keyed, ec) && ec)
            throw std::runtime_error("AppConfig: cannot delete " + keyed + ": " + ec.message());
    }

    // This must follow the check above, because a flag set there makes it save the document, and
    // come before the channel is split, because it decides which document is in use.
    LoadAppExternalConfig();

    const std::string& channel = m_appConfigObject.channel;
    size_t slash = channel.find('/');
    IsPrivate = slash != std::string::npos;
    // A channel "abc/def" is private and gives "abc"; plain "abc" is not private and is taken
    // whole.
    Channel = IsPrivate ? channel.substr(0, slash) : channel;
    if (ZBDebug::EnableLog) ZBDebug::Log("UpdateLogic - AppConfig: " + *packagedText);

    Config::SetSource(this);
    // The function reads the fields each time it is called, so VersionControl sees later address
    // changes. It holds a bare pointer to this object, which is why the destructor has to clear
    // it.
    VersionControl::SetAppSide([this] {
        return VersionControlAppSide{m_appConfigObject.url, m_appConfigObject.appVer, m_appConfigObject.resVer,
                                     m_appConfigObject.requestUrl};
    });
}

AppConfig::~AppConfig() {
    Config::SetSource(nullptr);
    VersionControl::SetAppSide(nullptr);
}

// A missing file marks a first install. A copy that is outdated or cannot be read gives way to the
// packaged document and marks an overwrite install. Any other copy is adopted, and an empty one
// changes nothing.
void AppConfig::LoadAppExternalConfig() {
    const std::string path = StoredPath();
    ZBDebug::Log("AppConfig LoadAppExternalConfig " + path);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ZBDebug::Log("AppConfig LoadAppExternalConfig " + path + " Not Exists");
        isFirstInstall = true;
    } else {
        ZBDebug::Log("AppConfig LoadAppExternalConfig " + path + " Exists");
        try {
            std::optional<AppConfigObject> stored = LoadFromJson(engine::Application::persistentDataPath());
            if (stored) {
                ZBDebug::Log("AppConfig LoadAppExternalConfig appConfigObject != null");
                // With "1.1" and 5 packaged, a stored "1.1" with 4 loses and one with 5 or 7 is
                // adopted. A stored "1.0" with 9 loses as well, since application versions are
                // only compared for equality.
                if (stored->appVer != m_packaged.appVer || stored->resVer < m_packaged.resVer) {
                    ZBDebug::Log("AppConfig LoadAppExternalConfig appVer or resVer not equals");
                    m_appConfigObject = m_packaged;
                    isOverwriteInstall = true;
                } else {
                    ZBDebug::Log("AppConfig LoadAppExternalConfig resVer new");
                    stored->appVer = m_packaged.appVer;
                    // UpdateAppConfig saves documents without the channel and the pack size, so
                    // both have to be filled in from the package here.
                    stored->channel = m_packaged.channel;
                    stored->streamingAssetsPackSize = m_packaged.streamingAssetsPackSize;
                    KeepBuildSwitches(*stored, m_packaged);
                    m_appConfigObject = std::move(*stored);
                }
            } else {
                ZBDebug::Log("AppConfig LoadAppExternalConfig appConfigObject == null");
            }
        } catch (const std::exception& e) {
            ZBDebug::Log(std::string("AppConfig LoadAppExternalConfig error: ") + e.what());
            // Read errors and malformed JSON end up here. The save below then replaces the bad
            // file, so the next start does not meet it again.
            m_appConfigObject = m_packaged;
            isOverwriteInstall = true;
        }
    }
    // An adopted copy is not written back unless the keyed settings file had already set the
    // overwrite flag. A failed save is logged and the start goes on.
    if (isFirstInstall || isOverwriteInstall) SaveToJson(m_appConfigObject);
}

// A missing or empty file gives no document, whereas any other read failure and a parse error
// throw, so the caller can tell nothing stored from something broken. The read is given a limit of
// 1,048,576 bytes.
std::optional<AppConfigObject> AppConfig::LoadFromJson(const std::string& folder) {
    std::string text;
    auto r = engine::FileReader::ReadAll(folder + "/" + m_configName, text, 1 << 20);
    if (!r) {
        if (r.missing) return std::nullopt;
        throw std::runtime_error(r.reason);
    }
    if (ZBDebug::EnableLog) ZBDebug::Log("UpdateLogic - LoadFromJson: " + text);
    if (text.empty()) return std::nullopt;
    return AppConfigObject::FromJsonText(text);
}

// Failure is logged and returned, not thrown, so a caller that ignores the result goes on with the
// values in memory.
bool AppConfig::SaveToJson(const AppConfigObject& document, const std::string& fullPath) {
    const std::string text = document.ToJsonText();
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(fullPath, text, &error)) {
        Debug::LogError("HotUpdate - AppConfig SaveToJson failed: " + error);
        return false;
    }
    if (ZBDebug::EnableLog) ZBDebug::Log("HotUpdate - AppConfig SaveToJson: " + text);
    return true;
}

bool AppConfig::SaveToJson(const AppConfigObject& document) { return SaveToJson(document, StoredPath()); }

bool AppConfig::SaveToJson(const std::string& folder) const {
    return SaveToJson(m_appConfigObject, folder + "/" + m_configName);
}

bool AppConfig::UpdateAppVersionConfig(const std::string& appVersion) {
    // Only the copy is changed and saved; the running configuration keeps its old application
    // version until it is built again.
    AppConfigObject copy = Instance().m_appConfigObject;
    copy.appVersion = appVersion;
    return SaveToJson(copy);
}

std::string AppConfig::HotUpdatedAppVersion(const std::string& contentVersion) {
    const std::string& packaged = Instance().m_packaged.appVersion;
    const std::string reserved = packaged.substr(0, packaged.find('.'));
    return (reserved.empty() ? std::string("0") : reserved) + "." + contentVersion;
}

std::string AppConfig::GetUrl() {
    const auto& url = Instance().m_appConfigObject.url;
    return url ? url->GetUrl(0) : "";
}

void AppConfig::ChangeProxyServerUrl(const std::string& proxyAddress) {
    if (!m_appConfigObject.url) m_appConfigObject.url = URLObject{};
    // The whole proxy list is replaced by this one address, in memory at once and in the stored
    // copy by the save below.
    m_appConfigObject.url->proxyServer = {proxyAddress};
    SaveToJson(m_appConfigObject);
}

void AppConfig::UpdateAppConfig(const std::optional<std::string>& codePatchName, bool takeNextVersion) {
    AppConfig& self = Instance();
    VersionControl& vc = VersionControl::Instance();
    ResourceObject* entry = vc.FindVersionControl(self.m_appConfigObject.appVer, self.NextResVer);
    std::optional<URLObject> address;
    // The entry's own address wins, then that of the current version; if neither has one, the old
    // address is kept.
    if (entry && entry->url)
        address = entry->url;
    else if (vc.Current() && vc.Current()->url)
        address = vc.Current()->url;

    // After an earlier update in the same run, its document is the base, so a second update does
    // not undo the first.
    AppConfigObject& source = self.m_nextAppConfigObject ? *self.m_nextAppConfigObject : self.m_appConfigObject;
    // The channel, the pack size, lightGm, testGame and paySandbox are not copied and stay at
    // their defaults. Loading takes all five from the package, so the saved defaults do no harm.
    AppConfigObject next;
    next.appVer = source.appVer;
    next.resVer = source.resVer;
    next.url = source.url;
    next.requestUrl = source.requestUrl;
    next.csPatchName = source.csPatchName;
    next.appVersion = source.appVersion;
    next.resVersion = source.resVersion;
    next.branch = source.branch;
    next.checkForUpdates = source.checkForUpdates;
    next.debug = source.debug;
    next.gm = source.gm;
    next.sslCertificateServerName = source.sslCertificateServerName;
    next.connectionType = source.connectionType;
    next.runtimeEnv = source.runtimeEnv;
    next.usePAD = source.usePAD;

    if (address) {
        next.url = address;
        // An address with an empty list of urls leaves the request address as it was.
        if (!address->urls.empty()) next.requestUrl = address->urls.front();
        // Without an entry there is no version to move to, so only the new address is kept and
        // saved.
        if (!entry) {
            source.url = next.url;
            SaveToJson(next);
            return;
        }
        // An entry without an address of its own receives the current version's, so the md5 read
        // from it below then comes from there.
        entry->url = address;
    } else if (!entry) {
        source.url = next.url;
        SaveToJson(next);
        return;
    }

    // The entry is known to exist from here on, since both branches above return without one. With
    // appVer "1.1" and a resVer of 7, both version texts become "1.1.7", and a missing patch name
    // clears the old one.
    if (takeNextVersion) {
        next.resVer = entry->resVer;
        next.csPatchName = codePatchName.value_or("");
        next.appVersion = source.appVer + "." + std::to_string(entry->resVer);
        next.resVersion = next.appVersion;
    }
    // The next version is noted even when it is not taken; the saved document then still carries
    // the old resVer.
    self.NextResVer = entry->resVer;
    self.NextVersionTextMd5 = entry->url ? entry->url->md5 : "";
    source.url = next.url;
    // Copy before the source may be replaced by the new next document.
    AppConfigObject toSave = next;
    if (takeNextVersion) self.m_nextAppConfigObject = std::move(next);
    SaveToJson(toSave);
}
