// The SDK facade from the scripts, on the game's Lua host: the payment
// handlers and a payment, a store price, the channel type and the reports.

#include "net/sdk/sdk_lua_bindings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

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

}  // namespace sdk_lua_bindings_test
}  // namespace
