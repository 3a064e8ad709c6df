#pragma once
// Where the runtime reads the time of day and the monotonic clock. Logging
// stamps lines with it, so tests install a ManualWallClock to get fixed lines.

#include <atomic>
#include <cstdint>

namespace Global {

class IWallClock {
public:
    virtual ~IWallClock() = default;
    // Milliseconds since 1970-01-01 00:00:00 UTC.
    virtual int64_t UtcNowMs() = 0;
    // Local time minus UTC at the given instant, in milliseconds.
    virtual int64_t LocalOffsetMs(int64_t utcMs) = 0;
    // A steady clock for measuring durations, in nanoseconds.
    virtual int64_t MonotonicNs() = 0;
};

// The operating system's clocks and time zone.
class SystemWallClock final : public IWallClock {
public:
    int64_t UtcNowMs() override;
    int64_t LocalOffsetMs(int64_t utcMs) override;
    int64_t MonotonicNs() override;
};

// A clock that only moves when told to; safe to read from any thread.
class ManualWallClock final : public IWallClock {
public:
    explicit ManualWallClock(int64_t utcMs = 0, int64_t localOffsetMs = 0) : utcMs_(utcMs), offsetMs_(localOffsetMs) {}
    int64_t UtcNowMs() override { return utcMs_.load(); }
    int64_t LocalOffsetMs(int64_t) override { return offsetMs_.load(); }
    int64_t MonotonicNs() override { return monoNs_.load(); }

    void SetUtcMs(int64_t ms) { utcMs_.store(ms); }
    void SetLocalOffsetMs(int64_t ms) { offsetMs_.store(ms); }
    // Moves both the time of day and the monotonic clock.
    void AdvanceNs(int64_t ns) {
        monoNs_.fetch_add(ns);
        utcMs_.fetch_add(ns / 1000000);
    }

private:
    std::atomic<int64_t> utcMs_;
    std::atomic<int64_t> offsetMs_;
    std::atomic<int64_t> monoNs_{0};
};

class WallClock {
public:
    // The installed clock, or the system clock when none is installed.
    static IWallClock& Current();
    // Installs a clock owned by the caller (nullptr: back to the system clock).
    static void Set(IWallClock* clock);
};

// Installs a clock for one scope (tests).
class ScopedWallClock {
public:
    explicit ScopedWallClock(IWallClock& clock) { WallClock::Set(&clock); }
    ~ScopedWallClock() { WallClock::Set(nullptr); }
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;
};

}  // namespace Global
