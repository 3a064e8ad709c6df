// Stage lines: what is handed on at each Begin and End.

#include "runtime/core/interval_monitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace interval_monitor_test {

// Collects the handed-on lines in a member, starting from an empty tag list for each test.
class IntervalMonitorTest : public ::testing::Test {
protected:
    void SetUp() override {
        IntervalMonitor::Reset();
        IntervalMonitor::SetMsgSink([this](const std::string& m) { lines.push_back(m); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, while the monitor's state is static and
        // outlives it. Left installed, it would write into a destroyed object at the next line.
        IntervalMonitor::SetMsgSink(nullptr);
        IntervalMonitor::Reset();
    }
    std::vector<std::string> lines;
};

// Follows three nested stages that are closed out of order. Of the seven calls four produce a
// line; the list after "@" shows the remaining tags in the order they were begun, not in the order
// of closing.
TEST_F(IntervalMonitorTest, LinesNameTheStagesOpenBeforeAndAfter) {
    IntervalMonitor::Begin(" Home ");  // nothing open before it: no line
    IntervalMonitor::Begin(" GameState ", "SwapState");
    IntervalMonitor::Begin(" GameSuccess ");
    IntervalMonitor::End(" GameState ", "SwapState");
    IntervalMonitor::End(" Missing ");  // not open: nothing
    IntervalMonitor::End(" GameSuccess ");
    IntervalMonitor::End(" Home ");  // the list empties: nothing, the last line stays
    EXPECT_EQ(lines, (std::vector<std::string>{"Start: GameState SwapState@ Home ",
                                               "Start: GameSuccess @ Home  GameState ",
                                               "End: GameState SwapState@ Home  GameSuccess ",
                                               "End: GameSuccess @ Home "}));
    EXPECT_EQ(IntervalMonitor::lastMsg(), "End: GameSuccess @ Home ");
    EXPECT_TRUE(IntervalMonitor::tags().empty());
}

// One End answers both Begins of " A ", so a second End of it would find nothing to close.
TEST_F(IntervalMonitorTest, EndRemovesEveryLaterCopyOfTheTag) {
    IntervalMonitor::Begin(" A ");
    IntervalMonitor::Begin(" B ");
    IntervalMonitor::Begin(" A ");
    IntervalMonitor::Begin(" C ");
    IntervalMonitor::End(" A ");
    EXPECT_EQ(IntervalMonitor::tags(), (std::vector<std::string>{" B ", " C "}));
}

}  // namespace interval_monitor_test
}  // namespace
