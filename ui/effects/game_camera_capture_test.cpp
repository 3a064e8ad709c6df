/*
 * Drives the capture components with real renders on a 64 by 32 screen and checks pixels,
 * published textures, callbacks, saved files and the number of pooled targets still in use.
 * Cameras clear to red, so a red pixel in a target or a decoded JPEG proves that the frame arrived
 * there. Components are made through AddComponent, which runs Awake, and the tests then call
 * Render to reach the camera hooks. Returning to zero live temporary targets is the leak check
 * that several tests end on.
 */
#include "ui/effects/game_camera_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/graphics.h"
#include "engine/jpeg.h"
#include "engine/ui_graphics.h"
#include "engine/render_texture.h"
#include "engine/application.h"
#include "engine/screen.h"
#include "engine/system_info.h"
#include "engine/testing/engine_fixture.h"
#include "engine/testing/file_faults.h"
#include "engine/testing/scratch_dir.h"
#include "engine/transform.h"
#include "match3/scene/game_scene.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/effects/effect_lua_bindings.h"
#include "ui/effects/grap_screen_share.h"

namespace {
namespace game_camera_capture_test {

using engine::Color32;
using engine::GameObject;
using engine::RenderTexture;

// Gives each test a small screen, an empty persistent folder and a fixed clock, and puts the
// shared engine settings back afterwards.
class CaptureTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(64, 32);
        previousRoot = engine::Application::dataRoot();
        dir = engine::testing::ScratchDir("grabs");
        // Leftovers of an earlier run would change the outcome, since saved grabs pick their names
        // by looking at which files already exist.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        // A constant time makes the saved file names predictable and puts two grabs into the same
        // second on purpose.
        GrapScreenShare::validTime = [] { return 1700000000; };
    }
    void TearDown() override {
        // validTime is a static shared by the whole program, so a hook left in place would carry
        // over into later tests.
        GrapScreenShare::validTime = nullptr;
        // Back before the folder goes: the next read of the persistent folder makes it.
        engine::Application::SetDataRoot(previousRoot);
        std::filesystem::remove_all(dir);
        engine::Screen::SetResolution(1080, 1920);
        EngineTest::TearDown();
    }
    engine::Camera* MakeCamera(const char* name) {
        auto* c = GameObject::Create(name)->AddComponent<engine::Camera>();
        c->clearFlags = engine::CameraClearFlags::SolidColor;
        // Opaque red reads back as 255, 0, 0, 255, the value the pixel checks below compare with.
        c->backgroundColor = {1, 0, 0, 1};
        c->transform()->SetPosition({0, 0, -10});
        return c;
    }
    std::filesystem::path dir;
    std::string previousRoot;
};

TEST_F(CaptureTest, FreezesOneFrameThenReleasesAndCapturesAgain) {
    engine::Camera* cam = MakeCamera("level");
    auto* cap = cam->gameObject()->AddComponent<GameCameraCapture>();
    auto* img = GameObject::Create("img")->AddComponent<engine::RawImage>();
    img->SetEnabled(false);
    cap->image = img;
    cam->Render();
    // Nothing has called SetCanCapture here, so the render passes through without taking a target.
    EXPECT_EQ(cap->rt, nullptr);  // capturing not allowed yet
    cap->SetCanCapture(true);
    cam->Render();
    ASSERT_NE(cap->rt, nullptr);
    EXPECT_EQ(img->texture, cap->rt->colorBuffer);
    EXPECT_TRUE(img->enabled());
    // The capture deactivates its own camera object, which keeps the frozen frame from being drawn
    // over.
    EXPECT_FALSE(cam->gameObject()->activeSelf());
    EXPECT_EQ(cap->rt->colorBuffer->GetPixel(3, 3), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 1);

    // Forbidding the capture has to undo each effect of the freeze: the target, the image's
    // texture and enabled state, and the inactive camera.
    cap->SetCanCapture(false);
    EXPECT_EQ(cap->rt, nullptr);
    EXPECT_EQ(img->texture, nullptr);
    EXPECT_FALSE(img->enabled());
    EXPECT_TRUE(cam->gameObject()->activeSelf());
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 0);

    cap->SetCanCapture(true);
    cam->Render();
    EXPECT_NE(cap->rt, nullptr);
    // Destroying the camera while a frame is frozen covers the release in OnDestroy; without it
    // the count below would stay at 1.
    engine::Object::DestroyImmediate(cam->gameObject());
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 0);
}

// The level scene's switch and release reach the capture on its board camera:
// the board freezes once capturing is allowed, a release lets the next frame
// freeze it again, and forbidding it shows the live camera.
TEST_F(CaptureTest, TheLevelScenesSwitchAndReleaseReachItsBoardCamerasCapture) {
    GameObject* root = GameObject::Create("GameScene");
    auto* scene = root->AddComponent<Core::GameScene>();
    engine::Camera* cam = MakeCamera("GameCamera");
    // The camera is parented before the capture is added, because Awake looks for the scene among
    // the parents and hooks up its callbacks then.
    cam->transform()->SetParent(root->transform(), false);
    auto* cap = cam->gameObject()->AddComponent<GameCameraCapture>();
    auto* img = GameObject::Create("img")->AddComponent<engine::RawImage>();
    cap->image = img;

    cam->Render();
    EXPECT_EQ(cap->rt, nullptr) << "the level has not allowed it yet";
    scene->SetCanCapture(true);
    cam->Render();
    ASSERT_NE(cap->rt, nullptr);
    EXPECT_FALSE(cam->gameObject()->activeSelf());
    EXPECT_TRUE(img->enabled());
    // The release leaves the permission on, so the very next render freezes a new frame without
    // another SetCanCapture(true).
    scene->CaptureGameCamera();
    EXPECT_EQ(cap->rt, nullptr);
    EXPECT_TRUE(cam->gameObject()->activeSelf());
    cam->Render();
    EXPECT_NE(cap->rt, nullptr) << "captured again after the release";
    scene->SetCanCapture(false);
    EXPECT_EQ(cap->rt, nullptr);
    EXPECT_FALSE(img->enabled());
    EXPECT_TRUE(cam->gameObject()->activeSelf());
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 0);

    // A capture made while the level already allows it starts allowed; once it goes the scene's switch reaches nothing.
    engine::Object::DestroyImmediate(cam->gameObject());
    // The switch is set while no capture exists, so the second capture can learn of it just by
    // reading the scene's state in Awake.
    scene->SetCanCapture(true);
    engine::Camera* again = MakeCamera("GameCamera");
    again->transform()->SetParent(root->transform(), false);
    auto* second = again->gameObject()->AddComponent<GameCameraCapture>();
    EXPECT_TRUE(second->canCapture());
    engine::Object::DestroyImmediate(again->gameObject());
    // OnDestroy empties the scene's callback, and an empty std::function converts to false; the
    // SetCanCapture call that follows then has no capture to reach.
    EXPECT_FALSE(scene->onSetCanCapture);
    scene->SetCanCapture(false);
    engine::Object::DestroyImmediate(img->gameObject());
    engine::Object::DestroyImmediate(root);
}

// The scripts arm a grab for sharing and get the picture's bytes and the saved file's path.
TEST_F(CaptureTest, TheScriptsGrabTheScreenForSharing) {
    engine::Camera* cam = MakeCamera("ui");
    auto* share = cam->gameObject()->AddComponent<GrapScreenShare>();
    Lua::Env lua;
    ui::InstallEffectBindings(lua);
    lua.Global().Set("share", share);
    // The offset is the centre of the rectangle: 16 by 12 around (32, 16) starts at (24, 10),
    // which lies wholly inside the 64 by 32 screen.
    lua.DoString(R"(share:CaptureScreen(16, 12, {32, 16}, function(bytes, path) size = #bytes saved = path end, true))");
    cam->Render();
    EXPECT_GT(lua.Global().Get<int>("size"), 100);
    const std::string saved = lua.Global().Get<std::string>("saved");
    EXPECT_EQ(saved, dir.string() + "/SavedScreen_1700000000.jpg");
    // The file must be as long as the byte string the script received, so the script's picture and
    // the saved one agree in size.
    EXPECT_EQ(static_cast<int>(std::filesystem::file_size(saved)), lua.Global().Get<int>("size"));
    engine::Object::DestroyImmediate(cam->gameObject());
}

TEST_F(CaptureTest, BackgroundGrabStaysOnWhileAnyUserWantsIt) {
    engine::Camera* cam = MakeCamera("main");
    auto* grab = cam->gameObject()->AddComponent<GrapBackground>();
    EXPECT_EQ(GrapBackground::Instance, grab);
    EXPECT_FALSE(grab->enabled());
    // Adding the component to an active object runs OnEnable at once, so each of the two users has
    // raised the count before it is checked.
    auto* u1 = GameObject::Create("u1")->AddComponent<UseGrapCamera>();
    auto* u2 = GameObject::Create("u2")->AddComponent<UseGrapCamera>();
    EXPECT_EQ(grab->m_enableCnt, 2);
    ASSERT_TRUE(grab->enabled());
    cam->Render();
    ASSERT_NE(grab->m_tex, nullptr);
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_MyGrabTexture"), grab->m_tex->colorBuffer);
    EXPECT_EQ(grab->m_tex->format, "RGB565");
    EXPECT_EQ(grab->m_tex->colorBuffer->GetPixel(1, 1), (Color32{255, 0, 0, 255}));
    u1->SetEnabled(false);
    EXPECT_TRUE(grab->enabled());
    // One user is left, so the count is 1 and the grabber keeps the single target it took when it
    // was enabled.
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 1);
    u2->SetEnabled(false);
    EXPECT_FALSE(grab->enabled());
    // The last user leaving brings the count to 0, and OnDisable hands the target back and clears
    // the pointer.
    EXPECT_EQ(grab->m_tex, nullptr);
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 0);
    // This takes the count to -1, which is still not above 0, so the component is left as it is.
    grab->Enable(false);  // unbalanced: stays off
    EXPECT_FALSE(grab->enabled());
    engine::Object::DestroyImmediate(cam->gameObject());
    EXPECT_EQ(GrapBackground::Instance, nullptr);
}

TEST_F(CaptureTest, GrabCameraPublishesItsTargetBeforeCulling) {
    engine::Camera* cam = MakeCamera("grab");
    auto* g = cam->gameObject()->AddComponent<GrapCamera>();
    // Awake deactivates the object, so the camera stays idle until a user asks for it.
    EXPECT_FALSE(cam->gameObject()->activeSelf());
    g->Enable(true);
    // A frame has to run after the object becomes active, because the target is made in Start and
    // not in Awake.
    engine::FrameDriver::RunFrame(0.02f);
    ASSERT_NE(g->m_tex, nullptr);
    EXPECT_EQ(g->m_tex->depth, 24);
    cam->Render();
    EXPECT_EQ(engine::Shader::GetGlobalTexture("_MyGrabTexture"), g->m_tex->colorBuffer);
    // The target lists the camera's name, which shows that the camera drew into m_tex and not to
    // the screen.
    EXPECT_EQ(g->m_tex->rendered, (std::vector<std::string>{"grab"}));
    g->Enable(false);
    EXPECT_FALSE(cam->gameObject()->activeSelf());
    // Leading blanks and mixed case are both in this model name, so the trimming and the
    // lower-casing are each needed for a match.
    engine::SystemInfo::SetDeviceModel("  iPad8,1");
    EXPECT_TRUE(GrapCamera::isIpad());
    engine::SystemInfo::SetDeviceModel("Pixel 7");
    EXPECT_FALSE(GrapCamera::isIpad());
}

TEST_F(CaptureTest, ScreenGrabEncodesTheRectangleAndSavesDistinctWholeFiles) {
    engine::Camera* cam = MakeCamera("ui");
    auto* sprite = GameObject::Create("s")->AddComponent<engine::SpriteRenderer>();
    sprite->color = {0, 0, 1, 1};
    sprite->bounds = {{0, 0, 0}, {10, 10, 0}};
    // The blue sprite stays hidden for the first grab and is shown later, so red and blue tell the
    // two stages apart.
    sprite->gameObject()->SetActive(false);
    auto* share = cam->gameObject()->AddComponent<GrapScreenShare>();
    std::vector<std::pair<std::vector<uint8_t>, std::string>> got;
    auto keep = [&](const std::vector<uint8_t>& b, const std::string& p) { got.emplace_back(b, p); };

    // The second request arrives before any render and overwrites the first, whose callback fails
    // the test if it is ever called.
    share->CaptureScreen(8, 8, {32, 16}, [&](auto&, auto&) { ADD_FAILURE() << "replaced grab fired"; }, true);
    share->CaptureScreen(16, 12, {32, 16}, keep, false);
    cam->Render();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second, "");
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(engine::DecodeJpeg(got[0].first, w, h, rgb));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 12);
    // JPEG is lossy, so the first pixel's red and blue are compared with limits instead of exactly
    // 255 and 0.
    EXPECT_GT(rgb[0], 245);
    EXPECT_LT(rgb[2], 10);
    EXPECT_TRUE(engine::testing::FolderEntries(dir).empty());
    // The first render dropped the texture, so this one returns early and the callback is not
    // called again.
    cam->Render();  // fired once
    EXPECT_EQ(got.size(), 1u);

    sprite->gameObject()->SetActive(true);
    share->CaptureScreen(16, 16, {32, 16}, keep, true);
    cam->Render();
    share->CaptureScreen(16, 16, {32, 16}, keep, true);
    cam->Render();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].second, dir.string() + "/SavedScreen_1700000000.jpg");
    // The clock has not moved, so the second save finds the plain name taken and gets the suffix
    // _1.
    EXPECT_EQ(got[2].second, dir.string() + "/SavedScreen_1700000000_1.jpg");
    std::ifstream in(got[1].second, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(file, got[1].first);
    ASSERT_TRUE(engine::DecodeJpeg(file, w, h, rgb));
    EXPECT_LT(rgb[0], 10);
    EXPECT_GT(rgb[2], 245);

    {
        // The injected fault makes the write fail for the length of this block. The grab still
        // delivers its bytes, with an empty path to show that nothing was saved.
        engine::testing::ScopedWriteFault fault(engine::AtomicFileWriter::Step::Write);
        share->CaptureScreen(16, 16, {32, 16}, keep, true);
        cam->Render();
    }
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[3].second, "");
    EXPECT_FALSE(got[3].first.empty());
    // The two earlier files are still the only entries, so the failed save left no partial file
    // behind.
    EXPECT_EQ(engine::testing::FolderEntries(dir).size(), 2u);
    EXPECT_TRUE(log_.Contains("GrapScreenShare save failed"));
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 0);
}

}  // namespace game_camera_capture_test
}  // namespace
