#pragma once
// A stopwatch log of the scene's stream loading, written as one text file
// under the user's data folder. The scene records into it only in builds
// made with DEBUG_PERFORMANCE; elsewhere the object exists and stays empty.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storyworld/loading/task_auto_slicing.h"

#ifdef DEBUG_PERFORMANCE
#define TESSILY_SCENE_LOAD_WATCH(call) call
#else
#define TESSILY_SCENE_LOAD_WATCH(call) \
    do {                               \
    } while (false)
#endif

namespace storyworld {

class SceneLoadSteamWatch {
public:
    static constexpr const char* ProfilerConditional = "DEBUG_PERFORMANCE";
    // The local date and time in its default text form ("12/31/2026 08:14:55").
    using Clock = std::function<std::string()>;

    SceneLoadSteamWatch();
    // Tests give their own stopwatch and date.
    SceneLoadSteamWatch(std::unique_ptr<ISliceStopwatch> stopwatch, Clock now);

    void Begin();
    void Watch(const std::string& log);
    // Writes the lines, each ending in a line break, and starts afresh; the
    // file's path, or empty when it could not be written (logged).
    std::string End();
    const std::vector<std::string>& Lines() const { return _streamLoadLogs; }

private:
    std::vector<std::string> _streamLoadLogs;
    std::unique_ptr<ISliceStopwatch> _stopwatch;
    Clock _now;
};

}  // namespace storyworld
