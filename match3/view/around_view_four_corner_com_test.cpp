/*
 * Checks which corner sprites, wall pieces, pipes, ropes, lights and book case parts appear for a
 * given set of neighbour bits. Sprites and objects are told apart by name, and Active turns a list
 * of objects into the names of those switched on, so a comparison catches extra pieces as well as
 * missing ones. The wall and the book case run as tables with a new component per row. The other
 * tests call the same component repeatedly where an earlier result has to be replaced.
 */
#include "match3/view/around_view_four_corner_com.h"

#include <gtest/gtest.h>

#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace around_view_four_corner_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

// Adds nothing to the fixture; the two table suites derive from it to share its helpers.
class AroundComponents : public ComponentTest {};

TEST_F(AroundComponents, FourCornersMirrorTheTopLeftArtByName) {
    auto* c = root->AddComponent<AroundViewFourCornerCom>();
    c->leftTop = Ren("lt"), c->rightTop = Ren("rt"), c->rightBottom = Ren("rb"), c->leftBottom = Ren("lb");
    // Replaces the eight default entries, so only the values 42 and 0 have art at the top left.
    c->LeftTopCornerDatas = {{static_cast<AroundDir>(42), Spr("full_1")}, {static_cast<AroundDir>(0), Spr("none_1")}};
    // "full_3" is left out on purpose to reach the fallback in the right-bottom corner.
    c->sprites = {Spr("full_2"), Spr("full_4"), Spr("none_3")};
    c->initView(AroundDir::EightDir, AroundDir::None);
    // "_2" and "_4" exist, "_3" does not: that corner falls back to the top-left art.
    EXPECT_EQ(NameOf(c->leftTop), "full_1");
    EXPECT_EQ(NameOf(c->rightTop), "full_2");
    EXPECT_EQ(NameOf(c->rightBottom), "full_1");
    EXPECT_EQ(NameOf(c->leftBottom), "full_4");
    // A value that no map holds clears its corner; boardSideDir is read when asked.
    c->initView(AroundDir::Top, AroundDir::None);
    // Top is bit 2, and 2 & 42 = 2 is not among the keys, so the sprite from the first draw has to
    // go.
    EXPECT_EQ(NameOf(c->leftTop), "");
    // The same call gives 2 & 276 = 0 here, which is a key, and its mirrored art exists.
    EXPECT_EQ(NameOf(c->rightBottom), "none_3");
    // The flag is read on each draw, so it can change after the maps are built. The value now
    // comes from None, giving key 0 although the first argument holds all neighbours.
    c->isUseFirstParam = false;
    c->initView(AroundDir::EightDir, AroundDir::None);
    EXPECT_EQ(NameOf(c->leftTop), "none_1");
}

TEST_F(AroundComponents, FourCornersWithADuplicatedKeyLogAndDrawNothing) {
    auto* c = root->AddComponent<AroundViewFourCornerCom>();
    c->leftTop = Ren("lt");
    c->leftTop->sprite = Spr("old");
    // 12 and 14 both translate to 0 in the other corners.
    c->LeftTopCornerDatas = {{static_cast<AroundDir>(12), Spr("a_1")}, {static_cast<AroundDir>(14), Spr("b_1")}};
    // The first entry is stored in all four maps. The second gets into leftTopDic under 14 and
    // fails at rightTopDic, where 0 is already taken.
    c->initView(AroundDir::EightDir, AroundDir::None);
    EXPECT_FALSE(c->initTag);
    EXPECT_EQ(errors.size(), 1u);
    // A rejected list returns before any drawing, so the old sprite survives, unlike a value that
    // is missing from valid maps, which clears it.
    EXPECT_EQ(NameOf(c->leftTop), "old");
}

// BombWallViewCom corner table: the value of one corner's bits and the object it shows.
struct BombWallRow {
    // Selects the corner whose objects are watched; it is not passed to the component.
    int32_t mask;
    // Passed as the whole neighbour set, so the other three corners react to it as well.
    int32_t value;
    const char* shown;  // "" for none
};

class BombWallTable : public AroundComponents, public ::testing::WithParamInterface<BombWallRow> {};

TEST_P(BombWallTable, ShowsTheCornerObject) {
    auto* c = root->AddComponent<BombWallViewCom>();
    // Holds only the objects of the tested corner. Others may rightly be on: value 2 also shows
    // gameRightTopHalf in the right-top corner, and value 0 shows an inside piece in all four.
    std::vector<engine::GameObject*> corner;
    // Takes the field by reference, so one call creates the object, wires it into the component
    // and, if asked, adds it to the watched list.
    auto make = [&](engine::GameObject*& field, const char* name, bool inCorner) {
        field = Obj(name);
        if (inCorner) corner.push_back(field);
    };
    const int32_t m = GetParam().mask;
    make(c->gameLeftNormal, "gameLeftNormal", m == 42);
    make(c->gameLeftTopHalf, "gameLeftTopHalf", m == 42);
    make(c->gameTopRightHalf, "gameTopRightHalf", m == 42);
    make(c->gameOutSideLeftTopCorner, "gameOutSideLeftTopCorner", m == 42);
    make(c->gameInsideLeftTopCorner, "gameInsideLeftTopCorner", m == 42);
    make(c->gameInsideLeftBottomCorner, "gameInsideLeftBottomCorner", m == 140);
    make(c->gameOutSideLeftBottomCorner, "gameOutSideLeftBottomCorner", m == 140);
    make(c->gameInsideRightTopCorner, "gameInsideRightTopCorner", m == 82);
    make(c->gameRightTopHalf, "gameRightTopHalf", m == 82);
    make(c->gameOutSideRightTopCorner, "gameOutSideRightTopCorner", m == 82);
    make(c->gameInsideRightBottomCorner, "gameInsideRightBottomCorner", m == 276);
    make(c->gameBottomLeftHalf, "gameBottomLeftHalf", m == 276);
    make(c->gameOutSideRightBottomCorner, "gameOutSideRightBottomCorner", m == 276);
    // Belongs to no corner; it is checked separately below, because initView must hide the holes
    // too.
    make(c->gameHole1, "gameHole1", false);
    c->initView(static_cast<AroundDir>(GetParam().value), AroundDir::None);
    const std::string shown = GetParam().shown;
    // Compares the full list, so a second piece in the same corner fails the test; an empty name
    // expects none.
    EXPECT_EQ(Active(corner), shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{shown});
    EXPECT_FALSE(c->gameHole1->activeSelf());
}

// The rows with an empty name fix the values that have no piece. The corners are not symmetric:
// right alone (16) shows nothing under mask 82 but gameBottomLeftHalf under 276, and bottom alone
// (4) shows nothing under 140.
INSTANTIATE_TEST_SUITE_P(
    Corners, BombWallTable,
    ::testing::Values(BombWallRow{42, 0, "gameInsideLeftTopCorner"}, BombWallRow{42, 32, "gameInsideLeftTopCorner"},
                      BombWallRow{42, 2, "gameLeftTopHalf"}, BombWallRow{42, 8, "gameTopRightHalf"},
                      BombWallRow{42, 10, "gameOutSideLeftTopCorner"}, BombWallRow{42, 42, "gameLeftNormal"},
                      BombWallRow{42, 34, ""}, BombWallRow{42, 40, ""},
                      BombWallRow{140, 0, "gameInsideLeftBottomCorner"}, BombWallRow{140, 128, "gameInsideLeftBottomCorner"},
                      BombWallRow{140, 12, "gameOutSideLeftBottomCorner"}, BombWallRow{140, 4, ""}, BombWallRow{140, 140, ""},
                      BombWallRow{82, 0, "gameInsideRightTopCorner"}, BombWallRow{82, 64, "gameInsideRightTopCorner"},
                      BombWallRow{82, 2, "gameRightTopHalf"}, BombWallRow{82, 18, "gameOutSideRightTopCorner"},
                      BombWallRow{82, 16, ""}, BombWallRow{276, 0, "gameInsideRightBottomCorner"},
                      BombWallRow{276, 256, "gameInsideRightBottomCorner"}, BombWallRow{276, 16, "gameBottomLeftHalf"},
                      BombWallRow{276, 20, "gameOutSideRightBottomCorner"}, BombWallRow{276, 276, ""}));

TEST_F(AroundComponents, BombWallHolesFollowTheLevel) {
    auto* c = root->AddComponent<BombWallViewCom>();
    c->gameHole1 = Obj("h1"), c->gameHole2 = Obj("h2"), c->gameHole3 = Obj("h3"), c->gameHole4 = Obj("h4");
    const std::vector<engine::GameObject*> holes{c->gameHole1, c->gameHole2, c->gameHole3, c->gameHole4};
    c->setLevel(1);
    EXPECT_EQ(Active(holes), std::vector<std::string>{"h4"});
    // Goes from level 1 to 4 on the same component, so the hole opened before must be closed
    // again.
    c->setLevel(4);
    EXPECT_EQ(Active(holes), std::vector<std::string>{"h1"});
    // A level outside 1 to 4 closes the open hole and opens none.
    c->setLevel(7);
    EXPECT_TRUE(Active(holes).empty());
}

// BookCaseViewCom: the four straight bits and the piece shown.
struct BookCaseRow {
    int32_t around;
    const char* shown;
};
class BookCaseTable : public AroundComponents, public ::testing::WithParamInterface<BookCaseRow> {};

TEST_P(BookCaseTable, ShowsOnePiece) {
    auto* c = root->AddComponent<BookCaseViewCom>();
    // Each assignment sets the field and also yields the pointer for the list, so the component
    // and the expectation use the same objects.
    std::vector<engine::GameObject*> all{
        c->GameSingle = Obj("GameSingle"), c->GameTransverseLeft = Obj("GameTransverseLeft"),
        c->GameTransverseMiddle = Obj("GameTransverseMiddle"), c->GameTransverseRight = Obj("GameTransverseRight"),
        c->GameVerticalTop = Obj("GameVerticalTop"), c->GameVerticalMiddle = Obj("GameVerticalMiddle"),
        c->GameVerticalBottom = Obj("GameVerticalBottom")};
    c->initView(static_cast<AroundDir>(GetParam().around), AroundDir::None);
    const std::string shown = GetParam().shown;
    EXPECT_EQ(Active(all), shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{shown});
}

// 32 | 64 has diagonals only and counts as standing alone. The pieces are named for the cell's own
// place in the row or column: a neighbour above (2) makes it the bottom. A bend (10) and all four
// sides (30) have no piece.
INSTANTIATE_TEST_SUITE_P(Pieces, BookCaseTable,
                         ::testing::Values(BookCaseRow{0, "GameSingle"}, BookCaseRow{32 | 64, "GameSingle"},
                                           BookCaseRow{2, "GameVerticalBottom"}, BookCaseRow{4, "GameVerticalTop"},
                                           BookCaseRow{6, "GameVerticalMiddle"}, BookCaseRow{8, "GameTransverseRight"},
                                           BookCaseRow{16, "GameTransverseLeft"}, BookCaseRow{24, "GameTransverseMiddle"},
                                           BookCaseRow{10, ""}, BookCaseRow{30, ""}));

TEST_F(AroundComponents, LinksAndRopesShowOnePieceEachPresentSide) {
    auto* pipes = root->AddComponent<PowerLinkViewCom>();
    std::vector<engine::GameObject*> p{pipes->topPipe = Obj("top"), pipes->bottomPipe = Obj("bottom"),
                                       pipes->leftPipe = Obj("left"), pipes->rightPipe = Obj("right")};
    // Top 2, right 16 and the left-top diagonal 32; the diagonal must add no pipe. The expected
    // names follow the order of the list.
    pipes->initView(static_cast<AroundDir>(2 | 16 | 32), AroundDir::None);
    EXPECT_EQ(Active(p), (std::vector<std::string>{"top", "right"}));

    auto* rope = root->AddComponent<BallonRopeViewCom>();
    std::vector<engine::GameObject*> r{rope->gameTopLine = Obj("topLine"), rope->gameBottomLine = Obj("bottomLine"),
                                       rope->gameLeftLine = Obj("leftLine"), rope->gameRightLine = Obj("rightLine")};
    rope->initView(AroundDir::Top_Bottom, AroundDir::None);
    EXPECT_EQ(Active(r), (std::vector<std::string>{"topLine", "bottomLine"}));

    auto* light = root->AddComponent<PowerLinkLightingCom>();
    // Puts each particle system on its own object, because the component switches whole objects on
    // and off.
    auto ps = [&](const char* name) { return Obj(name)->AddComponent<engine::ParticleSystem>(); };
    light->topLighting = ps("tl"), light->bottomLighting = ps("bl"), light->leftLighting = ps("ll"),
    light->rightLighting = ps("rl");
    light->initView(AroundDir::Left, AroundDir::None);
    EXPECT_TRUE(light->leftLighting->isPlaying());
    // A side without a neighbour has its object switched off, not just its particles stopped.
    EXPECT_FALSE(light->topLighting->gameObject()->activeSelf());
    // No SetInactive in between: this call itself has to stop the left side, and it has to switch
    // on the top object that the first call turned off.
    light->initView(AroundDir::Top, AroundDir::None);
    EXPECT_FALSE(light->leftLighting->isPlaying());
    EXPECT_FALSE(light->leftLighting->gameObject()->activeSelf());
    EXPECT_TRUE(light->topLighting->isPlaying());
}

}  // namespace around_view_four_corner_com_test
}  // namespace
}  // namespace Core
