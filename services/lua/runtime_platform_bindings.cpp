#include "services/lua/runtime_platform_bindings.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"
#include "engine/vector.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "runtime/input/home_touch_interactive.h"
#include "runtime/input/skivan.h"
#include "runtime/motion/engine_utility.h"
#include "runtime/motion/fly_path_manager.h"
#include "runtime/motion/quillet_manager.h"
#include "runtime/motion/turn_call_back.h"
#include "runtime/platform/alert_dialog.h"
#include "runtime/platform/android_control.h"
#include "runtime/platform/engine_main_activity.h"
#include "runtime/platform/game_utility.h"
#include "runtime/platform/platform_tool.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/sdk_user.h"
#include "runtime/platform/sys_config.h"
#include "runtime/platform/util.h"
#include "runtime/platform/zb_order_info.h"
#include "services/lua/lua_component_classes.h"
#include "services/lua/lua_task.h"

namespace Services {

namespace {
std::unordered_map<Global::TypeId, ServicePusher>& Pushers() {
    static auto* pushers = new std::unordered_map<Global::TypeId, ServicePusher>;
    return *pushers;
}
}  // namespace

void RegisterLuaServiceType(Global::TypeId type, ServicePusher push) { Pushers()[type] = std::move(push); }

const ServicePusher* LuaServicePusher(Global::TypeId type) {
    auto it = Pushers().find(type);
    return it == Pushers().end() ? nullptr : &it->second;
}

}  // namespace Services

namespace {

using engine::Vector2;
using engine::Vector3;
using Lua::LuaValue;
using Services::LuaComponentClasses;
using Services::LuaComponentRef;
using V2 = std::shared_ptr<Vector2>;
using V3 = std::shared_ptr<Vector3>;

V2 Box2(Vector2 v) { return std::make_shared<Vector2>(v); }
V3 Box3(Vector3 v) { return std::make_shared<Vector3>(v); }
Vector2 Un2(const V2& v) { return v ? *v : Vector2{}; }
Vector3 Un3(const V3& v) { return v ? *v : Vector3{}; }

void BindVectors(Lua::Env& env) {
    // A table with x and y passes for a Vector2.
    Lua::RegisterInterface<Vector2>([](const Lua::LuaTable& t) {
        return Box2({t.TryGet<float>("x").value_or(0), t.TryGet<float>("y").value_or(0)});
    });
    Lua::Class<Vector2>(env, "Vector2")
        .Static("new", [](float x, float y) { return Box2({x, y}); })
        .Property("x", [](Vector2* v) { return v->x; }, [](Vector2* v, float x) { v->x = x; })
        .Property("y", [](Vector2* v) { return v->y; }, [](Vector2* v, float y) { v->y = y; });
    // So does a table with x, y and z for a Vector3.
    Lua::RegisterInterface<Vector3>([](const Lua::LuaTable& t) {
        return Box3({t.TryGet<float>("x").value_or(0), t.TryGet<float>("y").value_or(0), t.TryGet<float>("z").value_or(0)});
    });
    Lua::Class<Vector3>(env, "Vector3")
        .Static("new", [](float x, float y, float z) { return Box3({x, y, z}); })
        .Property("x", [](Vector3* v) { return v->x; }, [](Vector3* v, float x) { v->x = x; })
        .Property("y", [](Vector3* v) { return v->y; }, [](Vector3* v, float y) { v->y = y; })
        .Property("z", [](Vector3* v) { return v->z; }, [](Vector3* v, float z) { v->z = z; });
    Lua::Class<engine::GameObject>(env, "GameObject").Property("name", [](engine::GameObject* g) { return g->name(); });
    Lua::Class<engine::Transform>(env, "Transform").Property("gameObject", [](engine::Transform* t) { return t->gameObject(); });
    Lua::Class<engine::Tween>(env, "Tween")
        .Method("Kill", [](engine::Tween* t, bool complete) { t->Kill(complete); })
        .Method("Complete", &engine::Tween::Complete)
        .Method("IsActive", &engine::Tween::IsActive)
        .Method("IsComplete", &engine::Tween::IsComplete);
}

// ---- platform ----

void BindPlatformTool(Lua::Env& env) {
    using P = Core::PlatformTool;
    Lua::Class<P>(env, "PlatformTool")
        .StaticProperty("Instance", [] { return P::Instance(); })
        .Method("getGuestAccount", &P::getGuestAccount)
        .Method("getPlatform", &P::getPlatform)
        .Method("getCurrency", &P::getCurrency)
        .Method("GetPrefCountryName", &P::GetPrefCountryName)
        .Method("getUserIDFA", &P::getUserIDFA)
        .Method("getUserIDFV", &P::getUserIDFV)
        .Method("getCountryCode", &P::getCountryCode)
        .Method("getDeviceID", &P::getDeviceID)
        .Method("getDeviceModel", &P::getDeviceModel)
        .Method("getDeviceBrand", &P::getDeviceBrand)
        .Method("getGoogleId", &P::getGoogleId)
        .Method("getAndroidId", &P::getAndroidId)
        .Method("getPackageName", &P::getPackageName)
        .Method("getDeviceName", &P::getDeviceName)
        .Method("getDeviceType", &P::getDeviceType)
        .Method("getOS", &P::getOS)
        .Method("getOSVersion", &P::getOSVersion)
        .Method("getOSName", &P::getOSName)
        .Method("getChannelName", &P::getChannelName)
        .Method("getInstallTime", &P::getInstallTime)
        .Method("getLanguage", &P::getLanguage)
        .Method("CanAppleIn", &P::CanAppleIn)
        .Method("CanShowATT", &P::CanShowATT)
        .Method("getFreeStorageSpace", &P::getFreeStorageSpace)
        .Method("GetFreeMemory", &P::GetFreeMemory)
        .Method("showSystemAlertDialog", &P::showSystemAlertDialog)
        .Method("supportHapticFeedback", &P::supportHapticFeedback)
        .Method("SetHapticsActive", &P::SetHapticsActive)
        .Method("InitializeHaptics", &P::InitializeHaptics)
        .Method("ReleaseHaptics", &P::ReleaseHaptics)
        .Method("StopAllHaptics", &P::StopAllHaptics)
        .Method("SetHapticsRate", &P::SetHapticsRate)
        .Method("triggerHapticFeedback", &P::triggerHapticFeedback)
        .Method("copyTextToClipboard", &P::copyTextToClipboard)
        .Method("getAtt", &P::getAtt)
        .Method("isATTAuthorized", &P::isATTAuthorized)
        .Method("getATTStatus", &P::getATTStatus)
        .Method("initDeviceWithEmailAddress", &P::initDeviceWithEmailAddress)
        .Method("Exit", &P::Exit)
        .Method("SetPlayerPrefsInt", &P::SetPlayerPrefsInt)
        .Method("GetPlayerPrefsInt", [](P* p, const std::string& key, std::optional<int> def) {
            return def ? p->GetPlayerPrefsInt(key, *def) : p->GetPlayerPrefsInt(key);
        })
        .Method("AppID", &P::AppID)
        .Method("openBrowser", &P::openBrowser)
        .Method("IsInstallApp", &P::IsInstallApp)
        .Method("OpenPackage", &P::OpenPackage)
        .Method("SDKExit", &P::SDKExit)
        .Method("GetAndroidVersion", &P::GetAndroidVersion)
        .Field("lastTicks", &P::lastTicks)
        .Field("millisecondInterval", &P::millisecondInterval)
        .Static("IsWebGL", &P::IsWebGL)
        .Static("IsWechatMiniGame", &P::IsWechatMiniGame)
        .Static("CanPurchase", &P::CanPurchase)
        .Static("UseCustomService", &P::UseCustomService)
        .Static("IsNewHomeOpened", &P::IsNewHomeOpened)
        .Static("IsMonopolyOpened", &P::IsMonopolyOpened)
        .Static("IsMergeOpened", &P::IsMergeOpened)
        .Static("IsMonthlyCardOpened", &P::IsMonthlyCardOpened)
        .Static("InitAppAttribution", &P::InitAppAttribution)
        .Static("GetZBDeviceID", &P::GetZBDeviceID)
        .Static("GoToAppStore", &P::GoToAppStore)
        .Static("GetPayExOSName", &P::GetPayExOSName);
    // The variants scripts may make for themselves; the virtual members answer
    // as the variant does.
    Lua::Class<Core::PlatformToolWebGL>(env, "PlatformToolWebGL")
        .Base<P>()
        .Static("New", [] { return std::make_shared<Core::PlatformToolWebGL>(); });
    Lua::Class<Core::PlatformToolWindows>(env, "PlatformToolWindows")
        .Base<P>()
        .Static("New", [] { return std::make_shared<Core::PlatformToolWindows>(); });

    using S = Core::SysConfig;
    Lua::Class<S>(env, "SysConfig")
        .StaticProperty("AppIsDevMode", [] { return S::AppIsDevMode(); })
        .StaticProperty("isDevMode", [] { return S::isDevMode(); }, [](bool on) { S::SetIsDevMode(on); })
        .StaticProperty("isEditor", [] { return S::isEditor(); })
        .StaticProperty("AppStreamingAssetsPath", [] { return S::AppStreamingAssetsPath(); })
        .StaticProperty("originalStreamingAssetsPath", [] { return S::originalStreamingAssetsPath(); })
        .StaticProperty("localStreamingAssetsPath", [] { return S::localStreamingAssetsPath(); })
        .StaticProperty("persistentDataPath", [] { return S::persistentDataPath(); })
        .StaticProperty("dataPath", [] { return S::dataPath(); })
        .StaticProperty("temporaryCachePath", [] { return S::temporaryCachePath(); })
        .StaticProperty("engineVersion", [] { return S::engineVersion(); })
        .StaticProperty("isMobilePlatform", [] { return S::isMobilePlatform(); })
        .StaticProperty("platform", [] { return static_cast<int>(S::platform()); })
        .StaticProperty("systemLanguage", [] { return static_cast<int>(S::systemLanguage()); })
        .StaticProperty("appName", [] { return S::appName(); })
        .StaticProperty("AppDir", [] { return S::AppDir(); })
        .StaticProperty("DebugFilePath", [] { return S::DebugFilePath(); })
        .StaticProperty("IsDebugMode", [] { return S::IsDebugMode(); });

    using Core::Prefs;
    Lua::Class<Prefs>(env, "Prefs")
        .Static("Save", [] { Prefs::Save(); })
        .Static("DeleteAll", [] { Prefs::DeleteAll(); })
        .Static("DeleteKey", [](const std::string& k) { Prefs::DeleteKey(k); })
        .Static("HasKey", [](const std::string& k) { return Prefs::HasKey(k); })
        .Static("GetFloat", [](const std::string& k, std::optional<float> d) { return Prefs::GetFloat(k, d.value_or(0)); })
        .Static("GetInt", [](const std::string& k, std::optional<int> d) { return Prefs::GetInt(k, d.value_or(0)); })
        .Static("GetString", [](const std::string& k, std::optional<std::string> d) {
            return Prefs::GetString(k, d.value_or(std::string()));
        })
        .Static("GetBool", [](const std::string& k, std::optional<bool> d) {
            return d ? Prefs::GetBool(k, *d) : Prefs::GetBool(k);
        })
        .Static("SetFloat", [](const std::string& k, float v) { Prefs::SetFloat(k, v); })
        .Static("SetInt", [](const std::string& k, int v) { Prefs::SetInt(k, v); })
        .Static("SetString", [](const std::string& k, const std::string& v) { Prefs::SetString(k, v); })
        .Static("SetBool", [](const std::string& k, bool v) { Prefs::SetBool(k, v); });
}

// The scripts' location listeners with the native listener made for each.
std::vector<std::pair<Lua::LuaFunction, Core::EngineMainActivity::LocationListener>>& LocationListeners() {
    static std::vector<std::pair<Lua::LuaFunction, Core::EngineMainActivity::LocationListener>> listeners;
    return listeners;
}

void BindAndroid(Lua::Env& env) {
    using A = Core::EngineMainActivity;
    // A machine's functions are not the next machine's.
    for (const auto& [fn, listener] : LocationListeners())
        if (A::HasInstance()) A::Instance()->UnregisterListen(listener);
    LocationListeners().clear();
    Lua::Class<Core::LocationData>(env, "LocationData")
        .Field("success", &Core::LocationData::success)
        .Field("latitude", &Core::LocationData::latitude)
        .Field("longitude", &Core::LocationData::longitude);
    Lua::Class<A>(env, "EngineMainActivity")
        .StaticProperty("Instance", [] { return A::Instance(); })
        .Method("getAssetLength", &A::getAssetLength)
        .Method("getCountry", &A::getCountry)
        .Method("isNotch", &A::isNotch)
        .Method("getSafeInsetLeft", [](A* a) { return a->getSafeInsetLeft(); })
        .Method("getSafeInsetRight", &A::getSafeInsetRight)
        .Method("getSafeInsetTop", &A::getSafeInsetTop)
        .Method("getSafeInsetBottom", &A::getSafeInsetBottom)
        .Method("GetFreeMemory", &A::GetFreeMemory)
        .Method("getAvailableInternalSpaceSize", &A::getAvailableInternalSpaceSize)
        .Method("openBrowser", &A::openBrowser)
        .Method("getStreamFromAssets", &A::getStreamFromAssets)
        .Method("getAssetData", &A::getAssetData)
        .Method("existAsset", [](A* a, const std::string& p) { return a->existAsset(p); },
                [](A* a, const std::string& parent, const std::string& n) { return a->existAsset(parent, n); })
        .Method("ShareFBMessenger", &A::ShareFBMessenger)
        .Method("SharePicture", &A::SharePicture)
        .Method("ShareLink", &A::ShareLink)
        .Method("GetSDKVersion", &A::GetSDKVersion)
        .Method("GetPermissionState", &A::GetPermissionState)
        .Method("RequestAndroidPermission", &A::RequestAndroidPermission)
        .Method("GotoAndroidSetting", &A::GotoAndroidSetting)
        .Method("GotoAndroidAppNotificationPage", &A::GotoAndroidAppNotificationPage)
        .Method("GetCpuInfo", &A::GetCpuInfo)
        .Method("initQQ", &A::initQQ)
        .Method("initWeChat", &A::initWeChat)
        .Method("initWeiBo", &A::initWeiBo)
        .Method("shareImageToWechat", &A::shareImageToWechat)
        .Method("shareImageToQQ", &A::shareImageToQQ)
        .Method("shareImageToWeibo", &A::shareImageToWeibo)
        .Method("saveImageToGallery", &A::saveImageToGallery)
        .Method("isAppInstalled", &A::isAppInstalled)
        .Method("ShowSingleCustomService", &A::ShowSingleCustomService)
        .Method("IsInstalledAppByName", &A::IsInstalledAppByName)
        .Method("OpenAppByName", &A::OpenAppByName)
        .Method("IsOpenVoiceAuthorization", &A::IsOpenVoiceAuthorization)
        .Method("IsOpenGPSAuthorization", &A::IsOpenGPSAuthorization)
        .Method("isMiniGame", &A::isMiniGame)
        .Method("getViewportPos", &A::getViewportPos)
        .Method("RequestLocation", &A::RequestLocation)
        // A script's function is one listener however often it registers.
        .Method("RegisterListen",
                [](A* a, Lua::LuaFunction fn) {
                    if (!fn.IsValid()) return;
                    for (const auto& [known, listener] : LocationListeners())
                        if (known.RawEquals(fn)) return;
                    auto listener = std::make_shared<std::function<void(const Core::LocationData&)>>(
                        [fn](const Core::LocationData& d) { fn.Call<void>(std::make_shared<Core::LocationData>(d)); });
                    LocationListeners().emplace_back(fn, listener);
                    a->RegisterListen(listener);
                })
        .Method("UnregisterListen",
                [](A* a, Lua::LuaFunction fn) {
                    auto& all = LocationListeners();
                    for (auto it = all.begin(); it != all.end(); ++it) {
                        if (!it->first.RawEquals(fn)) continue;
                        a->UnregisterListen(it->second);
                        all.erase(it);
                        return;
                    }
                })
        .Method("ShowAppRating", &A::ShowAppRating)
        .Field("m_szPhotoArgs", &A::m_szPhotoArgs)
        .Field("m_bAutoUpload", &A::m_bAutoUpload)
        .Field("m_onUploadFinished", &A::m_onUploadFinished)
        .Field("m_onLoadImage", &A::m_onLoadImage)
        .Field("safeAreaLeft", &A::safeAreaLeft);

    using D = Core::AlertDialog;
    auto self = [](D* d) { return d->shared_from_this(); };
    Lua::Class<D>(env, "AlertDialog")
        .StaticProperty("THEME_TRADITIONAL", [] { return D::THEME_TRADITIONAL; })
        .StaticProperty("THEME_HOLO_DARK", [] { return D::THEME_HOLO_DARK; })
        .StaticProperty("THEME_HOLO_LIGHT", [] { return D::THEME_HOLO_LIGHT; })
        .StaticProperty("THEME_DEVICE_DEFAULT_LIGHT", [] { return D::THEME_DEVICE_DEFAULT_LIGHT; })
        .StaticProperty("THEME_DEVICE_DEFAULT_DARK", [] { return D::THEME_DEVICE_DEFAULT_DARK; })
        .Static("NewDialog", [] { return D::NewDialog(); })
        .Method("build", [self](D* d, int theme) { return self(&d->build(theme)); })
        .Method("setTitle", [self](D* d, const std::string& t) { return self(&d->setTitle(t)); })
        .Method("setIcon", [self](D* d, const std::string& id) { return self(&d->setIcon(id)); })
        .Method("setMessage", [self](D* d, const std::string& m) { return self(&d->setMessage(m)); })
        .Method("setCancelable", [self](D* d, bool on) { return self(&d->setCancelable(on)); })
        .Method("setNegativeButton", [self](D* d, const std::string& t, std::function<void()> h) {
            return self(&d->setNegativeButton(t, std::move(h)));
        })
        .Method("setPositiveButton", [self](D* d, const std::string& t, std::function<void()> h) {
            return self(&d->setPositiveButton(t, std::move(h)));
        })
        .Method("setCancelListener", [self](D* d, std::function<void()> h) { return self(&d->setCancelListener(std::move(h))); })
        .Method("show", [self](D* d, bool checkCancel) { return self(&d->show(checkCancel)); })
        .Method("dismiss", [self](D* d) { return self(&d->dismiss()); });

    using C = Core::AndroidControl;
    Lua::Class<C>(env, "AndroidControl")
        .StaticProperty("Instance", [] { return &C::Instance(); })
        .Field("DeviceInfoClassName", &C::DeviceInfoClassName)
        .Field("callback", &C::callback)
        .Field("brand", &C::brand)
        .Field("model", &C::model)
        .Field("deviceVersion", &C::deviceVersion)
        .Field("versionCode", &C::versionCode)
        .Field("versionName", &C::versionName)
        .Field("androidId", &C::androidId)
        .Field("packageName", &C::packageName)
        .Field("googleID", &C::googleID)
        .Field("channelName", &C::channelName)
        .Method("Init", &C::Init)
        .Method("getChannelName", &C::getChannelName)
        .Method("getGoogleID", &C::getGoogleID)
        .Method("getInstallTime", &C::getInstallTime);
}

void BindUtilities(Lua::Env& env) {
    using U = Core::Util;
    Lua::Class<U>(env, "Util")
        .StaticProperty("warningCount", [] { return U::warningCount.load(); }, [](int n) { U::warningCount = n; })
        .StaticProperty("errorCount", [] { return U::errorCount.load(); }, [](int n) { U::errorCount = n; })
        .StaticProperty("infoCount", [] { return U::infoCount.load(); }, [](int n) { U::infoCount = n; })
        .Static("SetupLogHandler", &U::SetupLogHandler)
        .Static("InitChannelConfig", [] { return LuaTask::Of(U::InitChannelConfig()); })
        .Static("AppID", &U::AppID)
        .Static("ChannelName", &U::ChannelName)
        .Static("RuntimeEnv", &U::RuntimeEnv)
        .Static("SdkList", &U::SdkList)
        .Static("VersionCode", &U::VersionCode)
        .Static("VersionName", &U::VersionName)
        .Static("IsAdjustProductionMode", &U::IsAdjustProductionMode)
        .Static("IsOverseaChannel", &U::IsOverseaChannel)
        .Static("IsLineChannel", &U::IsLineChannel)
        .Static("IsMainlandChannel", &U::IsMainlandChannel)
        .Static("IsWifi", &U::IsWifi)
        .Static("IsNetworkReachability", &U::IsNetworkReachability)
        .Static("FormatByte", &U::FormatByte)
        .Static("GetShopUrl", &U::GetShopUrl)
        .Static("GotoShop", &U::GotoShop)
        .Static("openRating", &U::openRating)
        .Static("SetupThreadPool", &U::SetupThreadPool)
        .Static("CreateHeavyAsyncTasks", [](int count) { U::CreateHeavyAsyncTasks(count); })
        .Static("GetSystemPaste", &U::GetSystemPaste)
        .Static("GetKeyboardHeightNative", &U::GetKeyboardHeightNative)
        .Static("GetKeyboardIsActive", &U::GetKeyboardIsActive);

    using G = Core::GameUtility;
    Lua::Class<G>(env, "GameUtility")
        // The key, then the default key (the out argument).
        .Static("GetAbTestBinConfigKey",
                [](const std::string& folder, const std::string& defaultName, const std::string& name,
                   const std::string& tag, const std::string& separator) {
                    std::string defaultKey;
                    std::string key = G::GetAbTestBinConfigKey(folder, defaultName, name, tag, separator, defaultKey);
                    return std::tuple<std::string, std::string>(std::move(key), std::move(defaultKey));
                })
        .Static("GetDeviceGrade", &G::GetDeviceGrade)
        .Static("GetAppEnvironment", &G::GetAppEnvironment)
        .Static("InitState", &G::InitState)
        .Static("RangeInt", &G::RangeInt);
}

// ---- touches ----

using Core::TouchSystem::EvtType;
using Core::TouchSystem::Gesture;
using Core::TouchSystem::HomeTouchInteractive;
using Core::TouchSystem::Skivan;

// A gesture event by its name ("On_SimpleTap", ...).
EvtType GestureEventNamed(const std::string& name) {
    for (int i = static_cast<int>(EvtType::On_TouchStart); i <= static_cast<int>(EvtType::On_PinchEnd); ++i)
        if (Core::TouchSystem::ToString(static_cast<EvtType>(i)) == name) return static_cast<EvtType>(i);
    throw Lua::LuaException("no gesture event named " + name);
}

void BindTouches(Lua::Env& env) {
    Lua::Class<Gesture>(env, "Gesture")
        .Field("fingerIndex", &Gesture::fingerIndex)
        .Field("fingerCount", &Gesture::fingerCount)
        .Property("startPosition", [](Gesture* g) { return Box2(g->startPosition); })
        .Property("position", [](Gesture* g) { return Box2(g->position); })
        .Property("deltaPosition", [](Gesture* g) { return Box2(g->deltaPosition); })
        .Field("actionTime", &Gesture::actionTime)
        .Field("deltaTime", &Gesture::deltaTime)
        .Field("deltaPinch", &Gesture::deltaPinch)
        .Field("twoFingerDistance", &Gesture::twoFingerDistance)
        .Property("type", [](Gesture* g) { return static_cast<int>(g->type); })
        .Method("NormalizedPosition", [](Gesture* g) { return Box2(g->NormalizedPosition()); })
        .Method("GetTouchToWorldPoint", [](Gesture* g, float z) { return Box3(g->GetTouchToWorldPoint(z)); })
        .Method("Clone", [](Gesture* g) { return std::make_shared<Gesture>(g->Clone()); });

    Lua::Class<engine::Texture>(env, "Texture");
    Lua::Class<Skivan>(env, "Skivan")
        .StaticProperty("Instance", [] { return Skivan::Instance(); })
        .Static("isTouchDevice", &Skivan::isTouchDevice)
        // A handler of one gesture event (its name: "On_SimpleTap", ...); the
        // handle removes it. The handler gets its own copy of the gesture.
        .Static("AddEvent",
                [](const std::string& event, std::function<void(std::shared_ptr<Gesture>)> fn) {
                    if (!fn) return 0;
                    return Skivan::EventOf(GestureEventNamed(event)).Add([fn](const Gesture& g) {
                        fn(std::make_shared<Gesture>(g));
                    });
                })
        .Static("RemoveEvent",
                [](const std::string& event, int handle) { return Skivan::EventOf(GestureEventNamed(event)).Remove(handle); })
        .Static("AddReady", [](std::function<void()> fn) { return Skivan::On_SkivanIsReady.Add(std::move(fn)); })
        .Static("RemoveReady", [](int handle) { return Skivan::On_SkivanIsReady.Remove(handle); })
        .Static("SetEnabled", &Skivan::SetEnabled)
        .Static("GetEnabled", &Skivan::GetEnabled)
        .Static("SetStationaryTolerance", &Skivan::SetStationaryTolerance)
        .Static("GetStationaryTolerance", &Skivan::GetStationaryTolerance)
        .Static("SetLongTapTime", &Skivan::SetLongTapTime)
        .Static("GetlongTapTime", &Skivan::GetlongTapTime)
        .Static("SetEnable2FingersGesture", &Skivan::SetEnable2FingersGesture)
        .Static("GetEnable2FingersGesture", &Skivan::GetEnable2FingersGesture)
        .Static("SetEnablePinch", &Skivan::SetEnablePinch)
        .Static("GetEnablePinch", &Skivan::GetEnablePinch)
        .Static("SetSecondFingerSimulation", &Skivan::SetSecondFingerSimulation)
        .Static("IsSecondeFingerSimulation", &Skivan::IsSecondeFingerSimulation)
        .Field("enable", &Skivan::enable)
        .Field("stationaryTolerance", &Skivan::stationaryTolerance)
        .Field("longTapTime", &Skivan::longTapTime)
        .Field("enable2FingersGesture", &Skivan::enable2FingersGesture)
        .Field("enablePinch", &Skivan::enablePinch)
        .Field("enableSimulation", &Skivan::enableSimulation)
        .Field("needFrameUpdateOverUI", &Skivan::needFrameUpdateOverUI)
        .Property(
            "secondFingerTexture",
            [](Skivan* s) { return std::const_pointer_cast<engine::Texture>(s->secondFingerTexture); },
            [](Skivan* s, std::shared_ptr<engine::Texture> t) { s->secondFingerTexture = std::move(t); });

    Lua::Class<HomeTouchInteractive>(env, "HomeTouchInteractive")
        .StaticProperty("Root", [] { return HomeTouchInteractive::Root(); })
        .Method("pauseTouchInteractive", &HomeTouchInteractive::pauseTouchInteractive)
        .Method("resumeTouchInteractive", &HomeTouchInteractive::resumeTouchInteractive)
        .Method("SubscribeEvent", &HomeTouchInteractive::SubscribeEvent)
        .Method("UnsubscribeEvent", &HomeTouchInteractive::UnsubscribeEvent)
        .Method("setLockedMultipleRendererId",
                [](HomeTouchInteractive* h, const std::string& text) { h->setLockedMultipleRendererId(std::string_view(text)); },
                [](HomeTouchInteractive* h, int64_t id) { h->setLockedMultipleRendererId(id); })
        .Property("touchInteractive", [](HomeTouchInteractive* h) { return h->touchInteractive(); })
        .Field("canTouchInteractive", &HomeTouchInteractive::canTouchInteractive)
        .Field("buttonEnabled", &HomeTouchInteractive::buttonEnabled)
        .Field("lockedMultipleRendererId", &HomeTouchInteractive::lockedMultipleRendererId);
}

// ---- motion ----

// One of a relay's two callbacks as the scripts hold it: it lets go with the
// relay, so a handler added later is refused instead of dangling.
class StateCallback {
public:
    StateCallback(TurnCallBack* owner, bool enter) : owner_(owner), enter_(enter) {}
    int Add(std::function<void(engine::Animator*, std::shared_ptr<engine::AnimatorStateInfo>, int, std::string)> fn) {
        if (!fn) throw Lua::LuaException("a TurnCallBack handler must be a function");
        return Event().Add([fn](engine::Animator* animator, const engine::AnimatorStateInfo& info, int layer,
                                const std::string& custom) {
            fn(animator, std::make_shared<engine::AnimatorStateInfo>(info), layer, custom);
        });
    }
    bool Remove(int handle) { return Event().Remove(handle); }
    int Count() { return static_cast<int>(Event().Count()); }

private:
    TurnCallBack::StateEvent& Event() {
        TurnCallBack* t = owner_.get();
        if (!t) throw Lua::LuaException("the TurnCallBack is gone");
        return enter_ ? t->onZBOnStateEnter : t->onZBOnStateExit;
    }
    engine::ObjectRef<TurnCallBack> owner_;
    bool enter_;
};

// The first component of a registered kind among these.
engine::Component* FirstOfKind(const std::vector<engine::Component*>& components, const std::string& kind) {
    for (engine::Component* c : components)
        if (engine::ComponentRegistry::KindOf(*c) == kind) return c;
    return nullptr;
}

// The components of a registered kind among these, as a Lua list.
Lua::LuaTable ComponentsTable(lua_State* L, const std::vector<engine::Component*>& components, const std::string& kind) {
    Lua::StackGuard g(L);
    lua_newtable(L);
    lua_Integer n = 0;
    for (engine::Component* c : components) {
        if (engine::ComponentRegistry::KindOf(*c) != kind) continue;
        LuaComponentClasses::Push(L, c);
        lua_rawseti(L, -2, ++n);
    }
    return Lua::LuaTable(L, -1);
}

void BindMotion(Lua::Env& env) {
    lua_State* L = env.L();
    using Q = Core::Manager::QuilletManager;
    using engine::Ease;
    using engine::RotateMode;
    Lua::Class<Q>(env, "QuilletManager")
        .Static("To",
                [](float from, float to, float time, std::function<void(double)> update, std::function<void()> complete) {
                    return Q::To(from, to, time, std::move(update), std::move(complete));
                },
                [](V2 from, V2 to, float time, std::function<void(V2)> update, std::function<void()> complete) {
                    std::function<void(Vector2)> each;
                    if (update) each = [update](Vector2 v) { update(Box2(v)); };
                    return Q::To(Un2(from), Un2(to), time, std::move(each), std::move(complete));
                })
        .Static("ToInt", [](uint32_t from, uint32_t to, float time, std::function<void(uint32_t)> update,
                            std::function<void()> complete) { return Q::ToInt(from, to, time, std::move(update), std::move(complete)); })
        .Static("DoFadeImg", &Q::DoFadeImg)
        .Static("DoFadeText", &Q::DoFadeText)
        .Static("DoFadeCanvasGroup", &Q::DoFadeCanvasGroup)
        .Static("DoFadeSkeletonGraphic", &Q::DoFadeSkeletonGraphic)
        .Static("CommonReversalScale", [](engine::GameObject* obj, V3 to, float toTime, Ease toEase, V3 fro, float froTime,
                                          Ease froEase) { Q::CommonReversalScale(obj, Un3(to), toTime, toEase, Un3(fro), froTime, froEase); })
        .Static("CommonReversalRotate",
                [](engine::GameObject* obj, V3 to, float toTime, Ease toEase, V3 fro, float froTime, Ease froEase,
                   RotateMode mode) { Q::CommonReversalRotate(obj, Un3(to), toTime, toEase, Un3(fro), froTime, froEase, mode); })
        .Static("CommonRotate", [](engine::GameObject* obj, V3 end, float time, Ease ease, float delay, RotateMode mode) {
            Q::CommonRotate(obj, Un3(end), time, ease, delay, mode);
        })
        .Static("DOPath",
                [](engine::GameObject* obj, std::vector<V3> path, float time) {
                    std::vector<Vector3> points;
                    for (const V3& p : path) points.push_back(Un3(p));
                    return Q::DOPath(obj, std::move(points), time);
                })
        .Static("CommonPath", [](engine::GameObject* obj, std::vector<V3> path, float time, Ease ease, float delay) {
            std::vector<Vector3> points;
            for (const V3& p : path) points.push_back(Un3(p));
            Q::CommonPath(obj, std::move(points), time, ease, delay);
        });

    using F = Core::FlyPathManager;
    Services::RegisterLuaService<F>();
    Lua::Class<F>(env, "FlyPathManager")
        .Base<Global::SingletonInstanceBase>()
        .Method("PlayFlyPath",
                [](F* m, engine::Transform* target, V3 start, V3 end, const std::string& name, bool resetScale,
                   float timeScale) { return LuaTask::Of(m->PlayFlyPath(target, Un3(start), Un3(end), name, resetScale, timeScale)); })
        .Method("LoadFlyPathData", [](F* m, const std::string& name) { return LuaTask::Of(m->LoadFlyPathData(name)); })
        .Method("GetFlyDuration", &F::GetFlyDuration)
        .Method("IsFlyFinished", &F::IsFlyFinished)
        .Method("SetFlyFinish", &F::SetFlyFinish)
        .Method("GetHandleFlyPathName", [](F* m, int number, V3 position, const std::string& name) {
            return m->GetHandleFlyPathName(number, Un3(position), name);
        })
        .Method("PreLoadFlyPathData", [](F* m) { return LuaTask::Of(m->PreLoadFlyPathData()); });

    // The animator state relay: character controllers and scripts add their
    // handlers to its two callbacks.
    Lua::Class<engine::Animator>(env, "Animator");
    Lua::Class<engine::AnimatorStateInfo>(env, "AnimatorStateInfo")
        .Field("shortNameHash", &engine::AnimatorStateInfo::shortNameHash)
        .Field("normalizedTime", &engine::AnimatorStateInfo::normalizedTime)
        .Field("length", &engine::AnimatorStateInfo::length)
        .Field("loop", &engine::AnimatorStateInfo::loop)
        .Method("IsName", [](engine::AnimatorStateInfo* i, const std::string& name) { return i->IsName(name); });
    Lua::Class<StateCallback>(env, "TurnCallBackEvent")
        .Method("Add", &StateCallback::Add)
        .Method("Remove", &StateCallback::Remove)
        .Method("Count", &StateCallback::Count);
    Lua::Class<engine::Component>(env, "Component")
        .Property("gameObject", [](engine::Component* c) { return c->gameObject(); });
    Lua::Class<TurnCallBack>(env, "TurnCallBack")
        .Base<engine::Component>()
        .Property("onZBOnStateEnter", [](TurnCallBack* t) { return std::make_shared<StateCallback>(t, true); })
        .Property("onZBOnStateExit", [](TurnCallBack* t) { return std::make_shared<StateCallback>(t, false); })
        .Property("gameObject", [](TurnCallBack* t) { return t->gameObject(); });
    LuaComponentClasses::Register<TurnCallBack>();

    // Legacy animation states, as the utilities hand them out.
    Lua::Class<engine::AnimationState>(env, "AnimationState")
        .Field("name", &engine::AnimationState::name)
        .Field("length", &engine::AnimationState::length)
        .Field("time", &engine::AnimationState::time)
        .Field("speed", &engine::AnimationState::speed)
        .Field("enabled", &engine::AnimationState::enabled)
        .Field("loop", &engine::AnimationState::loop);
    Lua::Class<engine::Animation>(env, "Animation").Base<engine::Component>();
    LuaComponentClasses::Register<engine::Animation>();
    // What the tween helpers fade, as the scripts find them on their objects.
    Lua::Class<engine::Image>(env, "Image").Base<engine::Component>();
    LuaComponentClasses::Register<engine::Image>();
    Lua::Class<engine::Text>(env, "Text").Base<engine::Component>();
    LuaComponentClasses::Register<engine::Text>();
    Lua::Class<engine::CanvasGroup>(env, "CanvasGroup").Base<engine::Component>().Field("alpha", &engine::CanvasGroup::alpha);
    LuaComponentClasses::Register<engine::CanvasGroup>();
    Lua::Class<engine::SkeletonGraphic>(env, "SkeletonGraphic").Base<engine::Component>();
    LuaComponentClasses::Register<engine::SkeletonGraphic>();

    using E = Engine::Utility;
    using engine::GameObject;
    using engine::Transform;
    Lua::Class<E>(env, "Utility")
        .Static("TimeStamp", &E::TimeStamp)
        .Static("GetNodeFullPath", [](Transform* t) { return E::GetNodeFullPath(t); })
        .Static("FindChild", [](Transform* parent, const std::string& name) { return E::FindChild(parent, name); },
                [](GameObject* parent, const std::string& name) { return E::FindChild(parent, name); })
        .Static("FindChildByPath", [](Transform* parent, const std::string& path) { return E::FindChildByPath(parent, path); })
        .Static("FindByPath", [](const std::string& path) { return E::FindByPath(path); })
        .Static("FindChildRecursive",
                [](Transform* parent, const std::string& name) { return E::FindChildRecursive(parent, name); })
        .Static("DFSFindObject", [](Transform* parent, const std::string& name) { return E::DFSFindObject(parent, name); })
        .Static("GetSceneObject",
                [](const std::string& name, Transform* under) { return E::GetSceneObject(name, under); })
        .Static("GetAllSceneObjectsInScene", &E::GetAllSceneObjectsInScene)
        .Static("isNullObject", [](GameObject* obj) { return E::isNullObject(obj); })
        .Static("RemoveAllChild", &E::RemoveAllChild)
        .Static("SetParent", [](Transform* child, Transform* parent, bool stays) { E::SetParent(child, parent, stays); })
        .Static("Dot", &E::Dot)
        .Static("pDistanceSQ", &E::pDistanceSQ)
        .Static("Angle", &E::Angle)
        .Static("SignedAngle", [](float fx, float fy, float tx, float ty) { return E::SignedAngle(fx, fy, tx, ty); })
        .Static("NormalizeDot", [](float x1, float y1, float x2, float y2) { return E::NormalizeDot(x1, y1, x2, y2); })
        .Static("IsNoCapUILayer", &E::IsNoCapUILayer)
        .Static("ChangeLayer",
                [](Transform* t, const std::string& layer, std::optional<bool> children) {
                    E::ChangeLayer(t, std::string_view(layer), children.value_or(true));
                },
                [](Transform* t, int layer, std::optional<bool> children) {
                    return E::ChangeLayer(t, layer, children.value_or(true));
                })
        .Static("SetEnable2DCollider", &E::SetEnable2DCollider)
        .Static("SetPickableLayer", &E::SetPickableLayer)
        .Static("GetCurrentFirstPickedUIElement", &E::GetCurrentFirstPickedUIElement)
        .Static("GetCurrentPickedObject", &E::GetCurrentPickedObject)
        .Static("PlayParticleSystem", &E::PlayParticleSystem)
        .Static("StopParticleSystem", &E::StopParticleSystem)
        .Static("IsHomeEditor", &E::IsHomeEditor)
        .Static("TravelNodeTree",
                [](Transform* root, std::function<void(Transform*)> callback) {
                    if (!callback) throw Lua::LuaException("TravelNodeTree needs a function");
                    E::TravelNodeTree(root, callback);
                })
        // The component types by their registered kind names.
        .Static("GetComponent",
                [](GameObject* obj, const std::string& kind) {
                    return LuaComponentRef{obj ? FirstOfKind(obj->GetComponents<engine::Component>(), kind) : nullptr};
                })
        .Static("AddComponent",
                [](GameObject* obj, const std::string& kind) {
                    if (!engine::ComponentRegistry::Has(kind)) throw Lua::LuaException("unknown component kind " + kind);
                    return LuaComponentRef{obj ? engine::ComponentRegistry::Add(obj, kind) : nullptr};
                })
        .Static("GetComponents",
                [L](GameObject* obj, const std::string& kind) {
                    return ComponentsTable(L, obj ? obj->GetComponentsInChildren<engine::Component>(false)
                                                  : std::vector<engine::Component*>{},
                                           kind);
                })
        .Static("GetComponentsWithInactive",
                [L](GameObject* obj, const std::string& kind) {
                    return ComponentsTable(L, obj ? obj->GetComponentsInChildren<engine::Component>(true)
                                                  : std::vector<engine::Component*>{},
                                           kind);
                })
        // On an object, or on a component's object.
        .Static("GetComponentByPath",
                [](GameObject* obj, const std::string& kind, const std::string& childPath) {
                    Transform* child = E::ResolveChildPath(obj, childPath);
                    return LuaComponentRef{
                        child ? FirstOfKind(child->gameObject()->GetComponents<engine::Component>(), kind) : nullptr};
                },
                [](engine::Component* c, const std::string& kind, const std::string& childPath) {
                    Transform* child = E::ResolveChildPath(c ? c->gameObject() : nullptr, childPath);
                    return LuaComponentRef{
                        child ? FirstOfKind(child->gameObject()->GetComponents<engine::Component>(), kind) : nullptr};
                })
        .Static("GetAnimationState",
                [](engine::Animation* animation, const std::string& name) { return E::GetAnimationState(animation, name); })
        .Static("GetAnimationCurrentState",
                [](engine::Animation* animation) { return E::GetAnimationCurrentState(animation); })
        // The editor's loaders and the mini-game privacy tips do nothing here.
        .Static("EngineEditorLoadTextAtPath", [](LuaValue) { return LuaValue(); })
        .Static("EngineEditorLoadAssetAtPath", [](LuaValue) { return LuaValue(); })
        .Static("EngineEditorLoadAssetByGUID", [](LuaValue) { return LuaValue(); })
        .Static("EngineEditorSetActiveSceneObject", [](LuaValue) { return LuaValue(); })
        .Static("ShowWXPrivacyTips", [](LuaValue) { return LuaValue(); });
    env.DoString("CS.Engine = CS.Engine or {} CS.Engine.Utility = CS.Utility", "runtime bindings");
}

// ---- purchase and platform-user records ----

void BindRecords(Lua::Env& env) {
    // Both constructors: none, or the order's product, store item, price,
    // user, creation time, order id, coupon value, kind and source.
    Lua::Class<ZBOrderInfo>(env, "ZBOrderInfo")
        .Static("New",
                [](std::optional<std::string> productId, std::optional<std::string> iap, std::optional<std::string> price,
                   std::optional<std::string> userId, std::optional<int64_t> createTime, std::optional<std::string> orderId,
                   std::optional<float> luckCouponValue, std::optional<int32_t> skuType, std::optional<int32_t> paySource) {
                    if (!productId) return std::make_shared<ZBOrderInfo>();
                    return std::make_shared<ZBOrderInfo>(*productId, iap.value_or(""), price.value_or(""), userId.value_or(""),
                                                         createTime.value_or(0), orderId.value_or(""),
                                                         luckCouponValue.value_or(0), skuType.value_or(0), paySource.value_or(0));
                })
        .Field("productId", &ZBOrderInfo::productId)
        .Field("productName", &ZBOrderInfo::productName)
        .Field("productDesc", &ZBOrderInfo::productDesc)
        .Field("price", &ZBOrderInfo::price)
        .Field("uid", &ZBOrderInfo::uid)
        .Field("accessToken", &ZBOrderInfo::accessToken)
        .Field("regionKey", &ZBOrderInfo::regionKey)
        .Field("currency", &ZBOrderInfo::currency)
        .Field("clientBindMsg", &ZBOrderInfo::clientBindMsg)
        .Field("count", &ZBOrderInfo::count)
        .Field("transactionID", &ZBOrderInfo::transactionID)
        .Field("receipt", &ZBOrderInfo::receipt)
        .Field("clientCreateTime", &ZBOrderInfo::clientCreateTime)
        .Field("isToServer", &ZBOrderInfo::isToServer)
        .Field("signature", &ZBOrderInfo::signature)
        .Field("JsonData", &ZBOrderInfo::JsonData)
        .Field("payload", &ZBOrderInfo::payload)
        .Field("orderId", &ZBOrderInfo::orderId)
        .Field("iapPrice", &ZBOrderInfo::iapPrice)
        .Field("iap", &ZBOrderInfo::iap)
        .Field("rewardState", &ZBOrderInfo::rewardState)
        .Field("luckCouponValue", &ZBOrderInfo::luckCouponValue)
        .Field("skuType", &ZBOrderInfo::skuType)
        .Field("paySource", &ZBOrderInfo::paySource);
    Lua::Class<PurchaseServerData>(env, "PurchaseServerData")
        .Static("New", [] { return std::make_shared<PurchaseServerData>(); })
        .Field("id", &PurchaseServerData::id)
        .Field("appId", &PurchaseServerData::appId)
        .Field("packName", &PurchaseServerData::packName)
        .Field("partnerId", &PurchaseServerData::partnerId)
        .Field("productId", &PurchaseServerData::productId)
        .Field("productName", &PurchaseServerData::productName)
        .Field("originalProductId", &PurchaseServerData::originalProductId)
        .Field("uid", &PurchaseServerData::uid)
        .Field("regionKey", &PurchaseServerData::regionKey)
        .Field("partnerUid", &PurchaseServerData::partnerUid)
        .Field("clientBindMsg", &PurchaseServerData::clientBindMsg)
        .Field("clientIp", &PurchaseServerData::clientIp)
        .Field("mode", &PurchaseServerData::mode)
        .Field("amount", &PurchaseServerData::amount)
        .Field("originalAmount", &PurchaseServerData::originalAmount)
        .Field("currency", &PurchaseServerData::currency)
        .Field("originalCurrency", &PurchaseServerData::originalCurrency)
        .Field("originalOrderId", &PurchaseServerData::originalOrderId)
        .Field("clientCreateTime", &PurchaseServerData::clientCreateTime)
        .Field("clientStartTime", &PurchaseServerData::clientStartTime)
        .Field("receipt", &PurchaseServerData::receipt)
        .Field("originalTransactionId", &PurchaseServerData::originalTransactionId)
        .Field("transactionId", &PurchaseServerData::transactionId)
        .Field("signature", &PurchaseServerData::signature)
        .Field("jsonData", &PurchaseServerData::jsonData)
        .Field("errInfo", &PurchaseServerData::errInfo)
        .Field("deviceId", &PurchaseServerData::deviceId)
        .Field("adjustId", &PurchaseServerData::adjustId)
        .Field("version", &PurchaseServerData::version)
        .Field("deviceType", &PurchaseServerData::deviceType)
        .Field("osVersion", &PurchaseServerData::osVersion)
        .Field("param_user_level", &PurchaseServerData::param_user_level)
        .Field("activity_type", &PurchaseServerData::activity_type)
        .Field("sandbox", &PurchaseServerData::sandbox);
    Lua::Class<SDK::PriceStructure>(env, "PriceStructure")
        .Static("New", [] { return std::make_shared<SDK::PriceStructure>(); })
        .Field("currency", &SDK::PriceStructure::currency)
        .Field("price", &SDK::PriceStructure::price);
    Lua::Class<SdkUser>(env, "SdkUser")
        .Static("New",
                [](std::optional<std::string> id, std::optional<std::string> name, std::optional<int32_t> type,
                   std::optional<std::string> url, std::optional<bool> gameFriend, std::optional<std::string> mail) {
                    auto u = std::make_shared<SdkUser>();
                    if (id) u->Init(*id, name.value_or(""), type.value_or(0), url.value_or(""), gameFriend.value_or(false), mail.value_or(""));
                    return u;
                })
        .Method("Init", &SdkUser::Init)
        .Static("GetIconName", &SdkUser::GetIconName)
        .Field("openId", &SdkUser::openId)
        .Field("userName", &SdkUser::userName)
        .Field("sdkType", &SdkUser::sdkType)
        .Field("email", &SdkUser::email)
        .Field("iconUrl", &SdkUser::iconUrl)
        .Field("iconName", &SdkUser::iconName)
        .Field("isGameFriend", &SdkUser::isGameFriend);
}

// ---- frame rate ----

void BindFrameRate(Lua::Env& env) {
    using namespace Global;
    Lua::Class<DynamicFrameA>(env, "DynamicFrameA")
        // The event that starts it (the home's first pop-up), or none.
        .Method("StartCalcFrame", [](DynamicFrameA* a, std::shared_ptr<Core::Event::GameEvent> e) { a->StartCalcFrame(e.get()); })
        .Method("ResetFrameRateData", &DynamicFrameA::ResetFrameRateData)
        .Field("_curFrameRate", &DynamicFrameA::_curFrameRate)
        .Field("_canCalcFrame", &DynamicFrameA::_canCalcFrame)
        .Field("lostFrame", &DynamicFrameA::lostFrame)
        .Field("enableAutoResolution", &DynamicFrameA::enableAutoResolution);
    Lua::Class<DynamicFrameRate>(env, "DynamicFrameRate")
        .Method("SetLow", &DynamicFrameRate::SetLow)
        .Method("SetHigh", &DynamicFrameRate::SetHigh)
        .Method("SetDynamic", &DynamicFrameRate::SetDynamic)
        .Method("OnSceneChanged", &DynamicFrameRate::OnSceneChanged)
        .Method("GetFrameRateGear", &DynamicFrameRate::GetFrameRateGear)
        .Property("frameRateLimitType", [](DynamicFrameRate* r) { return static_cast<int>(r->frameRateLimitType); })
        .Field("frameRateGear", &DynamicFrameRate::frameRateGear)
        .Field("_averageFrameRate", &DynamicFrameRate::_averageFrameRate);
    Lua::Class<DynamicFrameC>(env, "DynamicFrameC")
        .Method("OnSceneChanged", &DynamicFrameC::OnSceneChanged)
        .Method("EnterOrExitGameScene", &DynamicFrameC::EnterOrExitGameScene);
    Lua::Class<DynamicFrameRoot>(env, "DynamicFrameRoot")
        .StaticProperty("frameABTest", [] { return std::string(DynamicFrameRoot::frameABTest); })
        .Method("SetEnable", &DynamicFrameRoot::SetEnable)
        .Method("SetDynamic", &DynamicFrameRoot::SetDynamic)
        .Method("SetHigh", &DynamicFrameRoot::SetHigh)
        .Method("EnterOrExitGameScene", &DynamicFrameRoot::EnterOrExitGameScene)
        .Property("frameTestA", [](DynamicFrameRoot* r) { return r->frameTestA; })
        .Property("frameTestB", [](DynamicFrameRoot* r) { return r->frameTestB; })
        .Property("frameTestC", [](DynamicFrameRoot* r) { return r->frameTestC; })
        .Property("_curDynamicEnum", [](DynamicFrameRoot* r) { return static_cast<int>(r->_curDynamicEnum); })
        .Field("enableDynamic", &DynamicFrameRoot::enableDynamic)
        .Field("init", &DynamicFrameRoot::init);
}

}  // namespace

void InstallRuntimePlatformBindings(Lua::Env& env) {
    BindVectors(env);
    BindPlatformTool(env);
    BindAndroid(env);
    BindUtilities(env);
    BindTouches(env);
    BindMotion(env);
    BindFrameRate(env);
    BindRecords(env);
}
