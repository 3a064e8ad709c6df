#include "match3/rules/fall_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match3/testing/rules_fixture.h"

namespace Core {
namespace {
namespace fall_logic_walls_test {

using testing::BoardExtras;
using testing::BoardRows;
using testing::RulesLevel;

// The four walls around a diagonal passage into an empty cell: its own side
// and top, the side of the cell above it and the top of its side neighbour.
struct PassageWalls {
    bool cellSide, cellTop, upSide, sideTop;
    std::string name() const {
        std::string n;
        if (cellSide) n += "own side ";
        if (cellTop) n += "own top ";
        if (upSide) n += "side of the cell above ";
        if (sideTop) n += "top of the side neighbour ";
        return n.empty() ? "no wall" : n;
    }
    // The piece passes through the cell above (its side, then the target's
    // top) or through the side neighbour (its top, then the target's side).
    bool open() const { return !(upSide || cellTop) || !(sideTop || cellSide); }
};

// Every set of the four walls, on both sides. The cell above the target is
// off the board, so nothing comes straight down.
TEST(FallLogicWalls, ADiagonalSlideIsClosedOnlyWhenBothWaysAreWalled) {
    for (int bits = 0; bits < 16; ++bits) {
        const PassageWalls w{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
        {
            SCOPED_TRACE("from the upper left: " + w.name());
            // Target (1, 1); the piece comes from (0, 0).
            BoardExtras extras;
            if (w.cellSide) extras.leftWalls.push_back({1, 1});
            if (w.cellTop) extras.topWalls.push_back({1, 1});
            if (w.upSide) extras.leftWalls.push_back({0, 1});
            if (w.sideTop) extras.topWalls.push_back({1, 0});
            RulesLevel level({"2x", "4#"}, 12345, extras);
            level.fallUntilStill();
            EXPECT_EQ(BoardRows(level.L()),
                      w.open() ? (std::vector<std::string>{"#x", "42"}) : (std::vector<std::string>{"2x", "4#"}));
        }
        {
            SCOPED_TRACE("from the upper right: " + w.name());
            // Target (1, 0); the piece comes from (0, 1). A right wall is the left wall of the cell to the right.
            BoardExtras extras;
            if (w.cellSide) extras.leftWalls.push_back({1, 1});
            if (w.cellTop) extras.topWalls.push_back({1, 0});
            if (w.upSide) extras.leftWalls.push_back({0, 1});
            if (w.sideTop) extras.topWalls.push_back({1, 1});
            RulesLevel level({"x2", "#4"}, 12345, extras);
            level.fallUntilStill();
            EXPECT_EQ(BoardRows(level.L()),
                      w.open() ? (std::vector<std::string>{"x#", "24"}) : (std::vector<std::string>{"x2", "#4"}));
        }
    }
}

// An empty cell skips its own diagonal slide while a piece can still reach
// the empty cell above it; a cell above that nothing can reach (its slide
// closed, nothing over it) must not hold it back. The cell above is fed
// only from its upper-left (upper-right) neighbour; the walls close that.
TEST(FallLogicWalls, AnEmptyCellDoesNotWaitForACellAboveThatNothingCanReach) {
    struct Case {
        const char* name;
        std::vector<RowCol> leftWalls, topWalls;  // for the upper-left board
        bool upperFed;
    };
    const Case cases[] = {
        {"no wall: the cell above is fed first", {}, {}, true},
        {"own side and top walled", {{1, 1}}, {{1, 1}}, false},
        {"own top and side neighbour's top walled", {}, {{1, 1}, {1, 0}}, false},
    };
    for (const Case& c : cases) {
        for (bool fromLeft : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (fromLeft ? ", from the left" : ", from the right"));
            // Upper cell u = (1, 1) (mirror: (1, 0)), target (2, 1) (mirror: (2, 0)).
            BoardExtras extras;
            auto mirror = [&](RowCol rc, bool vertical) {
                if (fromLeft) return rc;
                // A left wall of column 1 stays between the columns; a cell's top moves to the other column.
                return vertical ? rc : RowCol(rc.row, 1 - rc.col);
            };
            for (RowCol rc : c.leftWalls) extras.leftWalls.push_back(mirror(rc, true));
            for (RowCol rc : c.topWalls) extras.topWalls.push_back(mirror(rc, false));
            RulesLevel level(fromLeft ? std::vector<std::string>{"2x", "3#", "4#"}
                                      : std::vector<std::string>{"x2", "#3", "#4"},
                             12345, extras);
            const int32_t side = fromLeft ? 0 : 1, inner = 1 - side;
            GameItem* top = level.piece(0, side);
            GameItem* middle = level.piece(1, side);
            level.fallStep();
            if (c.upperFed) {
                // The top piece slides into u; the target waits for it.
                EXPECT_EQ(level.piece(1, inner), top);
                EXPECT_TRUE(level.cell(2, inner)->isEmpty());
                level.fallUntilStill();
                EXPECT_EQ(level.piece(2, inner), top);
            } else {
                // u stays empty; the target takes the piece beside u at once.
                EXPECT_TRUE(level.cell(1, inner)->isEmpty());
                EXPECT_EQ(level.piece(2, inner), middle);
            }
        }
    }
}

}  // namespace fall_logic_walls_test
}  // namespace
}  // namespace Core
