/*
 * Checks the process-wide SDK manager through the facade installed in it: what the default facade
 * answers, when a facade is started, and how role reports take their data from the player source.
 * The tests share the manager singleton, so the fixture installs a fresh default facade after each
 * one. The player source is separate static state, which the last test clears itself.
 */
#include "runtime/platform/sdk_mgr.h"

#include <gtest/gtest.h>

namespace SDK {
namespace {
namespace sdk_mgr_test {

// Counts Init calls, which shows when SetSdk starts the facade.
class CountingSdk : public SDKDefault {
public:
    void Init() override { ++inits; }
    int inits = 0;
};

class SdkFacadeTest : public ::testing::Test {
protected:
    // The first test leaves callbacks on its facade that capture locals by reference; after this
    // swap they can no longer be reached through the manager.
    void TearDown() override { SDKMgr::Instance().SetSdk(std::make_shared<SDKDefault>()); }
};

TEST_F(SdkFacadeTest, TheDefaultFacadeRunsWithoutAChannel) {
    SDKMgr::Instance().SetSdk(std::make_shared<SDKDefault>());
    auto& sdk = SDKMgr::Instance().GetCurSdk();
    EXPECT_FALSE(sdk.IsMainlandChannel());
    EXPECT_EQ(SDKMgr::Instance().GetSDKChannelTypeInt(), 1);
    EXPECT_EQ(sdk.GetChannelID(), -1);
    EXPECT_EQ(sdk.GetOpenId(0), "");
    EXPECT_EQ(sdk.GetToken(0), "");
    EXPECT_EQ(sdk.GetInitStatus(0), SDKBase::SDKInitStatus::Success);
    EXPECT_TRUE(sdk.IsSDKInited());

    std::vector<std::string> told;
    sdk.loginCallback = [&](bool ok, const std::string& e) { told.push_back((ok ? "ok" : "fail") + e); };
    sdk.Login(0);
    EXPECT_EQ(told, (std::vector<std::string>{"ok"}));  // before Login returns
    bool privacy = false;
    sdk.ShowPrivace([&](bool ok) { privacy = ok; });
    EXPECT_TRUE(privacy);
    sdk.Logout(0);  // no logout callback: nothing
    bool loggedOut = false;
    sdk.logoutCallback = [&] { loggedOut = true; };
    sdk.Logout(0);
    EXPECT_TRUE(loggedOut);
    auto friends = sdk.RequestFriends(0, GetFriendType::All);
    ASSERT_TRUE(friends.IsCompleted());
    EXPECT_FALSE(friends.Result().has_value());
    EXPECT_EQ(sdk.GetSdkUserData(0).openId, "");
}

TEST_F(SdkFacadeTest, SetSdkStartsTheSdkAtEachInstall) {
    auto sdk = std::make_shared<CountingSdk>();
    SDKMgr::Instance().SetSdk(sdk);
    EXPECT_EQ(sdk->inits, 1);
    // An identical pointer is not skipped: Init runs again on the same object.
    SDKMgr::Instance().SetSdk(sdk);
    EXPECT_EQ(sdk->inits, 2);
    SDKMgr::Instance().SetSdk(nullptr);  // never left without one
    EXPECT_EQ(&SDKMgr::Instance().GetCurSdk(), sdk.get());
}

TEST_F(SdkFacadeTest, RoleReportsWithCurrentDataReadTheInstalledPlayer) {
    struct Roles : SDKDefault {
        void CreateRole(int64_t id, const std::string& n, int l) override { seen = "create " + std::to_string(id) + n + std::to_string(l); }
        void EnterGame(int64_t id, const std::string& n, int l) override { seen = "enter " + std::to_string(id) + n + std::to_string(l); }
        std::string seen;
    } roles;
    SDKBase::SetCurrentPlayerSource([] { return SDKBase::CurrentPlayer{7, "Ann", 12}; });
    // The id comes from the argument, while name and level come from the source, hence 9 and not
    // 7.
    roles.CreateRoleWithCurrentData(9);
    EXPECT_EQ(roles.seen, "create 9Ann12");
    roles.EnterGameWithCurrentData();
    EXPECT_EQ(roles.seen, "enter 7Ann12");
    SDKBase::SetCurrentPlayerSource(nullptr);
    roles.EnterGameWithCurrentData();
    // Without a source, id and level read as 0 and the name as empty, which joins to 00.
    EXPECT_EQ(roles.seen, "enter 00");
}

}  // namespace sdk_mgr_test
}  // namespace
}  // namespace SDK
