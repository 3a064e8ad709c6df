/*
 * Pins the generator's exact arithmetic, because a level's replay depends on each draw. Most tests
 * run two generators side by side, one taking the plain single draws and the other the form under
 * test, and compare the values, the final seeds or both. The seed comparison matters as much as
 * the values, since a wrong end state would shift all later draws.
 */
#include "match3/core/randomizer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>


namespace Core {
namespace {
namespace randomizer_test {

TEST(Randomizer, FirstDrawsFromSeedZeroAreTheGoldenValues) {
    Randomizer r(0);
    const int64_t seeds[] = {49297, 165494, 127551, 172348, 191165};
    for (int64_t expected : seeds) {
        float v = r.rnd();
        EXPECT_EQ(r.seed(), expected);
        // Exact equality is intended: Unit multiplies in double precision and must still round to
        // the same float as this division.
        EXPECT_EQ(v, static_cast<float>(expected) / 233280.0f);
    }
    Randomizer first(0);
    EXPECT_FLOAT_EQ(first.rnd(), 49297.0f / 233280.0f);  // about 0.21132
}

TEST(Randomizer, BoundsInEitherOrderGiveTheSameValue) {
    Randomizer a(0), b(0);
    EXPECT_EQ(a.rand(5, 2), 2);  // 2 + floor(0.21132 x 4)
    EXPECT_EQ(b.rand(2, 5), 2);
    for (int i = 0; i < 200; ++i) {
        int x = a.rand(5, 2), y = b.rand(2, 5);
        EXPECT_EQ(x, y);
        EXPECT_GE(x, 2);
        EXPECT_LE(x, 5);
    }
}

TEST(Randomizer, EqualBoundsReturnTheBoundAndStillAdvance) {
    Randomizer r(0);
    // The width is 1, so the floor term is 0 and the bound comes back, yet a draw is spent.
    EXPECT_EQ(r.rand(3, 3), 3);
    EXPECT_EQ(r.seed(), 49297);
    EXPECT_EQ(r.rand(3, 3), 3);
    EXPECT_EQ(r.seed(), 165494);
}

TEST(Randomizer, NegativeSeedsDrawAsTheirAbsoluteValue) {
    Randomizer neg(-7), pos(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(neg.rand(0, 1000), pos.rand(0, 1000));
    EXPECT_EQ(Randomizer(7).seed(), 7);
    Randomizer seven(7);
    seven.rnd();
    EXPECT_EQ(seven.seed(), 114404);
}

TEST(Randomizer, MostNegativeSeedStaysPositiveIn64Bits) {
    Randomizer r(INT32_MIN);
    EXPECT_EQ(r.seed(), 2147483648LL);
    r.rnd();
    // The first draw brings the large starting seed below the modulus, where it then stays.
    EXPECT_EQ(r.seed(), 197265);
    for (int i = 0; i < 1000; ++i) {
        int v = r.rand(0, 9);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 9);
    }
}

TEST(Randomizer, ShuffleDrawsOncePerElementOverTheWholeList) {
    Randomizer r(0), draws(0);
    std::vector<int> list{10, 20, 30};
    r.shuffle(list);
    // j for i = 2, 1, 0, each rand(0, 2) over the whole list.
    std::vector<int> expected{10, 20, 30};
    // From seed 0 the draws are j = 0, 2, 1, which take 10, 20, 30 through 30, 20, 10 and 30, 10,
    // 20 to 10, 30, 20.
    for (int i = 2; i >= 0; --i) std::swap(expected[draws.rand(0, 2)], expected[i]);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(r.seed(), draws.seed());

    Randomizer e(5), one(5);
    std::vector<int> empty;
    e.shuffle(empty);
    EXPECT_EQ(e.seed(), 5);
    std::vector<int> single{1};
    one.shuffle(single);
    // A single element still costs one draw, moving the seed from 5 to 95802.
    EXPECT_NE(one.seed(), 5);
}

TEST(Randomizer, SkipLandsWhereTheDrawsWould) {
    // Zero must leave the seed alone, 7 has all its low bits set, and 233281 is one more than the
    // full cycle, so it lands where a single draw does.
    for (uint64_t k : {0ull, 1ull, 2ull, 7ull, 1000ull, 233281ull}) {
        Randomizer a(99), b(99);
        for (uint64_t i = 0; i < k; ++i) a.rnd();
        b.skip(k);
        EXPECT_EQ(a.seed(), b.seed()) << k;
    }
}

TEST(Randomizer, UnitIsTheSinglePrecisionQuotientForEverySeed) {
    // Negative seeds are included because the remainder keeps the sign of a negative seed given
    // through setSeed.
    for (int64_t s = -(Randomizer::Modulus - 1); s < Randomizer::Modulus; ++s) {
        ASSERT_EQ(Randomizer::Unit(s), static_cast<float>(s) / static_cast<float>(Randomizer::Modulus)) << s;
    }
}

// The batch gives what the calls one by one give, and leaves the generator
// where they leave it: short and long runs, large and negative seeds, and a
// run through every seed of the generator's cycle.
TEST(Randomizer, RandDescendingDrawsAsTheCallsOneByOne) {
    struct Case {
        int64_t seed;
        int32_t count;
    };
    // Counts below 8 and negative seeds take the one-by-one path. From 8 up the draws go in fours,
    // and 8, 9, 50 and 107 leave 0, 1, 2 and 3 for the tail.
    const Case cases[] = {{0, 0},       {0, 1},        {0, 7},         {0, 8},         {5, 9},
                          {77, 107},    {233279, 108}, {12345678, 50}, {-7, 30},       {-233279, 12},
                          {1, 233290}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seed) + " x " + std::to_string(c.count));
        Randomizer one(0), batch(0);
        // The constructor would take the absolute value, so negative seeds have to go in through
        // setSeed.
        one.setSeed(c.seed);
        batch.setSeed(c.seed);
        // For seeds of zero and up no draw is negative, so a -1 left in the output marks a slot
        // the batch did not write.
        std::vector<int32_t> want(static_cast<size_t>(c.count)), got(static_cast<size_t>(c.count), -1);
        for (int32_t k = 0; k < c.count; ++k) want[static_cast<size_t>(k)] = one.rand(0, c.count - 1 - k);
        batch.randDescending(c.count, got.data());
        ASSERT_EQ(got, want);
        EXPECT_EQ(batch.seed(), one.seed());
    }
}

}  // namespace randomizer_test
}  // namespace
}  // namespace Core
