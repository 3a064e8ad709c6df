// The performance panel: the cap chosen at creation, resolutions, cameras
// switched off and back, the probes and the drawn rows.

#include "runtime/diagnostics/performance_debug.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object.h"
#include "engine/screen.h"

namespace Global {
namespace {
namespace performance_debug_test {

// Screen size, frame rate cap and frame time source are static settings shared by the whole
// process, so the fixture sets what a test relies on and puts it back afterwards.
class PerformanceDebugTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        engine::FrameDriver::Reset();
        // Expected sizes in the tests build on this 1080x1920 screen, so it has to be in place
        // before a panel is created.
        engine::Screen::SetResolution(1080, 1920);
    }
    void TearDown() override {
        // The panels go first, at once and not at the end of a frame, so none is left when the
        // shared settings below are put back.
        for (auto* o : made) engine::Object::DestroyImmediate(o);
        FrameTime::SetSource(nullptr);
        engine::Screen::SetResolution(1080, 1920);
        engine::Application::SetTargetFrameRate(-1);
    }
    // Each call makes another object with its own panel, and earlier ones stay alive until
    // TearDown. A test can therefore hold panels that were created at different screen sizes.
    PerformanceDebug* Panel() {
        auto* o = engine::GameObject::Create("panel");
        made.push_back(o);
        return o->AddComponent<PerformanceDebug>();
    }
    // Objects that TearDown destroys. A test that creates an object directly has to add it here,
    // and must not destroy it itself.
    std::vector<engine::GameObject*> made;
};

TEST_F(PerformanceDebugTest, CreationPicksTheCapAtOrBelowTheTarget) {
    struct Case {
        // The caps run 60, 45, 30, 15, and selected is the index in that order. A target of 50
        // falls between two caps and takes 45. Both -1 and 10 lie below the smallest cap and take
        // the last one, while 120 takes the first.
        int target, selected, applied;
    } cases[] = {{60, 0, 60}, {50, 1, 45}, {30, 2, 30}, {-1, 3, 15}, {10, 3, 15}, {120, 0, 60}};
    for (const Case& c : cases) {
        // Adds the target to failure messages, because the same two expectations run for each
        // case.
        SCOPED_TRACE(c.target);
        // Must come before Panel(): creation reads this target and then overwrites it with the
        // chosen cap, so each turn sets it anew.
        engine::Application::SetTargetFrameRate(c.target);
        auto* p = Panel();
        EXPECT_EQ(p->_fpsSelected, c.selected);
        EXPECT_EQ(engine::Application::targetFrameRate(), c.applied);
    }
}

TEST_F(PerformanceDebugTest, ResolutionButtons) {
    auto* p = Panel();
    // The factor is the wanted height over the stored one, 960 / 1920, and it scales the width as
    // well: 1080 becomes 540.
    p->FixedResolution(960);  // f = 0.5
    EXPECT_EQ(engine::Screen::width(), 540);
    EXPECT_EQ(engine::Screen::height(), 960);
    // The screen already is 540x960 here, and the size stays the same. The factor applies to the
    // size stored by the panel, not to the current one, which would give 270x480.
    p->SetResolution(0.5f);
    EXPECT_EQ(engine::Screen::width(), 540);
    EXPECT_EQ(engine::Screen::height(), 960);
    // Back to full size first, so that an ignored call shows as a width of 1080 and not 100.
    p->SetResolution(1.0f);
    p->SetResolution(100, 1920);  // not below the stored height: nothing
    EXPECT_EQ(engine::Screen::width(), 1080);
    engine::Screen::SetResolution(540, 960);
    // A new panel is needed because the size is stored per panel at creation: this one starts from
    // 960, which makes 1080 too tall.
    auto* small = Panel();
    small->FixedResolution(1080);  // above the stored height: nothing
    EXPECT_EQ(engine::Screen::height(), 960);
}

TEST_F(PerformanceDebugTest, CamerasGoOffAndComeBackWithTheirOwnFlags) {
    auto* camObj = engine::GameObject::Create("cams");
    made.push_back(camObj);
    auto* a = camObj->AddComponent<engine::Camera>();
    auto* b = camObj->AddComponent<engine::Camera>();
    // One camera is off before the panel touches anything, so switching all cameras back on would
    // be caught as an error.
    b->SetEnabled(false);
    auto* p = Panel();
    p->SetCamera();
    EXPECT_FALSE(a->enabled());
    p->SetCameraHdr();  // hidden while the cameras are off: nothing
    EXPECT_TRUE(a->allowHDR);
    // Added while the others are off, so the panel holds no earlier flag for it. It has to come
    // out of the second press still enabled.
    auto* later = camObj->AddComponent<engine::Camera>();
    p->SetCamera();
    EXPECT_TRUE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(later->enabled());
    // With the cameras back the same button works again. The MSAA check uses the camera added in
    // between, to show that it is reached too.
    p->SetCameraHdr();
    p->SetCameraMsaa();
    EXPECT_FALSE(a->allowHDR);
    EXPECT_FALSE(later->allowMSAA);
}

TEST_F(PerformanceDebugTest, DrawnRowsAndPresses) {
    // CPU time, then GPU time, in seconds: 0.0125 and 0.004 show up below as 12.5ms and 4ms.
    FrameTime::SetSource([] { return std::optional<std::pair<double, double>>({0.0125, 0.004}); });
    engine::Application::SetTargetFrameRate(60);
    auto* p = Panel();
    auto d = p->OnGUI();
    EXPECT_TRUE(d.rows.empty());  // collapsed: only the toggle
    EXPECT_EQ(d.toggle.text, "展开》");
    // The size follows the screen height: 1920 / 750 * 20 is 51.2, cut to 51.
    EXPECT_EQ(d.fontSize, static_cast<int>(1920.0f / 750 * 20));
    EXPECT_FALSE(p->Press("FPS 30"));  // not drawn yet
    ASSERT_TRUE(p->Press("展开》"));
    engine::FrameDriver::RunFrame(0.02f);
    d = p->OnGUI();
    // An assertion that stops the test, since the lines below index into the rows.
    ASSERT_EQ(d.rows.size(), 6u);
    EXPECT_EQ(d.toggle.text, "《折叠");
    EXPECT_EQ(d.rows[2].size(), 3u);
    EXPECT_EQ(d.rows[3][0].text, "当前分辨率：1080x1920");
    EXPECT_EQ(d.rows[4][0].text, "开销：CPU:12.5ms,GPU:4ms");
    ASSERT_TRUE(p->Press("FPS 30"));
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    ASSERT_TRUE(p->Press("固定分辨率 960"));
    EXPECT_EQ(engine::Screen::width(), 540);
    // The earlier result describes the panel before the presses, so the colours need a new pass.
    d = p->OnGUI();
    EXPECT_EQ(d.rows[0][5].color.g, 1);
    EXPECT_EQ(d.rows[0][0].color.r, 1);
    EXPECT_EQ(d.rows[1][2].color.r, 0);  // FPS 30 selected: green
}

TEST_F(PerformanceDebugTest, ProbesAndTheFrameRateText) {
    FpsCounter f;
    // Four seconds of steady 50 FPS frames. The smoothed value climbs from zero and only nears 50,
    // which is why the check has a tolerance.
    for (int i = 0; i < 200; ++i) f.Update(1.0f / 50);
    EXPECT_NEAR(f.Fps(), 50, 0.05);
    FpsCounter one;
    // The frame's own rate is 1 / 0.5 = 2, and half of it blended with the starting zero gives 1.
    one.Update(0.5f);  // weight dt / (dt + 0.5) = 0.5
    EXPECT_FLOAT_EQ(one.Fps(), 1.0f);
    FrameTime t;
    t.Update();  // no capture: zeros
    EXPECT_EQ(t.CpuFrameTime(), 0);
    // The rate rounds a half to the even neighbour: 59.5 becomes 60, but 58.5 becomes 58. The time
    // is 1000 / 59.5 = 16.8 with one decimal, and a whole number such as 1 is shown without any.
    EXPECT_EQ(PerformanceDebug::FrameRateText(59.5f), "16.8 msf  ---  (60 FPS)");
    EXPECT_EQ(PerformanceDebug::FrameRateText(58.5f), "17.1 msf  ---  (58 FPS)");
    EXPECT_EQ(PerformanceDebug::FrameRateText(1000.0f), "1 msf  ---  (1000 FPS)");
}

}  // namespace performance_debug_test
}  // namespace
}  // namespace Global
