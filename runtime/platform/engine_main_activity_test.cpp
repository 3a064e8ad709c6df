/*
 * Tests the activity bridge and some neighbouring platform classes without a device. Scripted Java
 * answers stand in for the activity, the plug-ins and Android's own classes, and the tests then
 * check return values, recorded calls and log lines. The scripts can be changed in mid-test, so
 * several cases run one after another on the same singleton, and later steps depend on what
 * earlier ones scripted or cached. Where a check covers the call list, the calls are cleared just
 * before the step under test.
 */
#include "runtime/platform/engine_main_activity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/game_object.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "runtime/platform/android_control.h"
#include "runtime/platform/sync_streaming_assets_loader.h"
#include "runtime/platform/testing/platform_fixture.h"
#include "runtime/platform/vibration_manager.h"

namespace {
namespace engine_main_activity_test {

using Core::EngineMainActivity;
using engine::android::JavaBridge;
using engine::android::JavaCall;
using engine::android::JavaObjectPtr;
using engine::android::JavaText;
using engine::android::JavaValue;

constexpr const char* kAct = JavaBridge::kActivityClass;

using ActivityTest = Core::testing::PlatformTest;

TEST_F(ActivityTest, SdkVersionIsCachedOnceNonZero) {
    int answer = 0;
    // The script captures answer by reference, so assigning to it below changes what the activity
    // reports next.
    JavaBridge::Script(kAct, "getSDKVersionInt", [&](const JavaCall&) { return JavaValue(answer); });
    auto* a = EngineMainActivity::Instance();
    EXPECT_EQ(a->GetSDKVersion(), 0);
    answer = 30;
    EXPECT_EQ(a->GetSDKVersion(), 30);
    answer = 31;
    EXPECT_EQ(a->GetSDKVersion(), 30);
    // Two calls for three queries: the 0 was not kept, the 30 was, and the third query never
    // reached the activity to see 31.
    EXPECT_EQ(JavaBridge::CallsTo(kAct, "getSDKVersionInt").size(), 2u);
}

TEST_F(ActivityTest, PermissionTexts) {
    JavaBridge::ScriptValue(kAct, "getSDKVersionInt", int32_t{30});
    JavaBridge::ScriptValue(kAct, "getPermissionState", int32_t{2});
    auto* a = EngineMainActivity::Instance();
    // A missing list gives 0 and a log line, and the check below shows that no call was made.
    EXPECT_EQ(a->GetPermissionState(std::nullopt), 0);
    EXPECT_TRUE(log_.Contains("IsHavePermission is null  "));
    EXPECT_TRUE(JavaBridge::CallsTo(kAct, "getPermissionState").empty());
    EXPECT_EQ(a->GetPermissionState(std::vector<std::string>{"CAMERA", "STORAGE"}), 2);
    EXPECT_EQ(JavaText(JavaBridge::CallsTo(kAct, "getPermissionState")[0].args[0]), "CAMERA|STORAGE");
    a->RequestAndroidPermission(std::vector<std::string>{}, 7);  // empty list: the Android side gets null
    auto req = JavaBridge::CallsTo(kAct, "requestJavaPermissions");
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ(JavaText(req[0].args[0]), "null");
    EXPECT_EQ(JavaText(req[0].args[1]), "7");
    // A missing list sends nothing, so the count stays at the one call made for the empty list.
    a->RequestAndroidPermission(std::nullopt, 7);
    EXPECT_EQ(JavaBridge::CallsTo(kAct, "requestJavaPermissions").size(), 1u);
    // API level 22 and below: no text.
    Core::SetPlatformToolForTests(nullptr);
    // The cached level 30 lives in the component. Destroying its object makes Instance build a new
    // one that asks again and sees 22; the pointer a must not be used after this.
    engine::Object::DestroyImmediate(a->gameObject());
    JavaBridge::ScriptValue(kAct, "getSDKVersionInt", int32_t{22});
    EngineMainActivity::Instance()->GetPermissionState(std::vector<std::string>{"CAMERA"});
    EXPECT_EQ(JavaText(JavaBridge::CallsTo(kAct, "getPermissionState").back().args[0]), "null");
}

TEST_F(ActivityTest, SafeInsetsAndLogLines) {
    JavaBridge::ScriptValue(kAct, "getSafeInsetLeft", int32_t{80});
    auto* a = EngineMainActivity::Instance();
    auto* rect = engine::GameObject::Create("Panel")->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {540, 100};  // half the 1080 px screen
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // 540 / 1080 * 80 = 40.
    EXPECT_FLOAT_EQ(a->getSafeInsetLeft(rect), 40);
    EXPECT_TRUE(log_.Contains("原始width:1080height:1920"));
    EXPECT_TRUE(log_.Contains("异形宽度:80"));
    // Cleared so that the empty-list check below covers only the call made on the other platform.
    JavaBridge::ClearCalls();
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_FLOAT_EQ(a->getSafeInsetLeft(rect), 45);  // 90 on other platforms, no Android call
    EXPECT_TRUE(JavaBridge::Calls().empty());
    // Set back because the notch message checked below contains the platform's name.
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    JavaBridge::ScriptValue(kAct, "isNotch", true);
    EXPECT_TRUE(a->isNotch());
    EXPECT_TRUE(log_.Contains("shipei-异形屏适配测试-isMiniGame false"));
    EXPECT_TRUE(log_.Contains("shipei-异形屏适配测试-当前处于平台:Android"));
    a->openBrowser("https://example.org/page");
    EXPECT_TRUE(log_.Contains("打开浏览器https://example.org/page"));
    EXPECT_EQ(JavaText(JavaBridge::CallsTo(kAct, "openBrowser")[0].args[0]), "https://example.org/page");
}

TEST_F(ActivityTest, InstalledAppTestBuildsAViewIntent) {
    auto pm = engine::android::AndroidJavaObject::Wrap("android.content.pm.PackageManager");
    JavaBridge::ScriptValue(kAct, "getPackageManager", pm);
    auto* a = EngineMainActivity::Instance();
    // Only getPackageManager is scripted so far, so the launch intent comes back null and the
    // answer is false without an exception.
    EXPECT_FALSE(a->IsInstalledAppByName("com.other", "other://"));  // no launch intent
    auto launch = engine::android::AndroidJavaObject::Wrap("android.content.Intent");
    JavaBridge::ScriptValue("android.content.pm.PackageManager", "getLaunchIntentForPackage", launch);
    JavaBridge::ScriptValue("android.content.Intent", "ACTION_VIEW", std::string("android.intent.action.VIEW"));
    // Any non-null object counts as a resolved activity; its class is not looked at.
    JavaBridge::ScriptValue("android.content.Intent", "resolveActivity",
                            engine::android::AndroidJavaObject::Wrap("android.content.ComponentName"));
    JavaBridge::ClearCalls();
    EXPECT_TRUE(a->IsInstalledAppByName("com.other", "other://"));
    // The exact order matters: the launch intent is checked before anything is built, and
    // resolving comes last. Creating the Intent and reading ACTION_VIEW do not appear, as the list
    // holds method calls only.
    EXPECT_EQ(JavaBridge::CallNames(),
              (std::vector<std::string>{std::string(kAct) + ".getPackageManager",
                                        "android.content.pm.PackageManager.getLaunchIntentForPackage",
                                        "android.content.Intent.setAction", "android.net.Uri.parse",
                                        "android.content.Intent.setData", "android.content.Intent.setPackage",
                                        "android.content.Intent.resolveActivity"}));
    EXPECT_EQ(JavaText(JavaBridge::CallsTo("android.content.Intent", "setAction")[0].args[0]),
              "android.intent.action.VIEW");
    // This exception comes from the resolving step, so the second log text must appear.
    JavaBridge::ScriptThrow("android.content.Intent", "resolveActivity", "boom");
    EXPECT_FALSE(a->IsInstalledAppByName("com.other", "other://"));
    EXPECT_TRUE(log_.Contains("-----------------packageex：boom"));
    // This one comes earlier, while the intent is being built, and must produce the other log
    // text.
    JavaBridge::ScriptThrow("android.content.pm.PackageManager", "getLaunchIntentForPackage", "nope");
    EXPECT_FALSE(a->IsInstalledAppByName("com.other", "other://"));
    EXPECT_TRUE(log_.Contains("-----------------launchIntentEx：nope"));
    // The same failure is not caught on the opening path and reaches the caller.
    EXPECT_THROW(a->OpenAppByName("com.other", "other://"), engine::android::AndroidJavaException);
}

TEST_F(ActivityTest, StreamingAssetsInsideThePackageGoThroughTheActivity) {
    engine::Application::SetStreamingAssetsPath((root / "sa").string());
    // Answers only for "dir/a.bin", so getting the two bytes proves that the loader removed the
    // folder and turned the backslashes into slashes.
    JavaBridge::Script(kAct, "getAssetData", [](const JavaCall& c) {
        return JavaText(c.args[0]) == "dir/a.bin" ? JavaValue(engine::android::JavaBytes{1, 2}) : JavaValue{};
    });
    Core::SyncStreamingAssetsLoader loader;
    std::string packaged = (root / "sa").string() + "\\dir\\a.bin";
    auto bytes = loader.loadStreamingAsset(packaged);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<uint8_t>{1, 2}));
    EXPECT_TRUE(Core::SyncStreamingAssetsLoader::IsOriginalStreamingAssetsPath(packaged));
    std::filesystem::create_directories(root / "plain");
    std::ofstream(root / "plain" / "f.txt") << "xyz";
    // Outside the streaming-assets folder the file is read from disk; "xyz" gives 3 bytes.
    auto plain = loader.loadStreamingAsset((root / "plain" / "f.txt").string());
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->size(), 3u);
    EXPECT_FALSE(loader.loadStreamingAsset((root / "plain" / "none").string()).has_value());
    // Still one call, made for the packaged file: neither the plain file nor the missing one went
    // to the activity.
    EXPECT_EQ(JavaBridge::CallsTo(kAct, "getAssetData").size(), 1u);
}

TEST_F(ActivityTest, MessengerCallbackAndLocationListeners) {
    auto* a = EngineMainActivity::Instance();
    int textId = 0;
    auto obs = Core::Event::EventManager::Instance()->RegisterObserver(
        static_cast<uint32_t>(Core::Event::GameEventDef::ShowTipText), [&](Core::Event::GameEvent& e) {
            textId = std::any_cast<int>(e.Data()[0]);
            EXPECT_TRUE(std::any_cast<engine::Vector2>(e.Data()[1]).Equals(engine::Vector2::zero()));
        });
    a->ShareFBMessenger("https://m.me/x");
    auto share = JavaBridge::CallsTo(kAct, "shareMessenger")[0];
    // Takes the proxy out of the recorded arguments and invokes it by name, the way Java would, so
    // the test covers the object that was really passed.
    auto proxy = std::get<engine::android::JavaProxyPtr>(share.args[1]);
    proxy->Invoke("OnMessengerCantShow", {});
    EXPECT_EQ(textId, 1412);
    // The observer writes to the local textId, so it is removed before the test ends.
    Core::Event::EventManager::Instance()->UnRegisterObserver(obs);
    auto l = std::make_shared<std::function<void(const Core::LocationData&)>>([](const Core::LocationData&) {});
    a->RegisterListen(l);
    // The same pointer again, which must not add a second entry.
    a->RegisterListen(l);
    EXPECT_EQ(a->ListenerCount(), 1u);
    a->UnregisterListen(l);
    EXPECT_EQ(a->ListenerCount(), 0u);
}

TEST_F(ActivityTest, DeviceInfoPluginOrderAndFailures) {
    const char* info = "com.zb.device.support.DeviceInfoSupport";
    JavaBridge::ScriptValue(info, "getModel", std::string("M1"));
    // The fifth of the five queries fails. Init must log the error without letting it out and keep
    // the values read before it, such as the model. The failing call is itself recorded, so it
    // closes the expected list.
    JavaBridge::ScriptThrow(info, "getAppVersionName", "plug-in gone");
    auto& c = Core::AndroidControl::Instance();
    c.Init(nullptr);
    EXPECT_EQ(c.model, "M1");
    EXPECT_TRUE(log_.Contains("Init AndroidControl Error: plug-in gone"));
    EXPECT_EQ(JavaBridge::CallNames(),
              (std::vector<std::string>{std::string(info) + ".getBrand", std::string(info) + ".getModel",
                                        std::string(info) + ".getDeviceVersion", std::string(info) + ".getAppVersionCode",
                                        std::string(info) + ".getAppVersionName"}));
    int told = 0;
    c.callback = [&] { ++told; };
    c.getGoogleID("gaid");
    EXPECT_EQ(c.googleID, "gaid");
    EXPECT_EQ(told, 1);
    std::string heard;
    auto listener = std::make_shared<Core::AndroidControl::DeviceIdsReadListener>([&](const std::string& id) { heard = id; });
    // Reaches the listener through its Java method name, which checks both the dispatch and the
    // handing over of the id.
    listener->Invoke("OnGoogleAdIdRead", {std::string("abc")});
    EXPECT_EQ(heard, "abc");
}

TEST_F(ActivityTest, VibrationLogsOnlyInTestModeAndAtMostOnceASecond) {
    auto* v = engine::GameObject::Create("Haptics")->AddComponent<Core::VibrationManager>();
    v->OnHapticsStopped();
    v->OnHapticsError();
    // With no check installed, neither callback may log.
    EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
    // Static, so that the lambda below can read it without a capture.
    static bool testGame = false;
    Core::VibrationManager::SetTestGameCheck([] { return testGame; });
    v->OnHapticsError();
    EXPECT_EQ(log_.Count(engine::LogType::Error), 0u) << "a check installed, the test game off";
    testGame = true;
    engine::FrameDriver::AdvanceRealtime(1.5f);
    v->OnHapticsStopped();
    v->OnHapticsStopped();
    v->OnHapticsError();
    // The check is static state, so it is removed here to keep it from affecting later tests.
    Core::VibrationManager::SetTestGameCheck(nullptr);
    testGame = false;
    // Three calls but two lines: the repeated stop message is held back, while the error message
    // still appears within the same second, so the limit applies to each kind separately.
    EXPECT_EQ(log_.Count(engine::LogType::Error), 2u);
    EXPECT_TRUE(log_.Contains("震动成功 ---- "));
    EXPECT_TRUE(log_.Contains("震动抛错 ---- "));
}

}  // namespace engine_main_activity_test
}  // namespace
