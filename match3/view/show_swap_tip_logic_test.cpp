/*
 * Runs ShowSwapTipLogic against a fake host whose clock moves only when a test says so. Each test
 * fills the host's move list, enters the swap state and calls advanceTo, which fires the delays
 * the logic has asked for in time order. Every animation call the logic makes lands in the log
 * with its time, so a test checks timing, order and target items by comparing strings.
 */
#include "match3/view/show_swap_tip_logic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace Core {
namespace {
namespace show_swap_tip_logic_test {

// A view runner on a virtual clock that records every animation call with its time.
class FakeHost : public IShowSwapTipHost {
public:
    // Virtual time in seconds; only advanceTo changes it.
    double now = 0.0;
    float scale = 1.0f;
    bool ended = false;
    bool guiding = false;
    bool robot = false;
    std::vector<SwapTip> tips;
    // False makes swapTips return null, a separate case from a list that is there but empty.
    bool hasList = true;
    std::vector<std::string> log;

    int32_t delay(float seconds, std::function<void()> callback) override {
        // Ids start at 1, which leaves 0 free to mean "no callback found" in advanceTo.
        const int32_t id = ++nextId_;
        // The due time is absolute. A delay asked for inside a callback counts from that
        // callback's own due time, because advanceTo sets the clock before calling it.
        pending_[id] = {now + seconds, std::move(callback)};
        return id;
    }
    bool isAlive(int32_t id) const override { return pending_.count(id) != 0; }
    void destroyAction(int32_t id) override { pending_.erase(id); }
    float timeScale() const override { return scale; }
    bool gameEnd() const override { return ended; }
    const std::vector<SwapTip>* swapTips() const override { return hasList ? &tips : nullptr; }
    bool isInGuiding() const override { return guiding; }
    bool robotPlaying() const override { return robot; }
    void swapTipPlay(int32_t h, SwapTipDirection d) override {
        record("play " + std::to_string(h) + " dir " + std::to_string(static_cast<int>(d)));
    }
    void swapTipStop(int32_t h) override { record("stop " + std::to_string(h)); }
    void otherSwapTipPlay(int32_t h) override { record("other " + std::to_string(h)); }
    void otherSwapTipStop(int32_t h) override { record("otherStop " + std::to_string(h)); }
    void lightPlay(int32_t h) override { record("light " + std::to_string(h)); }
    void lightStop(int32_t h) override { record("lightStop " + std::to_string(h)); }

    // Runs every due callback in time order up to t.
    void advanceTo(double t) {
        while (true) {
            int32_t best = 0;
            double at = 0;
            for (const auto& [id, p] : pending_) {
                // The small tolerance lets a callback run when rounding puts its due time a hair
                // after t. With equal times the strict comparison keeps the lower id, so the delay
                // asked for first runs first.
                if (p.first <= t + 1e-9 && (best == 0 || p.first < at)) {
                    best = id;
                    at = p.first;
                }
            }
            if (best == 0) break;
            now = at;
            // Moved out and erased before the call, because the callback may add or destroy
            // entries in the map. While it runs, isAlive already returns false for its own id.
            auto cb = std::move(pending_[best].second);
            pending_.erase(best);
            cb();
        }
        now = t;
    }

private:
    void record(const std::string& s) {
        // Times are logged in tenths of a second, rounded: 11.8 s becomes "118". This hides the
        // tiny errors of summed float delays.
        log.push_back(std::to_string(static_cast<int>(std::lround(now * 10))) + ": " + s);
    }
    int32_t nextId_ = 0;
    std::map<int32_t, std::pair<double, std::function<void()>>> pending_;
};

// The number of cells is set apart from the list of other hash codes, so the two need not agree.
SwapTip Tip(MatchType type, int32_t hash, std::vector<int32_t> others, size_t cells) {
    SwapTip t(RowCol(0, 0), std::vector<RowCol>(cells), SwapTipDirection::Right, type);
    t.cellHashCode = hash;
    t.cellsHashCode = std::move(others);
    return t;
}

TEST(ShowSwapTipLogic, HintCycleTimingAndBestMove) {
    FakeHost host;
    // The second move is the one expected to win. Its -1 entry must not reach the host: the
    // expected log goes straight from item 11 to item 12.
    host.tips = {Tip(MatchType::Normal, 5, {6, 7}, 2), Tip(MatchType::EffectLine, 10, {11, -1, 12}, 3),
                 Tip(MatchType::None, 20, {21}, 1)};
    ShowSwapTipLogic logic(host);
    logic.OnSwapStateEnter(true);
    // The first hint is due after EnterDelay plus PrepareDelay, 0.5 + 2.5 = 3.0 s, so at 2.9 the
    // log is still empty.
    host.advanceTo(2.9);
    EXPECT_TRUE(host.log.empty());
    // A third showing would begin at 15.6 + 5.0 = 20.6, so stopping at 20.0 leaves exactly two
    // full cycles in the log.
    host.advanceTo(20.0);
    // Shown at 3.0 for 3.8 s, hidden 5 s, shown again at 11.8, stopped at 15.6.
    const std::vector<std::string> want = {
        "30: play 10 dir 3",   "30: light 10",      "30: other 11",     "30: light 11",
        "30: other 12",        "30: light 12",      "68: stop 10",      "68: lightStop 10",
        "68: otherStop 11",    "68: lightStop 11",  "68: otherStop 12", "68: lightStop 12",
        "118: play 10 dir 3",  "118: light 10",     "118: other 11",    "118: light 11",
        "118: other 12",       "118: light 12",     "156: stop 10",     "156: lightStop 10",
        "156: otherStop 11",   "156: lightStop 11", "156: otherStop 12", "156: lightStop 12",
    };
    EXPECT_EQ(host.log, want);
    EXPECT_EQ(logic.GetSwapTip()->cellHashCode, 10);
}

TEST(ShowSwapTipLogic, LeavingStopsEverythingAndTimeScaleStretchesTheCycle) {
    FakeHost host;
    host.scale = 2.0f;
    host.tips = {Tip(MatchType::Normal, 5, {6}, 1)};
    ShowSwapTipLogic logic(host);
    logic.OnSwapStateEnter(true);
    host.advanceTo(3.0);
    host.advanceTo(10.7);  // stop falls at 3.0 + 7.6
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.back(), "106: lightStop 6");
    // Emptied so that what follows holds only the calls made by leaving the state. Leaving stops
    // the animations again although they already stopped at 10.6.
    host.log.clear();
    logic.OnSwapStateLeave(true);
    EXPECT_TRUE(logic.swapTipHashCodes.empty());
    // The hint was in its hidden phase, so a restart was still to come. Running far ahead without
    // a new entry shows that leaving cancelled it.
    host.advanceTo(100.0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"107: stop 5", "107: lightStop 5", "107: otherStop 6",
                                                  "107: lightStop 6"}));
}

TEST(ShowSwapTipLogic, NothingPlaysWhenPausedGuidedRobotOrWithoutMoves) {
    struct Case {
        const char* name;
        bool pause, guide, robot, noList, emptyList, ended;
    };
    // Each row switches on a single condition, so a failure points at the one that did not hold
    // the hint back.
    for (const Case c : {Case{"paused", true, false, false, false, false, false},
                         Case{"guide", false, true, false, false, false, false},
                         Case{"robot", false, false, true, false, false, false},
                         Case{"no list", false, false, false, true, false, false},
                         Case{"empty list", false, false, false, false, true, false},
                         Case{"ended", false, false, false, false, false, true}}) {
        FakeHost host;
        host.tips = {Tip(MatchType::Normal, 5, {}, 0)};
        host.guiding = c.guide;
        host.robot = c.robot;
        host.hasList = !c.noList;
        host.ended = c.ended;
        if (c.emptyList) host.tips.clear();
        ShowSwapTipLogic logic(host);
        if (c.pause) logic.pauseSwapTip();
        logic.OnSwapStateEnter(true);
        host.advanceTo(30.0);
        // Only the main "play" call is ruled out; stop calls may appear in the log.
        for (const auto& line : host.log) EXPECT_EQ(line.find("play"), std::string::npos) << c.name << " " << line;
    }
}

TEST(ShowSwapTipLogic, ShowImmediatelyRestartsAfterThePrepareDelay) {
    FakeHost host;
    host.tips = {Tip(MatchType::Normal, 5, {}, 0)};
    ShowSwapTipLogic logic(host);
    logic.OnSwapStateEnter(true);
    host.advanceTo(1.0);
    // At 1.0 s the first hint was due at 3.0. The restart waits only PrepareDelay, 1.0 + 2.5 =
    // 3.5, and the missing entry at "30" shows that the earlier schedule was dropped.
    logic.showSwapTipImmediately();
    host.advanceTo(3.6);
    EXPECT_EQ(host.log, (std::vector<std::string>{"35: play 5 dir 3", "35: light 5"}));
}

}  // namespace show_swap_tip_logic_test
}  // namespace
}  // namespace Core
