/*
 * Exercises the editing scene's marker components on live engine objects. The fixture records the
 * objects it makes and destroys them after each test, so a test leaves no markers behind for the
 * next one. The first two tests attach components by hand and drive the posing and effect calls
 * directly. The last takes the data route: it registers the kinds, checks a JSON template, builds
 * the tree and reads the fields back from the built objects.
 */
#include "storyworld/navigation/editor/home_editor_renderer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object_tree.h"
#include "storyworld/cover/home_nav_node_data.h"
#include "engine/time.h"

namespace storyworld {
namespace {

struct EditorScene : ::testing::Test {
    void SetUp() override { engine::LogConsole::SetEcho(false); }
    void TearDown() override {
        for (engine::GameObject* g : made) engine::Object::DestroyImmediate(g);
        // The time scale is global state, so it is put back to 1 for whichever test runs next.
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
    // A skeleton component alone is not enough for isValid; its data must hold at least one
    // animation, which the next step adds.
    EXPECT_FALSE(r->isValid());  // a skeleton without data
    skeleton->AddAnimation("open", 1.5f);
    EXPECT_TRUE(r->isValid());
    r->defaultPose = "open";
    // The setter is used rather than the isEndFrame field because it also raises neetUpdate. With
    // the end frame chosen, the 1.5 second animation is posed at time 1.5 instead of 0.
    r->isAnimEndFrame(true);
    r->setDefaultPose();
    EXPECT_EQ(skeleton->posedAnimation(), "open");
    EXPECT_FLOAT_EQ(skeleton->posedTime(), 1.5f);
    EXPECT_FALSE(r->neetUpdate);
    // The count is taken after the first pose. The second call finds neetUpdate already false and
    // must not rebuild the mesh, so the count has to stay the same.
    const int renders = skeleton->renders();
    r->setDefaultPose();  // nothing new to show
    EXPECT_EQ(skeleton->renders(), renders);

    r->defaultPose = "missing";
    // Assigning defaultPose is a plain field write and does not request a refresh. This setter
    // call does, by raising neetUpdate again; without it the missing name would not be looked up
    // and nothing would be thrown.
    r->isAnimEndFrame(false);
    EXPECT_THROW(r->setDefaultPose(), std::invalid_argument);
    EXPECT_EQ(r->spriteSize(), engine::Vector2(0, 0));
    auto* c = g->AddComponent<engine::PolygonCollider2D>();
    // The points span 0 to 3 in x and 0 to 2 in y, so the full size is (3, 2) although the shape
    // is a triangle. Before the collider existed the size was (0, 0).
    c->SetPath(0, {{0, 0}, {3, 0}, {3, 2}});
    EXPECT_EQ(r->spriteSize(), engine::Vector2(3, 2));
}

TEST_F(EditorScene, EffectsFollowThePoseAndTheRootTagsItself) {
    engine::GameObject* g = Make("fountain");
    g->AddComponent<engine::SkeletonAnimation>()->AddAnimation("idle", 1);
    auto* r = g->AddComponent<HomeEditorSpineAnimtorRenderer>();
    engine::GameObject* a = Make("splash");
    engine::GameObject* b = Make("mist");
    // _allEffects is the whole pool and effects the chosen part of it. With only the splash
    // chosen, posing shows it and hides the mist.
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
    // The tag is expected as soon as the component has been added, with no frame run in between.
    EXPECT_EQ(root->tag(), "HomeEditor");
    // The names run 16 to a world: index 16 is the first of world 2 and index 31 its last.
    EXPECT_EQ(HomeEditorArea::AreaNames()[16], "W2A1");
    EXPECT_EQ(HomeEditorArea::AreaNames()[31], "W2A16");
    EXPECT_EQ(HomeEditorRenderer::DrawPreviewImageGUIStyle().fixedWidth, 250);
    EXPECT_EQ(r->localID(), 0);
}

// The editing scene's objects carry their marker components from a template,
// with every field the editor sets; so does an object template's cover text.
TEST_F(EditorScene, TheEditorsMarkersAndTheCoverTextLoadFromATemplate) {
    // The kinds must be registered before the template is checked and built, since both steps meet
    // these component names.
    RegisterHomeEditorKinds();
    nlohmann::json tree = nlohmann::json::parse(R"({"name": "Edit", "components": ["HomeEditorArea"],
        "fields": {"HomeEditorArea": {"areaName": "W1A3", "areaId": "10103"}},
        "children": [
            {"name": "sofa", "components": ["HomeEditorSpineAnimRenderer"],
             "fields": {"HomeEditorSpineAnimRenderer": {"defaultPose": "idle", "isCanJump": true, "isDefaultPoseLoop": true,
                        "isEndFrame": true, "isHouseNumber": true, "isDefaultPoseTPose": false, "isDefaultExist": true,
                        "isTopRenderer": true, "isFixedSortingOrder": true, "fixedSortingOrder": 7, "sortingOrder": 30}}},
            {"name": "spark", "components": ["HomeEditorEffectRenderer"],
             "fields": {"HomeEditorEffectRenderer": {"isPermanent": true, "isStartTime": true, "startTime": 1.5}}},
            {"name": "group", "components": ["HomeEditorRendererGroup"], "fields": {"HomeEditorRendererGroup": {"sortingOrder": 4}}},
            {"name": "dancer", "components": ["HomeEditorSpineAnimtorRenderer", "HomeCoverInfoCom"],
             "fields": {"HomeEditorSpineAnimtorRenderer": {"effects": ["spark"]}, "HomeCoverInfoCom": {"homeCoverInfo": "cover of W1A3"}}}]})");
    std::vector<std::string> errors;
    engine::CheckObjectTree(tree);
    engine::CheckTreeFields(tree, nullptr, errors);
    // A fatal assertion, so a template with field errors is not built; the message shows the first
    // error.
    ASSERT_TRUE(errors.empty()) << errors.front();
    engine::GameObject* built = engine::BuildObjectTree(tree, nullptr);
    made.push_back(built);
    // Children keep the order of the template: 0 sofa, 1 spark, 2 group, 3 dancer.
    auto child = [built](int i) { return built->transform()->GetChild(i)->gameObject(); };
    auto* area = built->GetComponent<HomeEditorArea>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->areaName, "W1A3");
    EXPECT_EQ(area->areaId, "10103");
    auto* sofa = child(0)->GetComponent<HomeEditorSpineAnimRenderer>();
    ASSERT_NE(sofa, nullptr);
    EXPECT_EQ(sofa->defaultPose, "idle");
    EXPECT_TRUE(sofa->isCanJump && sofa->isDefaultPoseLoop && sofa->isEndFrame && sofa->isHouseNumber && sofa->isDefaultExist);
    EXPECT_TRUE(sofa->isTopRenderer && sofa->isFixedSortingOrder);
    EXPECT_EQ(sofa->fixedSortingOrder, 7);
    EXPECT_EQ(sofa->sortingOrder, 30);
    auto* spark = child(1)->GetComponent<HomeEditorEffectRenderer>();
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(spark->isPermanent && spark->isStartTime);
    EXPECT_EQ(spark->startTime, 1.5f);
    EXPECT_EQ(child(2)->GetComponent<HomeEditorRendererGroup>()->sortingOrder, 4);
    auto* dancer = child(3)->GetComponent<HomeEditorSpineAnimtorRenderer>();
    ASSERT_NE(dancer, nullptr);
    // The template names the effect by the string "spark"; the built field must hold the pointer
    // to that sibling object.
    EXPECT_EQ(dancer->effects, std::vector<engine::GameObject*>{child(1)});
    EXPECT_EQ(child(3)->GetComponent<HomeCoverInfoCom>()->homeCoverInfo, "cover of W1A3");
}

}  // namespace
}  // namespace storyworld
