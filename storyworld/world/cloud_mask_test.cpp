/*
 * Checks how cloud registrations drive the mask camera's lifetime, target and format, and when a
 * fade reaches the renderer. The fixture supplies a main camera before any cloud exists, because
 * the mask camera can only be created under one.
 */
#include "storyworld/world/cloud_mask.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/render_texture.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"

namespace storyworld {
namespace {

class CloudMaskTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Starts from a fresh manager, so registrations counted in another test cannot carry over.
        Global::Singleton::ResetForTests();
        // Odd sizes show the truncation of the halves: 1921 / 2 is 960 and 1081 / 2 is 540.
        engine::Screen::SetResolution(1921, 1081);
        auto* camGo = engine::GameObject::Create("Main");
        camGo->SetTag("MainCamera");
        main = camGo->AddComponent<engine::Camera>();
        main->orthographicSize = 5;
    }
    void TearDown() override {
        Global::Singleton::ResetForTests();
        engine::RenderTexture::ResetFormatSupport();
        EngineTest::TearDown();
    }
    CloudMask* Cloud() {
        auto* go = engine::GameObject::Create("Cloud");
        // The renderer comes first because CloudMask looks it up in Awake; without it, fade would
        // write nothing.
        go->AddComponent<engine::MeshRenderer>();
        return go->AddComponent<CloudMask>();
    }
    engine::Camera* main = nullptr;
};

TEST_F(CloudMaskTest, ThreeMeshesKeepTheMaskCameraOpenUntilTheLastLeaves) {
    std::vector<CloudMask*> clouds{Cloud(), Cloud(), Cloud()};
    auto manager = Global::Singleton::GetInstance<CloudMaskCameraManager>();
    ASSERT_NE(manager->MaskCamera(), nullptr);
    EXPECT_EQ(manager->CloudCount(), 3);
    CloudMaskCamera* mask = manager->MaskCamera();
    EXPECT_TRUE(mask->IsOpen());
    EXPECT_EQ(mask->Target()->width, 960);
    EXPECT_EQ(mask->Target()->height, 540);
    EXPECT_EQ(mask->SelectedFormat(), "ARGBHalf");
    auto* cam = mask->GetComponent<engine::Camera>();
    EXPECT_EQ(cam->orthographicSize, 20);
    EXPECT_EQ(cam->depth, -1);
    clouds[0]->gameObject()->SetActive(false);
    clouds[1]->gameObject()->SetActive(false);
    EXPECT_TRUE(mask->IsOpen());
    clouds[2]->gameObject()->SetActive(false);
    EXPECT_FALSE(mask->IsOpen());
    // Three registrations took three targets in turn; zero left shows that reopening gave back the
    // earlier ones too.
    EXPECT_EQ(engine::RenderTexture::temporaryLiveCount(), 0);
}

TEST_F(CloudMaskTest, WithoutASupportedFormatTheLastIsTakenAndSmallFadeChangesAreSkipped) {
    engine::RenderTexture::SetFormatSupported("ARGBHalf", false);
    engine::RenderTexture::SetFormatSupported("ARGBFloat", false);
    CloudMask* cloud = Cloud();
    EXPECT_EQ(Global::Singleton::GetInstance<CloudMaskCameraManager>()->MaskCamera()->SelectedFormat(), "ARGBFloat");
    auto* renderer = cloud->GetComponent<engine::MeshRenderer>();
    // The cached strength starts at 1, so this differs by 0.00005, under the 0.0001 tolerance.
    cloud->fade(0.99995f);
    EXPECT_EQ(renderer->propertyBlockWrites, 0);
    cloud->fade(0.5f);
    EXPECT_EQ(renderer->propertyBlockWrites, 1);
    EXPECT_EQ(cloud->fade(), 0.5f);
}

}  // namespace
}  // namespace storyworld
