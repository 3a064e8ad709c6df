/*
 * Exercises the platform layer through its static entry points: channel data, log counters, the
 * Java bridge, table keys, component singletons, attribution and A/B answers. Cases that touch
 * engine or bridge state run on the PlatformTest fixture, while the byte table and the A/B case
 * are plain tests. Within a case the checks build on one another, because they change process-wide
 * static state step by step, so statements cannot be reordered freely. Fakes and scripted bridge
 * calls take the place of the native side and count or hold what reaches them.
 */
#include "runtime/platform/util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/platform/app_store_manager.h"
#include "runtime/platform/game_utility.h"
#include "runtime/platform/mono_singleton.h"
#include "runtime/platform/testing/platform_fixture.h"

namespace {
namespace util_test {

using Core::Util;
using engine::android::JavaBridge;
using engine::android::JavaCall;
using engine::android::JavaValue;

using UtilTest = Core::testing::PlatformTest;

// The unit is chosen by the raw byte count before rounding, so 1048575 is still divided by 1024,
// giving 1023.999, and prints as "1024.00KB". One byte more moves to the next unit and prints
// "1.00MB".
TEST(UtilFormatByte, Table) {
    struct Row {
        int64_t count;
        const char* text;
    } rows[] = {{-5, "0B"},        {0, "0B"},          {1023, "1023B"},     {1024, "1.00KB"},
                {1536, "1.50KB"},  {1048575, "1024.00KB"}, {1048576, "1.00MB"}, {1572864, "1.50MB"}};
    for (const auto& r : rows) EXPECT_EQ(Util::FormatByte(r.count), r.text) << r.count;
}

TEST_F(UtilTest, ChannelKindsAndShop) {
    // channelConfig() returns a mutable reference to the shared record, so the name can be
    // switched here without loading a file.
    Util::channelConfig().channelName = "brelto_gp";
    EXPECT_TRUE(Util::IsOverseaChannel());
    EXPECT_FALSE(Util::IsLineChannel());
    Util::channelConfig().channelName = "line_jp";
    EXPECT_TRUE(Util::IsLineChannel());
    EXPECT_FALSE(Util::IsOverseaChannel());
    Util::channelConfig().channelName = "";
    EXPECT_FALSE(Util::IsLineChannel() || Util::IsOverseaChannel());
    // Mainland is not the negation of the other two kinds: with an empty name all three answer
    // false.
    EXPECT_FALSE(Util::IsMainlandChannel());

    engine::Application::SetIdentifier("com.example.game");
    EXPECT_EQ(Util::GetShopUrl(), "https://play.google.com/store/apps/details?id=com.example.game");
    Util::GotoShop();
    EXPECT_EQ(JavaBridge::CallsTo(JavaBridge::kActivityClass, "openBrowser").size(), 1u);

    // With this SDK installed the same channel name that counted as oversea above also answers
    // mainland, and the store address becomes empty.
    SDK::SDKMgr::Instance().SetSdk(std::make_shared<Core::testing::MainlandSdk>());
    Util::channelConfig().channelName = "brelto_gp";  // the name does not decide mainland
    EXPECT_TRUE(Util::IsMainlandChannel());
    EXPECT_EQ(Util::GetShopUrl(), "");
    Util::GotoShop();
    // The recorded calls accumulate, so a count still at 1 means the second GotoShop logged its
    // message and never reached the browser call.
    EXPECT_EQ(JavaBridge::CallsTo(JavaBridge::kActivityClass, "openBrowser").size(), 1u);
    EXPECT_TRUE(log_.Contains("跳转到下载页面!:"));
}

TEST_F(UtilTest, ChannelConfigFromTheDownloadedOrPackagedFile) {
    std::filesystem::create_directories(engine::Application::streamingAssetsPath());
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded. The unknown key "extra" has to be tolerated.
    std::ofstream(std::filesystem::path(engine::Application::streamingAssetsPath()) / "channel.json")
        << R"({"channelName":"brelto_gp","sdkList":[1,2],"versionCode":42,"appID":"app-7","adjustProductionMode":true,"extra":1})";
    int filterStarts = 0;
    Util::SetWordsFilterInit([&] { ++filterStarts; });
    // An empty answer must not be remembered as final; after the load the same call has to return
    // "app-7".
    EXPECT_EQ(Util::AppID(), "");  // read before the file: filled by a later read
    Util::LoadChannelConfig();
    EXPECT_EQ(Util::ChannelName(), "brelto_gp");
    EXPECT_EQ(Util::SdkList(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Util::VersionCode(), 42);
    EXPECT_TRUE(Util::IsAdjustProductionMode());
    EXPECT_EQ(Util::AppID(), "app-7");
    EXPECT_EQ(filterStarts, 1);

    // A downloaded copy wins; a malformed one fails and keeps the record.
    std::filesystem::create_directories(engine::Application::persistentDataPath());
    // This copy is valid JSON with a number where text is expected, so a wrong type alone must be
    // enough to reject the file.
    std::ofstream(std::filesystem::path(engine::Application::persistentDataPath()) / "channel.json")
        << R"({"channelName": 5})";
    EXPECT_THROW(Util::LoadChannelConfig(), std::invalid_argument);
    EXPECT_EQ(Util::ChannelName(), "brelto_gp");
    // Opening the stream truncates the malformed copy to zero length, so the next load no longer
    // meets the bad text.
    std::ofstream(std::filesystem::path(engine::Application::persistentDataPath()) / "channel.json") << "";
    Util::LoadChannelConfig();  // empty text: defaults kept, no failure
    EXPECT_EQ(Util::ChannelName(), "brelto_gp");
    // Numbers must be whole and fit a 32-bit int. 4294967296 is 2^32 and would turn into 0 if
    // simply cut to 32 bits, and 1e400 exceeds even a double. Types are not converted either: "7"
    // is no number and 1 is no boolean.
    for (const char* bad : {"[1,2]", "{", R"({"versionCode": 1e300})", R"({"versionCode": 4294967296})",
                            R"({"versionCode": 1.5})", R"({"sdkList": [1, 2.5]})", R"({"sdkList": 3})",
                            R"({"versionCode": 1e400})", R"({"versionCode": -1e400})", R"({"versionCode": "7"})",
                            R"({"runtimeEnv": 99999999999999999999})", R"({"adjustProductionMode": 1})"}) {
        EXPECT_THROW(Util::ParseChannelConfig(bad), std::invalid_argument) << bad;
    }
    // The lowest 32-bit value is still accepted, so the lower bound of the range check is
    // inclusive.
    EXPECT_EQ(Util::ParseChannelConfig(R"({"versionCode": -2147483648})").versionCode, -2147483648);
}

TEST_F(UtilTest, LogCountersCountEachLineOnce) {
    Util::SetupLogHandler();
    // A second registration of the handler would double every count below.
    Util::SetupLogHandler();
    // The counters are static and may already hold lines from earlier work, so they are zeroed
    // after the set-up and just before the writes.
    Util::errorCount = Util::warningCount = Util::infoCount = 0;
    engine::LogConsole::Write(engine::LogType::Error, "e");
    engine::LogConsole::Write(engine::LogType::Exception, "x");
    engine::LogConsole::Write(engine::LogType::Warning, "w");
    engine::LogConsole::Write(engine::LogType::Log, "l");
    engine::LogConsole::Write(engine::LogType::Assert, "a");
    // Error and Exception share one counter, hence 2. The Assert line goes into none of the three,
    // so five writes give a total of four.
    EXPECT_EQ(Util::errorCount.load(), 2);
    EXPECT_EQ(Util::warningCount.load(), 1);
    EXPECT_EQ(Util::infoCount.load(), 1);
}

TEST_F(UtilTest, KeyboardHeightThroughTheActivityWindow) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // Each call hands out a fresh handle, as the bridge does.
    std::vector<engine::android::JavaObjectPtr> handed;
    // Builds a bridge handler that wraps a new object on each call and keeps a shared pointer to
    // it, so the test can still ask afterwards whether the code disposed of the handle.
    auto fresh = [&](const char* cls) {
        return [&handed, cls](const JavaCall&) {
            handed.push_back(engine::android::AndroidJavaObject::Wrap(cls));
            return JavaValue(handed.back());
        };
    };
    JavaBridge::Script(JavaBridge::kActivityClass, "getWindow", fresh("android.view.Window"));
    JavaBridge::Script("android.view.Window", "getDecorView", fresh("android.view.View"));
    JavaBridge::ScriptValue("android.view.View", "getHeight", int32_t{1920});
    JavaBridge::ScriptValue("android.graphics.Rect", "height", int32_t{1200});
    // The height is the decor view's height minus the visible rectangle's: 1920 - 1200 = 720.
    EXPECT_FLOAT_EQ(Util::GetKeyboardHeightNative(), 720);
    EXPECT_TRUE(Util::GetKeyboardIsActive());
    EXPECT_TRUE(log_.Contains("=========input=====hei=1200"));
    for (auto& h : handed) EXPECT_TRUE(h->disposed());  // released in every case
    // The visible rectangle now fills the view, so the difference is 0 and the keyboard counts as
    // hidden.
    JavaBridge::ScriptValue("android.graphics.Rect", "height", int32_t{1920});
    EXPECT_FALSE(Util::GetKeyboardIsActive());
    // The rectangle still reports the full 1920, so the true answer below cannot come from the
    // measured height.
    engine::PlatformFacts::SetGraphicsDevice(0, 5);
    EXPECT_TRUE(Util::GetKeyboardIsActive());  // an unknown device answers true at once
    // A Java exception on the way to the window is turned into height 0 and does not reach the
    // caller.
    JavaBridge::ScriptThrow(JavaBridge::kActivityClass, "getWindow", "gone");
    EXPECT_EQ(Util::GetKeyboardHeightNative(), 0);
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Util::GetKeyboardHeightNative(), 0);
}

TEST_F(UtilTest, AbTestTableKey) {
    std::string def;
    // With an empty group the plain key is returned, and the last argument receives that same
    // default key.
    EXPECT_EQ(Core::GameUtility::GetAbTestBinConfigKey("TaskData", "Task", "Task", "", "_", def), "TaskData/Task.bin");
    EXPECT_EQ(def, "TaskData/Task.bin");
    // A group is given but no variant table is reported as existing, so the key falls back to the
    // default.
    EXPECT_EQ(Core::GameUtility::GetAbTestBinConfigKey("TaskData", "Task", "Task", "B", "_", def), "TaskData/Task.bin");
    // Only the variant key exists now, so "Task", "_" and "B" join to "Task_B.bin". The out
    // argument still carries the default key, not the chosen one.
    Core::GameUtility::SetTableExists([](const std::string& key) { return key == "TaskData/Task_B.bin"; });
    EXPECT_EQ(Core::GameUtility::GetAbTestBinConfigKey("TaskData", "Task", "Task", "B", "_", def),
              "TaskData/Task_B.bin");
    EXPECT_EQ(def, "TaskData/Task.bin");
    // An empty folder adds no leading slash, and since the check knows no variant of this table
    // the default "Guide.bin" results.
    EXPECT_EQ(Core::GameUtility::GetAbTestBinConfigKey("", "Guide", "G", "C", "-", def), "Guide.bin");
    Core::GameUtility::SetTableExists(nullptr);
    EXPECT_EQ(Core::GameUtility::GetAppEnvironment(), 64);
    // Seeding again with the same value restarts the sequence, so the first draw after each
    // InitState(7) must match.
    Core::GameUtility::InitState(7);
    int a = Core::GameUtility::RangeInt(0, 100);
    Core::GameUtility::InitState(7);
    EXPECT_EQ(Core::GameUtility::RangeInt(0, 100), a);
}

// ---- component singletons ----

struct Alpha : HotUpdate::MonoSingleton<Alpha> {
    // Tells a live instance (1) from a rejected duplicate (0), and shows that waking happens once.
    int awakes = 0;
    void OnAwake() override { ++awakes; }
};
struct Beta : HotUpdate::MonoSingleton<Beta> {};
// Does not derive from MonoSingleton, so adding a second one runs no duplicate check.
struct Plain : engine::Component {};

TEST_F(UtilTest, MonoSingletonsGatherUnderOneRoot) {
    // Asking whether an instance exists must not create one; Instance() on the next line does.
    EXPECT_FALSE(Alpha::HasInstance());
    Alpha* a = Alpha::Instance();
    Beta* b = Beta::Instance();
    EXPECT_TRUE(Alpha::HasInstance());
    EXPECT_EQ(a->awakes, 1);
    engine::GameObject* root = engine::GameObject::FindWithTag("MonoSingleton");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "MonoSingleton");
    EXPECT_TRUE(root->isPersistent());
    // Both singletons hang under the one shared root, each on a child object named after its type.
    EXPECT_EQ(root->transform()->childCount(), 2);
    EXPECT_EQ(a->gameObject()->name(), "Alpha");
    EXPECT_EQ(b->transform()->parent(), root->transform());

    // A duplicate destroys its whole object and never wakes.
    auto* dupObj = engine::GameObject::Create("Dup");
    Alpha* dup = dupObj->AddComponent<Alpha>();
    EXPECT_EQ(dup->awakes, 0);
    EXPECT_TRUE(dupObj->destroyRequested());
    EXPECT_EQ(Alpha::Instance(), a);

    // A type not derived from it: a second component is left alone.
    Plain* p = HotUpdate::MonoSingleton<Plain>::Instance();
    auto* other = engine::GameObject::Create("P2")->AddComponent<Plain>();
    EXPECT_FALSE(other->gameObject()->destroyRequested());
    EXPECT_EQ(HotUpdate::MonoSingleton<Plain>::Instance(), p);

    // Destroying the root destroys them all; the next call re-creates.
    engine::Object::DestroyImmediate(root);
    EXPECT_FALSE(Alpha::HasInstance());
    Alpha* again = Alpha::Instance();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again->awakes, 1);
}

// A component placed in a scene before the first Instance() call is adopted as it stands, neither
// renamed nor moved under the root. Once its holder is destroyed, the next call creates a
// replacement under the root.
TEST_F(UtilTest, SceneSingletonOutsideTheRootKeepsItsPlace) {
    auto* holder = engine::GameObject::Create("SceneHolder");
    Beta* b = holder->AddComponent<Beta>();
    EXPECT_EQ(Beta::Instance(), b);
    EXPECT_EQ(holder->name(), "SceneHolder");
    EXPECT_EQ(holder->transform()->parent(), nullptr);
    engine::Object::DestroyImmediate(holder);
    Beta* fresh = Beta::Instance();
    EXPECT_EQ(fresh->transform()->parent()->gameObject()->name(), "MonoSingleton");
}

// ---- store page and attribution ----

struct FakeAttribution : SDK::IAppAttribution {
    std::string listenerName;
    int deviceAsks = 0, referrerAsks = 0;
    // Keeps the callback instead of answering, so the test decides when the device identifier
    // arrives.
    std::function<void(const std::string&)> pendingDevice;
    void SetListener(const std::string& n) override { listenerName = n; }
    void OnGetDeviceID(const std::string& id) override { SDK::AppAttributionManager::Instance().OnGetDeviceID(id); }
    void OnGetInstallReferrer(const std::string& r) override {
        SDK::AppAttributionManager::Instance().OnGetInstallReferrer(r);
    }
    void GetDeviceID(std::function<void(const std::string&)> cb) override {
        ++deviceAsks;
        pendingDevice = std::move(cb);
    }
    // Only counts the request and never answers, so a referrer seen by the test must come from
    // elsewhere.
    void GetInstallReferrer(std::function<void(const std::string&)>) override { ++referrerAsks; }
};

TEST_F(UtilTest, StoreAndAttributionWithAndWithoutABackend) {
    auto& attr = SDK::AppAttributionManager::Instance();
    // The manager outlives the case, so it is reset here and again at the end to keep the fake
    // backend from leaking into other tests.
    attr.ResetForTests();
    EXPECT_FALSE(SDK::AppStoreManager::Instance().GoToAppStore("id", "ref"));
    // Native answers before anyone listens are dropped.
    SDK::AppAttributionListener::Instance()->SetListener(nullptr);
    SDK::AppAttributionListener::Instance()->onGetDeviceID("early");
    SDK::AppAttributionListener::Instance()->onGetInstallReferrer("early");
    attr.Init();
    EXPECT_NE(engine::GameObject::Find("ZBSDKBrigdeListener"), nullptr);
    EXPECT_EQ(Core::PlatformTool::GetZBDeviceID(), "");

    // Stored before the backend is set and Init runs again, so the referrer can be served from the
    // preference.
    engine::PlayerPrefs::SetString("user_install_referer", "campaign-1");
    auto fake = std::make_shared<FakeAttribution>();
    attr.SetBackend(fake);
    attr.Init();
    EXPECT_EQ(fake->listenerName, "ZBSDKBrigdeListener");
    EXPECT_EQ(attr.GetInstallReferrer(), "campaign-1");
    EXPECT_EQ(fake->referrerAsks, 0);  // stored: not asked
    EXPECT_EQ(attr.GetDeviceID(), "");  // asks; the answer comes later
    // Delivers the late answer; the manager keeps it, and the next GetDeviceID returns it.
    fake->pendingDevice("gaid-9");
    EXPECT_EQ(attr.GetDeviceID(), "gaid-9");
    SDK::AppAttributionListener::Instance()->onGetInstallReferrer("");
    EXPECT_EQ(attr.GetInstallReferrer(), "");  // field cleared, preference kept
    EXPECT_EQ(engine::PlayerPrefs::GetString("user_install_referer"), "campaign-1");
    attr.ResetForTests();
}

}  // namespace util_test
}  // namespace

// ---- A/B tests through the scripts' object ----

#include "runtime/core/singleton.h"
#include "runtime/platform/ab_test_logic.h"

namespace {
namespace util_test {

// Gives nearly every method its own text, so a call forwarded to the wrong one shows up in the
// result.
struct LuaAb : Core::IAbTestLogic {
    Core::OptText GetTestDataTypeByTestName(const std::string& n) override { return "type:" + n; }
    Core::OptText GetTestContentGroupPrefix(int c) override { return "grp" + std::to_string(c); }
    Core::OptText GetTestContentDataType(int) override { return std::nullopt; }
    Core::OptText GetLevelDataType() override { return "B"; }
    Core::OptText GetLevelDataGroupPrefix() override { return "g_"; }
    Core::OptText GetGuideDataType(bool& use) override {
        use = true;
        return "guide";
    }
    Core::OptText GetGuideConfigName() override { return "cfg"; }
    Core::OptText GetElementDataType() override { return "e"; }
    Core::OptText GetBranchRoomUnlockDataType() override { return "u"; }
    Core::OptText GetBranchRoomDataType() override { return "r"; }
    Core::OptText GetBranchRoomDataV31Type() override { return "r31"; }
    Core::OptText GetHiddenBoardFunctionDataType() override { return "h"; }
    Core::OptText GetShopDataType() override { return "s"; }
    Core::OptText GetShareDataType() override { return "sh"; }
};

TEST(AbTestLogic, AnswersNullUntilTheScriptsProvideTheirObject) {
    Global::Singleton::ResetForTests();
    auto* ab = Core::AbTestLogic::GetInstance();
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(Core::AbTestLogic::GetInstance(), ab);
    int lookups = 0;
    std::shared_ptr<Core::IAbTestLogic> lua;
    // Captures lua by reference, so assigning it later changes what the resolver yields without
    // installing a new one. It refers to locals and must be replaced before the case ends.
    Core::AbTestLogic::SetLuaResolver([&] {
        ++lookups;
        return lua;
    });
    // Starts as true so that the false below proves the out argument is written even when there is
    // no answer.
    bool flag = true;
    EXPECT_FALSE(ab->GetGuideDataType(flag).has_value());
    EXPECT_FALSE(flag);
    EXPECT_FALSE(ab->GetLevelDataType().has_value());
    EXPECT_EQ(lookups, 2);  // asked again while it yields nothing
    lua = std::make_shared<LuaAb>();
    EXPECT_EQ(ab->GetLevelDataType(), "B");
    EXPECT_EQ(ab->GetTestContentGroupPrefix(133), "grp133");
    EXPECT_EQ(ab->GetTestDataTypeByTestName("x"), "type:x");
    EXPECT_EQ(ab->GetGuideDataType(flag), "guide");
    EXPECT_TRUE(flag);
    // Two lookups failed and a third found the object; the calls after that reused it.
    EXPECT_EQ(lookups, 3);  // kept once found
    EXPECT_FALSE(ab->IsInitialized());
    // Scripts started anew provide another object: the kept one is not asked again.
    struct OtherAb : LuaAb {
        Core::OptText GetLevelDataType() override { return "C"; }
    };
    // Installing a resolver drops the object kept from the previous one, so "C" replaces "B" at
    // once.
    Core::AbTestLogic::SetLuaResolver([] { return std::make_shared<OtherAb>(); });
    EXPECT_EQ(ab->GetLevelDataType(), "C");
    Core::AbTestLogic::SetLuaResolver(nullptr);
    EXPECT_FALSE(ab->GetLevelDataType().has_value()) << "no scripts, no answers";
    Global::Singleton::RemoveInstance<Core::AbTestLogic>();
    Global::Singleton::ResetForTests();
}

}  // namespace util_test
}  // namespace
