/*
 * Checks the priority list of match shapes and the look-up into it, then two sort routines from
 * sort.h. The shape tests draw small ASCII boards, ArmsOf turns a board into arm lengths and
 * corner flags, and TypeOf runs these through FindFirstFit to get a match type. A sweep over arm
 * sets compares the cached look-up with a plain scan of the list. The look-up keeps its answers
 * for the life of the process, so the tests share that table.
 */
#include "match3/core/match_config.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "match3/core/sort.h"

namespace Core {
namespace {
namespace match_config_test {

TEST(MatchConfigs, PriorityListHasTheDocumentedMakeUp) {
    const auto& list = MatchConfigs::NormalMatchConfigs();
    ASSERT_EQ(list.size(), 100u);
    // Runs of types in order: 17 five, 41 bomb, 4 line, 32 four, 6 normal.
    std::vector<std::pair<MatchType, int>> runs;
    for (const auto& c : list) {
        // A type that came back after another had started would open an extra run, so the
        // comparison checks the order of the types as well as their counts.
        if (runs.empty() || runs.back().first != c.type) runs.emplace_back(c.type, 0);
        ++runs.back().second;
    }
    const std::vector<std::pair<MatchType, int>> want = {{MatchType::EffectFive, 17},
                                                         {MatchType::EffectBomb, 41},
                                                         {MatchType::EffectLine, 4},
                                                         {MatchType::EffectFour, 32},
                                                         {MatchType::Normal, 6}};
    EXPECT_EQ(runs, want);
    for (size_t i = 0; i < list.size(); ++i) {
        // sameGeometry ignores the type, so two entries with equal arms and corners fail here even
        // if they yield different types; the later one could never be the first fit.
        for (size_t j = i + 1; j < list.size(); ++j) EXPECT_FALSE(list[i].sameGeometry(list[j])) << i << "," << j;
    }
}

TEST(MatchConfigs, QuarterTurnIsClockwise) {
    MatchConfigType c;
    c.l = 1;
    c.t = 2;
    c.lb = true;
    const MatchConfigType q = c.quarterTurn();
    EXPECT_EQ(q.t, 1);  // old left arm now points up
    EXPECT_EQ(q.r, 2);  // old top arm now points right
    EXPECT_TRUE(q.lt);  // old down-left corner is now up-left
    // One turn was made above, so three more complete the circle and must give back the starting
    // arms and corner.
    const MatchConfigType full = q.quarterTurn().quarterTurn().quarterTurn();
    EXPECT_TRUE(full.sameGeometry(c));
}

// Arms of an ASCII shape: 'O' is the centre, 'x' a cell of the colour.
MatchArms ArmsOf(const std::vector<std::string>& rows) {
    int cr = -1, cc = -1;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        auto c = rows[static_cast<size_t>(r)].find('O');
        if (c != std::string::npos) {
            cr = r;
            cc = static_cast<int>(c);
        }
    }
    // Cells outside the drawing count as empty, so rows may differ in length. The centre is an
    // 'O', not an 'x', and so never adds to an arm.
    auto at = [&](int r, int c) {
        if (r < 0 || r >= static_cast<int>(rows.size())) return false;
        const auto& row = rows[static_cast<size_t>(r)];
        return c >= 0 && c < static_cast<int>(row.size()) && row[static_cast<size_t>(c)] == 'x';
    };
    // Each arm grows while the cell just past its end is an 'x'; "xOxx" gives l = 1 and r = 2.
    // Corners are read on their own, so a lone diagonal neighbour sets its flag with no arm beside
    // it.
    MatchArms a;
    while (at(cr, cc - a.l - 1)) ++a.l;
    while (at(cr, cc + a.r + 1)) ++a.r;
    while (at(cr - a.t - 1, cc)) ++a.t;
    while (at(cr + a.b + 1, cc)) ++a.b;
    a.lt = at(cr - 1, cc - 1);
    a.rt = at(cr - 1, cc + 1);
    a.lb = at(cr + 1, cc - 1);
    a.rb = at(cr + 1, cc + 1);
    return a;
}

MatchType TypeOf(const std::vector<std::string>& rows) {
    int i = MatchConfigs::FindFirstFit(ArmsOf(rows));
    return i < 0 ? MatchType::None : MatchConfigs::NormalMatchConfigs()[static_cast<size_t>(i)].type;
}

TEST(MatchConfigs, ShapesThroughTheirCentres) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        MatchType want;
    };
    // The result belongs to the centre, not to the line as a whole. "Oxxxx" has r = 4 and l = 0,
    // and since the line-of-five entries need an arm on both sides, only a three-cell line fits
    // and the type is Normal; "xOxxx" has l = 1 and r = 3 and gives EffectFive.
    const std::vector<Case> cases = {
        {"five through an end", {"Oxxxx"}, MatchType::Normal},
        {"five through second", {"xOxxx"}, MatchType::EffectFive},
        {"five through middle", {"xxOxx"}, MatchType::EffectFive},
        {"five vertical, fourth", {"x", "x", "x", "O", "x"}, MatchType::EffectFive},
        {"four through an end", {"Oxxx"}, MatchType::Normal},
        {"four through second", {"xOxx"}, MatchType::EffectLine},
        {"four through third", {"xxOx"}, MatchType::EffectLine},
        {"four vertical", {"x", "O", "x", "x"}, MatchType::EffectLine},
        {"three", {"xOx"}, MatchType::Normal},
        {"square", {"Ox", "xx"}, MatchType::EffectFour},
        {"square from below", {"xx", "Ox"}, MatchType::EffectFour},
        {"2x3 block", {"xOx", "xxx"}, MatchType::EffectFour},
        {"L corner", {"Oxx", "x..", "x.."}, MatchType::EffectBomb},
        {"L corner turned", {"..x", "..x", "xxO"}, MatchType::EffectBomb},
        {"T", {"xOx", ".x.", ".x."}, MatchType::EffectBomb},
        {"plus", {".x.", "xOx", ".x."}, MatchType::EffectBomb},
        {"bar of five with stem", {"xxOxx", "..x..", "..x.."}, MatchType::EffectFive},
        {"two only", {"Ox"}, MatchType::None},
        {"diagonal only", {"O.", ".x"}, MatchType::None},
    };
    for (const auto& c : cases) EXPECT_EQ(TypeOf(c.rows), c.want) << c.name;
}

TEST(MatchConfigs, FirstFitIsTheFirstEntryTheArmsSatisfy) {
    // Arms up to 5 also cover the ones longer than any entry asks for.
    const auto& list = MatchConfigs::NormalMatchConfigs();
    constexpr int kArm = 6;
    // The counter packs one arm set: four base-6 digits for l, r, t and b, then four corner bits,
    // 20736 sets in all. For example 10370 is 8 x 1296 + 2, which means l = 2, the other arms 0
    // and only rb set.
    for (int arms = 0; arms < kArm * kArm * kArm * kArm * 16; ++arms) {
        MatchArms a;
        a.l = arms % kArm;
        a.r = arms / kArm % kArm;
        a.t = arms / (kArm * kArm) % kArm;
        a.b = arms / (kArm * kArm * kArm) % kArm;
        const int corners = arms / (kArm * kArm * kArm * kArm);
        a.lt = (corners & 1) != 0;
        a.rt = (corners & 2) != 0;
        a.lb = (corners & 4) != 0;
        a.rb = (corners & 8) != 0;
        int first = -1;
        // The reference answer comes from comparing arms and corners directly, without the bit
        // masks or the table that FindFirstFit uses.
        for (size_t i = 0; i < list.size() && first < 0; ++i) {
            const auto& c = list[i];
            if (c.l <= a.l && c.r <= a.r && c.t <= a.t && c.b <= a.b && (!c.lt || a.lt) && (!c.rt || a.rt) &&
                (!c.lb || a.lb) && (!c.rb || a.rb))
                first = static_cast<int>(i);
        }
        ASSERT_EQ(MatchConfigs::AnyFits(a), first >= 0) << arms;
        // Arms of 4 and 5 share the table slot of 3, which the sweep has already asked for, so
        // these sets test the stored answer while shorter ones can test the first search.
        ASSERT_EQ(MatchConfigs::FindFirstFit(a), first) << arms;
    }
}

TEST(SortMerge, EqualItemsComeRightHalfFirst) {
    std::vector<std::string> list = {"a1", "a2"};
    // With every pair equal, the result depends on the merge alone; a stable sort would leave a1
    // before a2.
    Sort::MergeSort<std::string>(list, [](const std::string&, const std::string&) { return 0; });
    EXPECT_EQ(list, (std::vector<std::string>{"a2", "a1"}));

    std::vector<int> nums = {5, 3, 9, 1, 1, 7, 0};
    Sort::MergeSort<int>(nums, [](int a, int b) { return a - b; });
    EXPECT_EQ(nums, (std::vector<int>{0, 1, 1, 3, 5, 7, 9}));
}

TEST(SortQuick, SortsWholeListsAndRanges) {
    std::vector<int> nums = {5, 3, 9, 1, 1, 7, 0, 4};
    auto cmp = [](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); };
    // Both bounds are inclusive: positions 2 to 5 hold 9, 1, 1, 7 and become 1, 1, 7, 9, while the
    // cells outside stay put.
    Sort::QuickSort<int>(nums, 2, 5, cmp);
    EXPECT_EQ(nums, (std::vector<int>{5, 3, 1, 1, 7, 9, 0, 4}));
    Sort::QuickSort<int>(nums, cmp);
    EXPECT_EQ(nums, (std::vector<int>{0, 1, 1, 3, 4, 5, 7, 9}));
    std::vector<int> empty;
    Sort::QuickSort<int>(empty, cmp);
    std::vector<int> sorted(2000);
    for (int i = 0; i < 2000; ++i) sorted[static_cast<size_t>(i)] = i;
    Sort::QuickSort<int>(sorted, cmp);  // first-element pivot on sorted input stays shallow
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    // Nothing is checked after this call; with a null comparator it only has to return.
    Sort::QuickSort<int>(nums, nullptr);
}

}  // namespace match_config_test
}  // namespace
}  // namespace Core
