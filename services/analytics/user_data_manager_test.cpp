// Player names and placeholders, SDK users' icon names and the order record.

#include "services/analytics/user_data_manager.h"

#include <gtest/gtest.h>

#include "engine/crash_report_agent.h"
#include "services/analytics/language_manager.h"
#include "runtime/platform/md5.h"
#include "runtime/platform/sdk_user.h"
#include "services/analytics/analytics_bindings.h"
#include "services/analytics/testing/analytics_fixture.h"
#include "services/lua/binding/lua_binding.h"
#include "runtime/platform/zb_order_info.h"

namespace {
namespace user_data_manager_test {

// The player object, the language and the crash reporter are process-wide, so the fixture restores
// them around each test to keep one test's values out of the next.
class UserDataTest : public analytics_testing::AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        UserDataManager::Instance().ResetForTests();
        // Under language 3 ordinary spaces stay as they are, which the plain expectations below
        // count on.
        LanguageManager::currentLanguage = 3;
    }
    void TearDown() override {
        UserDataManager::Instance().ResetForTests();
        LanguageManager::currentLanguage = 3;
        engine::CrashReportAgent::Reset();
        AnalyticsTest::TearDown();
    }
};

TEST_F(UserDataTest, NamesAndPlaceholders) {
    auto& u = UserDataManager::Instance();
    u.userID = 7;
    // The name is empty, so the fallback is used: id 7 is appended by default and left out when
    // the mail or timeline flag is set.
    EXPECT_EQ(u.GetUserName(), "Player7");
    EXPECT_EQ(u.GetUserName(true), "Player");
    EXPECT_EQ(u.SetPlayerName(std::string("Hi <Playername> and <playername>")), "Hi Player and Player");
    EXPECT_EQ(u.SetPlayerName(std::string("<Dog> & <Cat>")), "Dog & Cat");
    EXPECT_EQ(u.SetPlayerName(std::string("only <Cat>")), "only <Cat>");  // cats follow dogs
    EXPECT_EQ(u.SetPlayerName(std::nullopt), "");
    u.SetUserName(std::nullopt);
    // An absent name differs from an empty one. Empty gives "Player", as above, while absent
    // leaves the placeholders standing.
    EXPECT_EQ(u.SetPlayerName(std::string("<Playername>/<playername>")), "<Playername>/<playername>");
    u.SetUserName(std::string("Ann Lee"));
    LanguageManager::currentLanguage = 5;
    // Language 5 turns spaces into no-break spaces, in the text and in the name alike. The literal
    // is split before "Ann" because the hex escape would otherwise swallow the A as another digit.
    EXPECT_EQ(u.SetPlayerName(std::string("to <Playername>")), "to\xC2\xA0" "Ann\xC2\xA0Lee");
    // A name holding "<" shows as typed and opens no tag, whatever it spells.
    LanguageManager::currentLanguage = 3;
    // The name spells the lowercase placeholder, which is replaced in a second pass. Without the
    // escape, that pass would expand the name inside itself.
    u.SetUserName(std::string("<color=red><playername>"));
    EXPECT_EQ(u.SetPlayerName(std::string("Hi <Playername>")), "Hi <\u200Bcolor=red><\u200Bplayername>");
}

TEST_F(UserDataTest, SetUserIdReachesTheCrashReporterAndTheSdk) {
    UserDataManager::Instance().SetUserID(1024);
    EXPECT_EQ(engine::CrashReportAgent::Recorded().userId, "1024");
    // The whole call list is compared, so the id is sent exactly once and to collector 0 only.
    EXPECT_EQ(sdk_->Calls(), std::vector<std::string>{"SetUserUniqueID[0] 1024"});
    UserDataManager::Instance().SetUserPassword("pw");
    EXPECT_EQ(UserDataManager::Instance().GetUserPassword(), "pw");
    EXPECT_FALSE(log_.Contains("pw"));
}

// The player's fields, each read and written once by the scripts.
TEST_F(UserDataTest, TheScriptsReadAndWriteThePlayersFields) {
    Lua::Env env;
    InstallAnalyticsBindings(env);
    // The defaults are gathered into one string before the writes, so a single script checks both
    // the starting values and the round trip.
    auto r = env.DoString(R"(
        local u = CS.UserDataManager.Instance
        local before = u.userID .. "|" .. tostring(u.name) .. "|" .. u.boardName .. "|" .. u.dogName .. "|" .. u.catName .. "|" .. u.password
        u.userID = 42
        u.name = "Ann"
        u.boardName = "Bay"
        u.dogName = "Rex"
        u.catName = "Tom"
        u.password = "secret"
        return before, u:SetPlayerName("<Playername> <Dog> <Cat>"), u:GetUserPassword(), u.BoardName, u:GetUserID()
    )");
    ASSERT_EQ(r.size(), 5u);
    // Reads as id 0, empty name, empty board name, Dog, Cat and an empty password. The name is an
    // empty string here, not nil.
    EXPECT_EQ(r[0].AsString(), "0|||Dog|Cat|");
    // The values written from Lua are the ones the C++ replacement uses.
    EXPECT_EQ(r[1].AsString(), "Ann Rex Tom");
    EXPECT_EQ(r[2].AsString(), "secret");
    EXPECT_EQ(r[3].AsString(), "Bay");
    EXPECT_EQ(r[4].AsInteger(), 42);
}

TEST(SdkUser, IconNames) {
    // A picture address that is blank or only spaces gives no icon name, whatever the other
    // arguments are.
    EXPECT_EQ(SdkUser::GetIconName("   ", 3, "id"), "");
    EXPECT_EQ(SdkUser::GetIconName("", 1, "id"), "");
    // Same address and same id, but different names: type 1 is named after the id, as checked
    // below, and type 3 after the address, as the constructor case shows.
    const std::string social = SdkUser::GetIconName("http://pic/1", 1, "open-1");
    const std::string other = SdkUser::GetIconName("http://pic/1", 3, "open-1");
    EXPECT_NE(social, other);
    EXPECT_EQ(social, Core::MD5::AsciiShortName("open-1"));
    // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72, the last byte left out.
    EXPECT_EQ(Core::MD5::AsciiShortName("abc"), "900150983cd24fb0d6963f7d28e17f");
    SdkUser u("id", "Name", 3, "http://pic/2", true, "m@x");
    // The constructor works out the icon name itself, here from the address because the type is 3.
    EXPECT_EQ(u.iconName, Core::MD5::AsciiShortName("http://pic/2"));
    EXPECT_TRUE(u.isGameFriend);
}

TEST(ZBOrderInfo, Constructors) {
    // One price argument fills both price and iapPrice, and the count starts at 1. A default-built
    // order has count 0.
    ZBOrderInfo o("prod", "iap", "4.99", "u1", 123, "ord", 0.5f, 2, 3);
    EXPECT_EQ(o.count, 1);
    EXPECT_EQ(o.price, "4.99");
    EXPECT_EQ(o.iapPrice, "4.99");
    EXPECT_FALSE(o.isToServer);
    EXPECT_FALSE(o.transactionID.has_value());
    ZBOrderInfo empty;
    EXPECT_EQ(empty.count, 0);
    EXPECT_FALSE(empty.productId.has_value());
    // The first id is the game's order and the second the SDK's transaction; swapping them would
    // still compile.
    const ZBOrderInfo paid = ZBOrderInfo::FromPaymentSuccess("game-1", "sdk-1", "extra");
    EXPECT_EQ(paid.orderId, "game-1");
    EXPECT_EQ(paid.transactionID, "sdk-1");
    EXPECT_EQ(paid.payload, "extra");
}

}  // namespace user_data_manager_test
}  // namespace
