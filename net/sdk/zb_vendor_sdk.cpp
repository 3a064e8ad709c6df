/*
 * Binds the game's SDK interface to the vendor plug-in: requests go out through VendorPlugin, or
 * through EngineMainActivity for images, links and app checks, and most answers come back later as
 * numbered events on the event bus. Init subscribes to the start, privacy and exit events;
 * LoginInit adds the login events once privacy is accepted, then starts the plug-in. Login waits
 * for that start to succeed. Identity, token and login type are kept on the object until
 * LogoutReport clears the identity and schedules the exit. Channel facts are cached in memory and
 * in Prefs.
 */
#include "net/sdk/zb_vendor_sdk.h"

#include "engine/runtime_initialize.h"
#include <cmath>
#include <mutex>

#include "engine/runtime_initialize.h"
#include "engine/system_info.h"
#include "net/bh_network_manager.h"
#include "net/login/login_process.h"
#include "net/sdk/sdk_lua_bindings.h"
#include "net/sdk/vendor_plugin.h"
#include "net/sdk/zb_vendor_sdk_event_handler.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/engine_main_activity.h"
#include "runtime/platform/prefs.h"
#include "services/analytics/data_collect_manager.h"
#include "services/analytics/ua_data_collect_manager.h"

namespace SDK {

using Json = nlohmann::ordered_json;

namespace {
// Event numbers this binding listens for on the bus. Delivery goes by number, so a value changed
// here without its sender leaves the handler silent.
constexpr uint32_t kLoginSuccess = 100001, kLoginFailed = 100002, kSwitchAccount = 100003, kLogout = 100004,
                   kInitSuccess = 100005, kInitFailed = 100006, kExitGame = 100007, kPrivaceOK = 100008,
                   kPrivaceCancel = 100009;
constexpr const char* kLastLoginTypeKey = "sdk_last_sdk_login_type";

// Guards g_uiText, which one thread may replace while another is reading it.
std::mutex g_textMutex;
std::function<std::string(int32_t)> g_uiText;

// Gives the provider's text for an id, or an empty string while no provider is set.
std::string UIText(int32_t id) {
    std::function<std::string(int32_t)> f;
    {
        // The provider is copied under the lock and called after its release. A call made under
        // the lock would deadlock if the provider itself called SetUITextProvider, because
        // std::mutex is not recursive.
        std::lock_guard lock(g_textMutex);
        f = g_uiText;
    }
    return f ? f(id) : std::string();
}

// Puts the literal word "empty" in place of a missing name, so the role records never carry a
// blank gameRoleName.
std::string OrEmpty(const std::string& s) { return s.empty() ? "empty" : s; }

// The role record of reports and customer service; `create` adds the server time.
Json RoleRecord(int64_t userID, const std::string& username, int level, bool create) {
    // Numbers are written as strings: level 12 becomes "12". The JSON type is ordered, so the keys
    // leave in the order they are assigned here.
    Json r;
    r["serverName"] = "0";
    r["serverID"] = "0";
    r["gameRoleName"] = OrEmpty(username);
    r["gameRoleID"] = std::to_string(userID);
    r["gameRoleBalance"] = "0";
    r["vipLevel"] = "0";
    r["gameRoleLevel"] = std::to_string(level);
    r["partyName"] = ZBVendorSDK::Default;
    if (create) {
        // With no network manager yet there is no server time to read, and the record says "0".
        const int32_t t =
            QuorNetwork::BH_NetworkManager::HasInstance() ? QuorNetwork::BH_NetworkManager::Instance()->GetValidTime() : 0;
        r["roleCreateTime"] = std::to_string(t);
    }
    r["profession"] = ZBVendorSDK::Default;
    r["gameRoleGender"] = ZBVendorSDK::Default;
    r["gameRolePower"] = "0";
    r["partyId"] = "0";
    r["professionId"] = "0";
    r["partyRoleId"] = "0";
    r["partyRoleName"] = ZBVendorSDK::Default;
    r["friendlist"] = "\xE6\x97\xA0";  // "none"
    return r;
}

// Has the same keys in the same order as RoleRecord with `create` set, but fills the unknown ones
// with ZBVendorSDK::Default where that one mostly writes "0". The player is read from SDKBase at
// the moment of payment. A key added to one record has to be considered for the other.
Json PayRoleRecord() {
    const auto p = SDKBase::Player();
    Json r;
    for (const char* k : {"serverName", "serverID"}) r[k] = ZBVendorSDK::Default;
    r["gameRoleName"] = OrEmpty(p.name);
    r["gameRoleID"] = std::to_string(p.userID);
    for (const char* k : {"gameRoleBalance", "vipLevel"}) r[k] = ZBVendorSDK::Default;
    r["gameRoleLevel"] = std::to_string(p.level);
    for (const char* k : {"partyName", "roleCreateTime", "profession", "gameRoleGender", "gameRolePower", "partyId",
                          "professionId", "partyRoleId", "partyRoleName", "friendlist"})
        r[k] = ZBVendorSDK::Default;
    return r;
}

// Copies by length, not up to a terminator, so zero bytes inside image data survive.
Core::EngineMainActivity::Bytes ToBytes(const std::string& s) { return Core::EngineMainActivity::Bytes(s.begin(), s.end()); }
}  // namespace

// An empty unit from the collector leaves the adId already held in place, so the member's earlier
// value is the fallback.
void VendorAdsSDK::Init(bool) {
    const std::string unit = UADataCollectManager::Instance().GetAdUnit();
    if (!unit.empty()) adId = unit;
    // Both: the channel's unit (empty when it has none) and the id kept.
    if (ZBDebug::EnableLog) ZBDebug::Log("VendorAdsSDK Init adUnit: " + unit + " adId: " + adId);
}

// Both callbacks are ignored here. The outcome arrives separately through ZBVendorSDK::OnAdSuccess
// or OnAdFail, which run the pair stored by ZBVendorSDK::ShowRewardedAd.
void VendorAdsSDK::ShowRewardedAd(Callback, Callback, const std::string& placement) {
    if (ZBDebug::EnableLog) ZBDebug::Log("VendorAdsSDK ShowRewardedAd adId: " + adId + " placement: " + placement);
    VendorPlugin::callAd(static_cast<int32_t>(AdsSDKEnum::VendorAds), adId);
}

// Names the login type for the logout report. Types without a case, Account and TapTap among them,
// give an empty text.
std::string ZBVendorSDK::AnalyticsText(int loginType) {
    switch (loginType) {
        case SDKLoginType::VerificationCode: return "phone";
        case SDKLoginType::QQ: return "qq";
        case SDKLoginType::WeChat: return "wechat";
        default: return "";
    }
}

// Account and VerificationCode share one text. The types looked up by id come out empty until
// SetUITextProvider has been called; TapTap does not depend on it.
std::string ZBVendorSDK::DisplayText(int loginType) {
    switch (loginType) {
        case SDKLoginType::Account:
        case SDKLoginType::VerificationCode: return UIText(5334);
        case SDKLoginType::QQ: return UIText(5352);
        case SDKLoginType::WeChat: return UIText(5355);
        case SDKLoginType::TapTap: return "TapTap";
        case SDKLoginType::GeeTest: return UIText(5341);
        default: return "";
    }
}

void ZBVendorSDK::SetUITextProvider(std::function<std::string(int32_t)> provider) {
    std::lock_guard lock(g_textMutex);
    g_uiText = std::move(provider);
}

void ZBVendorSDK::AddToManager() { SDKMgr::Instance().SetSdk(std::make_shared<ZBVendorSDK>()); }

// Runs AddToManager before the first scene loads, so code in that scene already finds this SDK in
// SDKMgr.
void ZBVendorSDK::RegisterStartup() {
    engine::RuntimeInitialize::Add(engine::RuntimeInitializeLoadType::BeforeSceneLoad, &ZBVendorSDK::AddToManager);
}

ZBVendorSDK::ZBVendorSDK() = default;

// The observers and the login poll capture `this`, so they have to be withdrawn before the object
// goes; an event or tick after that would use a dead object. Cancelling the exit timer also drops
// a pending exitGame.
ZBVendorSDK::~ZBVendorSDK() {
    auto* bus = Core::Event::EventManager::Instance();
    for (uint32_t o : observers_) bus->UnRegisterObserver(o);
    if (_loginCancel) _loginCancel->cancel();
    if (_exitTimer) _exitTimer->cancel();
}

void ZBVendorSDK::Debug(const std::string& line) const {
    if (ZBDebug::EnableLog) ZBDebug::Log("ZBVendorSDK " + line);
}

// Keeps the registration's handle for the destructor. Subscriptions that capture `this` should go
// through here, or they would outlive the object.
void ZBVendorSDK::Observe(uint32_t id, std::function<void(Core::Event::GameEvent&)> fn) {
    observers_.push_back(Core::Event::EventManager::Instance()->RegisterObserver(id, std::move(fn)));
}

// Meant to run once per object: there is no guard, and a second run would subscribe the five
// handlers again. It must come before ShowPrivace, whose answer is heard through two of them.
void ZBVendorSDK::Init() {
    QuorNetwork::InstallLoginProcessMaker();
    EnsureSdkBindings();
    Observe(kInitSuccess, [this](auto&) { OnInitSuccess(); });
    Observe(kInitFailed, [this](auto&) { OnInitFailed(); });
    Observe(kExitGame, [this](auto&) { OnExitGame(); });
    Observe(kPrivaceOK, [this](auto&) { OnPrivaceOK(); });
    Observe(kPrivaceCancel, [this](auto&) { OnPrivaceCancel(); });
    // The handler is fetched before the plug-in is given its name, so there is something to
    // receive the messages. The name is derived from the C++ class, so renaming that class changes
    // the text sent to Java.
    ZBVendorSDKEventHandler::Instance();
    VendorPlugin::setListener(HotUpdate::detail::SimpleTypeName(typeid(ZBVendorSDKEventHandler)));
}

// The callback is stored before the dialog is requested, so an answer that comes back during the
// call still finds it.
void ZBVendorSDK::ShowPrivace(BoolCallback result) {
    _showPrivaceResult = std::move(result);
    VendorPlugin::showPrivacy();
}

void ZBVendorSDK::OnPrivaceOK() {
    // The start result is ignored: true tells the caller that privacy was accepted, and it is
    // reported once the start has ended, whether that succeeded or failed.
    LoginInit([this](bool) {
        if (_showPrivaceResult) _showPrivaceResult(true);
    });
}

void ZBVendorSDK::OnPrivaceCancel() {
    if (_showPrivaceResult) _showPrivaceResult(false);
}

// Does its work once per object. Without the `_inited` guard a second acceptance would subscribe
// the login handlers twice, and one login would then run loginCallback twice. A repeated call
// returns without storing or running its callback.
void ZBVendorSDK::LoginInit(BoolCallback callback) {
    if (_inited) return;
    _inited = true;
    // -1 stands for no remembered login type.
    _lastSDKLoginType = Core::Prefs::GetInt(kLastLoginTypeKey, -1);
    _sdkInitCallback = std::move(callback);
    // The pointer form of any_cast gives null instead of throwing when the payload is of another
    // type. An event with no data, or with the wrong type, therefore yields a default VendorUser.
    // The match is exact, so the sender has to store a VendorUser itself.
    auto user = [](Core::Event::GameEvent& e) {
        const auto* u = e.Data().empty() ? nullptr : std::any_cast<VendorUser>(&e.Data()[0]);
        return u ? *u : VendorUser{};
    };
    Observe(kLoginSuccess, [this, user](auto& e) { OnLoginSuccess(user(e)); });
    Observe(kLoginFailed, [this](auto& e) {
        const auto* err = e.Data().empty() ? nullptr : std::any_cast<VendorError>(&e.Data()[0]);
        OnLoginFailed(err ? *err : VendorError{});
    });
    Observe(kSwitchAccount, [this, user](auto& e) { OnSwitchAccountSuccess(user(e)); });
    Observe(kLogout, [this](auto&) { OnLogoutSuccess(); });
    // The login handlers are subscribed before the plug-in starts, so none of its events is
    // missed. Without a network the plug-in is not started; the failure is reported at once, and a
    // later Login tries the start again.
    if (QuorNetwork::BH_NetworkManager::Instance()->CheckNet() != "none") {
        VendorPlugin::init();
        auto* activity = Core::EngineMainActivity::Instance();
        activity->initWeChat();
        activity->initQQ();
        activity->initWeiBo();
    } else {
        _initStatus = SDKInitStatus::Failure;
        if (_sdkInitCallback) _sdkInitCallback(false);
    }
}

// The status is set before the callback, so code called from there already sees Success. The
// callback is not cleared, so a start repeated by Login reports through it again.
void ZBVendorSDK::OnInitSuccess() {
    _initStatus = SDKInitStatus::Success;
    if (_sdkInitCallback) _sdkInitCallback(true);
    // Package updates through the channel's store.
    if (VendorPlugin::isFunctionSupported(206)) VendorPlugin::callFunction(206);
}

void ZBVendorSDK::OnInitFailed() {
    _initStatus = SDKInitStatus::Failure;
    if (_sdkInitCallback) _sdkInitCallback(false);
}

// Asks for a start unless one has already succeeded, then polls until the status is Success before
// showing the login. The caller returns at once and hears the result through loginCallback. The
// int argument is not used.
void ZBVendorSDK::Login(int) {
    if (_initStatus != SDKInitStatus::Success) VendorPlugin::init();
    // Drops the poll of an earlier Login still waiting for the start; otherwise both would call
    // VendorPlugin::login when it succeeds.
    if (_loginCancel) _loginCancel->cancel();
    _loginStatus = SDKLoginStatus::Logining;
    _loginCancel = Core::Manager::TimeManager::Instance()->polling(0, [this] {
        if (_initStatus != SDKInitStatus::Success) return false;
        VendorPlugin::login();
        return true;
    });
}

void ZBVendorSDK::SilenceLogin(int) { VendorPlugin::silentLogin(); }

void ZBVendorSDK::Logout(int) { VendorPlugin::logout(); }

// Fills the identity, token and status before loginCallback runs, so the callback can read them.
void ZBVendorSDK::OnLoginSuccess(const VendorUser& user) {
    _sdkUser.openId = user.uid;
    _sdkUser.userName = user.userName;
    _token = user.token;
    _sdkLoginType = user.loginType;
    // Type 0 means the channel did not say how the user logged in, and the last known type is
    // used. After a login of type 3, a later one reporting 0 is still treated as 3, even after a
    // restart, since the type is saved in Prefs. With nothing saved it is -1, for which
    // AnalyticsText gives an empty text.
    if (user.loginType != 0) {
        _lastSDKLoginType = user.loginType;
        Core::Prefs::SetInt(kLastLoginTypeKey, user.loginType);
    } else {
        _sdkLoginType = _lastSDKLoginType;
    }
    _loginStatus = SDKLoginStatus::LoginSuccess;
    if (loginCallback) loginCallback(true, "");
}

void ZBVendorSDK::OnLoginFailed(const VendorError& error) {
    _loginStatus = SDKLoginStatus::LoginFailed;
    if (loginCallback) loginCallback(false, error.message);
}

void ZBVendorSDK::OnSwitchAccountSuccess(const VendorUser& user) {
    _sdkUser.openId = user.uid;
    _sdkUser.userName = user.userName;
    _token = user.token;
    if (switchAccountCallback) switchAccountCallback(true, "");
}

// The report runs first, so by the time logoutCallback is called the identity is already cleared
// and the exit is scheduled.
void ZBVendorSDK::OnLogoutSuccess() {
    LogoutReport();
    if (logoutCallback) logoutCallback();
}

void ZBVendorSDK::OnExitGame() { LogoutReport(); }

// Shared by logout and by the exit event. Sends the analytics event if there is a collector,
// clears the identity, and has the plug-in close the game half a second later.
void ZBVendorSDK::LogoutReport() {
    if (auto* dc = DataCollectManager::Instance()) {
        DataCollectManager::Record r;
        r["setting_type"] = AnalyticsText(_sdkLoginType);
        r["setting_value"] = "Logout";
        r["setting_pos"] = "set_m";
        dc->SafeSendEvent("setting_operation", r, false, false, std::nullopt);
    }
    // The channel identity goes with the account: nothing reads a stale
    // token in the half second before the exit.
    _sdkUser.openId.clear();
    _sdkUser.userName.clear();
    _token.clear();
    _loginStatus = SDKLoginStatus::Logout;
    // A logout followed by an exit event within the half second restarts the wait instead of
    // queuing a second exitGame. The timer's function captures nothing from this object.
    if (_exitTimer) _exitTimer->cancel();
    _exitTimer = Core::Manager::TimeManager::Instance()->timer(0.5f, [] { VendorPlugin::exitGame(); });
}

std::shared_ptr<QuorNetwork::LoginProcess> ZBVendorSDK::GetLoginProcess() {
    return QuorNetwork::MainlandLoginProcess::Create();
}

// Looks in the field, then in Prefs, then calls `ask`. An empty text counts as unknown at each
// stage: a stored empty value is deleted, and an empty answer is not saved, so the next call asks
// again. `field` is changed in place, which GetChannelDeviceID relies on.
std::string ZBVendorSDK::CachedText(std::string& field, const char* key, const std::function<std::string()>& ask) {
    if (!field.empty()) return field;
    if (Core::Prefs::HasKey(key)) {
        field = Core::Prefs::GetString(key);
        if (!field.empty()) return field;
        Core::Prefs::DeleteKey(key);
    }
    field = ask();
    if (!field.empty()) Core::Prefs::SetString(key, field);
    return field;
}

// Here -1 means not looked up yet and 0 means the plug-in had no answer. A 0 is never saved, and
// one found in Prefs is deleted and asked for again. It does stay in the field, though: after the
// plug-in answers 0, later calls on this object return 0 without asking, while a new object tries
// once more.
int ZBVendorSDK::GetChannelID() {
    constexpr const char* key = "sdk_channel_id";
    if (_channelID != -1) return _channelID;
    if (Core::Prefs::HasKey(key)) {
        _channelID = Core::Prefs::GetInt(key);
        if (_channelID != 0) return _channelID;
        Core::Prefs::DeleteKey(key);
    }
    _channelID = VendorPlugin::getChannelType();
    if (_channelID != 0) Core::Prefs::SetInt(key, _channelID);
    return _channelID;
}

std::string ZBVendorSDK::GetChannelName() {
    return CachedText(_channelName, "sdk_channel_name", [] { return VendorPlugin::getChannelName(); });
}

std::string ZBVendorSDK::GetChannelDeviceID() {
    CachedText(_channelDeviceID, "sdk_channel_device_id", [] { return VendorPlugin::getDeviceId(); });
    // The system's identifier stands in when the channel has none. It is kept in the field but not
    // in Prefs, so the plug-in is asked again in the next run.
    if (_channelDeviceID.empty()) _channelDeviceID = engine::SystemInfo::deviceUniqueIdentifier();
    return _channelDeviceID;
}

std::string ZBVendorSDK::GetOAID() {
    return CachedText(_oaid, "sdk_channel_oaid", [] { return VendorPlugin::getOAID(); });
}

// The only role report that carries roleCreateTime.
void ZBVendorSDK::CreateRole(int64_t userID, const std::string& username, int userLevel) {
    VendorPlugin::createRole(RoleRecord(userID, username, userLevel, true));
}

void ZBVendorSDK::EnterGame(int64_t userID, const std::string& username, int userLevel) {
    VendorPlugin::enterGame(RoleRecord(userID, username, userLevel, false));
}

void ZBVendorSDK::UpdateRole(int64_t userID, const std::string& username, int userLevel) {
    VendorPlugin::updateRole(RoleRecord(userID, username, userLevel, false));
}

void ZBVendorSDK::EnterCustomerCenter() {
    const auto p = Player();
    VendorPlugin::enterCustomerCenter(0, RoleRecord(p.userID, p.name, p.level, false));
    ::Debug::Log("Mainland CustomerService EnterYunKeFuCenter.");
}

bool ZBVendorSDK::isChannelHasExitDialog() { return VendorPlugin::hasExitDialog(); }
void ZBVendorSDK::Exit() { VendorPlugin::exit(); }
void ZBVendorSDK::ExitGame() { VendorPlugin::exitGame(); }

Json ZBVendorSDK::OrderRecord(const IPayParam& param) {
    // The price in cents becomes yuan in double arithmetic, to the cent:
    // 999 is 9.99, not the single-precision 9.98999977.
    const double yuan = std::round(static_cast<double>(param.iapPrice())) / 100.0;
    Json o;
    o["goodsID"] = param.iap();
    o["goodsName"] = param.goodsName();
    o["goodsDesc"] = param.goodsDesc();
    o["quantifier"] = "\xE4\xB8\xAA";
    o["cpOrderID"] = param.cpOrderID();
    o["extrasParams"] = param.extrasParams();
    o["price"] = yuan;
    o["amount"] = yuan;
    o["count"] = 1;
    return o;
}

void ZBVendorSDK::Pay(const IPayParam& param) { VendorPlugin::pay(OrderRecord(param), PayRoleRecord()); }

// The handler lives on the event handler singleton, not on this object. Setting one replaces the
// previous one, and the destructor here leaves it in place.
void ZBVendorSDK::SetSuccessHandler(std::function<void(const ZBOrderInfo&)> successHandler) {
    ZBVendorSDKEventHandler::Instance()->successHandler = std::move(successHandler);
}

void ZBVendorSDK::SetFailHandler(
    std::function<void(const std::string&, const std::string&, const std::string&)> failHandler) {
    ZBVendorSDKEventHandler::Instance()->failedHandler = std::move(failHandler);
}

// Every key is written even when its field is empty, so a share with only a title and url still
// sends "content" as "". The keys are the plug-in's contract and go out exactly as spelt.
void ZBVendorSDK::Share(const IShareInfoParam& p) {
    Json r;
    r["title"] = p.title;
    r["content"] = p.content;
    r["imgPath"] = p.imgPath;
    r["imgUrl"] = p.imgUrl;
    r["url"] = p.url;
    r["type"] = p.type;
    r["shareTo"] = p.shareTo;
    r["extenal"] = p.extenal;
    VendorPlugin::share(r);
}

void ZBVendorSDK::ShareImageToWechat(const std::string& bytes) {
    ::Debug::Log("\xE5\x88\x86\xE4\xBA\xAB\xE5\x9B\xBE\xE7\x89\x87\xE5\x88\xB0\xE5\xBE\xAE\xE4\xBF\xA1");
    Core::EngineMainActivity::Instance()->shareImageToWechat(ToBytes(bytes));
}

void ZBVendorSDK::ShareImageToQQ(const std::string& path, const std::string&) {
    ::Debug::Log("\xE5\x88\x86\xE4\xBA\xAB\xE5\x9B\xBE\xE7\x89\x87\xE5\x88\xB0QQ");
    Core::EngineMainActivity::Instance()->shareImageToQQ(path);
}

void ZBVendorSDK::ShareImageToWeibo(const std::string& bytes) {
    ::Debug::Log("\xE5\x88\x86\xE4\xBA\xAB\xE5\x9B\xBE\xE7\x89\x87\xE5\x88\xB0\xE5\xBE\xAE\xE5\x8D\x9A");
    Core::EngineMainActivity::Instance()->shareImageToWeibo(ToBytes(bytes));
}

// The save gives its answer directly, so the callback runs before this method returns.
void ZBVendorSDK::SaveImageToGallery(const std::string& bytes, const std::string& filename, BoolCallback callback) {
    ::Debug::Log("\xE4\xBF\x9D\xE5\xAD\x98\xE5\x9B\xBE\xE7\x89\x87\xE5\x88\xB0\xE6\x9C\xAC\xE5\x9C\xB0");
    const bool ok = Core::EngineMainActivity::Instance()->saveImageToGallery(ToBytes(bytes), filename);
    if (callback) callback(ok);
}

void ZBVendorSDK::ShareLink(const std::string& url) {
    ::Debug::Log("\xE5\x88\x86\xE4\xBA\xAB\xE9\x93\xBE\xE6\x8E\xA5");
    Core::EngineMainActivity::Instance()->ShareLink(url);
}

bool ZBVendorSDK::IsAppInstalled(const std::string& packName) {
    return Core::EngineMainActivity::Instance()->isAppInstalled(packName);
}

// The callbacks are stored before the ad is requested, because the outcome may come during the
// call. One pair is held at a time: a second request replaces the callbacks of the first. The
// trailing SDK id is ignored, as there is a single ads back-end.
void ZBVendorSDK::ShowRewardedAd(Callback successCallback, Callback failCallback, const std::string& placement, int) {
    curAdSuccessCallback = std::move(successCallback);
    curAdFailCallback = std::move(failCallback);
    curPlacement = placement;
    vendorAdsSDK->ShowRewardedAd(nullptr, nullptr, placement);
}

// Takes the matching callback out and clears both before running it. The callback may then start
// another ad without having its new pair wiped, and a repeated outcome for the same ad finds
// nothing to call.
void ZBVendorSDK::TakeAdOutcome(bool success, const std::string& text) {
    Debug((success ? "OnAdSuccess " : "OnAdFail ") + text);
    auto cb = success ? std::move(curAdSuccessCallback) : std::move(curAdFailCallback);
    curAdSuccessCallback = nullptr;
    curAdFailCallback = nullptr;
    curPlacement.clear();
    if (cb) cb();
}

void ZBVendorSDK::OnAdSuccess(const std::string& infos) { TakeAdOutcome(true, infos); }

void ZBVendorSDK::OnAdFail(const std::string& message) { TakeAdOutcome(false, message); }

// Events addressed to another collector are dropped silently.
void ZBVendorSDK::TraceEvent(int32_t sdkID, const std::string& name, const std::vector<std::string>& keys,
                             const std::vector<ParamValue>& parameters) {
    if (sdkID == static_cast<int32_t>(DataCollectorSDKEnum::Vendor)) TraceEvent(name, keys, parameters);
}

void ZBVendorSDK::TraceEvent(const std::string& name, const std::vector<std::string>& keys,
                             const std::vector<ParamValue>& parameters) {
    // The parent channel is asked for on every event, before any JSON is built; on other channels
    // the event ends here.
    if (VendorPlugin::getParentChannelType() != "134") return;
    std::string text = "{}";
    if (!keys.empty()) {
        try {
            Json map = Json::object();
            for (size_t i = 0; i < keys.size(); ++i) {
                // Values pair with keys by position. A missing or non-text value is sent as null:
                // keys level and stars with 12 and "three" give {"level":null,"stars":"three"}.
                // Values beyond the last key are ignored, and a repeated key keeps its last value.
                const std::string* s = i < parameters.size() ? std::get_if<std::string>(&parameters[i]) : nullptr;
                map[keys[i]] = s ? Json(*s) : Json(nullptr);
            }
            // dump() throws on text that is not valid UTF-8. The catch logs it and the event still
            // goes out, with an empty object for its parameters.
            text = map.dump();
        } catch (const std::exception& e) {
            ::Debug::LogError(std::string("ZBVendorSDK TraceEvent ") + e.what());
            text = "{}";
        }
    }
    VendorPlugin::callFunctionWithParams(211, name, text);
}

}  // namespace SDK
