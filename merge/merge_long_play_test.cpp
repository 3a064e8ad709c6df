// A board played for 10,000 gestures: after every gesture the board still
// holds exactly what the gesture may leave, and the generator stays put.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "merge/testing/long_play.h"

namespace merge {
namespace {
namespace merge_long_play_test {

using testing::LongPlay;

std::vector<int32_t> Pieces(const LongPlay::Board& b) {
    std::vector<int32_t> out;
    for (const auto& row : b)
        for (int32_t k : row)
            if (k != 0) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(MergeLongPlay, TenThousandGesturesKeepTheBoardConsistent) {
    LongPlay play;
    play.Open();
    int merges = 0, taps = 0, moves = 0;
    for (int g = 0; g < 10000; ++g) {
        const LongPlay::Board before = play.Snapshot();
        const auto kind = play.Play();
        const LongPlay::Board after = play.Snapshot();
        ASSERT_EQ(after[0][0], 201) << "gesture " << g;
        std::vector<int32_t> was = Pieces(before), is = Pieces(after);
        switch (kind) {
        case LongPlay::Gesture::Merge: {
            ++merges;
            // Two of a kind became one of the next level.
            ASSERT_EQ(is.size() + 1, was.size()) << "gesture " << g;
            std::vector<int32_t> gone, came;
            std::set_difference(was.begin(), was.end(), is.begin(), is.end(), std::back_inserter(gone));
            std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(came));
            ASSERT_EQ(gone.size(), 2u) << "gesture " << g;
            ASSERT_EQ(gone[0], gone[1]) << "gesture " << g;
            ASSERT_EQ(came, std::vector<int32_t>{gone[0] + 1}) << "gesture " << g;
            break;
        }
        case LongPlay::Gesture::Tap: {
            ++taps;
            // At most one new first-level piece, only into a free cell.
            ASSERT_LE(is.size(), was.size() + 1) << "gesture " << g;
            if (is.size() == was.size() + 1) {
                std::vector<int32_t> came;
                std::set_difference(is.begin(), is.end(), was.begin(), was.end(), std::back_inserter(came));
                ASSERT_EQ(came, std::vector<int32_t>{101}) << "gesture " << g;
            } else {
                ASSERT_EQ(is, was) << "gesture " << g;
            }
            break;
        }
        case LongPlay::Gesture::Move:
            ++moves;
            ASSERT_EQ(is, was) << "gesture " << g;
            break;
        }
        // No piece is shown twice: every cell's piece answers for its own cell only.
        std::vector<MergeItem*> items;
        for (int32_t r = 0; r < MergeConst::MaxRow; ++r)
            for (int32_t c = 0; c < MergeConst::MaxCol; ++c)
                if (MergeItem* i = play.At(r, c)) items.push_back(i);
        std::sort(items.begin(), items.end());
        ASSERT_EQ(std::adjacent_find(items.begin(), items.end()), items.end()) << "gesture " << g;
    }
    // The rule went through every kind of gesture.
    EXPECT_GT(merges, 0);
    EXPECT_GT(taps, 0);
    EXPECT_GT(moves, 0);
    play.Close();
}

}  // namespace merge_long_play_test
}  // namespace
}  // namespace merge
