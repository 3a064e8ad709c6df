// Attribution reports through the recording SDK facade: registration of the
// forwardable events per channel, plain reports, coin milestones, ad revenue
// with its stored totals and daily tiers, purchases and the first-run flags.

#include "services/analytics/ua_data_collect_manager.h"

#include <gtest/gtest.h>

#include "runtime/platform/prefs.h"
#include "services/analytics/analytics_bindings.h"
#include "services/lua/binding/lua_binding.h"
#include "services/analytics/testing/analytics_fixture.h"

namespace {
namespace ua_data_collect_manager_test {

using analytics_testing::AnalyticsTest;
using Calls = std::vector<std::string>;

// Each test gets a fresh manager and drives its calendar through day_. Reports are read back from
// sdk_, the recording SDK, as plain strings.
class UATest : public AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        UADataCollectManager::ResetForTests();
        // The lambda reads day_ on every call, so a test starts a new day just by assigning to it.
        UADataCollectManager::SetDayKeySource([this] { return day_; });
    }
    void TearDown() override {
        // The day source holds a pointer to this fixture, so it is dropped before the fixture goes
        // away.
        UADataCollectManager::SetDayKeySource(nullptr);
        UADataCollectManager::ResetForTests();
        AnalyticsTest::TearDown();
    }
    // Clears the recorder after initialize, so the InitDataCollector line does not show up in the
    // lists the tests compare.
    UADataCollectManager& Started(const std::string& channel) {
        auto& m = UADataCollectManager::Instance();
        m.initialize(channel);
        sdk_->Clear();
        return m;
    }
    // Reads and empties the recorder, so each expectation covers only the calls made since the
    // previous Take.
    Calls Take() {
        Calls c = sdk_->Calls();
        sdk_->Clear();
        return c;
    }
    // Revenue has to be a double here: the manager refuses a JSON integer, as the bad revenue test
    // below shows.
    static nlohmann::json Ad(double revenue) { return {{"Revenue", revenue}, {"NetworkName", "net"}}; }
    std::string day_ = "2026Dec18";
};

TEST_F(UATest, ForwardableEventsArePerChannel) {
    struct Case {
        const char* channel;
        size_t count;
        bool coin;
    };
    // The two brelto channels differ by one event, coin_use_5400, which accounts for 22 against
    // 21. The xamo channels register none.
    for (const Case& c : {Case{"brelto_gp", 22, true}, Case{"brelto_ios", 21, false}, Case{"xamo_and", 0, false},
                          Case{"xamo_ios", 0, false}}) {
        SCOPED_TRACE(c.channel);
        UADataCollectManager::ResetForTests();
        auto& m = UADataCollectManager::Instance();
        m.initialize(c.channel);
        EXPECT_EQ(m.adjustTokens().size(), c.count);
        EXPECT_EQ(m.adjustTokens().count("coin_use_5400"), c.coin ? 1u : 0u);
        EXPECT_EQ(Take(), Calls{std::string("InitDataCollector ") + c.channel});
        // Runs zero times for a channel without events, so the format is checked on the brelto
        // channels only.
        for (const auto& [name, token] : m.adjustTokens()) {
            EXPECT_EQ(token.size(), 6u) << name;
            EXPECT_EQ(token.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string::npos);
        }
        // An event goes to collector 0 only when its name is registered for the channel. The empty
        // name is dropped everywhere, and on the xamo channels nothing is sent at all.
        m.LogAdjustEvent("level_30_complete");
        m.LogAdjustEvent("");
        EXPECT_EQ(Take(), c.count ? Calls{"TraceEvent[0] level_30_complete "} : Calls{});
    }
    // A property that a channel lacks and a name that does not exist both read as an empty string,
    // not as an error.
    EXPECT_EQ(UAData("brelto_gp").Item("AppToken").size(), 12u);
    EXPECT_EQ(UAData("xamo_and").Item("AppToken"), "");
    EXPECT_EQ(UAData("xamo_and").Item("RewardedAdUnitId").size(), 9u);
    EXPECT_EQ(UAData("brelto_gp").Item("no such property"), "");
}

TEST_F(UATest, PlainReportsAndCoinMilestones) {
    auto& m = Started("brelto_ios");
    m.Activation();
    m.RoleCreate(1024);
    m.BindComplete("google");
    m.OnLevel(45);
    m.OnLevel(46);  // no such property: nothing
    m.onAdImpression("9");
    m.onAdTotalImpression("14");
    m.OnChapterUnlock(8);  // empty on brelto_ios
    // A report is due when the total passes a multiple of 5400. From 5000 to 5500 the whole
    // multiples go from 0 to 1. From 5300 to 10900 they go from 0 to 2, still one report. From
    // 5400 to 10799 they stay at 1, so a start exactly on a multiple does not count again.
    m.OnCoinUse(5000, 5500);
    m.OnCoinUse(5300, 10900);  // two multiples passed, one report
    m.OnCoinUse(5400, 10799);  // none passed
    // The whole list is compared, so it also proves that level 46, chapter 8 and the last coin use
    // added nothing.
    EXPECT_EQ(Take(), (Calls{"TraceEvent activation ", "DataCollectorActivation", "TraceEvent sign_up user_id=1024",
                             "TraceEvent bind_complete bind_type=google", "TraceEvent level_45_complete ",
                             "TraceEvent ad_impression_9 ", "TraceEvent view_ad_14 ", "TraceEvent coin_use_5400 ",
                             "TraceEvent coin_use_5400 "}));
    // Shows that the silence for chapter 8 above belongs to the channel: brelto_gp has an event
    // for it.
    UADataCollectManager::ResetForTests();
    Started("brelto_gp").OnChapterUnlock(8);
    EXPECT_EQ(Take(), Calls{"TraceEvent unlock_chapter_8 "});
}

TEST_F(UATest, AdRevenueTotalsAndDailyTiers) {
    auto& m = Started("brelto_gp");
    // One ad of 0.02 gives three reports in a fixed order: the impression, the running total, then
    // the day's tier. It is past several tiers at once, yet only the lowest is sent.
    m.OnAdImpressionRevenue(Ad(0.02));
    EXPECT_EQ(Take(), (Calls{"TraceEvent ad_impression_revenue value=0.02,currency=USD,adNetwork=net,adFormat=REWARDED,"
                             "adRevenue=0.02",
                             "TraceEvent total_ads_revenue_001 value=0.02,currency=USD",
                             "TraceEvent adltv_oneday_top50percent "}));
    // Once reported, the running total starts again from zero; nothing of the 0.02 is carried
    // over.
    EXPECT_EQ(Core::Prefs::GetString("TotalCache"), "0");
    EXPECT_EQ(Core::Prefs::GetString("lastDay"), "2026Dec18");

    // A new day: 0.0015, then 0.003 crosses 0.002 and 0.004 but reports only the lowest.
    day_ = "2026Dec19";
    // 0.0015 is below the first daily tier of 0.002, so the day's sum has restarted; yesterday's
    // 0.02 would have put it far above.
    m.OnAdImpressionRevenue(Ad(0.0015));
    Take();
    EXPECT_EQ(Core::Prefs::GetString("TotalCache"), "0.0015");
    m.OnAdImpressionRevenue(Ad(0.003));
    Calls c = Take();
    // The tier report comes last, so back() finds it whether or not a running total report
    // precedes it.
    EXPECT_EQ(c.back(), "TraceEvent adltv_oneday_top50percent ");
    m.OnAdImpressionRevenue(Ad(0.001));  // 0.0055: no tier until 0.006
    // The single call left is the impression itself, so a tier already reported today is not sent
    // again.
    EXPECT_EQ(Take().size(), 1u);
    m.OnAdImpressionRevenue(Ad(0.001));  // 0.0065
    EXPECT_EQ(Take().back(), "TraceEvent adltv_oneday_top30percent ");
    // Top 20 then top 10 are both reachable.
    m.OnAdImpressionRevenue(Ad(0.004));
    // The day's sum is now 0.0065 + 0.004 = 0.0105, and the next ad brings it to 0.0205. Each step
    // reports one tier.
    EXPECT_EQ(Take().back(), "TraceEvent adltv_oneday_top20percent ");
    m.OnAdImpressionRevenue(Ad(0.01));
    EXPECT_EQ(Take().back(), "TraceEvent adltv_oneday_top10percent ");
}

TEST_F(UATest, BadRevenueRaisesBeforeAnythingIsStoredOrReported) {
    auto& m = Started("brelto_gp");
    Core::Prefs::SetString("TotalCache", "0.001");
    // Revenue is missing, then text, then the integer 1. Each is refused, since only a
    // floating-point JSON number is accepted.
    for (const nlohmann::json& info : {nlohmann::json{{"NetworkName", "n"}}, nlohmann::json{{"Revenue", "0.1"}},
                                       nlohmann::json{{"Revenue", 1}}}) {
        EXPECT_THROW(m.OnAdImpressionRevenue(info), std::invalid_argument) << info.dump();
    }
    EXPECT_TRUE(Take().empty());
    // The stored total keeps its old value and the daily key is never created, so the check has to
    // stay ahead of every write.
    EXPECT_EQ(Core::Prefs::GetString("TotalCache"), "0.001");
    EXPECT_FALSE(Core::Prefs::HasKey("oneDayAdRevenue"));
    // A stored total that is not a number raises runtime_error, which tells damaged storage apart
    // from bad input, an invalid_argument.
    Core::Prefs::SetString("TotalCache", "garbage");
    EXPECT_THROW(m.OnAdImpressionRevenue(Ad(0.001)), std::runtime_error);
}

TEST_F(UATest, PurchasesAndFirstRunReports) {
    // The environment has to be in place before the manager starts: purchase reports begin
    // switched off here and switched on under Release below.
    config_.runtimeEnv = RuntimeEnv::Private;
    ReloadConfig();
    auto& m = Started("brelto_gp");
    EXPECT_TRUE(m.CanSendFirstVersion());
    m.Purchase(499, "x", "o1");  // purchase reports are off outside the release environment
    EXPECT_TRUE(Take().empty());
    m.SetEnableLogPurchase(true);
    m.Purchase(499, "google_bundle01", "o1");
    const std::string purchase = "TraceEvent custom_purchase price=4.99,product_id=google_bundle01,value=4.99,"
                                 "currency=USD,transaction_id=o1";
    const Calls c = Take();
    // An ASSERT, because the three entries are indexed right after it.
    ASSERT_EQ(c.size(), 3u);
    // The token event carries the amount in cents, 499, while custom_purchase turns it into 4.99.
    EXPECT_EQ(c[0], "TraceEvent[0] " + UAData::BuyProductToken("google_bundle01") + " adRevenue=499");
    EXPECT_EQ(c[1], purchase);
    EXPECT_EQ(c[2], purchase);
    // Here purchase_first keeps the raw 498, and one custom_purchase with 4.98 follows it.
    m.PurchaseFirst(498, "p", "o2");
    EXPECT_EQ(Take(), (Calls{"TraceEvent purchase_first price=498,product_id=p",
                             "TraceEvent custom_purchase price=4.98,product_id=p,value=4.98,currency=USD,"
                             "transaction_id=o2"}));
    // This report goes to collector 1. The amount 1.5 is exact in binary, so its text can be
    // compared as it stands.
    m.FB_Purchase(1.5f, "USD", SDK::ParamMap{{"k", std::string("v")}});
    EXPECT_EQ(Take(), Calls{"LogPurchase[1] 1.5 USD k=v"});
    // The first-run names are not forwardable, so nothing reaches the facade.
    m.AdjustCreateLogin();
    EXPECT_TRUE(Take().empty());

    // A second run of the same version: no first-run reports; release turns purchases on.
    config_.runtimeEnv = RuntimeEnv::Release;
    ReloadConfig();
    // Only the manager is reset. The preferences survive and hold the version of the first run,
    // which is what makes this count as a second run.
    UADataCollectManager::ResetForTests();
    auto& again = Started("brelto_gp");
    EXPECT_FALSE(again.CanSendFirstVersion());
    EXPECT_TRUE(again.IsEnableLogPurchase());
    EXPECT_EQ(Core::Prefs::GetString("firstOpenVersion"), config_.version);
    EXPECT_EQ(again.GetAdUnit(), UAData("brelto_gp").Item("RewardedAdUnitId"));
}

// The scripts' reports, through the game's bindings.
TEST_F(UATest, TheScriptsReportPurchasesWithTheirParameters) {
    // The returned reference is not needed: the script reaches the same object through Instance.
    Started("brelto_gp");
    Lua::Env env;
    InstallAnalyticsBindings(env);
    // The last FB_Purchase runs under pcall, so its refusal comes back as false instead of ending
    // the script. The dot call has to pass m itself.
    auto r = env.DoString(R"(
        local m = CS.UADataCollectManager.Instance
        m:FB_Purchase(4.5, "USD", {a = "1", n = 2})
        m:FB_Purchase(1.25, "EUR")
        m:OnCoinUse(5000, 5500)
        return pcall(m.FB_Purchase, m, 1, "USD", {bad = true})
    )");
    ASSERT_GE(r.size(), 1u);
    EXPECT_FALSE(r[0].AsBool()) << "a parameter that is neither text nor number is refused";
    // The refused purchase leaves no record, and a purchase without a parameter table is sent with
    // an empty list.
    EXPECT_EQ(Take(), (Calls{"LogPurchase[1] 4.5 USD a=1,n=2", "LogPurchase[1] 1.25 EUR ", "TraceEvent coin_use_5400 "}));
}

}  // namespace ua_data_collect_manager_test
}  // namespace
