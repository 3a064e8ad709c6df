#include "engine/sdf_text.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/skeleton_animation.h"
#include "engine/testing/ui_fixture.h"

namespace engine {
namespace {
namespace sdf_text_test {

SkeletonEvent Keyed(const char* name, float time) {
    SkeletonEvent e;
    e.name = name;
    e.time = time;
    return e;
}

class Refuse : public Component, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vector2, const Camera*) override { return false; }
};

class SdfTextTest : public testing::UITest {
protected:
    // Every character half the size wide; ascent 0.8 and descent 0.2 of the size.
    SdfText* Make(const std::string& text) {
        auto* t = GameObject::Create("Sdf")->AddComponent<SdfText>();
        t->font = Font::FixedAdvance("Table", 0.5f);
        t->fontSize = 20;
        t->SetText(text);
        return t;
    }
};

TEST_F(SdfTextTest, CharactersVerticesAndBoundsOfTheDrawnGlyphs) {
    SdfText* t = Make("ab <b>c</b>");
    t->ForceMeshUpdate();
    EXPECT_FALSE(t->havePropertiesChanged);
    const SdfTextInfo& info = t->textInfo();
    // White space and tags draw nothing.
    ASSERT_EQ(info.characterCount, 3);
    ASSERT_EQ(info.vertices.size(), 12u);
    const SdfCharacterInfo& c = info.characterInfo[2];
    EXPECT_EQ(c.character, u'c');
    EXPECT_EQ(c.index, 6);
    EXPECT_EQ(c.vertexIndex, 8);
    EXPECT_FLOAT_EQ(c.baseLine, -16);
    // Bottom left, top left, top right, bottom right.
    const Vector3 expected[4] = {{30, -20, 0}, {30, 0, 0}, {40, 0, 0}, {40, -20, 0}};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(info.vertices[8 + static_cast<size_t>(k)].position, expected[k]) << k;
    EXPECT_EQ(c.bottomLeft, expected[0]);
    EXPECT_EQ(c.topRight, expected[2]);
    EXPECT_FLOAT_EQ(t->bounds().center.x, 20);
    EXPECT_FLOAT_EQ(t->bounds().extents.x, 20);
    // Reworked vertices handed back become the mesh without a new layout.
    t->mutableTextInfo().vertices[0].position.y = 5;
    t->UpdateVertexData();
    EXPECT_FLOAT_EQ(t->vertices()[0].position.y, 5);
    EXPECT_EQ(t->layouts(), 1);
    // A new text lays out again on the next build.
    t->SetText("x");
    EXPECT_TRUE(t->havePropertiesChanged);
    EXPECT_EQ(t->vertices().size(), 4u);
    EXPECT_EQ(t->layouts(), 2);
}

TEST_F(SdfTextTest, RightAlignmentInItsRectangle) {
    SdfText* t = Make("ab");
    auto* rt = t->gameObject()->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 40};
    rt->pivot = {0, 1};
    t->horizontalAlignment = SdfHorizontalAlignment::Right;
    t->ForceMeshUpdate();
    ASSERT_EQ(t->textInfo().characterCount, 2);
    EXPECT_FLOAT_EQ(t->textInfo().characterInfo[0].bottomLeft.x, 80);
    EXPECT_FLOAT_EQ(t->textInfo().characterInfo[1].topRight.x, 100);
}

TEST_F(SdfTextTest, PointerOverUIFollowsTheTouchAndTheTouchFilters) {
    GameObject* button = AddUI(canvas, "Button", {0, 0}, {200, 200});
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    // Touches hold for their frame only: ask from inside it.
    std::vector<bool> over;
    auto* probe = GameObject::Create("Probe")->AddComponent<testing::Recorder>(&journal_, "probe");
    probe->onUpdate = [&] {
        over = {es->IsPointerOverGameObject(3), es->IsPointerOverGameObject(5), es->IsPointerOverGameObject(7)};
    };
    FrameDriver::SetTouches({Touch{3, {960, 540}, {}, 0, 1, TouchPhase::Began}, Touch{5, {10, 10}, {}, 0, 1, TouchPhase::Began}});
    FrameDriver::RunFrame(kDt);
    // Over the button, beside it, and no such touch.
    EXPECT_EQ(over, (std::vector<bool>{true, false, false}));
    probe->onUpdate = nullptr;

    // A filter that refuses every point hides the object from the raycasts.
    FrameDriver::SetMousePosition({960, 540});
    EXPECT_TRUE(es->IsPointerOverGameObject(-1));
    button->AddComponent<Refuse>();
    EXPECT_FALSE(es->IsPointerOverGameObject(-1));
    button->GetComponent<Refuse>()->SetEnabled(false);
    EXPECT_TRUE(es->IsPointerOverGameObject(-1));
}

TEST_F(SdfTextTest, SkeletonEventsFireOncePerPassAndAcrossALoop) {
    auto* skel = GameObject::Create("Skel")->AddComponent<SkeletonAnimation>();
    skel->AddAnimation("walk", 1.0f);
    skel->AddEvent("walk", Keyed("step", 0.5f));
    skel->AddEvent("walk", Keyed("land", 0.9f));
    std::vector<std::string> heard;
    skel->AnimationState().Event.push_back(
        [&](SkeletonTrackEntry& e, const SkeletonEvent& ev) { heard.push_back(e.animation + ":" + ev.name); });
    skel->SetAnimation(0, "walk", true);
    for (int i = 0; i < 7; ++i) FrameDriver::RunFrame(0.25f);  // 1.75 s: two steps, one landing
    EXPECT_EQ(heard, (std::vector<std::string>{"walk:step", "walk:land", "walk:step"}));

    // Not looping: nothing after the end.
    heard.clear();
    skel->SetAnimation(0, "walk", false);
    for (int i = 0; i < 12; ++i) FrameDriver::RunFrame(0.25f);
    EXPECT_EQ(heard, (std::vector<std::string>{"walk:step", "walk:land"}));
}

}  // namespace sdf_text_test
}  // namespace
}  // namespace engine
