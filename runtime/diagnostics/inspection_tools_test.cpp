// The capture, grab, material and off-screen animation tools against the
// headless render recorder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/png.h"
#include "engine/render_texture.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/testing/scratch_dir.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "engine/web_page.h"
#include "runtime/core/config.h"
#include "runtime/diagnostics/debug_tools.h"
#include "runtime/diagnostics/grap_screen.h"
#include "runtime/diagnostics/release_debug_info_mgr.h"
#include "runtime/diagnostics/replace_materials_helper.h"
#include "runtime/diagnostics/sample.h"
#include "runtime/diagnostics/scene_animation_check.h"

namespace Global {
namespace {
namespace inspection_tools_test {

using engine::Color32;

// Gives each test a 40 x 20 screen and helpers for a blue-clearing camera and a red sprite, so
// that expected pixels can be worked out by hand.
class InspectionTools : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetResolution(40, 20);
    }
    void TearDown() override {
        // These checks are installed through a static call, so a lambda from one test would
        // otherwise stay in place for the next.
        SceneAnimationCheck::SetVisibilityChecks(nullptr, nullptr);
        engine::Screen::SetResolution(1080, 1920);
        EngineTest::TearDown();
    }
    engine::Camera* MakeCamera() {
        auto* c = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
        c->clearFlags = engine::CameraClearFlags::SolidColor;
        c->backgroundColor = {0, 0, 1, 1};
        c->orthographicSize = 1;  // 4 x 2 world units over 40 x 20 pixels
        c->transform()->SetPosition({0, 0, -10});
        return c;
    }
    engine::SpriteRenderer* RedOnTheRight(int layer) {
        auto* s = engine::GameObject::Create("s")->AddComponent<engine::SpriteRenderer>();
        s->color = {1, 0, 0, 1};
        // Centre 1 and half-extent 1 cover world x 0 to 2. At 10 pixels per unit that is the right
        // half of the image, so pixel 35 is red and pixel 5 is not.
        s->bounds = {{1, 0, 0}, {1, 1, 0}};
        s->gameObject()->SetLayer(layer);
        return s;
    }
};

// Sets the camera, its object and the active target to recognisable values first, so that a
// capture which reset them to defaults instead of restoring them would fail.
TEST_F(InspectionTools, CaptureDrawsOverTransparentBlackAndLeavesTheCameraAsItWas) {
    EXPECT_EQ(GetScreenShotImg::Instance().CaptureCameraUnSave(40, 20, nullptr), nullptr);
    engine::Camera* cam = MakeCamera();
    RedOnTheRight(5);
    auto keep = std::make_shared<engine::Texture>("kept", 4, 4);
    cam->targetTexture = keep;
    cam->cullingMask = 1 << 5;
    // The capture has to work for a camera on an inactive object and must leave that object
    // inactive.
    cam->gameObject()->SetActive(false);
    engine::RenderTexture other(2, 2, 0);
    engine::RenderTexture::active = &other;

    auto sprite = GetScreenShotImg::Instance().CaptureCameraUnSave(40, 20, cam);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture->width(), 40);
    EXPECT_EQ(sprite->rect.width, 40);
    EXPECT_EQ(sprite->pivot.x, 0);
    // The camera's own blue clear is overdrawn by the capture's clear.
    EXPECT_EQ(sprite->texture->GetPixel(5, 10), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(sprite->texture->GetPixel(35, 10), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(cam->targetTexture, keep);
    EXPECT_EQ(cam->cullingMask, 1 << 5);
    EXPECT_FALSE(cam->gameObject()->activeSelf());
    // A command buffer left attached would go on affecting the camera's later renders.
    EXPECT_EQ(cam->commandBufferCount(), 0);
    EXPECT_EQ(engine::RenderTexture::active, &other);

    // A mask without the sprite's layer draws nothing of it, for this capture only.
    auto masked = GetScreenShotImg::Instance().CaptureCameraUnSave(40, 20, cam, false, false, 1 << 6);
    EXPECT_EQ(masked->texture->GetPixel(35, 10), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(cam->cullingMask, 1 << 5);
    // A zero width yields no sprite, just as the null camera did at the start.
    EXPECT_EQ(GetScreenShotImg::Instance().CaptureCameraUnSave(0, 20, cam), nullptr);
    // The local texture dies with this test, so the global pointer to it must be cleared first.
    engine::RenderTexture::active = nullptr;
}

// Covers the path from key press to file: naming, numbering, and the decoded size and colour of
// the image.
TEST_F(InspectionTools, EachSpaceWritesTheNextNumberedPngOfTheScreen) {
    const auto dir = engine::testing::ScratchDir("grap_");
    // Removing the folder makes the grab create it on its own.
    std::filesystem::remove_all(dir);
    MakeCamera()->gameObject()->SetTag("MainCamera");
    auto* grab = engine::GameObject::Create("grab")->AddComponent<GrapScreen>();
    grab->filePath = dir.string();  // no trailing slash
    grab->fileName = "shot.png";
    engine::FrameDriver::RunFrame(0.016f);
    // Draws the blue background that the pixel checks on the decoded file rely on.
    engine::Camera::main()->Render();
    for (int i = 0; i < 2; ++i) {
        engine::FrameDriver::TapKey(engine::KeyCode::Space);
        engine::FrameDriver::RunFrame(0.016f);
        // The extra frame would expose a request served twice, since exactly two paths are
        // expected at the end.
        engine::FrameDriver::RunFrame(0.016f);
    }
    ASSERT_EQ(grab->written().size(), 2u);
    EXPECT_EQ(grab->written()[0], (dir / "shot1.png").string());
    EXPECT_EQ(grab->written()[1], (dir / "shot2.png").string());
    // The index starts at 1 and moves once per written file, so two files leave it at 3.
    EXPECT_EQ(grab->pngIndex, 3);
    std::ifstream in(dir / "shot2.png", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(engine::DecodePng(bytes, w, h, rgba));
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(rgba[2], 255);  // the camera's blue, top-left pixel
    EXPECT_EQ(rgba[3], 255);
    // Half a file must be refused by the decoder, which shows that the successful decode above
    // means something.
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(engine::DecodePng(bytes, w, h, rgba));

    grab->isBgTranparent = true;
    grab->OnValidate();
    EXPECT_EQ(engine::Camera::main()->clearFlags, engine::CameraClearFlags::SolidColor);
    EXPECT_EQ(engine::Camera::main()->backgroundColor.a, 0);
    std::filesystem::remove_all(dir);
}

// Checks that replacing gives one renderer its own material without touching another renderer that
// shares the original.
TEST_F(InspectionTools, ReplacedMaterialsAreOwnCopiesAndNeverCopiedAgain) {
    auto shared = std::make_shared<engine::Material>("m");
    auto* a = engine::GameObject::Create("a")->AddComponent<engine::MeshRenderer>();
    auto* b = engine::GameObject::Create("b")->AddComponent<engine::MeshRenderer>();
    a->materials = {shared, nullptr};
    b->materials = {shared};
    ReplaceMaterialsHelper::ReplaceMaterial(a);
    ASSERT_EQ(a->materials.size(), 2u);
    EXPECT_NE(a->materials[0], shared);
    EXPECT_NE(a->materials[0]->GetInstanceID(), shared->GetInstanceID());
    // An empty slot stays empty and keeps its place, so the slot count still matches.
    EXPECT_EQ(a->materials[1], nullptr);
    EXPECT_EQ(b->materials[0], shared);
    const auto copy = a->materials[0];
    ReplaceMaterialsHelper::ReplaceMaterial(a);
    // The second call must recognise its own copy; pointer equality proves that no further copy
    // was made.
    EXPECT_EQ(a->materials[0], copy);
    ReplaceMaterialsHelper::ReplaceMaterial(nullptr);
}

// Builds three animated objects under one root: one in view, one out of view with culling, and a
// legacy animation without a renderer.
TEST_F(InspectionTools, DumpListsPlayingAnimationsThatAreSeenOrNotCulled) {
    engine::Camera* cam = MakeCamera();
    (void)cam;
    auto* root = engine::GameObject::Create("Root");
    auto* seen = engine::GameObject::Create("Seen");
    seen->transform()->SetParent(root->transform());
    seen->AddComponent<engine::SpriteRenderer>()->bounds = {{0, 0, 0}, {0.5f, 0.5f, 0}};
    auto* seenAnim = seen->AddComponent<engine::Animator>();
    seenAnim->AddState("idle", 2);
    auto* hidden = engine::GameObject::Create("Hidden");
    hidden->transform()->SetParent(root->transform());
    // The view is only 4 units wide, so a sprite centred at x 50 lies far outside it.
    hidden->AddComponent<engine::SpriteRenderer>()->bounds = {{50, 0, 0}, {0.5f, 0.5f, 0}};
    auto* culled = hidden->AddComponent<engine::Animator>();
    culled->AddState("idle", 2);
    // In this mode an unseen animator is left out of the dump; switching to 0 further down makes
    // the same object appear as bad.
    culled->cullingMode = 2;
    auto* legacy = engine::GameObject::Create("Legacy");
    legacy->transform()->SetParent(root->transform());
    legacy->AddComponent<engine::Animation>()->AddClip("spin", 1, true);
    legacy->GetComponent<engine::Animation>()->Play();

    auto* check = engine::GameObject::Create("check")->AddComponent<SceneAnimationCheck>();
    EXPECT_TRUE(check->DumpAllAnimation());
    // The exact text also proves an absence: Hidden is not listed. Legacy has nothing to be seen
    // by, so it is reported as bad.
    EXPECT_EQ(check->log(),
              "RecordAnimation:\n"
              "[Good] Scene Object => animator:/Root/Seen is playing !\n"
              "[Bad] Scene Object => animation:/Root/Legacy is playing !\n");

    // A culled one that is seen, and a UI object judged by the installed check.
    culled->cullingMode = 0;
    // The first check answers for UI objects; returning false makes Seen count as not visible
    // although its sprite is in view.
    SceneAnimationCheck::SetVisibilityChecks([](engine::RectTransform&) { return false; }, nullptr);
    // Having a RectTransform is what moves Seen from the scene wording to the UI wording.
    seen->AddComponent<engine::RectTransform>();
    EXPECT_TRUE(check->DumpAllAnimation());
    EXPECT_NE(check->log().find("[Bad] UI Object => animator:/Root/Seen"), std::string::npos);
    EXPECT_NE(check->log().find("[Bad] Scene Object => animator:/Root/Hidden"), std::string::npos);

    // print runs the dump after a frame and clears itself once something was found.
    check->print = true;
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_FALSE(check->print);

    // All three animated objects hang below the root, so deactivating it leaves nothing to report.
    root->SetActive(false);
    EXPECT_FALSE(check->DumpAllAnimation());
}

// A box of fixed size that counts its draws and stores the rate it is given, so the test can see
// what the overlay did to it.
class Msg : public IReleaseDebugInfoMsg {
public:
    Msg(int w, int h, bool on = true) : w_(w), h_(h), on_(on) {}
    bool IsEnabled() const override { return on_; }
    void OnGui() override { ++drawn; }
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    float Rate() const override { return rate_; }
    void Rate(float r) override { rate_ = r; }
    int drawn = 0;

private:
    int w_, h_;
    bool on_;
    float rate_ = 0;
};

// Traces the layout by hand: boxes are scaled by the rate, stacked downwards, and moved to a new
// column when the screen height would be exceeded.
TEST_F(InspectionTools, DebugOverlayStacksEnabledBoxesInColumnsAndAddingIsSwitchedOff) {
    auto* mgr = ReleaseDebugInfoMgr::Instance();
    ReleaseDebugInfoMgr::AddReleaseDebugInfo(std::make_shared<Msg>(1, 1));
    // Adding has no effect here, which is why the boxes are put into _msgs directly further down.
    EXPECT_TRUE(mgr->_msgs.empty());
    EXPECT_TRUE(mgr->OnGUI().empty());
    mgr->_isAwake = true;
    mgr->_isShow = true;
    mgr->_isShowToggerRect = {2, 0, 10, 4};
    mgr->rate = 2;
    // The disabled box is 50 x 50, large enough to upset every later position if it were counted.
    auto a = std::make_shared<Msg>(3, 4), off = std::make_shared<Msg>(50, 50, false), b = std::make_shared<Msg>(5, 3),
         c = std::make_shared<Msg>(1, 2);
    mgr->_msgs = {a, off, b, c};
    const auto items = mgr->OnGUI();  // screen height 20
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].kind, "Toggle");
    auto rect = [&](size_t i) {
        const engine::Rect r = items[i].rect;
        return std::vector<float>{r.x, r.y, r.width, r.height};
    };
    // Rate 2 doubles 3 x 4 to 6 x 8. The box starts at the toggle's x of 2 and just under its
    // height of 4.
    EXPECT_EQ(rect(1), (std::vector<float>{2, 4, 6, 8}));
    // The next box starts at 4 + 8 = 12 and is 5 x 3 doubled, so it ends at 18.
    EXPECT_EQ(rect(2), (std::vector<float>{2, 12, 10, 6}));
    EXPECT_EQ(rect(3), (std::vector<float>{12, 0, 2, 4}));  // 18 + 4 > 20: a new column right of the widest
    EXPECT_EQ(a->Rate(), 2);
    EXPECT_EQ(off->drawn, 0);
    EXPECT_EQ(b->drawn, 1);
    // The manager is reached through Instance(), so boxes left behind could show up in later
    // tests.
    mgr->_msgs.clear();
}

// Drives the sample through page key events and field edits, and reads the results back from the
// captured log.
TEST_F(InspectionTools, WebSampleGivesFieldsTheInputHandlerAndLogsKeysAndEdits) {
    engine::ScopedLogCapture log;
    Config::IsLogOpen(true);
    auto* doc = engine::GameObject::Create("doc")->AddComponent<engine::UIDocument>();
    doc->textFields = {std::make_shared<engine::TextField>("name"), std::make_shared<engine::TextField>("mail")};
    auto* sample = doc->gameObject()->AddComponent<Sample>();
    sample->uiDocument = doc;
    engine::FrameDriver::RunFrame(0.016f);
    EXPECT_TRUE(doc->textFields[0]->hasWebInputHandler);
    EXPECT_TRUE(doc->textFields[1]->hasWebInputHandler);
    // The three flags are shift, ctrl and alt in that order, as the expected log lines show.
    engine::WebPage::keyDown().Invoke({"a", true, false, false});
    engine::WebPage::keyUp().Invoke({"a", false, true, true});
    doc->textFields[1]->SetValue("x@y");
    doc->textFields[1]->EndEdit();
    EXPECT_TRUE(log.Contains("Sample:OnKeyboardDown(a) shift(True) ctrl(False) alt(False)"));
    EXPECT_TRUE(log.Contains("Sample:OnKeyboardUp(a) shift(False) ctrl(True) alt(True)"));
    EXPECT_TRUE(log.Contains("Sample:OnValueChange[mail] (x@y)"));
    EXPECT_TRUE(log.Contains("Sample:OnEndEdit[mail] (x@y)"));
    sample->OnClickFullScreen();
    EXPECT_TRUE(engine::WebPage::fullScreen());
    engine::Object::DestroyImmediate(doc->gameObject());
    // Destroying the object must remove its key handler, or the page would go on calling into a
    // dead component.
    EXPECT_EQ(engine::WebPage::keyDown().Count(), 0u);
    // Page state and the log switch are static, so both are put back for the tests that follow.
    engine::WebPage::Reset();
    Config::ResetIsLogOpen();
}

}  // namespace inspection_tools_test
}  // namespace
}  // namespace Global
