/*
 * Tests the headless renderer by drawing on a 40 x 20 screen and comparing pixels and recorded
 * calls with values worked out by hand. The fixture sets that size and builds cameras whose view
 * maps to 10 pixels a unit; an effect component journals the camera's callbacks and changes its
 * image. The tests go on through mesh draws, blits, lines, pooled targets, material copies, screen
 * grabs and process exit. The recorders are static, so a test that counts entries either clears
 * them first or builds on the state the fixture leaves.
 */
#include "engine/graphics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/jpeg.h"
#include "engine/render_texture.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/transform.h"

namespace engine {
namespace {
namespace graphics_test {

class RenderRecorder : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set after the base set-up, so this is the size the test body sees.
        Screen::SetResolution(40, 20);
    }
    void TearDown() override {
        // The resolution is set through a static call and outlives the fixture object, so it is
        // put back here.
        Screen::SetResolution(1080, 1920);
        EngineTest::TearDown();
    }
    Camera* MakeCamera(const char* name, Color clear) {
        auto* c = GameObject::Create(name)->AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = clear;
        // The size is half the view's height: 1 gives 2 units over 20 pixels, so 10 pixels a unit,
        // and the 40 pixel width spans x from -2 to 2.
        c->orthographicSize = 1;  // 4 x 2 world units over 40 x 20 pixels
        c->transform()->SetPosition({0, 0, -10});
        return c;
    }
};

// Records the callbacks and inverts red in its image step.
class Effect : public Component, public CameraHooks {
public:
    // Must be set before the first render: the callbacks use it without a null check.
    std::vector<std::string>* journal = nullptr;
    void OnPreCull() override { journal->push_back("PreCull"); }
    void OnPreRender() override { journal->push_back("PreRender"); }
    void OnPostRender() override { journal->push_back("PostRender"); }
    bool HasRenderImage() const override { return true; }
    void OnRenderImage(RenderTexture* s, RenderTexture* d) override {
        journal->push_back("RenderImage");
        // The copy comes first because the loop below edits the destination in place. It is also
        // the single blit that the camera test counts.
        Graphics::Blit(s, d);
        for (int y = 0; y < d->height; ++y)
            for (int x = 0; x < d->width; ++x) {
                Color32 c = d->colorBuffer->GetPixel(x, y);
                // The subtraction is done in int and stays within 0 to 255, so the cast back loses
                // nothing.
                c.r = static_cast<uint8_t>(255 - c.r);
                d->colorBuffer->SetPixel(x, y, c);
            }
    }
};

// Follows one frame from clear colour to target: the sprite is drawn over the clear, the effect
// inverts red, and PostRender comes only after the image step.
TEST_F(RenderRecorder, CameraDrawsClearAndSpriteColoursThroughItsImageStepIntoItsTarget) {
    Camera* cam = MakeCamera("cam", {0, 0, 1, 1});
    auto* fx = cam->gameObject()->AddComponent<Effect>();
    fx->journal = &journal_;
    auto* sprite = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    sprite->color = {1, 0, 0, 1};
    // Centre and extents: x runs from 0 to 2, which is pixel columns 20 to 39. Column 5 therefore
    // shows the clear colour and column 35 the sprite.
    sprite->bounds = {{1, 0, 0}, {1, 1, 0}};  // right half of the view
    RenderTexture* target = RenderTexture::GetTemporary(40, 20);
    cam->targetTexture = target->colorBuffer;
    cam->Render();
    EXPECT_EQ(journal_, (testing::Journal{"PreCull", "PreRender", "RenderImage", "PostRender"}));
    // Left: clear blue, red inverted to 255; right: the sprite's red inverted to 0.
    EXPECT_EQ(target->colorBuffer->GetPixel(5, 10), (Color32{255, 0, 255, 255}));
    EXPECT_EQ(target->colorBuffer->GetPixel(35, 10), (Color32{0, 0, 0, 255}));
    ASSERT_EQ(Graphics::blits().size(), 1u);
    // The camera was handed only the colour buffer, yet the effect receives the render texture
    // that owns it.
    EXPECT_EQ(Graphics::blits()[0].destination, target);
    RenderTexture::ReleaseTemporary(target);
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 0);

    // A camera that culls the sprite's layer shows only its clear colour.
    sprite->gameObject()->SetLayer(5);
    // With the effect still on, the clear colour would read 255, 0, 255 instead of plain blue.
    fx->SetEnabled(false);
    // Every bit but 5 stays set, so layer 5 alone is hidden.
    cam->cullingMask = ~(1 << 5);
    cam->targetTexture = nullptr;
    cam->Render();
    EXPECT_EQ(RenderTexture::screen()->colorBuffer->GetPixel(35, 10), (Color32{0, 0, 255, 255}));
}

// Both forms of DrawMesh fill the whole record: the matrix form derives the position from its
// translation, and the position form builds the matrix.
TEST_F(RenderRecorder, MeshDrawsKeepTheirMatrixMaterialAndLayerForTheFrame) {
    Mesh mesh;
    Material mat;
    Graphics::ClearRecords();
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), {2, 2, 2});
    Graphics::DrawMesh(&mesh, m, &mat, 9);
    Graphics::DrawMesh(&mesh, {4, 5, 6}, Quaternion::identity(), &mat, 3);
    ASSERT_EQ(Graphics::meshDraws().size(), 2u);
    // A reference into the recorder's own vector, good only until the next draw or clear; the
    // frame number below is copied out for that reason.
    const DrawMeshRecord& a = Graphics::meshDraws()[0];
    EXPECT_EQ(a.material, &mat);
    EXPECT_EQ(a.layer, 9);
    EXPECT_EQ(a.matrix.m[0][0], 2);
    EXPECT_EQ(a.position.y, 2);
    EXPECT_EQ(Graphics::meshDraws()[1].matrix.GetPosition().z, 6);
    // Each draw knows its frame, and lasts that frame only: the next frame
    // starts without the last one's draws, blits and lines.
    const int frame = Graphics::meshDraws()[1].frame;
    // A blit and a finished line join the two draws, so that each of the three recorders has
    // something to lose when the frame turns.
    Graphics::Blit(nullptr, nullptr);
    GL::Begin(GL::LINES);
    GL::Vertex3(0, 0, 0);
    GL::Vertex3(1, 1, 0);
    GL::End();
    FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(Graphics::meshDraws().empty());
    EXPECT_TRUE(Graphics::blits().empty());
    EXPECT_TRUE(GL::lines().empty());
    Graphics::DrawMesh(&mesh, m, &mat, 9);
    ASSERT_EQ(Graphics::meshDraws().size(), 1u);
    EXPECT_EQ(Graphics::meshDraws().back().frame, frame + 1);
}

// A draw by position and rotation records TRS's matrix to the bit, also
// where the unrotated draw takes its shorter way.
TEST_F(RenderRecorder, MeshDrawsByPositionAndRotationRecordTheirTrsMatrix) {
    Mesh mesh;
    // The second entry equals identity under == but differs in its sign bits, and the last is the
    // same rotation as identity with w at -1. Only the 30 degree one really turns the mesh.
    const Quaternion rotations[] = {Quaternion::identity(), {-0.0f, 0.0f, -0.0f, 1.0f}, Quaternion::Euler(0, 0, 30),
                                    {0.0f, 0.0f, 0.0f, -1.0f}};
    for (const Quaternion& q : rotations) {
        // Cleared on each pass, so that index 0 is the draw of this rotation.
        Graphics::ClearRecords();
        const Vector3 p{-1.5f, 2.25f, -0.0f};
        Graphics::DrawMesh(&mesh, p, q, nullptr, 0);
        const Matrix4x4 want = Matrix4x4::TRS(p, q, {1, 1, 1});
        ASSERT_EQ(Graphics::meshDraws().size(), 1u);
        // Comparing bytes tells -0.0 from 0.0, which a comparison by value would take as equal.
        EXPECT_EQ(std::memcmp(Graphics::meshDraws()[0].matrix.m, want.m, sizeof want.m), 0) << q.x << " " << q.w;
    }
}

// The live count goes 2 after two takes, 1 after the release, is untouched by the null release,
// and reaches 3 with the two further takes.
TEST_F(RenderRecorder, PoolReusesGivenBackTargetsAndCountsTheTakenOnes) {
    RenderTexture* a = RenderTexture::GetTemporary(8, 8);
    RenderTexture* b = RenderTexture::GetTemporary(8, 8);
    EXPECT_NE(a, b);
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 2);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(nullptr);
    EXPECT_EQ(RenderTexture::GetTemporary(8, 8), a);
    EXPECT_NE(RenderTexture::GetTemporary(8, 8, 0, "R8"), a);
    EXPECT_EQ(RenderTexture::temporaryLiveCount(), 3);
}

TEST_F(RenderRecorder, BlitsKeepTheMaterialValuesOfTheirTimeAndGlobalsAreByName) {
    RenderTexture* a = RenderTexture::GetTemporary(4, 4);
    RenderTexture* b = RenderTexture::GetTemporary(2, 2);
    // One uniform colour, so the result in the smaller target does not depend on how the copy
    // picks its pixels.
    a->colorBuffer->Fill({10, 20, 30, 40});
    Material m(Shader::Find("Blur"));
    m.SetFloat("_BlurSize", 1);
    Graphics::Blit(a, b, &m, 0);
    // Changing the same material between the blits shows that each record has its own values: the
    // first must still read 1 after this.
    m.SetFloat("_BlurSize", 1.6f);
    Graphics::Blit(b, a, &m, 1);
    ASSERT_EQ(Graphics::blits().size(), 2u);
    EXPECT_FLOAT_EQ(Graphics::blits()[0].material->GetFloat("_BlurSize"), 1);
    EXPECT_FLOAT_EQ(Graphics::blits()[1].material->GetFloat("_BlurSize"), 1.6f);
    EXPECT_EQ(Graphics::blits()[1].pass, 1);
    EXPECT_EQ(b->colorBuffer->GetPixel(1, 1), (Color32{10, 20, 30, 40}));
    // Finding a name twice gives the same shader object, so shaders can be compared by pointer.
    EXPECT_EQ(Shader::Find("Blur"), m.shader);
    EXPECT_EQ(Shader::Find(""), nullptr);
    EXPECT_EQ(Shader::IdToName(Shader::PropertyToID("_MainTex1")), "_MainTex1");
    Shader::SetGlobalTexture("_MyGrabTexture", a->colorBuffer);
    EXPECT_EQ(Shader::GetGlobalTexture("_MyGrabTexture"), a->colorBuffer);
}

TEST_F(RenderRecorder, SharedMaterialIsCopiedOnFirstOwnUse) {
    auto shared = std::make_shared<Material>("atlas");
    auto* r = GameObject::Create("r")->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(shared);
    EXPECT_EQ(r->sharedMaterial(), shared);
    // Asking for material() is what makes the copy; the write lands there and the shared one never
    // gains the property.
    r->material()->SetFloat("_StartTime", 2);
    EXPECT_NE(r->sharedMaterial(), shared);
    EXPECT_FALSE(shared->HasProperty("_StartTime"));
    // After the copy both accessors give the same object, so a further material() call does not
    // copy again.
    EXPECT_EQ(r->material(), r->sharedMaterial().get());
}

TEST_F(RenderRecorder, GrabbedRectangleEncodesToAJpegOfItsSizeAndColours) {
    Camera* cam = MakeCamera("cam", {0, 1, 0, 1});
    cam->Render();
    Texture2D tex(16, 8, "RGB24");
    // With no active target the pixels are read from the screen, which is where the camera without
    // a target has just drawn.
    RenderTexture::active = nullptr;
    // Takes columns 4 to 19 and rows 4 to 11, well inside the 40 x 20 screen, and puts them at the
    // texture's origin.
    tex.ReadPixels({4, 4, 16, 8}, 0, 0);
    std::vector<uint8_t> jpg = tex.EncodeToJPG();
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(DecodeJpeg(jpg, w, h, rgb));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    // JPEG is lossy, so pure green is checked with a margin of about 10 on each channel.
    EXPECT_LT(rgb[0], 10);
    EXPECT_GT(rgb[1], 245);
    // Half a file must be refused, not decoded to a partial picture.
    std::vector<uint8_t> cut(jpg.begin(), jpg.begin() + static_cast<long>(jpg.size() / 2));
    EXPECT_FALSE(DecodeJpeg(cut, w, h, rgb));
}

TEST_F(RenderRecorder, LinesPairTheirVerticesInTheColourSet) {
    Material m("line");
    // Makes the material current for the lines that follow, which is how its address gets into the
    // record.
    m.SetPass(0);
    GL::Begin(GL::LINES);
    GL::Color({1, 0, 0, 1});
    GL::Vertex3(0, 0, 1);
    GL::Vertex3(1, 1, 1);
    GL::End();
    ASSERT_EQ(GL::lines().size(), 1u);
    EXPECT_EQ(GL::lines()[0].to.x, 1);
    EXPECT_EQ(GL::lines()[0].material, &m);
}

// A component that keeps its own target, as blur and capture effects do.
class HeldTarget : public Component {
public:
    // Owned by the component, so the texture lives exactly until the component is destroyed or the
    // pointer is reset.
    std::unique_ptr<RenderTexture> target = std::make_unique<RenderTexture>(4, 4, 0, 1, "ARGB32");
};

// The process ends with a scene still holding textures and pooled temporaries
// still taken: the scene and the pool go at exit, and every texture leaves the
// live list on its way out.
TEST_F(RenderRecorder, TexturesStillHeldWhenTheProcessExitsGoCleanly) {
    // The block runs in a child process, so its exit does not end the test run. std::exit still
    // runs the destructors of static objects, and a crash there would end the child by a signal
    // instead of code 0. One temporary stays taken and one is given back, so the pool holds both
    // kinds.
    EXPECT_EXIT(
        {
            GameObject::Create("blur")->AddComponent<HeldTarget>();
            RenderTexture::GetTemporary(8, 8);
            RenderTexture::ReleaseTemporary(RenderTexture::GetTemporary(2, 2));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace graphics_test
}  // namespace
}  // namespace engine
