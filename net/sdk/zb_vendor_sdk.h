#pragma once
// The SDK binding of the mainland channel: the facade's operations over the
// vendor SDK plug-in (channel login identity, payment, role reports, exit
// dialog, customer service, rewarded ads, privacy agreement). It installs
// itself before the first scene (AddToManager), so it is the active SDK and
// the network manager logs in with the mainland login. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/core/event_manager.h"
#include "runtime/core/time_manager.h"
#include "runtime/platform/sdk_mgr.h"

namespace SDK {

// The rewarded-ad back-end over the plug-in's ad call.
class VendorAdsSDK final : public IAdsSDK {
public:
    // The unit id used until the channel gives its own (a setting).
    static inline std::string DefaultAdId = "100000001";
    std::string adId = DefaultAdId;

    void Init(bool preload) override;
    int ID() const override { return static_cast<int>(AdsSDKEnum::VendorAds); }
    bool IsInited() const override { return true; }
    void SetDebugMode(bool) override {}
    bool IsRewardedAdReady() override { return true; }
    void LoadRewardedAd() override {}
    void ShowRewardedAd(Callback successCallback, Callback failCallback, const std::string& placement) override;
    void Dispose() override {}
};

// What the plug-in reports about a channel account. The token is a secret:
// nothing writes it to a log line or a record.
struct VendorUser {
    std::string uid, userName, token;
    int32_t loginType = 0;
    std::string message;
};
struct VendorError {
    std::string message;
};
struct VendorPayResult {
    std::string orderId, cpOrderId, extraParam;
};

class ZBVendorSDK : public SDKBase {
public:
    static constexpr const char* Default = "default";
    // The application id of an outside service (a setting).
    static inline std::string AppID = "vendor-app";

    // Channel login kinds as the plug-in reports them.
    struct SDKLoginType {
        static constexpr int Auto = 0, Account = 1, VerificationCode = 2, QQ = 4, WeChat = 5, TapTap = 7, GeeTest = 22;
    };
    static std::string AnalyticsText(int loginType);
    // The display text of a login kind: a UI text through the installed
    // provider, or a literal.
    static std::string DisplayText(int loginType);
    static void SetUITextProvider(std::function<std::string(int32_t id)> provider);

    // The engine's start-up hook: installs a new binding as the active SDK.
    static void AddToManager();
    // Makes the engine run AddToManager before the first scene (hosts of the mainland channel).
    static void RegisterStartup();

    ZBVendorSDK();
    ~ZBVendorSDK() override;

    SDKChannelType GetSDKChannelType() override { return SDKChannelType::Mainland; }
    void Init() override;
    void ShowPrivace(BoolCallback result) override;
    void LoginInit(BoolCallback callback) override;
    void Login(int loginSDKTYpe) override;
    void SilenceLogin(int loginSDKTYpe) override;
    void Logout(int loginSDKType) override;
    bool IsSDKInited() override { return _initStatus == SDKInitStatus::Success; }
    SDKInitStatus GetInitStatus(int) override { return SDKInitStatus::Success; }
    bool IsSDKLogined() override { return _loginStatus == SDKLoginStatus::LoginSuccess; }
    std::string GetToken(int) override { return _token; }
    std::string GetOpenId(int) override { return _sdkUser.openId; }
    SdkUser GetSdkUserData(int) override { return _sdkUser; }
    int GetSDKLoginType(int) override { return _sdkLoginType; }
    std::string GetSDKLoginTypeString(int) override { return DisplayText(_sdkLoginType); }
    std::string GetAppID(int) override { return AppID; }
    std::shared_ptr<QuorNetwork::LoginProcess> GetLoginProcess() override;
    void CancelLogin(int) override {}

    int GetChannelID() override;
    std::string GetChannelName() override;
    std::string GetChannelDeviceID() override;
    std::string GetOAID() override;

    void CreateRole(int64_t userID, const std::string& username, int userLevel) override;
    void EnterGame(int64_t userID, const std::string& username, int userLevel) override;
    void UpdateRole(int64_t userID, const std::string& username, int userLevel) override;
    void EnterCustomerCenter() override;
    bool isChannelHasExitDialog() override;
    void Exit() override;
    void ExitGame() override;

    void Pay(const IPayParam& param) override;
    void SetSuccessHandler(std::function<void(const ZBOrderInfo&)> successHandler) override;
    void SetFailHandler(std::function<void(const std::string&, const std::string&, const std::string&)> failHandler) override;
    void Share(const IShareInfoParam& param) override;
    void ShareImageToWechat(const std::string& bytes) override;
    void ShareImageToQQ(const std::string& path, const std::string& bytes) override;
    void ShareImageToWeibo(const std::string& bytes) override;
    void SaveImageToGallery(const std::string& bytes, const std::string& filename, BoolCallback callback) override;
    void ShareLink(const std::string& url) override;
    bool IsAppInstalled(const std::string& packName) override;

    IAdsSDK* GetAdsSDK(int) override { return vendorAdsSDK.get(); }
    void InitAds(bool preload) override { vendorAdsSDK->Init(preload); }
    bool IsAdsInited(int) override { return vendorAdsSDK->IsInited(); }
    bool IsRewardedAdReady(int) override { return vendorAdsSDK->IsRewardedAdReady(); }
    void LoadRewardedAd(int) override { vendorAdsSDK->LoadRewardedAd(); }
    void SetDebugMode(bool enable, int) override { vendorAdsSDK->SetDebugMode(enable); }
    void ShowRewardedAd(Callback successCallback, Callback failCallback, const std::string& placement,
                        int sdkID) override;
    void OnAdSuccess(const std::string& infos) override;
    void OnAdFail(const std::string& message) override;

    void TraceEvent(int32_t sdkID, const std::string& name, const std::vector<std::string>& keys,
                    const std::vector<ParamValue>& parameters) override;
    void TraceEvent(const std::string& name, const std::vector<std::string>& keys,
                    const std::vector<ParamValue>& parameters) override;

    // The order the plug-in is handed for a payment (prices in yuan).
    static nlohmann::ordered_json OrderRecord(const IPayParam& param);

    Callback curAdSuccessCallback;
    Callback curAdFailCallback;
    std::string curPlacement;
    std::shared_ptr<IAdsSDK> vendorAdsSDK = std::make_shared<VendorAdsSDK>();

private:
    void OnInitSuccess();
    void OnInitFailed();
    void OnExitGame();
    void OnPrivaceOK();
    void OnPrivaceCancel();
    void OnLoginSuccess(const VendorUser& user);
    void OnLoginFailed(const VendorError& error);
    void OnSwitchAccountSuccess(const VendorUser& user);
    void OnLogoutSuccess();
    void LogoutReport();
    // Calls the stored callback of the outcome and forgets the ad's three fields.
    void TakeAdOutcome(bool success, const std::string& text);
    void Observe(uint32_t id, std::function<void(Core::Event::GameEvent&)> fn);
    std::string CachedText(std::string& field, const char* key, const std::function<std::string()>& ask);
    void Debug(const std::string& line) const;

    SDKInitStatus _initStatus = SDKInitStatus::None;
    std::string _channelDeviceID;
    std::string _oaid;
    std::string _channelName;
    int _channelID = -1;
    BoolCallback _showPrivaceResult;
    SdkUser _sdkUser;
    std::string _token;
    int _lastSDKLoginType = -1;
    int _sdkLoginType = 0;
    std::shared_ptr<Core::Manager::ICancel> _loginCancel;
    std::shared_ptr<Core::Manager::ICancel> _exitTimer;
    bool _inited = false;
    SDKLoginStatus _loginStatus = SDKLoginStatus::None;
    BoolCallback _sdkInitCallback;
    std::vector<uint32_t> observers_;
};

}  // namespace SDK
