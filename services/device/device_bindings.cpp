#include "services/device/device_bindings.h"

#include "services/device/android_message_manager.h"
#include "services/device/background_download_manager.h"
#include "services/device/device_info_manager.h"
#include "services/device/notification_manager.h"
#include "services/device/render_texture_manager.h"
#include "services/lua/binding/lua_binding.h"

void InstallDeviceBindings(Lua::Env& env) {
    using State = NetworkStateManager::NetworkState;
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
    Lua::Class<RenderTextureManager>(env, "RenderTextureManager")
        .StaticProperty("Instance", [] { return &RenderTextureManager::Instance(); })
        .Method("addRenderCamera", [](RenderTextureManager* m, engine::Camera* c) { m->addRenderCamera(c); })
        .Method("removeRenderCamera", [](RenderTextureManager* m, engine::Camera* c) { m->removeRenderCamera(c); })
        .Method("render2Texture",
                [](RenderTextureManager* m) { return std::shared_ptr<engine::Texture2D>(m->render2Texture()); })
        .Method("clear", &RenderTextureManager::clear);
    Lua::Class<AndroidMessageManager>(env, "AndroidMessageManager")
        .StaticProperty("Instance", [] { return &AndroidMessageManager::Instance(); })
        .Method("getAndroidNotificationState",
                [](AndroidMessageManager* m, Lua::LuaFunction f) {
                    m->getAndroidNotificationState(f.IsValid() ? f.Cast<void(bool)>() : std::function<void(bool)>());
                })
        .Method("openAndroidNotificationSetting", &AndroidMessageManager::openAndroidNotificationSetting);
    using B = BackgroundDownloadManager;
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
                [](B* b, const std::vector<std::string>& dlc, Lua::LuaFunction f) {
                    b->BackgroundDownloadByDLC(
                        dlc, f.IsValid() ? f.Cast<void(std::string)>() : std::function<void(std::string)>(), nullptr);
                })
        .Method("UpdateProgress", &B::UpdateProgress);
    Lua::Class<NotificationManager>(env, "NotificationManager")
        .StaticProperty("Instance", [] { return &NotificationManager::Instance(); })
        .Method("SendNotification", &NotificationManager::SendNotification)
        .Method("CancelNotification", &NotificationManager::CancelNotification);
}
