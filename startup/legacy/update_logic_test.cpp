// The older update driver: the stage runner, the update logic's bookkeeping
// and the update screen's controller.

#include "startup/legacy/update_logic.h"

#include <gtest/gtest.h>

#include "engine/player_prefs.h"
#include "engine/screen.h"
#include "services/lua/binding/lua_binding.h"
#include "services/analytics/data_collect_manager.h"
#include "startup/config/app_config.h"
#include "startup/legacy/update_controller.h"
#include "startup/legacy/update_pipeline.h"
#include "startup/testing/startup_fixture.h"

namespace {
namespace update_logic_test {

using Framework::Tasks::Task;

// Covers the stop rule: the stage that returns Cancel still counts, while the stages behind it are
// not even called. Post-processing then runs the callback matching the outcome first and "always"
// last.
TEST(UpdatePipelineStages, ACancelSkipsLaterStagesAndPostRunsCancelAndAlways) {
    UpdatePipeline p;
    std::vector<std::string> ran;
    p.Stage([&] { ran.push_back("a"); return UpdateReturnCode::Success; }, 0);
    p.Stage([&] { ran.push_back("b"); return UpdateReturnCode::Cancel; }, 0);
    p.Stage([&] { ran.push_back("c"); return UpdateReturnCode::Success; }, 0);
    // The async form obeys the same rule, returning before it calls the task, so "d" is missing
    // from the list and the count stays at 2.
    auto later = p.StageAsync([&]() -> Task<UpdateReturnCode> {
        ran.push_back("d");
        co_return UpdateReturnCode::Success;
    }, 0);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.stageCount(), 2);
    auto post = p.PostAsync([&]() -> Task<void> { ran.push_back("always"); co_return; },
                            [&]() -> Task<void> { ran.push_back("success"); co_return; },
                            [&](int32_t, int32_t) -> Task<void> { ran.push_back("failure"); co_return; },
                            [&]() -> Task<void> { ran.push_back("cancel"); co_return; });
    // No callback suspends, so the whole chain finishes inside the PostAsync call and can be
    // checked without pumping anything.
    EXPECT_TRUE(post.IsCompleted());
    EXPECT_TRUE(p.IsCompleted());
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "cancel", "always"}));
}

// The failure callback receives the numeric code and the number of stages run, with the failing
// one included: one success plus one failure gives -2 and 2.
TEST(UpdatePipelineStages, FailureGetsItsCodeAndStageCount) {
    UpdatePipeline p;
    p.Stage([] { return UpdateReturnCode::Success; }, 0);
    p.Stage([] { return UpdateReturnCode::Failed; }, 0);
    std::pair<int32_t, int32_t> got{0, 0};
    // Null callbacks are allowed and skipped, so only the failure handler is supplied here.
    auto post = p.PostAsync(nullptr, nullptr, [&](int32_t code, int32_t stages) -> Task<void> {
        got = {code, stages};
        co_return;
    }, nullptr);
    EXPECT_EQ(got, (std::pair<int32_t, int32_t>{-2, 2}));
}

// Drives the pipeline with a hand-moved clock, so each reported span is an exact number. The clock
// is shared by all pipelines, which is why two of them can be compared on one timeline.
TEST(UpdatePipelineStages, MomentsAndTidyEvents) {
    auto t0 = UpdatePipeline::Clock::time_point(std::chrono::seconds(1000));
    auto now = t0;
    // The lambda refers to a local variable, so the source has to be cleared before the test
    // returns.
    UpdatePipeline::SetNowForTests([&] { return now; });
    UpdatePipeline p;
    now += std::chrono::milliseconds(500);
    p.Watch(0);
    EXPECT_EQ(p.startTime(), t0);  // moment 0 changes nothing
    DataCollectManager::Record r = DataCollectManager::Record::object();
    // Three elements make one pair, a to 1, and the leftover b is dropped.
    const std::vector<std::string> odd{"a", "1", "b"};
    UpdatePipeline::AddMessages(r, &odd);
    EXPECT_EQ(r.dump(), R"({"a":"1"})");

    // A span from a moment never recorded runs from the last recorded one, or from creation.
    DataCollectManager::Init();
    // Events go out only when a collector instance exists, hence the Init call above. The sender
    // set below captures this vector by reference and is removed at the end for that reason.
    std::vector<std::string> spans;
    DataCollectManager::Instance()->SetSendTidyEvent(
        [&](const std::string&, const DataCollectManager::Record& e, bool, bool, const std::optional<std::string>&) {
            spans.push_back(e["loading_type"].get<std::string>() + " " + e["time_period"].get<std::string>());
        });
    // Created at 1000.5 s, since the clock has already moved by 500 ms. Moment 41 is unknown to
    // it, so the span at 1001.25 s runs from creation and gives 0.75.
    UpdatePipeline fresh;
    now += std::chrono::milliseconds(750);
    fresh.WatchAndSendEvent(41, 0, "from creation", nullptr);
    // Moment 7 is recorded at 1001.25 s. The next event, at 1002.75 s, measures 1.5 from it and
    // then records moment 8.
    p.Watch(7);
    now += std::chrono::milliseconds(1500);
    p.WatchAndSendEvent(7, 8, "recorded", nullptr);
    now += std::chrono::milliseconds(250);
    // Moment 99 does not exist, so the span starts at moment 8, the last one recorded: 1003 s less
    // 1002.75 s is 0.25.
    p.WatchAndSendEvent(99, 0, "unrecorded", nullptr);
    EXPECT_EQ(spans, (std::vector<std::string>{"from creation 0.75", "recorded 1.5", "unrecorded 0.25"}));
    DataCollectManager::Instance()->SetSendTidyEvent(nullptr);
    UpdatePipeline::SetNowForTests(nullptr);
}

// Gives each test a packaged configuration, fresh singletons and a clock that the test moves by
// assigning now_.
class UpdateLogicTest : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        // The base fixture comes first on the way in and last on the way out, so its environment
        // surrounds everything done here.
        StartupTest::SetUp();
        WritePackaged(startup_testing::kPackaged);
        // Reset after the packaged files are written, so that configuration state from an earlier
        // test does not carry over.
        AppConfig::ResetForTests();
        UpdateLogic::ResetForTests();
        UpdateLogic::SetNowForTests([this] { return now_; });
    }
    void TearDown() override {
        // The clock lambda holds this fixture's pointer, so it must be gone before the fixture is
        // destroyed.
        UpdateLogic::SetNowForTests(nullptr);
        UpdateLogic::ResetForTests();
        StartupTest::TearDown();
    }
    // Builds local noon of a calendar day. The tm fields count years from 1900 and months from 0,
    // so 2026, 12, 28 becomes 126, 11, 28. Noon keeps the date the same even if daylight saving
    // shifts the result by an hour.
    static UpdateLogic::Clock::time_point Day(int y, int m, int d) {
        std::tm tm{};
        tm.tm_year = y - 1900;
        tm.tm_mon = m - 1;
        tm.tm_mday = d;
        tm.tm_hour = 12;
        return UpdateLogic::Clock::from_time_t(std::mktime(&tm));
    }
    UpdateLogic::Clock::time_point now_ = Day(2026, 12, 28);
};

// The repair code is a set of bits kept in the player preferences: 1 with 8 added is 9, and 9 with
// 1 removed is 8, so changing one bit leaves the others alone.
TEST_F(UpdateLogicTest, RepairCodeBits) {
    engine::PlayerPrefs::SetInt("RepairCode", 1);
    UpdateLogic::SetRepairCode(8, true);
    EXPECT_EQ(UpdateLogic::GetRepairCode(), 9);
    UpdateLogic::SetRepairCode(1, false);
    EXPECT_EQ(UpdateLogic::GetRepairCode(), 8);
    UpdateLogic::ResetRepairCode();
    EXPECT_EQ(UpdateLogic::GetRepairCode(), 0);
}

// Walks through the decision in order: nothing before the version control is synchronised, then a
// hint, then silence after a dismissal, then the hint again the next day, and finally a forced
// update.
TEST_F(UpdateLogicTest, StoreUpdateDetailsAndTheDailyHint) {
    auto& u = UpdateLogic::Instance();
    EXPECT_EQ(u.GetUpdateDetails(), UpdateDetails::None);  // not synchronised
    auto& config = AppConfig::Instance();
    config.IsSyncVersionControl = true;
    auto doc = config.Document();
    doc.url->hintVersion = "1.9";
    // The edited document only counts once it is saved and the configuration singleton is rebuilt.
    // The synchronised flag is set again on the new instance, as the details stay None without it.
    ASSERT_TRUE(AppConfig::SaveToJson(doc));
    AppConfig::ResetForTests();
    AppConfig::Instance().IsSyncVersionControl = true;
    EXPECT_EQ(u.GetUpdateDetails(), UpdateDetails::HintStoreUpdate);
    // A dismissal is remembered twice: in the running instance, and as a day number in the
    // preferences, where 2026, 12 and 28 are packed as 20261228.
    u.CancelHintStoreUpdate();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(UpdateLogic::LastHintStoreUpdateTime), 20261228);
    EXPECT_EQ(u.GetUpdateDetails(), UpdateDetails::None);  // dismissed in this run
    // Dropping the instance stands for a restart. Only the stored day is left to suppress the
    // hint, so the next check tests that half alone.
    UpdateLogic::ResetForTests();
    auto& fresh = UpdateLogic::Instance();
    EXPECT_EQ(fresh.GetUpdateDetails(), UpdateDetails::None);  // not again today
    // The stored day no longer matches the current one, which is enough to bring the hint back.
    now_ = Day(2026, 12, 29);
    EXPECT_EQ(fresh.GetUpdateDetails(), UpdateDetails::HintStoreUpdate);
    // A forced version wins over the hint.
    doc.url->constraintVersion = "2.0";
    // The document still carries hint version 1.9, so both conditions hold at once and the result
    // shows which has priority.
    ASSERT_TRUE(AppConfig::SaveToJson(doc));
    AppConfig::ResetForTests();
    AppConfig::Instance().IsSyncVersionControl = true;
    EXPECT_EQ(fresh.GetUpdateDetails(), UpdateDetails::ForceStoreUpdate);
}

// The cap only ever lowers the height here: 2401 and 2400 leave a 2400 high screen as it is, while
// 1200 halves it and scales the width along, 1080 to 540.
TEST_F(UpdateLogicTest, ResolutionCapAndStubs) {
    engine::Screen::SetResolution(1080, 2400);
    UpdateLogic::FixedResolution(2401);
    EXPECT_EQ(engine::Screen::height(), 2400);
    UpdateLogic::FixedResolution(2400);
    EXPECT_EQ(engine::Screen::width(), 1080);
    UpdateLogic::FixedResolution(1200);
    EXPECT_EQ(engine::Screen::width(), 540);
    EXPECT_EQ(engine::Screen::height(), 1200);
    // An empty list of tasks counts as done.
    EXPECT_TRUE(UpdateLogic::IsTasksDone(std::vector<Task<void>>{}));
    auto& u = UpdateLogic::Instance();
    EXPECT_EQ(u.GMGetDownloadResResult(), "Not implemented!");
    auto r = u.DownloadResAsync("root", 3);
    // Asserted rather than expected, because the lines below read the result directly and need a
    // finished task.
    ASSERT_TRUE(r.IsCompleted());
    EXPECT_FALSE(r.Result().Succeeded());
    EXPECT_EQ(r.Result().Error, "Not implemented!");
    EXPECT_FALSE(u.IsUpdatePaused());
    EXPECT_FALSE(u.IsUpdateCompleted());
    // The pipeline exists after InitAsync, and a null completion action is accepted.
    u.InitAsync(nullptr);
    EXPECT_NE(u.pipeline(), nullptr);
}

// Every member the scripts see, called once from Lua.
TEST_F(UpdateLogicTest, ScriptsReachEveryMember) {
    engine::Screen::SetResolution(1080, 2400);
    Lua::Env env;
    // The bindings must be in place before the script runs, since its first line already uses
    // CS.UpdateLogic.
    InstallUpdateLogicBindings(env);
    env.DoString(R"(
        u = CS.UpdateLogic.Instance()
        init = u:InitAsync(function() called = true end)
        map = CS.BundleMap.New()
        map.useLocalFirstPack = true
        map.channel = "gp"
        map.version = "1.8.5"
        map.bundleInfos = {ui = "ui_0123.bundle"}
    )");
    // The rows run in order on one Lua state and one UpdateLogic, so they depend on each other.
    // Whole sets 2, GameManual adds 16 to make 18, and the reset brings back 0. Do not reorder
    // them or move a row out without checking what it leaves behind.
    const std::pair<const char*, const char*> cases[] = {
        {"init.IsCompleted", "true"},
        {"init.Result", "true"},
        {"called", "nil"},  // the completion action is kept for the caller, never called
        {"u:IsUpdateCompleted()", "false"},  // the stage timer runs
        {"u.FirstEnterGame", "true"},
        {"(function() CS.UpdateLogic.SetRepairCode(CS.UpdateLogic.UpdateRepairCode.Whole, true) return "
         "CS.UpdateLogic.GetRepairCode() end)()", "2"},
        {"(function() CS.UpdateLogic.SetRepairCode(CS.UpdateLogic.UpdateRepairCode.GameManual, true) return "
         "CS.UpdateLogic.GetRepairCode() end)()", "18"},
        {"(function() CS.UpdateLogic.ResetRepairCode() return CS.UpdateLogic.GetRepairCode() end)()", "0"},
        {"CS.UpdateLogic.UpdateRepairCode.LoginManual", "8"},
        {"CS.UpdateLogic.GetMaxRepairRetryCount()", "3"},
        {"(function() u:SetRepairProgress(0.25) return u:GetRepairProgress() end)()", "0.25"},
        {"u:GetRepairReturnCode()", "0"},
        {"u:IsRepairDone()", "false"},
        {"u:IsHaveHotUpdateDone()", "false"},
        {"u:GetHotUpdateReturnCode()", "0"},
        {"u:GetHotUpdateProgress()", "0.0"},
        {"u:GetUpdateDetails()", "0"},  // the version control is not synchronised
        {"(function() u:CancelHintStoreUpdate() return u:GetUpdateDetails() end)()", "0"},
        {"u:GetCheckForUpdateTime() >= 0", "true"},
        {"(function() u:PauseCheckUpdate() u:Update() u:ResumeCheckUpdate() return u:GetCheckForUpdateTime() end)()",
         "0.0"},  // resuming restarts the period
        {"u:IsUpdatePaused()", "false"},  // no screen
        {"(function() u:DestroyUpdateView() u:HideViewProgress() u:HideRepairButton() u:SetPercent(0.5) return "
         "'no screen' end)()", "no screen"},
        {"(function() CS.UpdateLogic.SendErrorLog('broken', 2) return 'sent' end)()", "sent"},
        {"(function() u:StopUpdate(true, '') return 'stopped' end)()", "stopped"},
        {"CS.UpdateLogic.IsTasksDone({})", "true"},
        {"CS.UpdateLogic.IsTasksDone({init, u:CheckForUpdate(5), u:CheckForUpdateAsync(5)})", "true"},
        {"(function() CS.UpdateLogic.FixedResolution(1200) return CS.UpdateLogic.GetRepairCode() end)()", "0"},
        {"(function() u:GMDownloadRes(3) u:GMUpdateRes(3) u:GMDeleteRes() u:UpdateDownloadSettings() u:Pause() "
         "u:Resume() return u:GMIsDownloadingRes() end)()", "false"},
        {"u:GMGetDownloadResProgress()", "0.0"},
        {"u:GMGetDownloadResResult()", "Not implemented!"},
        {"u:DownloadResAsync('root', 3, function() end).IsCompleted", "true"},
        {"u:DownloadResAsync('root', 3).Result.Error", "Not implemented!"},
        {"u:DownloadResAsync('root', 3).Result:Succeeded()", "false"},
        {"map.channel .. map.version .. tostring(map.useLocalFirstPack) .. map.bundleInfos.ui",
         "gp1.8.5trueui_0123.bundle"},
    };
    // Every value is compared as text, which also keeps integers and floats apart ("0" against
    // "0.0"). The expression sits inside tostring(), so a row with several statements has to be
    // wrapped in a function that is called on the spot.
    for (const auto& [expr, want] : cases)
        EXPECT_EQ(env.DoString(std::string("return tostring(") + expr + ")")[0].AsString(), want) << expr;
    // Left by the FixedResolution(1200) row, which shows that the script call reached the real
    // screen.
    EXPECT_EQ(engine::Screen::height(), 1200);
    EXPECT_NE(UpdateLogic::Instance().pipeline(), nullptr);
}

// Exercises the controller directly, then through UpdateView, which cleans its inputs before
// forwarding them.
TEST(UpdateScreen, ControllerTargetsFlagsAndDialogs) {
    UpdateController c;
    struct Case {
        float f, sub, scale, target;
    } cases[] = {{0.2f, 0.15f, 2, 0.35f}, {0.9f, 0.5f, 1, 1}, {0.5f, 0.5f, -1, 0.5f}};
    // The expected targets fit f + sub * scale with the scale held to 0..1 and the sum capped at
    // 1: 0.2 + 0.15 * 1 is 0.35, 0.9 + 0.5 stops at 1, and a scale of -1 adds nothing.
    for (const auto& k : cases) {
        c.setPercent(k.f, k.sub, k.scale);
        EXPECT_FLOAT_EQ(c.target, k.target) << k.f << " " << k.sub << " " << k.scale;
    }
    c.setPercent(0.5f);  // the easer's step
    EXPECT_EQ(c.percent, "50%");

    // An empty title hides the title element instead of showing a blank one.
    c.showRepairView("", "body", "tip");
    EXPECT_FALSE(c.repairTitleShown);
    c.showRepairBtn();
    EXPECT_FALSE(c.repairBtnShown);  // hidden while the panel is shown
    // The button asked for while the panel was open appears now, so the request was remembered and
    // not lost.
    c.hideRepairView();
    EXPECT_TRUE(c.repairBtnShown);

    int oldAnswers = 0, newAnswers = 0;
    c.showQueryView("t", "d", "ok", "no", [&] { ++oldAnswers; }, nullptr);
    // Opens a second dialog over an unanswered one, this time through the overload with a single
    // button.
    c.showQueryView("", "d", "ok", [&] { ++newAnswers; });
    EXPECT_FALSE(c.titleShown);
    // Both buttons are clicked, yet the new callback is counted once.
    c.ClickDone();
    c.ClickConfirm();
    EXPECT_EQ(oldAnswers, 0);  // the old dialog's callback never runs
    EXPECT_EQ(newAnswers, 1);

    // A hidden view answers through the empty controller.
    UpdateView hidden(std::make_shared<UpdateController>(), true);
    EXPECT_FALSE(hidden.controller->isPaused());
    // NaN must pass without trouble even though nothing is displayed.
    hidden.setPercent(0.5f, 0.5f, std::numeric_limits<float>::quiet_NaN());
    auto shown = std::make_shared<UpdateController>();
    UpdateView view(shown);
    view.setPercent(0.5f, 0.5f, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(shown->target, 0.5f);  // a scale that is not finite counts as 0
    // The view clamps the slider to 0..1 before the controller sees it, so 3 arrives as 1.
    view.setSlider(3);
    EXPECT_FLOAT_EQ(shown->slider, 1);
}

}  // namespace update_logic_test
}  // namespace
