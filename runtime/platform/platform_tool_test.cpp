#include "runtime/platform/platform_tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/platform/md5.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/sys_config.h"
#include "engine/testing/file_faults.h"
#include "runtime/platform/testing/platform_fixture.h"

namespace fs = std::filesystem;

namespace {
namespace platform_tool_test {

using Core::PlatformTool;
using Core::PlatformToolAndroid;
using engine::android::JavaBridge;

std::string ReadAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteStoredId(const std::string& id) {
    fs::create_directories(PlatformToolAndroid::DeviceIdFolder());
    std::ofstream(PlatformToolAndroid::DeviceIdFilePath(), std::ios::binary) << id;
}

using PlatformToolTest = Core::testing::PlatformTest;

class DeviceIdTest : public Core::testing::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        engine::SystemInfo::SetDeviceUniqueIdentifier("engine0123456789abcdef0123456789");
        JavaBridge::ScriptValue(JavaBridge::kActivityClass, "getSDKVersionInt", int32_t{33});
    }
    // No line of the log may show the id.
    void ExpectNotLogged(const std::string& id) {
        for (const auto& l : log_.Lines()) EXPECT_EQ(l.text.find(id), std::string::npos) << l.text;
    }
};

TEST_F(DeviceIdTest, StoredIdIsUsedAndKeptPrivate) {
    WriteStoredId("Stored0123456789abcdef");
    std::string id = PlatformTool::Instance()->getDeviceID();
    EXPECT_EQ(id, "Stored0123456789abcdef");
    EXPECT_EQ(PlatformTool::Instance()->getGuestAccount(), id);
    EXPECT_TRUE(log_.Contains("  DeviceID Read  deviceID : (set)"));
    EXPECT_TRUE(log_.Contains(" android getDeviceID final  _deviceUniqueIdentifier: (set)"));
    ExpectNotLogged(id);
    // Under the app's own folder, whatever the API level.
    EXPECT_EQ(fs::path(PlatformToolAndroid::DeviceIdFilePath()).parent_path().parent_path(),
              fs::path(engine::Application::persistentDataPath()));
}

TEST_F(DeviceIdTest, MissingOrUnusableStoredIdsAreReplacedAndSaved) {
    const char* unusable[] = {"d41d8cd98f00b204e9800998ecf8427e", "D41D8CD98F00B204E9800998ECF8427E", "short",
                              "has space in it 1234", "line\nbreak0123456789"};
    for (const char* stored : unusable) {
        SCOPED_TRACE(stored);
        Core::SetPlatformToolForTests(nullptr);
        WriteStoredId(stored);
        std::string id = PlatformTool::Instance()->getDeviceID();
        EXPECT_EQ(id, "engine0123456789abcdef0123456789");
        EXPECT_EQ(ReadAll(PlatformToolAndroid::DeviceIdFilePath()), id);
        auto perms = fs::status(PlatformToolAndroid::DeviceIdFilePath()).permissions();
        EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
        ExpectNotLogged(id);
    }
    Core::SetPlatformToolForTests(nullptr);
    fs::remove(PlatformToolAndroid::DeviceIdFilePath());
    EXPECT_EQ(PlatformTool::Instance()->getDeviceID(), "engine0123456789abcdef0123456789");
    EXPECT_TRUE(fs::exists(PlatformToolAndroid::DeviceIdFilePath()));
}

TEST_F(DeviceIdTest, AFailedWriteOrFlushKeepsTheStoredFileAndLeavesNoTemporaryFile) {
    for (engine::AtomicFileWriter::Step step : engine::testing::kLateWriteSteps) {
        SCOPED_TRACE(engine::testing::StepName(step));
        Core::SetPlatformToolForTests(nullptr);
        WriteStoredId("short");
        {
            engine::testing::ScopedWriteFault fault(step, EIO);
            EXPECT_EQ(PlatformTool::Instance()->getDeviceID(), "engine0123456789abcdef0123456789");
        }
        EXPECT_TRUE(log_.Contains("  DeviceID Save  Exception: "));
        EXPECT_EQ(ReadAll(PlatformToolAndroid::DeviceIdFilePath()), "short");
        EXPECT_EQ(engine::testing::FolderEntries(PlatformToolAndroid::DeviceIdFolder()),
                  std::set<std::string>{"deviceID"});
    }
}

TEST_F(DeviceIdTest, AnUnreadableStoredIdIsLoggedAndReplacedInMemory) {
    fs::create_directories(PlatformToolAndroid::DeviceIdFilePath());
    EXPECT_EQ(PlatformTool::Instance()->getDeviceID(), "engine0123456789abcdef0123456789");
    EXPECT_TRUE(log_.Contains("  DeviceID Read  Exception : cannot read " + PlatformToolAndroid::DeviceIdFilePath() +
                              ": Is a directory"));
}

TEST_F(DeviceIdTest, MainlandUsesTheAndroidIdDigestButNeverTheEmptyOne) {
    SDK::SDKMgr::Instance().SetSdk(std::make_shared<Core::testing::MainlandSdk>());
    Core::AndroidControl::Instance().androidId = "a1b2c3d4e5";
    EXPECT_EQ(PlatformTool::Instance()->getDeviceID(), Core::MD5::FromString("a1b2c3d4e5"));

    // An empty Android id: every device would get the same digest.
    Core::SetPlatformToolForTests(nullptr);
    fs::remove(PlatformToolAndroid::DeviceIdFilePath());
    Core::AndroidControl::Instance().androidId = "";
    std::string id = PlatformTool::Instance()->getDeviceID();
    EXPECT_NE(id, "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(id, "engine0123456789abcdef0123456789");
}

TEST_F(DeviceIdTest, ReadOncePerProcessAndNeverSharedWhenTheEngineHasNone) {
    engine::SystemInfo::SetDeviceUniqueIdentifier("");
    std::string a = PlatformTool::Instance()->getDeviceID();
    EXPECT_TRUE(PlatformTool::IsUsableDeviceId(a));
    fs::remove(PlatformToolAndroid::DeviceIdFilePath());
    EXPECT_EQ(PlatformTool::Instance()->getDeviceID(), a);  // cached for the process
    Core::SetPlatformToolForTests(nullptr);
    EXPECT_NE(PlatformTool::Instance()->getDeviceID(), a);  // a fresh random id, not an empty one
    EXPECT_EQ(JavaBridge::CallsTo(JavaBridge::kActivityClass, "getSDKVersionInt").size(), 1u);
}

TEST_F(PlatformToolTest, PlatformVariantsAnswerAsTheirPlatforms) {
    Core::PlatformToolWebGL web;
    EXPECT_EQ(web.getOSName(), "webgl");
    EXPECT_EQ(web.GetPrefCountryName(), "US");
    Core::Prefs::SetString("PrefCountryName", "FR");
    EXPECT_EQ(web.GetPrefCountryName(), "FR");
    std::string webId = web.getDeviceID();
    EXPECT_EQ(webId.size(), 32u);
    EXPECT_EQ(Core::Prefs::GetString("deviceID"), webId);
    Core::PlatformToolWebGL web2;
    EXPECT_EQ(web2.getDeviceID(), webId);

    Core::PlatformToolWindows win;
    EXPECT_EQ(win.getOSName(), "Windows");
    Core::Prefs::DeleteKey("PrefCountryName");
    EXPECT_EQ(win.GetPrefCountryName(), "US");
    EXPECT_EQ(Core::Prefs::GetString("PrefCountryName"), "US");

    Core::PlatformToolIOS ios;
    EXPECT_EQ(ios.getDeviceBrand(), "apple");
    EXPECT_EQ(ios.getUserIDFA(), "");
    struct Os {
        const char* text;
        bool appleIn, att;
    } oses[] = {{"iPhone OS 12.4", false, false}, {"iPhone OS 13.0", true, false}, {"iPhone OS 14.4", true, false},
                {"iPhone OS 14.5", true, true}, {"iPhone OS 15.0.1", true, true}, {"garbage", false, false}};
    for (const auto& o : oses) {
        engine::SystemInfo::SetOperatingSystem(o.text);
        EXPECT_EQ(ios.CanAppleIn(), o.appleIn) << o.text;
        EXPECT_EQ(ios.CanShowATT(), o.att) << o.text;
    }

    Core::PlatformToolOther other;
    EXPECT_EQ(other.getOSName(), "");
    EXPECT_EQ(other.getFreeStorageSpace(), 4294967296LL);
    EXPECT_EQ(other.GetFreeMemory(), 1073741824LL);
    EXPECT_EQ(other.getATTStatus(), -1);
    other.SetHapticsRate(3);
    EXPECT_EQ(other.millisecondInterval, 333);
    other.SetHapticsRate(0);
    EXPECT_EQ(other.millisecondInterval, 0);
    other.copyTextToClipboard("copied");
    EXPECT_EQ(Core::Util::GetSystemPaste(), "copied");
    engine::PlatformFacts::SetRegion("JP", "JPY");
    EXPECT_EQ(other.getCurrency(), "JPY");
    EXPECT_EQ(other.GetPrefCountryName(), "US");  // the stored value wins
}

TEST_F(PlatformToolTest, AndroidFactsComeFromThePlugins) {
    const char* info = "com.zb.device.support.DeviceInfoSupport";
    JavaBridge::ScriptValue(info, "getBrand", std::string("Acme"));
    JavaBridge::ScriptValue(info, "getDeviceVersion", std::string("13"));
    JavaBridge::ScriptValue(info, "getChannelName", std::string("brelto_gp"));
    JavaBridge::ScriptValue(info, "getInstallTime", int64_t{1700000000999});
    JavaBridge::ScriptValue(JavaBridge::kActivityClass, "getCountry", std::string("DE"));
    JavaBridge::ScriptValue(JavaBridge::kActivityClass, "getAvailableMemorySize", int64_t{123});
    Core::AndroidControl::Instance().Init(nullptr);
    PlatformTool* t = PlatformTool::Instance();
    EXPECT_EQ(t->getDeviceBrand(), "Acme");
    EXPECT_EQ(t->getOSVersion(), "13");
    EXPECT_EQ(t->getChannelName(), "brelto_gp");
    EXPECT_EQ(t->getInstallTime(), 1700000000);
    EXPECT_EQ(t->getCountryCode(), "DE");
    EXPECT_EQ(t->GetFreeMemory(), 123);
    EXPECT_EQ(t->getOSName(), "Android");
    EXPECT_EQ(PlatformTool::GetPayExOSName(), "Android");
    // Copied again from the plug-in record on every call.
    Core::AndroidControl::Instance().brand = "Other";
    EXPECT_EQ(t->getDeviceBrand(), "Other");

    JavaBridge::ScriptValue("android.os.Build$VERSION", "SDK_INT", int32_t{29});
    EXPECT_EQ(t->GetAndroidVersion(), "29");
    JavaBridge::ScriptThrow("android.os.Build$VERSION", "SDK_INT", "no such field");
    EXPECT_THROW(t->GetAndroidVersion(), engine::android::AndroidJavaException);
}

TEST_F(PlatformToolTest, PrefsStoreBoolsAsOneAndZero) {
    Core::Prefs::SetInt("k", 2);
    EXPECT_FALSE(Core::Prefs::GetBool("k"));
    EXPECT_FALSE(Core::Prefs::GetBool("k", true));
    Core::Prefs::SetBool("k", true);
    EXPECT_EQ(Core::Prefs::GetInt("k"), 1);
    EXPECT_TRUE(Core::Prefs::GetBool("k"));
    EXPECT_TRUE(Core::Prefs::GetBool("missing", true));
    EXPECT_FALSE(Core::Prefs::GetBool("missing"));
    Core::Prefs::SetBool("k", false);
    EXPECT_EQ(Core::Prefs::GetInt("k", 7), 0);
    EXPECT_EQ(PlatformTool::Instance()->GetPlayerPrefsInt("absent", 5), 5);
}

TEST_F(PlatformToolTest, DebugModeFollowsTheFile) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    EXPECT_EQ(Core::SysConfig::AppDir(), engine::Application::persistentDataPath());
    EXPECT_FALSE(Core::SysConfig::IsDebugMode());
    fs::create_directories(Core::SysConfig::AppDir());
    std::ofstream(Core::SysConfig::DebugFilePath()) << "";
    EXPECT_TRUE(Core::SysConfig::IsDebugMode());  // no restart needed
    EXPECT_EQ(Core::SysConfig::localStreamingAssetsPath(),
              (fs::path(engine::Application::persistentDataPath()) / "assets").string());
    Core::SysConfig::ResetCacheForTests();
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(Core::SysConfig::AppDir(), engine::Application::dataPath() + "/..");
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);  // cached: stays
    EXPECT_EQ(Core::SysConfig::AppDir(), engine::Application::dataPath() + "/..");
}

}  // namespace platform_tool_test
}  // namespace
