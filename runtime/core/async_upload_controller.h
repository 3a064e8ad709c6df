#pragma once
// Switches the engine's asset upload budget and background loading priority
// between three modes; the story world raises it while scenes load.

#include <array>

namespace Global {

enum class AsyncUploadMode : int { Low = 0, Mid = 1, High = 2 };

struct AsyncUploadParam {
    int AsyncUploadTimeSlice;   // milliseconds
    int AsyncUploadBufferSize;  // megabytes
};

class AsyncUploadController {
public:
    static constexpr std::array<AsyncUploadParam, 3> Params = {{{2, 4}, {4, 8}, {16, 32}}};

    // Nothing when the mode is already in force (Low at start, with nothing applied).
    static void SwitchMode(AsyncUploadMode mode);
    // The scripts' form: an index 0..2; anything else is not a mode and is ignored.
    static void SwitchMode(int modeIndex);
    static AsyncUploadMode mode() { return _mode; }
    static void ResetForTests() { _mode = AsyncUploadMode::Low; }

private:
    static inline AsyncUploadMode _mode = AsyncUploadMode::Low;
};

}  // namespace Global
