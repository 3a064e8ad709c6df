/*
 * Builds one object tree from JSON that names the runtime's component kinds, then reads the
 * components back to see that each setting checked reached its field. Registration has to come
 * first, because the tree refers to components only by kind name. The root is destroyed before the
 * second half, which needs no built objects: it only checks that a tree with a wrong field name is
 * refused.
 */
#include "runtime/core/runtime_kinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/object_tree.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "runtime/core/progress_simulator.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "runtime/diagnostics/grap_screen.h"
#include "runtime/diagnostics/perf_test_ui.h"
#include "runtime/diagnostics/performance_debug.h"
#include "runtime/diagnostics/scene_animation_check.h"
#include "runtime/input/home_touch_interactive.h"
#include "runtime/input/skivan.h"
#include "runtime/motion/equilateral_projection.h"

namespace {
namespace runtime_kinds_test {

class RuntimeKindsTest : public engine::testing::EngineTest {};

// Scenes carry the runtime's components with their settings; a test program
// loads strictly, so an unknown kind or field fails the build of the tree.
TEST_F(RuntimeKindsTest, SceneComponentsLoadWithTheirSettings) {
    RegisterRuntimeComponentKinds();
    RegisterRuntimeComponentKinds();  // a second call changes nothing
    // The tree also names the engine's Camera, which the test registers itself before building.
    engine::ComponentRegistry::Register<engine::Camera>("Camera");
    // Each object lists its kinds in "components" and their settings in "fields", keyed by the
    // same kind name. Kinds without an entry there, such as SystemMessage, only have to be known
    // and constructible.
    engine::GameObject* root = engine::BuildObjectTree(nlohmann::json::parse(R"({
        "name": "World",
        "components": ["SystemMessage", "Skivan", "HomeTouchInteractive", "InputModuleReplacer",
                       "EquilateralProjection", "GrapScreen", "SceneAnimationCheck", "PerformanceDebug",
                       "GuidMappingLoader", "TestRotation", "DynamicFrameRoot", "DynamicFrameRate", "ProgressSimulator", "VibrationManager",
                       "MemoryLeakGUI"],
        "fields": {
            "Skivan": {"longTapTime": 0.5, "enablePinch": false, "secondFingerTexture": "finger"},
            "HomeTouchInteractive": {"buttonEnabled": false, "lockedMultipleRendererId": -9007199254740993},
            "EquilateralProjection": {"rotationY": 45, "slope": -20},
            "GrapScreen": {"filePath": "grabs/", "fileName": "shot", "isBgTranparent": true, "pngIndex": 3},
            "SceneAnimationCheck": {"print": true},
            "PerformanceDebug": {"_fontSize": 24},
            "ProgressSimulator": {"StartValue": 0.2, "EndValue": 0.7, "Close2TargetTime": 2},
            "DynamicFrameRate": {"frameRateGear": [60, 30, 45], "deviation": 3, "frameRateLimitType": 0},
            "DynamicFrameRoot": {"frameTestB": ""}
        },
        "children": [{"name": "Camera", "components": ["Camera", "PerfTestUI"],
                      "fields": {"PerfTestUI": {"mainCamera": "Camera"}}}]
    })"),
                                                       nullptr);
    ASSERT_NE(root, nullptr);
    auto* skivan = root->GetComponent<Core::TouchSystem::Skivan>();
    ASSERT_NE(skivan, nullptr);
    EXPECT_FLOAT_EQ(skivan->longTapTime, 0.5f);
    EXPECT_FALSE(skivan->enablePinch);
    ASSERT_NE(skivan->secondFingerTexture, nullptr);
    // The magnitude is 2^53 + 1, which a double cannot hold: a loader passing the number through
    // floating point would give -9007199254740992 and fail here.
    EXPECT_EQ(root->GetComponent<Core::TouchSystem::HomeTouchInteractive>()->lockedMultipleRendererId,
              int64_t{-9007199254740993});
    auto* projection = root->GetComponent<Core::EquilateralProjection>();
    EXPECT_FLOAT_EQ(projection->rotationY, 45);
    EXPECT_FLOAT_EQ(projection->slope, -20);
    auto* grab = root->GetComponent<Global::GrapScreen>();
    // The expected path joins three settings, filePath "grabs/", fileName "shot" and pngIndex 3,
    // and adds the extension.
    EXPECT_EQ(grab->NextPath(), "grabs/shot3.png");
    EXPECT_TRUE(grab->isBgTranparent);
    EXPECT_TRUE(root->GetComponent<Global::SceneAnimationCheck>()->print);
    EXPECT_FLOAT_EQ(root->GetComponent<Global::PerformanceDebug>()->_fontSize, 24);
    auto* bar = root->GetComponent<Global::ProgressSimulator>();
    EXPECT_FLOAT_EQ(bar->Close2TargetTime, 2);
    bar->SetCur(0.1f);  // below the scene's range: ignored
    bar->SetCur(0.2f);
    // Progress runs backwards over the range: the StartValue 0.2 reads as 1 and the EndValue 0.7
    // as 0.
    EXPECT_FLOAT_EQ(bar->ProgressValue(), 1);
    bar->SetCur(0.7f);
    EXPECT_FLOAT_EQ(bar->ProgressValue(), 0);
    auto* rate = root->GetComponent<Global::DynamicFrameRate>();
    EXPECT_EQ(rate->deviation, 3);
    // The scene gives this enum as a number, and 0 has to arrive as Min.
    EXPECT_EQ(rate->frameRateLimitType, Global::DynamicFrameRate::FrameRateLimitType::Min);
    auto* frameRoot = root->GetComponent<Global::DynamicFrameRoot>();
    // A component reference is stored as a pointer to the very component on the root, so identity
    // is compared, not contents.
    EXPECT_EQ(frameRoot->frameTestB, rate);
    engine::GameObject* camera = root->transform()->Find("Camera")->gameObject();
    // Here the scene's text "Camera" has become a pointer to the Camera component of the child
    // that also carries PerfTestUI.
    EXPECT_EQ(camera->GetComponent<Global::PerfTestUI>()->mainCamera, camera->GetComponent<engine::Camera>());

    // Gone with its callbacks: the touch counter lets go of the gesture events.
    engine::Object::DestroyImmediate(root);

    // Skivan is a registered kind by now, so the refusal comes from the field: the tree above sets
    // secondFingerTexture, while secondFinger is not known.
    nlohmann::json unknown = nlohmann::json::parse(
        R"({"name": "Bad", "components": ["Skivan"], "fields": {"Skivan": {"secondFinger": "x"}}})");
    EXPECT_THROW(engine::CheckObjectTree(unknown), std::runtime_error);
}

}  // namespace runtime_kinds_test
}  // namespace
