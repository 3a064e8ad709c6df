#include "match3/view/hidden_board_view_com.h"

#include <gtest/gtest.h>

#include <set>

#include "match3/core/dir_utility.h"
#include "match3/view/sprite_view_com.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace hidden_board_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

using namespace AroundBits;
constexpr int32_t kBits[8] = {T, B, L, R, LT, RT, LB, RB};

// The left side's table with Left open: 9 rows (Left_Top, Left_Bottom) by 9
// columns (Top, Bottom), states in the order hidden, open, off-board.
// "a+b" is main and second layer, "" none.
const char* const kLeftTable[9][9] = {
    {"", "", "-0_9", "", "", "-0_9", "0_9", "0_9", "7"},
    {"2_-i", "", "-0_9", "2_-i", "", "-0_9", "0_9+2_-i", "0_9", "7"},
    {"2_-i", "", "-0_9", "2_-i", "", "-0_9", "0_9+2_-i", "0_9", "7"},
    {"2_i", "2_i", "-0_9+2_i", "", "", "-0_9", "0_9", "0_9", "7"},
    {"1", "2_i", "-0_9+2_i", "2_-i", "", "-0_9", "0_9+2_-i", "0_9", "1"},
    {"1", "2_i", "-0_9+2_i", "2_-i", "", "-0_9", "0_9+2_-i", "0_9", "7"},
    {"2_i", "2_i", "-0_9+2_i", "", "", "-0_9", "0_9", "0_9", "7"},
    {"1", "2_i", "-0_9+2_i", "2_-i", "", "-0_9", "0_9+2_-i", "0_9", "7"},
    {"1", "2_i", "-0_9+2_i", "2_-i", "", "-0_9", "0_9+2_-i", "0_9", "7"},
};

void Put(int32_t bit, int state, int32_t& open, int32_t& off) {
    if (state == 1) open |= bit;
    if (state == 2) off |= bit;
}

std::string Joined(std::string_view main, std::string_view second) {
    return second.empty() ? std::string(main) : std::string(main) + "+" + std::string(second);
}

// Each side reads the left table through its own neighbours: own, Top, Bottom, Left_Top, Left_Bottom.
struct SideMap {
    const char* name;
    int32_t own, top, bottom, leftTop, leftBottom;
};
constexpr SideMap kSides[] = {{"left", L, T, B, LT, LB},
                              {"right", R, B, T, RB, RT},
                              {"top", T, R, L, RT, LT},
                              {"bottom", B, L, R, LB, RB}};

std::string SideOf(const HiddenBoardBorderNames& n, const std::string& side) {
    if (side == "left") return Joined(n.left, n.left1);
    if (side == "right") return Joined(n.right, n.right1);
    if (side == "top") return Joined(n.top, n.top1);
    return Joined(n.bottom, n.bottom1);
}

struct SideRow {
    int side, row, col;
};
class HiddenBoardSideTable : public ::testing::TestWithParam<SideRow> {};

TEST_P(HiddenBoardSideTable, EverySideReadsTheLeftTableThroughItsNeighbours) {
    const SideMap& s = kSides[GetParam().side];
    const int row = GetParam().row, col = GetParam().col;
    int32_t open = 0, off = 0;
    open |= s.own;
    Put(s.leftTop, row / 3, open, off);
    Put(s.leftBottom, row % 3, open, off);
    Put(s.top, col / 3, open, off);
    Put(s.bottom, col % 3, open, off);
    std::string expected = kLeftTable[row][col];
    // The two exceptions of the top and bottom sides.
    if (std::string(s.name) == "top" && row == 0 && col == 3) expected = "2_-i";
    if (std::string(s.name) == "bottom" && row == 2 && col == 1) expected = "2_i";
    EXPECT_EQ(SideOf(HiddenBoardViewCom::BorderNames(open, off), s.name), expected) << s.name;
    // Without its own neighbour open a side is empty whatever the others are.
    EXPECT_EQ(SideOf(HiddenBoardViewCom::BorderNames(open & ~s.own, off), s.name), "");
}

std::vector<SideRow> AllSideRows() {
    std::vector<SideRow> rows;
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) rows.push_back({s, r, c});
    return rows;
}
INSTANTIATE_TEST_SUITE_P(Sides, HiddenBoardSideTable, ::testing::ValuesIn(AllSideRows()));

// Corner cases: open and off-board masks and the four corner names (lt, rt, rb, lb).
struct CornerRow {
    int32_t open, off;
    const char *lt, *rt, *rb, *lb;
};
class HiddenBoardCornerTable : public ::testing::TestWithParam<CornerRow> {};

TEST_P(HiddenBoardCornerTable, ChoosesTheCornerNames) {
    const CornerRow& c = GetParam();
    const HiddenBoardBorderNames n = HiddenBoardViewCom::BorderNames(c.open, c.off);
    EXPECT_EQ(n.leftTop, c.lt);
    EXPECT_EQ(n.rightTop, c.rt);
    EXPECT_EQ(n.rightBottom, c.rb);
    EXPECT_EQ(n.leftBottom, c.lb);
}

INSTANTIATE_TEST_SUITE_P(
    Corners, HiddenBoardCornerTable,
    ::testing::Values(
        CornerRow{0, 0, "", "", "", ""},
        // A diagonal open alone: by the off-board state of its two sides.
        CornerRow{LT, 0, "4", "", "", ""}, CornerRow{LT, T | L, "8", "", "", ""}, CornerRow{LT, T, "-6_-L", "", "", ""},
        CornerRow{LT, L, "-6_-H", "", "", ""}, CornerRow{RT, T, "", "-6_-H", "", ""}, CornerRow{RT, R, "", "-6_-L", "", ""},
        CornerRow{RB, B, "", "", "-6_-L", ""}, CornerRow{RB, R, "", "", "-6_-H", ""}, CornerRow{LB, B, "", "", "", "-6_-H"},
        CornerRow{LB, L, "", "", "", "-6_-L"}, CornerRow{LT | RT, 0, "4", "4", "", ""},
        // One side open: a half corner only where the diagonal is off-board and the other side is not.
        CornerRow{T, LT, "-6_L", "", "", ""}, CornerRow{T, LT | L, "", "", "", ""}, CornerRow{T, RT, "", "6_-H", "", ""},
        CornerRow{L, LT, "6_-H", "", "", ""}, CornerRow{L, LB, "", "", "", "-6_L"}, CornerRow{B, LB, "", "", "", "6_-H"},
        CornerRow{B, RB, "", "", "-6_L", ""}, CornerRow{R, RB, "", "", "6_-H", ""}, CornerRow{R, RT, "", "-6_L", "", ""},
        CornerRow{T | RT | LB, LT, "-6_L", "", "", "4"},
        // Both sides open.
        CornerRow{T | L, 0, "5", "", "", ""}, CornerRow{510, 0, "5", "5", "5", "5"},
        // Three-open lines that need the far sides off-board.
        CornerRow{T | LT | RT, L | R, "-9_L", "9_-H", "", ""}, CornerRow{T | LT | RT, 0, "", "", "", ""},
        CornerRow{L | LT | LB, T | B, "9_-H", "", "", "-9_L"}, CornerRow{R | RT | RB, T | B, "", "-9_L", "9_-H", ""},
        CornerRow{B | LB | RB, L | R, "", "", "-9_L", "9_-H"}, CornerRow{L | LT | RB, T | B, "", "", "-6_-L", "-6_L"}));

TEST(HiddenBoardBorders, EveryNeighbourStateGivesKnownNamesTheSameEachTime) {
    const std::set<std::string_view> sides{"", "1", "2_i", "2_-i", "7", "0_9", "-0_9"};
    const std::set<std::string_view> corners{"", "4", "5", "8", "-6_L", "6_-H", "-6_-L", "-6_-H", "-9_L", "9_-H"};
    int states = 0;
    for (int code = 0; code < 6561; ++code) {  // 3^8
        int32_t open = 0, off = 0;
        for (int i = 0, c = code; i < 8; ++i, c /= 3) Put(kBits[i], c % 3, open, off);
        const HiddenBoardBorderNames n = HiddenBoardViewCom::BorderNames(open, off);
        ASSERT_EQ(n, HiddenBoardViewCom::BorderNames(open, off)) << code;
        for (auto s : {n.left, n.left1, n.top, n.top1, n.right, n.right1, n.bottom, n.bottom1})
            ASSERT_EQ(sides.count(s), 1u) << code << " " << s;
        for (auto s : {n.leftTop, n.rightTop, n.rightBottom, n.leftBottom})
            ASSERT_EQ(corners.count(s), 1u) << code << " " << s;
        ++states;
    }
    EXPECT_EQ(states, 6561);
    // Bits outside the eight and a bit in both masks are still answered.
    EXPECT_EQ(HiddenBoardViewCom::BorderNames(-1, -1), HiddenBoardViewCom::BorderNames(-1, -1));
}

class HiddenBoardView : public ComponentTest {};

TEST_F(HiddenBoardView, PutsTheChosenSpritesOnItsRenderersAndClearsTheRest) {
    auto* list = root->AddComponent<SpriteViewCom>();
    list->sprites = {Spr("1"), Spr("2_-i"), Spr("5"), Spr("1")};
    auto* c = root->AddComponent<HiddenBoardViewCom>();
    auto* init = root->AddComponent<HiddenBoardInitCom>();
    c->left = Ren("left"), c->left1 = Ren("left1"), c->top = Ren("top"), c->leftTopCorner = Ren("ltc");
    c->rightTopCorner = Ren("rtc");
    init->init();
    EXPECT_EQ(c->allSprites.size(), 3u);
    const auto first = c->allSprites["1"];
    list->sprites.push_back(Spr("7"));
    init->init();  // filled once
    EXPECT_EQ(c->allSprites.size(), 3u);
    EXPECT_EQ(c->allSprites["1"], first);

    c->initView(static_cast<AroundDir>(L | LT | LB | T), AroundDir::None);
    EXPECT_EQ(NameOf(c->left), "2_-i");  // Top open, Bottom hidden, both diagonals open
    EXPECT_EQ(NameOf(c->leftTopCorner), "5");
    EXPECT_EQ(c->leftTopSpineName, "5");
    // "-0_9" is not in the art: the renderer is cleared, the name kept.
    c->initView(static_cast<AroundDir>(L), static_cast<AroundDir>(B));
    EXPECT_EQ(c->leftSpineName, "-0_9");
    EXPECT_EQ(NameOf(c->left), "");
    EXPECT_EQ(NameOf(c->leftTopCorner), "");
}

TEST_F(HiddenBoardView, WithoutItsSpriteListInitLogs) {
    auto* c = root->AddComponent<HiddenBoardViewCom>();
    c->init();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_TRUE(c->allSprites.empty());
}

}  // namespace hidden_board_view_com_test
}  // namespace
}  // namespace Core
