/*
 * Tests the binding and its callback handler together against a Java bridge that records calls and
 * returns scripted answers. A test calls the binding, checks which plug-in methods were reached,
 * then plays the plug-in by calling the handler directly and checks what comes back through
 * callbacks, preferences and analytics records. Work that waits, such as the login poll and the
 * delayed exit, advances only when a test runs frames. The bridge, the preferences, the SDK
 * manager and the log flag are shared by the whole process, so set-up and tear-down reset the
 * state that the tests build on.
 */
#include "net/sdk/zb_vendor_sdk.h"

#include <gtest/gtest.h>

#include "engine/android_java.h"
#include "engine/frame_driver.h"
#include "engine/platform_facts.h"
#include "engine/runtime_initialize.h"
#include "engine/system_info.h"
#include "net/login/login_process.h"
#include "net/sdk/vendor_plugin.h"
#include "net/sdk/zb_vendor_sdk_event_handler.h"
#include "net/testing/net_fixture.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/prefs.h"
#include "services/analytics/data_collect_manager.h"

namespace SDK {
namespace {
namespace zb_vendor_sdk_test {

using engine::android::JavaBridge;
using engine::android::JavaValue;

// A purchase whose fields are fixed apart from the price. The price is in cents, so Price(600) is
// an order of 6.0 yuan.
class Price : public IPayParam {
public:
    explicit Price(float cents) : cents_(cents) {}
    std::string iap() const override { return "gem_1"; }
    float iapPrice() const override { return cents_; }
    std::string goodsName() const override { return "Gems"; }
    std::string cpOrderID() const override { return "cp-1"; }
    std::string extrasParams() const override { return "x=1"; }

private:
    float cents_;
};

class VendorSdkTest : public QuorNetwork::testing::NetTest {
protected:
    // The bridge and the preferences are cleared before the binding is built. The set-up itself
    // causes a setListener call that the first test counts, and a later reset would erase it.
    void SetUp() override {
        NetTest::SetUp();
        JavaBridge::Reset();
        Core::Prefs::DeleteAll();
        DataCollectManager::Init();
        // Analytics records are kept as the event name, a space and the JSON text, so tests can
        // compare or search them as plain strings. The lambda captures this fixture, which is why
        // TearDown removes it.
        DataCollectManager::Instance()->SetSendTidyEvent(
            [this](const std::string& name, const DataCollectManager::Record& r, bool, bool, const auto&) {
                records.push_back(name + " " + r.dump());
            });
        vendor = std::make_shared<ZBVendorSDK>();
        SDKMgr::Instance().SetSdk(vendor);
        QuorNetwork::BH_NetworkManager::Instance();  // after the binding: the mainland login
        Online(true);
        handler = ZBVendorSDKEventHandler::Instance();
    }
    void TearDown() override {
        DataCollectManager::Instance()->SetSendTidyEvent(nullptr);
        // The manager shares ownership of the binding, so a default SDK has to take its place
        // before the reset below can let the binding go.
        SDKMgr::Instance().SetSdk(std::make_shared<SDKDefault>());
        vendor.reset();
        NetTest::TearDown();
        JavaBridge::Reset();
        Core::Prefs::DeleteAll();
    }
    void Online(bool on) {
        engine::PlatformFacts::SetInternetReachability(on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                          : engine::NetworkReachability::NotReachable);
        // Three frames of 2.5 seconds give 7.5 seconds of frame time for the change of
        // reachability to be noticed.
        for (int i = 0; i < 3; ++i) Frame(2.5f);
    }
    // Counts add up from the last bridge reset, so a test expects 1 and later 2 for the same
    // method, not 1 each time.
    size_t PluginCalls(const char* method) const { return JavaBridge::CallsTo(VendorPlugin::kClass, method).size(); }
    // A call or argument that does not exist, or an argument that is not text, throws and so fails
    // the test instead of giving an empty string.
    std::string Arg(const char* method, size_t call, size_t arg) const {
        return std::get<std::string>(JavaBridge::CallsTo(VendorPlugin::kClass, method).at(call).args.at(arg));
    }
    void Answer(const char* method, JavaValue v) { JavaBridge::ScriptValue(VendorPlugin::kClass, method, std::move(v)); }

    std::shared_ptr<ZBVendorSDK> vendor;
    ZBVendorSDKEventHandler* handler = nullptr;
    std::vector<std::string> records;
};

TEST_F(VendorSdkTest, PrivacyThenInitThenTheLoginPollLogsInOnlyAfterInit) {
    EXPECT_EQ(PluginCalls("setListener"), 1u);
    EXPECT_EQ(Arg("setListener", 0, 0), "ZBVendorSDKEventHandler");
    EXPECT_TRUE(SDKMgr::Instance().IsMainlandChannel());
    Answer("isFunctionSupported", true);
    std::vector<bool> privacy;
    vendor->ShowPrivace([&](bool ok) { privacy.push_back(ok); });
    EXPECT_EQ(PluginCalls("showPrivacy"), 1u);
    handler->onPrivacyAgreed("");
    EXPECT_EQ(PluginCalls("init"), 1u);
    EXPECT_EQ(JavaBridge::CallsTo(JavaBridge::kActivityClass, "regToWx").size(), 1u);
    EXPECT_TRUE(privacy.empty());  // told once the plug-in answers

    std::vector<std::string> logins;
    vendor->loginCallback = [&](bool ok, const std::string& error) { logins.push_back((ok ? "ok:" : "fail:") + error); };
    vendor->Login(0);
    EXPECT_EQ(PluginCalls("init"), 2u);  // not started yet: asked again
    // Login has been requested but no init answer has arrived, so these frames must pass without a
    // plug-in login.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(PluginCalls("login"), 0u);
    // A failed init must not release the waiting login, although it does settle the privacy
    // callback.
    handler->onInitFailed(R"({"message":"busy"})");
    Frame();
    EXPECT_EQ(PluginCalls("login"), 0u);
    EXPECT_EQ(privacy, (std::vector<bool>{true}));  // agreed: told whatever the init answer
    handler->onInitSuccess("");
    EXPECT_EQ(privacy, (std::vector<bool>{true, true}));  // each init answer tells the start callback
    EXPECT_EQ(JavaBridge::CallsTo(VendorPlugin::kClass, "callFunction").size(), 1u);  // function 206
    // The poll runs on frames, so the success is seen here. The second frame shows that the poll
    // ends after one login call.
    Frame();
    Frame();
    EXPECT_EQ(PluginCalls("login"), 1u);

    // A second start gives no callback; a refused agreement after it does.
    bool secondCalled = false;
    vendor->LoginInit([&](bool) { secondCalled = true; });
    handler->onInitSuccess("");
    EXPECT_FALSE(secondCalled);
    handler->onPrivacyRefused("");
    EXPECT_EQ(privacy.back(), false);

    EXPECT_EQ(vendor->GetOpenId(0), "");
    EXPECT_EQ(vendor->GetToken(0), "");
    handler->onLoginFailed(R"({"message":"no"})");
    // The single entry also shows that the earlier init failure "busy" and the init successes did
    // not reach the login callback.
    EXPECT_EQ(logins, (std::vector<std::string>{"fail:no"}));
}

// The callback has already run when LoginInit returns: no frame is pumped, and the plug-in is
// never asked to start.
TEST_F(VendorSdkTest, NoNetworkFailsTheStartAtOnce) {
    Online(false);
    std::vector<bool> told;
    vendor->LoginInit([&](bool ok) { told.push_back(ok); });
    EXPECT_EQ(told, (std::vector<bool>{false}));
    EXPECT_EQ(PluginCalls("init"), 0u);
    EXPECT_FALSE(vendor->IsSDKInited());
}

TEST_F(VendorSdkTest, LoginTypeZeroKeepsTheStoredTypeAndANewTypeIsStored) {
    // This is written after the binding was constructed, so the stored type has to be read at
    // start or login, not in the constructor.
    Core::Prefs::SetInt("sdk_last_sdk_login_type", ZBVendorSDK::SDKLoginType::WeChat);
    vendor->LoginInit(nullptr);
    handler->onLoginSuccess(R"({"uid":"u1","userName":"N","token":"t1","loginType":0})");
    EXPECT_EQ(vendor->GetSDKLoginType(0), ZBVendorSDK::SDKLoginType::WeChat);
    EXPECT_EQ(vendor->GetOpenId(0), "u1");
    // Type 4 is not 0, so it replaces the stored 5 both in memory and in the preferences.
    handler->onLoginSuccess(R"({"uid":"u2","token":"t2","loginType":4})");
    EXPECT_EQ(vendor->GetSDKLoginType(0), ZBVendorSDK::SDKLoginType::QQ);
    EXPECT_EQ(Core::Prefs::GetInt("sdk_last_sdk_login_type"), ZBVendorSDK::SDKLoginType::QQ);
    EXPECT_EQ(vendor->GetSDKLoginTypeString(0), "");  // no text provider installed
    handler->onSwitchAccountSuccess(R"({"uid":"u3","token":"t3","loginType":5})");
    EXPECT_EQ(vendor->GetOpenId(0), "u3");
    EXPECT_EQ(vendor->GetToken(0), "t3");
    EXPECT_EQ(vendor->GetSDKLoginType(0), ZBVendorSDK::SDKLoginType::QQ);  // a switch keeps the type
}

TEST_F(VendorSdkTest, ChannelValuesAreCachedInPreferences) {
    // The field starts at -1, so 0 counts as a known id: the second query does not reach the
    // plug-in. The value is still not written to the preferences.
    Answer("getChannelType", int32_t(0));
    EXPECT_EQ(vendor->GetChannelID(), 0);
    EXPECT_EQ(vendor->GetChannelID(), 0);
    EXPECT_EQ(PluginCalls("getChannelType"), 1u);
    EXPECT_FALSE(Core::Prefs::HasKey("sdk_channel_id"));

    Answer("getChannelName", std::string("c1"));
    EXPECT_EQ(vendor->GetChannelName(), "c1");
    EXPECT_EQ(Core::Prefs::GetString("sdk_channel_name"), "c1");
    // The first binding already holds 0 in memory, so this value can only show up in a binding
    // that has not asked yet.
    Core::Prefs::SetInt("sdk_channel_id", 77);
    Core::Prefs::SetString("sdk_channel_oaid", "");
    Answer("getOAID", std::string("oa"));
    // A second binding stands in for the next run of the game: its fields are empty, and the name
    // must come from the preferences without another plug-in call.
    ZBVendorSDK fresh;
    EXPECT_EQ(fresh.GetChannelName(), "c1");
    EXPECT_EQ(fresh.GetChannelID(), 77);
    EXPECT_EQ(PluginCalls("getChannelName"), 1u);
    EXPECT_EQ(fresh.GetOAID(), "oa");  // an empty stored text is asked again
    EXPECT_EQ(Core::Prefs::GetString("sdk_channel_oaid"), "oa");
    // No device id was scripted for the plug-in, so the system identifier is used. If it were
    // stored, it would be found first next time and hide an id the plug-in could give later.
    engine::SystemInfo::SetDeviceUniqueIdentifier("dev-9");
    EXPECT_EQ(fresh.GetChannelDeviceID(), "dev-9");  // the fallback is not stored
    EXPECT_FALSE(Core::Prefs::HasKey("sdk_channel_device_id"));
}

TEST_F(VendorSdkTest, PaymentPricesAreExactCentsAndOutcomesReachTheHandlers) {
    // The comparison is exact, so the division has to be done in double. Dividing 999 by 100 in
    // float gives about 9.98999977, which is not equal to 9.99.
    EXPECT_EQ(ZBVendorSDK::OrderRecord(Price(999))["price"].get<double>(), 9.99);
    EXPECT_EQ(ZBVendorSDK::OrderRecord(Price(1))["amount"].get<double>(), 0.01);
    vendor->Pay(Price(600));
    ASSERT_EQ(PluginCalls("pay"), 1u);
    const auto order = nlohmann::json::parse(Arg("pay", 0, 0));
    EXPECT_EQ(order["goodsID"], "gem_1");
    EXPECT_EQ(order["cpOrderID"], "cp-1");
    EXPECT_EQ(order["price"].get<double>(), 6.0);
    EXPECT_EQ(order["count"], 1);
    // The second argument of the payment is the role record, which carries the binding's default
    // text as its server name.
    EXPECT_EQ(nlohmann::json::parse(Arg("pay", 0, 1))["serverName"], "default");

    std::vector<std::string> outcomes;
    vendor->SetSuccessHandler([&](const ZBOrderInfo& o) {
        outcomes.push_back("ok " + o.orderId.value_or("") + " " + o.transactionID.value_or("") + " " +
                           o.payload.value_or(""));
    });
    vendor->SetFailHandler([&](const std::string& cp, const std::string& extra, const std::string& why) {
        outcomes.push_back(why + " " + cp + " " + extra);
    });
    // One result text serves all four callbacks, so the outcomes differ only by the callback used.
    // Three entries are expected because a restore tells no handler.
    const std::string result = R"({"orderId":"ch-1","cpOrderId":"cp-1","extraParam":"x=1"})";
    handler->onPaySuccess(result);
    handler->onPayCancel(result);
    handler->onPayFailed(result);
    handler->onRestoreSuccess(result);
    EXPECT_EQ(outcomes, (std::vector<std::string>{"ok cp-1 ch-1 x=1", "Cancel cp-1 x=1", "Failed cp-1 x=1"}));
}

// Just one pair of callbacks is held. The second request overwrites the first, so "s1" and "f1"
// are never told although the plug-in was called twice. The success then clears the pair, and the
// late failure finds nothing to call.
TEST_F(VendorSdkTest, AdCallbacksAreReplacedAndClearedByTheOutcome) {
    std::vector<std::string> told;
    auto cb = [&](std::string s) { return [&told, s] { told.push_back(s); }; };
    vendor->InitAds(true);
    vendor->ShowRewardedAd(cb("s1"), cb("f1"), "p1", 7002);
    vendor->ShowRewardedAd(cb("s2"), cb("f2"), "p2", 7002);
    ASSERT_EQ(PluginCalls("callAd"), 2u);
    EXPECT_EQ(std::get<int32_t>(JavaBridge::CallsTo(VendorPlugin::kClass, "callAd")[0].args[0]), 7002);
    handler->onAdSuccess("info");
    handler->onAdFailed("late");
    EXPECT_EQ(told, (std::vector<std::string>{"s2"}));
    EXPECT_TRUE(vendor->curPlacement.empty());
    EXPECT_EQ(vendor->GetAdsSDK(0)->ID(), 7002);
}

// The ad back-end's start logs the channel's unit and the id it keeps.
TEST_F(VendorSdkTest, AdsInitLogsTheChannelsUnitAndTheIdKept) {
    // The flag is global, so its old value is put back once Init has written its line.
    const bool wasLogging = ZBDebug::EnableLog;
    ZBDebug::EnableLog = true;
    VendorAdsSDK ads;
    ads.Init(true);  // no channel started: no unit, the default id stays
    ZBDebug::EnableLog = wasLogging;
    EXPECT_EQ(ads.adId, VendorAdsSDK::DefaultAdId);
    // The two spaces after "adUnit:" surround an empty unit.
    EXPECT_TRUE(log_.Contains("VendorAdsSDK Init adUnit:  adId: " + VendorAdsSDK::DefaultAdId));
}

TEST_F(VendorSdkTest, EventsGoToThePluginOnlyOnChannel134) {
    // The parent channel arrives as text, and with "133" the event is dropped before the plug-in
    // call.
    Answer("getParentChannelType", std::string("133"));
    vendor->TraceEvent("e", {"k"}, {std::string("v")});
    EXPECT_EQ(PluginCalls("callFunctionWithParams"), 0u);
    Answer("getParentChannelType", std::string("134"));
    vendor->TraceEvent("e", {"k", "n"}, {std::string("v"), 1.5f});
    vendor->TraceEvent("empty", {}, {});
    // This event does not arrive: id 2 is filtered out while id 3 below passes. Four events thus
    // make three calls, with "empty" at index 1 and "bad" at index 2.
    vendor->TraceEvent(2, "other", {"k"}, {std::string("v")});
    vendor->TraceEvent(3, "bad", {"k"}, {std::string("\xff")});
    ASSERT_EQ(PluginCalls("callFunctionWithParams"), 3u);
    // The text parameter is written as it is, while the float 1.5 appears as null under its key.
    EXPECT_EQ(Arg("callFunctionWithParams", 0, 2), R"({"k":"v","n":null})");
    EXPECT_EQ(Arg("callFunctionWithParams", 1, 2), "{}");
    EXPECT_EQ(Arg("callFunctionWithParams", 2, 1), "bad");
    // The byte 0xFF is not valid UTF-8, so the JSON library cannot write the record. The event is
    // still sent, with an empty object in its place.
    EXPECT_EQ(Arg("callFunctionWithParams", 2, 2), "{}");  // text that cannot be written
}

TEST_F(VendorSdkTest, LogoutReportsClearsTheIdentityAndExitsAfterHalfASecond) {
    vendor->LoginInit(nullptr);
    handler->onLoginSuccess(R"({"uid":"u1","token":"t1","loginType":5})");
    bool loggedOut = false;
    vendor->logoutCallback = [&] { loggedOut = true; };
    // Logout by itself only asks the plug-in. The callback, the report, the clearing and the exit
    // all wait for onLogoutSuccess.
    vendor->Logout(0);
    EXPECT_EQ(PluginCalls("logout"), 1u);
    handler->onLogoutSuccess("");
    EXPECT_TRUE(loggedOut);
    // The report names the login kind, here "wechat" for type 5. Being the only record, it also
    // shows that the login wrote none.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0],
              R"(setting_operation {"setting_type":"wechat","setting_value":"Logout","setting_pos":"set_m"})");
    EXPECT_EQ(vendor->GetToken(0), "");
    EXPECT_EQ(vendor->GetOpenId(0), "");
    // The two frames fall on either side of the half second: 0.3 is too early and 0.6 is past it.
    Frame(0.3f);
    EXPECT_EQ(PluginCalls("exitGame"), 0u);
    Frame(0.3f);
    EXPECT_EQ(PluginCalls("exitGame"), 1u);
}

TEST_F(VendorSdkTest, AFullChannelLoginNeverLogsOrRecordsTheToken) {
    // Logging has to be on, or the search of the log at the end would prove nothing.
    ZBDebug::EnableLog = true;
    // The fake sockets must be in place before Connect, as the test opens the connection and reads
    // its packets through fakes[0].
    UseFakes();
    const std::string secret = "tok-SECRET-2";
    vendor->LoginInit(nullptr);
    handler->onInitSuccess("");
    vendor->Login(0);
    Frame();
    handler->onLoginSuccess(R"({"uid":"u1","userName":"N","token":")" + secret + R"(","loginType":5})");

    auto* m = QuorNetwork::BH_NetworkManager::Instance();
    m->Connect("wss://a.test/");
    fakes[0]->RaiseOpen();
    ASSERT_TRUE(PumpUntil([&] { return fakes[0]->Sent().size() == 1; }));
    // This is a copy of the packet, and the text view below points into it while the packet is
    // decoded.
    auto sent = fakes[0]->Sent()[0];
    auto request = QuorNetwork::Sockets::ProtoData::DecodeOuterRequestPacket(
        std::string_view(reinterpret_cast<const char*>(sent.data()), sent.size()));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->command(), 12001);
    core::LoginDevCnRequest body;
    ASSERT_TRUE(body.ParseFromString(request->serialized()));
    // The token has to travel in the body of the login request, and the outer packet's own token
    // field stays empty at this point.
    EXPECT_EQ(body.accesstoken(), secret);
    EXPECT_TRUE(request->token().empty());
    core::LoginDevCnResponse answer;
    answer.set_userid(31);
    fakes[0]->RaiseFrame(12002, 1, answer.SerializeAsString());
    ASSERT_TRUE(PumpUntil([&] { return m->LoginProcess().IsLoginSuccess(); }));
    // Logging out as well brings the logout report and its log lines into the search below.
    handler->onLogoutSuccess("");

    // With no lines the loop below would pass without checking anything.
    ASSERT_FALSE(log_.Lines().empty());
    for (const auto& line : log_.Lines()) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    for (const auto& r : records) EXPECT_EQ(r.find(secret), std::string::npos) << r;
}

// This uses no fixture because the fixture installs the binding itself, which would hide whether
// the start-up hook did it.
TEST(VendorSdkStartup, TheEngineInstallsTheBindingBeforeTheFirstFrame) {
    engine::FrameDriver::Reset();
    engine::RuntimeInitialize::ResetForTests();
    JavaBridge::Reset();
    ZBVendorSDK::RegisterStartup();
    // Registering alone changes nothing; the hook runs with the first frame.
    EXPECT_NE(SDKMgr::Instance().GetSDKChannelType(), SDKChannelType::Mainland);
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_EQ(SDKMgr::Instance().GetSDKChannelType(), SDKChannelType::Mainland);
    auto installed = SDKMgr::Instance().sdk;
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_EQ(SDKMgr::Instance().sdk, installed) << "once per run";
    // The default SDK goes back in and the hooks are cleared, so later tests do not start with the
    // mainland binding.
    SDKMgr::Instance().SetSdk(std::make_shared<SDKDefault>());
    engine::RuntimeInitialize::ResetForTests();
    engine::FrameDriver::Reset();
    JavaBridge::Reset();
}

}  // namespace zb_vendor_sdk_test
}  // namespace
}  // namespace SDK
