/*
 * Registers the start-up classes with a Lua environment, so that scripts can drive booting, read
 * configuration and run the application's self-update. InstallStartupBindings is the entry point
 * and passes one environment to each group of bindings. Boot steps that finish later come back as
 * a BootTask, which a script can poll or give a callback. Most entries forward straight to the C++
 * classes; lambdas are used where a value needs converting, an overload needs choosing or a task
 * needs wrapping. No state is kept here: singletons are looked up when the script asks for them.
 */
#include "startup/boot/startup_lua_bindings.h"

#include "services/lua/binding/lua_binding.h"
#include "runtime/core/singleton.h"
#include "runtime/platform/util.h"
#include "startup/boot/boot_resource_bindings.h"
#include "startup/boot/booting_up_common.h"
#include "startup/boot/function_unlock_bindings.h"
#include "startup/boot/game_environment.h"
#include "startup/boot/version_update_controller.h"
#include "startup/config/app_config.h"
#include "startup/config/version.h"
#include "startup/update/apk_update_manager.h"

// Completion is tested before the value is asked for, so a pending task is not waited on. A
// pending task, a failed one and one that ended with false all read as false; a script tells the
// first apart only by also reading IsCompleted.
bool BootTask::Result() const {
    if (!task_.IsCompleted() || task_.IsFaulted()) return false;
    return task_.Result();
}

// An empty callback returns before anything is registered. Otherwise the callback receives what
// Result gives once the task has completed, so a failure arrives as false and not as an error
// raised in the script.
void BootTask::ContinueWith(std::function<void(bool)> callback) {
    if (!callback) return;
    // The lambdas hold their own BootTask made from a copy of the task, not this object. A script
    // may therefore drop its handle right after the call and still get its callback.
    auto self = std::make_shared<BootTask>(task_);
    task_.OnCompleted([self, callback] {
        // Posting moves the script callback to the main thread and out of the code that completes
        // the task. Result is read inside the posted lambda, just before the callback runs.
        Framework::Tasks::MainThreadContext::Instance().Post([self, callback] { callback(self->Result()); });
    });
}

// Both properties are registered with a getter alone, so a script can observe a task but not
// change its outcome. ContinueWith is bound directly, which makes the Lua function arrive as a
// std::function.
void InstallBootTaskClass(Lua::Env& env) {
    Lua::Class<BootTask>(env, "BootTask")
        .Property("IsCompleted", [](BootTask* t) { return t->IsCompleted(); })
        .Property("Result", [](BootTask* t) { return t->Result(); })
        .Method("ContinueWith", &BootTask::ContinueWith);
}

namespace {

// Gives a task shared ownership, so the handle lives as long as the script side holds it. Every
// asynchronous step bound here passes through this function, and expects a Task<bool>; a step
// without a value goes through Succeeded first.
std::shared_ptr<BootTask> Wrap(Framework::Tasks::Task<bool> t) { return std::make_shared<BootTask>(std::move(t)); }

// A step without a result: true once it ran, a failure faults it.
Framework::Tasks::Task<bool> Succeeded(Framework::Tasks::Task<void> step) {
    // A failed step throws from this await, so the line after it is reached on success alone. The
    // exception ends up in the returned task, where BootTask::Result turns it into false.
    co_await step;
    co_return true;
}

// Binds the boot steps, the channel set-up and the environment that owns the version update
// controller. Synchronous steps are bound by address and are over when the call returns; those
// wrapped in a BootTask must be awaited by the script through its callback or by polling.
void BindBoot(Lua::Env& env) {
    // The handle's class goes in first, because Preload, LoadLua, LoadProto and InitChannelConfig
    // below all hand a BootTask to the script.
    InstallBootTaskClass(env);

    using B = BootingUpCommon;
    // Width and Height use one C++ name for reading and for writing, so lambdas pick the overload:
    // no argument reads, an int writes. SetMainUIRoot takes a plain pointer, and the binding
    // itself does nothing to keep that object alive.
    Lua::Class<BootingUpCommon>(env, "BootingUpCommon")
        .StaticProperty("Width", [] { return B::Width(); }, [](int w) { B::Width(w); })
        .StaticProperty("Height", [] { return B::Height(); }, [](int h) { B::Height(h); })
        .Static("InitAdjust", &B::InitAdjust)
        .Static("Preload", [] { return Wrap(B::Preload()); })
        .Static("ActiveLog", &B::ActiveLog)
        .Static("CoreHotFix", &B::CoreHotFix)
        .Static("InitBugly", &B::InitBugly)
        .Static("InitAccount", &B::InitAccount)
        .Static("InitUserId", &B::InitUserId)
        .Static("FixedResolution", &B::FixedResolution)
        .Static("LoadLua", [] { return Wrap(B::LoadLua()); })
        .Static("CloseMultithreadMode", &B::CloseMultithreadMode)
        .Static("LoadProto", [] { return Wrap(B::LoadProto()); })
        .Static("InitAutomatic", &B::InitAutomatic)
        .Static("UploadDetectMsg", &B::UploadDetectMsg)
        .Static("CloseMainUIRoot", &B::CloseMainUIRoot)
        .Static("SetMainUIRoot", [](engine::GameObject* root) { B::SetMainUIRoot(root); });

    // The channel file, then the sensitive-word filter.
    Lua::Class<Core::Util>(env, "Util").Static("InitChannelConfig", [] { return Wrap(Succeeded(Core::Util::InitChannelConfig())); });

    // IsNeedUpdate is read with load(), so the script gets a plain bool and not the flag object
    // itself. Instance asks the singleton registry on each call and returns a shared pointer;
    // Init, Update and OnDestroy are then called on that instance, and the script is free to
    // choose when.
    Lua::Class<AssetsUpdateEnv>(env, "AssetsUpdateEnv")
        .StaticProperty("IsNeedUpdate", [] { return AssetsUpdateEnv::IsNeedUpdate.load(); },
                        [](bool on) { AssetsUpdateEnv::IsNeedUpdate = on; })
        .Static("Instance", []() -> std::shared_ptr<AssetsUpdateEnv> { return Global::Singleton::GetInstance<AssetsUpdateEnv>(); })
        .Method("Init", &AssetsUpdateEnv::Init)
        .Method("Update", &AssetsUpdateEnv::Update)
        .Method("OnDestroy", &AssetsUpdateEnv::OnDestroy)
        .Property("VersionUpdateController", [](AssetsUpdateEnv* e) { return e->versionUpdateController(); })
        .Method("IsInitialized", &AssetsUpdateEnv::IsInitialized);
}

// Binds the configuration classes. A property registered with one lambda can only be read; a
// second lambda makes it writable. Adding a setter therefore opens that value to every script in
// the environment.
void BindConfig(Lua::Env& env) {
    // Only isValid, IsLogOpen and IsGMOpen have setters here. The functions are called through
    // lambdas, so each read asks Config again and a script sees a changed value without binding
    // anything anew.
    Lua::Class<Config>(env, "Config")
        .StaticProperty("Default", [] { return Config::Default(); })
        .Property("isValid", [](Config* c) { return c->isValid.load(); }, [](Config* c, bool v) { c->isValid = v; })
        .StaticProperty("OriginVersion", [] { return Config::OriginVersion(); })
        .StaticProperty("IsFirstInstall", [] { return Config::IsFirstInstall(); })
        .StaticProperty("IsOverwriteInstall", [] { return Config::IsOverwriteInstall(); })
        .StaticProperty("Version", [] { return Config::Version(); })
        .StaticProperty("ResVersion", [] { return Config::ResVersion(); })
        .StaticProperty("IsLogOpen", [] { return Config::IsLogOpen(); }, [](bool on) { Config::IsLogOpen(on); })
        .StaticProperty("IsGMOpen", [] { return Config::IsGMOpen(); }, [](bool on) { Config::IsGMOpen(on); })
        .StaticProperty("IsCloseGrade", [] { return Config::IsCloseGrade(); })
        .StaticProperty("Branch", [] { return Config::Branch(); })
        .StaticProperty("DeviceName", [] { return Config::DeviceName(); })
        .StaticProperty("OperatingSystem", [] { return Config::OperatingSystem(); })
        .StaticProperty("DataCollectServer", [] { return Config::DataCollectServer(); })
        .StaticProperty("ProxyServer", [] { return Config::ProxyServer(); })
        .StaticProperty("PaymentServer", [] { return Config::PaymentServer(); })
        .StaticProperty("SSLCertificateServerName", [] { return Config::SSLCertificateServerName(); })
        .StaticProperty("ConnectionType", [] { return Config::ConnectionType(); })
        .StaticProperty("RuntimeEnv", [] { return Config::RuntimeEnv(); })
        .StaticProperty("UsePAD", [] { return Config::UsePAD(); })
        .Static("GetAppVersion", [](const std::string& v) { return Config::GetAppVersion(v); })
        // The four parts (reserved, main, force-update, hot-update) as a list; four empty texts
        // when the version has fewer than four parts.
        .Static("GetVersionInfo",
                [](const std::string& v) {
                    // GetVersionInfo fills four output references, so the vector must have its
                    // four elements before parts[0] to parts[3] are formed. The script always gets
                    // a list of four and need not check its length.
                    std::vector<std::string> parts(4);
                    Config::GetVersionInfo(v, parts[0], parts[1], parts[2], parts[3]);
                    return parts;
                })
        .Static("GetHotUpdateVersion", [] { return Config::GetHotUpdateVersion(); })
        .Static("GetVersionForServer", [](bool inc) { return Config::GetVersionForServer(inc); });

    // New returns a fresh object under shared ownership on each call, so scripts can fill in
    // separate versions without touching one another's. The VersionConfig setter takes its text by
    // value and moves it on, which saves a second copy.
    Lua::Class<Version>(env, "Version")
        .Static("New", [] { return std::make_shared<Version>(); })
        .Property("VersionConfig", [](Version* v) { return v->VersionConfig(); },
                  [](Version* v, std::string t) { v->VersionConfig(std::move(t)); })
        .Method("GetAppVersion", &Version::GetAppVersion)
        .Method("GetVersionNumberForServer", [](Version* v) { return v->GetVersionNumberForServer(); })
        .Field("ConfigUrl", &Version::ConfigUrl)
        .Field("BakConfigUrl", &Version::BakConfigUrl)
        .Field("Platform", &Version::Platform)
        .Field("Branch", &Version::Branch)
        .Field("IsGmOpen", &Version::IsGmOpen)
        .Field("IsLogOpen", &Version::IsLogOpen)
        .Field("ZipSize", &Version::ZipSize)
        .Field("IsCloseGrade", &Version::IsCloseGrade);

    // No constructor is registered, so scripts work on objects handed to them and do not create
    // their own, unlike Version with its New.
    Lua::Class<URLObject>(env, "URLObject")
        .Field("dataCollectServer", &URLObject::dataCollectServer)
        .Field("proxyServer", &URLObject::proxyServer)
        .Field("paymentServer", &URLObject::paymentServer)
        .Field("urls", &URLObject::urls)
        .Field("cdns", &URLObject::cdns)
        .Field("hintVersion", &URLObject::hintVersion)
        .Field("constraintVersion", &URLObject::constraintVersion)
        .Field("md5", &URLObject::md5)
        .Field("grayRelease", &URLObject::grayRelease)
        .Field("grade", &URLObject::grade)
        .Method("GetUrl", &URLObject::GetUrl)
        .Method("GetCdn", &URLObject::GetCdn);

    // Instance hands out the address of the C++ singleton without giving the script ownership. The
    // script names IsOverwriteInstall and IsFirstInstall are tied to the fields isOverwriteInstall
    // and isFirstInstall, whose first letter differs, so a rename on one side must keep the other
    // working. IsDebug, Gm and TestGame are the properties with setters.
    Lua::Class<AppConfig>(env, "AppConfig")
        .StaticProperty("Instance", [] { return &AppConfig::Instance(); })
        .Property("AppVer", [](AppConfig* a) { return a->AppVer(); })
        .Property("PackageResVer", [](AppConfig* a) { return a->PackageResVer(); })
        .Property("ResVer", [](AppConfig* a) { return a->ResVer(); })
        .Property("VersionTextMd5", [](AppConfig* a) { return a->VersionTextMd5(); })
        .Property("DownloadedResVer", [](AppConfig* a) { return a->DownloadedResVer(); })
        .Property("StreamingAssetsPackSize", [](AppConfig* a) { return a->StreamingAssetsPackSize(); })
        .Property("RequestUrl", [](AppConfig* a) { return a->RequestUrl(); })
        .Property("ServerChannel", [](AppConfig* a) { return a->ServerChannel(); })
        .Property("Url", [](AppConfig* a) { return a->Url().shared(); })
        .Property("CsPatchName", [](AppConfig* a) { return a->CsPatchName(); })
        .Property("SslCertificateServerName", [](AppConfig* a) { return a->SslCertificateServerName(); })
        .Property("ConnectionType", [](AppConfig* a) { return a->ConnectionType(); })
        .Property("RuntimeEnv", [](AppConfig* a) { return a->RuntimeEnv(); })
        .Property("UsePAD", [](AppConfig* a) { return a->UsePAD(); })
        .Property("AppVersion", [](AppConfig* a) { return a->AppVersion(); })
        .Property("ResVersion", [](AppConfig* a) { return a->ResVersion(); })
        .Property("Branch", [](AppConfig* a) { return a->Branch(); })
        .Property("CheckForUpdates", [](AppConfig* a) { return a->CheckForUpdates(); })
        .Property("GrayRelease", [](AppConfig* a) { return a->GrayRelease(); })
        .Property("IsDebug", [](AppConfig* a) { return a->IsDebug(); }, [](AppConfig* a, bool on) { a->IsDebug(on); })
        .Property("Gm", [](AppConfig* a) { return a->Gm(); }, [](AppConfig* a, bool on) { a->Gm(on); })
        .Property("lightGm", [](AppConfig* a) { return a->lightGm(); })
        .Property("Grade", [](AppConfig* a) { return a->Grade(); })
        .Property("TestGame", [](AppConfig* a) { return a->TestGame(); },
                  [](AppConfig* a, bool on) { a->TestGame(on); })
        .Property("PaySandbox", [](AppConfig* a) { return a->PaySandbox(); })
        .Field("NextResVer", &AppConfig::NextResVer)
        .Field("NextVersionTextMd5", &AppConfig::NextVersionTextMd5)
        .Field("Channel", &AppConfig::Channel)
        .Field("IsSyncVersionControl", &AppConfig::IsSyncVersionControl)
        .Field("IsPrivate", &AppConfig::IsPrivate)
        .Field("IsOverwriteInstall", &AppConfig::isOverwriteInstall)
        .Field("IsFirstInstall", &AppConfig::isFirstInstall)
        .Field("IsInited", &AppConfig::IsInited)
        .Method("LoadAppExternalConfig", &AppConfig::LoadAppExternalConfig)
        .Method("ChangeProxyServerUrl", &AppConfig::ChangeProxyServerUrl)
        .Static("GetUrl", [] { return AppConfig::GetUrl(); })
        .Static("UpdateAppVersionConfig", [](const std::string& v) { return AppConfig::UpdateAppVersionConfig(v); })
        .Static("UpdateAppConfig", [](std::optional<std::string> name, bool take) {
            // An absent name is passed on as an empty optional, left for UpdateAppConfig to
            // interpret. The call is a plain statement, so nothing is returned to the script.
            AppConfig::UpdateAppConfig(name, take);
        });
}

// The self-update is driven from the scripts alone: they start it and give
// the two prompts (offer the download, offer the installation).
void BindApkUpdate(Lua::Env& env) {
    using M = ApkUpdateManager;
    using Action = std::function<void()>;
    // GetUpdateDetails and AppUpdateType are cast to int, so scripts compare numbers and depend on
    // the enum values staying as they are. CheckUpdate, ApkUpdate and CheckAndInstallAPK take the
    // download prompt first and the installation prompt second; both have the same type, so
    // swapping them would compile and show the wrong prompt.
    Lua::Class<ApkUpdateManager>(env, "ApkUpdateManager")
        .StaticProperty("Inst", [] { return &M::Inst(); })
        .Static("InitApkUpdateManager", [] { M::InitApkUpdateManager(); })
        .Method("IsUsedThisPlant", &M::IsUsedThisPlant)
        .Method("StarDownLoadAppUpdateConfig", &M::StarDownLoadAppUpdateConfig)
        .Method("GetUpdateDetails", [](M* m) { return static_cast<int>(m->GetUpdateDetails()); })
        .Property("AppUpdateType", [](M* m) { return static_cast<int>(m->AppUpdateType()); })
        .Property("IsForceUpdate", [](M* m) { return m->IsForceUpdate(); })
        .Method("CheckUpdate", [](M* m, Action download, Action install) { m->CheckUpdate(download, install); })
        .Method("ApkUpdate", [](M* m, Action download, Action install) { m->ApkUpdate(download, install); })
        .Method("StartApkDownload", &M::StartApkDownload)
        .Method("StopUpdate", &M::StopUpdate)
        .Method("CheckAndInstallAPK", [](M* m, Action download, Action install) { m->CheckAndInstallAPK(download, install); })
        .Method("CallInstallApk", &M::CallInstallApk)
        .Method("StartCalculateApkMD5", &M::StartCalculateApkMD5)
        .Method("GetApkDownloadProgress", &M::GetApkDownloadProgress)
        .Method("GetApkDownloadedBytes", &M::GetApkDownloadedBytes)
        .Method("GetApkSizeBytes", &M::GetApkSizeBytes)
        .Method("GetNeedDownloadApkSizeBytes", &M::GetNeedDownloadApkSizeBytes)
        .Method("GetDownloadedApkSize", &M::GetDownloadedApkSize)
        .Method("CheckIsInDownLoad", &M::CheckIsInDownLoad)
        .Method("CheckIsInReadMd5", &M::CheckIsInReadMd5)
        .Method("GetIsDownloadFinish", &M::GetIsDownloadFinish)
        .Method("GetMd5IsRead", &M::GetMd5IsRead)
        .Method("GetUpdateAppVersion", [](M* m) { return m->GetUpdateAppVersion(); })
        .Method("SetNotCheckUpdate", &M::SetNotCheckUpdate)
        .Method("TryClearAppDownloadFolder", &M::TryClearAppDownloadFolder)
        .Method("SaveApkLocalDownloadInfo", &M::SaveApkLocalDownloadInfo)
        .Method("ReadApkLocalDownloadInfo", &M::ReadApkLocalDownloadInfo)
        .Method("DeleteLocalFileIfDownloadVersionChange", &M::DeleteLocalFileIfDownloadVersionChange)
        .Method("GetDownloadSavePathByUpdateInfo", &M::GetDownloadSavePathByUpdateInfo);
}

}  // namespace

// Classes are registered in the environment passed in, so a newly created environment needs its
// own call. BootTask is included through BindBoot; a layer that needs nothing but the handle calls
// InstallBootTaskClass instead.
void InstallStartupBindings(Lua::Env& env) {
    BindBoot(env);
    BindConfig(env);
    BindApkUpdate(env);
    InstallFunctionUnlockBindings(env);
    InstallBootResourceBindings(env);
}
