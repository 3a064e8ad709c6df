/*
 * Steps the scene manager, its scene objects and their Lua bindings frame by frame against stub
 * scenes, a stub template loader and event observers. A test starts a load or unload, gets a task
 * back and runs frames until that task completes. The loader and the observers write into fixture
 * lists, which the tests compare with the keys and events they expect, in order. The singletons,
 * the loader hook and the current synchronization context are process-wide, so they are set up and
 * undone around each test.
 */
#include "storyworld/scene/scene_manager.h"

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/testing/engine_fixture.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/interval_monitor.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_env.h"
#include "storyworld/scene/scene_manager_lua.h"
#include "storyworld/world/virtual_world.h"

namespace storyworld {
namespace {

using Framework::Tasks::MainThreadContext;
using Framework::Tasks::SynchronizationContext;

// The fixture's lists are the evidence: keys holds the template keys asked for, and events holds
// one line per observed event, id then scene name, such as "2001 A".
class SceneManagerTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Saved before it is replaced so that TearDown can put it back. Work posted to the main
        // thread's context then runs when Frame calls RunPosted.
        previous = SynchronizationContext::Current();
        SynchronizationContext::SetCurrent(&MainThreadContext::Instance());
        // Has to come before GetInstance below, so that the test does not pick up a manager used
        // by an earlier test.
        Global::Singleton::ResetForTests();
        // HomeSceneQuor is not registered here; the tests expect its load to go through the
        // template loader.
        for (const char* name : {"A", "B", "TestGame"})
            engine::SceneManager::RegisterScene(name, [name](engine::Scene) { engine::GameObject::Create(std::string("in ") + name); });
        // The key is recorded at once, but the object is made later, in Frame, so a load is really
        // pending in between. There is one slot: a second request before the next Frame would
        // replace the first, whose callback would then not run.
        SceneManager::templateLoader = [this](const std::string& key, std::function<void(engine::GameObject*)> done) {
            keys.push_back(key);
            pendingTemplate = [done] { done(engine::GameObject::Create("HomeSceneQuor")); };
        };
        // The first data item must hold a std::string, since any_cast throws on another type. The
        // ids returned are kept for UnRegisterObserver.
        for (uint32_t id : {2001u, 2002u})
            observers.push_back(Core::Event::EventManager::Instance()->RegisterObserver(id, [this](Core::Event::GameEvent& e) {
                events.push_back(std::to_string(e.ID()) + " " + std::any_cast<std::string>(e.Data()[0]));
            }));
        manager = Global::Singleton::GetInstance<SceneManager>();
    }
    // The observers and the loader capture this fixture, so they go first. The fixture's own
    // manager reference is dropped before the singletons are reset, and work still posted runs
    // before the old context returns.
    void TearDown() override {
        for (uint32_t o : observers) Core::Event::EventManager::Instance()->UnRegisterObserver(o);
        SceneManager::templateLoader = nullptr;
        manager.reset();
        Global::Singleton::ResetForTests();
        MainThreadContext::Instance().RunPosted();
        SynchronizationContext::SetCurrent(previous);
        EngineTest::TearDown();
    }
    // One step: the engine frame, then a waiting template, then posted work, so what a delivered
    // template posts can run in the same step.
    void Frame() {
        engine::FrameDriver::RunFrame(0.016f);
        // exchange empties the slot before the call, so a request made inside the callback is kept
        // for the next Frame and not wiped.
        if (pendingTemplate) std::exchange(pendingTemplate, nullptr)();
        MainThreadContext::Instance().RunPosted();
    }
    // Tests the task before each step, so a finished task costs no frame and an unfinished one
    // gets 10 by default. False means the frames ran out; callers assert on it so that later
    // checks don't read a half-done switch.
    template <class T>
    bool Until(const T& task, int frames = 10) {
        for (int i = 0; i < frames && !task.IsCompleted(); ++i) Frame();
        return task.IsCompleted();
    }

    SynchronizationContext* previous = nullptr;
    std::shared_ptr<SceneManager> manager;
    std::vector<std::string> keys, events;
    std::vector<uint32_t> observers;
    std::function<void()> pendingTemplate;
};

TEST_F(SceneManagerTest, EveryOpenSceneStaysListedUntilUnloadedAndASingleLoadClearsAll) {
    auto a = manager->LoadSceneAsync("A", false);
    ASSERT_TRUE(Until(a));
    auto b = manager->LoadSceneAsync("B", false);
    ASSERT_TRUE(Until(b));
    EXPECT_TRUE(manager->HasScene("A"));  // an additive scene before stays unloadable
    EXPECT_TRUE(manager->HasScene("B"));
    // B is open by now, so A is no longer the latest scene. Both the manager's list and the engine
    // must drop it.
    auto ua = manager->UnloadSceneAsync("A");
    ASSERT_TRUE(Until(ua));
    EXPECT_FALSE(manager->HasScene("A"));
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("A").IsValid());
    auto t = manager->LoadSceneAsync("TestGame", false);
    ASSERT_TRUE(Until(t));
    // B was not unloaded by name, so its absence shows that loading TestGame removed it.
    EXPECT_EQ(manager->LoadedScenes(), std::vector<std::string>{"TestGame"});
}

TEST_F(SceneManagerTest, ALoadWaitsForActivationAndATemplateInstanceIsKeptOnlyWithRelease) {
    // The world is started before the loads because its CurrentScenePrefab is where a kept
    // instance is looked for.
    auto* vw = engine::GameObject::Create("VirtualWorld")->AddComponent<VirtualWorld>();
    vw->StartUp();
    int before = 0, after = 0;
    manager->AddOnBeforeSceneLoad([&] { ++before; });
    manager->AddOnAfterSceneLoaded([&] { ++after; });
    manager->allowSceneActivation = false;
    auto held = manager->LoadSceneAsync("HomeSceneQuor", false);
    for (int i = 0; i < 3; ++i) Frame();
    // The before listener has run during the held frames, and just once: waiting does not repeat
    // it.
    EXPECT_EQ(before, 1);
    EXPECT_TRUE(keys.empty());  // nothing asked for while activation waits
    manager->allowSceneActivation = true;
    ASSERT_TRUE(Until(held));
    EXPECT_EQ(keys, std::vector<std::string>{"HomeSceneQuor.prefab"});
    EXPECT_EQ(after, 1);
    // Loaded with false, the scene leaves no instance behind; the same load with true, below,
    // does.
    EXPECT_EQ(vw->CurrentScenePrefab(), nullptr);

    auto kept = manager->LoadSceneAsync("HomeSceneQuor", true);
    ASSERT_TRUE(Until(kept));
    // The unload destroys the object, after which an ObjectRef tests false, while a raw pointer
    // would dangle.
    engine::ObjectRef<engine::GameObject> instance(vw->CurrentScenePrefab());
    ASSERT_TRUE(instance);
    auto gone = manager->UnloadSceneAsync("HomeSceneQuor");
    ASSERT_TRUE(Until(gone));
    EXPECT_FALSE(instance);
}

TEST_F(SceneManagerTest, SceneObjectsSwitchInOrderAndANamelessLuaSceneCompletesItsTask) {
    Lua::Env lua;
    // r[0] and r[1] are scenes A and B, which log their load and destroy. r[2] has no
    // onGetSceneName, which makes it the nameless one.
    auto r = lua.DoString(
        "log = {} "
        "local function scene(name) return { onGetSceneName = function(t) return name end, "
        "OnSceneLoaded = function(t) log[#log + 1] = 'loaded ' .. name end, "
        "onDestroy = function(t) log[#log + 1] = 'destroy ' .. name end } end "
        "return scene('A'), scene('B'), { OnSceneLoaded = function(t) log[#log + 1] = 'loaded nameless' end }");
    auto first = std::make_shared<LuaScene>(r[0].AsTable());
    bool finished = false;
    auto l1 = manager->LoadAsync(first, false, [&] { finished = true; });
    ASSERT_TRUE(Until(l1));
    EXPECT_TRUE(finished);
    auto l2 = manager->LoadAsync(std::make_shared<LuaScene>(r[1].AsTable()), false, nullptr);
    ASSERT_TRUE(Until(l2));
    // A's 2002 must come before B's 2001: the old scene goes before the new one is announced.
    EXPECT_EQ(events, (std::vector<std::string>{"2001 A", "2002 A", "2001 B"}));
    auto again = first->UnloadAsync();  // already destroyed
    ASSERT_TRUE(Until(again));
    EXPECT_EQ(events.size(), 3u);

    // Cleared so that the next comparison covers the nameless switch alone.
    events.clear();
    auto nameless = manager->LoadAsync(std::make_shared<LuaScene>(r[2].AsTable()), false, nullptr);
    ASSERT_TRUE(Until(nameless));
    EXPECT_FALSE(nameless.IsFaulted());  // the error is logged and the switch goes on
    EXPECT_TRUE(log_.Contains("SceneManager - 加载的场景名不能为空"));
    EXPECT_EQ(events, (std::vector<std::string>{"2002 B", "2001 "}));
    // The Lua log is not cleared, so it shows the whole run: A and B are each destroyed before the
    // next scene reports loaded, and the repeated unload added no second "destroy A".
    EXPECT_EQ(lua.DoString("return table.concat(log, ',')")[0].AsString(), "loaded A,destroy A,loaded B,destroy B,loaded nameless");
}

// The scripts' face of the manager and its scene objects, each member once.
TEST_F(SceneManagerTest, ScriptsDriveTheManagerAndItsSceneObjects) {
    // The names set in the chunks below are globals, not locals, so later chunks in the same Env
    // can read them.
    Lua::Env lua;
    InstallSceneManagerBindings(lua);
    lua.DoString(R"(
        M = CS.SceneManager.Instance
        log = {}
        before = M:OnBeforeSceneLoad('+', function() log[#log + 1] = 'before' end)
        after = M:OnAfterSceneLoaded('+', function() log[#log + 1] = 'after' end)
        scene = CS.LuaScene.New({ onGetSceneName = function(t) return 'A' end })
        done = false
        switch = M:LoadAsync(scene, false, function() done = true end)
    )");
    // Waits for both the callback's flag and the task, so the checks don't depend on which comes
    // first.
    for (int i = 0; i < 10 && !lua.DoString("return done and switch.IsCompleted")[0].AsBool(); ++i) Frame();
    EXPECT_EQ(events, std::vector<std::string>{"2001 A"});
    struct Row {
        const char* expr;
        std::string value;
    };
    // Each expression goes through tostring, so booleans and numbers compare as text. Row order
    // counts: the last two rows remove the listeners, and the later check that log has not grown
    // relies on it.
    const std::vector<Row> rows = {
        {"switch.IsCompleted", "true"},
        {"M.IsInitialized", "true"},
        {"M.CurrentScene:getSceneName()", "A"},
        {"M:HasScene('A')", "true"},
        {"M:HasScene('B')", "false"},
        {"M.allowSceneActivation", "true"},
        {"M.isVirtualWorldLoaded", "false"},
        {"CS.SceneManager.TEMP_SCENE_NAME", "TempScene"},
        {"scene.isDestroyed", "false"},
        {"table.concat(log, ',')", "before,after"},
        {"M:OnBeforeSceneLoad('-', before)", "0"},
        {"M:OnAfterSceneLoaded('-', after)", "0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(lua.DoString("return tostring(" + std::string(row.expr) + ")")[0].AsString(), row.value) << row.expr;

    // The rest of the face: loads and unloads by name, of the current scene and of a scene object.
    lua.DoString(R"(
        M.allowSceneActivation = false
        M.allowSceneActivation = true
        byName = M:LoadSceneAsync('B', false)
        M:PauseAsyncRequestProcess(true)
        M:ActiveSyncMode(true)
        released = M:ReleaseUnloadAssets()
    )");
    for (int i = 0; i < 10 && !lua.DoString("return byName.IsCompleted and released.IsCompleted")[0].AsBool(); ++i) Frame();
    EXPECT_TRUE(manager->HasScene("B"));
    EXPECT_EQ(lua.DoString("return table.concat(log, ',')")[0].AsString(), "before,after") << "the removed listeners stay quiet";
    lua.DoString("unB = M:UnloadSceneAsync('B') unCur = M:UnloadAsync()");
    for (int i = 0; i < 10 && !lua.DoString("return unB.IsCompleted and unCur.IsCompleted")[0].AsBool(); ++i) Frame();
    EXPECT_FALSE(manager->HasScene("B"));
    // B was loaded and unloaded by name and left no event. Both lines belong to scene object A,
    // whose unload through the manager added the 2002.
    EXPECT_EQ(events, (std::vector<std::string>{"2001 A", "2002 A"}));
    EXPECT_EQ(manager->CurrentScene, nullptr);
    lua.DoString(R"(
        other = CS.LuaScene.New({ onGetSceneName = function(t) return 'B' end })
        M.CurrentScene = other
        own = other:LoadAsync(false)
    )");
    for (int i = 0; i < 10 && !lua.DoString("return own.IsCompleted")[0].AsBool(); ++i) Frame();
    EXPECT_EQ(events.back(), "2001 B");
    lua.DoString("gone = other:UnloadAsync() M:LoadVirtualWorld()");
    for (int i = 0; i < 10 && !lua.DoString("return gone.IsCompleted")[0].AsBool(); ++i) Frame();
    EXPECT_EQ(events.back(), "2002 B");
    // This flag read false in the table above, so the change comes from LoadVirtualWorld.
    EXPECT_TRUE(manager->isVirtualWorldLoaded);
}

// Unloading the home scene, and no other, ends the home section.
TEST_F(SceneManagerTest, UnloadingTheHomeSceneEndsTheHomeSection) {
    // The monitor's state is static, so it is reset at both ends; sections left open would show up
    // in the tags compared here or in a later test.
    IntervalMonitor::Reset();
    Lua::Env lua;
    auto r = lua.DoString(
        "local function scene(name) return { onGetSceneName = function(t) return name end } end "
        "return scene('B'), scene('HomeSceneQuor')");
    auto other = std::make_shared<LuaScene>(r[0].AsTable());
    auto home = std::make_shared<LuaScene>(r[1].AsTable());
    auto loadOther = manager->LoadAsync(other, false, nullptr);
    ASSERT_TRUE(Until(loadOther));
    // A section still open below it, so the end has a line.
    IntervalMonitor::Begin(IntervalMonitor::BootingUpSection);
    IntervalMonitor::Begin(IntervalMonitor::HomeSection);
    auto unloadOther = other->UnloadAsync();
    ASSERT_TRUE(Until(unloadOther));
    ASSERT_EQ(IntervalMonitor::tags(), (std::vector<std::string>{" BootingUp ", " Home "}))
        << "another scene leaves it open";
    auto loadHome = manager->LoadAsync(home, true, nullptr);
    ASSERT_TRUE(Until(loadHome));
    auto unloadHome = home->UnloadAsync();
    ASSERT_TRUE(Until(unloadHome));
    EXPECT_EQ(IntervalMonitor::tags(), std::vector<std::string>{" BootingUp "});
    // Home ended while BootingUp stayed open, so the message names the ended section first and the
    // one below it second.
    EXPECT_EQ(IntervalMonitor::lastMsg(), "End: Home @ BootingUp ");
    IntervalMonitor::Reset();
}

}  // namespace
}  // namespace storyworld
