/*
 * Checks the material-driving components by stepping frames by hand and reading the properties
 * back from one shared material. The fade test follows alpha and the callback through a full show
 * and an instant hide. The transition test compares fresh starts with a reversal, and the last
 * test covers per-frame copying and the touch blocker.
 */
#include "ui/effects/background_blur_controller.h"

#include <gtest/gtest.h>

#include "engine/testing/engine_fixture.h"
#include "engine/time.h"

namespace {
namespace background_blur_controller_test {

using engine::FrameDriver;

class ShaderMaterialsTest : public engine::testing::EngineTest {
protected:
    std::shared_ptr<engine::Material> mat = std::make_shared<engine::Material>("blur");
};

TEST_F(ShaderMaterialsTest, BlurFadesInOverTwoSecondsAndReportsOnce) {
    auto* b = engine::GameObject::Create("bg")->AddComponent<BackgroundBlurController>();
    b->_material = mat;
    std::vector<bool> done;
    b->completeCallback = [&](bool v) { done.push_back(v); };
    b->Show(true, false);
    EXPECT_EQ(b->getAlpha(), 0);
    // Nineteen frames of 0.1 s at the default speed of 0.5 give 19 * 0.05 = 0.95, one step short
    // of the end.
    for (int i = 0; i < 19; ++i) FrameDriver::RunFrame(0.1f);
    EXPECT_TRUE(done.empty());
    EXPECT_NEAR(b->getAlpha(), 0.95f, 1e-4);
    // The twentieth step should reach 1, but summed floats may fall just short. The spare frames
    // absorb that and also show that an idle controller does not report again.
    FrameDriver::RunFrame(0.1f);
    FrameDriver::RunFrame(0.1f);
    FrameDriver::RunFrame(0.1f);
    EXPECT_EQ(done, (std::vector<bool>{true}));
    EXPECT_EQ(b->getAlpha(), 1);
    // The passed time stops growing once the fade is idle, so the spare frames add at most the
    // rounding step.
    EXPECT_NEAR(b->getPassedTime(), 2.0f, 0.15f);
    b->Hide(false, true);
    EXPECT_EQ(b->getAlpha(), 1);  // nothing written until the next frame
    FrameDriver::RunFrame(0.1f);
    EXPECT_EQ(done, (std::vector<bool>{true, false}));
    EXPECT_EQ(b->getAlpha(), 0);

    auto t1 = std::make_shared<engine::Texture>("t1"), t2 = std::make_shared<engine::Texture>("t2");
    b->SetExternalTexture({t1});
    EXPECT_EQ(mat->GetInt("_Count"), 0);
    EXPECT_EQ(mat->GetTexture("_MainTex1"), nullptr);
    // The null at index 0 is harmless because only indices 1 and 2 are read.
    b->SetExternalTexture({nullptr, t1, t2});
    EXPECT_EQ(mat->GetInt("_Count"), 2);
    EXPECT_EQ(mat->GetTexture("_MainTex1"), t1);
    EXPECT_EQ(mat->GetTexture("_MainTex2"), t2);
}

TEST_F(ShaderMaterialsTest, TransitionTurningBackContinuesFromTheMirroredPoint) {
    auto* s = engine::GameObject::Create("fx")->AddComponent<shaderController>();
    s->material = mat;
    // The frames add up to 17/16 s, more than 0.785 s after the initial lastTime of 0, so the
    // first SetTimeIn counts as fresh. Sixteenths are exact in binary.
    FrameDriver::RunFrame(2.0f / 16);
    for (int i = 0; i < 15; ++i) FrameDriver::RunFrame(1.0f / 16);
    s->SetTimeIn();
    const float start = engine::Time::timeSinceLevelLoad();
    EXPECT_FLOAT_EQ(mat->GetFloat("_MiTime"), start);  // fresh
    EXPECT_EQ(mat->GetInt("_Border"), 1);
    // 0.3 s is still inside the 0.785 s window, so the following SetTimeOut has to mirror it.
    for (int i = 0; i < 3; ++i) FrameDriver::RunFrame(0.1f);
    const float now = engine::Time::timeSinceLevelLoad();
    s->SetTimeOut();
    EXPECT_NEAR(mat->GetFloat("_MiTime"), now - (1.5707964f - (now - start)), 1e-5);
    EXPECT_EQ(mat->GetInt("_Border"), 0);
    EXPECT_EQ(mat->GetInt("_Switch"), 1);
    // After a full second the earlier transition has expired, and the next SetTimeOut starts fresh
    // at Q.
    for (int i = 0; i < 10; ++i) FrameDriver::RunFrame(0.1f);
    s->SetTimeOut();
    EXPECT_FLOAT_EQ(mat->GetFloat("_MiTime"), engine::Time::timeSinceLevelLoad() - 0.7853982f);
    // SetTimeOut has just stored the current time, so the difference is zero.
    EXPECT_EQ(s->getPassedTime(), 0);
}

TEST_F(ShaderMaterialsTest, MemoryDataIsCopiedIntoTheImageMaterialEveryFrame) {
    auto* go = engine::GameObject::Create("memory");
    go->AddComponent<engine::Image>()->material = mat;
    auto* m = go->AddComponent<MemoryMaterialData>();
    m->Time = 2;
    m->TextureScale = {2, 3};
    FrameDriver::RunFrame(0.1f);
    // The component took the material from the Image beside it, as none was assigned.
    EXPECT_EQ(m->mt, mat);
    EXPECT_FLOAT_EQ(mat->GetFloat("_TotalTime"), 2);
    EXPECT_FLOAT_EQ(mat->GetFloat("_Thickness"), 0.05f);
    EXPECT_FLOAT_EQ(mat->GetTextureScale("_MainTex").y, 3);
    m->Alpha = 0.25f;
    FrameDriver::RunFrame(0.1f);
    EXPECT_FLOAT_EQ(mat->GetFloat("_Alpha"), 0.25f);
    auto* blocker = engine::GameObject::Create("blocker")->AddComponent<NoOverdrawImage>();
    blocker->Rebuild();
    EXPECT_EQ(blocker->vertexCount(), 0);
    EXPECT_TRUE(blocker->raycastTarget);
}

}  // namespace background_blur_controller_test
}  // namespace
