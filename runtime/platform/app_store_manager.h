#pragma once
// Platform-neutral store page and install attribution. Each delegates to a
// back-end behind an interface; without one the store page never opens and
// the attribution device id stays empty.

#include <functional>
#include <memory>
#include <string>

#include "engine/component.h"

namespace SDK {

class IAppStore {
public:
    virtual ~IAppStore() = default;
    virtual bool GoToAppStore(const std::string& appStoreID, const std::string& referrer) = 0;
};

class AppStoreManager {
public:
    static AppStoreManager& Instance();
    void SetBackend(std::shared_ptr<IAppStore> s) { _appStore = std::move(s); }
    // The back-end's answer, false without one.
    bool GoToAppStore(const std::string& appStoreID, const std::string& referrer);

private:
    std::shared_ptr<IAppStore> _appStore;
};

class IAppAttributionNativeListener {
public:
    virtual ~IAppAttributionNativeListener() = default;
    virtual void SetListener(const std::string& goName) = 0;
    virtual void OnGetDeviceID(const std::string& deviceID) = 0;
    virtual void OnGetInstallReferrer(const std::string& referrer) = 0;
};

class IAppAttribution : public IAppAttributionNativeListener {
public:
    virtual void GetDeviceID(std::function<void(const std::string&)> callback) = 0;
    virtual void GetInstallReferrer(std::function<void(const std::string&)> callback) = 0;
};

class AppAttributionManager {
public:
    static constexpr const char* kReferrerPref = "user_install_referer";
    static AppAttributionManager& Instance();
    void SetBackend(std::shared_ptr<IAppAttribution> a) { _appAttribution = std::move(a); }

    void Init();
    // The stored value; when empty (and a back-end is set) asks again.
    std::string GetDeviceID();
    std::string GetInstallReferrer();
    void OnGetDeviceID(const std::string& gaid) { _deviceID = gaid; }
    void OnGetInstallReferrer(const std::string& installReferrer);
    void GetDeviceIDAsync(std::function<void(const std::string&)> callback);
    void GetInstallReferrerAsync(std::function<void(const std::string&)> callback);
    void ResetForTests();

private:
    std::shared_ptr<IAppAttribution> _appAttribution;
    std::string _deviceID;
    std::string _installReferrer;
};

// Receives the native side's messages on the persistent object
// "ZBSDKBrigdeListener" and forwards them to the listener.
class AppAttributionListener : public engine::Component {
public:
    static constexpr const char* kObjectName = "ZBSDKBrigdeListener";
    static AppAttributionListener* Instance();
    void SetListener(std::shared_ptr<IAppAttributionNativeListener> listener);
    void onGetDeviceID(const std::string& deviceID);
    void onGetInstallReferrer(const std::string& installReferrer);

private:
    std::shared_ptr<IAppAttributionNativeListener> _listener;
};

}  // namespace SDK
