/*
 * Checks which angle, sprite or child object each path component picks, using scene objects from
 * the ComponentTest fixture. Sprites carry distinct names, so an expectation compares a name and a
 * wrong choice shows up as text. The conveyor tests run their rows on one component, so a row also
 * has to replace what the row before left behind. The candy cane and line tables are parameterized
 * and build a new component for each row. The remaining tests are sequences in which the result
 * depends on earlier calls.
 */
#include "match3/view/all_dir_rotation_view_com.h"

#include <gtest/gtest.h>

#include "match3/core/dir_utility.h"
#include "match3/core/view_databases.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace all_dir_rotation_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

class PathPieces : public ComponentTest {};

// Gives the z angle in signed form: a reading of 270 becomes 270 - 360 = -90. The cut lies at
// 180.5 rather than 180 so that a half turn read back slightly above 180 stays positive.
float Z(engine::Transform* t) {
    float z = t->localEulerAngles().z;
    return z > 180.5f ? z - 360.0f : z;
}

TEST_F(PathPieces, ConveyorRotationPicksStartEndOrPlainTriples) {
    auto* c = root->AddComponent<ConveyorDirRotationViewCom>();
    // Each field gets its own angle, so the value read back tells which one was used.
    c->start_left = {0, 0, 10}, c->end_left = {0, 0, 20}, c->left = {0, 0, 30}, c->top_right = {0, 0, 40};
    const struct {
        Dir dir;
        int32_t flag;
        float z;
    } rows[] = {{Dir::Left, 0, 10}, {Dir::Left, 1, 20}, {Dir::Left, -1, 30}, {Dir::Left, 7, 30},
                {Dir::Top_Right, 0, 40}, {Dir::Top_Right, -1, 40}, {static_cast<Dir>(5), 0, 0}, {Dir::Bottom, 0, 180}};
    // The row with direction 5 follows one that left the angle at 40 and expects 0, so an
    // unmatched direction must reset the turn instead of keeping the last one.
    for (const auto& r : rows) {
        c->Set(r.dir, r.flag);
        // The sign is dropped so that a half turn passes as 180 or -180; the table therefore holds
        // no negative angles.
        EXPECT_NEAR(std::abs(Z(c->transform())), r.z, 1e-3f) << static_cast<int>(r.dir) << " " << r.flag;
    }
}

TEST_F(PathPieces, ConveyorSpriteSharesOneSpriteForFirstAndLast) {
    auto* c = root->AddComponent<ConveyorDirViewCom>();
    c->target = Ren("t");
    c->rotate = Spr("rotate"), c->normal = Spr("normal"), c->start_normal = Spr("start");
    const struct {
        Dir dir;
        int32_t flag;
        const char* shown;
    } rows[] = {{Dir::Bottom, 0, "start"}, {Dir::Bottom, 1, "start"}, {Dir::Bottom, -1, "normal"},
                {Dir::Left_Top, 0, "rotate"}, {Dir::None, -1, "rotate"}};
    // The flag matters for straight directions only: Left_Top with flag 0 is a first piece, yet it
    // shows the corner sprite.
    for (const auto& r : rows) {
        c->Set(r.dir, r.flag);
        EXPECT_EQ(NameOf(c->target), r.shown);
    }
}

TEST_F(PathPieces, AllDirRotationTurnsByDirectionBeforeAndAfterStart) {
    auto* go = Obj("dir");
    auto* c = go->AddComponent<AllDirRotationViewCom>();
    c->right_top = {0, 0, 45};
    // Set before the component has started must only keep the direction; the angle stays 0 until a
    // frame has run.
    c->Set(Dir::Right_Top);
    EXPECT_NEAR(Z(go->transform()), 0, 1e-3f);
    // The first frame starts the component, which then applies the kept direction. From here on
    // Set turns the object at once.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_NEAR(Z(go->transform()), 45, 1e-3f);
    c->Set(Dir::Left);
    EXPECT_NEAR(Z(go->transform()), -90, 1e-3f);
    // A direction without an angle turns the piece back to 0 from -90.
    c->Set(static_cast<Dir>(99));
    EXPECT_NEAR(Z(go->transform()), 0, 1e-3f);
}

// Candy cane: neighbours kept, start and end flags, direction, then the cane and decor sprites.
struct CaneRow {
    int32_t around;
    bool isStart, isEnd;
    Dir dir;
    const char *cane, *decor;
};
class CandyCaneTable : public PathPieces, public ::testing::WithParamInterface<CaneRow> {};

TEST_P(CandyCaneTable, ChoosesCaneAndDecor) {
    auto* c = root->AddComponent<CandyCaneAroundViewCom>();
    c->candyCaneGo = Ren("cane"), c->decorGo = Ren("decor");
    // The old names mark a renderer that initView leaves alone; a row that expects "old" or
    // "oldDecor" states that no sprite is assigned there.
    c->candyCaneGo->sprite = Spr("old"), c->decorGo->sprite = Spr("oldDecor");
    // Every sprite is named after its field, so the rows can name the expected field directly.
    for (auto [field, name] : std::vector<std::pair<SpritePtr*, const char*>>{
             {&c->mid, "mid"}, {&c->fromSideMid, "fromSideMid"}, {&c->toSideMid, "toSideMid"},
             {&c->twoSidesMid, "twoSidesMid"}, {&c->top, "top"}, {&c->oneSideTop, "oneSideTop"}, {&c->bot, "bot"},
             {&c->oneSideBot, "oneSideBot"}, {&c->corner, "corner"}, {&c->fromSideCorner, "fromSideCorner"},
             {&c->toSideCorner, "toSideCorner"}, {&c->twoSidesCorner, "twoSidesCorner"}, {&c->midDecor, "midDecor"},
             {&c->botDecor, "botDecor"}, {&c->cornerDecor, "cornerDecor"}})
        *field = Spr(name);
    c->rotateTransform = Obj("rot")->transform();
    // The other rotation fields stay zero, so a reading of 33 can only come from this one.
    c->rightToLeftRotation = {0, 0, 33};
    ViewDatabases d;
    d.AddValue(ViewDatabasesKey::candyCanefirstLevelAroundClip, GetParam().around | 32);  // diagonals are ignored
    // 30 is 2 + 4 + 8 + 16, all four straight sides, while no row keeps more than three. The
    // expected sprites thus depend on the first-level entry being the one that is read.
    d.AddValue(ViewDatabasesKey::candyCanesecondLevelAroundClip, 30);
    d.AddValue(ViewDatabasesKey::isStart, GetParam().isStart);
    d.AddValue(ViewDatabasesKey::isEnd, GetParam().isEnd);
    d.AddValue(ViewDatabasesKey::candyCaneDir, GetParam().dir);
    c->initView(d);
    EXPECT_EQ(NameOf(c->candyCaneGo), GetParam().cane);
    EXPECT_EQ(NameOf(c->decorGo), GetParam().decor);
    // This also holds for the Left rows that keep the old cane sprite, so the turn follows the
    // direction even when the neighbours match no sprite.
    if (GetParam().dir == Dir::Left) {
        EXPECT_NEAR(Z(c->rotateTransform), 33, 1e-3f);
    }
}

using namespace AroundBits;
// With no neighbour kept, a start shows oneSideBot and an end oneSideTop; keeping R for Dir::Left
// turns these into bot and top, and start wins when both flags are set. Two kept neighbours decide
// the shape by themselves: T with B gives mid even at a start heading Left, and T with L gives
// corner for Dir::Top. A single neighbour off the path, such as T for Dir::Left, leaves the old
// cane but still sets the decor.
INSTANTIATE_TEST_SUITE_P(
    Rows, CandyCaneTable,
    ::testing::Values(CaneRow{0, true, false, Dir::Left, "oneSideBot", "botDecor"},
                      CaneRow{0, false, true, Dir::Left, "oneSideTop", "midDecor"},
                      CaneRow{0, false, false, Dir::Left, "twoSidesMid", "mid"},
                      CaneRow{0, false, false, Dir::None, "old", "oldDecor"},
                      CaneRow{0, false, false, Dir::Top_Left, "twoSidesCorner", "cornerDecor"},
                      CaneRow{R, true, true, Dir::Left, "bot", "botDecor"},
                      CaneRow{R, false, true, Dir::Left, "top", "midDecor"},
                      CaneRow{R, false, false, Dir::Left, "toSideMid", "midDecor"},
                      CaneRow{L, false, false, Dir::Left, "fromSideMid", "midDecor"},
                      CaneRow{T, false, false, Dir::Left, "old", "midDecor"},
                      CaneRow{B, false, false, Dir::Top_Left, "fromSideCorner", "cornerDecor"},
                      CaneRow{L, false, false, Dir::Right_Bottom, "toSideCorner", "cornerDecor"},
                      CaneRow{R, false, false, Dir::Top_Right, "fromSideCorner", "cornerDecor"},
                      CaneRow{L, false, false, Dir::Bottom_Left, "fromSideCorner", "cornerDecor"},
                      CaneRow{R, false, false, Dir::Left_Top, "toSideCorner", "cornerDecor"},
                      CaneRow{T, false, false, static_cast<Dir>(9), "old", "oldDecor"},
                      CaneRow{T | B, true, false, Dir::Left, "mid", "midDecor"},
                      CaneRow{L | R, false, false, Dir::Top, "mid", "midDecor"},
                      CaneRow{T | L, false, false, Dir::Top, "corner", "cornerDecor"},
                      CaneRow{T | B | L, false, false, Dir::Left, "old", "oldDecor"}));

// Cat line: previous, current, next; the object shown, its sprite and flip, and its turn.
struct CatRow {
    RowCol prev, cur, next;
    const char* go;
    const char* sprite;
    bool flip;
    float z;
};
class CatLineTable : public PathPieces, public ::testing::WithParamInterface<CatRow> {};

TEST_P(CatLineTable, ChoosesThePiece) {
    auto* c = root->AddComponent<CatLineViewCom>();
    c->lineGo = Obj("line"), c->lineToLeftGo = Obj("toLeft"), c->lineToRightGo = Obj("toRight");
    // The letter tells which list a sprite came from and the digit its index.
    c->lines = {Spr("l0"), Spr("l1"), Spr("l2"), Spr("l3")};
    c->otherLines = {Spr("o0"), Spr("o1"), Spr("o2"), Spr("o3")};
    c->lineCorners = {Spr("c0"), Spr("c1"), Spr("c2"), Spr("c3")};
    c->init();
    c->setSceneObject(GetParam().prev, GetParam().cur, GetParam().next, 0);
    // A fatal check, because the lines below dereference the chosen object.
    ASSERT_NE(c->getCurrentGo(), nullptr);
    EXPECT_EQ(c->getCurrentGo()->name(), GetParam().go);
    EXPECT_TRUE(c->getCurrentGo()->activeSelf());
    auto* r = c->getCurrentGo()->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(NameOf(r), GetParam().sprite);
    EXPECT_EQ(r->flipY, GetParam().flip);
    EXPECT_NEAR(Z(c->getCurrentGo()->transform()), GetParam().z, 1e-3f);
}

// Straight lines differ only by the turn, 0 for vertical and 90 for horizontal. At a corner the
// neighbour in the same row picks toLeft or toRight, and flipY is set when the other neighbour
// lies above. Path order does not matter: (2, 1) to (1, 0) and (1, 0) to (2, 1), both through (1,
// 1), give the same unflipped toLeft piece.
INSTANTIATE_TEST_SUITE_P(
    Rows, CatLineTable,
    ::testing::Values(CatRow{{2, 1}, {1, 1}, {0, 1}, "line", "l0", false, 0}, CatRow{{1, 2}, {1, 1}, {1, 0}, "line", "l0", false, 90},
                      CatRow{{2, 1}, {1, 1}, {1, 0}, "toLeft", "c0", false, 0},
                      CatRow{{2, 1}, {1, 1}, {1, 2}, "toRight", "c0", false, 0},
                      CatRow{{1, 0}, {1, 1}, {0, 1}, "toLeft", "c0", true, 0},
                      CatRow{{1, 0}, {1, 1}, {2, 1}, "toLeft", "c0", false, 0},
                      CatRow{{0, 1}, {1, 1}, {1, 2}, "toRight", "c0", true, 0},
                      CatRow{{0, 1}, {1, 1}, {1, 0}, "toLeft", "c0", true, 0},
                      CatRow{{1, 2}, {1, 1}, {2, 1}, "toRight", "c0", false, 0},
                      CatRow{{1, 2}, {1, 1}, {0, 1}, "toRight", "c0", true, 0}));

TEST_F(PathPieces, CatLineGlowUsesTheKeptSprite) {
    auto* c = root->AddComponent<CatLineViewCom>();
    c->lineGo = Obj("line");
    c->lines = {Spr("l0"), Spr("l1"), Spr("l2"), Spr("l3")};
    // A straight line needs neither the corner objects nor init, so both are left out here.
    c->setSceneObject({2, 1}, {1, 1}, {0, 1}, 2);
    // For sprite index 2 the half glow shows the next entry, lines[3].
    c->setLineGlow(static_cast<int32_t>(GlowState::halfGlow));
    EXPECT_EQ(NameOf(c->lineGo->GetComponent<engine::SpriteRenderer>()), "l3");
    // Glow index 0 shows lines[1], not the lines[2] that matches the index passed to
    // setSceneObject.
    c->setLineGlow(0);
    EXPECT_EQ(NameOf(c->lineGo->GetComponent<engine::SpriteRenderer>()), "l1");
    EXPECT_TRUE(CatLineViewCom::isToUp({5, 1}, {0, 1}));
    // The target column is further left, but the row changes too, so the step does not count as
    // left.
    EXPECT_FALSE(CatLineViewCom::isToLeft({5, 1}, {4, 0}));
}

}  // namespace all_dir_rotation_view_com_test
}  // namespace
}  // namespace Core
