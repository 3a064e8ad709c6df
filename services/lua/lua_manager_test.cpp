/*
 * Drives the Lua host with scripts put into in-memory stores (boot, merged and text) that come
 * with the fixture, and checks what native callers and scripts then see. A typical test fills a
 * store, calls Boot to make a machine and run the pipeline script, runs chunks with doString and
 * reads Lua globals back. Recorder scripts append to the Lua global trace, so one list proves both
 * which copy of a module answered and in what order. Tests that depend on frames install the
 * main-thread context, pump it by hand with RunPosted and clear the synchronization context before
 * they end.
 */
#include "services/lua/lua_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <thread>

#include "match3/guide/guide_control_group.h"
#include "match3/scene/level_guide_manager.h"
#include "match3/scene/viewactions/collect_view_actions.h"
#include "match3/view/game_view_logic.h"
#include "runtime/core/task.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/platform/md5.h"
#include "runtime/platform/sys_config.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace {
namespace lua_manager_test {

using Lua::LuaException;
using Lua::LuaTable;
using Services::testing::LuaHostTest;

// Every script records where Lua says it runs from.
std::string Recorder(const std::string& tag) {
    // Level 1 of getinfo is the recording chunk itself, so the entry holds the name the loader
    // gave it: Recorder("gm") loaded as GMSystem.Panel.Main adds "gm=@GMSystem.Panel.Main". The
    // trailing space lets a caller append more Lua. The table is made on first use, so a new
    // machine starts a new list.
    return "trace = trace or {} trace[#trace + 1] = '" + tag + "=' .. debug.getinfo(1, 'S').source ";
}

// Adds the two steps most tests share: booting with a traced pipeline script, and reading that
// trace back from whichever machine is live now.
class LuaManagerTest : public LuaHostTest {
protected:
    // The script must be in the store before BootingUpInit, which runs it. The extra Lua follows
    // the recorder in the same chunk, so modules it requires are traced after "pipeline". Calling
    // this again in a test gives a new machine with none of the previous globals.
    void Boot(const std::string& pipelineExtra = "") {
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", Recorder("pipeline") + pipelineExtra);
        host().BootingUpInit();
    }
    // Reads indices 1 to Length inclusive, as Lua sequences start at 1. At least one recorder must
    // have run in the current machine, because GetLuaTable yields a null table when the global is
    // missing.
    std::vector<std::string> Trace() {
        std::vector<std::string> out;
        LuaTable t = host().GetLuaTable("trace");
        for (int64_t i = 1; i <= t.Length(); ++i) out.push_back(t.Get<std::string>(i));
        return out;
    }
};

// A single pipeline script requires four modules, each held in a different place, and the order of
// the trace shows which place answered for each. The chunk names here are plain module names; the
// game stage reports paths instead.
TEST_F(LuaManagerTest, BootStageLooksInTheScriptBundlesAndTheDebugBundles) {
    struct FakeBundle : IResBundle {
        std::map<std::string, std::string> text;
        // An unknown asset name gives nullopt rather than an empty script, so a lookup under the
        // wrong name shows up as a missing module.
        std::optional<std::vector<uint8_t>> LoadTextAsset(const std::string& n) override {
            auto it = text.find(n);
            if (it == text.end()) return std::nullopt;
            return std::vector<uint8_t>(it->second.begin(), it->second.end());
        }
        engine::GameObject* LoadObjectTemplate(const std::string&) override { return nullptr; }
    };
    struct Opener : IResBundleOpener {
        std::map<std::string, std::shared_ptr<FakeBundle>> files;
        std::shared_ptr<IResBundle> LoadFromMemory(const std::vector<uint8_t>&) override { return nullptr; }
        // Answers just for the bundle folder plus "/" plus a known name, so the test also pins
        // down where the host looks for "gm" and "qa". LoadFromMemory gives null, which leaves the
        // file route as the one way to these bundles.
        std::shared_ptr<IResBundle> LoadFromFile(const std::string& path) override {
            for (auto& [name, b] : files)
                if (path == BundleResManager::resBundleFolderPath() + "/" + name) return b;
            return nullptr;
        }
    };
    auto opener = std::make_shared<Opener>();
    opener->files["gm"] = std::make_shared<FakeBundle>();
    // The asset name is the last part of the module name plus ".lua": GMSystem.Panel.Main is found
    // as Main.lua in "gm", and Tools.QA.Robot as Robot.lua in "qa".
    opener->files["gm"]->text["Main.lua"] = Recorder("gm");
    opener->files["qa"] = std::make_shared<FakeBundle>();
    opener->files["qa"]->text["Robot.lua"] = Recorder("qa");
    BundleResManager::SetOpener(opener);

    // The same module sits in both script bundles under different tags, so the trace tells which
    // copy ran. The merged bundle's other entry is stored with a ".lua" ending and is still
    // required, and reported, without it.
    boot->PutScript("Common.Shared", Recorder("boot-copy"));
    merged->PutScript("Common.Shared", Recorder("merged-copy"));
    merged->PutScript("Common.OnlyMerged.lua", Recorder("merged"));
    Boot("require('Common.Shared') require('Common.OnlyMerged') require('GMSystem.Panel.Main') "
         "require('Tools.QA.Robot')");
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "pipeline=@BootingUp.Lua.BootingUpPipeline",
                           "boot-copy=@Common.Shared",  // the boot bundle comes first
                           "merged=@Common.OnlyMerged",
                           "gm=@GMSystem.Panel.Main",
                           "qa=@Tools.QA.Robot",
                       }));
    EXPECT_TRUE(LuaManager::_luaEnvBootingUpStage);
    EXPECT_EQ(LuaManager::_luaBootingUpPath, "Assets/BootingUp/");
    EXPECT_EQ(LuaManager::_luaScriptsFullPath, "Assets/AppModules/");
}

// Moves a booted host to the game stage, then requires four modules from different roots. Dots in
// a module name become slashes: Game.Cfg is looked up as Game/Cfg under a root, with ".lua.bytes"
// added under the game roots.
TEST_F(LuaManagerTest, GameStageTriesTheBootRootThenTheGameRootsInOrder) {
    Boot();
    Lua::Env* machine = host().lua.get();
    // Result rethrows a failure of the task, so a broken switch would end the test here instead of
    // showing up later as a missing module.
    host().GameInit("unused").Result();
    EXPECT_EQ(host().lua.get(), machine);  // the boot machine is kept, only the lookup changes
    EXPECT_FALSE(LuaManager::_luaEnvBootingUpStage);
    EXPECT_TRUE(host().MainInited);

    // These scripts are added after the switch and are still found, since the lookup happens at
    // the time of the require. The merged bundle answers under the boot root, hence the reported
    // path Assets/BootingUp/Game/InBundle.lua.txt.
    merged->PutScript("Game.InBundle", Recorder("bundle"));
    // Game.Both exists under two game roots. Code is tried before AppModules, so "app-shadowed"
    // must not appear in the trace.
    text->Put("Assets/Code/Game/Both.lua.bytes", Recorder("code"));
    text->Put("Assets/AppModules/Game/Both.lua.bytes", Recorder("app-shadowed"));
    text->Put("Assets/ConfigAssetsData/Scripts/Game/Cfg.lua.bytes", Recorder("cfg"));
    text->Put("Assets/AppModules/Game/App.lua.bytes", Recorder("app"));
    host().doString("require('Game.InBundle') require('Game.Both') require('Game.Cfg') require('Game.App')");
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "pipeline=@BootingUp.Lua.BootingUpPipeline",
                           "bundle=@Assets/BootingUp/Game/InBundle.lua.txt",
                           "code=@Assets/Code/Game/Both.lua.bytes",
                           "cfg=@Assets/ConfigAssetsData/Scripts/Game/Cfg.lua.bytes",
                           "app=@Assets/AppModules/Game/App.lua.bytes",
                       }));
    // Left to other searchers, of which there are none.
    auto r = host().doString("return pcall(require, 'emmy_core')");
    // The require still fails, but the loader stays quiet for this name, whereas an ordinary
    // missing module is logged as "Lua module not found".
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_FALSE(log_.Contains("Lua module not found: emmy_core"));
}

// Checks both outcomes of a GameInit without an earlier boot: the pipeline runs and the stage ends
// as game, or the pipeline fails and the returned task carries the error.
TEST_F(LuaManagerTest, GameInitOnAHostThatNeverBootedRunsTheBootPipelineFirst) {
    boot->PutScript("BootingUp.Lua.BootingUpPipeline", Recorder("pipeline"));
    auto done = host().GameInit("");
    // No frame is pumped here, so the task has to be complete on return.
    ASSERT_TRUE(done.IsCompleted());
    EXPECT_FALSE(done.IsFaulted());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"pipeline=@BootingUp.Lua.BootingUpPipeline"}));
    EXPECT_FALSE(LuaManager::_luaEnvBootingUpStage);

    // Without the reset the second GameInit would meet a host that has already booted and would
    // not run the broken pipeline. The reset also clears the seams, so the asset store has to be
    // installed again.
    LuaManager::ResetForTests();
    LuaManager::SetAssets(assets);
    boot->PutScript("BootingUp.Lua.BootingUpPipeline", "error('pipeline broke')");
    auto failed = host().GameInit("");
    // The script's error is held in the task and does not leave GameInit itself; it is thrown when
    // Result is asked for. MainInited stays false, so code waiting on that flag is not released by
    // a failed start.
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), LuaException);
    EXPECT_FALSE(host().MainInited);
}

// Runs ten failing requires through one table of cases and checks three things: the text the
// native caller gets, one call of the registered handler per fault, and the log lines for some of
// them.
TEST_F(LuaManagerTest, ScriptFaultsAreLoggedWithTheModuleAndReachTheErrorHandler) {
    // The handler stands in front of every host call and has to return the error, because what it
    // returns is what the LuaException then carries. Each call adds one entry to handled.
    Boot("handled = {} CS.LuaManager.Instance:RegisterLuaError(function(e) handled[#handled + 1] = e return e end)");
    boot->PutScript("Broken.Runtime", "local x = nil\nreturn x.field");
    boot->PutScript("Broken.Syntax", "return +");
    LuaBytes cut = QMAes("k3yForTestsOnly!").encrypt("return 1");
    cut.pop_back();  // not whole cipher blocks
    boot->Put(ScriptBundleAssets::LuaPath("Broken.Sealed"), cut);
    // Bytes made with another key decipher to garbage; the list's digest of
    // the bytes it shipped catches a swapped or damaged entry first.
    LuaBytes shipped = QMAes("k3yForTestsOnly!").encrypt("return 1");
    const std::string digest = Core::MD5::FromBytes(std::as_bytes(std::span<const uint8_t>(shipped)));
    boot->Put(ScriptBundleAssets::LuaPath("Broken.Swapped"), QMAes("someOtherKey9876").encrypt("return 1"), digest);
    // Shares its digest with Broken.Swapped and differs from it just in the stored bytes, so it
    // proves that the digest check lets a matching entry through.
    boot->Put(ScriptBundleAssets::LuaPath("Good.Listed"), shipped, digest);
    struct Case {
        const char* module;
        const char* fragment;
    };
    const Case cases[] = {
        {"Broken.Runtime", "Broken.Runtime:2: attempt to index a nil value"},
        {"Broken.Syntax", "error loading module 'Broken.Syntax'"},
        {"Broken.Missing", "module 'Broken.Missing' not found"},
        {"Broken.Sealed", "module 'Broken.Sealed' cannot be read"},
        {"Broken.Swapped", "does not match its digest"},
        {"../etc/passwd", "is refused"},
        {"/abs", "is refused"},
        {"a\\b", "is refused"},
        {"c:x", "is refused"},
        {"a..b", "is refused"},
    };
    int handled = 0;
    for (const auto& c : cases) {
        try {
            // The module name a\b has to be written a\\b inside a Lua string literal; with a
            // single backslash Lua would read \b as a backspace and the test would ask for another
            // name.
            host().doString(std::string("require('") + (std::string(c.module) == "a\\b" ? "a\\\\b" : c.module) + "')");
            // Records a failure and goes on, so the remaining cases still run; FAIL would leave
            // the test at the first one.
            ADD_FAILURE() << c.module;
        } catch (const LuaException& e) {
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << c.module << ": " << e.what();
        }
        // The expected length grows by one per case, from 1 to 10, so both a skipped handler and
        // one called twice for the same fault are caught.
        EXPECT_EQ(host().GetLuaTable("handled").Length(), ++handled) << c.module;
    }
    EXPECT_TRUE(log_.Contains("Lua module not found: Broken.Missing"));
    EXPECT_TRUE(log_.Contains("Lua module Broken.Sealed cannot be read"));
    EXPECT_TRUE(log_.Contains("Lua module name refused: /abs"));
    EXPECT_TRUE(host().doString("return require('Good.Listed') == 1")[0].AsBool());  // its digest matches

    // In the game stage a damaged entry is logged and the lookup goes on.
    host().GameInit("").Result();
    // The lookup goes on past the damaged boot entry but no game root holds the module, so the
    // require still ends in an error. The log line is what tells damage from absence.
    EXPECT_THROW(host().doString("require('Broken.Sealed')"), LuaException);
    EXPECT_TRUE(log_.Contains("SafeReadAllBytes failed! path = Assets/BootingUp/Broken/Sealed.lua.txt"));
}

// Covers values going both ways: several results of one chunk, tables read by name, and a natively
// made table that scripts can see.
TEST_F(LuaManagerTest, AccessToGlobalsTablesAndChunks) {
    Boot("config = { size = 3 } function twice(n) return n * 2 end");
    auto r = host().doString("return 1, 'two', config");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_EQ(r[1].AsString(), "two");
    EXPECT_EQ(r[2].AsTable().Get<int>("size"), 3);
    EXPECT_EQ(host().GetLuaTable("config").Get<int>("size"), 3);
    // A global of another type gives the same null table as a missing one, so callers need a
    // single check.
    EXPECT_FALSE(host().GetLuaTable("twice").IsValid());  // not a table
    EXPECT_FALSE(host().GetLuaTable("absent").IsValid());
    LuaTable t = host().newTable();
    t.Set("k", 5);
    host().global().Set("made", t);
    EXPECT_EQ(host().doString("return made.k")[0].AsInteger(), 5);
    try {
        host().doString("error('chunk failure')");
        FAIL();
    } catch (const LuaException& e) {
        // A chunk given to doString is named "chunk", which Lua shows as [string "chunk"] in front
        // of the line number.
        EXPECT_NE(std::string(e.what()).find("[string \"chunk\"]:1: chunk failure"), std::string::npos);
    }
}

// Takes one Lua function for each delegate type and calls it natively, which checks how arguments
// and results are converted for that signature.
TEST_F(LuaManagerTest, GlobalFunctionsBecomeEachDelegateType) {
    Boot(
        "calls = 0 function refresh() calls = calls + 1 end "
        "function swap(a, b) return b .. a end "
        "function servers() return { 'ws://a', 'ws://b' } end "
        "function level() return 42 end function bonus() return 7 end "
        "imported = nil function import(list) imported = table.concat(list, ',') end "
        "Scene = { game = true, cur = { name = 'level' } } "
        "function isGame(self) return self.game end function cur(self) return self.cur end "
        "function shake(self, id) self.shaken = id end");
    host().getLuaFunction<LuaManager::AddRefreshNum>("refresh")();
    // GetLuaTable returns tables only, so a plain number or string global is read through _G.
    EXPECT_EQ(host().GetLuaTable("_G").Get<int>("calls"), 1);
    // The Lua function joins its arguments in reverse, so "21" proves that the two strings arrive
    // in the right order.
    EXPECT_EQ(host().getLuaFunction<LuaManager::SwapItemDelegate>("swap")("1", "2"), "21");
    EXPECT_EQ(host().getLuaFunction<LuaManager::GetGameServerAddress>("servers")(),
              (std::vector<std::string>{"ws://a", "ws://b"}));
    EXPECT_EQ(host().getLuaFunction<LuaManager::GetUserCurrentLevel>("level")(), 42);
    EXPECT_EQ(host().getLuaFunction<LuaManager::GetUserCurrentBonusLevel>("bonus")(), 7);
    // The native list arrives as a Lua sequence, which is why table.concat can join it to "a,b".
    host().getLuaFunction<LuaManager::OnLuaImportScripts>("import")({"a", "b"});
    EXPECT_EQ(host().GetLuaTable("_G").Get<std::string>("imported"), "a,b");
    LuaTable scene = host().GetLuaTable("Scene");
    EXPECT_TRUE(host().getLuaFunction<LuaManager::IsGameScene>("isGame")(scene));
    LuaTable cur = host().getLuaFunction<LuaManager::GetCurScene>("cur")(scene);
    EXPECT_EQ(cur.Get<std::string>("name"), "level");
    // The handle refers to the Lua table and is no copy: the value the script writes to self is
    // read back through the same handle on the next line.
    host().getLuaFunction<LuaManager::TriggerShaken>("shake")(cur, 3);
    EXPECT_EQ(cur.Get<int>("shaken"), 3);
    EXPECT_FALSE(host().getLuaFunction<LuaManager::AddRefreshNum>("missing"));
    EXPECT_FALSE(host().getLuaFunction<LuaManager::AddRefreshNum>("Scene"));  // not a function
    // A level of the wrong type is an error of the call, never a made-up number.
    host().doString("function level() return 'high' end");
    // The global was replaced just before, and a fresh getLuaFunction picks up the new function.
    // Its string cannot become an int32_t, so the call throws.
    EXPECT_THROW(host().getLuaFunction<LuaManager::GetUserCurrentLevel>("level")(), LuaException);
}

// Scripts assign functions to the host's delegate fields, and the core calls them like any other
// std::function.
TEST_F(LuaManagerTest, DelegatesStoredByTheScriptsAreCalledByTheCore) {
    Boot(
        "local m = CS.LuaManager.Instance "
        "refreshed = 0 m.onAddRefreshNum = function() refreshed = refreshed + 1 end "
        "m.getUserLevel = function() return 12 end "
        "m.getGameServerAddress = function() return { 'gw' } end "
        "m.MainInited = true");
    // Called once natively and once from a script, so the counter must read 2 afterwards.
    host().addRefreshNum();
    host().doString("CS.LuaManager.Instance:addRefreshNum()");
    EXPECT_EQ(host().doString("return refreshed")[0].AsInteger(), 2);
    ASSERT_TRUE(host().getUserLevel);
    EXPECT_EQ(host().getUserLevel(), 12);
    EXPECT_EQ(host().getGameServerAddress(), (std::vector<std::string>{"gw"}));
    EXPECT_TRUE(host().MainInited);
    // A stored delegate read back by a script is callable there too.
    EXPECT_TRUE(host().doString("return CS.LuaManager.Instance.getUserLevel() == 12")[0].AsBool());
    // A new machine forgets the old machine's delegates.
    Boot();
    EXPECT_FALSE(host().onAddRefreshNum);
    // Must do nothing when no delegate is stored; calling an empty std::function would throw and
    // fail the test.
    host().addRefreshNum();
}

// Pumps frames by hand to show that the wait is settled by a frame and not by the write to
// MainInited. Two frames with the flag unset must leave it open.
TEST_F(LuaManagerTest, WaitMainLuaFinishCompletesOnTheFrameTheFlagIsSet) {
    auto& frames = Framework::Tasks::MainThreadContext::Instance();
    frames.InstallOnThisThread();
    Boot();
    auto waiting = host().WaitMainLuaFinish();
    frames.RunPosted();
    frames.RunPosted();
    EXPECT_FALSE(waiting.IsCompleted());
    host().doString("CS.LuaManager.Instance.MainInited = true");
    EXPECT_FALSE(waiting.IsCompleted());  // noticed at the next frame
    frames.RunPosted();
    EXPECT_TRUE(waiting.IsCompleted());
    EXPECT_TRUE(host().WaitMainLuaFinish().IsCompleted());  // set already: at once
    frames.RunPosted();
    // Takes the frame context off this thread again, so later tests do not run with it by
    // accident.
    Framework::Tasks::SynchronizationContext::SetCurrent(nullptr);
}

// Follows the shake calls through SceneManager step by step, changing one condition at a time. The
// value in scene.board shows which calls got through.
TEST_F(LuaManagerTest, ShakesReachTheCurrentGameSceneOnly) {
    int prepared = -1;
    bool testGame = false;
    // Both lambdas capture by reference, so setting testGame later in the test changes what the
    // host sees without installing them again.
    LuaManager::SetTestGame([&] { return testGame; }, [&](int32_t id) { prepared = id; });
    Boot(
        "scene = { triggerBoardShaken = function(self, id) self.board = id end } "
        "SceneManager = { game = false, "
        "  IsGameScene = function(self) return self.game end, "
        "  GetCurScene = function(self) return scene end }");
    host().triggerBoardShakenExec(1);  // not a game scene
    // A nil result reads as false, so this shows that the call with 1 never reached the scene.
    EXPECT_FALSE(host().doString("return scene.board")[0].AsBool());
    host().doString("SceneManager.game = true");
    host().triggerBoardShakenExec(2);
    host().preparePhoneShakenExec(3);  // the scene has no such function
    // Still 2: the phone call with 3 finds no matching function in the scene and leaves it
    // untouched.
    EXPECT_EQ(host().doString("return scene.board")[0].AsInteger(), 2);
    host().doString("SceneManager.GetCurScene = nil");
    host().triggerBoardShakenExec(4);
    host().doString("SceneManager.GetCurScene = function() error('scene lookup failed') end");
    host().triggerBoardShakenExec(5);  // logged, not thrown
    EXPECT_EQ(host().doString("return scene.board")[0].AsInteger(), 2);
    testGame = true;
    host().preparePhoneShakenExec(6);
    host().triggerBoardShakenExec(7);
    // With the test game on, the phone shake goes to the installed function with its ID 6. The
    // board shake with 7 does not go there, or prepared would be 7.
    EXPECT_EQ(prepared, 6);
}

// Runs the Lua text a reward produces and checks that it adds moves only while a game scene with a
// level scene is current.
TEST_F(LuaManagerTest, ARewardsExtraMovesReachTheGameScenesLevelSceneThroughTheMachine) {
    Boot(
        "scene = { gameScene = { added = 0, addLeftStep = function(self, n) self.added = self.added + n end } } "
        "SceneManager = { game = false, "
        "  IsGameScene = function(self) return self.game end, "
        "  GetCurScene = function(self) return scene end }");
    // A reference to the installed function, not a copy. It is used here before the reset, which
    // empties the same field.
    auto& run = Core::GameViewLogic::host.doString;
    ASSERT_TRUE(run);
    run(Core::WinningStreakCRewardView::AddStepChunk(4));  // not a game scene
    host().doString("SceneManager.game = true");
    run(Core::WinningStreakCRewardView::AddStepChunk(5));
    // The first chunk, with 4, ran outside a game scene and must add nothing, so the total is 5
    // and not 9.
    EXPECT_EQ(host().doString("return scene.gameScene.added")[0].AsInteger(), 5);
    host().doString("scene.gameScene = nil");
    run(Core::WinningStreakCRewardView::AddStepChunk(6));  // no level scene: nothing, no error
    host().ResetForTests();
    EXPECT_FALSE(Core::GameViewLogic::host.doString);
}

// The counter in the lambda shows whether the message was built: it stays 0 while at least one of
// the two log switches is off and becomes 1 once both are on.
TEST_F(LuaManagerTest, LogFuncBuildsItsMessageOnlyWhenItWillBeLogged) {
    int built = 0;
    auto message = [&] {
        ++built;
        return std::string("lazy message");
    };
    LuaManager::LogFunc(message);
    LuaManager::EnableLog = true;
    ZBDebug::EnableLog = false;
    LuaManager::LogFunc(message);
    EXPECT_EQ(built, 0);
    ZBDebug::EnableLog = true;
    Boot();
    LuaManager::LogFunc(message);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(log_.Contains("cl-log-Lua lazy message stack: "));
    // Both switches are on here, so an empty function gets past them and must still be accepted
    // without a throw.
    LuaManager::LogFunc(nullptr);
}

int OpenFakePb(lua_State* L) {
    lua_newtable(L);
    lua_pushstring(L, "fake pb");
    lua_setfield(L, -2, "name");
    return 1;
}

// Compares a machine made before the openers and the installer were registered with one made
// after, to show that registration takes effect when a machine is made.
TEST_F(LuaManagerTest, ProtobufModulesAndOtherBindingsJoinEveryMachine) {
    Boot();
    EXPECT_FALSE(host().doString("return pcall(require, 'pb')")[0].AsBool());
    LuaManager::SetProtobufModules(OpenFakePb, OpenFakePb, OpenFakePb);
    struct Other {};
    int installs = 0;
    LuaManager::AddBindingInstaller([&](Lua::Env& env) {
        ++installs;
        Lua::Class<Other>(env, "Other").Static("Answer", [] { return 42; });
    });
    Boot();
    // One run, for the second machine; the one that was already live when the installer was added
    // did not get it.
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(host().doString("return require('pb').name .. require('pb.buffer').name")[0].AsString(),
              "fake pbfake pb");
    EXPECT_EQ(host().doString("return CS.Other.Answer()")[0].AsInteger(), 42);
    // Native libraries are not loaded from files.
    EXPECT_TRUE(host().doString("return package.loadlib == nil and #package.searchers == 2")[0].AsBool());
}

// Covers Init, InitAsync on a worker and InitAsync on the calling thread. None of them runs the
// boot pipeline.
TEST_F(LuaManagerTest, OtherSetUpsMakeTheirOwnMachine) {
    boot->PutScript("Common.Lua.Main", Recorder("main"));
    host().Init();
    // Init leaves the stage alone, so the game-mode lookup answers.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"main=@Assets/BootingUp/Common/Lua/Main.lua.txt"}));
    EXPECT_FALSE(LuaManager::_luaEnvBootingUpStage);

    // Made on a worker, the machine is handed back to the main thread's frames.
    auto& frames = Framework::Tasks::MainThreadContext::Instance();
    frames.InstallOnThisThread();
    auto noMain = host().InitAsync(true, "");
    // Until the machine is made; the deadline only guards against a hang.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // The frames have to be pumped while waiting: the worker's machine is handed over in a posted
    // step, so a thread that just blocked on the task would hold up the step it waits for.
    while (!noMain.IsCompleted() && std::chrono::steady_clock::now() < until) {
        frames.RunPosted();
        std::this_thread::yield();
    }
    Framework::Tasks::SynchronizationContext::SetCurrent(nullptr);
    noMain.Result();
    // With no main script there is nothing left to run, so InitAsync sets the flag itself. With a
    // script it stays false, as the second half shows, and setting it is left to the script.
    EXPECT_TRUE(host().MainInited);
    EXPECT_EQ(host().doString("return 1 + 1")[0].AsInteger(), 2);

    // Cleared so that the check below speaks for the second InitAsync and not the first.
    host().MainInited = false;
    auto withMain = host().InitAsync(false, "started = true");
    withMain.Result();
    EXPECT_TRUE(host().doString("return started")[0].AsBool());
    EXPECT_FALSE(host().MainInited);
    EXPECT_TRUE(host().InitAsync(false, "error('no')").IsFaulted());
}

// Writes and reads one file from a script and checks that native failures come back as Lua errors.
TEST_F(LuaManagerTest, ScriptsUseTheFileManager) {
    Boot();
    const std::filesystem::path saves = std::filesystem::path(engine::Application::persistentDataPath()) / "lua_saves";
    std::string path = (saves / "s.json").string();
    // The last argument picks the encrypted form. The file is written with true, so reading it
    // with false looks for a plain file that does not exist and gives nil.
    auto r = host().doString("local F = CS.FileManager F.CreateDirectory('" + saves.string() +
                             "') local ok = F.WriteText('" + path +
                             "', 'from lua', true) return ok, F.ReadText('" + path +
                             "', true), F.IsFileExist('" + path + "', true), F.ReadBytes('" + path + "', false)");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "from lua");
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_TRUE(r[3].IsNil());  // only the encrypted form exists
    auto moved = host().doString("return pcall(CS.FileManager.MoveFile, '/no/such', '/no/other')");
    EXPECT_FALSE(moved[0].AsBool());  // a native error becomes a Lua error
}

// A native call's Lua callers, innermost first, then the running routine's trace.
TEST_F(LuaManagerTest, TheCallersTraceNamesTheScriptsThatCalledIn) {
    Boot();
    // Bound straight into the live machine, since an installer would take effect only in the next
    // one. The class serves just as a type to hang the static function on.
    Lua::Class<LuaManagerTest>(*host().getLuaEnvButYouShouldNotDoThat(), "TraceProbe")
        .Static("Who", [] { return LuaManager::Instance()->GetLuaCallerName(); });
    auto r = host().doString(R"(
        RUNNING_CO = "main"
        DEBUG_TRACE = { main = { context = { "opened the style choice" } } }
        local function applyStyle()
            local trace = CS.TraceProbe.Who()
            return trace
        end
        local trace = applyStyle()
        return trace
    )");
    ASSERT_EQ(r.size(), 1u);
    const std::string trace = r[0].AsString();
    EXPECT_NE(trace.find("chunk:5: in applyStyle"), std::string::npos) << "source, line and name" << trace;
    // The routine's context follows the stack lines, so it is whatever comes after the last line
    // break.
    EXPECT_EQ(trace.substr(trace.rfind('\n') + 1), "opened the style choice") << trace;
    LuaManager::ResetForTests();
    EXPECT_EQ(host().GetLuaCallerName(), "") << "no machine, no trace";
}

// What the bindings put into the lower layers goes with the host: a later
// test that loads a level must not meet the guide runner (and its catalog
// question) or the scripts' A/B object of this one.
TEST_F(LuaManagerTest, AResetTakesBackWhatTheBindingsInstalled) {
    // Booting with these two globals present lets the bindings resolve them. The checks before the
    // reset prove there is something to take back, as the ones after it would pass on an untouched
    // host too.
    Boot("AbTestLogic = { GetLevelDataGroupPrefix = function(self) return 'B' end } GuideControlGroup = {}");
    ASSERT_NE(Core::LevelGuideManager::Instance().runner(), nullptr);
    ASSERT_TRUE(Core::AbTestLogic::HasLuaResolver());
    ASSERT_NE(Core::GuideLuaSlots::ControlGroup(), nullptr);

    LuaManager::ResetForTests();
    EXPECT_EQ(Core::LevelGuideManager::Instance().runner(), nullptr);
    EXPECT_FALSE(Core::AbTestLogic::HasLuaResolver());
    EXPECT_FALSE(Core::GuideLuaSlots::controlGroup);
    EXPECT_FALSE(Core::GuideLuaSlots::levelGuideManager);
}

// The host's own members, each once from the scripts. A set-up called by a
// script of the live machine replaces it while the script still runs there.
TEST_F(LuaManagerTest, TheHostsOwnMembersFromTheScripts) {
    // The frames are needed twice: to finish the script's wait, and later to let go of the
    // machines that were replaced while a script ran on them.
    auto& frames = Framework::Tasks::MainThreadContext::Instance();
    frames.InstallOnThisThread();
    Boot();
    // GameInit finishes inside the chunk, but the wait was started earlier and is still open, as
    // waitingBefore records. Waited remains nil until frames run.
    auto r = host().doString(R"(
        local m = CS.LuaManager.Instance
        function Answer() return 42 end
        NotAFunction = 5
        Waited = nil
        local wait = m:WaitMainLuaFinish()
        wait:ContinueWith(function(ok) Waited = ok end)
        local waitingBefore = wait.IsCompleted
        local game = m:GameInit("first")
        return m:getLuaFunction("Answer")(), m:getLuaFunction("Missing") == nil, m:getLuaFunction("NotAFunction") == nil,
               m:getLuaEnvButYouShouldNotDoThat():DoString("return 6 * 7")[1], waitingBefore, game.IsCompleted,
               game.Result, m.MainInited
    )");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsInteger(), 42);
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_EQ(r[3].AsInteger(), 42);
    EXPECT_FALSE(r[4].AsBool());
    EXPECT_TRUE(r[5].AsBool()) << "GameInit in the boot stage only switches the mode";
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_TRUE(r[7].AsBool());
    EXPECT_FALSE(LuaManager::_luaEnvBootingUpStage);
    for (int i = 0; i < 3; ++i) frames.RunPosted();
    EXPECT_TRUE(host().doString("return Waited")[0].AsBool()) << "the wait ended on a frame, on the same machine";

    // Init from a script: the new machine runs the main script, the old one
    // finishes the calling chunk.
    boot->PutScript("Common.Lua.Main", Recorder("main"));
    // Building a table after Init returns proves that the replaced machine still works for the
    // rest of the chunk; destroying it at once would free the state the script is running on.
    r = host().doString("local m = CS.LuaManager.Instance m:Init() local after = {} after[1] = 'still' return after[1]");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].AsString(), "still");
    // Read from the new machine, so the earlier pipeline entry is gone. The path form of the name
    // comes from the game stage, which GameInit set above and Init leaves as it is.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"main=@Assets/BootingUp/Common/Lua/Main.lua.txt"}));
    EXPECT_TRUE(host().doString("return Answer == nil")[0].AsBool()) << "a new machine";

    r = host().doString("local t = CS.LuaManager.Instance:InitAsync(false, 'Made = 7') return t.IsCompleted, t.Result");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    // The main script's global is in the machine InitAsync made, which doString now uses; the
    // chunk that asked for it ran on the one before.
    EXPECT_EQ(host().doString("return Made")[0].AsInteger(), 7);

    host().doString("CS.LuaManager.Instance:BootingUpInit() return 1");
    EXPECT_TRUE(LuaManager::_luaEnvBootingUpStage);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"pipeline=@BootingUp.Lua.BootingUpPipeline"}));
    frames.RunPosted();  // the replaced machines go
    // Shows that the live machine is not among those let go.
    EXPECT_EQ(host().doString("return 1 + 1")[0].AsInteger(), 2);
    Framework::Tasks::SynchronizationContext::SetCurrent(nullptr);
}

// The asynchronous and encoding forms of the file manager from the scripts;
// each result reaches the script through its task.
TEST_F(LuaManagerTest, ScriptsUseTheFileManagersAsynchronousForms) {
    auto& frames = Framework::Tasks::MainThreadContext::Instance();
    frames.InstallOnThisThread();
    Boot();
    const std::filesystem::path saves = std::filesystem::path(engine::Application::persistentDataPath()) / "lua_async";
    // Passing the directory as a global avoids pasting a path into Lua source, where characters
    // such as backslashes would need escaping.
    host().global().Set("Dir", saves.string());
    // Until the script's continuation has run; the deadline only guards against a hang.
    auto pump = [&](const char* global) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // Waits for the global to stop being nil, so a continuation has to store something other
        // than nil. That is why the scripts wrap results of missing files in tostring: a plain nil
        // would look as if the continuation had not run, and the loop would last until the
        // deadline.
        while (host().global().Get<Lua::LuaValue>(global).IsNil() && std::chrono::steady_clock::now() < until) {
            frames.RunPosted();
            std::this_thread::yield();
        }
        return host().global().Get<Lua::LuaValue>(global);
    };
    host().doString(R"(
        local F = CS.FileManager
        F.WriteTextAsync(Dir .. "/t.txt", "\u{e9}t\u{e9}", true):ContinueWith(function(ok) Wrote = ok end)
        F.WriteBytesAsync(Dir .. "/b.bin", "\0\1\2"):ContinueWith(function(ok) WroteBytes = ok end)
    )");
    EXPECT_TRUE(pump("Wrote").AsBool());
    EXPECT_TRUE(pump("WroteBytes").AsBool());
    host().doString(R"(
        local F = CS.FileManager
        F.ReadTextAsync(Dir .. "/t.txt", true):ContinueWith(function(t) Text = t end)
        F.ReadBytesAsync(Dir .. "/b.bin", false):ContinueWith(function(b) Bytes = b end)
        F.ReadBytesAsync(Dir .. "/none.bin", true):ContinueWith(function(b) Missing = tostring(b) end)
        F.ReadTextAsync(Dir .. "/none.txt", true):ContinueWith(function(t) MissingText = tostring(t) end)
    )");
    EXPECT_EQ(pump("Text").AsString(), "\xC3\xA9t\xC3\xA9");
    // The length 3 is needed, since a string built from the literal alone would end at its leading
    // zero byte.
    EXPECT_EQ(pump("Bytes").AsString(), std::string("\0\1\2", 3));
    EXPECT_EQ(pump("Missing").AsString(), "nil");
    EXPECT_EQ(pump("MissingText").AsString(), "nil");
    // The encrypted form is a separate file with ".enc" added to the name, which is how the two
    // forms are told apart on disk.
    EXPECT_TRUE(std::filesystem::exists(saves / "t.txt.enc"));

    // The encoding form: a path without "com." goes under the local streaming assets.
    auto r = host().doString(R"(
        local F = CS.FileManager
        local ok = F.WriteText("lua_enc/u.txt", "\u{e9}", CS.TextEncoding.UTF8)
        return ok, pcall(F.WriteText, "lua_enc/v.txt", "x", 5)
    )");
    // A failed pcall also returns its error message, so there may be more than two values; the
    // checks use the first two.
    ASSERT_GE(r.size(), 2u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_FALSE(r[1].AsBool()) << "an unknown encoding is refused";
    const auto written = std::filesystem::path(Core::SysConfig::localStreamingAssetsPath()) / "lua_enc" / "u.txt";
    // Read natively as a plain file, which shows that the encoding form does not encrypt and
    // stores the character as UTF-8.
    EXPECT_EQ(FileManager::ReadText(written.string(), false), "\xC3\xA9");
    Framework::Tasks::SynchronizationContext::SetCurrent(nullptr);
}

}  // namespace lua_manager_test
}  // namespace
