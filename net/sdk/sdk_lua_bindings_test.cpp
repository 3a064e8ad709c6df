// The SDK facade from the scripts, on the game's Lua host: the payment
// handlers and a payment, a store price, the channel type and the reports;
// the friend list, the account events and the customer-service tables; and,
// through the mainland binding, the shares, images and ads reaching the
// platform.

#include "net/sdk/sdk_lua_bindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/android_java.h"
#include "net/sdk/vendor_plugin.h"
#include "net/sdk/zb_vendor_sdk.h"
#include "runtime/core/task.h"
#include "runtime/platform/sdk_mgr.h"
#include "runtime/platform/zb_order_info.h"
#include "services/lua/lua_manager.h"

namespace {
namespace sdk_lua_bindings_test {

// A channel whose payment the test completes; it keeps what it was asked to pay.
class PayingSdk : public SDK::SDKRecorder {
public:
    void SetSuccessHandler(std::function<void(const ZBOrderInfo&)> h) override { success = std::move(h); }
    void Pay(const SDK::IPayParam& p) override { paid.push_back(p.iap() + " " + std::to_string(p.iapPrice()) + " " + p.productId()); }
    std::shared_ptr<SDK::PriceStructure> GetShopItemPrice(const std::string& id) override {
        if (id != "gems_1") return nullptr;
        auto price = std::make_shared<SDK::PriceStructure>();
        price->currency = "EUR";
        price->price = 199;
        return price;
    }
    std::function<void(const ZBOrderInfo&)> success;
    std::vector<std::string> paid;
};

// A channel with a friend list the test hands over later, and a help desk
// that keeps the tables it is shown.
class FriendlySdk : public SDK::SDKRecorder {
public:
    SDK::Friends RequestFriends(int loginSDKType, SDK::GetFriendType type) override {
        asked.push_back(std::to_string(loginSDKType) + "/" + std::to_string(static_cast<int>(type)));
        return friends.Task();
    }
    void AddInitCompleted(int sdkID, SDK::Callback callback) override {
        asked.push_back("init " + std::to_string(sdkID));
        initCompleted.push_back(std::move(callback));
    }
    void RemoveInitCompleted(int sdkID, SDK::Callback) override { asked.push_back("no init " + std::to_string(sdkID)); }
    void ShowFAQs(const SDK::LuaTable& data) override { shown.push_back(Line("faqs", data)); }
    void UpdateMetaData(const SDK::LuaTable& data) override { shown.push_back(Line("meta", data)); }
    static std::string Line(const std::string& what, const SDK::LuaTable& data) {
        std::string out = what;
        for (const auto& [k, v] : data) out += " " + k + "=" + v;
        return out;
    }
    Framework::Tasks::TaskCompletionSource<std::optional<std::vector<SdkUser>>> friends;
    std::vector<std::string> asked, shown;
    std::vector<SDK::Callback> initCompleted;
};

class SdkLuaTest : public ::testing::Test {
protected:
    void SetUp() override {
        kept_ = SDK::SDKMgr::Instance().sdk;
        SDK::SDKMgr::Instance().sdk = sdk_;
        LuaManager::ResetForTests();
        auto made = LuaManager::Instance()->InitAsync(false, "");
        ASSERT_TRUE(made.IsCompleted());
        // The game's host machine, with the facade's classes as the network layer adds them.
        SDK::InstallSdkBindings(*LuaManager::Instance()->lua);
    }
    void TearDown() override {
        LuaManager::ResetForTests();
        SDK::SDKMgr::Instance().sdk = kept_;
    }
    std::vector<Lua::LuaValue> Run(const std::string& chunk) { return LuaManager::Instance()->doString(chunk); }
    std::shared_ptr<PayingSdk> sdk_ = std::make_shared<PayingSdk>();
    std::shared_ptr<SDK::SDKBase> kept_;
};

TEST_F(SdkLuaTest, ScriptsPayHearTheOrderAndReport) {
    auto r = Run(R"(
        local mgr = CS.SDKMgr.Instance()
        local sdk = mgr:GetCurSdk()
        sdk:SetSuccessHandler(function(order) paid = order.orderId .. ":" .. order.transactionID .. ":" .. order.payload end)
        sdk:Pay({iap = "gems_1", iapPrice = 199, productId = "p1"})
        sdk:SetUserUniqueID(0, "u7")
        sdk:TraceEvent("level_win", {"level", "stars"}, {12, "three"})
        local price = sdk:GetShopItemPrice("gems_1")
        return mgr:GetSDKChannelType(), price.currency, price.price, sdk:GetShopItemPrice("other") == nil
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsInteger(), static_cast<int>(SDK::SDKChannelType::Overseas));
    EXPECT_EQ(r[1].AsString(), "EUR");
    EXPECT_EQ(r[2].AsInteger(), 199);
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(sdk_->paid, (std::vector<std::string>{"gems_1 199.000000 p1"}));
    ASSERT_TRUE(static_cast<bool>(sdk_->success)) << "the script's handler is installed";
    sdk_->success(ZBOrderInfo::FromPaymentSuccess("g1", "s1", "extra"));
    EXPECT_EQ(Run("return paid")[0].AsString(), "g1:s1:extra") << "the order reaches the script as a record";
    const std::vector<std::string> calls = sdk_->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "SetUserUniqueID[0] u7");
    EXPECT_EQ(calls[1], "TraceEvent level_win level=12,stars=three") << "a number is a number, a text a text";
}

// The three callbacks are fields a script writes and reads back: nil before,
// the script's function after, and the channel's results reach it; the
// scripts' start states read as numbers.
TEST_F(SdkLuaTest, ScriptsSetAndReadBackTheChannelCallbacks) {
    auto r = Run(R"(
        local sdk = CS.SDKMgr.Instance():GetCurSdk()
        local before = sdk.loginCallback == nil and sdk.logoutCallback == nil and sdk.switchAccountCallback == nil
        heard = {}
        sdk.loginCallback = function(ok, err) heard[#heard + 1] = "login " .. tostring(ok) .. err end
        sdk.switchAccountCallback = function(ok, err) heard[#heard + 1] = "switch " .. tostring(ok) .. err end
        local out = function() heard[#heard + 1] = "out" end
        sdk.logoutCallback = out
        sdk.loginCallback(true, "")
        sdk.switchAccountCallback(false, "busy")
        sdk.logoutCallback()
        local S = CS.SdkInitStatus
        return before, sdk.logoutCallback == out, table.concat(heard, ","), S.Start .. S.Success .. S.Failure
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[3].AsString(), "123") << "the scripts' start states";
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsString(), "login true,switch falsebusy,out");
    sdk_->loginCallback(false, "denied");
    EXPECT_EQ(Run("return heard[4]")[0].AsString(), "login falsedenied");
}

// A friend list arrives after the request: the script's continuation hears
// the friends on the main thread; the account events reach the recorder with
// their sums and parameters; the help desk gets the script's tables as texts.
TEST_F(SdkLuaTest, ScriptsHearTheirFriendsLogTheirEventsAndShowTheHelpDesk) {
    auto friendly = std::make_shared<FriendlySdk>();
    SDK::SDKMgr::Instance().sdk = friendly;
    auto r = Run(R"(
        local sdk = CS.SDKMgr.Instance():GetCurSdk()
        local task = sdk:RequestFriends(1, 1)
        task:ContinueWith(function(list)
            heard = {}
            for i, u in ipairs(list) do heard[i] = u.userName .. (u.isGameFriend and "+" or "-") end
        end)
        sdk:LogAppEvent(1, "level_up", nil, {level = 12, mode = "story"})
        sdk:LogAppEvent(1, "spend", 2.5, {})
        sdk:LogPurchase(1, 1.99, "EUR", {item = "gems"})
        sdk:ShowFAQs({section = "pay", vip = 3, open = true, nested = {1}})
        sdk:UpdateMetaData(nil)
        local onInit = function() initHeard = (initHeard or 0) + 1 end
        sdk:AddInitCompleted(2, onInit)
        sdk:RemoveInitCompleted(2, onInit)
        return task.IsCompleted, task.Result == nil
    )");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool()) << "no result while pending";
    EXPECT_EQ(friendly->asked, (std::vector<std::string>{"1/1", "init 2", "no init 2"}));
    ASSERT_EQ(friendly->initCompleted.size(), 1u);
    friendly->initCompleted.front()();
    EXPECT_EQ(Run("return initHeard")[0].AsInteger(), 1) << "the collector's start reaches the script's callback";

    friendly->friends.SetResult(std::vector<SdkUser>{SdkUser("a1", "Ann", 1, "", true, ""),
                                                     SdkUser("b2", "Bo", 1, "", false, "")});
    EXPECT_TRUE(Run("return heard == nil")[0].AsBool()) << "the continuation waits for the main thread's step";
    Framework::Tasks::MainThreadContext::Instance().RunPosted();
    EXPECT_EQ(Run("return table.concat(heard, ',')")[0].AsString(), "Ann+,Bo-");

    EXPECT_EQ(friendly->Calls(), (std::vector<std::string>{"LogAppEvent[1] level_up - level=12,mode=story",
                                                           "LogAppEvent[1] spend 2.5 ",
                                                           "LogPurchase[1] 1.99 EUR item=gems"}));
    EXPECT_EQ(friendly->shown, (std::vector<std::string>{"faqs open=true section=pay vip=3", "meta"}));

    // Without a channel friend list the request is over at once, with no list.
    SDK::SDKMgr::Instance().sdk = std::make_shared<SDK::SDKDefault>();
    r = Run(R"(
        local task = CS.SDKMgr.Instance():GetCurSdk():RequestFriends(0, 0)
        task:ContinueWith(function(list) emptyHeard = list == nil end)
        return task.IsCompleted, task.Result == nil
    )");
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    Framework::Tasks::MainThreadContext::Instance().RunPosted();
    EXPECT_TRUE(Run("return emptyHeard")[0].AsBool());
}

// Through the mainland binding the script's share, its image bytes (a zero
// byte among them) and its rewarded ad reach the Android side; the gallery's
// answer comes back to the script's callback.
TEST_F(SdkLuaTest, ScriptSharesImagesAndAdsReachThePlatform) {
    using engine::android::JavaBridge;
    JavaBridge::Reset();
    JavaBridge::ScriptValue(JavaBridge::kActivityClass, "saveImageToGallery", true);
    auto vendor = std::make_shared<SDK::ZBVendorSDK>();
    SDK::SDKMgr::Instance().sdk = vendor;
    auto r = Run(R"(
        local sdk = CS.SDKMgr.Instance():GetCurSdk()
        sdk:Share({title = "Come play", url = "http://127.0.0.1/i", shareTo = "wechat"})
        sdk:ShareImageToWechat("\137PNG\0\1")
        sdk:SaveImageToGallery("\0\2", "shot.png", function(ok) saved = ok end)
        local ads = sdk:GetAdsSDK(7002)
        ads:ShowRewardedAd(nil, nil, "shop")
        sdk:ShowRewardedAd(function() rewarded = true end, nil, "shop", 7002)
        sdk:OnAdSuccess("done")
        return ads.ID, sdk:GetDataCollectorSDK(0) == nil, saved, rewarded
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsInteger(), 7002);
    EXPECT_TRUE(r[1].AsBool()) << "no data-collector back-end in this build";
    EXPECT_TRUE(r[2].AsBool()) << "the gallery's answer";
    EXPECT_TRUE(r[3].AsBool()) << "the ad's outcome reaches the script";

    const auto shares = JavaBridge::CallsTo(SDK::VendorPlugin::kClass, "share");
    ASSERT_EQ(shares.size(), 1u);
    const auto share = nlohmann::json::parse(std::get<std::string>(shares[0].args.at(0)));
    EXPECT_EQ(share["title"], "Come play");
    EXPECT_EQ(share["url"], "http://127.0.0.1/i");
    EXPECT_EQ(share["shareTo"], "wechat");
    EXPECT_EQ(share["content"], "") << "a field the script left out is empty";
    const auto images = JavaBridge::CallsTo(JavaBridge::kActivityClass, "shareImageToWechat");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(std::get<engine::android::JavaBytes>(images[0].args.at(0)),
              (engine::android::JavaBytes{0x89, 'P', 'N', 'G', 0, 1}));
    const auto gallery = JavaBridge::CallsTo(JavaBridge::kActivityClass, "saveImageToGallery");
    ASSERT_EQ(gallery.size(), 1u);
    EXPECT_EQ(std::get<engine::android::JavaBytes>(gallery[0].args.at(0)), (engine::android::JavaBytes{0, 2}));
    EXPECT_EQ(std::get<std::string>(gallery[0].args.at(1)), "shot.png");
    EXPECT_EQ(JavaBridge::CallsTo(SDK::VendorPlugin::kClass, "callAd").size(), 2u);
    SDK::SDKMgr::Instance().sdk = kept_;
    vendor.reset();
    JavaBridge::Reset();
}

}  // namespace sdk_lua_bindings_test
}  // namespace
