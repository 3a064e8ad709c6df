/*
 * Drives the safe-area provider through a scripted Java bridge and a screen whose size and area
 * the tests set, then checks the adaptation helpers from C++ and from Lua. The provider is created
 * once and kept, so the API level has to be scripted before the first ScreenSafeArea::sInstance
 * call. The fixture resets the provider, the bridge, the resolution and the safe area around each
 * test. It does not reset the orientation or the orientation helper's listeners, so the tests that
 * touch those restore or measure them.
 */
#include "ui/framework/screen_safe_area.h"

#include <gtest/gtest.h>

#include "engine/screen.h"
#include "services/lua/binding/lua_binding.h"
#include "ui/framework/ui_lua_bindings.h"

namespace {
namespace screen_safe_area_test {

using engine::android::JavaBridge;
using engine::android::JavaCall;
using engine::android::JavaInts;
using engine::android::JavaObjectPtr;
using engine::android::AndroidJavaObject;

class SafeAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaBridge::Reset();
        ScreenSafeArea::ResetForTests();
        engine::Screen::SetResolution(1080, 2340);
        engine::Screen::SetSafeArea({});
    }
    void TearDown() override {
        // Drops the provider while the bridge still holds the test's scripts, then clears the
        // bridge.
        ScreenSafeArea::ResetForTests();
        JavaBridge::Reset();
        engine::Screen::SetSafeArea({});
        // Later tests in the same process find 1080 by 1920, not the 2340 height used here.
        engine::Screen::SetResolution(1080, 1920);
    }
    // The plug-in on an Android of that API level, reporting those corners.
    void Device(int api, JavaInts corners) {
        JavaBridge::ScriptValue("com.androidlibrary.device.DeviceAssist", "getSDKVersion", int32_t(api));
        auto assist = AndroidJavaObject::Wrap("com.androidlibrary.screen.safearea.SafeAreaAssist");
        JavaBridge::ScriptValue("com.androidlibrary.screen.safearea.SafeAreaAssist", "sGetInstance", assist);
        // Each call hands over a new Android object.
        JavaBridge::Script("com.androidlibrary.screen.safearea.SafeAreaAssist", "getCurrentDeviceSafeArea",
                           [](const JavaCall&) {
                               return engine::android::JavaValue(
                                   AndroidJavaObject::Wrap("com.androidlibrary.screen.safearea.SafeArea"));
                           });
        // The corners are left, top, right and bottom, not a size: {0, 80, 1080, 2280} is expected
        // back as 1080 by 2200 at y 80, since 2280 - 80 = 2200.
        JavaBridge::ScriptValue("com.androidlibrary.screen.safearea.SafeArea", "getSafeArea", corners);
    }
};

// The engine's area starts at y 50 and the plug-in's at y 80, so the result shows which source
// answered on either side of API level 28.
TEST_F(SafeAreaTest, TheProviderFollowsTheApiLevel) {
    struct Case {
        int api;
        JavaInts corners;
        engine::Rect expected;
        bool pluginAsked;
    } cases[] = {
        {27, {0, 80, 1080, 2280}, {0, 80, 1080, 2200}, true},
        {27, {100, 80, 100, 2280}, {0, 0, 1080, 2340}, true},  // zero width: the whole screen
        {27, {0, 2280, 1080, 80}, {0, 0, 1080, 2340}, true},   // negative height too
        {28, {0, 80, 1080, 2280}, {0, 50, 1080, 2240}, false},
    };
    for (const auto& c : cases) {
        // The framework runs SetUp once per test, not per case. Without this call the provider
        // made for level 27 would also answer the case for 28, and the init calls would add up
        // past two.
        SetUp();
        // Comes after SetUp, which empties the engine's area.
        engine::Screen::SetSafeArea({0, 50, 1080, 2240});
        Device(c.api, c.corners);
        const engine::Rect r = ScreenSafeArea::sInstance()->GetSafeArea();
        EXPECT_EQ(r.x, c.expected.x) << c.api;
        EXPECT_EQ(r.y, c.expected.y) << c.api;
        EXPECT_EQ(r.width, c.expected.width) << c.api;
        EXPECT_EQ(r.height, c.expected.height) << c.api;
        EXPECT_EQ(!JavaBridge::CallsTo("com.androidlibrary.screen.safearea.SafeAreaAssist").empty(), c.pluginAsked);
        if (c.pluginAsked) {
            const auto init = JavaBridge::CallsTo("com.androidlibrary.screen.safearea.SafeAreaAssist", "init");
            // Once when the legacy provider is made, once by the outer Init.
            ASSERT_EQ(init.size(), 2u);
            EXPECT_EQ(engine::android::JavaText(init[1].args[0]), "object:" + std::string(JavaBridge::kActivityClass));
        }
    }
}

// Only the API level is scripted, so the legacy provider gets no plug-in answer and falls back to
// the 1080 by 2340 screen.
TEST_F(SafeAreaTest, NoPluginMeansTheWholeScreenAndSingletonsAreShared) {
    JavaBridge::ScriptValue("com.androidlibrary.device.DeviceAssist", "getSDKVersion", int32_t(26));
    EXPECT_EQ(ScreenSafeArea::sInstance()->GetSafeArea().height, 2340);
    EXPECT_EQ(ScreenSafeArea::sInstance(), ScreenSafeArea::sInstance());
    UISafeZera::sInstance()->Init();
    EXPECT_EQ(UISafeZera::sInstance()->SafeArea().width, 0) << "nothing sets the safe zone";
    UIAdpatition a;
    EXPECT_EQ(a.targetWidth(), 1920);
    EXPECT_EQ(a.targetHeight(), 1080);
    int calls = 0;
    UIScreenOrientation::sInstance()->ChangeOrientation(engine::ScreenOrientation::LandscapeLeft,
                                                        [&](auto, auto) { ++calls; });
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    // An absolute count on a shared helper: it holds only while nothing earlier in the process has
    // registered a listener.
    EXPECT_EQ(UIScreenOrientation::sInstance()->listenerCount(), 1u);
    EXPECT_EQ(calls, 0);
    // The fixture leaves the orientation alone, so the test puts it back itself.
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
}

// The scripts read the safe area (an API-28 device: the engine's area), the
// design size and the zone, and turn the screen through the orientation helper.
TEST_F(SafeAreaTest, TheScriptsReachTheSafeAreaTheDesignSizeAndTheOrientation) {
    engine::Screen::SetSafeArea({0, 50, 1080, 2240});
    Device(28, {0, 80, 1080, 2280});
    Lua::Env lua;
    ui::InstallUIBindings(lua);
    // The helper may have been made by an earlier test, so its stored orientation is read here,
    // not assumed.
    const int captured = static_cast<int>(UIScreenOrientation::sInstance()->CurrentOrientation());
    // A baseline, because listeners from earlier tests stay registered.
    const size_t listeners = UIScreenOrientation::sInstance()->listenerCount();
    // Lua counts from 1, so area[2] is y, area[4] the height and zone.SafeArea[3] the width.
    // Orientation 3 is expected to arrive as LandscapeLeft.
    const auto r = lua.DoString(R"(
        local area = CS.ScreenSafeArea.sInstance:GetSafeArea()
        local design = CS.UIAdpatition.new()
        local zone = CS.UISafeZera.sInstance
        zone:Init()
        local o = CS.UIScreenOrientation.sInstance
        o:ChangeOrientation(3, nil)
        return area[2], area[4], design.targetWidth, design.targetHeight, zone.SafeArea[3], o.CurrentOrientation
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsNumber(), 50);
    EXPECT_EQ(r[1].AsNumber(), 2240);
    EXPECT_EQ(r[2].AsInteger(), 1920);
    EXPECT_EQ(r[3].AsInteger(), 1080);
    EXPECT_EQ(r[4].AsNumber(), 0) << "nothing sets the safe zone";
    EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(r[5].AsInteger(), captured) << "the orientation the helper was made in, not the screen's";
    EXPECT_EQ(UIScreenOrientation::sInstance()->listenerCount(), listeners) << "no callback, no listener";
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
}

}  // namespace screen_safe_area_test
}  // namespace
