#pragma once
// The single door to the device and the operating system: who the device is,
// what it can do, and a few stored flags. PlatformTool::Instance() is always
// the Android implementation; the other platform variants answer as their
// platforms do when constructed directly (the scripts construct some).
//
// The device id doubles as the guest account: it is never logged, lives in
// app-private storage and is checked when read back.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core {

class PlatformTool {
public:
    static PlatformTool* Instance();
    virtual ~PlatformTool() = default;

    virtual std::string getGuestAccount();
    virtual std::string getPlatform();
    virtual std::string getCurrency();
    virtual std::string GetPrefCountryName();
    virtual std::string getUserIDFA();
    virtual std::string getUserIDFV();
    virtual std::string getCountryCode();
    virtual std::string getDeviceID();
    virtual std::string getDeviceModel();
    virtual std::string getDeviceBrand();
    virtual std::string getGoogleId();
    virtual std::string getAndroidId();
    virtual std::string getPackageName();
    virtual std::string getDeviceName();
    virtual std::string getDeviceType();
    virtual std::string getOS();
    virtual std::string getOSVersion();
    virtual std::string getOSName();
    virtual std::string getChannelName();
    virtual int64_t getInstallTime();
    virtual std::string getLanguage();
    virtual bool CanAppleIn();
    virtual bool CanShowATT();
    virtual int64_t getFreeStorageSpace();
    virtual int64_t GetFreeMemory();
    virtual void showSystemAlertDialog(const std::string& title, const std::string& message,
                                       const std::vector<std::string>& buttons, const std::vector<std::string>& urls,
                                       std::function<void(int)> callBack);
    virtual bool supportHapticFeedback();
    virtual void SetHapticsActive(bool active);
    virtual void InitializeHaptics();
    virtual void ReleaseHaptics();
    virtual void StopAllHaptics(bool alsoRumble);
    virtual void SetHapticsRate(int64_t frequency);
    virtual void triggerHapticFeedback(int type);
    virtual void copyTextToClipboard(const std::string& text);
    virtual void getAtt(std::function<void(int)> callback);
    virtual bool isATTAuthorized();
    virtual int getATTStatus();
    virtual void initDeviceWithEmailAddress(const std::string& email);
    virtual void Exit(float iosDelayTime);
    virtual void SetPlayerPrefsInt(const std::string& key, int value);
    virtual int GetPlayerPrefsInt(const std::string& key);
    virtual int GetPlayerPrefsInt(const std::string& key, int defaultValue);

    std::string AppID();
    void openBrowser(const std::string& url);
    bool IsInstallApp(const std::string& packageName, const std::string& scheme);
    void OpenPackage(const std::string& packageName, const std::string& scheme);
    bool SDKExit();
    // The platform's API level ("SDK_INT") as decimal text; bridge failures propagate.
    std::string GetAndroidVersion();

    static bool IsWebGL() { return false; }
    static bool IsWechatMiniGame() { return false; }
    static bool CanPurchase() { return true; }
    static bool UseCustomService() { return true; }
    static bool IsNewHomeOpened() { return true; }
    static bool IsMonopolyOpened() { return true; }
    static bool IsMergeOpened() { return true; }
    static bool IsMonthlyCardOpened() { return true; }
    static void InitAppAttribution();
    static std::string GetZBDeviceID();
    static void GoToAppStore(const std::string& appStoreID, const std::string& referrer);
    static std::string GetPayExOSName();

    // Whether a device id read back from storage may be used: 8 to 64
    // letters, digits, '-' or '_', and not the digest of empty text (any case).
    static bool IsUsableDeviceId(const std::string& id);
    static constexpr const char* kEmptyDigest = "d41d8cd98f00b204e9800998ecf8427e";

    int64_t lastTicks = 0;
    int64_t millisecondInterval = 1000;

protected:
    PlatformTool();
    std::string _deviceUniqueIdentifier;
    std::string _platform;
    std::string _deviceModel;
    std::string _deviceBrand;
    std::string _os;
    std::string _osVersion;
    std::string _language;
    std::string _deviceName;
    std::string _deviceType;
    std::optional<std::string> _userIDFA;
    std::string _userIDFV;
    std::string _googleId;
    std::string _androidId;
    std::string _packageName;
    std::string _appId;
    std::string _currency;
    std::string _countryName;
    std::string _channelName;
    std::optional<bool> _supportHaptic;

    // GetPrefCountryName with a fixed fallback instead of the region.
    std::string PrefCountryNameOr(const std::string& fallback);
    // The engine's id; a new random one if the engine has none.
    static std::string EngineDeviceId();

    friend class PlatformToolTestAccess;
};

class PlatformToolAndroid : public PlatformTool {
public:
    PlatformToolAndroid() = default;
    std::string getCountryCode() override;
    std::string getDeviceID() override;
    std::string getDeviceBrand() override;
    std::string getGoogleId() override;
    std::string getAndroidId() override;
    std::string getPackageName() override;
    std::string getOSVersion() override;
    std::string getOSName() override { return "Android"; }
    std::string getChannelName() override;
    int64_t getInstallTime() override;
    int64_t getFreeStorageSpace() override;
    int64_t GetFreeMemory() override;
    bool supportHapticFeedback() override { return false; }
    void triggerHapticFeedback(int) override {}

    // The device-id file in app-private storage.
    static std::string DeviceIdFolder();
    static std::string DeviceIdFilePath();
    bool haveAndroidDeviceId = false;

private:
    std::string ReadStoredId();
    void SaveStoredId(const std::string& id);
};

class PlatformToolIOS : public PlatformTool {
public:
    std::string getUserIDFA() override;
    std::string getDeviceBrand() override { return "apple"; }
    std::string getDeviceType() override { return _deviceType; }
    std::string getOSName() override { return "iOS"; }
    bool CanAppleIn() override;
    bool CanShowATT() override;
};

class PlatformToolWebGL : public PlatformTool {
public:
    std::string GetPrefCountryName() override { return PrefCountryNameOr("US"); }
    std::string getDeviceID() override;
    std::string getOSName() override { return "webgl"; }
};

class PlatformToolWindows : public PlatformTool {
public:
    std::string GetPrefCountryName() override { return PrefCountryNameOr("US"); }
    std::string getDeviceID() override;
    std::string getOSName() override { return "Windows"; }
};

class PlatformToolOther : public PlatformTool {};

// Replaces the instance (tests); null drops it so the next Instance() makes a new one.
void SetPlatformToolForTests(std::unique_ptr<PlatformTool> tool);

}  // namespace Core
