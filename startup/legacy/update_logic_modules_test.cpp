// The update logic's module repair and the hot update its timed check
// starts, over the update manager's module downloads and the loopback
// content server.

#include <gtest/gtest.h>

#include "engine/player_prefs.h"
#include "runtime/core/co_scheduler.h"
#include "startup/config/app_config.h"
#include "startup/flow/testing/module_flow_fixture.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/legacy/update_logic.h"

namespace {
namespace update_logic_modules_test {

namespace fs = std::filesystem;

// Every wait ends at the next frame: the logic polls every 100 ms, a frame here is 100 ms.
class FrameDelays final : public Framework::Tasks::IDelayScheduler {
public:
    void Schedule(std::chrono::milliseconds, std::function<void()> done) override { due_.push_back(std::move(done)); }
    void Tick() {
        auto ready = std::move(due_);
        due_.clear();
        for (auto& f : ready) f();
    }

private:
    std::vector<std::function<void()>> due_;
};

class UpdateLogicModulesTest : public flow_testing::ModuleFlowTest {
protected:
    void SetUp() override {
        ModuleFlowTest::SetUp();
        Framework::Tasks::CoScheduler::SetDelayScheduler(&delays_);
        UpdateLogic::ResetForTests();
        UpdateLogic::SetNowForTests([this] { return now_; });
        manager().ServerVersion = std::make_shared<NameTable>();
        manager().NextServerVersion = std::make_shared<NameTable>();
    }
    void TearDown() override {
        delays_.Tick();
        UpdateLogic::SetNowForTests(nullptr);
        UpdateLogic::ResetForTests();
        Framework::Tasks::CoScheduler::SetDelayScheduler(nullptr);
        ModuleFlowTest::TearDown();
    }
    bool Run(const std::function<bool()>& done) {
        // Awaiting steps resume through the main thread's posted work when a context is installed.
        return RunUntil([&] {
            delays_.Tick();
            Framework::Tasks::MainThreadContext::Instance().RunPosted();
            return done();
        }, 3000, 0.1f);
    }
    // A row of the module W1A1 (the catalog does not know it: install pack).
    void ModuleRow(NameTable& table, const std::string& name) {
        auto row = Row(name, "bytes of " + name);
        row->resGroupList = {"W1A1"};
        table[name] = row;
    }
    int ModuleHits() { return server_.hits("/c/" + folder_->Md5("a")); }

    FrameDelays delays_;
    UpdateLogic::Clock::time_point now_ = UpdateLogic::Clock::time_point(std::chrono::hours(500000));
};

TEST_F(UpdateLogicModulesTest, RepairFetchesTheInstalledModulesOnce) {
    auto& u = UpdateLogic::Instance();
    engine::PlayerPrefs::SetInt("RepairCode", 8);
    u.RepairInvalidAssets(0);  // no rows: nothing to repair
    EXPECT_TRUE(u.IsRepairDone());
    EXPECT_EQ(u.GetRepairReturnCode(), UpdateReturnCode::Success);
    EXPECT_EQ(UpdateLogic::GetRepairCode(), 0);

    ModuleRow(*manager().ServerVersion, "Ui/One");
    ModuleRow(*manager().ServerVersion, "Ui/Two");
    u.RepairInvalidAssets(0);
    EXPECT_TRUE(u.IsRepairing());
    u.RepairInvalidAssets(0);  // ignored while the first runs
    ASSERT_TRUE(Run([&] { return u.IsRepairDone(); }));
    EXPECT_FALSE(u.IsRepairing());
    // Without the module manager nothing counts as needing a fix.
    EXPECT_EQ(u.GetRepairReturnCode(), UpdateReturnCode::SuccessNotRun);
    EXPECT_FLOAT_EQ(u.GetRepairProgress(), 1);
    EXPECT_TRUE(fs::exists(folder_->download() / folder_->Md5("a")));
    EXPECT_EQ(ModuleHits(), 1);
}

// The update operations are the scripts': a repair started and followed from Lua.
TEST_F(UpdateLogicModulesTest, TheScriptsStartARepairAndFollowItToItsEnd) {
    ModuleRow(*manager().ServerVersion, "Ui/One");
    Lua::Env env;
    InstallUpdateLogicBindings(env);
    env.DoString(R"(
        logic = CS.UpdateLogic.Instance()
        logic:RepairInvalidAssets(0)
        started = logic:IsRepairDone() == false
    )");
    EXPECT_TRUE(env.Global().Get<bool>("started"));
    ASSERT_TRUE(Run([&] { return env.DoString("return logic:IsRepairDone()").at(0).AsBool(); }));
    auto r = env.DoString("return logic:GetRepairReturnCode(), logic:GetRepairProgress(), CS.UpdateLogic.GetRepairCode()");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsInteger(), static_cast<int64_t>(UpdateReturnCode::SuccessNotRun));
    EXPECT_DOUBLE_EQ(r[1].AsNumber(), 1.0);
    EXPECT_EQ(r[2].AsInteger(), 0);
    EXPECT_TRUE(fs::exists(folder_->download() / folder_->Md5("a")));
}

TEST_F(UpdateLogicModulesTest, TimedCheckHotUpdatesTheModulesOfTheNextVersion) {
    auto doc = AppConfig::Instance().Document();
    doc.url->grayRelease = 1;  // every device is in the release
    ASSERT_TRUE(AppConfig::SaveToJson(doc));
    AppConfig::ResetForTests();
    AppConfig::Instance().NextResVer = AppConfig::Instance().ResVer() + 1;
    // The check's run has no step of its own kind, so it ends at once and well.
    for (const auto& type : RegisteredFlowTypes())
        if (type.name == std::string("DownloadPatches")) manager().SetFlows({&type});
    ModuleRow(*manager().NextServerVersion, "Ui/Next");
    manager().NextServerVersion->begin().value()->state = ResState::NeedDownload;
    manager().CheckoutFileDownloadState(*manager().ServerVersion, manager().NextServerVersion.get());

    auto& u = UpdateLogic::Instance();
    auto init = u.InitAsync(nullptr);
    u.Update();
    EXPECT_FALSE(u.IsPreUpdating());  // not ready
    u.SetReady(true);
    u.CancelUpdateVersion(AppConfig::Instance().NextResVer);
    u.Update();
    ASSERT_TRUE(Run([&] { return !u.IsPreUpdating(); }));
    EXPECT_FALSE(u.IsHaveHotUpdateDone());  // declined in this run
    EXPECT_EQ(ModuleHits(), 0);

    UpdateLogic::ResetForTests();
    auto& fresh = UpdateLogic::Instance();
    auto again = fresh.InitAsync(nullptr);
    fresh.SetReady(true);
    fresh.Update();
    ASSERT_TRUE(Run([&] { return !fresh.IsPreUpdating(); }));
    EXPECT_TRUE(fresh.IsHaveHotUpdate());
    EXPECT_TRUE(fresh.IsHaveHotUpdateDone());
    EXPECT_EQ(fresh.GetHotUpdateReturnCode(), UpdateReturnCode::Success);
    EXPECT_FLOAT_EQ(fresh.GetHotUpdateProgress(), 1);
    EXPECT_EQ(ModuleHits(), 1);
    // The next check waits its 300 s.
    fresh.Update();
    EXPECT_FALSE(fresh.IsPreUpdating());
    now_ += std::chrono::seconds(300);
    fresh.Update();
    EXPECT_TRUE(fresh.IsPreUpdating());
    ASSERT_TRUE(Run([&] { return !fresh.IsPreUpdating(); }));
}

}  // namespace update_logic_modules_test
}  // namespace
