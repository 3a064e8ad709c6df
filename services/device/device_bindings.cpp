#include "services/device/device_bindings.h"

#include "services/device/android_message_manager.h"
#include "services/device/device_info_manager.h"
#include "services/device/notification_manager.h"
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
    Lua::Class<AndroidMessageManager>(env, "AndroidMessageManager")
        .StaticProperty("Instance", [] { return &AndroidMessageManager::Instance(); })
        .Method("getAndroidNotificationState",
                [](AndroidMessageManager* m, Lua::LuaFunction f) {
                    m->getAndroidNotificationState(f.IsValid() ? f.Cast<void(bool)>() : std::function<void(bool)>());
                })
        .Method("openAndroidNotificationSetting", &AndroidMessageManager::openAndroidNotificationSetting);
    Lua::Class<NotificationManager>(env, "NotificationManager")
        .StaticProperty("Instance", [] { return &NotificationManager::Instance(); })
        .Method("SendNotification", &NotificationManager::SendNotification)
        .Method("CancelNotification", &NotificationManager::CancelNotification);
}
