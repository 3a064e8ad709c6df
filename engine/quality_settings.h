#pragma once
// Asset upload budget and background loading priority of the engine's
// loader. Headless nothing uploads; the values are kept for whoever reads them.

namespace engine {

enum class ThreadPriority : int { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class QualitySettings {
public:
    // Megabytes of the ring buffer for asynchronous texture and mesh uploads.
    static int asyncUploadBufferSize() { return bufferSize_; }
    static void SetAsyncUploadBufferSize(int mb) { bufferSize_ = mb; }
    // Milliseconds per frame spent on uploads.
    static int asyncUploadTimeSlice() { return timeSlice_; }
    static void SetAsyncUploadTimeSlice(int ms) { timeSlice_ = ms; }
    static ThreadPriority backgroundLoadingPriority() { return priority_; }
    static void SetBackgroundLoadingPriority(ThreadPriority p) { priority_ = p; }
    static void ResetToDefaults() {
        bufferSize_ = 4;
        timeSlice_ = 2;
        priority_ = ThreadPriority::BelowNormal;
    }

private:
    static inline int bufferSize_ = 4;
    static inline int timeSlice_ = 2;
    static inline ThreadPriority priority_ = ThreadPriority::BelowNormal;
};

}  // namespace engine
