// The effects as scripts drive them: components a script adds by kind, then
// moves, fades, fills and lays out through their Lua faces.

#include "ui/effects/effect_lua_bindings.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/testing/ui_fixture.h"
#include "engine/transform.h"
#include "match3/scene/game_scene.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/effects/background_blur_controller.h"
#include "ui/effects/drag_camera.h"
#include "ui/effects/effect_kinds.h"
#include "ui/effects/game_camera_capture.h"
#include "ui/effects/safe_area_rect.h"
#include "ui/effects/text_pro.h"
#include "ui/framework/ui_kinds.h"
#include "ui/framework/ui_lua_bindings.h"

namespace {
namespace effect_lua_bindings_test {

// Gives each test a fresh UI scene and its own Lua environment, so globals set by one test cannot
// leak into another. The tests never call InstallEffectBindings by name; they count on
// InstallUIBindings to bring the effect classes too.
class EffectLuaTest : public engine::testing::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The kinds have to be known before a test runs, since the scripts create their components
        // by name.
        ui::RegisterUIKinds();
        ui::RegisterEffectKinds();
        ui::InstallUIBindings(lua);
    }
    Lua::Env lua;
};

// Covers two components on one camera object: the drag camera's clamping and the blur's single
// report at the end of its fade.
TEST_F(EffectLuaTest, ScriptsMoveTheDragCameraAndFadeABackground) {
    auto* go = engine::GameObject::Create("cam");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographicSize = 2;
    go->transform()->SetPosition({0, 0, -10});
    lua.Global().Set("cam", go);
    lua.Global().Set("picture", engine::GameObject::Create("picture"));
    // drag and blur are left global because later scripts in this test use them again. The
    // callback appends to a list instead of setting a flag, so a second report would show up as a
    // count of 2.
    lua.DoString(R"(
        drag = cam:AddComponent("DragCamera")
        drag.uitrans = picture
        blur = cam:AddComponent("BackgroundBlurController")
        reports = {}
        blur.completeCallback = function(shown) reports[#reports + 1] = shown end
        blur:SetFadeSpeed(1)
        blur:Show(true, false)
    )");
    auto* drag = go->GetComponent<DragCamera>();
    ASSERT_NE(drag, nullptr);
    // Set from C++ since the property is read only in Lua. The rectangle spans x from -5 to 5 and
    // y from -3 to 3.
    drag->moverect = {-5, -3, 10, 6};
    // The test supplies the material itself, before the first frame runs the fade.
    go->GetComponent<BackgroundBlurController>()->_material = std::make_shared<engine::Material>("blur");
    Frame();
    // A far target lands on the border of the allowed rectangle.
    lua.DoString("drag:SetDragPos(100, -100, 0)");
    // The target (100, -100) is cut to the right edge, -5 + 10 = 5, and to the lower edge, -3. The
    // camera's orthographic size of 2 takes nothing off that range.
    EXPECT_EQ(go->transform()->position().x, 5.0f);
    EXPECT_EQ(go->transform()->position().y, -3.0f);
    EXPECT_TRUE(lua.DoString("return drag.uitrans == picture")[0].AsBool());
    // Twelve frames of 0.1 s make 1.2 s, which is enough at fade speed 1 for the alpha to reach 1
    // and stay there.
    Frames(12, 0.1f);
    auto r = lua.DoString("return #reports, reports[1], blur:getAlpha()");
    EXPECT_EQ(r[0].AsInteger(), 1) << "told once";
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_FLOAT_EQ(static_cast<float>(r[2].AsNumber()), 1.0f);
}

// The level scene's board camera capture, as the scripts reach it: found on
// the scene's main camera, armed and disarmed, its texture given back.
TEST_F(EffectLuaTest, ScriptsReachTheLevelScenesCameraCapture) {
    engine::GameObject* sceneGo = engine::GameObject::Create("GameScene");
    auto* scene = sceneGo->AddComponent<Core::GameScene>();
    engine::GameObject* camGo = engine::GameObject::Create("GameCamera");
    camGo->transform()->SetParent(sceneGo->transform(), false);
    scene->mainCamera = camGo->AddComponent<engine::Camera>();
    // Added by name through the registry, which returns a general component pointer, hence the
    // cast.
    auto* capture = static_cast<GameCameraCapture*>(engine::ComponentRegistry::Add(camGo, "GameCameraCapture"));
    ASSERT_NE(capture, nullptr);
    lua.Global().Set("scene", scene);
    lua.DoString("cap = scene.gameCameraCapture cap:SetCanCapture(true)");
    EXPECT_TRUE(capture->canCapture());
    // Sets up both things ReleaseRt has to undo: a texture is held and the camera object is
    // switched off. Afterwards rt must be null and the object active again.
    capture->rt = engine::RenderTexture::GetTemporary(8, 8);
    camGo->SetActive(false);
    lua.DoString("cap:ReleaseRt()");
    EXPECT_EQ(capture->rt, nullptr);
    EXPECT_TRUE(camGo->activeSelf());
    lua.DoString("cap:SetCanCapture(false)");
    EXPECT_FALSE(capture->canCapture());
    // With no main camera the property must read as nil and not fail.
    scene->mainCamera = nullptr;
    EXPECT_TRUE(lua.DoString("return scene.gameCameraCapture == nil")[0].AsBool());
    engine::Object::DestroyImmediate(sceneGo);
}

TEST_F(EffectLuaTest, InlineSpritesAnchorPresetsAndTheTopBarFromScripts) {
    // The game's dictionary serves a quad that ships none of its own.
    SerializationSpriteDict shared;
    // Keys and values are parallel lists: the name at one index belongs to the sprite and size at
    // the same index, here "coin" with a 64 by 64 picture.
    shared.serializationKeys = {"coin"};
    shared.serializationValues = {{std::make_shared<engine::Sprite>("coin"), {64, 64}}};
    // SharedSprites is static and now points at a local of this test, so it has to be reset before
    // the function returns.
    TextProQuad::SharedSprites = &shared;
    engine::GameObject* label = AddUI(canvas, "label", {0, 0}, {400, 80});
    lua.Global().Set("label", label);
    // The tag [coin] should turn into quad markup in the text and one picture in the TextPro on
    // the same object. The preset is returned as two numbers to check the order of x and y.
    auto r = lua.DoString(R"(
        local text = label:AddComponent("TextPro")
        local quad = label:AddComponent("TextProQuad")
        quad:SetTextProText("Pay [coin]")
        local x = CS.RectTransformExt.ConvertTypeToPosition(6)
        return text.imageCount, string.find(text.text, "<quad") ~= nil, x[1], x[2]
    )");
    // Reset ahead of the first ASSERT, because a failing ASSERT leaves the function and would
    // otherwise keep the pointer to a dead local.
    TextProQuad::SharedSprites = nullptr;
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].AsInteger(), 1) << "one picture for the tag";
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(r[2].AsInteger(), static_cast<int>(PredefineXType::Center));
    EXPECT_EQ(r[3].AsInteger(), static_cast<int>(PredefineYType::Top));

    engine::GameObject* bar = AddUI(canvas, "bar", {0, 0}, {800, 100});
    engine::GameObject* right = AddUI(bar, "right", {100, 0}, {50, 50});
    auto* top = bar->AddComponent<TopUIAniBehaviour>();
    top->elements = {{right->GetComponent<engine::RectTransform>(), TopUIAnchor::Right}};
    lua.Global().Set("bar", bar);
    // The zero shift gives a baseline, and only the difference is returned, so the result does not
    // depend on where the layout first puts the element. The element is fetched again after the
    // second RefreshPos, and index 2 is one past the end.
    r = lua.DoString(R"(
        local top = bar:GetComponent("TopUIAniBehaviour")
        top:RefreshPos({0, 0})
        local before = top:GetElement(1).pos1[1]
        top:RefreshPos({40, 0})
        return top:GetElement(1).pos1[1] - before, top.Count, top:GetElement(2) == nil
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_FLOAT_EQ(static_cast<float>(r[0].AsNumber()), 40.0f) << "a right element follows the shift";
    EXPECT_EQ(r[1].AsInteger(), 1);
    EXPECT_TRUE(r[2].AsBool());
}

// A screen's transition shader and its touch-only veil, driven by the scripts:
// the transition's start time follows the turn in and out (a turn back midway
// continues from the mirrored point), and the veil draws nothing yet catches touches.
TEST_F(EffectLuaTest, ScriptsTurnATransitionInAndOutAndRebuildAVeilThatOnlyCatchesTouches) {
    engine::GameObject* veil = AddUI(canvas, "veil", {0, 0}, {400, 400}, false);
    lua.Global().Set("veil", veil);
    lua.DoString(R"(
        image = veil:AddComponent("NoOverdrawImage")
        transition = veil:AddComponent("shaderController")
    )");
    auto* shader = veil->GetComponent<shaderController>();
    ASSERT_NE(shader, nullptr);
    // The material is made here, and its _Alpha of 0.5 is a value the test can recognise when
    // getAlpha returns it.
    shader->material = std::make_shared<engine::Material>("Custom/Transition");
    shader->material->SetFloat("_Alpha", 0.5f);
    Frames(16);  // a second into the level: no turn under way
    // No frame runs between this reading and the script, so SetTimeIn sees exactly the same time.
    const float in = engine::Time::timeSinceLevelLoad();
    lua.DoString("transition:SetTimeIn()");
    EXPECT_FLOAT_EQ(shader->material->GetFloat("_MiTime"), in);
    EXPECT_EQ(shader->material->GetInt("_Border"), 1);
    EXPECT_EQ(shader->material->GetInt("_Switch"), 1);
    Frames(4);  // a quarter second into the turn in
    // passed is read before SetTimeOut, which restarts the clock that getPassedTime measures from.
    auto r = lua.DoString(R"(
        local passed = transition:getPassedTime()
        transition:SetTimeOut()
        return passed, transition:getLasTime(), transition:getAlpha()
    )");
    ASSERT_EQ(r.size(), 3u);
    const float out = engine::Time::timeSinceLevelLoad();
    EXPECT_FLOAT_EQ(static_cast<float>(r[0].AsNumber()), out - in);
    EXPECT_FLOAT_EQ(static_cast<float>(r[1].AsNumber()), out);
    EXPECT_FLOAT_EQ(static_cast<float>(r[2].AsNumber()), 0.5f);
    // The turn out is dated back as if the part not yet turned in had already passed. With 0.25 s
    // done, the start lies H - 0.25 s in the past, so 0.25 s of the turn out remains.
    EXPECT_FLOAT_EQ(shader->material->GetFloat("_MiTime"), out - (shaderController::H - (out - in)));
    EXPECT_EQ(shader->material->GetInt("_Border"), 0);
    lua.DoString("transition:setSwitch(0)");
    EXPECT_EQ(shader->material->GetInt("_Switch"), 0);

    lua.DoString("image:Rebuild()");
    // With no vertices there is nothing to hit on a mesh, so the check below shows that the veil
    // catches the pointer without drawing.
    EXPECT_TRUE(veil->GetComponent<NoOverdrawImage>()->vertices().empty()) << "nothing drawn";
    engine::FrameDriver::SetMousePosition({960, 540});
    EXPECT_TRUE(engine::EventSystem::current()->IsPointerOverGameObject(-1)) << "yet it catches touches";
}

}  // namespace effect_lua_bindings_test
}  // namespace
