#pragma once
// The screen the game draws to, in pixels. Headless a fixed portrait phone
// screen unless the program or a test sets another.

#include <atomic>

namespace engine {

class Screen {
public:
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
    static inline std::atomic<int> width_{1080};
    static inline std::atomic<int> height_{1920};
};

}  // namespace engine
