#include "match3/view/jam_grow_ani_view_com.h"

#include <gtest/gtest.h>

#include "match3/core/dir_utility.h"
#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace jam_grow_ani_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

using namespace AroundBits;

// Builds a fully populated JamGrowAniViewCom, so a test only has to remove or alter what it cares
// about.
class JamGrowth : public ComponentTest {
protected:
    JamGrowAniViewCom* Make() {
        auto* c = root->AddComponent<JamGrowAniViewCom>();
        auto fill = [this](std::vector<engine::GameObject*>& list, std::vector<std::string> names) {
            // Pieces start inactive, so one that is found active later was switched on by the code
            // under test.
            for (const auto& n : names) list.push_back(Obj(n, nullptr, false));
        };
        fill(c->smallObjectList, {"small01", "small02", "small03", "small04"});
        fill(c->half1ObjectList, {"half01", "half02"});
        // Both half lists hold the same two names on different objects, which shows up a lookup
        // made in the wrong list.
        fill(c->half2ObjectList, {"half01", "half02"});
        fill(c->centerCornerList, {"center_corner01", "center_corner02", "center_corner03", "center_corner04",
                                   "center_corner05", "center_corner06", "center_corner07", "center_corner08"});
        fill(c->normalObjectList, {"normal01", "normal02", "normal03", "normal04"});
        fill(c->normalMaskObjectList, {"normalmask01", "normalmask02", "normalmask03", "normalmask04", "normalmask05"});
        fill(c->cornerObjectList, {"Corner01", "Corner02", "Corner03", "Corner04", "Corner05", "Corner06"});
        fill(c->cornerNormalObjectList, {"Coner_normal01", "Coner_normal02", "Coner_normal03", "Coner_normal04"});
        for (int i = 1; i <= 8; ++i) c->smallSprites.push_back(Spr("jam__" + std::to_string(i)));
        // Both lists share the same eight sprites, so a half piece can also be expected to show a
        // jam__ name.
        c->halfSprites = c->smallSprites;
        for (const char* n : {"center_corner_LeftUp", "center_corner_RightUp", "center_corner_LeftDown", "center_corner_RightDown"})
            c->centerCornerSprites.push_back(Spr(n));
        // Each Make call replaces this pointer, so after a second call ani is the node of the
        // newer component.
        ani = Obj("Ani");
        return c;
    }
    // A name that is not in the list counts as off, so a false result means either inactive or
    // absent.
    static bool On(const std::vector<engine::GameObject*>& list, const char* name) {
        auto* go = JamGrowAniViewCom::getObjectByName(list, name);
        return go != nullptr && go->activeSelf();
    }
    engine::GameObject* ani = nullptr;
};

// The side sets and the clip and turn they choose.
struct GrowRow {
    // An OR of AroundBits values, cast to AroundDir when passed in.
    int32_t mask;
    const char* clip;
    // Degrees; a positive turn carries the bottom side to the right.
    float turn;
};
class JamGrowthTable : public JamGrowth, public ::testing::WithParamInterface<GrowRow> {};

TEST_P(JamGrowthTable, ChoosesClipAndTurn) {
    auto* c = Make();
    c->initAround(ani, static_cast<AroundDir>(GetParam().mask));
    EXPECT_EQ(c->getAniName(), GetParam().clip);
    EXPECT_FLOAT_EQ(c->rotation, GetParam().turn);
    // The streamed errors.front() is evaluated only when the expectation fails, so it is never
    // called on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Every turned row is its clip's unturned side set rotated. Up is drawn for the bottom side: 90
// carries it to the right, 180 to the top and -90 to the left. UpLeft has no row at 0, but turning
// B | R back by 90 gives B | L, the same set as UpRight. The last row adds a diagonal to four
// sides and still expects Center without a turn.
INSTANTIATE_TEST_SUITE_P(
    Rows, JamGrowthTable,
    ::testing::Values(GrowRow{B, "Up", 0}, GrowRow{R, "Up", 90}, GrowRow{T, "Up", 180}, GrowRow{L, "Up", -90},
                      GrowRow{L | R, "Middle", 0}, GrowRow{T | B, "Middle", 90}, GrowRow{B | L, "UpRight", 0},
                      GrowRow{T | R, "UpRight", 180}, GrowRow{T | L, "UpLeft", -90}, GrowRow{B | R, "UpLeft", 90},
                      GrowRow{B | L | R, "concave_updown", 0}, GrowRow{T | L | R, "concave_updown", 180},
                      GrowRow{T | B | L, "concave_leftright", -90}, GrowRow{T | B | R, "concave_leftright", 90},
                      GrowRow{T | B | L | R | LT, "Center", 0}));

TEST_F(JamGrowth, DiagonalsAloneChangeOnlyTheMask) {
    auto* c = Make();
    // Values that init would not produce for this mask, so a kept name and a reset rotation can be
    // told apart from untouched defaults.
    c->aniName = "old";
    c->rotation = 45;
    c->initAround(ani, static_cast<AroundDir>(LT | RB));
    EXPECT_EQ(c->aniName, "old");
    EXPECT_FLOAT_EQ(c->rotation, 0.0f);
    EXPECT_EQ(c->aroundDir, static_cast<AroundDir>(LT | RB));
}

TEST_F(JamGrowth, CornerPiecesFollowTheDiagonals) {
    auto* c = Make();
    // Bottom and left choose the clip, while the diagonal opposite them decides which corner
    // pieces show.
    c->initAround(ani, static_cast<AroundDir>(B | L | RT));
    EXPECT_EQ(c->getAniName(), "UpRight");
    EXPECT_TRUE(On(c->centerCornerList, "center_corner02"));
    EXPECT_FALSE(On(c->normalObjectList, "normal01"));
    EXPECT_FALSE(On(c->normalObjectList, "normal02"));
    EXPECT_FALSE(On(c->cornerObjectList, "Corner05"));
    // Sprites are turned back against the node's turn.
    auto* c2 = Make();
    // Top and right give a half turn, so the sprite assigned is the one that looks right after 180
    // degrees: LeftDown stands where RightUp would be seen.
    c2->initAround(ani, static_cast<AroundDir>(T | R));
    EXPECT_EQ(NameOf(JamGrowAniViewCom::getObjectByName(c2->centerCornerList, "center_corner01")->GetComponent<engine::SpriteRenderer>()),
              "center_corner_LeftDown");
    EXPECT_EQ(NameOf(JamGrowAniViewCom::getObjectByName(c2->centerCornerList, "center_corner02")->GetComponent<engine::SpriteRenderer>()),
              "center_corner_LeftDown");
    // Shows that the turn reaches the node itself and not just the rotation field; the tolerance
    // covers converting the angle to a quaternion and back.
    EXPECT_NEAR(ani->transform()->localEulerAngles().z, 180, 1e-3f);
}

TEST_F(JamGrowth, ConcaveRowsSetOnlyTheFirstSecondHalf) {
    auto* c = Make();
    auto* secondHalf02 = c->half2ObjectList[1]->GetComponent<engine::SpriteRenderer>();
    // A marker sprite: if init wrote to the second half piece, this name would be gone.
    secondHalf02->sprite = Spr("earlier");
    c->initAround(ani, static_cast<AroundDir>(B | L | R));
    EXPECT_EQ(NameOf(c->half2ObjectList[0]->GetComponent<engine::SpriteRenderer>()), "jam__2");
    EXPECT_EQ(NameOf(secondHalf02), "earlier");
}

TEST_F(JamGrowth, AMissingPieceStopsTheRowWithAnError) {
    auto* c = Make();
    // Make adds Corner06 last, so pop_back removes exactly that piece.
    c->cornerObjectList.pop_back();  // no Corner06
    c->initAround(ani, AroundDir::Bottom);
    // One error and no more, and the clip name is already set although the row did not finish.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(c->getAniName(), "Up");
}

// The three calls share one component, so each starts from the clip and sprites the one before it
// left.
TEST_F(JamGrowth, RichJamTurnsOnlyWhenItMust) {
    auto* c = root->AddComponent<RichJamGrowAniViewCom>();
    c->richJamAni = Obj("node")->transform();
    c->left = Ren("l"), c->right = Ren("r"), c->top = Ren("t"), c->bottom = Ren("b");
    for (int i = 0; i < 8; ++i) c->coverSprite[static_cast<size_t>(i)] = Spr("cover" + std::to_string(i));
    c->InitAround(AroundDir::FourDir, AroundDir::Top);
    EXPECT_EQ(c->animatorName(), "RichJam_CenterUpDown");
    EXPECT_EQ(c->_rotation, 180);
    // After the half turn the bottom renderer faces up, so it carries index 5, UpConner.
    EXPECT_EQ(NameOf(c->bottom), "cover5");
    c->InitAround(AroundDir::Left, AroundDir::Left_Top);  // not a side: clip kept
    EXPECT_EQ(c->animatorName(), "RichJam_CenterUpDown");
    // Index 6 is Right. The renderer holds this sprite although only the left one is active, as
    // the next check shows.
    EXPECT_EQ(NameOf(c->right), "cover6");
    EXPECT_EQ(Active({c->left->gameObject(), c->right->gameObject(), c->top->gameObject(), c->bottom->gameObject()}),
              std::vector<std::string>{"l"});
    c->InitAround(static_cast<AroundDir>(B | L), AroundDir::None);
    EXPECT_EQ(c->animatorName(), "RichJam_RightUp");
}

// Only five of the piece pointers are assigned; the others stay null through both calls.
TEST_F(JamGrowth, EdgeAndCornerSwitches) {
    auto* c = root->AddComponent<JamGrowViewCom>();
    c->gameToTop = Obj("toTop"), c->gameTopClipLeftAndRight = Obj("topClip"), c->gameLeftTop = Obj("leftTop");
    c->gameRightBottom = Obj("rightBottom"), c->gameLeftLeftTop = Obj("leftLeftTop");
    const std::vector<engine::GameObject*> all{c->gameToTop, c->gameTopClipLeftAndRight, c->gameLeftTop, c->gameRightBottom,
                                               c->gameLeftLeftTop};
    c->initAround(static_cast<AroundDir>(T | L | R), AroundDir::Top);
    // With left and right both present, the top edge uses the clipped piece instead of toTop.
    EXPECT_EQ(Active(all), (std::vector<std::string>{"topClip", "leftTop"}));
    c->initAround(static_cast<AroundDir>(L | LT | B | R), AroundDir::Right_Top);  // omits the left-bottom corner
    // The pieces from the first call are off again, so a new call does not add to the earlier
    // result.
    EXPECT_EQ(Active(all), (std::vector<std::string>{"rightBottom", "leftLeftTop"}));

    auto* corner = root->AddComponent<JamGrowCornerViewCom>();
    corner->rightBottomCornerList = {Obj("rb", nullptr, false)};
    corner->setCornerActive(3, true);
    // Index 4 is one past the last list; the piece switched on just before must stay on.
    corner->setCornerActive(4, false);
    EXPECT_TRUE(corner->rightBottomCornerList[0]->activeSelf());
    corner->halfObjects = {Obj("h1"), Obj("h2")};
    corner->sprites = {Spr("a"), Spr("b")};
    // The names are given in the reverse order of the sprites list, so the check on h1 passes only
    // if sprites are found by name and not by position.
    corner->setHalfObjectsSprite("b", "a", engine::Quaternion::Euler({0, 0, 90}));
    EXPECT_EQ(NameOf(corner->halfObjects[0]->GetComponent<engine::SpriteRenderer>()), "b");
    // Read from the second object, to show that the rotation is applied to more than the first of
    // the pair.
    EXPECT_NEAR(corner->halfObjects[1]->transform()->localEulerAngles().z, 90, 1e-3f);
}

}  // namespace jam_grow_ani_view_com_test
}  // namespace
}  // namespace Core
