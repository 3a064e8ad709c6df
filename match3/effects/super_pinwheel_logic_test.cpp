/*
 * Plays the same small board twice, once with a colour bomb and once with a super pinwheel, and
 * checks that the two differ in known ways. Run builds the board with short, fixed delays and
 * steps frames until nothing is pending, while Drain gathers the messages meant for the view. Each
 * observing function boils one scenario down to a short string, which the parameterised test
 * compares with the expected text for either piece. In the boards, digits are colours, and the
 * special piece is placed on the cell written as #.
 */
#include "match3/effects/super_pinwheel_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "match3/effects/five_logic.h"
#include "match3/effects/five_other_logic.h"
#include "match3/effects/special_effects.h"
#include "match3/items/special_items.h"
#include "match3/testing/effect_fixture.h"

namespace Core {
namespace {
namespace super_pinwheel_logic_test {

using testing::EffectBoard;

// What the view received: colour-bomb activity reports and every base-data state pulsed.
struct Seen {
    std::vector<ActivityItemCollectViewStruct> activity;
    std::vector<int32_t> states;
};

// Empties the channel as it reads, so a message is counted in one Drain only and results from
// several calls can be added up.
Seen Drain(EffectBoard& b) {
    Seen seen;
    GameLogic& logic = b.L();
    testing::DrainChannel(testing::LogicToView(logic), [&](const FrameMessage&, const MessageLocation& loc,
                                                            MessagePoolObjectHandle& h) {
        ActivityItemCollectViewStruct activity;
        // Get tells by its result whether the message is of the requested type. Activity reports
        // for other item types are dropped here instead of being tried as base data.
        if (h.Get(loc, activity)) {
            if (activity.itemType == ItemType::Color) seen.activity.push_back(activity);
            return;
        }
        OnItemBaseDataExecClipStruct base;
        testing::BaseDataClips::Values values{};
        if (h.Get(loc, base))
            if (auto share = testing::ReadShareData<OnItemBaseDataExecClipShareData>(logic, base.shareDataInstanceId))
                if (testing::BaseDataClips::Decode(*share, values)) seen.states.push_back(values[testing::kState]);
    });
    return seen;
}

struct Run {
    // Turning hittable off clears needReceiveDamage for plain pieces under hit 1005 and leaves the
    // rest of the set-up alone.
    explicit Run(const std::vector<std::string>& rows, bool pinwheel, bool hittable = true)
        : b(rows, [hittable](testing::HitTables& t) { t.row(ItemType::Color, {1005}).needReceiveDamage = hittable; }) {
        b.params.set(ItemType::Five, {{"EffectSwapDelayTime", 0.032f},
                                      {"FiveSelectDelayTime", 0.016f},
                                      {"FiveGenEffectItemTime", 0.032f},
                                      {"FiveEffectTriggerDelayTime", 0.016f}});
        b.L().itemEffects = &SpecialEffects::Instance();
        b.L().isSuperPinwheel = pinwheel;
        b.level.watchBaseData({testing::kState});
        // Throws away the messages caused by the set-up, which would otherwise be counted as part
        // of the scenario.
        b.drain();
    }
    FiveItem* five(int32_t r, int32_t c) { return b.level.place(FiveItem::getItem(r, c, false, false), r, c); }
    Seen finish() {
        Seen seen;
        // Drains after every frame and joins the parts in order, so the last activity entry is the
        // latest one sent.
        while (b.L().fallMatchRunner->hasPendingAction()) {
            b.frame();
            Seen part = Drain(b);
            seen.activity.insert(seen.activity.end(), part.activity.begin(), part.activity.end());
            seen.states.insert(seen.states.end(), part.states.begin(), part.states.end());
        }
        return seen;
    }
    int32_t firstTime(int32_t id) const {
        // Hits with a border direction are skipped; the first one left in recording order gives
        // the time, and -1 means there was none.
        for (const auto& h : b.recorder.hits)
            if (h.id == id && h.borderDir == 0) return h.timeMs;
        return -1;
    }
    struct Board : EffectBoard {
        using EffectBoard::EffectBoard;
        void drain() { level.drain(); }
    } b;
};

// Colours in the order their pieces were hit by their own match hit (1005).
std::string MarkedColours(Run& run, const std::map<std::pair<int32_t, int32_t>, int32_t>& colours) {
    // Repeats in a row are merged, so hits on colours 3, 3, 2, 2 give "32", while 3, 2, 3 would
    // give "323" and show that the groups were mixed.
    std::string out;
    for (const auto& h : run.b.recorder.hits) {
        if (h.id != 1005) continue;
        // Every cell hit must be in the map, because at() throws for a missing one.
        const char c = static_cast<char>('0' + colours.at({h.row, h.col}));
        if (out.empty() || out.back() != c) out += c;
    }
    return out;
}

// Has to be taken before the effect starts, since the pieces are gone by the time the hits are
// read. Cells without an item get no entry.
std::map<std::pair<int32_t, int32_t>, int32_t> ColoursOf(Run& run) {
    std::map<std::pair<int32_t, int32_t>, int32_t> out;
    for (int32_t r = 0; r < run.b.L().rows; ++r)
        for (int32_t c = 0; c < run.b.L().cols; ++c)
            if (GameItem* g = run.b.cell(r, c)->item()) out[{r, c}] = static_cast<int32_t>(g->color());
    return out;
}

// One point of difference: the same scenario played by a colour bomb and by a super pinwheel.
struct Difference {
    const char* point;
    std::function<std::string(bool pinwheel)> observe;
    std::string colourBomb;
    std::string superPinwheel;
};

std::string TapColours(bool pinwheel) {
    // Colours 1, 2 and 3 twice each, colour 4 once.
    Run run({"1122", "33#4"}, pinwheel);
    // Placed before the snapshot, so its own cell is in the map too.
    FiveItem* f = run.five(1, 2);
    const auto colours = ColoursOf(run);
    run.b.now([&] { FiveLogic::exec(f, ColorType::None, HitSource::DoubleClick); });
    run.finish();
    return MarkedColours(run, colours);
}

// The board holds four pieces of colour 1 and three of colour 2, so a pinwheel that ignores
// whether pieces can be hurt marks 4 + 3 = 7 cells.
std::string MarksOfUnhittablePieces(bool pinwheel) {
    Run run({"1122", "21#1"}, pinwheel, false);
    FiveItem* f = run.five(1, 2);
    run.b.now([&] { FiveLogic::exec(f, ColorType::None, HitSource::DoubleClick); });
    run.finish();
    return std::to_string(run.b.recorder.cells(1005).size());
}

std::string SwapRun2009(bool pinwheel) {
    Run run({"1122", "21#1"}, pinwheel);
    FiveItem* f = run.five(1, 2);
    run.b.now([&] { FiveLogic::exec(f, ColorType::Color1, HitSource::Swap); });
    run.finish();
    // Measures from the first 1006 to the first 2009. Only the difference is compared, so the
    // moment at which the run starts does not matter.
    const int32_t late = run.firstTime(2009) - run.firstTime(1006);
    return late == 0 ? "with the hit" : std::to_string(late) + " ms after the hit";
}

std::string SwapRunActivityReports(bool pinwheel) {
    Run run({"1122", "21#1"}, pinwheel);
    FiveItem* f = run.five(1, 2);
    run.b.now([&] { FiveLogic::exec(f, ColorType::Color1, HitSource::Swap); });
    // Collects what exec sent at once, before any frame has run; the reports from later frames are
    // added to it below.
    Seen seen = Drain(run.b);
    Seen rest = run.finish();
    return std::to_string(seen.activity.size() + rest.activity.size());
}

std::string SwapRunReleasePulses(bool pinwheel) {
    Run run({"1122", "21#1"}, pinwheel);
    FiveItem* f = run.five(1, 2);
    run.b.now([&] { FiveLogic::exec(f, ColorType::Color1, HitSource::Swap); });
    Seen seen = run.finish();
    // Counts the OnReleaseInit states among all the pulses, whichever piece they belong to.
    return std::to_string(std::count(seen.states.begin(), seen.states.end(), static_cast<int32_t>(ItemState::OnReleaseInit)));
}

std::string HitRunFinishColour(bool pinwheel) {
    Run run({"1122", "21#1"}, pinwheel);
    FiveItem* f = run.five(1, 2);
    run.b.now([&] { FiveLogic::execByHit(f, 0); });
    Seen seen = run.finish();
    if (seen.activity.empty()) return "none";
    // Takes the last report, which for the pinwheel is the one PinwheelFindStep sends with
    // ColorType::None, hence the expected "0". The text "none" is kept for a run without reports.
    return std::to_string(static_cast<int32_t>(seen.activity.back().color));
}

std::string PairWithBombSetOff(bool pinwheel) {
    Run run({"1122", "21#1"}, pinwheel);
    FiveItem* f = run.five(1, 2);
    // Takes the place of a colour 1 piece next to the special piece, leaving three pieces of each
    // colour.
    GameItem* bomb = run.b.level.place(BombItem::getItem(1, 3, false, false), 1, 3);
    run.b.now([&] { FiveOtherLogic::exec(f, bomb); });
    run.finish();
    std::vector<int32_t> times;
    // Keeps only the bomb hits that come from the colour bomb effect and have no border direction,
    // so other hits cannot add further times.
    for (const auto& h : run.b.recorder.hits)
        if (h.id == 2002 && h.borderDir == 0 && h.source == HitSource::Five) times.push_back(h.timeMs);
    std::sort(times.begin(), times.end());
    // unique() drops only neighbouring equal values, so the sort has to come first. One time left
    // means that all the hits fell together.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times.size() == 1 ? "all at once" : "one after the other";
}

std::string PairFinal2009(bool pinwheel) {
    Run run({"1122", "21#1"}, pinwheel);
    FiveItem* f = run.five(1, 2);
    GameItem* rocket = run.b.level.place(LineItem::getItem(LineType::Row, 1, 3, false, false), 1, 3);
    run.b.now([&] { FiveOtherLogic::exec(f, rocket); });
    run.finish();
    // Looks for the closing 2009 hit that execWithEffect makes on the pinwheel's own cell after
    // the targets are set off.
    return run.b.recorder.cells(2009).empty() ? "no" : "yes";
}

class PinwheelDifferenceTest : public ::testing::TestWithParam<Difference> {};

TEST_P(PinwheelDifferenceTest, ColourBombAndSuperPinwheelDiffer) {
    const Difference& d = GetParam();
    // EXPECT rather than ASSERT lets the pinwheel half run even if this one fails. Counting live
    // clones after each half shows which of the two left a copy behind.
    EXPECT_EQ(d.observe(false), d.colourBomb) << "colour bomb";
    EXPECT_EQ(Effects::LiveClones(), 0);
    EXPECT_EQ(d.observe(true), d.superPinwheel) << "super pinwheel";
    EXPECT_EQ(Effects::LiveClones(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Points, PinwheelDifferenceTest,
    ::testing::Values(
        // One colour, ties to the lower; two colours, most frequent first, ties to the higher.
        Difference{"colours", TapColours, "1", "32"},
        // The colour bomb aims only at pieces that can be hit; the pinwheel at any top item with hit data.
        Difference{"eligibility", MarksOfUnhittablePieces, "0", "7"},
        Difference{"swap run 2009", SwapRun2009, "with the hit", "304 ms after the hit"},
        Difference{"swap run activity message", SwapRunActivityReports, "1", "0"},
        Difference{"swap run release pulses", SwapRunReleasePulses, "4", "0"},
        Difference{"hit run finish colour", HitRunFinishColour, "1", "0"},
        Difference{"pair with a bomb", PairWithBombSetOff, "one after the other", "all at once"},
        Difference{"pair final 2009", PairFinal2009, "no", "yes"}),
    [](const ::testing::TestParamInfo<Difference>& info) {
        // Test names may hold only letters, digits and underscores, so "swap run 2009" becomes
        // "swap_run_2009". The points must stay distinct after this change.
        std::string n = info.param.point;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace super_pinwheel_logic_test
}  // namespace
}  // namespace Core
