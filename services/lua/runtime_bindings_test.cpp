// The runtime framework's face to the scripts, driven from Lua on the game's
// own host.

#include "services/lua/runtime_bindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "engine/android_java.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/touch_script.h"
#include "engine/transform.h"
#include "runtime/input/home_touch_interactive.h"
#include "runtime/input/skivan.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"
#include "runtime/motion/fly_path_asset.h"
#include "runtime/motion/fly_path_control.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/platform/alert_dialog.h"
#include "runtime/platform/android_control.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/util.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace {
namespace runtime_bindings_test {

using Services::testing::LuaHostTest;

class RuntimeBindingsTest : public LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        Global::Singleton::ResetForTests();
    }
    void TearDown() override {
        Global::Singleton::ResetForTests();
        LuaHostTest::TearDown();
    }
    // A machine of the host with the chunk as its boot pipeline.
    void Boot(const std::string& pipeline) {
        boot->PutScript("BootingUp.Lua.BootingUpPipeline", pipeline);
        host().BootingUpInit();
    }
    std::vector<Lua::LuaValue> Run(const std::string& chunk) { return host().doString(chunk); }
    // The integers of a global Lua list.
    std::vector<int64_t> Ints(const std::string& global) {
        std::vector<int64_t> out;
        Lua::LuaTable t = host().GetLuaTable(global);
        for (int64_t i = 1; i <= t.Length(); ++i) out.push_back(t.Get<int64_t>(i));
        return out;
    }
    engine::ScopedLogCapture log;
};

TEST_F(RuntimeBindingsTest, TheScriptsAbTestObjectAnswersTheNativeQuestions) {
    Core::AbTestLogic* ab = Core::AbTestLogic::GetInstance();
    Boot("");
    EXPECT_TRUE(Core::AbTestLogic::HasLuaResolver());
    bool useLevelGuide = true;
    EXPECT_FALSE(ab->GetGuideDataType(useLevelGuide).has_value()) << "no object yet";
    EXPECT_FALSE(useLevelGuide);
    host().doString(R"(
        AbTestLogic = {
            prefix = "grp",
            GetGuideDataType = function(self) return "B", true end,
            GetTestContentGroupPrefix = function(self, content) return self.prefix .. content end,
            GetLevelDataType = function(self) return 7 end,
            GetShopDataType = function(self) error("shop tables are not ready") end,
        }
    )");
    EXPECT_EQ(ab->GetGuideDataType(useLevelGuide), "B");
    EXPECT_TRUE(useLevelGuide);
    EXPECT_EQ(ab->GetTestContentGroupPrefix(133), "grp133") << "called with the table first";
    EXPECT_FALSE(ab->GetLevelDataType().has_value()) << "an answer that is no text is none";
    EXPECT_FALSE(ab->GetShopDataType().has_value()) << "a script error is none";
    EXPECT_FALSE(ab->GetShareDataType().has_value()) << "a question the object lacks is none";

    // A new machine's scripts answer, not the closed one's.
    Boot("AbTestLogic = { GetGuideDataType = function(self) return 'C' end }");
    EXPECT_EQ(ab->GetGuideDataType(useLevelGuide), "C");
    EXPECT_FALSE(useLevelGuide);
}

TEST_F(RuntimeBindingsTest, ScriptTimersKeepTheirScheduleAndAreNamedInTheirFailure) {
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock scope(clock);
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
        Run("frame = " + std::to_string(frame));
        clock.Advance(0.75f);
        tm->Update();
    }
    EXPECT_EQ(Ints("calls"), (std::vector<int64_t>{2, 3, 4, 6})) << "a 1 s repeater over 0.75 s frames";
    EXPECT_TRUE(log.Contains("TimeManager - 执行timer: CloseDialog 失败!")) << "the failure names the script's item";
    Run("repeating:cancel() failing:cancel()");
    clock.Advance(2);
    tm->Update();
    EXPECT_EQ(Ints("calls").size(), 4u) << "cancelled from the script";
}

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
    Global::Singleton::OnApplicationQuit();
    EXPECT_EQ(Ints("heard"), (std::vector<int64_t>{7}));

    auto r = Run(R"(
        local answer = CS.EventManager.Instance:InquireEvent(CS.GameEventDef.InquireAreaColor, 3)
        local d = answer.Data
        return #d, d[2], d[3], CS.GameEventDef.SDK_Internal_Privace_Cancel, CS.GameEventDef.BU_RS_CloseRepairFirstPack
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsInteger(), 3) << "the observer's answers are on the event";
    EXPECT_EQ(r[1].AsInteger(), 30);
    EXPECT_EQ(r[2].AsString(), "blue");
    EXPECT_EQ(r[3].AsInteger(), 100009);
    EXPECT_EQ(r[4].AsInteger(), 10013);

    // A script's event reaches native observers with native values, now or at the next update.
    auto* bus = Core::Event::EventManager::Instance();
    std::vector<std::string> seen;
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
    EXPECT_EQ(seen, (std::vector<std::string>{"1 now"}));
    bus->update();
    EXPECT_EQ(seen, (std::vector<std::string>{"1 now", "2 later"}));
    bus->UnRegisterObserver(id);
}

TEST_F(RuntimeBindingsTest, AScriptRoutineEndsWhenItsStepSaysSo) {
    Framework::Tasks::Scheduler scheduler;
    Boot("");
    host().global().Set("scheduler", &scheduler);
    Run(R"(
        steps = {}
        scheduler.moveNextCallback = function(taskId, level, e)
            steps[#steps + 1] = taskId * 100 + level
            return #steps < 3
        end
        scheduler.getCallBack = function(taskId, level) return "task" .. taskId end
        routine = scheduler:LuaStartCoroutine(4, 2)
    )");
    for (int frame = 0; frame < 5; ++frame) scheduler.Update();
    EXPECT_EQ(Ints("steps"), (std::vector<int64_t>{402, 402, 402})) << "three steps, the last said stop";
    Run("scheduler.moveNextCallback = nil scheduler.getCallBack = nil");
}

TEST_F(RuntimeBindingsTest, ScriptsSwitchAndCollectTheLog) {
    Boot("");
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
    host().doString("CS.ZBDebug.EndLogOutput('" + report + "')");
    std::ifstream in(report);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("a plug-in failed"), std::string::npos) << text;
    EXPECT_TRUE(log.Contains("3 of 4 loaded"));
}

TEST_F(RuntimeBindingsTest, ScriptsComposeInTheSharedTextBuilder) {
    Boot("");
    auto r = Run(R"(
        local B = CS.ByteBuilder
        B.Reset()
        B.Append("W")
        B.Append(7, 2)
        local text = B.ToString()
        local offset = B.Offset
        local refused = B.Append(-3, 2)
        local same = B.Offset == offset
        B.Reset()
        return text, refused, same
    )");
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsString(), "W07");
    EXPECT_FALSE(r[1].AsBool()) << "a negative number is refused";
    EXPECT_TRUE(r[2].AsBool()) << "and writes nothing";
}

TEST_F(RuntimeBindingsTest, ScriptsReachTheStoredPreferencesAndTheDevice) {
    Boot("");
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
    EXPECT_EQ(r[4].AsString(), "1.50KB");
    EXPECT_EQ(r[5].AsString(), "0B");

    engine::android::JavaBridge::ClearCalls();
    Run(R"(
        clicked = false
        CS.AlertDialog.NewDialog():build(CS.AlertDialog.THEME_HOLO_LIGHT):setTitle("Update")
            :setPositiveButton("OK", function() clicked = true end):show(false)
    )");
    EXPECT_EQ(engine::android::JavaBridge::CallNames(),
              (std::vector<std::string>{"com.tool.plugin.Dialogs.AlertBuild", "com.tool.plugin.Dialogs.AlertSetTitle",
                                        "com.tool.plugin.Dialogs.AlertSetPositiveButton",
                                        "com.tool.plugin.Dialogs.ShowAlert"}));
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
    for (int i = 0; i < 80; ++i) engine::FrameDriver::RunFrame(1.0f / 60);
    auto last = Run("return ends[#ends]");
    EXPECT_DOUBLE_EQ(last.at(0).AsNumber(), 10.0) << "the tween ends on its end value";
}

TEST_F(RuntimeBindingsTest, ScriptHandlersHearTapsAndPauseTheHomesTouches) {
    Boot(R"(
        taps = {}
        handle = CS.Skivan.AddEvent("On_SimpleTap", function(g) taps[#taps + 1] = g.position.x .. "," .. g.position.y end)
    )");
    Core::TouchSystem::Skivan::Instance();
    auto* home = engine::GameObject::Create("Home")->AddComponent<Core::TouchSystem::HomeTouchInteractive>();
    engine::TouchScript script;
    auto frame = [&script] {
        engine::FrameDriver::SetTouches(script.Frame(0.0625f));
        engine::FrameDriver::RunFrame(0.0625f);
    };
    script.Down(0, {100, 40});
    frame();
    script.Up(0);
    frame();
    auto r = Run(R"(
        local root = CS.HomeTouchInteractive.Root
        root:pauseTouchInteractive()
        root:pauseTouchInteractive()
        local removed = CS.Skivan.RemoveEvent("On_SimpleTap", handle)
        return taps[1], #taps, root.touchInteractive, root.canTouchInteractive, removed
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsString(), "100.0,40.0");
    EXPECT_EQ(r[1].AsInteger(), 1);
    EXPECT_EQ(r[2].AsInteger(), -1) << "two pauses from the scripts";
    EXPECT_FALSE(r[3].AsBool());
    EXPECT_TRUE(r[4].AsBool());
    script.Down(0, {100, 40});
    frame();
    script.Up(0);
    frame();
    EXPECT_EQ(Run("return #taps")[0].AsInteger(), 1) << "the removed handler hears nothing";
    EXPECT_THROW(Run("CS.Skivan.AddEvent('On_Nothing', function() end)"), Lua::LuaException);
    engine::Object::DestroyImmediate(home->gameObject());
}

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
    EXPECT_EQ(r[2].AsString(), "1.99");
    EXPECT_EQ(r[3].AsString(), "r1");
    EXPECT_TRUE(r[4].IsNil()) << "an unset text is nil";
    EXPECT_EQ(r[5].AsInteger(), 0);
    EXPECT_EQ(r[6].AsInteger(), 199);
    EXPECT_TRUE(r[7].AsBool()) << "the user's picture name is the one its fields give";
    EXPECT_EQ(r[8].AsString(), "") << "no url, no picture";
}

// The registry from the scripts: a service is made when first asked for and
// is the same one after; the fly-path service flies a named path from the
// start given, through the path's own points, to the end given.
TEST_F(RuntimeBindingsTest, ScriptsAskTheRegistryAndFlyANamedPath) {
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
    EXPECT_FALSE(r[0].AsBool()) << "not made before it was asked for";
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_TRUE(r[2].AsBool()) << "the same service each time";
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        engine::FrameDriver::RunFrame(1.0f / 60);
        highest = std::max(highest, icon->transform()->position().y);
    }
    EXPECT_GT(highest, 1.0f) << "the flight rose through the path's middle point";
    EXPECT_NEAR(icon->transform()->position().x, 9.0f, 0.01f) << "and ended at the end given";
    EXPECT_NEAR(icon->transform()->position().y, 0.0f, 0.01f);
    Core::FlyPathControl::SetAssetLoader(nullptr);
    engine::Object::DestroyImmediate(icon);
}

TEST_F(RuntimeBindingsTest, ScriptsAskTheActivity) {
    Boot("");
    engine::android::JavaBridge::ScriptValue(engine::android::JavaBridge::kActivityClass, "getCountry", std::string("DE"));
    EXPECT_EQ(Run("return CS.EngineMainActivity.Instance:getCountry()").at(0).AsString(), "DE");
}

}  // namespace runtime_bindings_test
}  // namespace
