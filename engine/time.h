#pragma once
// The virtual clock, advanced only by the frame driver: nothing here reads
// a wall clock. Per frame, with d the real delta handed to the driver:
//   unscaledDeltaTime = d,  deltaTime = min(d, maximumDeltaTime) * timeScale,
//   time += deltaTime,  unscaledTime and realtimeSinceStartup += d.
// Fixed steps of fixedDeltaTime catch up with time before Update; inside a
// fixed step deltaTime reads fixedDeltaTime and time reads fixedTime.

namespace engine {

class FrameDriver;
namespace detail {
class World;
}

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float timeScale() { return timeScale_; }
    // Negative or non-finite values are refused with an error line.
    static void SetTimeScale(float scale);
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    static void SetMaximumDeltaTime(float seconds);  // must be > 0
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float seconds);  // must be > 0

    // Frames begun since start-up; 1 during the first frame.
    static int frameCount() { return frameCount_; }
    static float time();
    static double timeAsDouble();
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float fixedTime() { return static_cast<float>(fixedTime_); }
    static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
    static double realtimeSinceStartupAsDouble() { return realtime_; }
    // Game time since the last scene loaded alone.
    static float timeSinceLevelLoad() { return static_cast<float>(time_ - levelLoadTime_); }
    static bool inFixedTimeStep() { return inFixedTimeStep_; }

private:
    friend class FrameDriver;
    friend class detail::World;
    static void ResetClock();

    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float timeScale_ = 1.0f;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline int frameCount_ = 0;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline double fixedTime_ = 0.0;
    static inline double fixedAccumulator_ = 0.0;
    static inline double realtime_ = 0.0;
    static inline double levelLoadTime_ = 0.0;
    static inline bool inFixedTimeStep_ = false;
};

}  // namespace engine
