#pragma once
// Test support: a board played for many gestures by a plain rule, as a long
// session would: merge the first pair of a kind that still upgrades, else tap
// the generator while a cell is free, else move a piece to another cell. The
// clock steps past the generator's cool-down between gestures.

#include <array>
#include <map>
#include <vector>

#include "merge/testing/merge_test_board.h"

namespace merge::testing {

class LongPlay : public MergeBoardTest {
public:
    void TestBody() override {}
    using MergeBoardTest::At;
    using MergeBoardTest::main;
    // Frames run by the gestures so far.
    int64_t Frames() const { return frames_; }
    enum class Gesture { Merge, Tap, Move };
    struct Cell {
        int32_t row = 0, col = 0;
    };
    using Board = std::array<std::array<int32_t, MergeConst::MaxCol>, MergeConst::MaxRow>;

    // The generator in the first cell, a few pieces of each level, the rest free.
    void Open() {
        SetUp();
        std::vector<std::vector<int32_t>> layout(MergeConst::MaxRow, std::vector<int32_t>(MergeConst::MaxCol, 0));
        layout[0][0] = 2010;
        const int32_t pieces[] = {1010, 1010, 1020, 1030, 1010, 1020};
        for (int i = 0; i < 6; ++i) layout[1 + i / 3][i % 3] = pieces[i];
        Start(layout);
        energy = 1 << 30;
        Frame();
    }
    void Close() { TearDown(); }

    Board Snapshot() {
        Board b{};
        for (int32_t r = 0; r < MergeConst::MaxRow; ++r)
            for (int32_t c = 0; c < MergeConst::MaxCol; ++c) b[r][c] = Kind(r, c);
        return b;
    }
    // One gesture by the rule and the frames that let it rest.
    Gesture Play() {
        now += 601;
        std::map<int32_t, Cell> firstOf;
        std::vector<Cell> free, pieces;
        for (int32_t r = 0; r < MergeConst::MaxRow; ++r)
            for (int32_t c = 0; c < MergeConst::MaxCol; ++c) {
                const int32_t k = Kind(r, c);
                if (k == 0) {
                    free.push_back({r, c});
                    continue;
                }
                if (k == 201) continue;
                pieces.push_back({r, c});
                if (k == 103) continue;  // the top of its series
                if (auto it = firstOf.find(k); it != firstOf.end()) {
                    Drag(r, c, it->second.row, it->second.col);
                    ++frames_;
                    Rest();
                    return Gesture::Merge;
                }
                firstOf[k] = {r, c};
            }
        if (!free.empty() || pieces.size() < 2) {
            Tap(0, 0);
            Rest();
            return Gesture::Tap;
        }
        const Cell a = pieces[static_cast<size_t>(moves_) % pieces.size()];
        const Cell b = pieces[static_cast<size_t>(moves_ + 1) % pieces.size()];
        ++moves_;
        Drag(a.row, a.col, b.row, b.col);
        ++frames_;
        Rest();
        return Gesture::Move;
    }

private:
    // Long enough for a produced piece's flight to end: a piece still in
    // flight takes no drag.
    void Rest() {
        for (int i = 0; i < 10; ++i) Frame(0.1f);
        frames_ += 10;
        // The headless views' step logs are the test's record, not the board's.
        for (int32_t r = 0; r < MergeConst::MaxRow; ++r)
            for (int32_t c = 0; c < MergeConst::MaxCol; ++c)
                if (MergeItem* i = At(r, c); i != nullptr && i->transform != nullptr) View(i)->steps.clear();
        calls.clear();
        sounds.clear();
        log.Clear();
    }
    int64_t moves_ = 0, frames_ = 0;
};

}  // namespace merge::testing
