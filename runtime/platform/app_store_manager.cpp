/*
 * Routes store-page and install-attribution requests to an optional back-end and keeps the values
 * it reports. Init loads the saved referrer, connects the back-end to a listener component and
 * asks for whatever is still empty; the answers return through callbacks that store them in the
 * singleton. SetBackend has to come before Init, which otherwise has nobody to ask.
 */
#include "runtime/platform/app_store_manager.h"

#include "engine/game_object.h"
#include "engine/player_prefs.h"

namespace SDK {

AppStoreManager& AppStoreManager::Instance() {
    static AppStoreManager m;
    return m;
}

bool AppStoreManager::GoToAppStore(const std::string& appStoreID, const std::string& referrer) {
    return _appStore ? _appStore->GoToAppStore(appStoreID, referrer) : false;
}

AppAttributionManager& AppAttributionManager::Instance() {
    static AppAttributionManager m;
    return m;
}

void AppAttributionManager::ResetForTests() {
    _appAttribution.reset();
    _deviceID.clear();
    _installReferrer.clear();
}

void AppAttributionManager::Init() {
    // Loaded first, because a saved referrer makes the GetInstallReferrer call below skip the
    // back-end.
    _installReferrer = engine::PlayerPrefs::GetString(kReferrerPref, "");
    AppAttributionListener::Instance()->SetListener(_appAttribution);
    GetDeviceID();
    GetInstallReferrer();
}

std::string AppAttributionManager::GetDeviceID() {
    // The copy is taken before asking, so even a back-end that answers at once shows its id only
    // from the next call on.
    std::string v = _deviceID;
    if (v.empty() && _appAttribution)
        _appAttribution->GetDeviceID([](const std::string& id) { Instance().OnGetDeviceID(id); });
    return v;
}

std::string AppAttributionManager::GetInstallReferrer() {
    std::string v = _installReferrer;
    if (v.empty() && _appAttribution)
        _appAttribution->GetInstallReferrer([](const std::string& r) { Instance().OnGetInstallReferrer(r); });
    return v;
}

void AppAttributionManager::OnGetInstallReferrer(const std::string& installReferrer) {
    _installReferrer = installReferrer;
    // An empty answer clears the value in memory but not the saved one, which a later Init can
    // restore.
    if (!installReferrer.empty()) engine::PlayerPrefs::SetString(kReferrerPref, installReferrer);
}

// A known id is delivered inside this call. Otherwise the callback goes straight to the back-end
// and the answer is not stored here; without a back-end it is dropped.
void AppAttributionManager::GetDeviceIDAsync(std::function<void(const std::string&)> callback) {
    if (!callback) return;
    if (!_deviceID.empty()) callback(_deviceID);
    else if (_appAttribution) _appAttribution->GetDeviceID(std::move(callback));
}

void AppAttributionManager::GetInstallReferrerAsync(std::function<void(const std::string&)> callback) {
    if (!callback) return;
    if (!_installReferrer.empty()) callback(_installReferrer);
    else if (_appAttribution) _appAttribution->GetInstallReferrer(std::move(callback));
}

namespace {
engine::ObjectRef<AppAttributionListener>& ListenerRef() {
    static engine::ObjectRef<AppAttributionListener> ref;
    return ref;
}
}  // namespace

AppAttributionListener* AppAttributionListener::Instance() {
    AppAttributionListener* l = ListenerRef().get();
    // A component already marked for destruction counts as gone and is replaced.
    if (l && !l->destroyRequested()) return l;
    engine::GameObject* go = engine::GameObject::Find(kObjectName);
    if (!go) {
        go = engine::GameObject::Create(kObjectName);
        engine::Object::DontDestroyOnLoad(go);
    }
    l = go->AddComponent<AppAttributionListener>();
    ListenerRef() = l;
    return l;
}

void AppAttributionListener::SetListener(std::shared_ptr<IAppAttributionNativeListener> listener) {
    _listener = std::move(listener);
    if (_listener) _listener->SetListener(kObjectName);
}

void AppAttributionListener::onGetDeviceID(const std::string& deviceID) {
    if (_listener) _listener->OnGetDeviceID(deviceID);
}

void AppAttributionListener::onGetInstallReferrer(const std::string& installReferrer) {
    if (_listener) _listener->OnGetInstallReferrer(installReferrer);
}

}  // namespace SDK
