/*
 * Forwards requests to methods of the Android activity by name, converting arguments and results
 * through the Java bridge. Calls go through Activity(), which fetches the activity object once and
 * keeps it. Permission lists are first reduced to one text that depends on the API level, and
 * requests about other apps first build an Android intent. In the other direction, Java reports a
 * failed Messenger share through the ActivityCallback proxy, which turns it into a game event.
 */
#include "runtime/platform/engine_main_activity.h"

#include <exception>
#include <filesystem>

#include "engine/application.h"
#include "engine/log_console.h"
#include "engine/screen.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/platform_tool.h"

namespace Core {

using engine::android::AndroidJavaClass;
using engine::android::AndroidJavaObject;
using engine::android::JavaBytes;
using engine::android::JavaObjectPtr;
using engine::android::JavaValue;

namespace {
// Writes straight to the engine log at Log level, whereas the notch messages go through ZBDebug as
// warnings.
void Console(const std::string& line) { engine::LogConsole::Write(engine::LogType::Log, line); }
}  // namespace

// The proxy is made up front so that ShareFBMessenger has one to pass, and the same object serves
// all shares.
EngineMainActivity::EngineMainActivity() : m_activityCallback(std::make_shared<ActivityCallback>()) {}

// Fetched on first use and then kept as long as this component lives. A null answer is not kept,
// so the next call asks again.
JavaObjectPtr EngineMainActivity::Activity() {
    if (!m_pAndroidJavaObject) m_pAndroidJavaObject = engine::android::JavaBridge::CurrentActivity();
    return m_pAndroidJavaObject;
}

int EngineMainActivity::getAssetLength(const std::string& fileName) {
    return Activity()->Call<int32_t>("getAssetLength", fileName);
}

std::string EngineMainActivity::getCountry() { return Activity()->Call<std::string>("getCountry"); }

bool EngineMainActivity::isMiniGame() {
    ZBDebug::LogWarning("shipei-异形屏适配测试-isMiniGame false");
    return false;
}

bool EngineMainActivity::isNotch() {
    // Called just for its log line; the result is dropped.
    isMiniGame();
    ZBDebug::LogWarning("shipei-异形屏适配测试-当前处于平台:" + PlatformTool::Instance()->getOSName());
    return Activity()->Call<bool>("isNotch");
}

int EngineMainActivity::getSafeInsetLeft() {
    Console("原始width:" + std::to_string(engine::Screen::width()) + "height:" + std::to_string(engine::Screen::height()));
    int inset = Activity()->Call<int32_t>("getSafeInsetLeft");
    Console("异形宽度:" + std::to_string(inset));
    return inset;
}

// Example: a rectangle 540 wide on a 1080 screen has a share of 0.5, so an inset of 80 gives 40.
// On platforms outside the list the fixed 90 gives 45 and the activity is not asked. A null
// rectangle counts as width 0 and gives 0.
float EngineMainActivity::getSafeInsetLeft(const engine::RectTransform* rect) {
    float width = rect ? rect->sizeDelta.x : 0;
    float share = width / static_cast<float>(engine::Screen::width());
    auto p = engine::Application::platform();
    bool hasInsets = p == engine::RuntimePlatform::Android || p == engine::RuntimePlatform::IPhonePlayer ||
                     p == engine::RuntimePlatform::WindowsEditor;
    return share * (hasInsets ? static_cast<float>(getSafeInsetLeft()) : 90.0f);
}

int EngineMainActivity::getSafeInsetRight() { return Activity()->Call<int32_t>("getSafeInsetRight"); }
int EngineMainActivity::getSafeInsetTop() { return Activity()->Call<int32_t>("getSafeInsetTop"); }
int EngineMainActivity::getSafeInsetBottom() { return Activity()->Call<int32_t>("getSafeInsetBottom"); }
int64_t EngineMainActivity::GetFreeMemory() { return Activity()->Call<int64_t>("getAvailableMemorySize"); }
int64_t EngineMainActivity::getAvailableInternalSpaceSize() {
    return Activity()->Call<int64_t>("getAvailableInternalSpaceSize");
}

void EngineMainActivity::openBrowser(const std::string& url) {
    Console("打开浏览器" + url);
    Activity()->Call("openBrowser", url);
}

std::optional<EngineMainActivity::Bytes> EngineMainActivity::getStreamFromAssets(const std::string& name, int offset,
                                                                                 int length) {
    return Activity()->Call<std::optional<JavaBytes>>("getStreamFromAssets", name, offset, length);
}

std::optional<EngineMainActivity::Bytes> EngineMainActivity::getAssetData(const std::string& path) {
    return Activity()->Call<std::optional<JavaBytes>>("getAssetData", path);
}

bool EngineMainActivity::existAsset(const std::string& parent, const std::string& name) {
    return Activity()->Call<bool>("existFile", parent, name);
}

bool EngineMainActivity::existAsset(const std::string& path) {
    // Joined as filesystem paths, so an absolute argument replaces the streaming-assets folder
    // instead of being appended to it.
    std::string full = (std::filesystem::path(engine::Application::streamingAssetsPath()) / path).string();
    return Activity()->Call<bool>("existFile", full);
}

void EngineMainActivity::ShareFBMessenger(const std::string& url) {
    Activity()->Call("shareMessenger", url, m_activityCallback);
}

bool EngineMainActivity::SharePicture(const Bytes& bytes, const std::string& name, bool share) {
    return Activity()->Call<bool>("sharePicture", bytes, name, share);
}

void EngineMainActivity::ShareLink(const std::string& url) { Activity()->Call("shareLink", url); }

int EngineMainActivity::GetSDKVersion() {
    if (androidSdkVersion == 0) androidSdkVersion = Activity()->Call<int32_t>("getSDKVersionInt");
    return androidSdkVersion;
}

// A nullopt result is passed to Java as null. Two entries "CAMERA" and "STORAGE" become
// "CAMERA|STORAGE". The empty list is sorted out first, so it does not cost a query for the API
// level.
std::optional<std::string> EngineMainActivity::PermissionText(const std::vector<std::string>& permissions) {
    if (permissions.empty()) {
        Console("RequestPermission is null  ");
        return std::nullopt;
    }
    // Android asks for permissions at run time only from API level 23 on. A version still unknown,
    // reported as 0, also ends here.
    if (GetSDKVersion() <= 22) return std::nullopt;
    std::string text;
    for (size_t i = 0; i < permissions.size(); ++i) {
        if (i) text += "|";
        text += permissions[i];
    }
    return text;
}

int EngineMainActivity::GetPermissionState(const std::optional<std::vector<std::string>>& permissions) {
    // Only a missing list returns early without contacting the activity. An empty list still makes
    // the call, with a null text.
    if (!permissions) {
        Console("IsHavePermission is null  ");
        return 0;
    }
    return Activity()->Call<int32_t>("getPermissionState", PermissionText(*permissions));
}

void EngineMainActivity::RequestAndroidPermission(const std::optional<std::vector<std::string>>& permissions,
                                                  int requestCode) {
    if (!permissions) {
        Console("RequestPermission is null  ");
        return;
    }
    Activity()->Call("requestJavaPermissions", PermissionText(*permissions), requestCode);
}

void EngineMainActivity::GotoAndroidSetting() { Activity()->Call("goToAppSettingPage"); }
void EngineMainActivity::GotoAndroidAppNotificationPage() { Activity()->Call("goToAppNotificationPage"); }
std::string EngineMainActivity::GetCpuInfo() { return Activity()->Call<std::string>("getCpuInfo"); }
void EngineMainActivity::initQQ() { Activity()->Call("initForQQ"); }
void EngineMainActivity::initWeChat() { Activity()->Call("regToWx"); }
void EngineMainActivity::initWeiBo() { Activity()->Call("initForWeibo"); }
void EngineMainActivity::shareImageToWechat(const Bytes& bytes) { Activity()->Call("shareImageToWechat", bytes); }
void EngineMainActivity::shareImageToQQ(const std::string& path) { Activity()->Call("shareImageToQQ", path); }
void EngineMainActivity::shareImageToWeibo(const Bytes& bytes) { Activity()->Call("shareImageToWeibo", bytes); }
bool EngineMainActivity::saveImageToGallery(const Bytes& bytes, const std::string& fileName) {
    return Activity()->Call<bool>("saveImageToGallery", bytes, fileName);
}
bool EngineMainActivity::isAppInstalled(const std::string& packageName) {
    return Activity()->Call<bool>("isAppInstalled", packageName);
}
void EngineMainActivity::ShowSingleCustomService(int languageId, const std::string& roleId,
                                                 const std::string& roleName) {
    Activity()->Call("showSingleCustomService", languageId, roleId, roleName);
}

// Returns null as soon as the package manager or the launch intent is missing. The package manager
// is handed back through the reference because resolveActivity needs it later. Exceptions from the
// bridge are not caught here, so each caller decides what to do with them.
JavaObjectPtr EngineMainActivity::ViewIntent(const std::string& packageName, const std::string& scheme,
                                             JavaObjectPtr& packageManager) {
    packageManager = Activity()->Call<JavaObjectPtr>("getPackageManager");
    if (!packageManager) return nullptr;
    // The launch intent only proves that the package has something to start. The intent returned
    // is a new one that views the scheme.
    JavaObjectPtr launch = packageManager->Call<JavaObjectPtr>("getLaunchIntentForPackage", packageName);
    if (!launch) return nullptr;
    JavaObjectPtr intent = AndroidJavaObject::New("android.content.Intent");
    auto intentClass = AndroidJavaClass::Create("android.content.Intent");
    // Android's Intent setters return the intent itself, so these calls are typed with an object
    // result that is then ignored.
    intent->Call<JavaObjectPtr>("setAction", intentClass->GetStatic<std::string>("ACTION_VIEW"));
    auto uriClass = AndroidJavaClass::Create("android.net.Uri");
    intent->Call<JavaObjectPtr>("setData", uriClass->CallStatic<JavaObjectPtr>("parse", scheme));
    // Limits the intent to this package; without it another app that handles the same scheme could
    // be resolved or opened.
    intent->Call<JavaObjectPtr>("setPackage", packageName);
    return intent;
}

// True only if the view intent can be built and Android resolves it to an activity. Any standard
// exception on the way is logged and becomes false; the two try blocks keep separate log texts,
// which tell a failure while building from one while resolving.
bool EngineMainActivity::IsInstalledAppByName(const std::string& packageName, const std::string& scheme) {
    JavaObjectPtr pm;
    JavaObjectPtr intent;
    try {
        intent = ViewIntent(packageName, scheme, pm);
    } catch (const std::exception& e) {
        Console(std::string("-----------------launchIntentEx：") + e.what());
        return false;
    }
    if (!intent) return false;
    try {
        return intent->Call<JavaObjectPtr>("resolveActivity", pm) != nullptr;
    } catch (const std::exception& e) {
        Console(std::string("-----------------packageex：") + e.what());
        return false;
    }
}

// Does nothing when no intent can be built. Unlike IsInstalledAppByName, it lets bridge exceptions
// through, so callers must be ready for them.
void EngineMainActivity::OpenAppByName(const std::string& packageName, const std::string& scheme) {
    JavaObjectPtr pm;
    JavaObjectPtr intent = ViewIntent(packageName, scheme, pm);
    if (intent) Activity()->Call("startActivity", intent);
}

void EngineMainActivity::RegisterListen(LocationListener listener) {
    if (!listener) return;
    if (!ActionCallbacks) ActionCallbacks = std::make_unique<std::vector<LocationListener>>();
    // Listeners are compared by shared pointer, not by what they do: registering the same pointer
    // twice keeps one entry, while two pointers to identical functions count as two. Unregistering
    // therefore needs the pointer that was registered.
    for (const auto& l : *ActionCallbacks)
        if (l == listener) return;
    ActionCallbacks->push_back(std::move(listener));
}

void EngineMainActivity::UnregisterListen(const LocationListener& listener) {
    if (!ActionCallbacks) return;
    std::erase(*ActionCallbacks, listener);
}

void ActivityCallback::OnMessengerCantShow() {
    auto* bus = Core::Event::EventManager::Instance();
    auto e = bus->getGameEvent();
    e->ID(static_cast<uint32_t>(Core::Event::GameEventDef::ShowTipText));
    // Observers read the data by position and exact type, so the int text id must stay first and
    // the Vector2 second.
    e->AddData(1412);
    e->AddData(engine::Vector2::zero());
    bus->fireEvent(e);
}

// Java calls arrive here by method name. The one known method has no result, so an empty value is
// returned; any other name throws, with the method and the interface in the message.
JavaValue ActivityCallback::Invoke(std::string_view method, const std::vector<JavaValue>&) {
    if (method == "OnMessengerCantShow") {
        OnMessengerCantShow();
        return {};
    }
    throw engine::android::AndroidJavaException("no method " + std::string(method) + " on " + interfaceName());
}

}  // namespace Core
