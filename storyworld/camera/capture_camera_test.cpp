/*
 * Exercises the capture singletons and the per-panel blur component end to end: a capture is
 * requested on a camera, a rendered frame completes it, and the temporary texture is then shown in
 * an image, reused or released. Both tests start from reset singletons and a known screen size, so
 * texture sizes and the live count of temporaries can be compared exactly.
 */
#include "storyworld/camera/capture_camera.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/render_texture.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/ui_graphics.h"

namespace storyworld {
namespace {

class CaptureTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Global::Singleton::ResetForTests();
        engine::Screen::SetResolution(800, 600);
        camera = engine::GameObject::Create("Main")->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        Global::Singleton::ResetForTests();
        // Format support is shared engine state that the blur test changes, so it is put back for
        // the next test.
        engine::RenderTexture::ResetFormatSupport();
        EngineTest::TearDown();
    }
    engine::Camera* camera = nullptr;
};

TEST_F(CaptureTest, ASecondCaptureWhileHoldingIsRefusedAndTheFirstCallsBackOnce) {
    auto capture = Global::Singleton::GetInstance<CaptureCamera>();
    int calls = 0;
    // The callback adds 1 for a texture and 100 for null, and the refused one would add 10, so a
    // total of 1 proves a single call with a real texture.
    ASSERT_TRUE(capture->ApplyAsync(camera, [&](engine::Texture* t) { calls += t ? 1 : 100; }));
    EXPECT_FALSE(capture->ApplyAsync(camera, [&](engine::Texture*) { calls += 10; }));
    EXPECT_FALSE(capture->IsDone());
    EXPECT_EQ(capture->Texture()->width, 800);
    engine::RenderCamera(*camera);
    // The second frame shows that a finished capture does not call back again.
    engine::RenderCamera(*camera);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(capture->IsDone());
    EXPECT_TRUE(capture->IsValid());

    engine::RawImage image;
    capture->SetImage(&image);
    EXPECT_EQ(image.texture, capture->Texture()->colorBuffer);
    capture->Release();
    EXPECT_EQ(engine::RenderTexture::temporaryLiveCount(), 0);
    engine::RenderCamera(*camera);  // the released handle passes frames through
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(camera->gameObject()->GetComponents<CaptureCameraHandle>().size(), 1u);
}

TEST_F(CaptureTest, TheBlurReusesATextureOfTheSameSizeAndBadFormatsAreRefused) {
    auto blur = Global::Singleton::GetInstance<CaptureCameraBlur>();
    blur->ApplyAsync(camera, 200, 100, nullptr);
    engine::RenderTexture* first = blur->Texture();
    blur->ApplyAsync(camera, 200, 100, nullptr);
    EXPECT_EQ(blur->Texture(), first);
    blur->ApplyAsync(camera, 300, 100, nullptr);
    EXPECT_EQ(blur->Texture()->width, 300);
    // One live temporary after the size change means the 200 by 100 texture was given back.
    EXPECT_EQ(engine::RenderTexture::temporaryLiveCount(), 1);

    for (int bad : {7, -1}) blur->SetFormat(bad);
    EXPECT_TRUE(log_.Contains("設置GraphicsFormat 无效 7 ,7"));
    EXPECT_TRUE(log_.Contains("設置GraphicsFormat 无效 -1 ,7"));
    // A refused number leaves the earlier format in place.
    EXPECT_EQ(blur->FormatName(), "R5G6B5_UNormPack16");
    engine::RenderTexture::SetFormatSupported("R16G16B16_SFloat", false);
    blur->SetFormat(3);
    EXPECT_TRUE(log_.Contains("設置GraphicsFormat R16G16B16_SFloat ,此格式不支持"));
    blur->SetFormat(2);
    EXPECT_EQ(blur->FormatName(), "R8G8B8A8_SRGB");

    auto* any = engine::GameObject::Create("Panel")->AddComponent<AnyCaptureCameraBlur>();
    engine::RawImage image;
    // The image starts with a texture, so the null below shows that a refused SetImage clears it.
    image.texture = first->colorBuffer;
    EXPECT_FALSE(any->SetImage(&image));
    EXPECT_EQ(image.texture, nullptr);
    any->ApplyAsync(camera, 64, 64, nullptr);
    EXPECT_TRUE(any->SetImage(&image));
}

}  // namespace
}  // namespace storyworld
