// The update logic's start-up steps on the virtual clock: repairs with their
// retries and progress, the dialogs and Lua popups with their answers, the
// free-space and store checks, the notice, unpacking, tips and bundle records.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>

#include "content/runtime/ab_profile.h"
#include "engine/platform_facts.h"
#include "engine/time.h"
#include "runtime/platform/prefs.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/config/path_def.h"
#include "startup/legacy/update_controller.h"
#include "startup/legacy/update_logic.h"
#include "startup/repair/unzip_streaming_assets.h"
#include "startup/testing/boot_fixture.h"
#include "startup/testing/unzip_fixture.h"

namespace {
namespace update_logic_steps_test {

using Framework::Tasks::Task;
using Framework::Tasks::TaskCompletionSource;

// The real controller, with what the steps showed kept in order.
class RecordingController : public UpdateController {
public:
    // Records only the description, the text the assertions compare, and then runs the real
    // controller so the dialog still opens and its buttons work. Redeclaring the name here would
    // hide the base class overloads, which is why the using line follows.
    void showQueryView(const std::string& t, const std::string& d, const std::string& button,
                       std::function<void()> done) override {
        dialogs.push_back(d);
        UpdateController::showQueryView(t, d, button, std::move(done));
    }
    using UpdateController::showQueryView;
    // Descriptions in the order they were shown, repeats included, so a test can count how often
    // one dialog came up.
    std::vector<std::string> dialogs;
    void setLog(const std::string& str) override {
        logs.push_back(str);
        UpdateController::setLog(str);
    }
    // The target is read after the base call, so the list holds the value the controller settled
    // on and not the raw argument.
    void setPercent(float f, float sub, float scale) override {
        UpdateController::setPercent(f, sub, scale);
        targets.push_back(target);
    }
    using UpdateController::setPercent;
    std::vector<std::string> logs;
    std::vector<float> targets;
};

// Base fixture: puts a recording screen, scripted popups, a virtual clock and a fake disk around
// the UpdateLogic singleton. Tests drive it by running frames, clicking buttons on the screen or
// setting popupAnswer beforehand.
class UpdateStepsTest : public boot_testing::BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        UpdateLogic::ResetForTests();
        // The logic's clock follows the engine's virtual time, cut to whole milliseconds, so
        // running frames also moves every wait and timeout and no test sleeps for real.
        UpdateLogic::SetNowForTests([] {
            return UpdateLogic::Clock::time_point(
                std::chrono::milliseconds(static_cast<int64_t>(engine::Time::realtimeSinceStartupAsDouble() * 1000)));
        });
        BootContentHooks hooks;
        // Each text comes back as its own id, so "t97" in an assertion means text 97 was asked
        // for. Id 98 alone has a placeholder, which lets the free-space test see the amount filled
        // in.
        hooks.getUpdateText = [](int id) { return id == 98 ? std::string("need {0}") : "t" + std::to_string(id); };
        // The placeholder shows which argument was formatted in: text 1926 with the store name
        // becomes "ui1926 Store".
        hooks.getUIText = [](int id) { return "ui" + std::to_string(id) + " {0}"; };
        hooks.getChannelStoreName = [] { return std::string("Store"); };
        BootContentHooks::Install(hooks);
        auto controller = std::make_shared<RecordingController>();
        // A plain observer. The local shared pointer ends with SetUp, so screen is usable only
        // while the attached view keeps the controller alive.
        screen = controller.get();
        logic().AttachUpdateView(std::make_unique<UpdateView>(controller));
        // Stands in for the Lua popups. With an answer set, done runs inside this call, before the
        // starter returns; with none it is never called and the waiting step stays pending.
        logic().SetPopupStarter([this](int32_t id, const std::string& text, std::function<void(int32_t)> done) {
            popups.push_back({id, text});
            if (popupAnswer) done(*popupAnswer);
        });
        // 2^40 bytes, so the space check passes unless a test lowers the amount.
        SetFree(int64_t{1} << 40);
    }
    // Replaces the whole platform tool, but each one gets the same exits counter, so quits are
    // still added up when a test changes the free space midway.
    void SetFree(int64_t bytes) { Core::SetPlatformToolForTests(std::make_unique<unzip_testing::FreeSpace>(bytes, &exits)); }
    // The logic is reset first, and two frames run while the fake clock and platform tool are
    // still in place, so leftover work does not meet the real ones. The base fixture goes last
    // because Frames belongs to it.
    void TearDown() override {
        UpdateLogic::ResetForTests();
        Frames(2);
        UpdateLogic::SetNowForTests(nullptr);
        Core::SetPlatformToolForTests(nullptr);
        engine::PlatformFacts::Reset();
        BootTest::TearDown();
    }
    static UpdateLogic& logic() { return UpdateLogic::Instance(); }
    // The update run has finished its stages (popups instead of dialogs).
    void FinishStartUp() {
        // No frame runs between these calls and the assertion, so both stages have to finish the
        // start-up synchronously. The tasks are kept in locals until then.
        auto init = logic().InitAsync(nullptr);
        auto post = logic().pipeline()->PostAsync(nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(logic().IsUpdateCompleted());
    }
    template <class T>
    T Await(Task<T>& task, int frames = 400) {
        // The default limit is 400 frames of 0.05 s, which is 20 virtual seconds. This is EXPECT
        // because ASSERT returns without a value and cannot be used in a function that returns T.
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }, frames, 0.05f));
        return task.Result();
    }

    RecordingController* screen = nullptr;
    std::vector<std::pair<int32_t, std::string>> popups;
    // Empty means the player has not answered; a value is given to every popup until the test
    // changes it.
    std::optional<int32_t> popupAnswer;
    int exits = 0;
};

// Repair attempts that fail a number of times and then succeed.
TEST_F(UpdateStepsTest, RepairRetriesUpToTheLimitThenOffersTheFullPackage) {
    // One run: how many attempts fail before one succeeds, and how many dialogs of each kind that
    // must produce.
    struct Case {
        int failures;
        int retryPopups;
        int finalPopups;
    };
    // The first three failures each bring the retry dialog, and each later one brings the
    // full-package dialog. With 5 failures that is 3 retries, then 2 full-package dialogs with 2
    // quits, and the sixth attempt succeeds.
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{3, 3, 0}, Case{5, 3, 2}}) {
        // Each case needs fresh logic and a zero exit count, since retries and quits would
        // otherwise carry over from the case before.
        UpdateLogic::ResetForTests();
        exits = 0;
        // This controller replaces the fixture's, so screen is not used in this test. The local
        // shared pointer keeps the recorded dialogs readable after the repair ends.
        auto controller = std::make_shared<RecordingController>();
        logic().AttachUpdateView(std::make_unique<UpdateView>(controller));
        int attempts = 0;
        std::vector<int32_t> operations;
        logic().SetModuleRepair({[&](int32_t operation) -> Task<UpdateReturnCode> {
                                     operations.push_back(operation);
                                     // Compares the count before the increment: with 1 failure,
                                     // attempt 0 fails and attempt 1 succeeds, making failures + 1
                                     // calls.
                                     co_return attempts++ < c.failures ? UpdateReturnCode::Failed
                                                                       : UpdateReturnCode::Success;
                                 },
                                 nullptr});
        auto task = logic().RepairInvalidAssetsAsync(0, 1, 2);
        ASSERT_TRUE(RunUntil(
            [&] {
                // The condition doubles as the player: whenever a confirm button is up it is
                // clicked, so one wait carries the repair through all its dialogs.
                if (controller->confirmShown) controller->ClickConfirm();
                return task.IsCompleted();
            },
            400, 0.05f))
            << c.failures;
        EXPECT_TRUE(task.Result());
        EXPECT_EQ(attempts, c.failures + 1);
        // Each retry must repeat the operation given as the third argument, 2, unchanged.
        EXPECT_EQ(operations, std::vector<int32_t>(c.failures + 1, 2));
        const auto& d = controller->dialogs;
        EXPECT_EQ(std::count(d.begin(), d.end(), "t2907"), c.retryPopups) << c.failures;
        EXPECT_EQ(std::count(d.begin(), d.end(), "t2908"), c.finalPopups) << c.failures;
        EXPECT_EQ(exits, c.finalPopups) << c.failures;  // the full package, then quit
    }
}

TEST_F(UpdateStepsTest, FirstPackRepairShowsProgressThatNeverMovesBack) {
    std::vector<std::vector<std::string>> lists;
    std::vector<int32_t> operations;
    // Completed by hand, so the test decides when each attempt ends and can report progress while
    // it is still running.
    std::vector<TaskCompletionSource<UpdateReturnCode>> attempts;
    logic().SetModuleRepair({nullptr, [&](std::vector<std::string> list, int32_t op) {
                                 lists.push_back(list);
                                 operations.push_back(op);
                                 attempts.emplace_back();
                                 return attempts.back().Task();
                             }});
    engine::PlayerPrefs::SetInt("RepairCode", 1);
    auto task = logic().RepairFirstPackBasicAssetsAsync(0.2f, 0.8f);
    // The stored code is already cleared while the first attempt is still open, not only once the
    // repair succeeds.
    EXPECT_EQ(UpdateLogic::GetRepairCode(), 0);
    // Progress is mapped into the range passed in: 0.2 + 0.5 * (0.8 - 0.2) = 0.5.
    logic().SetRepairProgress(0.5f);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(screen->targets.back(), 0.5f);
    attempts.back().SetResult(UpdateReturnCode::Failed);
    ASSERT_TRUE(RunUntil([&] { return screen->confirmShown; }, 50, 0.1f));
    screen->ClickConfirm();
    ASSERT_TRUE(RunUntil([&] { return attempts.size() == 2; }, 50, 0.1f));
    EXPECT_FALSE(screen->queryShown);  // the retry dialog went away
    // A restart at 0 would map to 0.2, below the 0.5 already shown. These frames give such a drop
    // the chance to be recorded for the sorted check below.
    Frames(3, 0.1f);                   // the new attempt starts at 0
    logic().SetRepairProgress(1);
    Frames(2, 0.1f);
    attempts.back().SetResult(UpdateReturnCode::Success);
    EXPECT_TRUE(Await(task));
    EXPECT_FLOAT_EQ(screen->targets.back(), 0.8f);
    // Equal neighbours are allowed, so the bar may stand still between attempts but never go down.
    EXPECT_TRUE(std::is_sorted(screen->targets.begin(), screen->targets.end()));
    EXPECT_EQ(lists, (std::vector<std::vector<std::string>>(2, {"FirstPack"})));
    EXPECT_EQ(operations, (std::vector<int32_t>{4, 4}));
    EXPECT_TRUE(log_.Contains("UpdateLogic - Repair first pack Assets"));
}

TEST_F(UpdateStepsTest, QuitDialogReportsSetsTheManualRepairBitAndQuits) {
    // A bit that is already set, to show that quitting adds to the stored code and does not
    // overwrite it.
    engine::PlayerPrefs::SetInt("RepairCode", 1);
    auto task = logic().ThrowExceptionThenQuitAsync("Boom", "details");
    EXPECT_TRUE(log_.Contains("UpdateLogic - Boom\ndetails"));
    EXPECT_EQ(screen->title, "t160");
    // Only the first argument reaches the player; the details go to the log alone.
    EXPECT_EQ(screen->des, "Boom\nt2554\n");
    EXPECT_EQ(screen->confirmText, "t2555");
    Frames(3);
    EXPECT_FALSE(task.IsCompleted());
    screen->ClickConfirm();
    Await(task);
    // 9 is 1 | 8: the old bit stays and the manual repair bit is added.
    EXPECT_EQ(UpdateLogic::GetRepairCode(), 9);
    EXPECT_EQ(exits, 1);

    // Without a screen only the report goes out.
    logic().DestroyUpdateView();
    auto bare = logic().ThrowExceptionThenQuitAsync("Again", "x");
    EXPECT_TRUE(bare.IsCompleted());
    EXPECT_TRUE(log_.Contains("UpdateLogic - Again\nx"));
    // Still the one quit from the first half: with no dialog to confirm, the second call ends at
    // once and does not exit.
    EXPECT_EQ(exits, 1);
}

TEST_F(UpdateStepsTest, NetworkCheckAnswers) {
    engine::PlatformFacts::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    auto reachable = logic().CheckNetWorkAsync(true);
    EXPECT_EQ(Await(reachable), 1);
    engine::PlatformFacts::SetInternetReachability(engine::NetworkReachability::NotReachable);

    // During start-up: the forced dialog's buttons, else -2 at once.
    for (auto [clickDone, expected] : {std::pair{true, -1}, {false, -2}}) {
        auto task = logic().CheckNetWorkAsync(true);
        ASSERT_TRUE(RunUntil([&] { return screen->failureShown; }));
        EXPECT_EQ(screen->des, "t97");
        clickDone ? screen->ClickDone() : screen->ClickFailure();
        EXPECT_EQ(Await(task), expected);
        EXPECT_FALSE(screen->queryShown);
    }
    auto unforced = logic().CheckNetWorkAsync(false);
    EXPECT_EQ(Await(unforced), -2);

    // After start-up: the Lua popup; 2 declines the next resource version.
    FinishStartUp();
    AppConfig::Instance().NextResVer = 7;
    // The result is the negated answer: 1 gives -1, 2 gives -2 and -3 gives 3. Forced checks use
    // popup 120, the others 118.
    for (auto [forced, answer, id] : {std::tuple{true, 1, 120}, {false, 2, 118}, {false, -3, 118}}) {
        popups.clear();
        popupAnswer = answer;
        auto task = logic().CheckNetWorkAsync(forced);
        EXPECT_EQ(Await(task), -answer);
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0].first, id);
    }
    EXPECT_TRUE(logic().IsCanceledUpdateVersion(7));
    EXPECT_TRUE(log_.Contains("UpdateLogic - 检查网络: NotReachable"));
}

TEST_F(UpdateStepsTest, FreeSpaceCheck) {
    struct Case {
        int64_t free;
        int32_t factor;
        bool afterStartUp;
        std::optional<int32_t> answer;
        int32_t expected;
    };
    // The need is 1000 bytes times the factor, so factor 3 puts the limit at 3000 and 2999 is one
    // byte short. The start-up cases must stand first, because nothing in the loop undoes
    // FinishStartUp.
    const Case cases[] = {
        {3000, 3, false, {}, 1},   // exactly the need passes
        {2999, 3, false, {}, -2},  // start-up without a forced hot update
        {500, 1, true, 2, -2},     // popup 54, the player declines the version
        {500, 1, true, 1, -1},
    };
    for (const Case& c : cases) {
        SetFree(c.free);
        // Runs once, at the first case that needs it; the guard keeps the next case from starting
        // the stages again.
        if (c.afterStartUp && !logic().IsUpdateCompleted()) FinishStartUp();
        popups.clear();
        popupAnswer = c.answer;
        auto task = logic().CheckStorageSpaceAsync(1000, c.factor);
        EXPECT_EQ(Await(task), c.expected) << c.free;
        if (c.afterStartUp) {
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0].first, 54);
            EXPECT_EQ(popups[0].second, "need 500B");
        } else {
            EXPECT_TRUE(popups.empty());
            EXPECT_FALSE(screen->queryShown);
        }
    }
    EXPECT_TRUE(log_.Contains(", 解压需要: "));
}

TEST_F(UpdateStepsTest, StoreUpdatePopupsAndTheHint) {
    // Writes the versions to the saved config and drops the singleton, so the next Instance() call
    // loads them afresh. The sync flag is set on that new instance because the reset discards the
    // old one.
    auto withVersions = [](const std::string& constraint, const std::string& hint) {
        auto doc = AppConfig::Instance().Document();
        doc.url->constraintVersion = constraint;
        doc.url->hintVersion = hint;
        ASSERT_TRUE(AppConfig::SaveToJson(doc));
        AppConfig::ResetForTests();
        AppConfig::Instance().IsSyncVersionControl = true;
    };
    auto none = logic().CheckStoreUpdateAsync();
    EXPECT_EQ(Await(none), 0);
    EXPECT_TRUE(popups.empty());

    auto init = logic().InitAsync(nullptr);
    withVersions("2.0", "");
    popupAnswer = 1;
    // Asked twice because a forced update is not remembered: the popup must return at each check,
    // whatever was answered before.
    for (int i = 0; i < 2; ++i) {
        auto force = logic().CheckStoreUpdateAsync();
        EXPECT_EQ(Await(force), -1);
    }
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0], (std::pair<int32_t, std::string>{119, "ui1926 Store"}));
    EXPECT_TRUE(log_.Contains("UpdateLogic - 响应弹出强制商店更新弹窗: 1"));

    // -3 keeps the hint; any other answer dismisses it for today.
    withVersions("", "1.9");
    popups.clear();
    popupAnswer = -3;
    auto keep = logic().CheckStoreUpdateAsync();
    EXPECT_EQ(Await(keep), 3);
    // No time is stored, so the next check shows the hint popup again.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(UpdateLogic::LastHintStoreUpdateTime, 0), 0);
    popupAnswer = 2;
    auto dismiss = logic().CheckStoreUpdateAsync();
    EXPECT_EQ(Await(dismiss), -2);
    EXPECT_NE(engine::PlayerPrefs::GetInt(UpdateLogic::LastHintStoreUpdateTime, 0), 0);
    auto after = logic().CheckStoreUpdateAsync();
    EXPECT_EQ(Await(after), 0);
    // Two popups for three checks: after the dismissal the last one returned 0 without asking.
    EXPECT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0].first, 126);
}

TEST_F(UpdateStepsTest, AForcedNoticeNeverEndsAndItsButtonOpensTheStore) {
    // The task is meant to stay pending. The click opens the download page, and 10 more virtual
    // seconds must not finish it.
    auto forced = logic().NoticeUpdateAsync(true);
    EXPECT_TRUE(screen->confirmShown);
    EXPECT_EQ(screen->des, "t96");
    screen->ClickConfirm();
    Frames(20, 0.5f);
    EXPECT_FALSE(forced.IsCompleted());
    EXPECT_TRUE(log_.Contains("跳转到下载页面!"));

    // Opened while the forced notice is still waiting; only the failure button ends this one, and
    // it also stores the time of the hint.
    auto hint = logic().NoticeUpdateAsync(false);
    EXPECT_TRUE(screen->failureShown);
    screen->ClickDone();  // the store, and the dialog stays
    Frames(3);
    EXPECT_FALSE(hint.IsCompleted());
    screen->ClickFailure();
    Await(hint);
    EXPECT_FALSE(screen->queryShown);
    EXPECT_NE(engine::PlayerPrefs::GetInt(UpdateLogic::LastHintStoreUpdateTime, 0), 0);
}

// Adds a scripted Java unpacking plugin. It gets the addresses of the fields below, so a test can
// change them while the job runs and the next frames see it.
class UpdateUnzipTest : public UpdateStepsTest {
protected:
    void SetUp() override {
        UpdateStepsTest::SetUp();
        // Set before PathDef::Init, so that paths taken from it point into the test's own folder.
        engine::Application::SetStreamingAssetsPath((root_ / "streaming").string());
        PathDef::Init();
        // A fixed seed makes the choice of tips the same on each run.
        logic().SeedTips(1);
        unzip_testing::ScriptPlugin(&total, &done, &complete, &error);
    }
    int total = 0, done = 0;
    bool complete = false;
    std::string error;
};

TEST_F(UpdateUnzipTest, AnUnpackedInstallReturnsAtOnceWithoutTheSpaceCheck) {
    Core::Prefs::SetInt(UnzipStreamingAssets::IsUnpack, 1);
    // With no free space at all, the task could not succeed if the space check still ran.
    SetFree(0);
    auto task = logic().UnZipStreamingAssetsAsync(1000);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.Result());
    EXPECT_FALSE(log_.Contains("检查磁盘容量"));
    EXPECT_TRUE(engine::android::JavaBridge::CallsTo(Core::AndroidUnzip::kAssetsHelperClass).empty());
}

TEST_F(UpdateUnzipTest, NoRoomQuitsBeforeUnpacking) {
    // One byte less than the 1000 that are asked for.
    SetFree(999);
    auto task = logic().UnZipStreamingAssetsAsync(1000);
    EXPECT_FALSE(Await(task));
    // Nothing is clicked in this test, so this quit does not wait for the player.
    EXPECT_EQ(exits, 1);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Core::Prefs::GetInt(UnzipStreamingAssets::IsUnpack, -1), 0);
    EXPECT_TRUE(engine::android::JavaBridge::CallsTo(Core::AndroidUnzip::kAssetsHelperClass).empty());
}

TEST_F(UpdateUnzipTest, ProgressTipsAndSuccess) {
    auto task = logic().UnZipStreamingAssetsAsync(1000);
    EXPECT_TRUE(screen->sliderShown);
    Frames(3, 0.05f);
    // While total is 0 there is no ratio to compute, so the bar rests at the start of the
    // unpacking range.
    EXPECT_FLOAT_EQ(screen->targets.back(), 0.2f);  // no total yet
    total = 4;
    done = 2;
    Frames(2, 0.05f);
    // Unpacking covers 0.2 to 0.35, so 2 of 4 files give 0.2 + 0.15 * 2 / 4 = 0.275.
    EXPECT_FLOAT_EQ(screen->targets.back(), 0.275f);
    const size_t tipsSoFar = screen->logs.size();
    EXPECT_EQ(tipsSoFar, 1u);   // one at the start; the next after 5 s
    Frames(100, 0.05f);         // 5 s
    EXPECT_EQ(screen->logs.size(), 2u);
    for (const auto& tip : screen->logs)
        EXPECT_TRUE(tip == "t391" || tip == "t2258" || tip == "t2465" || tip == "t2470") << tip;
    done = 4;
    Frames(1, 0.05f);
    // 4 of 4 would reach 0.35, but the ratio is held at 0.99 until the plugin reports completion,
    // which gives 0.3485.
    EXPECT_FLOAT_EQ(screen->targets.back(), 0.2f + 0.15f * 0.99f);  // never full before the job ends
    complete = true;
    Frames(1, 0.05f);
    EXPECT_FLOAT_EQ(screen->targets.back(), 0.35f);
    // The flag is stored as soon as the job completes, before the closing wait.
    EXPECT_EQ(Core::Prefs::GetInt(UnzipStreamingAssets::IsUnpack), 1);
    // 10 frames of 0.05 s are only half of the 1 s wait.
    Frames(10, 0.05f);
    EXPECT_FALSE(task.IsCompleted());  // the 1 s wait after success
    EXPECT_TRUE(Await(task));
    EXPECT_TRUE(logic().isUnzippedStreamingAssetsPack());
    EXPECT_TRUE(log_.Contains("UpdateLogic - 解压StreamingAssets包完成"));
}

TEST_F(UpdateUnzipTest, AJobErrorEndsInTheQuitDialogWithTheCounts) {
    // The error is set before the start, so the job fails with 2 of 5 files done.
    total = 5;
    done = 2;
    error = "disk full";
    auto task = logic().UnZipStreamingAssetsAsync(1000);
    ASSERT_TRUE(RunUntil([&] { return screen->confirmShown; }));
    EXPECT_EQ(screen->des, "Unzip StreamingAssets pack failed\nt2554\n");
    // The slash and the n are literal characters in the logged text, not a line break.
    EXPECT_TRUE(log_.Contains("2:5/ndisk full"));
    screen->ClickConfirm();
    EXPECT_FALSE(Await(task));
    EXPECT_FALSE(logic().isUnzippedStreamingAssetsPack());
    // The flag stays at 0; a 1 here would make a later call skip the unpacking.
    EXPECT_EQ(Core::Prefs::GetInt(UnzipStreamingAssets::IsUnpack, -1), 0);
}

TEST_F(UpdateStepsTest, BundleRecordsByFolderAndGroup) {
    // Builds one version-list entry; the hash is later read out of the file name itself.
    auto row = [](std::string hash, int32_t size, std::string folder, std::vector<std::string> groups) {
        auto r = std::make_shared<RES_ITEM_DATA>();
        r->resHash = std::move(hash);
        r->resSize = size;
        r->resFolder = std::move(folder);
        r->resGroupList = std::move(groups);
        return r;
    };
    NameTable version;
    // The hash is the part between the underscore and the dot, here abc123. Being in two groups,
    // this file appears under both g1 and g2.
    version["a"] = row("name_abc123.bundle", 10, "ui", {"g1", "g2"});
    version["b"] = row("other_def", 20, "ui", {"g1"});
    version["c"] = row("fx_0ff.bundle", 30, "", {"g3"});
    const auto table = UpdateLogic::GroupBundleInfos(version);
    ASSERT_EQ(table.size(), 2u);
    // A map sorted by key would put the empty folder name first, so this shows that the list's
    // order is kept.
    EXPECT_EQ(table.begin()->first, "ui");  // in the version list's order
    const auto& g1 = table.at("ui").at("g1");
    ASSERT_EQ(g1.size(), 2u);
    EXPECT_EQ(g1[0].fileInfo.md5, "abc123");
    EXPECT_EQ(g1[0].fileInfo.size, 10);
    EXPECT_EQ(g1[1].fileInfo.md5, "def");  // no "." reads to the end
    EXPECT_EQ(table.at("ui").at("g2").size(), 1u);
    EXPECT_EQ(table.at("").at("g3")[0].fileInfo.relativePath, "fx_0ff.bundle");

    // A file listed in two groups of one folder is two bundles with one path: refused.
    const auto twice = UpdateLogic::LoadBundleInfos("Other", version, false);
    EXPECT_FALSE(twice.Succeeded());
    EXPECT_NE(twice.Error.find("name_abc123.bundle"), std::string::npos) << twice.Error;
    // The rows are shared pointers, so this edits the entry inside version. With one group left
    // its path is unique and the load goes through.
    version["a"]->resGroupList = {"g1"};
    auto loaded = UpdateLogic::LoadBundleInfos(AssetBundleMgr::AbProfile::GetRootFolder(), version, true);
    EXPECT_TRUE(loaded.Succeeded()) << loaded.Error;
    // Loading the root folder with true as the last argument also fills the shared content
    // settings; the catalogs are the folder names in list order.
    EXPECT_EQ(AssetBundleMgr::KeyedAssets::ContentSettings().ResVersion, "1.8.5");
    EXPECT_EQ(AssetBundleMgr::KeyedAssets::ContentSettings().Catalogs, (std::vector<std::string>{"ui", ""}));
    // Here the dot stands before the underscore, the reverse of the names above. Since the other
    // rows have just loaded, this row alone causes the refusal.
    version["d"] = row("bad.name_x", 1, "ui", {"g1"});
    EXPECT_FALSE(UpdateLogic::LoadBundleInfos("Other", version, false).Succeeded());
    // A refused load is logged as an error with the operation and its text.
    EXPECT_TRUE(log_.Contains("UpdateLogic - TaskResult: LoadBundleInfos Other, Status: Failed, Message: "));
    // A default result counts as no failure, so the handler returns false.
    EXPECT_FALSE(UpdateLogic::ExceptionHandler("x", AssetBundleMgr::TaskResult()));

    // Only the temporary update folder is mapped to the root folder; the other name passes through
    // unchanged.
    EXPECT_EQ(UpdateLogic::TransformRootFolder("UpdateTemp"), AssetBundleMgr::AbProfile::GetRootFolder());
    EXPECT_EQ(UpdateLogic::TransformRootFolder("Other"), "Other");
    // Takes the smaller value and then clamps it to 0..1: of 1.5 and 2.0 it picks 1.5 and returns
    // 1, of -1 and 0.5 it picks -1 and returns 0.
    for (auto [a, b, expected] : {std::tuple{0.3f, 0.7f, 0.3f}, {1.5f, 2.0f, 1.0f}, {-1.0f, 0.5f, 0.0f}})
        EXPECT_FLOAT_EQ(UpdateLogic::Min01(a, b), expected);
}

}  // namespace update_logic_steps_test
}  // namespace
