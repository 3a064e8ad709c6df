// GM commands: refused outside debug mode, the jumpTask texts, the gift id
// ranges, the listings and the jump's follow-up.

#include "services/gm/gm_behaviour.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"
#include "engine/time.h"
#include "runtime/core/event_manager.h"
#include "runtime/platform/sys_config.h"

namespace fs = std::filesystem;

namespace {
namespace gm_behaviour_test {

// The hooks that act note themselves in calls, so a test can compare which steps ran and in what
// order without touching real tasks, furniture or user data. Debug mode stays off until a test
// calls DebugMode().
class GmTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        dir = engine::testing::ScratchDir("tessily_gm_");
        // A debug file left here by an earlier run would turn debug mode on, so the folder is
        // emptied first and the cache is reset once the new path is set.
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        Core::SysConfig::ResetCacheForTests();
        GmHooks h;
        h.beginJumpTask = [this](int32_t id) { calls.push_back("begin " + std::to_string(id)); };
        h.reloadTasks = [this](std::function<void()> done) {
            calls.push_back("reload");
            done();
        };
        h.startDownload = [this] { calls.push_back("download"); };
        h.jumpTaskLine = [this] { calls.push_back("jump line"); };
        // Even ids succeed and odd ids fail, so 124 and 123 show that the hook's answer reaches
        // the caller's callback.
        h.acquireFurniture = [this](int32_t id) {
            calls.push_back("acquire " + std::to_string(id));
            return id % 2 == 0;
        };
        h.nonTaskFurniture = [] { return std::vector<int32_t>{5}; };
        // Three chapters against two completed: a jump grants 10 and 20 and leaves 30 alone.
        h.chapterRewards = [] { return std::vector<std::vector<int32_t>>{{10}, {20}, {30}}; };
        h.completedChapters = [] { return 2; };
        h.clearGiftFurnitureData = [this] { calls.push_back("clear"); };
        h.ensureFurnitureUnlocked = [this] { calls.push_back("unlock"); };
        h.taskTypeChanged = [this] { calls.push_back("task type"); };
        h.moduleIdOf = [](const std::string& s) -> std::optional<int32_t> {
            if (s == "W1A3") return 103;
            return std::nullopt;
        };
        h.resetAllGiftData = [this](bool saved) { calls.push_back(saved ? "reset saved" : "reset"); };
        // Answers false, yet the -123 case expects true in the callback: the preview's own answer
        // is not what the caller is told.
        h.previewGift = [this](int32_t id, int32_t type) {
            calls.push_back("preview " + std::to_string(id) + " " + std::to_string(type));
            return false;
        };
        h.receiveShow = [this](int32_t id, std::function<void()>, std::function<void(bool)> result) {
            calls.push_back("show " + std::to_string(id));
            result(true);
        };
        h.disposeArchive = [this] { calls.push_back("dispose"); };
        h.deleteUserData = [this] { calls.push_back("delete"); };
        h.exitApp = [this] { calls.push_back("exit"); };
        GmBehaviour::SetHooks(std::move(h));
    }
    void TearDown() override {
        // The hooks capture this fixture while GmBehaviour is a shared instance, so they must go
        // before the fixture is destroyed. The time scale is global too and would leak into later
        // tests.
        GmBehaviour::SetHooks({});
        engine::Time::SetTimeScale(1);
        Core::SysConfig::ResetCacheForTests();
        fs::remove_all(dir);
    }
    void DebugMode() {
        fs::create_directories(Core::SysConfig::AppDir());
        std::ofstream(Core::SysConfig::DebugFilePath()) << "";
    }
    fs::path dir;
    std::vector<std::string> calls;
    GmBehaviour& gm = GmBehaviour::Instance();
};

TEST_F(GmTest, EveryChangingCommandIsRefusedOutsideDebugMode) {
    ASSERT_FALSE(Core::SysConfig::IsDebugMode());
    engine::ScopedLogCapture log;
    gm.setGameSpeed(3);
    gm.gameSpeedUp();
    gm.gameSpeedDown();
    gm.gameSpeedReset();
    gm.jumpTask("Intro-1010101");
    gm.jumpArea("W1A3", [] {});
    bool cb = false;
    gm.AcquiredGiftFurniture(123, [&](bool) { cb = true; }, nullptr);
    gm.deleteUserData();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(cb);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // One line for each of the eight calls above.
    EXPECT_EQ(log.Lines().size(), 8u);
    for (const auto& l : log.Lines()) EXPECT_NE(l.text.find("refused outside debug mode"), std::string::npos) << l.text;
}

TEST_F(GmTest, JumpTaskTexts) {
    struct Case {
        const char* text;
        std::optional<int32_t> id;
    } cases[] = {{"Intro-1010101", 1010101}, {"1010101", 1010101}, {"a-b", std::nullopt},
                 {"x", std::nullopt},        {"a-b-1", 0},         {"", std::nullopt}};
    // Without a dash the whole text is read as the number, with one dash the part after it. Two
    // dashes give 0, which is a value and not the nullopt of unreadable text.
    for (const Case& c : cases) EXPECT_EQ(GmBehaviour::ParseTaskId(c.text), c.id) << c.text;

    DebugMode();
    std::vector<uint32_t> events;
    auto* bus = Core::Event::EventManager::Instance();
    uint32_t obs = bus->RegisterObserver(4008, [&](Core::Event::GameEvent& e) { events.push_back(e.ID()); });
    gm.jumpTask("x");
    EXPECT_TRUE(calls.empty());
    // The reload hook calls done at once, so the follow-up steps are already in calls when
    // jumpTask returns.
    gm.jumpTask("Intro-1010101");
    // Non-task furniture kept, chapters before the completed count granted again.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin 1010101", "reload", "clear", "jump line", "acquire 5",
                                               "acquire 10", "acquire 20", "unlock", "task type", "download"}));
    EXPECT_EQ(events, std::vector<uint32_t>{4008});
    calls.clear();
    bool done = false;
    gm.jumpArea("W1A3", [&] { done = true; });
    // The hook maps W1A3 to 103, and the jump starts at 103 * 1000 + 1 = 103001.
    EXPECT_EQ(calls.front(), "begin 103001");
    EXPECT_TRUE(done);
    // The observer writes to the local events vector, so it must be removed before the test
    // returns.
    bus->UnRegisterObserver(obs);
}

TEST_F(GmTest, GiftIdRanges) {
    DebugMode();
    struct Case {
        int32_t id;
        std::string call;
        bool result;
    } cases[] = {{-1, "reset saved", true}, {-123, "preview 123 0", true}, {124, "acquire 124", true},
                 {123, "acquire 123", false}, {999999, "acquire 999999", false}, {1000123, "show 123", true}};
    // -1 resets, -123 previews 123, ids up to 999999 are acquired as they are, and 1000123 is
    // shown as 1000123 - 1000000 = 123. Clearing calls each round proves that one hook ran and no
    // other.
    for (const Case& c : cases) {
        calls.clear();
        // An optional tells a callback that never ran from one that was given false.
        std::optional<bool> got;
        gm.AcquiredGiftFurniture(c.id, [&](bool r) { got = r; }, nullptr);
        EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.id;
        EXPECT_EQ(got, c.result) << c.id;
    }
    gm.AcquiredGiftFurniture(5, nullptr, nullptr);  // no callback: fine
}

TEST_F(GmTest, SpeedsListingsAndWipe) {
    DebugMode();
    gm.setGameSpeed(2);
    gm.gameSpeedUp();
    EXPECT_FLOAT_EQ(gm.getTimeScale(), 3);
    gm.gameSpeedReset();
    gm.setGameScale(2);
    gm.ApplySceneScale("GameScene");
    EXPECT_FLOAT_EQ(gm.getTimeScale(), 2);
    gm.ApplySceneScale("HomeSceneQuor");
    EXPECT_FLOAT_EQ(gm.getTimeScale(), 1);
    // gm is shared between tests and TearDown resets only the engine's time scale, so the stored
    // scale is put back here.
    gm.setGameScale(1);

    auto areas = gm.getAllArea();  // no world: world 1
    ASSERT_EQ(areas.size(), 15u);
    EXPECT_EQ(areas.front(), "W1A1");
    EXPECT_EQ(areas.back(), "W1A15");
    EXPECT_EQ(gm.getAllValidWorld(), std::vector<std::string>{"1"});
    EXPECT_TRUE(gm.getAllTask().empty());
    gm.deleteUserData();
    // Archives are disposed before the data is deleted, and the exit comes last.
    EXPECT_EQ(calls, (std::vector<std::string>{"dispose", "delete", "exit"}));
}

}  // namespace gm_behaviour_test
}  // namespace
