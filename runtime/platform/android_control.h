#pragma once
// The device-info plug-in ("com.zb.device.support.DeviceInfoSupport"):
// brand, model, OS version, app version, Android id, package and channel
// names, install time and the Google advertising id.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/android_java.h"

namespace Core {

class AndroidControl {
public:
    static AndroidControl& Instance();

    std::string DeviceInfoClassName = "com.zb.device.support.DeviceInfoSupport";
    std::shared_ptr<engine::android::AndroidJavaClass> pluginObject;
    std::function<void()> callback;
    std::string brand, model, deviceVersion, versionCode, versionName, androidId, packageName, googleID, channelName;

    // Reads every device text; a failure is logged and keeps the texts read so far.
    void Init(std::function<void()> cb);
    std::string getChannelName();
    // Stores the id and tells the callback given to Init.
    void getGoogleID(const std::string& id);
    // Milliseconds; 0 before the plug-in class is reached.
    int64_t getInstallTime();

    class DeviceIdsReadListener : public engine::android::AndroidJavaProxy {
    public:
        explicit DeviceIdsReadListener(std::function<void(const std::string&)> cb)
            : AndroidJavaProxy("com.zb.device.support.DeviceIdsReadListener"), callback(std::move(cb)) {}
        void OnGoogleAdIdRead(const std::string& id) {
            if (callback) callback(id);
        }
        engine::android::JavaValue Invoke(std::string_view method,
                                          const std::vector<engine::android::JavaValue>& args) override;
        std::function<void(const std::string&)> callback;
    };

    void ResetForTests();
};

}  // namespace Core
