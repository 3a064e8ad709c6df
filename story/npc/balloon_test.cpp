// Balloon layout: the allowed area, the text balloon's offset, width and stem,
// and where the thought and expression kinds put body and stem.

#include "story/npc/balloon.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/testing/ui_fixture.h"
#include "engine/text_generator.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "story/npc/balloon_geometry.h"
#include "storyworld/camera/base_camera_controller.h"

namespace story {
namespace {
namespace balloon_test {

using engine::Vector2;

// Checks StemFor as a pure function: `pos` is where the body was wanted, `handle` where it ended
// up. The stem tends to stay at the wanted place and is held within the body's width, and it turns
// round when the body has moved far enough.
TEST(BalloonText, StemFollowsWhereTheBodyWasPushed) {
    // Body 200 x 100 wanted at x 500; stemYOffset as a 100-high body gets it.
    const Vector2 size{200, 100};
    // Comes to -45.2, so an upright stem under a body at y 300 sits at 254.8.
    const float yOff = 4.8f - 50;
    struct Case {
        const char* what;
        // With a width of 200 the stem keeps 28 from a body edge. A body left at 500 has its stem
        // at 500 - 100 + 28 = 428. Pushed to 450 the stem still stays at 428; pushed to 350 it
        // turns and sits 45 further left, at 383. Pushed to 310 that 383 would pass the right-hand
        // limit of 310 + 100 - 28 = 382, so 382 wins.
        Vector2 pos, handle;
        bool showLeft;
        float x, facing, vertical;
    } cases[] = {
        {"pushed right", {500, 300}, {520, 300}, false, 520 - 100 + 28, 1, 1},
        {"not pushed", {500, 300}, {500, 300}, false, 500 - 100 + 28, 1, 1},
        {"not pushed, left", {500, 300}, {500, 300}, true, 500 + 100 - 28, -1, 1},
        {"pushed left by 50", {500, 300}, {450, 300}, false, 428, 1, 1},
        {"pushed left by 150", {500, 300}, {350, 300}, false, 428 - 45, -1, 1},
        {"pushed left by 190: held inside", {500, 300}, {310, 300}, false, 310 + 100 - 28, -1, 1},
        {"pushed left past its width", {500, 300}, {250, 300}, false, 250 + 100 - 28, -1, 1},
        {"pushed down by 0.6 of its height", {500, 300}, {500, 240}, false, 428, 1, 1},
        {"pushed down by 0.7 of its height", {500, 300}, {500, 230}, false, 428, 1, -1},
    };
    for (const Case& c : cases) {
        const BalloonStem s = BalloonText::StemFor(c.pos, c.handle, size, yOff, c.showLeft);
        EXPECT_FLOAT_EQ(s.position.x, c.x) << c.what;
        EXPECT_FLOAT_EQ(s.scale.x, c.facing) << c.what;
        EXPECT_FLOAT_EQ(s.scale.y, c.vertical) << c.what;
        // A stem flipped upside down moves to the other side of the body: for the handle at y 230
        // it is expected at 230 + 45.2 = 275.2.
        EXPECT_FLOAT_EQ(s.position.y, c.vertical < 0 ? c.handle.y - yOff : c.handle.y + yOff) << c.what;
    }
    // Half the body is added to the offset, giving 10 + 100 = 110 and 20 + 50 = 70. Showing on the
    // left negates x as a whole, the offset included, and leaves y alone.
    const Vector2 right = BalloonText::TextOffset({10, 20}, size, false);
    const Vector2 left = BalloonText::TextOffset({10, 20}, size, true);
    EXPECT_FLOAT_EQ(right.x, 110);
    EXPECT_FLOAT_EQ(left.x, -110);
    EXPECT_FLOAT_EQ(right.y, 70);
    EXPECT_FLOAT_EQ(left.y, 70);
}

// One name has its own offset and stem rule; "Eff_heart" stands for the other look.
TEST(BalloonExpression, OffsetsAndStemsOfTheTwoLooks) {
    EXPECT_FLOAT_EQ(BalloonExpression::OffsetFor("Eff_head_luanma").x, 40);
    EXPECT_FLOAT_EQ(BalloonExpression::OffsetFor("Eff_head_luanma").y, 40);
    EXPECT_FLOAT_EQ(BalloonExpression::OffsetFor("Eff_heart").y, 75);
    const Vector2 head{300, 600};
    // The first look expects a fixed stem x that does not depend on the head at 300.
    const Vector2 luanma = BalloonExpression::StemFor("Eff_head_luanma", head + Vector2{40, 40}, head);
    EXPECT_FLOAT_EQ(luanma.x, -80.f / 3);
    // Here the stem lies halfway between head and body: from 300 and 375 comes 337.5, from 600 and
    // 675 comes 637.5.
    const Vector2 mid = BalloonExpression::StemFor("Eff_heart", head + Vector2{75, 75}, head);
    EXPECT_FLOAT_EQ(mid.x, 337.5f);
    EXPECT_FLOAT_EQ(mid.y, 637.5f);
    const Vector2 thought = BalloonSprite::StemFor({300, 830}, head);
    EXPECT_FLOAT_EQ(thought.y, 730 + 100.f / 5);
}

// Covers the three area steps on their own, without a canvas: widen the authored points, shrink
// them by the body, then keep a position inside the result.
TEST(BalloonBase, AreaWidensFromTheReferenceWidthAndShrinksByTheBody) {
    const std::vector<Vector2> authored{{-100, -50}, {-100, 50}, {-300, 50}, {-300, 400},
                                        {300, 400},  {300, 50},  {100, 50},  {100, -50}};
    // The outer points move by half the extra width, (2160 - 1920) / 2 = 120, while the inner ones
    // are multiplied by 1.125. Heights stay as authored.
    const auto wide = BalloonBase::AdaptPoly(authored, 2160, 1920);
    EXPECT_FLOAT_EQ(wide[0].x, -112.5f);  // scaled by 2160 / 1920
    EXPECT_FLOAT_EQ(wide[7].x, 112.5f);
    EXPECT_FLOAT_EQ(wide[2].x, -420);  // moved out by 120
    EXPECT_FLOAT_EQ(wide[4].x, 420);
    EXPECT_FLOAT_EQ(wide[3].y, 400);
    EXPECT_EQ(BalloonBase::AdaptPoly(authored, 2160, 0)[2].x, -300) << "no scaler: as authored";
    // Each point moves inwards by 2 and 3 and is then shifted by 100: the left one goes to -10 + 2
    // + 100 = 92, the right one to 10 - 2 + 100 = 108. The lower point rises by 3 and the upper
    // one drops by 3.
    const auto shrunk = BalloonBase::ShrinkPoly(std::vector<Vector2>{{-10, 0}, {10, 5}}, {2, 3}, {100, 100});
    EXPECT_FLOAT_EQ(shrunk[0].x, 92);
    EXPECT_FLOAT_EQ(shrunk[0].y, 103);
    EXPECT_FLOAT_EQ(shrunk[1].x, 108);
    EXPECT_FLOAT_EQ(shrunk[1].y, 102);
    const std::vector<Vector2> box{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // A position already inside is returned as it is; one outside, at x 25, comes back on the edge
    // at x 10.
    EXPECT_FLOAT_EQ(BalloonBase::KeepInArea(box, {5, 5}, {7, 7}).x, 7);
    EXPECT_FLOAT_EQ(BalloonBase::KeepInArea(box, {5, 5}, {25, 5}).x, 10);
}

// Builds a complete text balloon by hand on a 1920 x 1080 area, with a camera and a character at
// the world origin, so that layout can be checked against computed positions.
class BalloonTextTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Narrower than the 1920 of the balloon's own rect, so that widening has a visible effect.
        canvas->GetComponent<engine::CanvasScaler>()->referenceResolution = {1600, 900};
        auto* cam = engine::GameObject::Create("Camera");
        // The tag is what lets Camera::main() find this camera.
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->transform()->SetPosition({0, 0, -10});
        engine::GameObject* mid = AddUI(canvas, "Layer", {}, {0, 0}, false);
        engine::GameObject* inner = AddUI(mid, "Balloons", {}, {0, 0}, false);
        balloonObject = AddUI(inner, "Balloon", {}, {0, 0}, false);
        auto* rect = balloonObject->GetComponent<engine::RectTransform>();
        rect->sizeDelta = {1920, 1080};
        balloonObject->AddComponent<engine::PolygonCollider2D>()->SetPath(0, authored);
        balloon = balloonObject->AddComponent<BalloonText>();
        balloon->main = AddUI(balloonObject, "Body", {}, {10, 10})->GetComponent<engine::RectTransform>();
        // Anchored to the lower left corner, so anchoredPosition counts from there and can be
        // compared with viewport fractions times 1920 and 1080. The stem is set up the same way.
        balloon->main->anchorMin = balloon->main->anchorMax = {0, 0};
        balloon->stem = AddUI(balloonObject, "Stem", {}, {10, 10})->GetComponent<engine::RectTransform>();
        balloon->stem->anchorMin = balloon->stem->anchorMax = {0, 0};
        auto* textObject = AddUI(balloon->main->gameObject(), "Text", {}, {10, 10}, false);
        balloon->text = textObject->AddComponent<engine::Text>();
        balloon->commonImage = AddUI(balloonObject, "Common", {}, {1, 1})->GetComponent<engine::Image>();
        balloon->shockImage = AddUI(balloonObject, "Shock", {}, {1, 1})->GetComponent<engine::Image>();
        npc = engine::GameObject::Create("Npc");
    }
    void TearDown() override {
        engine::Tweening::KillAll();
        UITest::TearDown();
    }
    // Reads the Image on the object itself, so it suits only parts that were created with one.
    float Alpha(engine::RectTransform* r) { return r->gameObject()->GetComponent<engine::Image>()->color.a; }

    // A narrow column, 200 wide, topped by a bar 600 wide, in coordinates around the centre.
    const std::vector<Vector2> authored{{-100, -500}, {-100, 500}, {-300, 500}, {-300, 540},
                                        {300, 540},   {300, 500},  {100, 500},  {100, -500}};
    engine::GameObject* balloonObject = nullptr;
    BalloonText* balloon = nullptr;
    engine::GameObject* npc = nullptr;
};

// Talking twice must give the same area. If the second talk started from the already widened
// points, the outer x would go from -460 to -620 and the inner one from -120 to -144.
TEST_F(BalloonTextTest, AreaIsAdaptedFromTheAuthoredPointsOnEveryTalk) {
    balloon->talk("Hi", npc->transform(), {20, 30}, 2, false, false);
    const std::vector<Vector2> first = balloonObject->GetComponent<engine::PolygonCollider2D>()->points();
    EXPECT_FLOAT_EQ(first[2].x, -300 - (1920.f / 2 - 800));
    EXPECT_FLOAT_EQ(first[0].x, -100 * 1920.f / 1600);
    const std::vector<Vector2> area = balloon->poly();
    balloon->talk("Hi", npc->transform(), {20, 30}, 2, false, false);
    const std::vector<Vector2> second = balloonObject->GetComponent<engine::PolygonCollider2D>()->points();
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_FLOAT_EQ(first[i].x, second[i].x) << i;
    EXPECT_FLOAT_EQ(balloon->poly()[3].x, area[3].x);
}

// Covers both width paths: a long line needs a frame before it can be measured, a short one is
// sized at once.
TEST_F(BalloonTextTest, ALongLineWaitsHiddenOneFrameThenTakesItsWrappedSpanPlus32) {
    const std::string longLine(60, 'a');
    balloon->talk(longLine, npc->transform(), {}, 2, false, false);
    EXPECT_TRUE(balloon->waitingForWidth());
    // While waiting, the body has the full wrapping width, and body and text are transparent so
    // the provisional size is not seen.
    EXPECT_FLOAT_EQ(balloon->main->sizeDelta.x, 350);
    EXPECT_FLOAT_EQ(Alpha(balloon->main), 0);
    EXPECT_FLOAT_EQ(balloon->text->color.a, 0);
    Frame();
    EXPECT_FALSE(balloon->waitingForWidth());
    engine::TextGenerator g;
    // Repeats the measurement independently with the same wrapping width of 350; the huge height
    // keeps the text from being cut off.
    g.Populate(longLine, balloon->text->GetGenerationSettings({350, 1e6f}));
    float lo = 1e9f, hi = -1e9f;
    for (const auto& c : g.characters()) lo = std::min(lo, c.cursorPos.x), hi = std::max(hi, c.cursorPos.x);
    // Without a real line break the test would not reach the wrapped case at all.
    ASSERT_GT(g.lineCount(), 1);
    // The span is brought back from generator units by 1080 / 750 = 1.44 before the padding is
    // added: a span of 288 would give 200 + 32 = 232.
    EXPECT_FLOAT_EQ(balloon->main->sizeDelta.x, (hi - lo) / (1080.f / 750) + 32);
    EXPECT_FLOAT_EQ(Alpha(balloon->main), 1);

    balloon->talk("Short", npc->transform(), {}, 2, false, true);
    EXPECT_FALSE(balloon->waitingForWidth());
    EXPECT_LT(balloon->main->sizeDelta.x, 350);
    EXPECT_FALSE(balloon->stem->gameObject()->activeSelf()) << "a shocked balloon has no stem";
}

TEST_F(BalloonTextTest, BodyFollowsTheHeadPointAndStaysInsideTheArea) {
    balloon->talk("Hi", npc->transform(), {20, 30}, 2, false, false);
    Frame();
    // The size depends on the font, so it is read back rather than assumed.
    const Vector2 size = balloon->main->sizeDelta;
    const Vector2 pos = balloon->main->anchoredPosition;
    // The character at the world origin sits at the canvas centre; its head 1.5 up.
    auto* cam = engine::Camera::main();
    const engine::Vector3 vp = cam->WorldToViewportPoint({0, 1.5f, 0});
    // The head's viewport fraction is scaled to the area, then the offset and half the body are
    // added, which puts the body's lower left corner at the offset point.
    EXPECT_FLOAT_EQ(pos.x, vp.x * 1920 + 20 + size.x / 2);
    EXPECT_FLOAT_EQ(pos.y, vp.y * 1080 + 30 + size.y / 2);
    EXPECT_TRUE(BalloonGeometry::Pnpoly(balloon->poly(), pos));

    // Only the character moves and there is no new talk, so the balloon has to follow it frame by
    // frame.
    npc->transform()->SetPosition({1000, 0, 0});  // far off to the right
    Frame();
    const Vector2 held = balloon->main->anchoredPosition;
    EXPECT_LT(held.x, 1920);
    EXPECT_GT(balloon->stem->transform()->localScale().x, -2);
}

TEST_F(BalloonTextTest, OffsetGrowsWithTheCameraZoomWhenAControllerWasThereAtTalk) {
    auto* controllerObject = engine::GameObject::Create("CameraController");
    auto* controller = controllerObject->AddComponent<storyworld::BaseCameraController>();
    ASSERT_EQ(storyworld::BaseCameraController::Root(), controller);
    controller->DefaultSize = 6;
    // The zoom is 6 / 3 = 2, so the offset {20, 30} is expected as {40, 60}; half the body size is
    // added unscaled.
    controller->setOrthographicSize(3);  // zoomed in twice
    // Taken after the size change, since the zoom also alters where the head appears in the
    // viewport.
    const engine::Vector3 vp = engine::Camera::main()->WorldToViewportPoint({0, 1.5f, 0});
    balloon->talk("Hi", npc->transform(), {20, 30}, 2, false, false);
    Frame();
    const Vector2 size = balloon->main->sizeDelta;
    EXPECT_FLOAT_EQ(balloon->main->anchoredPosition.x, vp.x * 1920 + 40 + size.x / 2);
    EXPECT_FLOAT_EQ(balloon->main->anchoredPosition.y, vp.y * 1080 + 60 + size.y / 2);
    // Root() is reached statically, so the controller is removed at once rather than left for
    // another test to find.
    engine::Object::DestroyImmediate(controllerObject);
}

}  // namespace balloon_test
}  // namespace
}  // namespace story
