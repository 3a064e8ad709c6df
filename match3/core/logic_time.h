#pragma once
// Board size and logic-time conversions, read by every layer of the core. The
// running level (GameLogic) exposes them under its own name as well.

#include <atomic>
#include <cstdint>

#include "runtime/motion/ani_frame.h"

namespace Core {

struct LogicTime {
    // Constants, set once before first use and never changed.
    static inline int32_t Board_Rows = 9;
    static inline int32_t Board_Cols = 12;
    static inline float CellWidth = 0.8f;
    static inline float CellHeight = 0.8f;
    static inline int32_t _taskDelayTime = 16;  // ms of one logic frame
    // Frames per second of view animation; one value shared with the runtime's Bezier helpers.
    static inline std::atomic<int>& TimeToFrameRate = Core::AniFrame::TimeToFrameRate;
    static inline int32_t LogicFrameRate = 1;
    static int32_t TaskDelayTime() { return _taskDelayTime; }

    static float OriFrameToTime(int32_t frames) {
        return static_cast<float>(frames) / static_cast<float>(TimeToFrameRate.load(std::memory_order_relaxed));
    }
    static int32_t TimeToMsTime(float seconds);
    static int32_t TimeToFallMsTime(float seconds);
    static float FrameToTime(int32_t frames);
    static int32_t TimeToFrame(float seconds);
    static int32_t AniTimeToFrame(float seconds);
    static int32_t OriFrameToMsTime(int32_t frames);
};

}  // namespace Core
