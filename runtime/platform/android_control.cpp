#include "runtime/platform/android_control.h"

#include <exception>

#include "runtime/logging/zb_debug.h"
#include "runtime/platform/sdk_mgr.h"

namespace Core {

using engine::android::AndroidJavaClass;

AndroidControl& AndroidControl::Instance() {
    static AndroidControl c;
    return c;
}

void AndroidControl::ResetForTests() { *this = AndroidControl(); }

void AndroidControl::Init(std::function<void()> cb) {
    callback = std::move(cb);
    try {
        pluginObject = AndroidJavaClass::Create(DeviceInfoClassName);
        brand = pluginObject->CallStatic<std::string>("getBrand");
        model = pluginObject->CallStatic<std::string>("getModel");
        deviceVersion = pluginObject->CallStatic<std::string>("getDeviceVersion");
        versionCode = pluginObject->CallStatic<std::string>("getAppVersionCode");
        versionName = pluginObject->CallStatic<std::string>("getAppVersionName");
        SDK::SDKMgr& sdk = SDK::SDKMgr::Instance();
        if (sdk.IsMainlandChannel()) {
            androidId = sdk.GetCurSdk().GetChannelDeviceID();
        } else {
            androidId = pluginObject->CallStatic<std::string>("getAndroidId");
        }
        packageName = pluginObject->CallStatic<std::string>("getPackageName");
        channelName = pluginObject->CallStatic<std::string>("getChannelName");
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("Init AndroidControl Error: ") + e.what());
    }
}

std::string AndroidControl::getChannelName() {
    if (pluginObject) return channelName;
    pluginObject = AndroidJavaClass::Create(DeviceInfoClassName);
    channelName = pluginObject->CallStatic<std::string>("getChannelName");
    return channelName;
}

void AndroidControl::getGoogleID(const std::string& id) {
    googleID = id;
    if (callback) callback();
}

int64_t AndroidControl::getInstallTime() {
    if (!pluginObject) return 0;
    return pluginObject->CallStatic<int64_t>("getInstallTime");
}

engine::android::JavaValue AndroidControl::DeviceIdsReadListener::Invoke(
    std::string_view method, const std::vector<engine::android::JavaValue>& args) {
    if (method == "OnGoogleAdIdRead") {
        OnGoogleAdIdRead(args.empty() ? std::string() : engine::android::FromJava<std::string>(args[0]));
        return {};
    }
    throw engine::android::AndroidJavaException("no method " + std::string(method) + " on " + interfaceName());
}

}  // namespace Core
