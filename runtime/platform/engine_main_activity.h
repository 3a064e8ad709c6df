#pragma once
// The bridge to the application's Android activity: safe area and notch,
// free memory and storage, packaged assets, browser, other apps,
// permissions, settings pages, sharing, gallery, customer service, API level.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/android_java.h"
#include "engine/vector.h"
#include "runtime/platform/mono_singleton.h"

namespace engine {
class RectTransform;
}

namespace Core {

struct LocationData {
    bool success = false;
    float latitude = 0;
    float longitude = 0;
};

// Told by the activity that a Messenger share cannot be shown.
class ActivityCallback : public engine::android::AndroidJavaProxy {
public:
    ActivityCallback() : AndroidJavaProxy("com.tool.plugin.ActivityCallback") {}
    // Raises ShowTipText (1031) with the text id 1412 and a zero position.
    void OnMessengerCantShow();
    engine::android::JavaValue Invoke(std::string_view method,
                                      const std::vector<engine::android::JavaValue>& args) override;
};

class EngineMainActivity : public HotUpdate::MonoSingleton<EngineMainActivity> {
public:
    using Bytes = std::vector<uint8_t>;
    using LocationListener = std::shared_ptr<std::function<void(const LocationData&)>>;

    EngineMainActivity();

    int getAssetLength(const std::string& fileName);
    std::string getCountry();
    bool isNotch();
    int getSafeInsetLeft();
    // The left inset scaled to a UI rectangle's share of the screen width.
    float getSafeInsetLeft(const engine::RectTransform* rect);
    int getSafeInsetRight();
    int getSafeInsetTop();
    int getSafeInsetBottom();
    int64_t GetFreeMemory();
    int64_t getAvailableInternalSpaceSize();
    void openBrowser(const std::string& url);
    std::optional<Bytes> getStreamFromAssets(const std::string& name, int offset, int length);
    // Null when the package holds no such file.
    std::optional<Bytes> getAssetData(const std::string& path);
    bool existAsset(const std::string& parent, const std::string& name);
    // A path relative to the packaged streaming-assets folder.
    bool existAsset(const std::string& path);
    void ShareFBMessenger(const std::string& url);
    bool SharePicture(const Bytes& bytes, const std::string& name, bool share);
    void ShareLink(const std::string& url);
    // Asked once; a 0 answer is asked again next time.
    int GetSDKVersion();
    int GetPermissionState(const std::optional<std::vector<std::string>>& permissions);
    void RequestAndroidPermission(const std::optional<std::vector<std::string>>& permissions, int requestCode);
    void GotoAndroidSetting();
    void GotoAndroidAppNotificationPage();
    std::string GetCpuInfo();
    void initQQ();
    void initWeChat();
    void initWeiBo();
    void shareImageToWechat(const Bytes& bytes);
    void shareImageToQQ(const std::string& path);
    void shareImageToWeibo(const Bytes& bytes);
    bool saveImageToGallery(const Bytes& bytes, const std::string& fileName);
    bool isAppInstalled(const std::string& packageName);
    void ShowSingleCustomService(int languageId, const std::string& roleId, const std::string& roleName);
    bool IsInstalledAppByName(const std::string& packageName, const std::string& scheme);
    void OpenAppByName(const std::string& packageName, const std::string& scheme);
    bool IsOpenVoiceAuthorization() { return true; }
    bool IsOpenGPSAuthorization() { return false; }
    bool isMiniGame();
    float getViewportPos() { return 1.0f; }
    virtual void RequestLocation() {}
    void ShowAppRating() {}
    virtual void RegisterListen(LocationListener listener);
    virtual void UnregisterListen(const LocationListener& listener);
    size_t ListenerCount() const { return ActionCallbacks ? ActionCallbacks->size() : 0; }

    std::string m_szPhotoArgs;
    bool m_bAutoUpload = false;
    std::function<void(const std::string&)> m_onUploadFinished;
    std::function<void(const std::string&)> m_onLoadImage;
    std::shared_ptr<ActivityCallback> m_activityCallback;
    int safeAreaLeft = -1;

private:
    engine::android::JavaObjectPtr Activity();
    // Joined with "|" above API level 22, else null; logs an empty list.
    std::optional<std::string> PermissionText(const std::vector<std::string>& permissions);
    // Builds the view intent for the package, or null without a launch intent.
    engine::android::JavaObjectPtr ViewIntent(const std::string& packageName, const std::string& scheme,
                                              engine::android::JavaObjectPtr& packageManager);

    engine::android::JavaObjectPtr m_pAndroidJavaObject;
    // Made on the first registration; the system has no location source, so
    // nothing calls them.
    std::unique_ptr<std::vector<LocationListener>> ActionCallbacks;
    int androidSdkVersion = 0;
};

}  // namespace Core
