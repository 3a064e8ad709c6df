#include "storyworld/navigation/editor/home_editor_renderer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/time.h"

namespace storyworld {
namespace {

struct EditorScene : ::testing::Test {
    void SetUp() override { engine::LogConsole::SetEcho(false); }
    void TearDown() override {
        for (engine::GameObject* g : made) engine::Object::DestroyImmediate(g);
        engine::Time::SetTimeScale(1);
    }
    engine::GameObject* Make(const char* name) {
        made.push_back(engine::GameObject::Create(name));
        return made.back();
    }
    std::vector<engine::GameObject*> made;
};

TEST_F(EditorScene, SpineRendererPosesItsDefaultPoseOnceAndFailsOnAMissingOne) {
    engine::GameObject* g = Make("door");
    auto* skeleton = g->AddComponent<engine::SkeletonAnimation>();
    auto* r = g->AddComponent<HomeEditorSpineAnimRenderer>();
    EXPECT_FALSE(r->isValid());  // a skeleton without data
    skeleton->AddAnimation("open", 1.5f);
    EXPECT_TRUE(r->isValid());
    r->defaultPose = "open";
    r->isAnimEndFrame(true);
    r->setDefaultPose();
    EXPECT_EQ(skeleton->posedAnimation(), "open");
    EXPECT_FLOAT_EQ(skeleton->posedTime(), 1.5f);
    EXPECT_FALSE(r->neetUpdate);
    const int renders = skeleton->renders();
    r->setDefaultPose();  // nothing new to show
    EXPECT_EQ(skeleton->renders(), renders);

    r->defaultPose = "missing";
    r->isAnimEndFrame(false);
    EXPECT_THROW(r->setDefaultPose(), std::invalid_argument);
    EXPECT_EQ(r->spriteSize(), engine::Vector2(0, 0));
    auto* c = g->AddComponent<engine::PolygonCollider2D>();
    c->SetPath(0, {{0, 0}, {3, 0}, {3, 2}});
    EXPECT_EQ(r->spriteSize(), engine::Vector2(3, 2));
}

TEST_F(EditorScene, EffectsFollowThePoseAndTheRootTagsItself) {
    engine::GameObject* g = Make("fountain");
    g->AddComponent<engine::SkeletonAnimation>()->AddAnimation("idle", 1);
    auto* r = g->AddComponent<HomeEditorSpineAnimtorRenderer>();
    engine::GameObject* a = Make("splash");
    engine::GameObject* b = Make("mist");
    r->_allEffects = {a, b};
    r->ShowEffects();  // no chosen effects: nothing changes
    EXPECT_TRUE(b->activeSelf());
    r->effects = {a};
    r->defaultPose = "idle";
    r->setDefaultPose();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());

    engine::GameObject* root = Make("root");
    root->AddComponent<HomeEditorRoot>();
    EXPECT_EQ(root->tag(), "HomeEditor");
    EXPECT_EQ(HomeEditorArea::AreaNames()[16], "W2A1");
    EXPECT_EQ(HomeEditorArea::AreaNames()[31], "W2A16");
    EXPECT_EQ(HomeEditorRenderer::DrawPreviewImageGUIStyle().fixedWidth, 250);
    EXPECT_EQ(r->localID(), 0);
}

}  // namespace
}  // namespace storyworld
