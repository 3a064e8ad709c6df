#pragma once
// The screen the game draws to, in pixels. Headless a fixed portrait phone
// screen unless the program or a test sets another.

#include <atomic>
#include <mutex>

#include "engine/vector.h"

namespace engine {

enum class ScreenOrientation : int { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

class Screen {
public:
    // The part of the screen not covered by cut-outs and system bars, in
    // pixels; the whole screen unless the platform (or a test) set one.
    static Rect safeArea() {
        std::lock_guard<std::mutex> lock(safeMutex());
        if (safeArea_().width > 0 && safeArea_().height > 0) return safeArea_();
        return {0, 0, static_cast<float>(width()), static_cast<float>(height())};
    }
    // A rectangle without extent goes back to the whole screen.
    static void SetSafeArea(Rect r) {
        std::lock_guard<std::mutex> lock(safeMutex());
        safeArea_() = r;
    }
    // The current orientation; setting it asks the platform for another.
    static ScreenOrientation orientation() { return orientation_.load(); }
    static void SetOrientation(ScreenOrientation o) { orientation_.store(o); }

    static int width() { return width_.load(); }
    static int height() { return height_.load(); }
    static void SetResolution(int w, int h) {
        width_.store(w);
        height_.store(h);
    }

    // Full-screen mode and the orientations automatic rotation may choose.
    static inline std::atomic<bool> fullScreen{true};
    static inline std::atomic<bool> autoRotation{false};
    static inline std::atomic<bool> autorotateToPortrait{true};
    static inline std::atomic<bool> autorotateToPortraitUpsideDown{true};
    static inline std::atomic<bool> autorotateToLandscapeLeft{true};
    static inline std::atomic<bool> autorotateToLandscapeRight{true};

private:
    static std::mutex& safeMutex() {
        static std::mutex m;
        return m;
    }
    static Rect& safeArea_() {
        static Rect r;
        return r;
    }
    static inline std::atomic<ScreenOrientation> orientation_{ScreenOrientation::Portrait};
    static inline std::atomic<int> width_{1080};
    static inline std::atomic<int> height_{1920};
};

}  // namespace engine
