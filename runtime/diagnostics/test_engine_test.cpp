// Test-scene components: animator state callbacks, the SDK test screen's
// buttons and orientation, and the loader's reports.

#include "runtime/diagnostics/test_engine.h"

#include <gtest/gtest.h>

#include "engine/animator.h"
#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/screen.h"
#include "engine/testing/engine_fixture.h"
#include "engine/camera.h"
#include "engine/renderer.h"
#include "runtime/diagnostics/on_state_enter_exit_behaviour.h"
#include "runtime/diagnostics/perf_test_ui.h"

namespace Global {
namespace {
namespace test_engine_test {

using TestSceneComponents = engine::testing::EngineTest;

// Turns each callback into one short string, so a test can compare the order and the arguments of
// a whole sequence at once.
class StateLog : public engine::Component, public IOnStateEnterExitCallback {
public:
    std::vector<std::string> calls;
    void zbOnStateEnter(engine::Animator&, const engine::AnimatorStateInfo& info, int32_t layer,
                        const std::string& customInfo) override {
        // The comparison prints as 1 for the state "idle" and 0 for any other. "enter 1 0 in"
        // therefore means idle, layer 0, text "in".
        calls.push_back("enter " + std::to_string(info.shortNameHash == engine::Animator::StringToHash("idle")) + " " +
                        std::to_string(layer) + " " + customInfo);
    }
    void zbOnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int32_t layer,
                       const std::string& customInfo) override {
        // An empty text leaves a trailing space, as in "exit 1 ", and the expected strings have to
        // include it.
        calls.push_back("exit " + std::to_string(layer) + " " + customInfo);
    }
};

TEST_F(TestSceneComponents, StateChangesReachTheCallbackWithTheirTexts) {
    auto* go = engine::GameObject::Create("npc");
    auto* a = go->AddComponent<engine::Animator>();
    a->AddState("idle", 1.0f);
    // This state gets no behaviour, so entering or leaving it adds no line to the log.
    a->AddState("walk", 1.0f);
    a->AddState("wave", 1.0f, 1);
    auto idle = std::make_shared<OnStateEnterExitBehaviour>();
    idle->onStateEnterCumtomInfo = "in";
    idle->onStateExitCumtomInfo = "out";
    ASSERT_TRUE(a->AddBehaviour("idle", idle));
    auto wave = std::make_shared<OnStateEnterExitBehaviour>();
    wave->onStateEnterCumtomInfo = "hi";
    ASSERT_TRUE(a->AddBehaviour("wave", wave, 1));
    // A behaviour is refused when the state is unknown, or when the layer named does not hold it.
    EXPECT_FALSE(a->AddBehaviour("run", idle));
    EXPECT_FALSE(a->AddBehaviour("idle", idle, 3));

    // No callback component yet: the first frame enters the defaults silently.
    engine::FrameDriver::RunFrame(0.02f);
    auto* log = go->AddComponent<StateLog>();
    // Three calls give four lines. Going to walk logs only the exit from idle, coming back logs
    // only an entry, and playing idle again while in it logs both.
    a->Play("walk");
    a->Play("idle");
    a->Play("idle", 0, 0.5f);  // re-entering a state leaves it first
    EXPECT_EQ(log->calls, (std::vector<std::string>{"exit 0 out", "enter 1 0 in", "exit 0 out", "enter 1 0 in"}));
    // Cleared so that the next comparison covers the rebind alone.
    log->calls.clear();
    a->Rebind();  // back to the defaults: each layer's state left and entered again
    // The wave behaviour has no exit text, hence "exit 1 " with nothing after the space. Its entry
    // shows 0 because the state is not idle.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"exit 0 out", "enter 1 0 in", "exit 1 ", "enter 0 1 hi"}));
}

TEST_F(TestSceneComponents, DefaultStateIsEnteredOnTheFirstFrameOnly) {
    auto* go = engine::GameObject::Create("npc");
    // The log is attached before the first frame here, unlike in the test above, so the entry into
    // the default state is caught.
    auto* log = go->AddComponent<StateLog>();
    auto* a = go->AddComponent<engine::Animator>();
    a->AddState("idle", 1.0f);
    a->AddBehaviour("idle", std::make_shared<OnStateEnterExitBehaviour>());
    // Adding the state and its behaviour enters nothing by itself; that waits for a frame.
    EXPECT_TRUE(log->calls.empty());
    // Three frames but a single line expected: staying in a state does not enter it again.
    engine::FrameDriver::RunFrames(3, 0.02f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"enter 1 0 "}));
}

TEST_F(TestSceneComponents, SdkTestScreenDrawsItsGridAndForbidsPortrait) {
    // Platform, screen size and rotation flags are shared with other tests, so the old platform
    // and size are kept here and put back at the end.
    const auto platform = engine::Application::platform();
    const int w = engine::Screen::width(), h = engine::Screen::height();
    engine::Screen::SetResolution(1080, 1920);
    // Any platform but the macOS editor would do; it is set so the result does not depend on where
    // the test runs.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    auto* go = engine::GameObject::Create("sdk");
    auto* t = go->AddComponent<TestEngine>();
    // Start runs with the frame, so the flags can only be checked afterwards.
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_FALSE(engine::Screen::autorotateToPortrait);
    EXPECT_FALSE(engine::Screen::autorotateToPortraitUpsideDown);
    auto buttons = t->OnGUI();
    ASSERT_EQ(buttons.size(), 12u);
    EXPECT_EQ(buttons[0].text, "Init");
    EXPECT_EQ(buttons[11].text, "TrackAppAttrWithAttributes");
    EXPECT_EQ(buttons[4].rect.x, 540 - 290 + 180);
    EXPECT_EQ(buttons[4].rect.y, 270);
    // Number 11 is column 2, row 3, the last place in the grid: x = 610, y = 410.
    EXPECT_EQ(buttons[11].rect.x, 540 - 290 + 360);
    EXPECT_EQ(buttons[11].rect.y, 200 + 3 * 70);
    // Set to true by hand, because the first screen has cleared both flags. If they are still true
    // after the second screen's Start, that Start left them alone.
    engine::Screen::autorotateToPortrait = true;
    engine::Screen::autorotateToPortraitUpsideDown = true;

    engine::Application::SetPlatform(engine::RuntimePlatform::OSXEditor);
    engine::GameObject::Create("sdk2")->AddComponent<TestEngine>();
    engine::FrameDriver::RunFrame(0.02f);
    EXPECT_TRUE(engine::Screen::autorotateToPortrait);
    engine::Application::SetPlatform(platform);
    engine::Screen::SetResolution(w, h);
}

TEST_F(TestSceneComponents, LoaderReportsAwakeAndValidate) {
    // The capture has to exist before the component, as the Awake line is written while it is
    // being added.
    engine::ScopedLogCapture capture;
    auto* l = engine::GameObject::Create("guid")->AddComponent<GuidMappingLoader>();
    l->OnValidate();
    auto lines = capture.Lines();
    // Exactly two lines, with no frame run in between: Awake reports during creation and
    // OnValidate when called.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].text.find("OnAwake"), std::string::npos);
    EXPECT_NE(lines[1].text.find("OnValidate"), std::string::npos);
}

TEST_F(TestSceneComponents, PerfScreenTogglesTheCameraAndChecksTheMaskInOrder) {
    const auto platform = engine::Application::platform();
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    auto* camObject = engine::GameObject::Create("Main Camera");
    // The screen is expected to pick up this camera by its tag, so tag and camera are in place
    // before the frame runs.
    camObject->SetTag("MainCamera");
    auto* cam = camObject->AddComponent<engine::Camera>();
    auto* ui = engine::GameObject::Create("perf")->AddComponent<PerfTestUI>();
    engine::FrameDriver::RunFrame(0.02f);
    ASSERT_EQ(ui->mainCamera, cam);
    ASSERT_EQ(ui->OnGUI().size(), 2u);
    EXPECT_EQ(ui->OnGUI()[1].rect.y, 500);
    EXPECT_TRUE(ui->Press(PerfTestUI::CameraButton));
    EXPECT_FALSE(cam->enabled());
    // The same button works as a switch, so a second press brings the camera back.
    ui->Press(PerfTestUI::CameraButton);
    EXPECT_TRUE(cam->enabled());
    EXPECT_FALSE(ui->Press("other"));

    // Each failed check names itself, the first one only.
    auto errorAfterPress = [&] {
        engine::ScopedLogCapture capture;
        ui->Press(PerfTestUI::MaskButton);
        std::string errors;
        for (const auto& l : capture.Lines())
            if (l.type == engine::LogType::Error) errors += l.text + "\n";
        return errors;
    };
    // From here the scene is completed step by step. Each addition satisfies one check and brings
    // up the next: object, shader, then vertices.
    EXPECT_NE(errorAfterPress().find("not found"), std::string::npos);
    auto* mask = engine::GameObject::Create(PerfTestUI::MaskObject);
    auto* child = engine::GameObject::Create("mesh");
    child->transform()->SetParent(mask->transform());
    auto* r = child->AddComponent<engine::MeshRenderer>();
    // A material without a shader gets past the search for the object and fails on the shader.
    r->materials.push_back(std::make_shared<engine::Material>());
    EXPECT_NE(errorAfterPress().find("shader"), std::string::npos);
    r->materials[0]->shader = engine::Shader::Find("Unlit/Color");
    auto* filter = child->AddComponent<engine::MeshFilter>();
    // An empty mesh lets the vertex check fail on its own, with the shader already in place.
    filter->mesh = std::make_shared<engine::Mesh>();
    EXPECT_NE(errorAfterPress().find("vertices"), std::string::npos);
    filter->mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    EXPECT_EQ(errorAfterPress(), "");
    // The check can also be called without a press and agrees with the button.
    EXPECT_TRUE(PerfTestUI::CheckMask());

    // In the Windows editor nothing is drawn, and a press is refused even for a label that worked
    // before.
    engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
    EXPECT_TRUE(ui->OnGUI().empty());
    EXPECT_FALSE(ui->Press(PerfTestUI::CameraButton));
    engine::Application::SetPlatform(platform);
}

}  // namespace test_engine_test
}  // namespace
}  // namespace Global
