// Adaptive frame rate: strategy A's windows, stored cap and resolution steps,
// strategy B's gears on the virtual clock, and the controller's start.

#include "runtime/diagnostics/dynamic_frame.h"

#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object.h"
#include "engine/player_prefs.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "runtime/core/event_manager.h"
#include "runtime/platform/prefs.h"

namespace Global {
namespace {
namespace dynamic_frame_test {

using Core::Prefs;

struct Sent {
    int32_t result, middle;
    std::string average;
};

// Gives each test empty preferences, a known version and a known screen, and records the reports
// of strategy A in sent.
class DynamicFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        engine::FrameDriver::Reset();
        engine::PlayerPrefs::DeleteAll();
        engine::Application::SetVersion("2.0.0");
        engine::Application::SetTargetFrameRate(-1);
        // Must come before a test adds strategy A, whose constructor reads the screen size as the
        // system size.
        engine::Screen::SetResolution(608, 1080);
        auto& h = DynamicFrameHooks::Current();
        h.isTablet = [this] { return tablet; };
        h.isMainlandChannel = [this] { return mainland; };
        h.sendDynamicFrame = [this](int32_t r, int32_t m, const std::string& a) { sent.push_back({r, m, a}); };
        obj = engine::GameObject::Create("frame root");
    }
    void TearDown() override {
        // The object goes first, while the hooks still stand. The hooks capture this fixture, so
        // they must be cleared before it ends.
        engine::Object::DestroyImmediate(obj);
        DynamicFrameHooks::Current() = {};
        engine::PlayerPrefs::DeleteAll();
        engine::Screen::SetResolution(1080, 1920);
    }
    // A window of 80 samples: 10 of `tenth` and above it, the rest far below.
    static std::vector<int32_t> Window(int32_t tenth) {
        // 70 + 9 + 1 = 80 samples. Sorted, index 80 - 10 = 70 holds `tenth` itself, just above the
        // seventy 20s.
        std::vector<int32_t> w(70, 20);
        for (int i = 0; i < 9; ++i) w.push_back(tenth + 1);
        w.push_back(tenth);
        return w;
    }
    bool tablet = false, mainland = true;
    std::vector<Sent> sent;
    engine::GameObject* obj = nullptr;
};

// The three windows run on one component, so each starts from the cap the one before it stored: 60
// to 45, then 45 kept, then 30.
TEST_F(DynamicFrameTest, StrategyAOnlyLowersTheStoredCapAndReportsIt) {
    auto* a = obj->AddComponent<DynamicFrameA>();
    a->_totalFrameList = Window(54);
    // 54 is the upper edge of the middle band; 55 would already give 60.
    EXPECT_EQ(a->CalcFrameRate(), 45);
    EXPECT_EQ(a->_middleFrame, 54);
    EXPECT_EQ(Prefs::GetInt("FrameSaveCount", 0), 45);
    EXPECT_EQ(Prefs::GetString("FrameSaveVersion"), "2.0.0");
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].result, 45);
    EXPECT_EQ(sent[0].middle, 54);
    // The report lists the samples after sorting, so the 20s come first and the nine 55s last.
    EXPECT_EQ(sent[0].average.substr(0, 6), "20,20,");
    EXPECT_EQ(sent[0].average.substr(sent[0].average.size() - 6), "55,55,");

    a->_totalFrameList = Window(58);  // 60 would raise the cap: nothing changes
    EXPECT_EQ(a->CalcFrameRate(), 60);
    EXPECT_EQ(Prefs::GetInt("FrameSaveCount", 0), 45);
    EXPECT_EQ(engine::Application::targetFrameRate(), 45);
    EXPECT_EQ(sent.size(), 1u);

    a->_totalFrameList = std::vector<int32_t>(9, 60);  // fewer than 10 samples: a slow device
    EXPECT_EQ(a->CalcFrameRate(), 30);
    EXPECT_EQ(a->_middleFrame, 0);
    EXPECT_EQ(Prefs::GetInt("FrameSaveCount", 0), 30);
}

// Adding the component is enough to see the stored cap applied, since its Awake does that. The
// first instance is destroyed before the version changes, so the second one starts as after an
// update.
TEST_F(DynamicFrameTest, StrategyAStoredCapSurvivesOnlyWithinOneVersion) {
    Prefs::SetString("FrameSaveVersion", "2.0.0");
    Prefs::SetInt("FrameSaveCount", 30);
    auto* same = obj->AddComponent<DynamicFrameA>();
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    engine::Object::DestroyImmediate(same);
    engine::Application::SetVersion("2.1.0");
    obj->AddComponent<DynamicFrameA>();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(Prefs::GetInt("FrameSaveCount", 0), 60);
}

TEST_F(DynamicFrameTest, StrategyAMeasuresWindowsFromFrames) {
    auto* a = obj->AddComponent<DynamicFrameA>();
    a->CollectFrameRateData(1.0f / 50);  // not measuring yet
    EXPECT_EQ(a->_frameTotalCount, 0);
    a->StartCalcFrame();
    a->CollectFrameRateData(6.0f);  // a frame of 5 s or more is left out
    // Set by hand in place of a pause and resume; the 6 s frame before it would have cleared the
    // flag.
    a->lostFrame = true;
    a->CollectFrameRateData(1.0f / 50);  // so is the first one after resuming
    EXPECT_EQ(a->_frameTotalCount, 0);
    // 20 s at about 42 frames a second: one window, stored 45.
    for (int i = 0; i < 20 * 42 + 2 && Prefs::GetInt("FrameSaveCount", 60) == 60; ++i) a->CollectFrameRateData(1.0f / 42);
    // Samples near 42 fall between 40 and 54, hence 45. The loop ends as soon as the stored value
    // leaves 60, so the checks below see the state right after the window closed.
    EXPECT_EQ(Prefs::GetInt("FrameSaveCount", 0), 45);
    EXPECT_TRUE(a->_totalFrameList.empty());
    EXPECT_EQ(a->_totalRecordTime, 0);
}

// The third height in each row repeats the second, to show that the lowest step is final.
TEST_F(DynamicFrameTest, SlowWindowsStepTheRenderHeightDown) {
    struct Case {
        bool tablet;
        int w, h;
        std::vector<int> heights;
    } cases[] = {
        {false, 608, 1080, {960, 720, 720}},
        {true, 1152, 1536, {1377, 1152, 1152}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        tablet = c.tablet;
        engine::Screen::SetResolution(c.w, c.h);
        auto* a = obj->AddComponent<DynamicFrameA>();
        ASSERT_TRUE(a->enableAutoResolution);
        EXPECT_EQ(a->resolution, c.h);
        for (int expected : c.heights) {
            // Any value under 25 counts as slow; setting it directly avoids feeding a whole window
            // before each step.
            a->_middleFrame = 20;
            a->SetTargetResolution();
            EXPECT_EQ(engine::Screen::height(), expected);
        }
        // Widths stay in proportion to the system size after two steps: 608 * 720 / 1080 = 405 and
        // 1152 * 1152 / 1536 = 864.
        EXPECT_EQ(engine::Screen::width(), c.w * c.heights.back() / c.h);
        engine::Object::DestroyImmediate(a);
    }
}

// Choice 2 is Standard and 3 is HD. The expected widths are truncated: 1152 * 1377 / 1536 =
// 1032.75 becomes 1032.
TEST_F(DynamicFrameTest, ChosenResolutionsAndASmallScreen) {
    struct Case {
        int choice, w, h;
        bool tablet;
        int setW, setH;
    } cases[] = {
        {2, 608, 1080, false, 405, 720}, {3, 1152, 1536, true, 1032, 1377},
        {2, 300, 600, false, 300, 600},  // below 720: the system size stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        tablet = c.tablet;
        engine::Screen::SetResolution(c.w, c.h);
        // Stored before the component is added, because Awake reads the choice.
        Prefs::SetInt(DynamicFrameA::SelectResolutionKey, c.choice);
        auto* a = obj->AddComponent<DynamicFrameA>();
        EXPECT_FALSE(a->enableAutoResolution);
        EXPECT_EQ(engine::Screen::width(), c.setW);
        EXPECT_EQ(engine::Screen::height(), c.setH);
        engine::Object::DestroyImmediate(a);
    }
}

// Calls Tick with made-up times and frame counts, so minutes of play pass at once. Each run
// continues from the time, average and gear the last one left.
TEST_F(DynamicFrameTest, StrategyBMovesBetweenGearsAndRetriesTheHigherOne) {
    auto* b = obj->AddComponent<DynamicFrameRate>();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    b->InitFrameData();
    float t = b->_lastTime;
    int32_t frames = b->_lastFrameCount;
    auto run = [&](float seconds, float fps) {
        for (float s = 0; s < seconds; s += 0.5f) {
            t += 0.5f;
            // The cast truncates: 57 gives 28 frames per half second, a measured 56, which is the
            // lowest rate that still keeps 60.
            frames += static_cast<int32_t>(fps * 0.5f);
            b->Tick(t, frames);
        }
    };
    run(130, 57);  // past the settling time: 56 to 59 keep 60
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // The first interval at 50 already pulls the average from 56 to 55.7, read as 55, so the drop
    // comes at once and the rest of the run holds 30.
    run(20, 50);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    const float setAt = b->_setAverageTime;
    run(setAt + 299 - t, 30);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    // The limit must be exceeded, not just reached, so the trial starts on the tick at 300.5 s,
    // and _startDynamicTime lands past setAt + 300.
    run(2, 30);  // 300 s after the change: try 60 again
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_GT(b->_startDynamicTime, setAt + 300);
    run(100, 30);  // and wait 120 s before the next decision
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // This takes the time since the trial beyond 120 s; the average is 30 by then, so the gear
    // falls back.
    run(25, 30);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);

    // A stutter below half the lowest gear leaves the average alone.
    float before = b->_averageFrameRate;
    b->CalcFrameRateAverage(0.5f, 7);
    EXPECT_EQ(b->_averageFrameRate, before);
}

// Each case builds a fresh controller and follows it through waking, two pop-ups, a scene load and
// its destruction.
TEST_F(DynamicFrameTest, ControllerAttachesByChannelAtTheFirstPopupOnlyAndHearsSceneLoads) {
    struct Case {
        bool mainland, enabled;
    } cases[] = {{true, true}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mainland << c.enabled);
        mainland = c.mainland;
        // Must be stored before the component is added: the controller reads it once, in Awake.
        Prefs::SetBool("DynamicFrameRootEnable", c.enabled);
        auto* o = engine::GameObject::Create("root");
        auto* root = o->AddComponent<DynamicFrameRoot>();
        EXPECT_EQ(DynamicFrameRoot::Current(), root);
        EXPECT_FALSE(engine::Screen::autorotateToPortrait);
        Core::Event::EventManager::Instance()->DispatchEvent(
            static_cast<uint32_t>(Core::Event::GameEventDef::HomeSceneStartPopupDialog));
        // The second pop-up must change nothing; the component count below would be 2 if it
        // attached again.
        Core::Event::EventManager::Instance()->DispatchEvent(
            static_cast<uint32_t>(Core::Event::GameEventDef::HomeSceneStartPopupDialog));
        EXPECT_EQ(root->_curDynamicEnum, c.mainland ? DynamicEnum::A : DynamicEnum::B);
        EXPECT_EQ(o->GetComponents<DynamicFrameA>().size() + o->GetComponents<DynamicFrameRate>().size(), 1u);
        engine::Component* s = root->frameTestA ? static_cast<engine::Component*>(root->frameTestA) : root->frameTestB;
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->enabled(), c.enabled);
        if (!c.enabled) {
            EXPECT_EQ(engine::Application::targetFrameRate(), 60);
        }
        if (root->frameTestA) {
            EXPECT_TRUE(root->frameTestA->_canCalcFrame);
        }
        // Each scene load reaches the controller while it lives (and is enabled).
        std::vector<std::string> lines;
        // The sink writes to lines by reference, so it is removed at the end of each pass, before
        // lines goes away.
        const int sink = engine::LogConsole::AddSink([&](engine::LogType, std::string_view m) {
            if (m.find("Scene Changed") != std::string_view::npos) lines.emplace_back(m);
        });
        engine::SceneManager::RegisterScene("GameScene", [](engine::Scene) {});
        ASSERT_TRUE(engine::SceneManager::LoadScene("GameScene", engine::LoadSceneMode::Additive));
        // A disabled controller returns before it logs, so no line is expected.
        EXPECT_EQ(lines.size(), c.enabled ? 1u : 0u);
        if (!lines.empty()) {
            EXPECT_NE(lines[0].find("Scene Changed: GameScene _curDynamicEnum:"), std::string::npos) << lines[0];
        }
        engine::Object::DestroyImmediate(o);
        EXPECT_EQ(DynamicFrameRoot::Current(), nullptr);
        // Unloaded so that the same scene can be loaded once more, now without a controller; the
        // line count must stay as it was.
        engine::SceneManager::UnloadScene(engine::SceneManager::GetSceneByName("GameScene"));
        ASSERT_TRUE(engine::SceneManager::LoadScene("GameScene", engine::LoadSceneMode::Additive));
        EXPECT_EQ(lines.size(), c.enabled ? 1u : 0u) << "a destroyed controller hears no more loads";
        engine::SceneManager::UnloadScene(engine::SceneManager::GetSceneByName("GameScene"));
        engine::LogConsole::RemoveSink(sink);
    }
}

}  // namespace dynamic_frame_test
}  // namespace
}  // namespace Global
