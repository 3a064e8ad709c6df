/*
 * Answers configuration queries from an installed source, or with fixed fallbacks while there is
 * none. Most getters ask the source on each call, whereas the GM, log, delivery-pack and
 * environment switches are copied into a shared instance that is built on first use and dropped
 * when the source changes. A written log switch is kept apart from that instance and takes
 * precedence over it. The version functions split a dotted text and join parts of it again.
 */
#include "runtime/core/config.h"

#include <mutex>

#include "engine/system_info.h"

namespace {
// Never destroyed: the application configuration may remove itself as the
// source while the process exits, after this file's statics would be gone.
struct ConfigState {
    // -1: not written; 0 / 1: written.
    std::atomic<int> written{-1};
    // Guards the two functions and the shared instance. The written flag and the source pointer
    // are atomics and are read without it.
    std::mutex mutex;
    std::function<bool()> logSource;
    std::function<bool()> fastest;
    std::atomic<IConfigSource*> source{nullptr};
    std::shared_ptr<Config> defaultConfig;
};
ConfigState& configState() {
    static ConfigState* s = new ConfigState;
    return *s;
}

// The acquire load pairs with the release store in SetSource, so a thread that sees the pointer
// also sees the source's construction.
IConfigSource* Src() { return configState().source.load(std::memory_order_acquire); }

// Loads the pointer once, so the null test and the call use the same source. Without a source the
// result is the fallback, by default an empty text or list, 0 or false.
template <class T, class F>
T Read(F f, T fallback = T{}) {
    IConfigSource* s = Src();
    return s ? f(*s) : fallback;
}
}  // namespace

std::shared_ptr<Config> Config::Create() {
    auto c = std::make_shared<Config>();
    bool fastest = false;
    {
        std::lock_guard<std::mutex> lock(configState().mutex);
        // The query runs with the mutex held, and the mutex is not recursive, so the query must
        // not call a Config function that locks it.
        fastest = configState().fastest && configState().fastest();
    }
    if (fastest) {
        c->_isGMOpen = true;
        c->_usePAD = false;
        c->_isLogOpen = true;
        // Lookup in front of :: ignores functions, so this names the RuntimeEnv struct and not the
        // method of the same name.
        c->_runtimeEnv = RuntimeEnv::Private;
    } else if (IConfigSource* s = Src()) {
        c->_isGMOpen = s->Gm();
        c->_isLogOpen = s->IsDebug();
        c->_usePAD = s->UsePAD();
        c->_runtimeEnv = s->RuntimeEnv();
    }
    c->isValid = true;
    return c;
}

// The lock is released before Create, which takes the same mutex. Two threads may therefore both
// build an instance; the first one stored wins and the other is discarded, so callers share a
// single object.
std::shared_ptr<Config> Config::Default() {
    {
        std::lock_guard<std::mutex> lock(configState().mutex);
        if (configState().defaultConfig) return configState().defaultConfig;
    }
    auto made = Create();
    std::lock_guard<std::mutex> lock(configState().mutex);
    if (!configState().defaultConfig) configState().defaultConfig = std::move(made);
    return configState().defaultConfig;
}

std::string Config::OriginVersion() {
    return Read<std::string>([](IConfigSource& s) { return s.AppVer() + "." + std::to_string(s.PackageResVer()); },
                             ".0");
}
bool Config::IsFirstInstall() { return Read<bool>([](IConfigSource& s) { return s.IsFirstInstall(); }); }
bool Config::IsOverwriteInstall() { return Read<bool>([](IConfigSource& s) { return s.IsOverwriteInstall(); }); }
std::string Config::Version() { return Read<std::string>([](IConfigSource& s) { return s.AppVersion(); }); }
std::string Config::ResVersion() { return Read<std::string>([](IConfigSource& s) { return s.ResVersion(); }); }

// Decides in order: a written value, the shared instance if a source is installed, the log rule,
// and finally true.
bool Config::IsLogOpen() {
    int w = configState().written.load(std::memory_order_relaxed);
    if (w >= 0) return w == 1;
    if (Src()) return Default()->_isLogOpen.load();
    std::function<bool()> source;
    {
        std::lock_guard<std::mutex> lock(configState().mutex);
        // Copied out so that the rule runs without the lock and may itself call into Config.
        source = configState().logSource;
    }
    return source ? source() : true;
}

// The separate flag lets a write survive SetSource, which drops the instance. With no source the
// instance is left alone and not built just for this.
void Config::IsLogOpen(bool open) {
    configState().written.store(open ? 1 : 0);
    if (Src()) Default()->_isLogOpen = open;
}

bool Config::IsGMOpen() { return Default()->_isGMOpen.load(); }
// Kept only in the shared instance, so replacing the source also discards this write.
void Config::IsGMOpen(bool open) { Default()->_isGMOpen = open; }
// With no source the grade reads as false, so the answer is true.
bool Config::IsCloseGrade() { return !Read<bool>([](IConfigSource& s) { return s.Grade(); }); }
std::string Config::Branch() { return Read<std::string>([](IConfigSource& s) { return s.Branch(); }); }
std::string Config::DeviceName() { return engine::SystemInfo::deviceName(); }
std::string Config::OperatingSystem() { return engine::SystemInfo::operatingSystem(); }
std::vector<std::string> Config::DataCollectServer() {
    return Read<std::vector<std::string>>([](IConfigSource& s) { return s.DataCollectServer(); });
}
std::vector<std::string> Config::ProxyServer() {
    return Read<std::vector<std::string>>([](IConfigSource& s) { return s.ProxyServer(); });
}
std::vector<std::string> Config::PaymentServer() {
    return Read<std::vector<std::string>>([](IConfigSource& s) { return s.PaymentServer(); });
}
std::string Config::SSLCertificateServerName() {
    return Read<std::string>([](IConfigSource& s) { return s.SslCertificateServerName(); });
}
int32_t Config::ConnectionType() { return Read<int32_t>([](IConfigSource& s) { return s.ConnectionType(); }); }
int32_t Config::RuntimeEnv() { return Default()->_runtimeEnv.load(); }
bool Config::UsePAD() { return Default()->_usePAD.load(); }

// The outputs are cleared first, so none of them may be the string passed as appVersion.
// "1.2.3.4.5" gives 1, 2, 3 and 4 and ignores the fifth piece.
void Config::GetVersionInfo(const std::string& appVersion, std::string& reservedVersion, std::string& mainVersion,
                            std::string& forceUpdateVersion, std::string& hotUpdateVersion) {
    reservedVersion.clear();
    mainVersion.clear();
    forceUpdateVersion.clear();
    hotUpdateVersion.clear();
    if (appVersion.empty()) return;
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t dot = appVersion.find('.', start);
        // Empty pieces are kept and counted: "1..3.4" has four pieces, and the second output is
        // empty.
        pieces.push_back(appVersion.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (pieces.size() < 4) return;
    reservedVersion = pieces[0];
    mainVersion = pieces[1];
    forceUpdateVersion = pieces[2];
    hotUpdateVersion = pieces[3];
}

// The composed texts are built in local strings, so they may run on any thread.
std::string Config::GetAppVersion(const std::string& appVersion) {
    std::string r, m, f, h;
    GetVersionInfo(appVersion, r, m, f, h);
    return m + "." + f;
}

std::string Config::GetHotUpdateVersion() {
    std::string r, m, f, h;
    GetVersionInfo(Version(), r, m, f, h);
    return m + "." + f + "." + h;
}

std::string Config::GetVersionForServer(bool includeResVersion) {
    return ParseVersionForServer(Version(), includeResVersion);
}

std::string Config::ParseVersionForServer(const std::string& appVersion, bool includeResVersion) {
    std::string r, m, f, h;
    GetVersionInfo(appVersion, r, m, f, h);
    return m + "." + f + "." + (includeResVersion ? h : std::string("13000000"));
}

// The pointer is stored before the instance is dropped; in the other order a Default call in
// between could rebuild and keep an instance made from the old source.
void Config::SetSource(IConfigSource* source) {
    configState().source.store(source, std::memory_order_release);
    std::lock_guard<std::mutex> lock(configState().mutex);
    configState().defaultConfig.reset();
}

void Config::SetFastestModeQuery(std::function<bool()> query) {
    std::lock_guard<std::mutex> lock(configState().mutex);
    configState().fastest = std::move(query);
}

void Config::SetIsLogOpenSource(std::function<bool()> source) {
    std::lock_guard<std::mutex> lock(configState().mutex);
    configState().logSource = std::move(source);
}

// The installed source and the fastest-mode query stay in place, so the next Default call builds
// from them again.
void Config::ResetIsLogOpen() {
    configState().written.store(-1);
    std::lock_guard<std::mutex> lock(configState().mutex);
    configState().logSource = nullptr;
    configState().defaultConfig.reset();
}
