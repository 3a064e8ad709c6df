// The runtime framework's face to the scripts, driven from Lua on the game's
// own host.

#include "services/lua/runtime_bindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/android_java.h"
#include "engine/application.h"
#include "runtime/diagnostics/on_state_enter_exit_behaviour.h"
#include "runtime/core/runtime_kinds.h"
#include "runtime/diagnostics/dynamic_frame.h"
#include "engine/component_registry.h"
#include "engine/engine_component_fields.h"
#include "engine/animator.h"
#include "engine/animation.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object_tree.h"
#include "engine/touch_script.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/input/home_touch_interactive.h"
#include "runtime/input/skivan.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"
#include "runtime/motion/fly_path_asset.h"
#include "runtime/motion/fly_path_control.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/platform/alert_dialog.h"
#include "runtime/platform/android_control.h"
#include "runtime/platform/engine_main_activity.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/util.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace {
namespace runtime_bindings_test {

using Services::testing::LuaHostTest;

// The runtime on the engine's clock and scene for one test.
struct HookedEngine {
    // Tied to scope, so an ASSERT that leaves the test body early still uninstalls the hook. Tests
    // that use it declare it before Boot, so the hook is in place when the machine is made and
    // goes at the end of the body, ahead of TearDown.
    HookedEngine() { Global::EngineHook::Install(); }
    ~HookedEngine() { Global::EngineHook::Uninstall(); }
};

// Fixture for driving the bindings from both sides: scripts go in through Boot or Run, and the
// results are read from returned values, from Lua globals, or from the native objects the scripts
// touched. The host, the boot scripts and the temporary root directory come from LuaHostTest.
class RuntimeBindingsTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        // Services live in a process-wide registry, so one made by an earlier test would still be
        // there. The "not made yet" checks further down depend on starting from an empty registry.
        Global::Singleton::ResetForTests();
    }
    void TearDown() override {
        // Teardown mirrors set-up: the services go first, while the base fixture's host has not
        // been torn down yet.
        Global::Singleton::ResetForTests();
        LuaHostTest::TearDown();
    }
    // A machine of the host with the chunk as its boot pipeline.
    void Boot(const std::string& pipeline) {
        // The chunk replaces the host's pipeline script and runs as the machine starts. Calling
        // Boot again within a test closes the current machine and starts a new one, so Lua globals
        // do not carry over; a bare BootingUpInit does the same with the script stored last.
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", pipeline);
        host().BootingUpInit();
    }
    // Gives one element per value the chunk returns. A script error comes out as
    // Lua::LuaException, which the test of an unknown gesture name relies on.
    std::vector<Lua::LuaValue> Run(const std::string& chunk) { return host().doString(chunk); }
    // The integers of a global Lua list.
    std::vector<int64_t> Ints(const std::string& global) {
        std::vector<int64_t> out;
        Lua::LuaTable t = host().GetLuaTable(global);
        // Lua lists count from 1, so the loop runs up to and including Length(). An empty list
        // gives an empty vector.
        for (int64_t i = 1; i <= t.Length(); ++i) out.push_back(t.Get<int64_t>(i));
        return out;
    }
    // Being a fixture member, the capture is made anew for each test and is already listening
    // before SetUp, so lines logged during boot can be checked too.
    engine::ScopedLogCapture log;
};

// Native code asks through AbTestLogic and the answers come from the Lua global of that name. The
// test walks the ways an answer can be absent (no object, wrong type, script error, no such
// function) and expects an empty optional for each.
TEST_F(RuntimeBindingsTest, TheScriptsAbTestObjectAnswersTheNativeQuestions) {
    Core::AbTestLogic* ab = Core::AbTestLogic::GetInstance();
    Boot("");
    EXPECT_TRUE(Core::AbTestLogic::HasLuaResolver());
    // Starts as true so that the false below proves the call writes the flag even when nobody
    // answers.
    bool useLevelGuide = true;
    EXPECT_FALSE(ab->GetGuideDataType(useLevelGuide).has_value()) << "no object yet";
    EXPECT_FALSE(useLevelGuide);
    // The object is created after the machine booted and is still found by the next question, so
    // the global is looked up when asked and not remembered from boot.
    host().doString(R"(
        AbTestLogic = {
            prefix = "grp",
            GetGuideDataType = function(self) return "B", true end,
            GetTestContentGroupPrefix = function(self, content) return self.prefix .. content end,
            GetLevelDataType = function(self) return 7 end,
            GetShopDataType = function(self) error("shop tables are not ready") end,
        }
    )");
    // The script returns two values, "B" and true: the first becomes the optional's text, the
    // second goes out through the reference parameter.
    EXPECT_EQ(ab->GetGuideDataType(useLevelGuide), "B");
    EXPECT_TRUE(useLevelGuide);
    // The script joins self.prefix and the argument: "grp" and 133 make "grp133". Without the
    // table passed first, self would be the number 133 and indexing it would raise an error.
    EXPECT_EQ(ab->GetTestContentGroupPrefix(133), "grp133") << "called with the table first";
    // Lua would readily turn 7 into "7", so this pins that the binding checks the type instead of
    // converting.
    EXPECT_FALSE(ab->GetLevelDataType().has_value()) << "an answer that is no text is none";
    EXPECT_FALSE(ab->GetShopDataType().has_value()) << "a script error is none";
    EXPECT_FALSE(ab->GetShareDataType().has_value()) << "a question the object lacks is none";

    // A new machine's scripts answer, not the closed one's.
    Boot("AbTestLogic = { GetGuideDataType = function(self) return 'C' end }");
    // This version returns a single value. The flag was left true by the earlier answer, so false
    // here shows that a missing second value clears it.
    EXPECT_EQ(ab->GetGuideDataType(useLevelGuide), "C");
    EXPECT_FALSE(useLevelGuide);
}

// Drives the timer service by hand on a manual clock, so the frames on which a script's timers
// fire can be worked out exactly.
TEST_F(RuntimeBindingsTest, ScriptTimersKeepTheirScheduleAndAreNamedInTheirFailure) {
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock scope(clock);
    // The 0.75 s steps below lie under this 1 s maximum, so each step counts in full.
    clock.SetMaximumDeltaTime(1.0f);
    Boot(R"(
        frame = 0
        calls = {}
        local tm = CS.TimeManager.Instance
        repeating = tm:repeater(1, function() calls[#calls + 1] = frame end)
        local t = tm:timer(0.5, function() error("the dialog is gone") end)
        t.callName = "CloseDialog"
        failing = t
    )");
    auto* tm = Core::Manager::TimeManager::Instance();
    for (int frame = 1; frame <= 6; ++frame) {
        // The frame number is set before Update, so the callback records the frame it really ran
        // on.
        Run("frame = " + std::to_string(frame));
        clock.Advance(0.75f);
        tm->Update();
    }
    // The clock reads 0.75, 1.5, 2.25, 3.0, 3.75 and 4.5 on the six frames. Due times 1, 2, 3 and
    // 4 are passed on frames 2, 3, 4 and 6. Counting each new second from the late firing would
    // give 2, 4, 6 instead, so this list proves that lateness does not pile up.
    EXPECT_EQ(Ints("calls"), (std::vector<int64_t>{2, 3, 4, 6})) << "a 1 s repeater over 0.75 s frames";
    // The 0.5 s timer fails on the first frame, and the repeater still runs on the later ones: a
    // script error stays within its own item. callName was set after the timer was made, so the
    // name is read when the failure is logged.
    EXPECT_TRUE(log.Contains("TimeManager - 执行timer: CloseDialog 失败!")) << "the failure names the script's item";
    Run("repeating:cancel() failing:cancel()");
    // The repeater's next due time is 5 s and the clock stands at 4.5 s, so this step goes past
    // it. An unchanged count therefore means the cancel worked, not that nothing was due.
    clock.Advance(2);
    tm->Update();
    EXPECT_EQ(Ints("calls").size(), 4u) << "cancelled from the script";
}

// Takes one timer item through its life from Lua (made, paused, fired, recycled, reused) and
// watches the pool's count after each step. The script collects everything in one table and the
// checks follow afterwards.
TEST_F(RuntimeBindingsTest, ATimerItemFacesThePoolItGoesBackTo) {
    Boot("");
    // The pool is static and outlives a test, so it is emptied first; the counts below are
    // absolute and assume it starts at 0.
    Core::Manager::Impl::Timer::queue.clearPool();
    // The item's members once each, with what they must give.
    auto r = Run(R"(
        local T = CS.Timer
        local seen = {}
        fired = 0
        local item = T.GetItem(0.5, function() fired = fired + 1 end, false)
        seen.poolOfNew = item.pool ~= nil
        seen.queueBefore = T.queue:Count()
        item.callName = "Close"
        seen.callName = item.callName
        item:pause()
        item:Update(1, 1)
        seen.pausedFired = fired
        item:resume()
        item:Update(1, 1)
        seen.fired = fired
        seen.isEnd = item.isEnd
        T.Recycle(item)
        seen.queueAfter = T.queue:Count()
        seen.nameAfterRecycle = item.callName
        T.GetItem(1, function() end, true)
        seen.notTaken = T.queue:Count()
        T.queue:getItem()
        seen.taken = T.queue:Count()
        local pooled = T.queue:getItem()
        seen.pooledHasPool = pooled.pool ~= nil
        pooled.callBack = function() end
        seen.hasCallBack = pooled.callBack ~= nil
        pooled:cancel()
        seen.cancelled = pooled.isEnd
        pooled:reuse()
        seen.reused = not pooled.isEnd
        T.queue:reserve(2)
        seen.reserved = T.queue:Count()
        T.queue:clearPool()
        seen.cleared = T.queue:Count()
        return seen
    )");
    // Stops the test before r[0] is read if the chunk returned nothing.
    ASSERT_EQ(r.size(), 1u);
    Lua::LuaTable seen = r[0].AsTable();
    EXPECT_TRUE(seen.Get<bool>("poolOfNew")) << "a new item is bound to its kind's pool";
    EXPECT_EQ(seen.Get<int64_t>("queueBefore"), 0);
    EXPECT_EQ(seen.Get<std::string>("callName"), "Close");
    // Update(1, 1) is called on the paused item first and changes nothing; the identical call
    // after resume fires it. The pause alone makes the difference, since the 0.5 s delay is the
    // same both times.
    EXPECT_EQ(seen.Get<int64_t>("pausedFired"), 0);
    EXPECT_EQ(seen.Get<int64_t>("fired"), 1);
    EXPECT_TRUE(seen.Get<bool>("isEnd"));
    // The pool's count runs 0, then 1 after Recycle, still 1 after GetItem, and 0 once
    // queue:getItem takes the item out.
    EXPECT_EQ(seen.Get<int64_t>("queueAfter"), 1) << "Recycle queues it in the kind's pool";
    EXPECT_EQ(seen.Get<std::string>("nameAfterRecycle"), "") << "reset on the way in";
    EXPECT_EQ(seen.Get<int64_t>("notTaken"), 1) << "GetItem never takes from the pool";
    EXPECT_EQ(seen.Get<int64_t>("taken"), 0);
    // The pool was at 0 when this item was asked for, so an empty pool makes a new item instead of
    // giving nil.
    EXPECT_TRUE(seen.Get<bool>("pooledHasPool")) << "an item the empty pool made is bound to it";
    EXPECT_TRUE(seen.Get<bool>("hasCallBack"));
    EXPECT_TRUE(seen.Get<bool>("cancelled"));
    EXPECT_TRUE(seen.Get<bool>("reused"));
    // The item taken before was not handed back, so the pool was empty and reserve(2) alone
    // accounts for the 2.
    EXPECT_EQ(seen.Get<int64_t>("reserved"), 2);
    EXPECT_EQ(seen.Get<int64_t>("cleared"), 0);
}

// Runs events in three directions: native to script, script to script with answers added on the
// way, and script to native. Event values cross the language border as std::any on the native side
// and as plain Lua values on the other.
TEST_F(RuntimeBindingsTest, ScriptObserversHearTheBusAndAnswerInquiries) {
    Boot(R"(
        local bus = CS.EventManager.Instance
        heard = {}
        bus:RegisterObserver(CS.GameEventDef.ApplicationQuit, function(e) heard[#heard + 1] = e.ID end)
        bus:RegisterObserver(CS.GameEventDef.InquireAreaColor, function(e)
            local area = e.Data[1]
            e:AddData(area * 10, "blue")
        end)
    )");
    // The registry's quit notice arrives on the bus as ApplicationQuit, whose id is the 7 checked
    // below.
    Global::Singleton::OnApplicationQuit();
    EXPECT_EQ(Ints("heard"), (std::vector<int64_t>{7}));

    auto r = Run(R"(
        local answer = CS.EventManager.Instance:InquireEvent(CS.GameEventDef.InquireAreaColor, 3)
        local d = answer.Data
        return #d, d[2], d[3], CS.GameEventDef.SDK_Internal_Privace_Cancel, CS.GameEventDef.BU_RS_CloseRepairFirstPack
    )");
    ASSERT_EQ(r.size(), 5u);
    // The asked value 3 is Data[1] in Lua; the observer adds 3 * 10 = 30 and "blue" behind it,
    // giving three entries. Answers are appended, so the question stays readable at the front.
    EXPECT_EQ(r[0].AsInteger(), 3) << "the observer's answers are on the event";
    EXPECT_EQ(r[1].AsInteger(), 30);
    EXPECT_EQ(r[2].AsString(), "blue");
    // The remaining two values pin the numbers behind the event names, since scripts and native
    // code must agree on them.
    EXPECT_EQ(r[3].AsInteger(), 100009);
    EXPECT_EQ(r[4].AsInteger(), 10013);

    // A script's event reaches native observers with native values, now or at the next update.
    auto* bus = Core::Event::EventManager::Instance();
    std::vector<std::string> seen;
    // any_cast demands the exact type, so a Lua integer arriving as anything other than int32_t,
    // or a text that is no std::string, throws here. Native data counts from 0 where the scripts
    // count from 1.
    uint32_t id = bus->RegisterObserver(Core::Event::GameEventDef::ShowTipText, [&](Core::Event::GameEvent& e) {
        seen.push_back(std::to_string(std::any_cast<int32_t>(e.Data().at(0))) + " " + std::any_cast<std::string>(e.Data().at(1)));
    });
    r = Run(R"(
        local bus = CS.EventManager.Instance
        local queued = bus:getGameEvent()
        queued.ID = CS.GameEventDef.ShowTipText
        queued:AddData(2, "later")
        bus:AddEvent(queued)
        return bus:DispatchEvent(CS.GameEventDef.ShowTipText, 1, "now")
    )");
    EXPECT_TRUE(r.at(0).AsBool());
    // The queued event was added first, yet the dispatched one is heard first: DispatchEvent calls
    // observers at once, while AddEvent holds the event until update().
    EXPECT_EQ(seen, (std::vector<std::string>{"1 now"}));
    bus->update();
    EXPECT_EQ(seen, (std::vector<std::string>{"1 now", "2 later"}));
    // The observer holds a reference to the local vector, so it must be off the bus before the
    // test body ends.
    bus->UnRegisterObserver(id);
}

// Follows a scheduler through its life: stepping routines frame by frame, waiting on time, being
// destroyed, being replaced along with its machine, and finally a second one that comes from a
// template instead of from the host.
TEST_F(RuntimeBindingsTest, TheMachinesSchedulerRunsScriptRoutinesOnTheFrames) {
    HookedEngine hook;
    Boot(R"(
        steps = {}
        told = 0
        local s = CS.Scheduler.Instance
        s.moveNextCallback = function(taskId, level, e)
            steps[#steps + 1] = taskId * 100 + level
            e.Current = nil
            return #steps < 3
        end
        s.getCallBack = function(taskId, level) return "task" .. taskId .. "." .. level end
        s.onDestroy = function() told = told + 1 end
        routine = s:LuaStartCoroutine(4, 2)
        named = s.getCallBack(7, 1)
        objectName = s.gameObject.name
    )");
    // Five frames for a routine that wants three steps; the spare two show that it really stopped.
    for (int frame = 0; frame < 5; ++frame) engine::FrameDriver::RunFrame(1.0f / 60);
    // Each step records taskId * 100 + level, so 4 and 2 give 402. The callback returns #steps <
    // 3, which is true after the first and second step and false after the third.
    EXPECT_EQ(Ints("steps"), (std::vector<int64_t>{402, 402, 402})) << "three steps, the last said stop";
    // The script reads getCallBack back from the scheduler and calls it, so a stored function can
    // be fetched again and still works.
    EXPECT_EQ(host().global().Get<std::string>("named"), "task7.1");
    EXPECT_EQ(host().global().Get<std::string>("objectName"), "Scheduler");

    // A routine waiting some seconds of scaled time resumes after them.
    Run(R"(
        waits = {}
        CS.Scheduler.Instance.moveNextCallback = function(taskId, level, e)
            waits[#waits + 1] = CS.Scheduler.Instance.getCallBack(taskId, level)
            e.Current = 0.5
            return #waits < 2
        end
        CS.Scheduler.Instance:LuaStartCoroutine(9, 0)
    )");
    // The step set Current to 0.5, and a single frame of 0.25 s is too short to end that wait.
    engine::FrameDriver::RunFrame(0.25f);
    EXPECT_EQ(host().GetLuaTable("waits").Length(), 1) << "still waiting";
    // These three frames add 0.75 s, more than the 0.5 s asked for. The second step then returns
    // false because #waits has reached 2, so the list grows no further.
    for (int frame = 0; frame < 3; ++frame) engine::FrameDriver::RunFrame(0.25f);
    EXPECT_EQ(host().GetLuaTable("waits").Length(), 2);

    engine::GameObject* object = engine::GameObject::Find("Scheduler");
    ASSERT_NE(object, nullptr);
    engine::Object::Destroy(object);
    // Destroy gets one frame to take effect before the result is checked; where tests use
    // DestroyImmediate they run no such frame.
    engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_EQ(host().global().Get<int64_t>("told"), 1) << "destroying the object calls onDestroy";
    // The destroyed scheduler must read as nil in Lua, so that scripts can test for it before use.
    EXPECT_TRUE(Run("return CS.Scheduler.Instance == nil").at(0).AsBool());

    // A new machine has a scheduler of its own; the old one told its scripts as it went.
    Boot("CS.Scheduler.Instance.onDestroy = function() CS.ZBDebug.Log('scheduler gone') end");
    // Starts the next machine from the same pipeline. The handler set by the first one writes to
    // the log as it goes, which it can do only while its own machine is still open; the order of
    // dropping the object and closing the machine matters here.
    host().BootingUpInit();
    EXPECT_TRUE(log.Contains("scheduler gone")) << "a machine's scheduler goes before its machine";
    EXPECT_FALSE(Run("return CS.Scheduler.Instance == nil").at(0).AsBool());

    // A template may carry one of its own, by its kind.
    RegisterRuntimeComponentKinds();
    // The test insists on strict template names, so the tree below depends on "Scheduler" having
    // been registered as a component kind just above.
    ASSERT_TRUE(engine::TemplateNames::Strict());
    // Built without a parent, the tree belongs to nobody but the test, which removes it at the
    // end.
    engine::GameObject* carried =
        engine::BuildObjectTree(nlohmann::json::parse(R"({"name": "routines", "components": ["Scheduler"]})"), nullptr);
    // Set after the last boot on purpose: globals belong to the current machine and would be lost
    // with it.
    host().global().Set("carried", carried);
    Run(R"(
        own = 0
        local s = CS.Engine.Utility.GetComponent(carried, "Scheduler")
        s.moveNextCallback = function() own = own + 1 return own < 2 end
        s:LuaStartCoroutine(1, 1)
    )");
    // The callback returns own < 2: true on the first step, false on the second. Two frames
    // therefore give exactly 2.
    engine::FrameDriver::RunFrame(1.0f / 60);
    engine::FrameDriver::RunFrame(1.0f / 60);
    EXPECT_EQ(host().global().Get<int64_t>("own"), 2) << "the template's scheduler runs on the frames too";
    engine::Object::DestroyImmediate(carried);
}

// Checks that the log switch, the collecting of log lines into a file, and the placeholder
// formatting work when a script is in charge of them.
TEST_F(RuntimeBindingsTest, ScriptsSwitchAndCollectTheLog) {
    Boot("");
    // The switch is native state, not a Lua one, so it reaches lines logged from C++. The next
    // chunk turns it on again before collecting starts.
    Run("CS.ZBDebug.EnableLog = false");
    ZBDebug::Log(std::string_view("unseen line"));
    EXPECT_FALSE(log.Contains("unseen line")) << "the scripts' switch silences native lines";
    const std::string report = (root / "report.txt").string();
    Run(R"(
        CS.ZBDebug.EnableLog = true
        CS.ZBDebug.StartLogOutput()
        CS.ZBDebug.OnLogMessageReceivedThreaded("a plug-in failed", "at Plugin.call", 0)
        CS.ZBDebug.LogFormat("{0} of {1} loaded", {3, 4})
    )");
    // Ending the output must come before the file is read below. The collected lines go to the
    // path given here, not to one chosen at the start.
    host().doString("CS.ZBDebug.EndLogOutput('" + report + "')");
    std::ifstream in(report);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("a plug-in failed"), std::string::npos) << text;
    // The placeholders count from 0 while the Lua table counts from 1: {0} takes the first entry,
    // 3, and {1} the second, 4.
    EXPECT_TRUE(log.Contains("3 of 4 loaded"));
}

// First half: a script function receives native exception reports until it is taken away. Second
// half: the run log file is opened and closed by writing a boolean to a property.
TEST_F(RuntimeBindingsTest, ScriptsHearExceptionReportsAndOpenTheRunLog) {
    Boot(R"(
        reports = {}
        CS.ZBDebug.SetupExceptionHandler(function(msg, fields, writeLocal)
            reports[#reports + 1] = msg .. "|" .. (fields and fields.k or "-") .. "|" .. tostring(writeLocal)
        end)
    )");
    ZBDebug::Details details{{"k", "v"}};
    ZBDebug::LogException("boom", &details, true);
    // Details go by pointer and may be null; the script then sees nil for the fields, which its
    // handler turns into "-".
    ZBDebug::LogException("bare", nullptr, false);
    Run("CS.ZBDebug.SetupExceptionHandler(nil)");
    // Sent after the handler was set to nil. The length of 2 below proves that this third report
    // did not arrive.
    ZBDebug::LogException("unheard", &details, true);
    Lua::LuaTable reports = host().GetLuaTable("reports");
    ASSERT_EQ(reports.Length(), 2);
    EXPECT_EQ(reports.Get<std::string>(1), "boom|v|true");
    EXPECT_EQ(reports.Get<std::string>(2), "bare|-|false");

    // Closes any run log that is already open, so the script's first read of LogFileWriter must
    // give false.
    ZBDebug::CloseLogFileWriter();
    // The trailing slash matters, because the check below joins directory and file name by plain
    // concatenation.
    const std::string dir = (root / "logs").string() + "/";
    // The log directory is shared by the whole process, so it is remembered here and put back
    // right after the script, ahead of the first ASSERT that could end the test early.
    const std::string before = ZBDebug::LogFileDir();
    auto r = Run("CS.ZBDebug.LogFileDir = '" + dir + R"('
        local closed = CS.ZBDebug.LogFileWriter
        CS.ZBDebug.LogFileWriter = true
        local opened = CS.ZBDebug.LogFileWriter
        local name = CS.ZBDebug.LogFileName
        CS.ZBDebug.LogFileWriter = false
        return closed, opened, CS.ZBDebug.LogFileWriter, name
    )");
    ZBDebug::LogFileDir(before);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool()) << "writing true opens the run log file";
    EXPECT_FALSE(r[2].AsBool()) << "and false closes it";
    EXPECT_TRUE(std::filesystem::exists(dir + r[3].AsString())) << dir + r[3].AsString();
}

// The builder is one shared buffer with a write position, Offset. The test covers the overloads of
// Append, what is refused, and what happens when a script replaces the buffer itself.
TEST_F(RuntimeBindingsTest, ScriptsComposeInTheSharedTextBuilder) {
    Boot("");
    // Each member of the class once, with what it must give.
    auto r = Run(R"(
        local B = CS.ByteBuilder
        local seen = {}
        B.Reset()
        B.Append("W")
        B.Append(65)
        B.Append({66, 67})
        B.Append(7, 2)
        B.Append(true)
        seen.text = B.ToString()
        seen.tail = B.ToString(5)
        local offset = B.Offset
        seen.negative = B.Append(-3, 2)
        seen.unmoved = B.Offset == offset
        seen.badByte = pcall(B.Append, 256)
        B.Resize(1024)
        B.Offset = 1023
        seen.noRoom = B.Append(5, 2)
        B.Offset = 1022
        seen.room = B.Append(5, 2)
        B.Reset()
        B.Cache = "xyz"
        B.Offset = 2
        seen.handed = B.ToString()
        seen.cacheSize = #B.Cache
        B.Resize(1024)
        return seen
    )");
    ASSERT_EQ(r.size(), 1u);
    Lua::LuaTable seen = r[0].AsTable();
    // Piece by piece: "W", then 65 as "A", then {66, 67} as "BC", then 7 padded to two digits as
    // "07", then true as "True".
    EXPECT_EQ(seen.Get<std::string>("text"), "WABC07True") << "a lone number is one byte, a table a byte array";
    // The argument is a start position counted from 0: W, A, B, C and 0 fill positions 0 to 4, so
    // 5 begins at the 7.
    EXPECT_EQ(seen.Get<std::string>("tail"), "7True");
    EXPECT_FALSE(seen.Get<bool>("negative")) << "a negative number is refused";
    EXPECT_TRUE(seen.Get<bool>("unmoved")) << "and writes nothing";
    // pcall turns the raised error into false. This differs from the negative number above, where
    // Append itself returns false without raising.
    EXPECT_FALSE(seen.Get<bool>("badByte")) << "a byte beyond 255 is an error, not a cut value";
    // With 1024 bytes and Offset at 1023 there is one byte left, while a width of 2 needs two. At
    // 1022 the same call just fits, so the limit is exact and the buffer is not grown.
    EXPECT_FALSE(seen.Get<bool>("noRoom")) << "two digits do not fit in the last byte";
    EXPECT_TRUE(seen.Get<bool>("room"));
    EXPECT_EQ(seen.Get<std::string>("handed"), "xy") << "a replaced cache is read up to Offset";
    // Assigning Cache swaps the whole buffer, so its size becomes 3, while ToString stops at
    // Offset 2. The script ends with Resize(1024) to give the shared builder a buffer of normal
    // size again.
    EXPECT_EQ(seen.Get<int64_t>("cacheSize"), 3);
}

// Makes the web and Windows variants directly with New, next to the instance the game uses, and
// checks the values they answer with and the ones they leave in the preferences.
TEST_F(RuntimeBindingsTest, ScriptsMakeThePlatformVariantsAndReachTheInstance) {
    Boot("");
    auto r = Run(R"(
        local web = CS.PlatformToolWebGL.New()
        local win = CS.PlatformToolWindows.New()
        local seen = {}
        seen.webCountry = web:GetPrefCountryName()
        seen.stored = CS.Prefs.GetString("PrefCountryName")
        seen.webOS = web:getOSName()
        seen.webId = web:getDeviceID()
        seen.storedId = CS.Prefs.GetString("deviceID")
        seen.winCountry = win:GetPrefCountryName()
        seen.winOS = win:getOSName()
        seen.instanceOS = CS.PlatformTool.Instance:getOSName()
        return seen
    )");
    ASSERT_EQ(r.size(), 1u);
    Lua::LuaTable seen = r[0].AsTable();
    EXPECT_EQ(seen.Get<std::string>("webCountry"), "US") << "no stored country: the variants fall back to US";
    // Asking for the country also stores the fallback, so the question has a lasting effect.
    EXPECT_EQ(seen.Get<std::string>("stored"), "US");
    EXPECT_EQ(seen.Get<std::string>("webOS"), "webgl");
    const std::string id = seen.Get<std::string>("webId");
    // The id is made up at run time, so its form is checked instead of its value: 32 characters,
    // all lower-case hexadecimal digits. npos means that no other character was found.
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    // The returned id is also written to the preferences under "deviceID".
    EXPECT_EQ(seen.Get<std::string>("storedId"), id);
    EXPECT_EQ(seen.Get<std::string>("winCountry"), "US");
    EXPECT_EQ(seen.Get<std::string>("winOS"), "Windows");
    EXPECT_EQ(seen.Get<std::string>("instanceOS"), "Android") << "the instance is always the Android one";
}

// Engine.Utility's members over a small tree: root > a > b, root > hidden
// (inactive); b carries a legacy animation, an animator and the state relay.
TEST_F(RuntimeBindingsTest, TheEngineUtilitiesWalkFindAndRelayFromLua) {
    // Component names in the template and in the scripts' GetComponent calls are resolved through
    // the registry, so the kinds must be registered before the tree is built.
    RegisterRuntimeComponentKinds();
    engine::ComponentRegistry::Register<engine::Animation>("Animation");
    Boot("");
    auto* root = engine::GameObject::Create("root");
    auto* a = engine::GameObject::Create("a");
    auto* hidden = engine::GameObject::Create("hidden");
    a->transform()->SetParent(root->transform());
    hidden->transform()->SetParent(root->transform());
    hidden->AddComponent<engine::Animation>();
    // The component is added while the object is active and hidden afterwards; it exists to tell
    // GetComponents apart from GetComponentsWithInactive.
    hidden->SetActive(false);
    // b as content carries it: the state behaviour on the animator's state.
    engine::ComponentRegistry::Register<engine::Animator>("Animator");
    // Needed before the build below, because the template's "fields" section sets values on engine
    // components, such as the clip's length and the animator's states.
    engine::RegisterEngineComponentFields();
    auto* b = engine::BuildObjectTree(nlohmann::json::parse(R"({
        "name": "b", "components": ["Animation", "Animator", "TurnCallBack"],
        "fields": {"Animation": {"clips": [{"name": "spin", "length": 2, "loop": true}]},
                   "Animator": {"states": [{"name": "Idle"},
                                           {"name": "Turn", "behaviours": [{"kind": "OnStateEnterExitBehaviour",
                                                                            "onStateEnterCumtomInfo": "BaseToTurn",
                                                                            "onStateExitCumtomInfo": "TurnToBase"}]}]}}})"),
                                      a->transform());
    auto* animator = b->GetComponent<engine::Animator>();
    auto* legacy = b->GetComponent<engine::Animation>();
    host().global().Set("root", root);
    host().global().Set("a", a);
    host().global().Set("b", b);
    auto r = Run(R"(
        local U = CS.Engine.Utility
        local seen = {}
        local visited = {}
        U.TravelNodeTree(root.transform, function(t) visited[#visited + 1] = t.gameObject.name end)
        seen.visited = table.concat(visited, ",")
        local none = 0
        U.TravelNodeTree(nil, function() none = none + 1 end)
        seen.none = none
        local anim = U.GetComponentByPath(root, "Animation", "a/b")
        seen.byPath = anim ~= nil and anim.gameObject.name
        seen.byPathMissing = U.GetComponentByPath(root, "Animation", "a/x") == nil
        seen.byPathEmpty = U.GetComponentByPath(root, "Animation", "") == nil
        local relay = U.GetComponent(b, "TurnCallBack")
        seen.byComponent = U.GetComponentByPath(relay, "Animation", "a/b") == nil
        seen.getMissing = U.GetComponent(a, "Animation") == nil
        seen.added = U.AddComponent(a, "Animation").gameObject.name
        seen.active = #U.GetComponents(root, "Animation")
        seen.all = #U.GetComponentsWithInactive(root, "Animation")
        seen.state = U.GetAnimationState(anim, "spin").length
        seen.noState = U.GetAnimationState(anim, "") == nil
        seen.notPlaying = U.GetAnimationCurrentState(anim) == nil
        played = anim
        heard = {}
        local enter = relay.onZBOnStateEnter
        enter:Add(function(animator, info, layer, custom) heard[#heard + 1] = "enter " .. layer .. " " .. custom end)
        relay.onZBOnStateExit:Add(function(animator, info, layer, custom)
            heard[#heard + 1] = "exit " .. custom .. " " .. tostring(info:IsName("Turn"))
        end)
        seen.handlers = enter:Count()
        seen.noops = U.EngineEditorLoadTextAtPath("x") == nil and U.EngineEditorLoadAssetAtPath("x") == nil
            and U.EngineEditorLoadAssetByGUID("g") == nil and U.EngineEditorSetActiveSceneObject(root) == nil
            and U.ShowWXPrivacyTips(1) == nil
        return seen
    )");
    ASSERT_EQ(r.size(), 1u);
    Lua::LuaTable seen = r[0].AsTable();
    // An object's children are visited before its next sibling, so b comes ahead of hidden.
    // Inactive objects are visited as well.
    EXPECT_EQ(seen.Get<std::string>("visited"), "root,a,b,hidden") << "pre-order, the root first";
    EXPECT_EQ(seen.Get<int64_t>("none"), 0);
    EXPECT_EQ(seen.Get<std::string>("byPath"), "b");
    EXPECT_TRUE(seen.Get<bool>("byPathMissing"));
    EXPECT_TRUE(seen.Get<bool>("byPathEmpty"));
    // The two bad paths above give nil plus this log line instead of an error, so a script keeps
    // running.
    EXPECT_TRUE(log.Contains("EngineUtility : Child path is invalid : "));
    EXPECT_TRUE(seen.Get<bool>("byComponent")) << "a component stands for its object: b has no a/b below it";
    // Asked before the script adds an Animation to a; the order within the chunk matters for this
    // check and for the counts below.
    EXPECT_TRUE(seen.Get<bool>("getMissing"));
    EXPECT_EQ(seen.Get<std::string>("added"), "a");
    // By now a has gained one, so a and b make 2. The root has none, and the third, on the
    // inactive object, shows up in the count below.
    EXPECT_EQ(seen.Get<int64_t>("active"), 2) << "the object and its active descendants";
    EXPECT_EQ(seen.Get<int64_t>("all"), 3);
    EXPECT_FLOAT_EQ(seen.Get<float>("state"), 2.0f);
    EXPECT_TRUE(seen.Get<bool>("noState"));
    // Nothing plays yet at this point; the same question is asked again once the clip has been
    // started.
    EXPECT_TRUE(seen.Get<bool>("notPlaying"));
    EXPECT_EQ(seen.Get<int64_t>("handlers"), 1);
    EXPECT_TRUE(seen.Get<bool>("noops"));

    legacy->Play("spin");
    // The script kept the component in the global "played", which lets this later chunk reach it.
    EXPECT_EQ(Run("return CS.Engine.Utility.GetAnimationCurrentState(played).name").at(0).AsString(), "spin");
    // Entering Turn raises the enter event and going to Idle raises the exit event. Idle carries
    // no behaviours, so exactly two entries are expected.
    animator->Play("Turn");
    animator->Play("Idle");
    Lua::LuaTable heard = host().GetLuaTable("heard");
    ASSERT_EQ(heard.Length(), 2);
    EXPECT_EQ(heard.Get<std::string>(1), "enter 0 BaseToTurn") << "the state's own text reaches the script";
    // The info passed on leaving still describes the state being left: IsName("Turn") is true
    // although Idle comes next.
    EXPECT_EQ(heard.Get<std::string>(2), "exit TurnToBase true");
    // Removes a, b and hidden along with their parent.
    engine::Object::DestroyImmediate(root);
}

TEST_F(RuntimeBindingsTest, ScriptsReadTheChannelFile) {
    // Opening an output file does not create its directory, so that is done first.
    std::filesystem::create_directories(engine::Application::streamingAssetsPath());
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the script reads it.
    std::ofstream(std::filesystem::path(engine::Application::streamingAssetsPath()) / "channel.json")
        << R"({"channelName":"brelto_gp","versionCode":42})";
    // An empty function takes the place of the words filter's start for this test; the nullptr
    // after the script takes it out again, ahead of the first ASSERT.
    Core::Util::SetWordsFilterInit([] {});
    Boot("");
    auto r = Run(R"(
        local t = CS.Util.InitChannelConfig()
        return t.IsCompleted, t.IsFaulted, CS.Util.ChannelName(), CS.Util.VersionCode()
    )");
    Core::Util::SetWordsFilterInit(nullptr);
    ASSERT_EQ(r.size(), 4u);
    // The script looks at the task immediately after the call, with no frame run in between, so it
    // must already be finished on return.
    EXPECT_TRUE(r[0].AsBool()) << "the file is read at once";
    EXPECT_FALSE(r[1].AsBool());
    EXPECT_EQ(r[2].AsString(), "brelto_gp");
    EXPECT_EQ(r[3].AsInteger(), 42);
}

// Covers the small services that sit on the device: preferences, device data, size formatting, and
// a native dialog whose click has to find its way back to a Lua function.
TEST_F(RuntimeBindingsTest, ScriptsReachTheStoredPreferencesAndTheDevice) {
    Boot("");
    // The Java side is replaced by a prepared answer, which has to be in place before the script
    // calls Init.
    engine::android::JavaBridge::ScriptValue("com.zb.device.support.DeviceInfoSupport", "getModel", std::string("M1"));
    auto r = Run(R"(
        CS.Prefs.SetBool("SoundOn", true)
        CS.SysConfig.isDevMode = true
        told = 0
        local c = CS.AndroidControl.Instance
        c:Init(function() told = told + 1 end)
        c:getGoogleID("gaid")
        return CS.SysConfig.isDevMode, c.model, c.googleID, told, CS.Util.FormatByte(1536), CS.Util.FormatByte(-1)
    )");
    EXPECT_EQ(Core::Prefs::GetInt("SoundOn"), 1) << "stored as 1";
    ASSERT_EQ(r.size(), 6u);
    EXPECT_FALSE(r[0].AsBool()) << "the dev-mode setter has no effect";
    EXPECT_EQ(r[1].AsString(), "M1");
    EXPECT_EQ(r[2].AsString(), "gaid");
    EXPECT_EQ(r[3].AsInteger(), 1) << "the script's callback hears the advertising id";
    // 1536 / 1024 = 1.5, shown with two decimals; a negative size is shown as zero bytes.
    EXPECT_EQ(r[4].AsString(), "1.50KB");
    EXPECT_EQ(r[5].AsString(), "0B");

    // The device calls above were recorded too, so the list is emptied to leave just the dialog's
    // own calls for the comparison.
    engine::android::JavaBridge::ClearCalls();
    Run(R"(
        clicked = false
        CS.AlertDialog.NewDialog():build(CS.AlertDialog.THEME_HOLO_LIGHT):setTitle("Update")
            :setPositiveButton("OK", function() clicked = true end):show(false)
    )");
    // The comparison includes the order: build, title, button, and show last. Each setter returns
    // the dialog, which is what allows the chained calls in the script.
    EXPECT_EQ(engine::android::JavaBridge::CallNames(),
              (std::vector<std::string>{"com.tool.plugin.Dialogs.AlertBuild", "com.tool.plugin.Dialogs.AlertSetTitle",
                                        "com.tool.plugin.Dialogs.AlertSetPositiveButton",
                                        "com.tool.plugin.Dialogs.ShowAlert"}));
    // Plays the part of the plug-in reporting a press. The dialog object was a temporary in the
    // script, so its handler must outlast that expression.
    Core::AlertDialog::RaiseClick(Core::AlertDialog::btn_positive_id);
    EXPECT_TRUE(host().global().Get<bool>("clicked")) << "the plug-in's click reaches the script";
}

TEST_F(RuntimeBindingsTest, ScriptsFindObjectsAndMoveValues) {
    Boot("");
    auto* root = engine::GameObject::Create("Root");
    auto* a = engine::GameObject::Create("a");
    a->transform()->SetParent(root->transform());
    auto* b = engine::GameObject::Create("b");
    b->transform()->SetParent(a->transform());
    // The transform is handed over, not the object, since FindChildByPath starts from a transform
    // here.
    host().global().Set("root", root->transform());
    auto r = Run(R"(
        local found = CS.Engine.Utility.FindChildByPath(root, "a/b")
        local key, defaultKey = CS.GameUtility.GetAbTestBinConfigKey("TaskData", "Task", "Task", "", "_")
        ends = {}
        CS.QuilletManager.To(0, 10, 1, function(v) ends[#ends + 1] = v end, nil)
        return found and found.gameObject.name, key, defaultKey
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsString(), "b");
    EXPECT_EQ(r[1].AsString(), "TaskData/Task.bin") << "no tag: the default key";
    EXPECT_EQ(r[2].AsString(), "TaskData/Task.bin");
    // 80 frames of 1/60 s are about 1.33 s, which leaves some margin past the tween's 1 s.
    for (int i = 0; i < 80; ++i) engine::FrameDriver::RunFrame(1.0f / 60);
    auto last = Run("return ends[#ends]");
    // Compared as equal, not as near: the last callback must deliver the end value itself, even
    // when the frames do not land on it.
    EXPECT_DOUBLE_EQ(last.at(0).AsNumber(), 10.0) << "the tween ends on its end value";
}

// Every tween helper the scripts call, once each, on the components scripts
// find on their objects; the values they leave once the tweens have run.
TEST_F(RuntimeBindingsTest, ScriptsFadeCountTurnAndMoveThroughTheTweenHelpers) {
    Boot("");
    // The scripts ask for these components by name, which works once the names are registered.
    engine::ComponentRegistry::Register<engine::Image>("Image");
    engine::ComponentRegistry::Register<engine::Text>("Text");
    engine::ComponentRegistry::Register<engine::CanvasGroup>("CanvasGroup");
    engine::ComponentRegistry::Register<engine::SkeletonGraphic>("SkeletonGraphic");
    auto* fx = engine::GameObject::Create("fx");
    // The start colours differ from white and are opaque, so a helper that touches the wrong
    // channel shows up in the checks below.
    fx->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
    fx->AddComponent<engine::Text>()->color = {0, 1, 0, 1};
    auto* group = fx->AddComponent<engine::CanvasGroup>();
    auto* skeleton = fx->AddComponent<engine::SkeletonGraphic>();
    skeleton->color = {0, 0, 1, 1};
    const char* names[] = {"scaled", "turned", "rotated", "walked", "pathed"};
    std::map<std::string, engine::GameObject*> movers;
    // One expression makes the object, keeps it in the map for the checks, and gives it to the
    // scripts under the same name.
    for (const char* n : names) host().global().Set(n, movers[n] = engine::GameObject::Create(n));
    host().global().Set("fx", fx);
    Run(R"(
        local U, Q = CS.Engine.Utility, CS.QuilletManager
        out = {}
        Q.DoFadeImg(U.GetComponent(fx, "Image"), 1, 0.25)
        Q.DoFadeText(U.GetComponent(fx, "Text"), 1, 0.5)
        Q.DoFadeCanvasGroup(U.GetComponent(fx, "CanvasGroup"), 1, 0)
        Q.DoFadeSkeletonGraphic(U.GetComponent(fx, "SkeletonGraphic"), 1)
        Q.To(0, 10, 1, function(v) out.to = v end, function() out.toDone = true end)
        Q.To({x = 0, y = 0}, {x = 3, y = 4}, 1, function(v) out.to2 = v.x .. "," .. v.y end, nil)
        Q.ToInt(0, 10, 1, function(v) out.toInt = v end, nil)
        local linear = 1
        Q.CommonReversalScale(scaled, {x = 2, y = 2, z = 2}, 0.5, linear, {x = 3, y = 3, z = 3}, 0.5, linear)
        Q.CommonReversalRotate(turned, {x = 0, y = 90, z = 0}, 0.5, linear, {x = 0, y = 45, z = 0}, 0.5, linear, 0)
        Q.CommonRotate(rotated, {x = 0, y = 30, z = 0}, 0.5, linear, 0.02, 0)
        Q.CommonPath(walked, {{x = 0, y = 0, z = 0}, {x = 1, y = 0, z = 0}, {x = 1, y = 10, z = 0}}, 2, linear, 0)
        out.path = Q.DOPath(pathed, {{x = 0, y = 0, z = 0}, {x = 5, y = 0, z = 0}}, 1) ~= nil
        Q.CommonPath(nil, {{x = 0, y = 0, z = 0}}, 1, linear, 0)  -- no object: nothing
    )");
    for (int i = 0; i < 60; ++i) engine::FrameDriver::RunFrame(1.0f / 60);
    // Three points make two legs in 2 s, so after 60 frames the object stands at the corner (1,
    // 0). At constant speed it would have covered 5.5 of 11 units and stood near y = 4.5.
    EXPECT_NEAR(movers["walked"]->transform()->position().x, 1, 0.05) << "a leg per second, whatever its length";
    // The next leg is 10 units long, or about 0.17 per frame, so 0.3 allows for one frame more or
    // less.
    EXPECT_NEAR(movers["walked"]->transform()->position().y, 0, 0.3);
    // Brings the total to 135 frames, or 2.25 s, past the longest tween of 2 s.
    for (int i = 0; i < 75; ++i) engine::FrameDriver::RunFrame(1.0f / 60);
    Lua::LuaTable out = host().GetLuaTable("out");
    EXPECT_DOUBLE_EQ(out.Get<double>("to"), 10);
    EXPECT_TRUE(out.Get<bool>("toDone"));
    // The ".0" shows that the pair's components are floats in Lua even though the script passed
    // whole numbers; ToInt exists for callers that want integers.
    EXPECT_EQ(out.Get<std::string>("to2"), "3.0,4.0");
    EXPECT_EQ(out.Get<int>("toInt"), 10);
    EXPECT_TRUE(out.Get<bool>("path"));
    const engine::Color image = fx->GetComponent<engine::Image>()->color;
    EXPECT_FLOAT_EQ(image.r, 1);
    EXPECT_FLOAT_EQ(image.a, 0.25f) << "only the alpha fades";
    EXPECT_FLOAT_EQ(fx->GetComponent<engine::Text>()->color.a, 0.5f);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(skeleton->color.b, 1) << "towards white";
    // The skeleton started as pure blue with red at 0, so unlike the image its colour changes
    // along with the alpha.
    EXPECT_FLOAT_EQ(skeleton->color.r, 1);
    EXPECT_FLOAT_EQ(skeleton->color.a, 0);
    // The reversal helpers run two stages of 0.5 s each: scale to 2, then to 3. The object rests
    // at the second target, as does the rotation below with 90 and then 45 degrees.
    EXPECT_NEAR(movers["scaled"]->transform()->localScale().x, 3, 1e-4);
    EXPECT_NEAR(movers["turned"]->transform()->localEulerAngles().y, 45, 0.01);
    EXPECT_NEAR(movers["rotated"]->transform()->localEulerAngles().y, 30, 0.01);
    EXPECT_NEAR(movers["walked"]->transform()->position().y, 10, 1e-4);
    EXPECT_NEAR(movers["pathed"]->transform()->position().x, 5, 1e-4);
}

// The handler is added during boot, before any scene exists, and must still hear the taps once the
// scene's gesture system is there.
TEST_F(RuntimeBindingsTest, ScriptHandlersHearTapsAndPauseTheHomesTouches) {
    Boot(R"(
        taps = {}
        handle = CS.Skivan.AddEvent("On_SimpleTap", function(g) taps[#taps + 1] = g.position.x .. "," .. g.position.y end)
    )");
    // The world scene carries the gesture system and the home's pause counter.
    RegisterRuntimeComponentKinds();
    engine::GameObject* scene = engine::BuildObjectTree(nlohmann::json::parse(R"({
        "name": "Home", "components": ["Skivan", "HomeTouchInteractive", "InputModuleReplacer"],
        "fields": {"Skivan": {"stationaryTolerance": 20, "needFrameUpdateOverUI": true,
                              "secondFingerTexture": "finger"}}})"),
                                                        nullptr);
    // Checks that the template's names became the real components, and that the gesture system
    // made itself the instance the scripts reach.
    ASSERT_NE(scene->GetComponent<Core::TouchSystem::HomeTouchInteractive>(), nullptr);
    ASSERT_EQ(Core::TouchSystem::Skivan::Instance(), scene->GetComponent<Core::TouchSystem::Skivan>());
    engine::TouchScript script;
    // Touches are handed over before the frame that should see them. The step of 0.0625 s is 1/16,
    // which a float holds exactly.
    auto frame = [&script] {
        engine::FrameDriver::SetTouches(script.Frame(0.0625f));
        engine::FrameDriver::RunFrame(0.0625f);
    };
    // A finger that goes down on one frame and up on the next at the same place makes a simple
    // tap.
    script.Down(0, {100, 40});
    frame();
    script.Up(0);
    frame();
    auto r = Run(R"(
        local root = CS.HomeTouchInteractive.Root
        root:pauseTouchInteractive()
        root:pauseTouchInteractive()
        local removed = CS.Skivan.RemoveEvent("On_SimpleTap", handle)
        local skivan = CS.Skivan.Instance
        local texture = skivan.secondFingerTexture
        skivan.secondFingerTexture = nil
        return taps[1], #taps, root.touchInteractive, root.canTouchInteractive, removed,
            CS.Skivan.GetStationaryTolerance(), skivan.needFrameUpdateOverUI, texture ~= nil,
            skivan.secondFingerTexture == nil
    )");
    ASSERT_EQ(r.size(), 9u);
    EXPECT_DOUBLE_EQ(r[5].AsNumber(), 20.0) << "the scene's setting";
    EXPECT_TRUE(r[6].AsBool());
    EXPECT_TRUE(r[7].AsBool()) << "the scene's texture, stored";
    EXPECT_TRUE(r[8].AsBool());
    EXPECT_EQ(r[0].AsString(), "100.0,40.0");
    EXPECT_EQ(r[1].AsInteger(), 1);
    // The count goes below zero, so pauses add up instead of stopping at a floor; each caller that
    // paused has to undo its own.
    EXPECT_EQ(r[2].AsInteger(), -1) << "two pauses from the scripts";
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_TRUE(r[4].AsBool());
    // Repeats the first tap exactly, so the missing second entry can only come from the handler's
    // removal.
    script.Down(0, {100, 40});
    frame();
    script.Up(0);
    frame();
    EXPECT_EQ(Run("return #taps")[0].AsInteger(), 1) << "the removed handler hears nothing";
    // An unknown event name is a script error, so a typing mistake in a script does not pass
    // silently.
    EXPECT_THROW(Run("CS.Skivan.AddEvent('On_Nothing', function() end)"), Lua::LuaException);
    engine::Object::DestroyImmediate(scene);
}

// The frame-rate controller and its strategies as a scene carries them,
// steered from the scripts: each operation once, with what it leaves.
TEST_F(RuntimeBindingsTest, ScriptsSteerTheScenesFrameRateController) {
    Boot("");
    RegisterRuntimeComponentKinds();
    engine::GameObject* go = engine::BuildObjectTree(nlohmann::json::parse(R"({
        "name": "FrameRate", "components": ["DynamicFrameRoot", "DynamicFrameA", "DynamicFrameRate", "DynamicFrameC"],
        "fields": {"DynamicFrameRoot": {"frameTestA": "", "frameTestB": "", "frameTestC": ""},
                   "DynamicFrameRate": {"frameRateGear": [60, 30]}}})"),
                                                     nullptr);
    host().global().Set("root", go->GetComponent<Global::DynamicFrameRoot>());
    // The components wake and start before the script looks at them; the gears were given as 60,
    // 30 and are read in rising order afterwards.
    engine::FrameDriver::RunFrame(0.02f);
    auto r = Run(R"(
        local out = {}
        local b, a, c = root.frameTestB, root.frameTestA, root.frameTestC
        out.gear = b.frameRateGear[1] .. "," .. b.frameRateGear[2]
        b:SetLow()
        out.low = b.frameRateLimitType
        b:SetHigh()
        out.high = b.frameRateLimitType
        b:SetDynamic()
        out.dynamic = b.frameRateLimitType
        b:SetLow()
        b:OnSceneChanged("HomeSceneQuor")
        out.sceneChanged = b.frameRateLimitType
        root:SetHigh()
        out.rootHigh = b.frameRateLimitType
        root:SetDynamic()
        out.rootDynamic = b.frameRateLimitType
        a:StartCalcFrame(CS.GameEvent.New())
        out.measuring = a._canCalcFrame
        c:OnSceneChanged("GameScene")
        root:SetEnable(false)
        root:SetHigh()
        out.offHigh = b.frameRateLimitType
        return out
    )");
    Lua::LuaTable out = r.at(0).AsTable();
    EXPECT_EQ(out.Get<std::string>("gear"), "30,60") << "sorted when it wakes";
    // The expected modes are 0 for low, 1 for high and 2 for dynamic. A scene change moves the
    // strategy from low to dynamic. For "offHigh" the last mode set was dynamic, and SetHigh on
    // the disabled controller leaves it at 2.
    const std::vector<std::pair<const char*, int>> modes = {
        {"low", 0}, {"high", 1}, {"dynamic", 2}, {"sceneChanged", 2}, {"rootHigh", 1}, {"rootDynamic", 2},
        {"offHigh", 2}};
    for (const auto& [name, mode] : modes) EXPECT_EQ(out.Get<int>(name), mode) << name;
    EXPECT_TRUE(out.Get<bool>("measuring"));
    // Set by strategy C when it was told of "GameScene"; the later calls on the disabled
    // controller did not change it.
    EXPECT_EQ(engine::Application::targetFrameRate(), 60) << "strategy C in a level";
    EXPECT_FALSE(go->GetComponent<Global::DynamicFrameRate>()->enabled()) << "switched off with the controller";
    engine::Object::DestroyImmediate(go);
}

// Records are built from Lua with and without constructor arguments, and then read back to see
// which fields were derived or left unset.
TEST_F(RuntimeBindingsTest, ScriptsBuildAndReadPurchaseAndPlatformUserRecords) {
    Boot("");
    auto r = Run(R"(
        local o = CS.ZBOrderInfo.New("p", "iap", "1.99", "u", 5, "o", 0.5, 1, 2)
        o.receipt = "r1"
        local empty = CS.ZBOrderInfo.New()
        local price = CS.PriceStructure.New()
        price.currency = "EUR" price.price = 199
        local friend = CS.SdkUser.New("id7", "Ann", 3, "http://127.0.0.1/a.png", true, "a@x")
        return o.count, o.iapPrice, o.price, o.receipt, o.productName, empty.count, price.price,
            friend.iconName == CS.SdkUser.GetIconName("http://127.0.0.1/a.png", 3, "id7"), CS.SdkUser.GetIconName("", 1, "id7")
    )");
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r[0].AsInteger(), 1) << "the full constructor counts one item";
    EXPECT_EQ(r[1].AsString(), "1.99");
    // The constructor's one price text fills both iapPrice and price.
    EXPECT_EQ(r[2].AsString(), "1.99");
    EXPECT_EQ(r[3].AsString(), "r1");
    EXPECT_TRUE(r[4].IsNil()) << "an unset text is nil";
    EXPECT_EQ(r[5].AsInteger(), 0);
    EXPECT_EQ(r[6].AsInteger(), 199);
    // The icon name is worked out while the record is built. The static function takes the same
    // values in another order: url first, then the number, then the id.
    EXPECT_TRUE(r[7].AsBool()) << "the user's picture name is the one its fields give";
    EXPECT_EQ(r[8].AsString(), "") << "no url, no picture";
}

// Calls the registry and two of its services by name from Lua, including the case where no such
// service exists.
TEST_F(RuntimeBindingsTest, TheRegistryFaceGivesItsSceneObjectAndNilForAnUnknownName) {
    HookedEngine hook;
    Boot("");
    auto r = Run(R"(
        local S = CS.Singleton
        local seen = {}
        seen.noContainer = S.GetContainer() == nil
        seen.unknown = S.GetInstance("Core.NoSuchService") == nil
        seen.unknownMade = S.IsCreateInstance("Core.NoSuchService")
        local flights = S.GetInstance("Core.FlyPathManager")
        seen.made = S.IsCreateInstance("Core.FlyPathManager")
        seen.initialized = flights:IsInitialized()
        flights:Update()
        S.Update()
        seen.container = S.GetContainer().name
        seen.destroyed = S.IsDestroyed()
        local leak = S.GetInstance("MemoryLeakDebug")
        leak:Init()
        leak:SetLuaFunc({})
        CS.MemoryLeakDebug.ProfilerBegin("load", "ui")
        CS.MemoryLeakDebug.ProfilerEnd()
        seen.leakInitialized = leak:IsInitialized()
        seen.leakValid = CS.MemoryLeakDebug.IsValid()
        leak:OnDestroy()
        return seen
    )");
    ASSERT_EQ(r.size(), 1u);
    Lua::LuaTable seen = r[0].AsTable();
    // Holds because SetUp reset the registry and the boot chunk did not ask for a service.
    EXPECT_TRUE(seen.Get<bool>("noContainer")) << "none before the registry's first use";
    EXPECT_TRUE(seen.Get<bool>("unknown")) << "an unknown name is no error";
    // Asking for the unknown name leaves no entry behind, so it does not count as made.
    EXPECT_FALSE(seen.Get<bool>("unknownMade"));
    EXPECT_TRUE(seen.Get<bool>("made"));
    EXPECT_TRUE(seen.Get<bool>("initialized"));
    EXPECT_EQ(seen.Get<std::string>("container"), "Singleton") << "the scene object that carries the registry";
    EXPECT_FALSE(seen.Get<bool>("destroyed"));
    EXPECT_FALSE(seen.Get<bool>("leakInitialized")) << "the leak stand-in is a service that does nothing";
    EXPECT_FALSE(seen.Get<bool>("leakValid"));
}

// The registry from the scripts: a service is made when first asked for and
// is the same one after; the fly-path service flies a named path from the
// start given, through the path's own points, to the end given.
TEST_F(RuntimeBindingsTest, ScriptsAskTheRegistryAndFlyANamedPath) {
    // The loader ignores the name and calls done at once, so the path is ready without waiting for
    // a frame. The callback expects the asset wrapped in std::any.
    Core::FlyPathControl::SetAssetLoader([](const std::string&, std::function<void(std::any)> done) {
        done(std::any(Core::FlyPathAsset::FromJson(
            R"({"FlyPathConfigs": [{"Duration": 0.5, "EaseType": 1, "PathPointsV3": [[0, 0, 0], [5, 5, 0], [10, 0, 0]],
                "ScaleAnim": [[0, 1, 0, 0], [1, 1, 0, 0]]}]})")));
    });
    Boot("");
    auto* icon = engine::GameObject::Create("Icon");
    host().global().Set("icon", icon->transform());
    auto r = Run(R"(
        local before = CS.Singleton.IsCreateInstance("Core.FlyPathManager")
        local flights = CS.Singleton.GetInstance("Core.FlyPathManager")
        flights:PlayFlyPath(icon, {x = 1, y = 0, z = 0}, CS.Vector3.new(9, 0, 0), "Arc", true, 1)
        return before, CS.Singleton.IsCreateInstance("Core.FlyPathManager"), CS.Singleton.GetInstance("Core.FlyPathManager") == flights
    )");
    ASSERT_EQ(r.size(), 3u);
    // IsCreateInstance merely looks; it does not make the service as a side effect.
    EXPECT_FALSE(r[0].AsBool()) << "not made before it was asked for";
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool()) << "the same service each time";
    float highest = 0;
    // 60 frames are 1 s, twice the path's 0.5 s.
    for (int i = 0; i < 60; ++i) {
        engine::FrameDriver::RunFrame(1.0f / 60);
        // The flight starts and ends at height 0, so the final position cannot show the arc; the
        // highest point along the way is kept instead. The end points also show that the asset's 0
        // to 10 is fitted to the given 1 to 9.
        highest = std::max(highest, icon->transform()->position().y);
    }
    EXPECT_GT(highest, 1.0f) << "the flight rose through the path's middle point";
    EXPECT_NEAR(icon->transform()->position().x, 9.0f, 0.01f) << "and ended at the end given";
    EXPECT_NEAR(icon->transform()->position().y, 0.0f, 0.01f);
    // The loader is static and would otherwise stay in place for later tests.
    Core::FlyPathControl::SetAssetLoader(nullptr);
    engine::Object::DestroyImmediate(icon);
}

TEST_F(RuntimeBindingsTest, ScriptsAskTheActivity) {
    Boot("");
    // Prepares the Java activity's answer, so no device is needed for the call below.
    engine::android::JavaBridge::ScriptValue(engine::android::JavaBridge::kActivityClass, "getCountry", std::string("DE"));
    EXPECT_EQ(Run("return CS.EngineMainActivity.Instance:getCountry()").at(0).AsString(), "DE");
    // The function is kept in the global "here" because unregistering, done in a later chunk, has
    // to pass the very same function.
    Run(R"(
        local activity = CS.EngineMainActivity.Instance
        here = function(d) end
        activity:RegisterListen(here)
        activity:RegisterListen(here)
        activity:RegisterListen(function(d) end)
    )");
    auto* activity = Core::EngineMainActivity::Instance();
    EXPECT_EQ(activity->ListenerCount(), 2u) << "a function registered twice listens once";
    // The second call finds nothing to remove and must leave the anonymous listener alone, so the
    // count goes from 2 to 1 and not to 0.
    Run("CS.EngineMainActivity.Instance:UnregisterListen(here) CS.EngineMainActivity.Instance:UnregisterListen(here)");
    EXPECT_EQ(activity->ListenerCount(), 1u);
}

}  // namespace runtime_bindings_test
}  // namespace
