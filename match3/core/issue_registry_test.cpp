/*
 * Drives IssueRegistry through its text interface and checks the list, the change flag and the
 * event queries, then runs GameEvents handlers that throw, remove and add handlers during a call.
 * The registry is static state shared by the whole process, so its fixture empties it before and
 * after each test. The GameEvents test stands outside that fixture and sets up its own table
 * fixture and exception callback.
 */
#include "match3/core/issue_registry.h"

#include <gtest/gtest.h>

#include "match3/core/game_events.h"
#include "match3/bridge/testing/table_fixture.h"

namespace {
namespace issue_registry_test {

using namespace Core;

class IssueRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { IssueRegistry::ResetForTest(); }
    void TearDown() override { IssueRegistry::ResetForTest(); }
    test_support::TableFixture fx;
};

TEST_F(IssueRegistryTest, RejectsShortAndUnparsableText) {
    IssueRegistry::setIssue("90111", true);
    EXPECT_EQ(fx.errors.back(), "setIssue id Length is Error! id is  90111");
    // This text and the next two pass the length check and fail in parsing, on a letter, on the
    // int32 range and on the minus sign. With the short one above that makes four logged errors.
    IssueRegistry::setIssue("90111x005", true);
    IssueRegistry::setIssue("99999999999", true);  // beyond int32
    IssueRegistry::setIssue("-9011100", true);
    EXPECT_EQ(fx.errors.size(), 4u);
    EXPECT_TRUE(IssueRegistry::getIssue().empty());
    EXPECT_FALSE(IssueRegistry::getIssueChange());
}

TEST_F(IssueRegistryTest, NewerIssuesReplaceOlderOnes) {
    IssueRegistry::setIssue("901110003", true);
    IssueRegistry::setIssue("901360001", true);
    IssueRegistry::setIssue("901110005", true);  // a newer long-task issue replaces every older one
    // 901110003 is dropped before 901110005 is appended, so 901360001 moves to the front.
    EXPECT_EQ(IssueRegistry::getIssue(), (std::vector<int32_t>{901360001, 901110005}));
    EXPECT_TRUE(IssueRegistry::isNeedActivityEffect());
    EXPECT_TRUE(IssueRegistry::IsOpenPaperAirPlaneEvent());
    EXPECT_FALSE(IssueRegistry::IsOpenCatDogRankEvent());

    IssueRegistry::setIssue("901140001", true);
    IssueRegistry::setIssue("901140002", true);  // same five-digit prefix: only the later stays
    // Here the prefix cache does the replacing: "90114" still pointed at 901140001, and the ids
    // under other prefixes keep their places.
    EXPECT_EQ(IssueRegistry::getIssue(), (std::vector<int32_t>{901360001, 901110005, 901140002}));
    EXPECT_TRUE(IssueRegistry::IsOpenCatDogRankEvent());
}

TEST_F(IssueRegistryTest, ChangeFlagFollowsRealChangesOnly) {
    // Removing an id that is not listed changes nothing, so the flag stays down; the repeated add
    // further on is held to the same rule.
    IssueRegistry::setIssue("901140001", false);
    EXPECT_FALSE(IssueRegistry::getIssueChange());
    IssueRegistry::setIssue("901140001", true);
    EXPECT_TRUE(IssueRegistry::getIssueChange());
    IssueRegistry::ResetIssueChange();
    IssueRegistry::setIssue("901140001", true);
    EXPECT_FALSE(IssueRegistry::getIssueChange());
    IssueRegistry::setIssue("901140001", false);
    EXPECT_TRUE(IssueRegistry::getIssueChange());
    EXPECT_TRUE(IssueRegistry::getIssue().empty());
}

// The queries skip the lock while the list is empty: every way of emptying
// or refilling it must show at once.
TEST_F(IssueRegistryTest, QueriesFollowTheListThroughEmptyAndBack) {
    IssueRegistry::setIssue("901110005", true);
    IssueRegistry::cleanLongTaskEvent();
    EXPECT_TRUE(IssueRegistry::getIssue().empty());
    EXPECT_FALSE(IssueRegistry::isNeedActivityEffect());

    IssueRegistry::setIssue("901360001", true);
    EXPECT_TRUE(IssueRegistry::IsOpenPaperAirPlaneEvent());
    IssueRegistry::setIssue("901360001", false);
    EXPECT_FALSE(IssueRegistry::IsOpenPaperAirPlaneEvent());

    IssueRegistry::setIssue("901140001", true);
    // The reset also publishes a length of zero, which the next query reads without the lock.
    IssueRegistry::ResetForTest();
    EXPECT_FALSE(IssueRegistry::IsOpenCatDogRankEvent());
    IssueRegistry::setIssue("901140001", true);
    EXPECT_EQ(IssueRegistry::getIssue(), (std::vector<int32_t>{901140001}));
}

TEST(GameEventsTest, HandlersRunInOrderAndSurviveThrowsAndClear) {
    test_support::TableFixture fx;
    std::vector<std::string> exceptions;
    Match3LogBridge::ClearMessageNum();
    // The callback captures a local vector by reference, so it has to be taken off again before
    // the test returns.
    Match3LogBridge::SetLogException([&](std::string_view m) { exceptions.emplace_back(m); });
    GameEvents events;
    EXPECT_TRUE(events.onUseStep.isSet());
    EXPECT_FALSE(events.beforeRefreshStateLogic.isSet());

    std::vector<int> order;
    events.onUseStep += [&] { order.push_back(1); };
    events.onUseStep += [&] { throw std::runtime_error("boom"); };
    LevelEvent<>::Token third = events.onUseStep.add([&] { order.push_back(3); });
    events.onUseStep += [&] {
        order.push_back(4);
        events.onUseStep.remove(third);  // removing while running is safe
        // A handler added during a call waits for the next one, so the first call records 1, 3, 4.
        // Each call adds another, so the second runs a single 5 and a third would run two.
        events.onUseStep += [&] { order.push_back(5); };
    };
    events.onUseStep();
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
    // The throw from the second handler reaches the log callback, and the handlers after it still
    // run.
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("boom"), std::string::npos);

    order.clear();
    events.onUseStep();
    EXPECT_EQ(order, (std::vector<int>{1, 4, 5}));

    int ended = 0;
    events.GameLogicEnd += [&] { ++ended; };
    events.clearEvents();
    events.GameLogicEnd();
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(events.GameLogicEnd.isSet());
    Match3LogBridge::SetLogException(nullptr);
}

}  // namespace issue_registry_test
}  // namespace
