/*
 * Registers the device services with a Lua environment, so that scripts reach them as classes
 * under CS. Managers are exposed through their Instance accessors, while captured images and
 * download listeners cross as shared pointers, so a script's handle keeps them alive. The small
 * lambdas adapt what does not cross directly: enums become integers, a missing Lua function
 * becomes an empty std::function, and the progress record becomes a map of numbers. It has to run
 * before a script uses these names.
 */
#include "services/device/device_bindings.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/background_download.h"
#include "services/device/android_message_manager.h"
#include "services/device/background_download_manager.h"
#include "services/device/device_info_manager.h"
#include "services/device/notification_manager.h"
#include "services/device/render_texture_manager.h"
#include "services/lua/binding/lua_binding.h"

// The lambdas registered here capture nothing, so the bindings hold no reference to this call's
// locals and stay usable after it returns.
void InstallDeviceBindings(Lua::Env& env) {
    using State = NetworkStateManager::NetworkState;
    // The network state crosses as the enum's int32 value in both directions. Scripts therefore
    // depend on the enumerators' numbers, and renumbering them changes what existing scripts mean.
    Lua::Class<DeviceInfoManager>(env, "DeviceInfoManager")
        .StaticProperty("Instance", [] { return &DeviceInfoManager::Instance(); })
        .Method("GetNetworkState", [](DeviceInfoManager* d) { return static_cast<int32_t>(d->GetNetworkState()); })
        .Method("SetNetworkState", [](DeviceInfoManager* d, int32_t v) { d->SetNetworkState(static_cast<State>(v)); })
        .Method("SetManual", &DeviceInfoManager::SetManual)
        .Method("GetDiskFreeSpace", &DeviceInfoManager::GetDiskFreeSpace)
        .Method("CheckIsOutOfSpace", &DeviceInfoManager::CheckIsOutOfSpace);
    // The capture's image belongs to the script that asked for it.
    Lua::Class<engine::Texture2D>(env, "Texture2D")
        .Property("width", [](engine::Texture2D* t) { return t->width; })
        .Property("height", [](engine::Texture2D* t) { return t->height; });
    using RB = RenderTextureManagerBehavior;
    Lua::Class<RB>(env, "RenderTextureManagerBehavior")
        .Method("addCamera", [](RB* b, engine::Camera* c) { b->addCamera(c); })
        .Method("removeCamera", [](RB* b, engine::Camera* c) { b->removeCamera(c); })
        .Method("clearCameraList", &RB::clearCameraList)
        // A target of the screen's size (the scripts pass no render target).
        .Method("renderToTexture",
                [](RB* b, std::vector<engine::Camera*> cameras) {
                    // Wrapping the result in a shared_ptr gives the script's handle a share in the
                    // image, so it lives as long as that handle does.
                    return std::shared_ptr<engine::Texture2D>(b->renderToTexture(cameras, nullptr));
                })
        .Property("renderCameraList", [](RB* b) { return b->renderCameraList; });
    // RenderTextureManagerImpl passes the address of the object the manager refers to, not a copy,
    // so cameras a script adds through it go into the manager's own list.
    Lua::Class<RenderTextureManager>(env, "RenderTextureManager")
        .StaticProperty("Instance", [] { return &RenderTextureManager::Instance(); })
        .Property("RenderTextureManagerImpl", [](RenderTextureManager* m) { return &m->RenderTextureManagerImpl(); })
        .Method("addRenderCamera", [](RenderTextureManager* m, engine::Camera* c) { m->addRenderCamera(c); })
        .Method("removeRenderCamera", [](RenderTextureManager* m, engine::Camera* c) { m->removeRenderCamera(c); })
        .Method("render2Texture",
                [](RenderTextureManager* m) { return std::shared_ptr<engine::Texture2D>(m->render2Texture()); })
        .Method("clear", &RenderTextureManager::clear);
    Lua::Class<AndroidMessageManager>(env, "AndroidMessageManager")
        .StaticProperty("Instance", [] { return &AndroidMessageManager::Instance(); })
        .Method("getAndroidNotificationState",
                [](AndroidMessageManager* m, Lua::LuaFunction f) {
                    // A script may leave the function out. It then arrives as an invalid
                    // LuaFunction, and an empty std::function is passed on instead of a cast of
                    // nothing. The other bindings that take a function do the same.
                    m->getAndroidNotificationState(f.IsValid() ? f.Cast<void(bool)>() : std::function<void(bool)>());
                })
        .Method("openAndroidNotificationSetting", &AndroidMessageManager::openAndroidNotificationSetting);
    using AB = AndroidMessageManagerBehaviour;
    // The notification states are exposed as static properties, so scripts can compare by name
    // instead of repeating numbers such as -1 for NOTIFICATION_NOT_SHOW and 1 for
    // NOTIFICATION_OPEN.
    Lua::Class<AB>(env, "AndroidMessageManagerBehaviour")
        .StaticProperty("Instance", [] { return AB::Instance(); })
        .StaticProperty("NOTIFICATION_NOT_SHOW", [] { return AB::NOTIFICATION_NOT_SHOW; })
        .StaticProperty("NOTIFICATION_CLOSE", [] { return AB::NOTIFICATION_CLOSE; })
        .StaticProperty("NOTIFICATION_OPEN", [] { return AB::NOTIFICATION_OPEN; })
        .Method("getNotificationState",
                [](AB* b, Lua::LuaFunction f) {
                    b->getNotificationState(f.IsValid() ? f.Cast<void(bool)>() : std::function<void(bool)>());
                })
        .Method("openNotificationSetting", &AB::openNotificationSetting)
        // The Android side's messages, also open to the scripts.
        .Method("getAndroidNotificationStateCallback", &AB::getAndroidNotificationStateCallback)
        .Method("setAndroidPermissionsResult", &AB::setAndroidPermissionsResult)
        .Method("CheckEvent", [](AB* b, Lua::LuaFunction f) {
            // Unlike the getNotificationState binding, this one hands the call's result back to
            // the script.
            return b->CheckEvent(f.IsValid() ? f.Cast<void(bool)>() : std::function<void(bool)>());
        });
    // A script's download listener: the progress record the plug-in's figures fill.
    using L = Services::UpdateListener;
    Lua::Class<L>(env, "UpdateListener")
        .Static("New",
                [] {
                    // Shared ownership matters because the manager stores the listener for the
                    // whole batch: it stays valid even if the script drops its own variable.
                    auto l = std::make_shared<L>();
                    // The record is filled in at creation because UpdateProgress returns early
                    // when it is absent, and a script has no binding here to set it.
                    l->downloadProgress = L::DownloadProgress{};
                    return l;
                })
        .Property("downloadProgress", [](L* l) -> std::optional<std::map<std::string, double>> {
            // A listener without a record yields no value, which a script can tell apart from a
            // download that stands at zero.
            if (!l->downloadProgress) return std::nullopt;
            const L::DownloadProgress& p = *l->downloadProgress;
            // The map is a snapshot, so a script has to read the property again after each
            // UpdateProgress. Sizes become doubles, which are exact for whole numbers up to 2 to
            // the 53rd power.
            return std::map<std::string, double>{{"progress", p.progress},
                                                 {"totalSize", static_cast<double>(p.totalSize)},
                                                 {"downloadSize", static_cast<double>(p.downloadSize)},
                                                 {"downloadSpeed", static_cast<double>(p.downloadSpeed)}};
        });
    using R = engine::BackgroundDownloadRequest;
    // The manager owns the requests of a batch and destroys them on the next reset or batch, so a
    // script should not keep one beyond that point.
    Lua::Class<R>(env, "BackgroundDownloadRequest")
        .Field("downloadId", &R::downloadId)
        .Property("totalSize", [](R* r) { return static_cast<int64_t>(r->totalSize); })
        .Property("error", [](R* r) { return r->error(); })
        .Property("failures", [](R* r) { return r->failures(); })
        .Property("isDone", [](R* r) { return r->isDone(); });
    using B = BackgroundDownloadManager;
    // EnableBackgroundDownload can be read and written from Lua, whereas the open switch has only
    // its getter bound; scripts can ask about it but not flip it here.
    Lua::Class<BackgroundDownloadManager>(env, "BackgroundDownloadManager")
        .StaticProperty("Instance", [] { return &B::Instance(); })
        .Property("EnableBackgroundDownload", [](B* b) { return b->EnableBackgroundDownload; },
                  [](B* b, bool on) { b->EnableBackgroundDownload = on; })
        .Method("GetBackgroundDownloadOpen", &B::GetBackgroundDownloadOpen)
        .Method("ResetBackgroundDownload", &B::ResetBackgroundDownload)
        .Method("ClearDownloads", &B::ClearDownloads)
        .Method("InitDownload", &B::InitDownload)
        .Method("StarDownload", &B::StarDownload)
        .Method("BackgroundDownloadByDLC",
                [](B* b, const std::vector<std::string>& dlc, Lua::LuaFunction f, std::shared_ptr<L> listener) {
                    // The manager expects a function taking a const string reference, and a
                    // std::function taking a string by value converts to it. An empty one stays
                    // empty through that conversion, so the manager's own test for a missing
                    // callback still works.
                    b->BackgroundDownloadByDLC(
                        dlc, f.IsValid() ? f.Cast<void(std::string)>() : std::function<void(std::string)>(), std::move(listener));
                })
        .Method("ReDownloadSingle", [](B* b, R* request) {
            // The manager's method takes a reference, so a null request is dropped here before it
            // is dereferenced.
            if (request) b->ReDownloadSingle(*request);
        })
        .Method("SendRedownloadErrorData", [](B* b, R* request) {
            if (request) b->SendRedownloadErrorData(*request);
        })
        .Method("UpdateProgress", &B::UpdateProgress);
    // These methods are bound by member pointer, so their C++ parameter lists are also what
    // scripts must pass; changing a signature changes the script interface.
    Lua::Class<NotificationManager>(env, "NotificationManager")
        .StaticProperty("Instance", [] { return &NotificationManager::Instance(); })
        .Method("SendNotification", &NotificationManager::SendNotification)
        .Method("CancelNotification", &NotificationManager::CancelNotification);
}
