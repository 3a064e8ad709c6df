/*
 * Supplies the part of the screen that is free for UI, as reported by the Android device, and
 * passes orientation changes on to the engine. AndroidScreenSafeArea picks an implementation by
 * SDK version and forwards to it; ScreenSafeArea holds the one shared instance, created under a
 * lock on first use. The legacy implementation talks to a Java helper object that Init must fetch
 * before real values are available.
 */
#include "ui/framework/screen_safe_area.h"

#include "runtime/core/tool_singleton.h"

using engine::android::AndroidJavaClass;
using engine::android::JavaBridge;
using engine::android::JavaInts;
using engine::android::JavaObjectPtr;

namespace {
constexpr const char* kDeviceAssist = "com.androidlibrary.device.DeviceAssist";
constexpr const char* kSafeAreaAssist = "com.androidlibrary.screen.safearea.SafeAreaAssist";
}  // namespace

void AndroidLegacyScreenSafeArea::Init() {
    // Init can run more than once, so the Java object from an earlier run is released first.
    if (_joSafeArea) _joSafeArea->Dispose();
    _joSafeArea = nullptr;
    auto cls = AndroidJavaClass::Create(kSafeAreaAssist);
    JavaObjectPtr assist = cls->CallStatic<JavaObjectPtr>("sGetInstance");
    if (assist) {
        assist->Call("init", JavaBridge::CurrentActivity());
        _joSafeArea = assist->Call<JavaObjectPtr>("getCurrentDeviceSafeArea");
    }
    _safeArea = {};
}

engine::Rect AndroidLegacyScreenSafeArea::GetSafeArea() {
    if (_joSafeArea) {
        const JavaInts v = _joSafeArea->Call<JavaInts>("getSafeArea");
        if (v.size() >= 4) {
            // The four numbers are two corners, while Rect wants a size: 0, 80, 1080, 2340 becomes
            // 1080 by 2260 at (0, 80).
            _safeArea = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2] - v[0]),
                         static_cast<float>(v[3] - v[1])};
            // A width or height of zero or below is no safe area.
            if (_safeArea.width > 0 && _safeArea.height > 0) return _safeArea;
        }
    }
    // The whole screen is the answer when there is no Java object, too few numbers or an empty
    // area.
    return {0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

void AndroidLegacyScreenSafeArea::Dispose() {
    if (_joSafeArea) _joSafeArea->Dispose();
    _joSafeArea = nullptr;
}

AndroidScreenSafeArea::AndroidScreenSafeArea() {
    _androidSDKVer = AndroidJavaClass::Create(kDeviceAssist)->CallStatic<int>("getSDKVersion");
    if (_androidSDKVer >= cAndroidPSDKVersion)
        _androidSafeArea = std::make_unique<AndroidPScreenSafeArea>();
    else
        _androidSafeArea = std::make_unique<AndroidLegacyScreenSafeArea>();
    Init();
}

void AndroidScreenSafeArea::Init() {
    if (_androidSafeArea) _androidSafeArea->Init();
}

engine::Rect AndroidScreenSafeArea::GetSafeArea() {
    // After Dispose this gives an empty rectangle, not the whole screen.
    return _androidSafeArea ? _androidSafeArea->GetSafeArea() : engine::Rect{};
}

void AndroidScreenSafeArea::Dispose() {
    if (_androidSafeArea) _androidSafeArea->Dispose();
    _androidSafeArea.reset();
}

// The lock covers creation only; the returned pointer stays owned here and is valid until
// ResetForTests.
IScreenSafeArea* ScreenSafeArea::sInstance() {
    std::lock_guard<std::mutex> lock(_sSyncObject);
    if (!_scrSafeArea) _scrSafeArea = std::make_unique<AndroidScreenSafeArea>();
    return _scrSafeArea.get();
}

void ScreenSafeArea::ResetForTests() {
    std::lock_guard<std::mutex> lock(_sSyncObject);
    if (_scrSafeArea) _scrSafeArea->Dispose();
    _scrSafeArea.reset();
}

UIScreenOrientation* UIScreenOrientation::sInstance() { return Code::Tool::Singleton<UIScreenOrientation>::Instance(); }

void UIScreenOrientation::ChangeOrientation(engine::ScreenOrientation newOrientation, OrientationChangeDelegate finish) {
    // Stored before the orientation is set, so finish is already in the list if the change is
    // reported during that call.
    if (finish) _onOrientationChagned.push_back(std::move(finish));
    engine::Screen::SetOrientation(newOrientation);
}

UISafeZera* UISafeZera::sInstance() { return Code::Tool::Singleton<UISafeZera>::Instance(); }

void UISafeZera::Init() {
    // On first use the constructor has already run Init, so it runs twice; the legacy version
    // allows for that.
    ScreenSafeArea::sInstance()->Init();
    UIScreenOrientation::sInstance();
}

void UIAdpatition::Init() { UIScreenOrientation::sInstance(); }
