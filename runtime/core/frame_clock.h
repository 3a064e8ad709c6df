#pragma once
// The frame time the runtime services read: the engine's virtual clock once
// it is hooked on, a ManualFrameClock in tests and headless hosts.

#include <atomic>
#include <cstdint>

namespace Global {

class IFrameClock {
public:
    virtual ~IFrameClock() = default;
    // Scaled frame delta, already capped by the engine at maximumDeltaTime.
    virtual float deltaTime() const = 0;
    // Frame delta without time scale and without the cap.
    virtual float unscaledDeltaTime() const = 0;
    virtual float maximumDeltaTime() const = 0;
    virtual float timeScale() const = 0;
    // Scaled seconds since start-up.
    virtual float time() const = 0;
    virtual double realtimeSinceStartup() const = 0;
    virtual int64_t frameCount() const = 0;
};

// A clock that moves one frame at a time when told to. Readable from any thread.
class ManualFrameClock final : public IFrameClock {
public:
    float deltaTime() const override { return delta_.load(); }
    float unscaledDeltaTime() const override { return unscaled_.load(); }
    float maximumDeltaTime() const override { return maxDelta_.load(); }
    float timeScale() const override { return scale_.load(); }
    float time() const override { return time_.load(); }
    double realtimeSinceStartup() const override { return realtime_.load(); }
    int64_t frameCount() const override { return frames_.load(); }

    void SetTimeScale(float s) { scale_.store(s); }
    void SetMaximumDeltaTime(float m) { maxDelta_.store(m); }
    // Starts a new frame that took `unscaledSeconds` of real time.
    void Advance(float unscaledSeconds) {
        float capped = unscaledSeconds < maxDelta_.load() ? unscaledSeconds : maxDelta_.load();
        float d = capped * scale_.load();
        unscaled_.store(unscaledSeconds);
        delta_.store(d);
        time_.store(time_.load() + d);
        realtime_.store(realtime_.load() + unscaledSeconds);
        frames_.fetch_add(1);
    }

private:
    std::atomic<float> delta_{0};
    std::atomic<float> unscaled_{0};
    std::atomic<float> maxDelta_{0.3333333f};
    std::atomic<float> scale_{1};
    std::atomic<float> time_{0};
    std::atomic<double> realtime_{0};
    std::atomic<int64_t> frames_{0};
};

class FrameClock {
public:
    // The installed clock, or a process-wide ManualFrameClock when none is installed.
    static IFrameClock& Current();
    static ManualFrameClock& Default();
    // Installs a clock owned by the caller (nullptr: back to the default one).
    static void Set(IFrameClock* clock);
};

class ScopedFrameClock {
public:
    explicit ScopedFrameClock(IFrameClock& clock) { FrameClock::Set(&clock); }
    ~ScopedFrameClock() { FrameClock::Set(nullptr); }
    ScopedFrameClock(const ScopedFrameClock&) = delete;
    ScopedFrameClock& operator=(const ScopedFrameClock&) = delete;
};

}  // namespace Global
