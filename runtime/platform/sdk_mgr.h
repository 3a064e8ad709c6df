#pragma once
// The facade of the distribution channel's SDK, as far as the core needs it:
// channel kind and ids, the channel's device ids, the attribution and
// purchase reports, and its exit. The facade starts with SDKDefault (no
// channel SDK); channel bindings install themselves with SetSdk. The base
// reports do nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/core/task.h"
#include "runtime/platform/sdk_user.h"
#include "runtime/platform/zb_order_info.h"

class UAData;

namespace QuorNetwork {
class LoginProcess;
}

namespace SDK {

enum class SDKChannelType : int { Mainland = 0, Overseas = 1 };
// The script-visible twin of SDKBase::SDKInitStatus (no zero value).
enum class SdkInitStatus : int { Start = 1, Success = 2, Failure = 3 };
enum class SDKLoginStatus : int { None = 0, Logining = 1, LoginSuccess = 2, LoginFailed = 3, Logout = 4 };
// Login back-ends (the loginSDKType / sdkType arguments).
enum class SdkType : int32_t { None = 0, Facebook = 1, Apple = 2, Google = 3, Line = 4 };
// Ad back-ends (the sdkID of ad operations and IAdsSDK::ID).
enum class AdsSDKEnum : int32_t { Default = -1, MaxSdk = 0, Taptap = 7001, VendorAds = 7002, TopOn = 7003, WeChat = 7004 };
// Analytics back-ends (the sdkID of data-collection operations).
enum class DataCollectorSDKEnum : int32_t { Default = -1, Adjust = 0, Firebase = 1, Facebook = 2, Vendor = 3 };
// The friend-list filter.
enum class GetFriendType : int32_t { All = 0, GameFriends = 1, NonGameFriends = 2 };

// The price of one store item.
class PriceStructure {
public:
    std::string currency;
    int32_t price = 0;
};

// A parameter value of a report: a text or a single-precision number.
using ParamValue = std::variant<std::string, float>;
using ParamMap = std::map<std::string, ParamValue>;
// A script table handed through to a back-end.
using LuaTable = std::map<std::string, std::string>;

using Callback = std::function<void()>;
using BoolCallback = std::function<void(bool)>;
// Told the result of a channel login; the error text is empty on success.
using LoginResultDelegate = std::function<void(bool result, const std::string& error)>;
// A friend-list request: completes with the list, or with none when the
// channel has no friend list.
using Friends = Framework::Tasks::Task<std::optional<std::vector<SdkUser>>>;

// A payment as the scripts describe it.
class IPayParam {
public:
    virtual ~IPayParam() = default;
    virtual int32_t paySource() const { return 0; }
    virtual std::string iap() const = 0;
    virtual std::string productId() const { return {}; }
    // In cents.
    virtual float iapPrice() const = 0;
    virtual std::string location() const { return {}; }
    virtual std::string showType() const { return {}; }
    virtual int32_t safeCoins() const { return 0; }
    virtual float luckCouponValue() const { return 0; }
    virtual int32_t skuType() const { return 0; }
    virtual int32_t isForced() const { return 0; }
    virtual int32_t isFirst() const { return 0; }
    virtual std::string goodsName() const { return {}; }
    virtual std::string goodsDesc() const { return {}; }
    virtual std::string extrasParams() const { return {}; }
    virtual std::string cpOrderID() const { return {}; }
};

struct IShareInfoParam {
    std::string title, content, imgPath, imgUrl, url, type, shareTo, extenal;
};

struct IGameRoleInfoParam {
    std::string serverName, serverID, gameRoleName, gameRoleID, gameRoleBalance, vipLevel, gameRoleLevel, partyName,
        roleCreateTime, profession, gameRoleGender, gameRolePower, partyId, professionId, partyRoleId, partyRoleName,
        friendList;
};

class IAdsSDK {
public:
    virtual ~IAdsSDK() = default;
    virtual void Init(bool preload) = 0;
    virtual int ID() const = 0;
    virtual bool IsInited() const = 0;
    virtual void SetDebugMode(bool enable) = 0;
    virtual bool IsRewardedAdReady() = 0;
    virtual void LoadRewardedAd() = 0;
    virtual void ShowRewardedAd(Callback successCallback, Callback failCallback, const std::string& placement) = 0;
    virtual void Dispose() = 0;
};

class IDataCollectorSDK {
public:
    virtual ~IDataCollectorSDK() = default;
    virtual void Init(const UAData& data) = 0;
    virtual void InitAppToken(const std::string& appToken) = 0;
    virtual bool IsInited() const = 0;
    virtual std::string AdID() const = 0;
    virtual void Activation() = 0;
    virtual void AddInitCompleted(Callback callback) = 0;
    virtual void RemoveInitCompleted(Callback callback) = 0;
    virtual bool HasAdsData() = 0;
    virtual std::string GetAdsSource() = 0;
    virtual std::string GetAdsName() = 0;
    virtual void SetUserUniqueID(const std::string& userID) = 0;
    virtual void TraceEvent(const std::string& eventName, const std::vector<std::string>& keys,
                            const std::vector<ParamValue>& parameters) = 0;
    virtual void Dispose() = 0;
};

// Every channel SDK binding derives from this; each operation has a default
// that lets the game run without a channel SDK. Operations never fail
// outward: results come back through callbacks and events.
class SDKBase {
public:
    enum class SDKInitStatus : int { None = 0, Start = 1, Success = 2, Failure = 3 };

    virtual ~SDKBase() = default;

    LoginResultDelegate loginCallback;
    Callback logoutCallback;
    LoginResultDelegate switchAccountCallback;

    bool IsMainlandChannel() { return GetSDKChannelType() == SDKChannelType::Mainland; }

    // The signed-in player as the role reports see it; the layer that knows
    // the player data installs the source (none: id 0, empty name, level 0).
    struct CurrentPlayer {
        int64_t userID = 0;
        std::string name;
        int level = 0;
    };
    static void SetCurrentPlayerSource(std::function<CurrentPlayer()> source);
    static CurrentPlayer Player();
    void CreateRoleWithCurrentData(int64_t userID) {
        const auto p = Player();
        CreateRole(userID, p.name, p.level);
    }
    void EnterGameWithCurrentData() {
        const auto p = Player();
        EnterGame(p.userID, p.name, p.level);
    }
    // The login process of the default facade, made by the network layer's maker.
    using LoginProcessMaker = std::function<std::shared_ptr<QuorNetwork::LoginProcess>()>;
    static void SetLoginProcessMaker(LoginProcessMaker maker);

    // Ads.
    virtual IAdsSDK* GetAdsSDK(int /*sdkID*/) { return nullptr; }
    virtual void InitAds(bool /*preload*/) {}
    virtual bool IsAdsInited(int /*sdkID*/) { return false; }
    virtual bool IsRewardedAdReady(int /*sdkID*/) { return false; }
    virtual void LoadRewardedAd(int /*sdkID*/) {}
    virtual void SetDebugMode(bool /*enable*/, int /*sdkID*/) {}
    virtual void ShowRewardedAd(Callback /*successCallback*/, Callback /*failCallback*/, const std::string& /*placement*/,
                                int /*sdkID*/) {}
    virtual void OnAdFail(const std::string& /*message*/) {}
    virtual void OnAdSuccess(const std::string& /*infos*/) {}

    // Channel and role.
    virtual SDKChannelType GetSDKChannelType() = 0;
    virtual void Init() {}
    virtual bool IsSDKInited() { return true; }
    virtual bool IsSDKLogined() { return true; }
    virtual int GetChannelID() { return -1; }
    virtual std::string GetChannelName() { return {}; }
    virtual void CreateRole(int64_t /*userID*/, const std::string& /*username*/, int /*userLevel*/) {}
    virtual void EnterGame(int64_t /*userID*/, const std::string& /*username*/, int /*userLevel*/) {}
    virtual void UpdateRole(int64_t /*userID*/, const std::string& /*username*/, int /*userLevel*/) {}
    virtual bool isChannelHasExitDialog() { return false; }
    // Leaves the game; the base quits the application.
    virtual void Exit();
    virtual void ExitGame();
    // The platform device id unless the channel knows its own.
    virtual std::string GetChannelDeviceID();
    virtual std::string GetOAID() { return {}; }
    virtual void ShowPrivace(BoolCallback result) {
        if (result) result(true);
    }
    virtual std::string GetStoreCountryCode() { return {}; }

    // Customer service.
    virtual void EnterCustomerCenter() {}
    virtual int GetUnreadMessageCount() { return 0; }
    virtual void SetLanguage(int /*languageCode*/) {}
    virtual void LoginCustomerService(const std::string& /*userId*/, const std::string& /*email*/,
                                      const std::string& /*name*/) {}
    virtual void LogoutCustomerService() {}
    virtual void ShowFAQs(const LuaTable& /*data*/) {}
    virtual void ShowConversations(const LuaTable& /*data*/) {}
    virtual void RequestUnreadMessageCount() {}
    virtual void UpdateMetaData(const LuaTable& /*data*/) {}

    // Data collection.
    virtual void AddInitCompleted(int /*sdkID*/, Callback /*callback*/) {}
    virtual void DataCollectorActivation() {}
    // The device id the given data-collector SDK uses (0: the attribution SDK).
    virtual std::string GetAdID(int32_t /*sdkID*/) { return {}; }
    virtual std::string GetAdsName() { return {}; }
    virtual std::string GetAdsSource() { return {}; }
    virtual IDataCollectorSDK* GetDataCollectorSDK(int /*sdkID*/) { return nullptr; }
    // The attribution app token; no facade of this build uses it.
    virtual void InitAppToken(const std::string&) {}
    virtual void InitDataCollector(const UAData& /*data*/) {}
    virtual bool IsInitedDataCollector(int /*sdkID*/) { return false; }
    virtual void RemoveInitCompleted(int /*sdkID*/, Callback /*callback*/) {}
    virtual void SetUserUniqueID(int32_t /*sdkID*/, const std::string& /*userID*/) {}
    // A report aimed at one data-collector SDK only.
    virtual void TraceEvent(int32_t /*sdkID*/, const std::string& /*name*/, const std::vector<std::string>& /*keys*/,
                            const std::vector<ParamValue>& /*parameters*/) {}
    virtual void TraceEvent(const std::string& /*name*/, const std::vector<std::string>& /*keys*/,
                            const std::vector<ParamValue>& /*parameters*/) {}

    // Login.
    virtual std::string GetAppID(int /*loginSDKTYpe*/) { return {}; }
    virtual void LoginInit(BoolCallback /*callback*/) {}
    virtual void Login(int /*loginSDKTYpe*/) {}
    virtual void SilenceLogin(int /*loginSDKTYpe*/) {}
    virtual void Logout(int /*loginSDKType*/) {
        if (logoutCallback) logoutCallback();
    }
    virtual void SilentLogin(int /*loginSDKType*/) {}
    virtual std::string GetToken(int /*loginSDKType*/) { return {}; }
    virtual std::string GetOpenId(int /*loginSDKType*/) { return {}; }
    virtual SdkUser GetSdkUserData(int /*loginSDKType*/) { return {}; }
    virtual std::shared_ptr<QuorNetwork::LoginProcess> GetLoginProcess();
    virtual int GetSDKLoginType(int /*sdkType*/) { return 0; }
    virtual std::string GetSDKLoginTypeString(int /*sdkType*/) { return {}; }
    virtual Friends RequestFriends(int /*loginSDKType*/, GetFriendType /*friendType*/);
    virtual void CancelLogin(int /*loginSDKType*/) {}
    virtual SDKInitStatus GetInitStatus(int /*loginSDKType*/) { return SDKInitStatus::Success; }

    // Platform account extras.
    virtual void LogAppEvent(int /*loginSDKType*/, const std::string& /*logEvent*/, std::optional<float> /*valueToSum*/,
                             const ParamMap& /*parameters*/) {}
    virtual void LogPurchase(int32_t /*loginSDKType*/, float /*price*/, const std::string& /*currency*/,
                             const std::optional<ParamMap>& /*parameters*/) {}
    virtual void StartAuthenticate() {}
    virtual std::string GetId() { return {}; }
    virtual std::string GetUserName() { return {}; }
    virtual std::string GetSpecialSdkAllId() { return {}; }
    virtual bool IsLogined() { return true; }
    virtual std::string GetMsg() { return {}; }
    virtual std::string GetPlayerId() { return {}; }
    virtual std::string GetTeamId() { return {}; }
    virtual std::string GetCurrCanUseId() { return {}; }
    virtual bool IsTokenExpired() { return false; }
    virtual bool HasPermission(const std::string& /*permission*/) { return false; }
    virtual void SetFriendPermission(int /*type*/) {}

    // Payment.
    virtual void SetSuccessHandler(std::function<void(const ZBOrderInfo&)> /*successHandler*/) {}
    virtual void SetFailHandler(
        std::function<void(const std::string&, const std::string&, const std::string&)> /*failHandler*/) {}
    virtual void SetRequestProductHandler(Callback /*handler*/) {}
    virtual void SetCreateOrderHandler(std::function<void(const std::string&)> /*handler*/) {}
    virtual void SetGetActivityTypeHandler(std::function<std::string()> /*handler*/) {}
    virtual void InitPay(const std::vector<std::string>& /*iapList*/) {}
    virtual bool IsInit() { return false; }
    virtual void GetAllIapListInfo(const std::vector<std::string>& /*iapList*/) {}
    virtual bool IsRequestIapSuccess() { return false; }
    virtual void EnterGame() {}
    virtual void FinishOrder(const std::string& /*transId*/) {}
    virtual void Pay(const IPayParam& /*param*/) {}
    virtual std::shared_ptr<PriceStructure> GetShopItemPrice(const std::string& /*id*/) { return nullptr; }

    // Sharing.
    virtual void Share(const IShareInfoParam& /*param*/) {}
    virtual void ShareMessenger(const std::string& /*url*/) {}
    virtual void ShareImageToWechat(const std::string& /*bytes*/) {}
    virtual void ShareImageToQQ(const std::string& /*path*/, const std::string& /*bytes*/) {}
    virtual void ShareImageToWeibo(const std::string& /*bytes*/) {}
    virtual void SaveImageToGallery(const std::string& /*bytes*/, const std::string& /*filename*/,
                                    BoolCallback /*callback*/) {}
    virtual void ShareLink(const std::string& /*url*/) {}
    virtual bool IsAppInstalled(const std::string& /*packName*/) { return false; }
};

// No channel SDK: an overseas facade whose login succeeds at once.
class SDKDefault : public SDKBase {
public:
    SDKChannelType GetSDKChannelType() override { return SDKChannelType::Overseas; }
    void Login(int /*loginSDKTYpe*/) override {
        if (loginCallback) loginCallback(true, "");
    }
};

// A stand-in facade that keeps every report it is given, one line per call
// ("TraceEvent name k=v,..."), for hosts without a channel SDK and for tests.
class SDKRecorder : public SDKDefault {
public:
    std::string GetAdID(int32_t sdkID) override;
    void InitDataCollector(const UAData& data) override;
    void DataCollectorActivation() override;
    void TraceEvent(const std::string& name, const std::vector<std::string>& keys,
                    const std::vector<ParamValue>& parameters) override;
    void TraceEvent(int32_t sdkID, const std::string& name, const std::vector<std::string>& keys,
                    const std::vector<ParamValue>& parameters) override;
    void LogPurchase(int32_t loginSDKType, float price, const std::string& currency,
                     const std::optional<ParamMap>& parameters) override;
    void SetUserUniqueID(int32_t sdkID, const std::string& userID) override;
    void LogAppEvent(int loginSDKType, const std::string& logEvent, std::optional<float> valueToSum,
                     const ParamMap& parameters) override;

    std::vector<std::string> Calls() const;
    void Clear();
    static std::string Text(const ParamValue& v);

private:
    void Keep(std::string line);
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class SDKMgr {
public:
    static SDKMgr& Instance();
    std::shared_ptr<SDKBase> sdk = std::make_shared<SDKDefault>();

    SDKBase& GetCurSdk() { return *sdk; }
    // Stores the SDK and starts it (its Init runs at each install).
    void SetSdk(std::shared_ptr<SDKBase> s) {
        if (!s) return;
        sdk = std::move(s);
        sdk->Init();
    }
    SDKChannelType GetSDKChannelType() { return sdk->GetSDKChannelType(); }
    int GetSDKChannelTypeInt() { return static_cast<int>(GetSDKChannelType()); }
    bool IsMainlandChannel() { return sdk->IsMainlandChannel(); }
};

}  // namespace SDK
