/*
 * Tests the tablet decision and the components that act on it by changing the global screen
 * resolution and running frames so that Start executes. The decision is cached in statics, so the
 * fixture resets it around each test, and a test that switches devices resets it again in between.
 * An observer collects the weights sent with CanvasScaleChange, which lets the canvas test check
 * both the scaler's final value and how often a change was announced.
 */
#include "ui/effects/pad_check.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"

namespace {
namespace pad_check_test {

class PadCheckTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        PadCheck::ResetForTests();
        // The lambda captures this, so TearDown must unregister the handle before the fixture goes
        // away.
        handle = Core::Event::EventManager::Instance()->RegisterObserver(
            Core::Event::GameEventDef::CanvasScaleChange, [this](Core::Event::GameEvent& e) {
                // The payload must be exactly a float: any_cast throws on another type, and at(0)
                // throws on an empty list.
                weights.push_back(std::any_cast<float>(e.Data().at(0)));
            });
    }
    void TearDown() override {
        Core::Event::EventManager::Instance()->UnRegisterObserver(handle);
        PadCheck::ResetForTests();
        engine::Screen::SetResolution(1080, 1920);
        EngineTest::TearDown();
    }
    engine::CanvasScaler* Canvas(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        auto* s = go->AddComponent<engine::CanvasScaler>();
        // 0.5 is neither of the weights a tablet gets (0 or 1), so an untouched scaler can be told
        // from an adapted one.
        s->matchWidthOrHeight = 0.5f;
        go->AddComponent<CanvasRatio>();
        engine::FrameDriver::RunFrame(0.02f);
        return s;
    }
    uint32_t handle = 0;
    std::vector<float> weights;
};

TEST_F(PadCheckTest, TabletsAreScreensNarrowerThan177) {
    // Sizes follow 13.34 / aspect * 0.5: 2048x1536 has aspect 1.3333 and gives 5.0025, 2560x1600
    // has 1.6 and gives 4.16875. 177x100 sits exactly on 1.77 and still counts as a phone, because
    // the comparison is strict.
    struct Case {
        int w, h;
        bool tablet;
        float size;
    } cases[] = {{1920, 1080, false, 0}, {2048, 1536, true, 5.0025f}, {2560, 1600, true, 4.16875f}, {177, 100, false, 0}};
    for (const auto& c : cases) {
        PadCheck::ResetForTests();
        engine::Screen::SetResolution(c.w, c.h);
        EXPECT_EQ(PadCheck::CheckTheCurrentDevice(), c.tablet) << c.w << "x" << c.h;
        if (c.tablet) {
            EXPECT_FLOAT_EQ(PadCheck::TabletOrthographicSize(), c.size);
        }
    }
    // Decided once per run: a later resize changes nothing.
    engine::Screen::SetResolution(1920, 1080);
    EXPECT_FALSE(PadCheck::CheckTheCurrentDevice());
    PadCheck::ResetForTests();
    engine::Screen::SetResolution(2048, 1536);
    auto* cam = engine::GameObject::Create("cam")->AddComponent<engine::Camera>();
    // Starts as a perspective camera, so the later check shows that the component switched it.
    cam->orthographic = false;
    cam->gameObject()->AddComponent<GameCameraRatio>()->m_OrthographicCamera = cam;
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5.0025f);
    // The first factor is 2048 / 2048 = 1, which leaves 5 / 5.0025, about 0.9995.
    EXPECT_FLOAT_EQ(PadCheck::getMaskOffset(), (1536.0f * 4 / 3) / 2048.0f * (5.0f / 5.0025f));
}

TEST_F(PadCheckTest, CanvasRatioMatchesHeightOnTabletsWithTheLayer30Rule) {
    engine::Screen::SetResolution(1920, 1080);
    auto* phone = Canvas("Layer50");
    EXPECT_FLOAT_EQ(phone->matchWidthOrHeight, 0.5f);
    EXPECT_TRUE(weights.empty()) << "a phone raises nothing";
    engine::Object::Destroy(phone->gameObject());
    engine::FrameDriver::RunFrame(0.02f);

    // Without this reset the phone decision made above would still hold at the new resolution.
    PadCheck::ResetForTests();
    engine::Screen::SetResolution(2048, 1536);
    auto* layer50 = Canvas("Layer50");
    auto* layer30 = Canvas("Layer30");
    EXPECT_FLOAT_EQ(layer50->matchWidthOrHeight, 1);
    EXPECT_FLOAT_EQ(layer30->matchWidthOrHeight, 0) << "no AppMain scene yet";
    EXPECT_EQ(weights, (std::vector<float>{1, 0}));
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::CreatedTempScene);
    EXPECT_FLOAT_EQ(layer30->matchWidthOrHeight, 1);
    engine::SceneManager::RegisterScene("AppMain", [](engine::Scene) {});
    engine::SceneManager::LoadScene("AppMain", engine::LoadSceneMode::Additive);
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_FLOAT_EQ(layer30->matchWidthOrHeight, 1);
    // Each canvas announces a weight at its start, on CreatedTempScene and after the AppMain load.
    EXPECT_EQ(weights.size(), 6u) << "two canvases, three changes each";
}

}  // namespace pad_check_test
}  // namespace
