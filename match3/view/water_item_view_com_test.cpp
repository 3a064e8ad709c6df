/*
 * Checks the neighbour-mask rules of the tile and roof components against tables of expected
 * object names. The quadrant rules are tested twice: through initView for one quadrant at a time,
 * and through chosen() for a full sweep of masks under both tables. Further tests cover what
 * differs between the components, such as mask interaction, sorting order and edge effects. The
 * roof has its own table, whose rows list the sprites and side objects expected after one
 * initView.
 */
#include "match3/view/water_item_view_com.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "match3/core/dir_utility.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace water_item_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

using namespace AroundBits;

// The quadrant table: one quadrant's three bits and the piece per column
// (none or diagonal only, first side, second side, both sides, all three).
struct QuadrantRow {
    // The expected pieces are written out by name and not taken from the component's own table, so
    // a change to that table has to be repeated here on purpose.
    const char* quadrant;
    int32_t first, second, diagonal;
    const char* pieces[5];  // "" for none
};
// Rows follow the order of the array chosen() returns, because the sweep over all masks compares
// chosen[q] with row q. The sixteen piece names are all different, so a name found active points
// to one quadrant.
const QuadrantRow kQuadrantTable[] = {
    {"leftTop", T, L, LT, {"gameInsideLeftTopCorner", "gameLeftTopHalf", "gameTopRightHalf", "gameOutSideLeftTopCorner", "gameLeftNormal"}},
    {"leftBottom", B, L, LB, {"gameInsideLeftBottomCorner", "gameLeftBottomHalf", "", "gameOutSideLeftBottomCorner", ""}},
    {"rightTop", T, R, RT, {"gameInsideRightTopCorner", "gameRightTopHalf", "gameTopLeftHalf", "gameOutSideRightTopCorner", ""}},
    {"rightBottom", B, R, RB, {"gameInsideRightBottomCorner", "gameRightBottomHalf", "gameBottomLeftHalf", "gameOutSideRightBottomCorner", ""}},
};
// Cells the reduced table (soil, tip line) leaves empty.
bool ReducedOut(const std::string& q, int column) {
    // The same three cells as Reduced() in the component, but keyed by quadrant name. Renaming a
    // row above without changing this would make the reduced checks expect the wrong pieces.
    return (q == "leftBottom" && column == 1) || (q == "rightTop" && column == 2) || (q == "rightBottom" && column == 1);
}

// Shared fixture for the tile tests; the roof tests reuse it for its base helpers but build their
// component by hand, since a roof has none of the seventeen pieces.
class Tiles : public ComponentTest {
protected:
    // Adds a component to the shared root and gives each of its seventeen fields a separate object
    // named after the field. Tests can then compare names, and several components made in one test
    // do not share pieces.
    template <class C>
    C* Make() {
        auto* c = root->AddComponent<C>();
        auto put = [&](engine::GameObject*& f, const char* n) { f = Obj(n); };
        put(c->gameLeftNormal, "gameLeftNormal"), put(c->gameLeftBottomHalf, "gameLeftBottomHalf");
        put(c->gameLeftTopHalf, "gameLeftTopHalf"), put(c->gameRightBottomHalf, "gameRightBottomHalf");
        put(c->gameRightTopHalf, "gameRightTopHalf"), put(c->gameTopLeftHalf, "gameTopLeftHalf");
        put(c->gameTopRightHalf, "gameTopRightHalf"), put(c->gameBottomLeftHalf, "gameBottomLeftHalf");
        put(c->gameBottomRightHalf, "gameBottomRightHalf"), put(c->gameOutSideLeftTopCorner, "gameOutSideLeftTopCorner");
        put(c->gameOutSideRightTopCorner, "gameOutSideRightTopCorner");
        put(c->gameOutSideLeftBottomCorner, "gameOutSideLeftBottomCorner");
        put(c->gameOutSideRightBottomCorner, "gameOutSideRightBottomCorner");
        put(c->gameInsideLeftTopCorner, "gameInsideLeftTopCorner"), put(c->gameInsideRightTopCorner, "gameInsideRightTopCorner");
        put(c->gameInsideLeftBottomCorner, "gameInsideLeftBottomCorner");
        put(c->gameInsideRightBottomCorner, "gameInsideRightBottomCorner");
        return c;
    }
    // Compares by text, as active holds std::string values; the address of the literal does not
    // matter.
    static bool Shows(const std::vector<std::string>& active, const char* piece) {
        return std::find(active.begin(), active.end(), piece) != active.end();
    }
};

class QuadrantTable : public Tiles, public ::testing::WithParamInterface<QuadrantRow> {};

TEST_P(QuadrantTable, EachQuadrantShowsItsPiece) {
    const QuadrantRow& q = GetParam();
    // The position in this array is the column number, so masks[3] (both sides, no diagonal) is
    // checked against pieces[3]. The diagonal alone, which also means column 0, is left to the
    // sweep over all masks.
    const int32_t masks[5] = {0, q.first, q.second, q.first | q.second, q.first | q.second | q.diagonal};
    for (int column = 0; column < 5; ++column) {
        auto* water = Make<WaterItemViewCom>();
        auto* soil = Make<SoilViewCom>();
        water->initView(static_cast<AroundDir>(masks[column]), AroundDir::None);
        soil->initView(static_cast<AroundDir>(masks[column]), AroundDir::None);
        const std::string piece = q.pieces[column];
        // An empty name means the quadrant shows nothing, and there is no object to look for; the
        // sweep checks those cells by expecting null.
        if (!piece.empty()) {
            EXPECT_TRUE(Shows(Active(water->all()), piece.c_str())) << q.quadrant << " " << column;
            // Soil reads the reduced table, so the piece must be present exactly when the cell is
            // not one of the three dropped ones. For B alone in left-bottom, water shows
            // gameLeftBottomHalf and soil does not.
            EXPECT_EQ(Shows(Active(soil->all()), piece.c_str()), !ReducedOut(q.quadrant, column)) << q.quadrant << " " << column;
        }
    }
    // A side with the diagonal but without the other side shows nothing in that quadrant.
    auto* water = Make<WaterItemViewCom>();
    // Just the first side is tried with the diagonal here; the second side with the diagonal comes
    // up in the sweep.
    water->initView(static_cast<AroundDir>(q.first | q.diagonal), AroundDir::None);
    // None of this row's pieces belongs to another quadrant, so their absence shows that this
    // quadrant is empty even while the other three show pieces.
    for (const char* piece : q.pieces)
        if (*piece != '\0') {
            EXPECT_FALSE(Shows(Active(water->all()), piece)) << piece;
        }
}

INSTANTIATE_TEST_SUITE_P(Quadrants, QuadrantTable, ::testing::ValuesIn(kQuadrantTable));

// Each quadrant answers to its own three bits alone, whatever the other
// quadrants' bits and the bits outside the eight.
TEST_F(Tiles, EveryMaskShowsEachQuadrantByItsOwnBits) {
    // The component only supplies named objects: chosen() takes the table as an argument and does
    // not depend on the class, so one soil tile serves for both.
    auto* tiles = Make<SoilViewCom>();
    for (const bool reduced : {false, true})
        for (int32_t mask = 0; mask < 1024; ++mask) {
            // Masks up to 1023 fill bits 0 to 9, while the quadrants use bits 1 to 8. Bits 0 and 9
            // therefore vary freely and must not change the answer.
            const auto chosen = tiles->chosen(mask, reduced);
            for (size_t q = 0; q < 4; ++q) {
                const QuadrantRow& row = kQuadrantTable[q];
                const bool f = (mask & row.first) != 0, s = (mask & row.second) != 0, d = (mask & row.diagonal) != 0;
                // Works the column out again from the three bits, apart from the component's
                // table. The final -1 is one side plus the diagonal without the other side, for
                // which an empty name is expected.
                const int column = !f && !s ? 0 : f && !s && !d ? 1 : !f && s && !d ? 2 : f && s ? (d ? 4 : 3) : -1;
                const std::string want =
                    column < 0 || (reduced && ReducedOut(row.quadrant, column)) ? "" : row.pieces[column];
                EXPECT_EQ(chosen[q] != nullptr ? chosen[q]->name() : std::string(), want)
                    << row.quadrant << " mask " << mask << (reduced ? " reduced" : "");
            }
        }
}

TEST_F(Tiles, WaterMasksAndWholeCells) {
    auto* w = Make<WaterItemViewCom>();
    // The second argument is set to all directions to show that it has no influence: the cell
    // still looks like one without neighbours.
    w->initView(AroundDir::None, AroundDir::EightDir);
    // Names come in the order of all(), not in quadrant order, so right-top stands before
    // left-bottom.
    EXPECT_EQ(Active(w->all()), (std::vector<std::string>{"gameInsideLeftTopCorner", "gameInsideRightTopCorner",
                                                           "gameInsideLeftBottomCorner", "gameInsideRightBottomCorner"}));
    EXPECT_EQ(w->gameInsideLeftTopCorner->GetComponent<engine::SpriteRenderer>()->maskInteraction,
              engine::SpriteMaskInteraction::None);
    // This piece is hidden for an empty mask, so it must have been given the masked setting and
    // not merely been switched off.
    EXPECT_EQ(w->gameLeftNormal->GetComponent<engine::SpriteRenderer>()->maskInteraction,
              engine::SpriteMaskInteraction::VisibleInsideMask);
    w->initView(AroundDir::EightDir, AroundDir::None);
    // All four quadrants are in column 4, and one object covers the whole cell.
    EXPECT_EQ(Active(w->all()), std::vector<std::string>{"gameLeftNormal"});
    w->initView(static_cast<AroundDir>(T | LT), AroundDir::None);
    EXPECT_FALSE(Shows(Active(w->all()), "gameLeftTopHalf"));

    auto* soil = Make<SoilViewCom>();
    soil->initView(AroundDir::Bottom, AroundDir::None);
    // With Bottom alone both lower quadrants are in column 1, which the reduced table drops for
    // each of them, so just the two upper inside corners remain.
    EXPECT_EQ(Active(soil->all()), (std::vector<std::string>{"gameInsideLeftTopCorner", "gameInsideRightTopCorner"}));

    auto* picnic = Make<PicnicBlanketMapViewCom>();
    // An order other than 0 is needed beforehand, or the reset of the hidden piece could not be
    // seen.
    picnic->gameLeftNormal->GetComponent<engine::SpriteRenderer>()->sortingOrder = 7;
    picnic->initAround(AroundDir::None, 3, 4);
    EXPECT_EQ(picnic->gameLeftNormal->GetComponent<engine::SpriteRenderer>()->sortingOrder, 0);
    EXPECT_EQ(picnic->row, 3);
}

TEST_F(Tiles, TipLineShowsEdgesWhereTheLineEnds) {
    auto* tip = Make<TipLineViewCom>();
    // Also exercises the skipping of unset pieces when the tile is switched.
    tip->gameLeftNormal = nullptr;  // the tip line has none
    tip->gameLeftEffect = Obj("left"), tip->gameRightEffect = Obj("right"), tip->gameTopEffect = Obj("top"),
    tip->gameBottomEffect = Obj("bottom");
    const std::vector<engine::GameObject*> edges{tip->gameLeftEffect, tip->gameRightEffect, tip->gameTopEffect,
                                                 tip->gameBottomEffect};
    tip->initAround(AroundDir::None);
    EXPECT_EQ(Active(edges).size(), 4u);
    // No neighbours: each quadrant shows its inside corner, and all four edges are on.
    EXPECT_EQ(Active(tip->all()).size(), 4u);
    tip->initAround(static_cast<AroundDir>(T | L | LT | R));
    EXPECT_EQ(Active(edges), std::vector<std::string>{"bottom"});
    // T, L and LT together select the full piece, which is null here, so left-top stays empty and
    // must not fall back to the outside corner used when LT is missing.
    EXPECT_FALSE(Shows(Active(tip->all()), "gameOutSideLeftTopCorner"));
}

// Roof: mask, then roof1, roof2, roof1_1 and roof1_2 sprites and the sides that are on.
struct RoofRow {
    int32_t mask;
    bool roof1, roof2;
    // "old" means the step must leave the sprite that was there before.
    const char *leftSprite, *rightSprite;
    std::vector<std::string> on;
};
class RoofTable : public Tiles, public ::testing::WithParamInterface<RoofRow> {};

TEST_P(RoofTable, SetsEveryPieceItsStepNames) {
    auto* c = root->AddComponent<RoofViewCom>();
    // Each assignment yields the pointer it stores, so this fills the fields and the list at once.
    // The list order is also the order in which the rows below must name the active sides.
    std::vector<engine::GameObject*> sides{c->leftSide1 = Obj("leftSide1"), c->leftSide2 = Obj("leftSide2"),
                                           c->rightSide1 = Obj("rightSide1"), c->rightSide2 = Obj("rightSide2"),
                                           c->topLeftSide = Obj("topLeftSide"), c->topRightSide = Obj("topRightSide"),
                                           c->topLeftCorner = Obj("topLeftCorner"), c->topRightCorner = Obj("topRightCorner")};
    c->roof1 = Obj("roof1"), c->roof2 = Obj("roof2");
    c->roof1_1 = Ren("roof1_1"), c->roof1_2 = Ren("roof1_2");
    // A known starting sprite makes an untouched renderer distinguishable from one that was
    // assigned.
    c->roof1_1->sprite = Spr("old"), c->roof1_2->sprite = Spr("old");
    c->roofTopLeftSprite1 = Spr("tl1"), c->roofTopLeftSprite2 = Spr("tl2");
    c->roofRightLeftSprite1 = Spr("rl1"), c->roofRightLeftSprite2 = Spr("rl2");
    c->initView(static_cast<AroundDir>(GetParam().mask), AroundDir::None);
    EXPECT_EQ(c->roof1->activeSelf(), GetParam().roof1);
    EXPECT_EQ(c->roof2->activeSelf(), GetParam().roof2);
    EXPECT_EQ(NameOf(c->roof1_1), GetParam().leftSprite);
    EXPECT_EQ(NameOf(c->roof1_2), GetParam().rightSprite);
    EXPECT_EQ(Active(sides), GetParam().on);
}

// Rows 0 and LT | RT expect the same result, since corners count only next to a side. L and L | LT
// differ in the left sprite alone: tl1 is assigned without the corner, and the old one stays with
// it. In the last row T with both sides turns all eight side objects off and leaves roof2.
INSTANTIATE_TEST_SUITE_P(
    Masks, RoofTable,
    ::testing::Values(RoofRow{0, true, false, "tl2", "rl2", {"leftSide2", "rightSide2", "topLeftCorner", "topRightCorner"}},
                      RoofRow{LT | RT, true, false, "tl2", "rl2", {"leftSide2", "rightSide2", "topLeftCorner", "topRightCorner"}},
                      RoofRow{T, false, true, "old", "old", {"leftSide1", "leftSide2", "rightSide1", "rightSide2"}},
                      RoofRow{L, true, false, "tl1", "rl2", {"rightSide2", "topLeftSide", "topRightCorner"}},
                      RoofRow{L | LT, true, false, "old", "rl2", {"rightSide2", "topLeftSide", "topRightCorner"}},
                      RoofRow{R, true, false, "tl2", "rl1", {"leftSide2", "topRightSide", "topLeftCorner"}},
                      RoofRow{R | RT, true, false, "tl2", "old", {"leftSide2", "topRightSide", "topLeftCorner"}},
                      RoofRow{T | L | R, false, true, "old", "old", {}}));

}  // namespace water_item_view_com_test
}  // namespace
}  // namespace Core
