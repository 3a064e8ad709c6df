#include "match3/bridge/test_game_assert_bridge.h"

#include <memory>

#include <gtest/gtest.h>

namespace Core {
namespace {
namespace test_game_assert_bridge_test {

// Sets a flag when the hook holding it is destroyed.
struct DropWatch {
    explicit DropWatch(bool* d) : dropped(d) {}
    bool* dropped;
    ~DropWatch() { *dropped = true; }
};

TEST(TestGameAssertBridge, CallsTheSetInstalledLastAndAnswersDefaultsWithoutOne) {
    TestGameAssertBridge::Install({});
    EXPECT_TRUE(TestGameAssertBridge::AssertStep(nullptr));
    EXPECT_FALSE(TestGameAssertBridge::IsAvailable());
    EXPECT_EQ(TestGameAssertBridge::GetMainThreadId(), 0);

    int added = 0;
    TestGameAssertBridge::Callbacks a;
    a.assertStep = [](GameLogic*) { return false; };
    a.getMainThreadId = [] { return 7; };
    TestGameAssertBridge::Install(a);
    EXPECT_FALSE(TestGameAssertBridge::AssertStep(nullptr));
    EXPECT_EQ(TestGameAssertBridge::GetMainThreadId(), 7);

    // One hook replaced keeps the others.
    TestGameAssertBridge::SetAddIgnoreAssertViewHash([&added](int32_t h) { added += h; });
    TestGameAssertBridge::AddIgnoreAssertViewHash(5);
    EXPECT_EQ(added, 5);
    EXPECT_EQ(TestGameAssertBridge::GetMainThreadId(), 7);

    TestGameAssertBridge::Install({});
    TestGameAssertBridge::AddIgnoreAssertViewHash(5);
    EXPECT_EQ(added, 5);
    EXPECT_TRUE(TestGameAssertBridge::AssertStep(nullptr));
}

// A hook that installs a new set and calls the bridge again must still be
// alive when the nested call returns.
TEST(TestGameAssertBridge, AHookThatReinstallsKeepsRunningOnItsOwnSet) {
    bool dropped = false;
    bool aliveAfterNested = false;
    int nestedCalls = 0;
    {
        auto watch = std::make_shared<DropWatch>(&dropped);
        TestGameAssertBridge::Callbacks a;
        a.assertUpdate = [watch, &dropped, &aliveAfterNested](GameLogic*) {
            TestGameAssertBridge::Install({});
            TestGameAssertBridge::Callbacks b;
            b.assertNewLevel = [] {};
            TestGameAssertBridge::Install(b);
            TestGameAssertBridge::NewLevel();
            TestGameAssertBridge::AssertUpdate(nullptr);  // b has none: a must not run again
            aliveAfterNested = !dropped && watch->dropped == &dropped;
            return true;
        };
        a.assertNewLevel = [&nestedCalls] { ++nestedCalls; };
        TestGameAssertBridge::Install(std::move(a));
    }
    TestGameAssertBridge::AssertUpdate(nullptr);
    EXPECT_TRUE(aliveAfterNested);
    EXPECT_EQ(nestedCalls, 0);
    // The replaced set goes once this thread reads the bridge again.
    TestGameAssertBridge::NewLevel();
    EXPECT_TRUE(dropped);
    TestGameAssertBridge::Install({});
}

}  // namespace test_game_assert_bridge_test
}  // namespace
}  // namespace Core
