#pragma once
// The screen's safe area on Android, from a provider chosen by the Android
// version (9 and later: the engine's; before: the app's plug-in through the
// Android bridge), and three small singletons for screen adaptation: the
// orientation, a safe-zone holder and the layout's reference resolution.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/android_java.h"
#include "engine/screen.h"
#include "engine/vector.h"

class IScreenSafeArea {
public:
    virtual ~IScreenSafeArea() = default;
    virtual void Init() = 0;
    virtual engine::Rect GetSafeArea() = 0;
    virtual void Dispose() = 0;
};

class DefaultScreenSafeArea final : public IScreenSafeArea {
public:
    void Init() override {}
    engine::Rect GetSafeArea() override { return engine::Screen::safeArea(); }
    void Dispose() override {}
};

// Android 9 and later.
class AndroidPScreenSafeArea final : public IScreenSafeArea {
public:
    void Init() override {}
    engine::Rect GetSafeArea() override { return engine::Screen::safeArea(); }
    void Dispose() override {}
};

// Before Android 9: the plug-in's "SafeAreaAssist". An answer without extent
// (or no answer) is the whole screen.
class AndroidLegacyScreenSafeArea final : public IScreenSafeArea {
public:
    AndroidLegacyScreenSafeArea() { Init(); }
    void Init() override;
    engine::Rect GetSafeArea() override;
    void Dispose() override;

private:
    engine::android::JavaObjectPtr _joSafeArea;
    engine::Rect _safeArea{};
};

class AndroidScreenSafeArea final : public IScreenSafeArea {
public:
    static constexpr int cAndroidPSDKVersion = 28;
    AndroidScreenSafeArea();
    void Init() override;
    engine::Rect GetSafeArea() override;
    void Dispose() override;
    int androidSDKVer() const { return _androidSDKVer; }

private:
    int _androidSDKVer = 0;
    std::unique_ptr<IScreenSafeArea> _androidSafeArea;
};

class ScreenSafeArea {
public:
    // The provider, created once under the lock.
    static IScreenSafeArea* sInstance();
    // Disposes and forgets the provider (tests).
    static void ResetForTests();

private:
    static inline std::unique_ptr<IScreenSafeArea> _scrSafeArea;
    static inline std::mutex _sSyncObject;
};

class UIScreenOrientation {
public:
    using OrientationChangeDelegate = std::function<void(engine::ScreenOrientation oldO, engine::ScreenOrientation newO)>;
    UIScreenOrientation() : _currOrientation(engine::Screen::orientation()) {}
    static UIScreenOrientation* sInstance();
    // The orientation when the object was made (not updated).
    engine::ScreenOrientation CurrentOrientation() const { return _currOrientation; }
    int width() const { return engine::Screen::width(); }
    int height() const { return engine::Screen::height(); }
    void ChangeOrientation(engine::ScreenOrientation newOrientation, OrientationChangeDelegate finish);
    void Init() {}
    void Dispose() {}
    size_t listenerCount() const { return _onOrientationChagned.size(); }

private:
    engine::ScreenOrientation _currOrientation;
    std::vector<OrientationChangeDelegate> _onOrientationChagned;
};

class UISafeZera {
public:
    static UISafeZera* sInstance();
    void Init();
    engine::Rect SafeArea() const { return _uiSafeRect; }
    void Dispose() {}

private:
    engine::Rect _uiSafeRect{};
};

class UIAdpatition {
public:
    void Init();
    int targetWidth() const { return _targetWidth; }
    void setTargetWidth(int v) { _targetWidth = v; }
    int targetHeight() const { return _targetHeight; }
    void setTargetHeight(int v) { _targetHeight = v; }
    void Dispose() {}

private:
    int _targetWidth = 1920;
    int _targetHeight = 1080;
};
