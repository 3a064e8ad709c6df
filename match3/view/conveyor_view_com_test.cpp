/*
 * Checks the corner choice against a full table and the component's pieces, animations and effects
 * in scene tests. The table runs through setCornerSprite, so the chosen value, the sprite array
 * and the renderer flip are tested together. The effect tests register a view logic with a fake
 * factory that records requests and recycles; the last one leaves it out to see what happens
 * without a level.
 */
#include "match3/view/conveyor_view_com.h"

#include <gtest/gtest.h>

#include "match3/core/dir_utility.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/testing/component_fixture.h"
#include "match3/view/testing/fake_view_factory.h"

namespace Core {
namespace {
namespace conveyor_view_com_test {

using view_testing::ComponentTest;
using view_testing::NameOf;
using view_testing::Spr;

using namespace AroundBits;

// The corner table: sides without a neighbour, then one cell per (needFlip, needRotate)
// column in the order (0,0) (1,0) (0,1) (0,-1) (1,1) (1,-1) (-1,0) (-1,1) (-1,-1);
// a trailing "!" marks the renderer left flipped.
struct CornerRow {
    int32_t mask;
    // One cell for each entry of kColumns, in the same order.
    const char* cells[9];
};
// Read a row by column: T|L gives leftTop untouched, rightTop when flipped or turned by 1, and
// leftBottom when turned by -1. In the last three columns needFlip is -1, which neither mirrors
// nor picks a three-sided sprite, so T|B|L stays leftBottom there.
const CornerRow kCornerTable[] = {
    {T | L, {"leftTop", "rightTop", "rightTop", "leftBottom", "leftTop", "rightBottom", "leftTop", "rightTop", "leftBottom"}},
    {B | L, {"leftBottom", "rightBottom", "leftTop", "rightBottom", "rightTop", "leftBottom", "leftBottom", "leftTop", "rightBottom"}},
    {T | B | L, {"leftTopBottom!", "rightTopBottom", "leftTop", "rightBottom", "rightTop", "leftBottom", "leftBottom", "leftTop", "rightBottom"}},
    {T | R, {"rightTop", "leftTop", "rightBottom", "leftTop", "leftBottom", "rightTop", "rightTop", "rightBottom", "leftTop"}},
    {B | R, {"rightBottom", "leftBottom", "leftBottom", "rightTop", "rightBottom", "leftTop", "rightBottom", "leftBottom", "rightTop"}},
    {T | B | R, {"rightTopBottom", "leftTopBottom!", "leftBottom", "rightTop", "rightBottom", "leftTop", "rightBottom", "leftBottom", "rightTop"}},
    {T | L | R, {"rightTop", "leftTop", "rightTopBottom", "leftTopBottom!", "leftBottom", "rightTop", "rightTop", "rightBottom", "leftTop"}},
    {B | L | R, {"rightBottom", "leftBottom", "leftTopBottom!", "rightTopBottom", "rightBottom", "leftTop", "rightBottom", "leftBottom", "rightTop"}},
    {30, {"fourDir!", "fourDir", "fourDir", "fourDir!", "fourDir", "fourDir", "fourDir", "fourDir", "fourDir"}},
    {0, {"noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner"}},
    {T, {"noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner"}},
    {T | B, {"noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner"}},
    {L | R, {"noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner", "noCorner"}},
};
// Pairs of needFlip and needRotate; reordering them means reordering the cells of each row as
// well.
constexpr int32_t kColumns[9][2] = {{0, 0}, {1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 0}, {-1, 1}, {-1, -1}};

class ConveyorCornerTable : public ComponentTest, public ::testing::WithParamInterface<CornerRow> {};

TEST_P(ConveyorCornerTable, ChoosesTheSpriteAndFlip) {
    auto* c = root->AddComponent<ConveyorViewCom>();
    // Each sprite is named after its enum value, so a wrong order in the sprite array shows up as
    // a wrong name.
    c->leftTopCornerSprite = Spr("leftTop"), c->rightTopCornerSprite = Spr("rightTop");
    c->leftBottomCornerSprite = Spr("leftBottom"), c->rightBottomCornerSprite = Spr("rightBottom");
    c->leftTopBottomCornerSprite = Spr("leftTopBottom"), c->rightTopBottomCornerSprite = Spr("rightTopBottom");
    c->fourDirCornerSprite = Spr("fourDir"), c->noCornerSprite = Spr("noCorner");
    auto* r = Ren("corner");
    for (int col = 0; col < 9; ++col) {
        r->flipX = true;  // cleared first
        c->setCornerSprite(r, GetParam().mask, kColumns[col][0], kColumns[col][1]);
        // Joins the sprite name and the flip into one string, so a cell such as "leftTopBottom!"
        // checks both.
        EXPECT_EQ(NameOf(r) + (r->flipX ? "!" : ""), GetParam().cells[col]) << "column " << col;
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, ConveyorCornerTable, ::testing::ValuesIn(kCornerTable));

// The extra bit makes the comparison with 30 fail, while the T|B|L test still passes and gives the
// flipped three-sided sprite.
TEST(ConveyorCorners, AllSidesWithADiagonalAreNotTheFourSideMask) {
    EXPECT_EQ(ConveyorViewCom::ChooseCorner(30 | 64, 0, 0), (ConveyorCornerChoice{ConveyorCorner::leftTopBottom, true}));
}

class ConveyorView : public ComponentTest {
protected:
    void TearDown() override {
        // The logic a test registers is local to its body and has ended by now, so the pointer is
        // cleared before the base teardown runs.
        GameViewLogic::Instance = nullptr;
        ComponentTest::TearDown();
    }
    view_testing::FakeViewFactory factory;
};

TEST_F(ConveyorView, PiecesAnimationsAndEffects) {
    auto* c = root->AddComponent<ConveyorViewCom>();
    c->initAround(0);  // no full corner: nothing
    c->gameCorner = Obj("corner", nullptr, false);
    c->gameTopLeftHalfCorner = Obj("topLeftHalf", nullptr, false);
    c->gameRightBottomHalfCorner = Obj("rightBottomHalf", nullptr, false);
    c->initAround(0);
    c->initAround(10);
    // No case matches 7, so the active pieces stay the two from the calls before; the right bottom
    // half was never asked for.
    c->initAround(7);
    EXPECT_EQ(Active({c->gameCorner, c->gameTopLeftHalfCorner, c->gameRightBottomHalfCorner}),
              (std::vector<std::string>{"corner", "topLeftHalf"}));
    c->currSceneObject = Obj("turned");
    c->currSceneObject->transform()->SetLocalEulerAngles({0, 0, 90});
    // Kept aside because setInactive clears the field, and the rotation is checked afterwards.
    auto* turned = c->currSceneObject;
    c->setInactive();
    EXPECT_EQ(c->gameCorner, nullptr);
    EXPECT_EQ(c->currSceneObject, nullptr);
    EXPECT_NEAR(turned->transform()->localEulerAngles().z, 0, 1e-3f);
    EXPECT_FALSE(c->gameTopLeftHalfCorner->activeSelf());

    c->animEffectLeftTORight = Obj("run")->AddComponent<engine::Animation>();
    c->animEffectLeftTORight->AddClip("effect_conveyor_RtoL", 1, true);
    c->PlayAnimations();
    // Stopped behind the component's back: its flag still says playing, so the second
    // PlayAnimations returns early.
    c->animEffectLeftTORight->Stop();
    c->PlayAnimations();  // already running: not started again
    EXPECT_FALSE(c->animEffectLeftTORight->isPlaying());
    // Started directly to give the next stop something to do; the flag is still true from the
    // first PlayAnimations.
    c->animEffectLeftTORight->Play("effect_conveyor_RtoL");
    c->StopPlayAnimation(false);
    EXPECT_FALSE(c->animEffectLeftTORight->isPlaying());
    // The flag is now false, so an unforced stop returns early and leaves this animation running.
    c->animEffectLeftTORight->Play("effect_conveyor_RtoL");
    c->StopPlayAnimation(false);  // already stopped: nothing
    EXPECT_TRUE(c->animEffectLeftTORight->isPlaying());
}

TEST_F(ConveyorView, EffectsComeFromTheFactoryOnFirstUseAndGoBackOnReuse) {
    GameViewLogic logic(nullptr, &factory);
    GameViewLogic::Instance = &logic;
    auto* c = root->AddComponent<ConveyorViewCom>();
    c->setEffectActive(false);  // nothing requested yet: nothing made
    EXPECT_TRUE(factory.requests.empty());
    engine::GameObject* run = c->effectLeftTORight();
    // The second call returns the cached object, which is why 422 appears once in the requests
    // below.
    EXPECT_EQ(c->effectLeftTORight(), run);
    c->effectConveyorStart();
    EXPECT_EQ(factory.requests, (std::vector<view_testing::FakeViewFactory::Key>{{422, 0}, {421, 0}}));
    c->setEffectXY(1, 2);
    EXPECT_FLOAT_EQ(run->transform()->localPosition().y, 2.0f);
    c->setEffectActive(false);
    EXPECT_FALSE(run->activeSelf());
    c->reuse();
    // All four fields are passed on, though only the run and start effects were fetched.
    EXPECT_EQ(factory.recycles, 4);  // two empty fields are handed over too and ignored
    EXPECT_EQ(c->_effectLeftTORight, nullptr);
}

// With no view logic registered the getter finds no factory: it returns null and the running
// corner animation is stopped.
TEST_F(ConveyorView, WithoutARunningLevelEffectsStopTheBeltAndAreNotMade) {
    auto* c = root->AddComponent<ConveyorViewCom>();
    c->animEffectCorner = Obj("corner")->AddComponent<engine::Animation>();
    c->animEffectCorner->AddClip("effect_Conveyor_Corner", 1, true);
    c->PlayAnimations();
    EXPECT_EQ(c->effectCorner(), nullptr);
    EXPECT_FALSE(c->animEffectCorner->isPlaying());
    // Returns early without a factory and leaves the fields untouched.
    c->reuse();
    EXPECT_TRUE(factory.requests.empty());
}

}  // namespace conveyor_view_com_test
}  // namespace
}  // namespace Core
