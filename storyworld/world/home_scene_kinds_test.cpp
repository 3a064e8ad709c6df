/*
 * Puts JSON templates through the engine's own path of checking, building and, in some tests,
 * cloning, then reads the component fields back. The VirtualWorld lists are tested both well
 * formed and malformed, because their check functions are written by hand. The other tests cover
 * plain values, references between objects and kinds that need no fields. A good template has to
 * leave the error list empty before it is built, since building relies on values that passed the
 * check.
 */
#include "storyworld/world/home_scene_kinds.h"

#include <gtest/gtest.h>

#include "engine/canvas.h"
#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/instantiate.h"
#include "engine/object_tree.h"
#include "engine/testing/engine_fixture.h"
#include "engine/ui_graphics.h"
#include "storyworld/camera/home_object_transform_helper.h"
#include "storyworld/camera/touch_mask_control.h"
#include "storyworld/home_shell/overlap2d.h"
#include "storyworld/home_shell/terrain_test_views.h"
#include "storyworld/home_shell/throw_dice_logic.h"
#include "storyworld/scene/home_tool_components.h"
#include "storyworld/world/navigation_arrow.h"
#include "storyworld/world/virtual_world.h"

namespace storyworld {
namespace {

using nlohmann::json;

// Supplies the registered kinds and a ready switcher template to the tests below.
class HomeSceneKindsTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        // The engine fixture is set up before the kinds are registered. SetUp runs for each test,
        // but within one process only the first registration does any work.
        EngineTest::SetUp();
        RegisterHomeSceneKinds();
    }
    // Wraps a configuration list in a one-object template. The cloud ids are fixed and valid, so
    // an error from such a tree can only come from the configurations passed in.
    static json Switcher(json configs) {
        // In nlohmann's brace lists, items that are all pairs starting with a string make an
        // object and anything else makes an array. That is why {3, 100} stays a list while
        // {"name", ...} becomes a key with its value.
        return {{"name", "VirtualWorld"},
                {"components", {"VirtualWorld"}},
                {"fields", {{"VirtualWorld", {{"_worldConfigs", std::move(configs)}, {"cloudSubWorlds", {3, 100}}}}}}};
    }
};

TEST_F(HomeSceneKindsTest, TheSwitchersWorldsAndCloudEntriesSurviveBuildAndCopy) {
    // The home tools' components come with the scene's kinds.
    for (const char* kind : {"ToolGuidComponent", "RendererSortingGroup"}) EXPECT_TRUE(engine::ComponentRegistry::Has(kind)) << kind;
    // The first world sets each key and the second only its id, so one list covers both the values
    // read and the defaults for missing keys.
    json tree = Switcher({{{"worldId", 2},
                           {"position", {100, 0, 0}},
                           {"vertices", {{50, -50}, {150, -50}, {150, 50}}},
                           {"uiVertices", {{75, -25}, {125, -25}, {125, 25}}},
                           {"hasTask", true}},
                          {{"worldId", 100}}});
    std::vector<std::string> errors;
    engine::CheckObjectTree(tree);
    engine::CheckTreeFields(tree, nullptr, errors);
    // The streamed message is evaluated only when the expectation fails, and then the list has an
    // entry, so front() is not called on an empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    engine::GameObject* built = engine::BuildObjectTree(tree, nullptr);
    // Cloning goes through the fields' copy functions and not through the JSON, so it needs the
    // same assertions as the built object.
    engine::GameObject* copy = engine::Instantiate(built, nullptr);
    for (engine::GameObject* go : {built, copy}) {
        auto* vw = go->GetComponent<VirtualWorld>();
        ASSERT_NE(vw, nullptr);
        ASSERT_EQ(vw->_worldConfigs.size(), 2u);
        const VirtualWorldConfig& two = vw->_worldConfigs[0];
        EXPECT_EQ(two.worldPosition, (engine::Vector3{100, 0, 0}));
        EXPECT_EQ(two.vectors.size(), 3u);
        // Index 2 is the third point of "uiVertices", which shows that the points keep their order
        // and are not mixed up with "vertices".
        EXPECT_EQ(two.uiVectors[2], (engine::Vector2{125, 25}));
        EXPECT_TRUE(two.hasTask);
        // The second world has no "hasTask" key, which reads as false.
        EXPECT_FALSE(vw->_worldConfigs[1].hasTask);
        ASSERT_EQ(vw->cloudSetting.cloudSubWorlds.size(), 2u);
        // On the clone this entry was rebuilt from its id alone, so the id is what has to come
        // through.
        EXPECT_EQ(vw->cloudSetting.cloudSubWorlds[1].SceneWorldId, 100);
    }
}

// Runs only the field check; nothing is built from these trees.
TEST_F(HomeSceneKindsTest, AMalformedWorldListIsDroppedNamingWhatIsWrong) {
    struct Case {
        json configs;
        const char* why;
    };
    // The cases are a list of the wrong type, an entry without an id, a point with three numbers,
    // and a fault in the second entry after a good first one. The last one shows that the index in
    // the message is that of the bad entry and not always 0.
    for (const Case& c : {Case{json::object(), "not a list"}, Case{{{{"position", {0, 0, 0}}}}, "[0] without a whole worldId"},
                          Case{{{{"worldId", 1}, {"vertices", {{0, 0, 0}}}}}, "[0] vertices: a point is not 2 numbers"},
                          Case{{{{"worldId", 1}}, {{"worldId", 2}, {"position", {1, 2}}}}, "[1] position not 3 numbers"}}) {
        SCOPED_TRACE(c.why);
        json tree = Switcher(c.configs);
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        // Exactly one error: the check stops at the first fault, and the cloud ids in the same
        // template are valid.
        ASSERT_EQ(errors.size(), 1u);
        // Searches for the reason inside the message, so text that the engine puts around it does
        // not matter.
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
        // The check takes the refused field out of the tree it was given, so a later build would
        // not meet the bad list.
        EXPECT_FALSE(tree["fields"]["VirtualWorld"].contains("_worldConfigs"));
    }
}

// The home scene's top mask starts off and is the mask its control
// switches; a turned object keeps its placed yaw until the yaw changes.
TEST_F(HomeSceneKindsTest, TheTopMaskAndTheTurnedObjectsAreKindsOfTheScene) {
    // The two objects are separate trees, built in this order: built[0] is the mask and built[1]
    // the turned object.
    json mask = {{"name", "TopMask"},
                 {"components", {"Image", "TouchMaskControl"}},
                 {"fields", {{"Image", {{"raycastTarget", false}}}}}};
    json birds = {{"name", "Birds"},
                  {"components", {"HomeObjectTransformHelper"}},
                  {"fields", {{"HomeObjectTransformHelper", {{"rotateY", 45}}}}}};
    std::vector<engine::GameObject*> built;
    for (json* tree : {&mask, &birds}) {
        std::vector<std::string> errors;
        engine::CheckObjectTree(*tree);
        engine::CheckTreeFields(*tree, nullptr, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        built.push_back(engine::BuildObjectTree(*tree, nullptr));
    }
    auto* control = built[0]->GetComponent<TouchMaskControl>();
    ASSERT_NE(control, nullptr);
    // The control finds the Image on its own object; the template names no reference for it.
    ASSERT_EQ(control->topMask(), built[0]->GetComponent<engine::Image>());
    EXPECT_FALSE(control->topMask()->raycastTarget);
    auto* helper = built[1]->GetComponent<HomeObjectTransformHelper>();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->rotateY, 45);
    // Taken after the build and before any frame, so the next comparison shows whether the first
    // frame moves the object.
    const engine::Quaternion placed = built[1]->transform()->localRotation();
    // rotateY is already 45 from the template and has not changed since the build, so this frame
    // must leave the rotation alone.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_EQ(built[1]->transform()->localRotation(), placed);
    // Changing the yaw from 45 to 90 is what makes the next frame write a rotation.
    helper->rotateY = 90;
    engine::FrameDriver::RunFrame(0.02f);
    // The expected result has a fixed tilt of -30 degrees about x multiplied in front of the yaw
    // about y. Swapping the factors would give another rotation.
    const engine::Quaternion turned =
        engine::Quaternion::AngleAxis(-30, {1, 0, 0}) * engine::Quaternion::AngleAxis(90, {0, 1, 0});
    // The dot product of two unit quaternions is 1 when they are equal, and the tolerance takes up
    // float rounding. The negated quaternion, though the same rotation, would give -1 and fail.
    EXPECT_NEAR(engine::Quaternion::Dot(built[1]->transform()->localRotation(), turned), 1.0f, 1e-5f);
}

// The arrows, the following camera and the range markers come from a scene
// template with every field set, and survive a copy.
TEST_F(HomeSceneKindsTest, TheArrowTheFollowingCameraAndTheRangeMarkersLoadFromATemplate) {
    // The order of the children matters, because the assertions fetch them by index: 0 is the
    // arrow, 1 the main camera, 2 the follower and 3 the range. Paths start below "Hud", so the
    // arrow's own child is "Arrow2/Anim".
    json tree = json::parse(R"({"name": "Hud", "components": ["Canvas"], "children": [
        {"name": "Arrow2", "components": ["NavigationArrow"],
         "fields": {"NavigationArrow": {"SceneWorldId": 2, "SubId": 1, "Root": "", "ArrowAnim": "Arrow2/Anim",
                                        "BgTrf": "Arrow2/Anim/Bg", "ArrowWidthHalf": 48}},
         "children": [{"name": "Anim", "children": [{"name": "Bg"}]}]},
        {"name": "Main", "components": ["Camera"]},
        {"name": "Follower", "components": ["Camera", "SyncCameraAttribute"],
         "fields": {"SyncCameraAttribute": {"target": "Main", "enableSyncOrthographicSize": false}}},
        {"name": "Range", "components": ["VirtualWorldRangeCom"],
         "fields": {"VirtualWorldRangeCom": {"verticeGo1": "Range/a", "verticeGo2": "Range/b", "verticeGo3": "Range/c",
                                             "verticeGo4": "Range/d", "uiVerticeGo1": "Range/e", "uiVerticeGo2": "Range/f",
                                             "uiVerticeGo3": "Range/g", "uiVerticeGo4": "Range/h"}},
         "children": [{"name": "a", "position": [1, 2, 0]}, {"name": "b"}, {"name": "c"}, {"name": "d"},
                      {"name": "e"}, {"name": "f"}, {"name": "g"}, {"name": "h", "position": [8, 9, 0]}]}]})");
    std::vector<std::string> errors;
    engine::CheckObjectTree(tree);
    engine::CheckTreeFields(tree, nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    engine::GameObject* built = engine::BuildObjectTree(tree, nullptr);
    engine::GameObject* copy = engine::Instantiate(built, nullptr);
    for (engine::GameObject* go : {built, copy}) {
        auto* arrow = go->transform()->GetChild(0)->gameObject()->GetComponent<NavigationArrow>();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->SceneWorldId, 2);
        EXPECT_EQ(arrow->SubId, 1);
        // Compared with the Canvas of go itself: in the clone, a reference still pointing into the
        // source tree would fail here.
        EXPECT_EQ(arrow->Root, go->GetComponent<engine::Canvas>());
        ASSERT_NE(arrow->ArrowAnim, nullptr);
        EXPECT_EQ(arrow->ArrowAnim->transform()->parent(), arrow->transform());
        EXPECT_EQ(arrow->BgTrf, arrow->ArrowAnim->transform()->GetChild(0));
        EXPECT_EQ(arrow->ArrowWidthHalf, 48);
        auto* sync = go->transform()->GetChild(2)->gameObject()->GetComponent<SyncCameraAttribute>();
        ASSERT_NE(sync, nullptr);
        // The same test for a reference between siblings: the clone's follower has to target the
        // clone's main camera.
        EXPECT_EQ(sync->target, go->transform()->GetChild(1)->gameObject()->GetComponent<engine::Camera>());
        EXPECT_FALSE(sync->enableSyncOrthographicSize);
        auto* range = go->transform()->GetChild(3)->gameObject()->GetComponent<VirtualWorldRangeCom>();
        ASSERT_NE(range, nullptr);
        ASSERT_EQ(range->GetVertices().size(), 4u);
        // The 2 is the y of child "a" and the 8 below is the x of child "h". Checking the first
        // corner of one list and the last of the other would reveal swapped lists or a wrong
        // order.
        EXPECT_EQ(range->GetVertices()[0].y, 2);
        EXPECT_EQ(range->GetUiVertices()[3].x, 8);
    }
}

// The board game's dice throw, its dice, go button and label box load from a
// template with the fields the editor sets.
TEST_F(HomeSceneKindsTest, TheDiceThrowAndItsPiecesLoadFromATemplate) {
    // "D2" sets no fields on purpose, so its component shows the defaults beside the values set on
    // "D1".
    json tree = json::parse(R"({"name": "Board", "components": ["ThrowDiceLogic"],
        "fields": {"ThrowDiceLogic": {"posbegin": [1, 2, 3], "comp1": "D1", "comp2": "D2"}},
        "children": [
            {"name": "D1", "components": ["DiceRollComponent"],
             "fields": {"DiceRollComponent": {"rollspeed": 15, "movetime": 0.25, "targetrota": [0, 90]}}},
            {"name": "D2", "components": ["DiceRollComponent"]},
            {"name": "Go", "components": ["GoBtnComponent"],
             "fields": {"GoBtnComponent": {"btnimg1": "Go/Up", "btnimg2": "Go/Down"}},
             "children": [{"name": "Up"}, {"name": "Down"}]},
            {"name": "Label", "components": ["MonopolyTextMeshSize"],
             "fields": {"MonopolyTextMeshSize": {"maxWidth": 4, "maxHeight": 2}}}]})");
    std::vector<std::string> errors;
    engine::CheckObjectTree(tree);
    engine::CheckTreeFields(tree, nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    engine::GameObject* built = engine::BuildObjectTree(tree, nullptr);
    auto* dice = built->GetComponent<ThrowDiceLogic>();
    ASSERT_NE(dice, nullptr);
    EXPECT_EQ(dice->posbegin, (engine::Vector3{1, 2, 3}));
    ASSERT_NE(dice->comp1, nullptr);
    // Comparing names proves that comp1 and comp2 reach different children and are not swapped.
    EXPECT_EQ(dice->comp1->gameObject()->name(), "D1");
    EXPECT_EQ(dice->comp2->gameObject()->name(), "D2");
    EXPECT_EQ(dice->comp1->rollspeed, 15);
    // 0.25 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(dice->comp1->movetime, 0.25f);
    EXPECT_EQ(dice->comp1->targetrota, (engine::Vector2{0, 90}));
    EXPECT_EQ(dice->comp2->rollspeed, 20) << "an unset field keeps its default";
    auto* go = built->transform()->GetChild(2)->gameObject()->GetComponent<GoBtnComponent>();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->btnimg2->name(), "Down");
    auto* label = built->transform()->GetChild(3)->gameObject()->GetComponent<MonopolyTextMeshSize>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->maxWidth, 4);
    EXPECT_EQ(label->maxHeight, 2);
}

// The home tools' components, the edit mode's sub-bounds and the terrain's
// test views come from a scene template with their editor fields.
TEST_F(HomeSceneKindsTest, TheToolsSubBoundsAndTestViewsLoadFromATemplate) {
    // The guid is 2^53 + 1, a whole number that a double cannot hold, so it only survives if it is
    // read as an integer.
    json tree = json::parse(R"({"name": "Tools", "children": [
        {"name": "fit", "components": ["ObjectPositionFitComponent"],
         "fields": {"ObjectPositionFitComponent": {"pos_default": [1, 1, 0], "pos4_3": [4, 3, 0], "pos16_9": [16, 9, 0], "pos21_9": [21, 9, 0]}}},
        {"name": "guid", "components": ["ToolGuidComponent"], "fields": {"ToolGuidComponent": {"guid": 9007199254740993}}},
        {"name": "sorting", "components": ["RendererSortingGroup"],
         "fields": {"RendererSortingGroup": {"sortingGroup": 12, "sortingLayerName": "Front"}}},
        {"name": "plain", "components": ["NotFurnitureResComponent", "ForcedRetentionSceneObject"]},
        {"name": "bounds", "components": ["IsoSubBounds"], "fields": {"IsoSubBounds": {"rect": [-1, -2, 3, 4], "rect2": [5, 6, 7, 8]}}},
        {"name": "views", "components": ["TerrainSurfaceRenderQuickTest", "TerrainSurfaceVexSplatRenderQuickTest"],
         "fields": {"TerrainSurfaceRenderQuickTest": {"pieceEdgeUVSize": 0.25, "gridUV0": 0.04, "gridUV1": 0.09, "offset": 0.01},
                    "TerrainSurfaceVexSplatRenderQuickTest": {"recalc": false}}}]})");
    std::vector<std::string> errors;
    engine::CheckObjectTree(tree);
    engine::CheckTreeFields(tree, nullptr, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    json bad = json::parse(R"({"name": "b", "components": ["IsoSubBounds"], "fields": {"IsoSubBounds": {"rect": [1, 2]}}})");
    // A list of its own keeps the expected refusal apart from the errors of the good template.
    std::vector<std::string> refused;
    engine::CheckTreeFields(bad, nullptr, refused);
    EXPECT_FALSE(refused.empty()) << "a rectangle is four numbers";
    engine::GameObject* built = engine::BuildObjectTree(tree, nullptr);
    // The index is the position in the template's "children" list, so a new child belongs at the
    // end or the indexes below shift.
    auto child = [built](int i) { return built->transform()->GetChild(i)->gameObject(); };
    auto* fit = child(0)->GetComponent<ObjectPositionFitComponent>();
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->pos4_3, (engine::Vector3{4, 3, 0}));
    EXPECT_EQ(fit->pos21_9, (engine::Vector3{21, 9, 0}));
    // Going through a double would give 9007199254740992 here.
    EXPECT_EQ(child(1)->GetComponent<ToolGuidComponent>()->guid, 9007199254740993);
    auto* sorting = child(2)->GetComponent<RendererSortingGroup>();
    ASSERT_NE(sorting, nullptr);
    EXPECT_EQ(sorting->sortingGroup, 12);
    EXPECT_EQ(sorting->sortingLayerName, "Front");
    EXPECT_NE(child(3)->GetComponent<NotFurnitureResComponent>(), nullptr);
    EXPECT_NE(child(3)->GetComponent<ForcedRetentionSceneObject>(), nullptr);
    auto* bounds = child(4)->GetComponent<IsoSubBounds>();
    ASSERT_NE(bounds, nullptr);
    // The two rectangles read their four numbers differently. In rect the last number, 4, is the
    // upper y bound, while in rect2 the last two, 7 and 8, are width and height and not a far
    // corner.
    EXPECT_EQ(bounds->rect.x.min, -1);
    EXPECT_EQ(bounds->rect.y.max, 4);
    EXPECT_EQ(bounds->rect2.width, 7);
    EXPECT_EQ(bounds->rect2.height, 8);
    auto* view = child(5)->GetComponent<TerrainSurfaceRenderQuickTest>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pieceEdgeUVSize, 0.25f);
    // 0.01 has no exact binary form; the comparison holds because the field and the literal are
    // both rounded to float.
    EXPECT_EQ(view->offset, 0.01f);
    EXPECT_NE(child(5)->GetComponent<TerrainSurfaceVexSplatRenderQuickTest>(), nullptr);
}

}  // namespace
}  // namespace storyworld
