/*
 * Answers questions about the device, the app and the system, using engine services in the base
 * class and the Java side and SDK managers in the Android variant. One shared tool sits in a slot
 * that Instance fills on first use. Some getters keep their first non-empty answer in a protected
 * field, others ask again on each call. The device id takes the longest path: the cached field,
 * then storage on Android and WebGL, then a derived or random id that is saved for later runs.
 * Features the base class lacks do nothing or return a fixed value.
 */
#include "runtime/platform/platform_tool.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>

#include "engine/android_java.h"
#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/platform_facts.h"
#include "engine/player_prefs.h"
#include "engine/system_info.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/android_control.h"
#include "runtime/platform/app_store_manager.h"
#include "runtime/platform/engine_main_activity.h"
#include "runtime/platform/guid.h"
#include "runtime/platform/md5.h"
#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/util.h"

namespace fs = std::filesystem;

namespace Core {

namespace {
// Holds the one shared tool. As a function-local static it is built on first use, so it does not
// depend on the initialisation order of other globals.
std::unique_ptr<PlatformTool>& Slot() {
    static std::unique_ptr<PlatformTool> tool;
    return tool;
}

// Counts in units of 100 nanoseconds from a fixed offset, so two readings one second apart differ
// by 10,000,000.
int64_t LocalTicksNow() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100 + 621355968000000000LL;
}

bool EqualsIgnoreCase(const std::string& a, const char* b) {
    std::string_view bv(b);
    if (a.size() != bv.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(bv[i])))
            return false;
    return true;
}

// What may be logged about an id: never the id itself.
std::string Masked(const std::string& id) { return id.empty() ? "(empty)" : "(set)"; }

// Takes the text after the last space as the version: "iOS 14.5.1" gives major 14, minor 5, and
// "iOS 15" gives 15 and 0. Returns false when no leading number is found; an unreadable minor part
// just stays 0.
bool ParseIosVersion(int& major, int& minor) {
    std::string os = engine::SystemInfo::operatingSystem();
    size_t sp = os.rfind(' ');
    std::string ver = sp == std::string::npos ? os : os.substr(sp + 1);
    major = minor = 0;
    size_t dot = ver.find('.');
    std::string a = ver.substr(0, dot);
    auto r = std::from_chars(a.data(), a.data() + a.size(), major);
    if (r.ec != std::errc() || a.empty()) return false;
    if (dot != std::string::npos) {
        std::string b = ver.substr(dot + 1);
        b = b.substr(0, b.find('.'));
        std::from_chars(b.data(), b.data() + b.size(), minor);
    }
    return true;
}
}  // namespace

// Creates the Android variant when the slot is empty. The slot keeps ownership, so callers must
// not delete the pointer.
PlatformTool* PlatformTool::Instance() {
    if (!Slot()) Slot() = std::make_unique<PlatformToolAndroid>();
    return Slot().get();
}

// The previous tool is destroyed here, so pointers obtained earlier from Instance() must not be
// used afterwards.
void SetPlatformToolForTests(std::unique_ptr<PlatformTool> tool) { Slot() = std::move(tool); }

PlatformTool::PlatformTool() : lastTicks(LocalTicksNow()) {}

bool PlatformTool::IsUsableDeviceId(const std::string& id) {
    if (id.size() < 8 || id.size() > 64) return false;
    // The empty-text digest has 32 hexadecimal digits and would pass the other two checks. Case is
    // ignored because MD5 here writes upper case while the constant is lower case.
    if (EqualsIgnoreCase(id, kEmptyDigest)) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

std::string PlatformTool::EngineDeviceId() {
    std::string id = engine::SystemInfo::deviceUniqueIdentifier();
    // Devices must never share one id, so an empty or degenerate engine id
    // gives way to a random one.
    return IsUsableDeviceId(id) ? id : NewGuidHex();
}

std::string PlatformTool::getGuestAccount() { return getDeviceID(); }

std::string PlatformTool::getPlatform() {
    // An empty field means not filled yet, so an empty answer is asked for again on the next call.
    // The other getters with this test follow the same rule.
    if (_platform.empty()) _platform = std::string(engine::ToString(engine::Application::platform()));
    return _platform;
}

std::string PlatformTool::getCurrency() {
    if (_currency.empty()) _currency = engine::PlatformFacts::isoCurrencySymbol();
    return _currency;
}

// The stored name wins. Otherwise the fallback is written to the preferences, so a non-empty one
// keeps being returned later even if the region or the fallback changes.
std::string PlatformTool::PrefCountryNameOr(const std::string& fallback) {
    std::string v = engine::PlayerPrefs::GetString("PrefCountryName", "");
    if (!v.empty()) return v;
    engine::PlayerPrefs::SetString("PrefCountryName", fallback);
    return fallback;
}

std::string PlatformTool::GetPrefCountryName() {
    // Looking here first spares the getCountryCode call, which goes to the activity on Android,
    // once a name is stored.
    std::string v = engine::PlayerPrefs::GetString("PrefCountryName", "");
    if (!v.empty()) return v;
    return PrefCountryNameOr(getCountryCode());
}

std::string PlatformTool::getUserIDFA() { return {}; }
std::string PlatformTool::getUserIDFV() { return _userIDFV; }
std::string PlatformTool::getCountryCode() { return engine::PlatformFacts::regionName(); }

std::string PlatformTool::getDeviceID() {
    // The cache matters for more than speed: EngineDeviceId may return a random id, and a second
    // call would then give a different one.
    if (_deviceUniqueIdentifier.empty()) {
        _deviceUniqueIdentifier = EngineDeviceId();
        Debug::Log(" PlatformTool  getDeviceID ： " + Masked(_deviceUniqueIdentifier));
    }
    return _deviceUniqueIdentifier;
}

std::string PlatformTool::getDeviceModel() {
    if (_deviceModel.empty()) _deviceModel = engine::SystemInfo::deviceModel();
    return _deviceModel;
}

std::string PlatformTool::getDeviceBrand() { return _deviceBrand; }
std::string PlatformTool::getGoogleId() { return _googleId; }
std::string PlatformTool::getAndroidId() { return _androidId; }

// Asked for on every call; the field only mirrors the latest answer.
std::string PlatformTool::getPackageName() {
    _packageName = engine::Application::identifier();
    return _packageName;
}

std::string PlatformTool::getDeviceName() {
    if (_deviceName.empty()) _deviceName = engine::SystemInfo::deviceName();
    return _deviceName;
}

std::string PlatformTool::getDeviceType() {
    if (_deviceType.empty()) _deviceType = std::string(engine::ToString(engine::SystemInfo::deviceType()));
    return _deviceType;
}

std::string PlatformTool::getOS() {
    if (_os.empty()) _os = engine::SystemInfo::operatingSystem();
    return _os;
}

std::string PlatformTool::getOSVersion() { return _osVersion; }
std::string PlatformTool::getOSName() { return {}; }
std::string PlatformTool::getChannelName() { return _channelName; }
int64_t PlatformTool::getInstallTime() { return 0; }

std::string PlatformTool::getLanguage() {
    if (_language.empty()) _language = std::string(engine::ToString(engine::Application::systemLanguage()));
    return _language;
}

bool PlatformTool::CanAppleIn() { return false; }
bool PlatformTool::CanShowATT() { return false; }
// This and the memory figure below are constants, not measurements; the Android variant overrides
// both with values from the activity.
int64_t PlatformTool::getFreeStorageSpace() { return 4294967296LL; }
int64_t PlatformTool::GetFreeMemory() { return 1073741824LL; }
void PlatformTool::showSystemAlertDialog(const std::string&, const std::string&, const std::vector<std::string>&,
                                         const std::vector<std::string>&, std::function<void(int)>) {}
bool PlatformTool::supportHapticFeedback() { return false; }
void PlatformTool::SetHapticsActive(bool) {}
void PlatformTool::InitializeHaptics() {}
void PlatformTool::ReleaseHaptics() {}
void PlatformTool::StopAllHaptics(bool) {}
// Turns a rate per second into a gap in milliseconds by integer division: 20 gives 50, 30 gives
// 33, and anything above 1000 gives 0. Zero is handled apart to avoid dividing by it.
void PlatformTool::SetHapticsRate(int64_t frequency) { millisecondInterval = frequency == 0 ? 0 : 1000 / frequency; }
void PlatformTool::triggerHapticFeedback(int) {}
void PlatformTool::copyTextToClipboard(const std::string& text) { engine::Application::SetSystemCopyBuffer(text); }
void PlatformTool::getAtt(std::function<void(int)>) {}
bool PlatformTool::isATTAuthorized() { return false; }
int PlatformTool::getATTStatus() { return -1; }
void PlatformTool::initDeviceWithEmailAddress(const std::string&) {}

// The delay argument is ignored and the quit is requested at once.
void PlatformTool::Exit(float) {
    Debug::Log("Application.Quit");
    engine::Application::Quit();
}

void PlatformTool::SetPlayerPrefsInt(const std::string& key, int value) { engine::PlayerPrefs::SetInt(key, value); }
int PlatformTool::GetPlayerPrefsInt(const std::string& key) { return engine::PlayerPrefs::GetInt(key, 0); }
int PlatformTool::GetPlayerPrefsInt(const std::string& key, int defaultValue) {
    return engine::PlayerPrefs::GetInt(key, defaultValue);
}

std::string PlatformTool::AppID() {
    if (_appId.empty()) _appId = Util::AppID();
    return _appId;
}

void PlatformTool::openBrowser(const std::string& url) { EngineMainActivity::Instance()->openBrowser(url); }

bool PlatformTool::IsInstallApp(const std::string& packageName, const std::string& scheme) {
    return EngineMainActivity::Instance()->IsInstalledAppByName(packageName, scheme);
}

void PlatformTool::OpenPackage(const std::string& packageName, const std::string& scheme) {
    EngineMainActivity::Instance()->OpenAppByName(packageName, scheme);
}

// True means the channel has its own exit dialog and its Exit was called. False means nothing was
// done here, so the caller still has to handle leaving.
bool PlatformTool::SDKExit() {
    SDK::SDKBase& sdk = SDK::SDKMgr::Instance().GetCurSdk();
    bool has = sdk.isChannelHasExitDialog();
    if (has) sdk.Exit();
    return has;
}

std::string PlatformTool::GetAndroidVersion() {
    auto cls = engine::android::AndroidJavaClass::Create("android.os.Build$VERSION");
    // The guard disposes the Java class handle on every way out, including when GetStatic throws.
    // The returned text is built before the guard runs.
    struct Release {
        std::shared_ptr<engine::android::AndroidJavaClass> c;
        ~Release() { c->Dispose(); }
    } release{cls};
    return std::to_string(cls->GetStatic<int32_t>("SDK_INT"));
}

void PlatformTool::InitAppAttribution() { SDK::AppAttributionManager::Instance().Init(); }
std::string PlatformTool::GetZBDeviceID() { return SDK::AppAttributionManager::Instance().GetDeviceID(); }
void PlatformTool::GoToAppStore(const std::string& appStoreID, const std::string& referrer) {
    SDK::AppStoreManager::Instance().GoToAppStore(appStoreID, referrer);
}
// Static, but it goes through the shared tool, so the answer follows the installed variant:
// "Android" by default.
std::string PlatformTool::GetPayExOSName() { return Instance()->getOSName(); }

// ---- Android ----

std::string PlatformToolAndroid::getCountryCode() { return EngineMainActivity::Instance()->getCountry(); }

// This getter and the similar ones below copy from AndroidControl on every call, so a value that
// changes there is picked up. The base versions only return the field as it stands.
std::string PlatformToolAndroid::getDeviceBrand() {
    _deviceBrand = AndroidControl::Instance().brand;
    return _deviceBrand;
}
std::string PlatformToolAndroid::getGoogleId() {
    _googleId = AndroidControl::Instance().googleID;
    return _googleId;
}
std::string PlatformToolAndroid::getAndroidId() {
    _androidId = AndroidControl::Instance().androidId;
    return _androidId;
}
std::string PlatformToolAndroid::getPackageName() {
    _packageName = AndroidControl::Instance().packageName;
    return _packageName;
}
std::string PlatformToolAndroid::getOSVersion() {
    _osVersion = AndroidControl::Instance().deviceVersion;
    return _osVersion;
}
std::string PlatformToolAndroid::getChannelName() {
    _channelName = AndroidControl::Instance().getChannelName();
    return _channelName;
}
int64_t PlatformToolAndroid::getInstallTime() {
    // Scales by a thousandth and drops the fraction: 1500 becomes 1.
    return static_cast<int64_t>(static_cast<double>(AndroidControl::Instance().getInstallTime()) * 0.001);
}
int64_t PlatformToolAndroid::getFreeStorageSpace() {
    return EngineMainActivity::Instance()->getAvailableInternalSpaceSize();
}
int64_t PlatformToolAndroid::GetFreeMemory() { return EngineMainActivity::Instance()->GetFreeMemory(); }

std::string PlatformToolAndroid::DeviceIdFolder() {
    return (fs::path(engine::Application::persistentDataPath()) / "com.zb.quor").string();
}

std::string PlatformToolAndroid::DeviceIdFilePath() { return (fs::path(DeviceIdFolder()) / "deviceID").string(); }

// Returns the file's text unchanged, or empty text when it is missing or unreadable; only the
// second case is logged as an exception. The caller validates the result, and a trailing newline,
// for example, would make the id unusable.
std::string PlatformToolAndroid::ReadStoredId() {
    const std::string folder = DeviceIdFolder();
    Debug::Log("  DeviceID Read  path: " + folder + " ，sdkVersion: " +
                 std::to_string(EngineMainActivity::Instance()->GetSDKVersion()) + " ");
    const std::string file = DeviceIdFilePath();
    std::string id;
    engine::FileReader::Result read = engine::FileReader::ReadAll(file, id);
    if (read.missing) return {};
    if (!read) {
        Debug::Log("  DeviceID Read  Exception : cannot read " + file + ": " + read.reason);
        return {};
    }
    Debug::Log("  DeviceID Read  deviceID : " + Masked(id));
    return id;
}

// Failures are logged and not reported to the caller: the id still serves from memory in this run,
// and a later run that finds no usable file works one out again.
void PlatformToolAndroid::SaveStoredId(const std::string& id) {
    const std::string folder = DeviceIdFolder();
    Debug::Log("  DeviceID Save  path: " + folder + " ，sdkVersion: " +
                 std::to_string(EngineMainActivity::Instance()->GetSDKVersion()) + " ，deviceID: " + Masked(id) + "  ");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Debug::Log("  DeviceID Save  Exception: cannot create " + folder + ": " + ec.message());
        return;
    }
    Debug::Log("  DeviceID  Save dirPath  dirPath  " + folder);
    // Whole file replaced by a rename, so a failure never leaves half an id.
    std::string error;
    engine::AtomicWriteOptions ownerOnly;
    // Owner read and write only, since the id doubles as the guest account.
    ownerOnly.mode = 0600;
    if (!engine::AtomicFileWriter::WriteFile(DeviceIdFilePath(), id, &error, ownerOnly)) {
        Debug::Log("  DeviceID Save  Exception: " + error);
    }
}

// Tries memory, then the file, then makes a new id and saves it. The memory copy counts only once
// haveAndroidDeviceId is set, so resetting that public flag forces the file to be read again.
std::string PlatformToolAndroid::getDeviceID() {
    if (_deviceUniqueIdentifier.empty() || !haveAndroidDeviceId) {
        Debug::Log(" android getDeviceID   _deviceUniqueIdentifier: " + Masked(_deviceUniqueIdentifier) +
                     " 、 haveAndroidDeviceId：" + (haveAndroidDeviceId ? "True" : "False") + "  ");
        _deviceUniqueIdentifier = ReadStoredId();
        // An unusable stored id is treated like a missing one, so the branch below replaces it and
        // overwrites the file.
        if (!IsUsableDeviceId(_deviceUniqueIdentifier)) _deviceUniqueIdentifier.clear();
        if (_deviceUniqueIdentifier.empty()) {
            std::string id;
            // On a mainland channel the id is the MD5 of the Android id, so the same Android id
            // yields the same device id even after the file is lost. Its 32 hexadecimal digits
            // pass the usability check when read back.
            if (SDK::SDKMgr::Instance().IsMainlandChannel()) {
                // An empty Android id would give every such device the same digest.
                std::string androidId = getAndroidId();
                id = androidId.empty() ? EngineDeviceId() : MD5::FromString(androidId);
            } else {
                id = EngineDeviceId();
            }
            _deviceUniqueIdentifier = id;
            SaveStoredId(id);
        }
        haveAndroidDeviceId = true;
    }
    Debug::Log(" android getDeviceID final  _deviceUniqueIdentifier: " + Masked(_deviceUniqueIdentifier) +
                 " 、 haveAndroidDeviceId：True  ");
    return _deviceUniqueIdentifier;
}

// ---- iOS ----

std::string PlatformToolIOS::getUserIDFA() {
    // The optional tells a value not yet set from one that is set but empty; the first call
    // settles it as empty text.
    if (!_userIDFA) _userIDFA = std::string();
    return *_userIDFA;
}

bool PlatformToolIOS::CanAppleIn() {
    int major = 0, minor = 0;
    // Major 13 and up pass, so 12.4 gives false and 13.0 gives true. An unreadable version gives
    // false.
    return ParseIosVersion(major, minor) && major > 12;
}

bool PlatformToolIOS::CanShowATT() {
    int major = 0, minor = 0;
    if (!ParseIosVersion(major, minor)) return false;
    // The threshold is 14.5: 14.4 gives false, while 14.5 and 15.0 give true.
    return major > 14 || (major == 14 && minor > 4);
}

// ---- WebGL and Windows ----

std::string PlatformToolWebGL::getDeviceID() {
    // Memory first, then the preferences, then a new random id.
    if (!_deviceUniqueIdentifier.empty()) return _deviceUniqueIdentifier;
    if (engine::PlayerPrefs::HasKey("deviceID")) {
        std::string stored = engine::PlayerPrefs::GetString("deviceID", "");
        if (IsUsableDeviceId(stored)) {
            _deviceUniqueIdentifier = stored;
            return _deviceUniqueIdentifier;
        }
    }
    // Reached when nothing is stored or the stored id fails the check; the new id replaces it so
    // that later runs find the same one.
    _deviceUniqueIdentifier = NewGuidHex();
    engine::PlayerPrefs::SetString("deviceID", _deviceUniqueIdentifier);
    return _deviceUniqueIdentifier;
}

std::string PlatformToolWindows::getDeviceID() {
    // Nothing is stored here, so a random id used in place of an unusable engine id lasts only as
    // long as this object.
    if (_deviceUniqueIdentifier.empty()) _deviceUniqueIdentifier = EngineDeviceId();
    return _deviceUniqueIdentifier;
}

}  // namespace Core
