// The environment set-up from the entry component: service order, the Lua
// host started in boot mode, failures, and the boot resource environment.

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/resources.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/engine_thread_detect.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/timer_update_env.h"
#include "runtime/platform/prefs.h"
#include "services/analytics/data_collect_manager.h"
#include "services/lua/lua_manager.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/booting_up_common.h"
#include "startup/boot/booting_up_resource_environment.h"
#include "startup/boot/game_environment.h"
#include "startup/repair/repair_controller.h"
#include "startup/testing/startup_fixture.h"

namespace {
namespace game_environment_test {

using Core::Event::EventManager;
using Core::Event::GameEventDef;
using Global::Singleton;
using Global::TypeId;
using startup_testing::StartupTest;

// Fills the content-module manager's slot in the registry without the real manager; it does
// nothing and reports itself initialised at once, so only its place in the order counts.
struct DlcManagerStandIn : Global::SingletonInstanceBase {
    void Init() override {}
    void OnDestroy() override {}
    bool IsInitialized() const override { return true; }
};

class GameEnvironmentTest : public StartupTest {
protected:
    // The services, the Lua host and the boot state live for the whole process, so whatever an
    // earlier test left is dropped before this one asks for a service.
    void SetUp() override {
        StartupTest::SetUp();
        Singleton::ResetForTests();
        Global::EngineHook::Install();
        LuaManager::ResetForTests();
        ProcessStreamWatchManager::Instance()->ResetForTests();
        BootingUpCommon::ResetForTests();
        // A static switch that one test here turns off; without this line its value would reach
        // the next test and stop the version check there.
        AssetsUpdateEnv::IsNeedUpdate = true;
        WritePackaged(startup_testing::kPackaged);
        // The stopwatch descriptions the app ships with.
        std::filesystem::copy_file(std::string(std::getenv("TESSILY_SOURCE_DIR") ? std::getenv("TESSILY_SOURCE_DIR") : ".") +
                                       "/assets/startup/Resources/ProcessStreamWatch.bytes",
                                   resources() / "ProcessStreamWatch.bytes");
    }
    // The hooks go first: the tests' lambdas capture locals by reference, and those are gone once
    // the test body has returned. The rest undoes SetUp in roughly the reverse order, with the
    // base fixture last.
    void TearDown() override {
        BootContentHooks::Install({});
        LuaManager::ResetForTests();
        Global::EngineHook::Uninstall();
        Singleton::ResetForTests();
        StartupTest::TearDown();
    }
    // Steps the engine by n frames of a sixtieth of a second. Start-up code that yields goes on
    // only when a frame runs, so a test has to spend frames before it looks at the outcome.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::FrameDriver::RunFrame(1.0f / 60);
    }
};

// Runs the whole path: the entry's Start requests GameEnvironment, whose Init sets up the services
// and then awaits the boot load.
TEST_F(GameEnvironmentTest, EntryStartsTheEnvironmentAndTheLuaHostInOrder) {
    bool bootLoadAsked = false;
    BootContentHooks hooks;
    hooks.requestDlcManager = [] { Singleton::GetInstance<DlcManagerStandIn>(); };
    hooks.loadBootingUpLua = [&] {
        bootLoadAsked = true;
        return Framework::Tasks::Task<bool>::FromResult(false);  // a failed load still starts the host
    };
    BootContentHooks::Install(hooks);
    engine::GameObject* uiRoot = engine::GameObject::Create("MainUIRoot");
    engine::GameObject* entryObject = engine::GameObject::Create("GameEntry");
    auto* entry = entryObject->AddComponent<GameEntry>();
    // Set before a frame runs, because Start hands this pointer on to BootingUpCommon and does not
    // look at it again.
    entry->mainUIRoot = uiRoot;
    Frames(2);

    auto env = Singleton::GetInstance<GameEnvironment>();
    EXPECT_TRUE(env->IsUMPInit());
    EXPECT_TRUE(bootLoadAsked);
    EXPECT_TRUE(env->IsInitialized());
    EXPECT_TRUE(LuaManager::_luaEnvBootingUpStage.load());
    EXPECT_EQ(BootingUpCommon::MainUIRoot(), uiRoot);
    EXPECT_TRUE(DataCollectManager::Instance());
    // GameEnvironment is requested first and yet comes last: the other services are requested from
    // inside its Init, so they are live before it is.
    const std::vector<TypeId> expected = {TypeId::Of<Global::EngineThreadDetect>(), TypeId::Of<Global::TimerUpdateEnv>(),
                                          TypeId::Of<Global::EventUpdateEnv>(),     TypeId::Of<DlcManagerStandIn>(),
                                          TypeId::Of<AssetsUpdateEnv>(),            TypeId::Of<Global::MainThreadTaskManager>(),
                                          TypeId::Of<GameEnvironment>()};
    // Other services may be live as well. Filtering the live list, not the expected one, keeps the
    // registry's own order, and a missing service still fails the comparison.
    auto live = Singleton::LiveTypes();
    std::vector<TypeId> ours;
    for (auto t : live)
        if (std::find(expected.begin(), expected.end(), t) != expected.end()) ours.push_back(t);
    EXPECT_EQ(ours, expected);
    // The watch texts show the order of the steps: the Json mark falls inside SetUpEnvironments
    // and so precedes its closing mark, and the SetupLua mark is written only after the boot load
    // was awaited.
    std::vector<std::string> texts;
    for (const auto& m : ProcessStreamWatchManager::Instance()->Moments()) texts.push_back(m.args.at(0));
    EXPECT_EQ(texts, (std::vector<std::string>{"GameEnvironment Init", "Json Init", "GameEnvironment SetUpEnvironments",
                                                "GameEnvironment SetupLua"}));
    EXPECT_EQ(JsonResolverSetup::DefaultChain().front(), "GeneratedResolver");
    // A second request is the same service, initialised once.
    EXPECT_EQ(Singleton::GetInstance<GameEnvironment>(), env);
}

// The asset loader hook is called in the middle of SetUpEnvironments. Its exception ends that
// method and is caught in Init, which skips the lines that set the UMP flag and start Lua.
TEST_F(GameEnvironmentTest, AFailingSetUpLeavesTheLuaHostUnstarted) {
    BootContentHooks hooks;
    hooks.startAssetLoader = [] { throw std::runtime_error("no bundle loader"); };
    BootContentHooks::Install(hooks);
    auto env = Singleton::GetInstance<GameEnvironment>();
    // Frames pass before the checks so that a Lua set-up started by mistake would have had time to
    // show.
    Frames(3);
    EXPECT_TRUE(log_.Contains("GameEnvironment Exception:no bundle loader"));
    EXPECT_FALSE(env->IsUMPInit());
    EXPECT_FALSE(env->IsInitialized());
    EXPECT_FALSE(LuaManager::_luaEnvBootingUpStage.load());
}

// Three rounds of three frames: wanted but not updatable gives 0 updates, updatable but not wanted
// still 0, and both together give one update per frame, so 3.
TEST_F(GameEnvironmentTest, TheVersionCheckTicksOnlyWhenWantedAndUpdatable) {
    bool updatable = false;
    BootContentHooks hooks;
    hooks.isContentUpdatable = [&] { return updatable; };
    BootContentHooks::Install(hooks);
    // Requested alone, without GameEnvironment, so that the version check is tested apart from the
    // full set-up; its Init creates the controller read below.
    auto assets = Singleton::GetInstance<AssetsUpdateEnv>();
    Frames(3);
    EXPECT_EQ(assets->versionUpdateController()->updates(), 0);
    updatable = true;
    AssetsUpdateEnv::IsNeedUpdate = false;
    Frames(3);
    EXPECT_EQ(assets->versionUpdateController()->updates(), 0);
    AssetsUpdateEnv::IsNeedUpdate = true;
    Frames(3);
    EXPECT_EQ(assets->versionUpdateController()->updates(), 3);
}

// The file holds three lines. The first carries a total of 6.5, the second has no bar and is
// dropped, and the third has a bar but no total, so it goes out as 0.0 with its whole text as the
// event.
TEST_F(GameEnvironmentTest, StallRecordsOfThePreviousRunAreUploaded) {
    Write(Global::EngineThreadDetect::RecordPath(),
          "2026-01-01 10:00|Blocking TotalTime : 6.5|stage A\nno separator\n2026-01-02|other\n");
    std::vector<std::pair<std::string, DataCollectManager::Record>> sent;
    DataCollectManager::SetNativeSink([&](const std::string& name, const DataCollectManager::Record& r,
                                          const std::optional<std::string>&) { sent.emplace_back(name, r); });
    // Requested before the upload because its set-up initialises DataCollectManager, through which
    // the records are sent.
    Singleton::GetInstance<GameEnvironment>();
    BootingUpCommon::UploadDetectMsg();
    DataCollectManager::SetNativeSink(nullptr);
    // Asserted, not merely expected, since the lines below index into the list.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, "EngineThreadDetect");
    EXPECT_EQ(sent[0].second["totalTime"], "6.5");
    EXPECT_EQ(sent[1].second["totalTime"], "0.0");
    EXPECT_EQ(sent[1].second["event"], "2026-01-02|other");
    // The upload empties the record file, so the same stalls are not sent again at the next start.
    std::string left;
    engine::FileReader::ReadAll(Global::EngineThreadDetect::RecordPath(), left);
    EXPECT_EQ(left, "");
}

TEST_F(GameEnvironmentTest, QuitFlowReportsWaitsForTheAnswerMarksRepairAndQuits) {
    Singleton::GetInstance<Global::MainThreadTaskManager>();  // the registry drives the frame's continuations
    DataCollectManager::Init();
    std::vector<std::string> order;
    DataCollectManager::SetNativeSink(
        [&](const std::string& name, const DataCollectManager::Record&, const std::optional<std::string>&) {
            order.push_back("event " + name);
        });
    std::string shown;
    // The bus is the process's own: the observer goes again at the end.
    const uint32_t popup = EventManager::Instance()->RegisterObserver(GameEventDef::BU_RS_ThrowExceptionThenQuit,
                                                                      [&](Core::Event::GameEvent& e) {
                                                                          shown = std::any_cast<std::string>(e.Data().at(0));
                                                                          order.push_back("popup");
                                                                      });
    auto task = BootingUpResourceEnvironment::ThrowExceptionThenQuitAsync("Title", "Details");
    // Three frames without an answer: the flow has reported the error and shown the popup by now,
    // but must still be waiting.
    Frames(3);
    EXPECT_FALSE(engine::Application::isQuitting());
    // The popup text holds the title and two line breaks without the details; the log line checked
    // below carries both.
    EXPECT_EQ(shown, "Title\n\n");
    // This marker must stay the last entry, which shows that nothing more is reported once the
    // answer is in.
    order.push_back("answer");
    EventManager::Instance()->DispatchEvent(GameEventDef::BU_RS_ThrowExceptionThenQuitResult, 1);
    Frames(2);
    EXPECT_TRUE(engine::Application::isQuitting());
    // Only the bit of value 8 is tested, so other repair marks may be set beside it.
    EXPECT_EQ(RepairController::GetRepairCode() & 8, 8);
    EXPECT_EQ(order, (std::vector<std::string>{"event error_dump", "popup", "answer"}));
    EXPECT_TRUE(log_.Contains("UpdateLogic - Title\nDetails"));
    // The sink and the observer both write to locals of this test, so they are removed before
    // those go out of scope.
    DataCollectManager::SetNativeSink(nullptr);
    EventManager::Instance()->UnRegisterObserver(popup);
}

// Needs no fixture, as only static helpers are called. Milliseconds become seconds without
// trailing zeros, a key left without a value is dropped, a repeated key throws, and the folder
// name is matched by case, so the lower-case spelling comes back unchanged.
TEST(BootResourceEnvironment, TidyEventsAndNames) {
    EXPECT_EQ(BootingUpResourceEnvironment::SecondsText(1500), "1.5");
    EXPECT_EQ(BootingUpResourceEnvironment::SecondsText(0), "0");
    auto fields = BootingUpResourceEnvironment::PairFields({"a", "1", "b"});
    EXPECT_EQ(fields.dump(), R"({"a":"1"})");
    EXPECT_THROW(BootingUpResourceEnvironment::PairFields({"a", "1", "a", "2"}), std::invalid_argument);
    EXPECT_EQ(BootingUpResourceEnvironment::TransformRootFolder("UpdateTemp"),
              BootingUpResourceEnvironment::DefaultRootFolder);
    EXPECT_EQ(BootingUpResourceEnvironment::TransformRootFolder("updatetemp"), "updatetemp");
}

}  // namespace game_environment_test
}  // namespace
