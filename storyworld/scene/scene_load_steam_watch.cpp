/*
 * Collects timed lines in memory and writes them out in one go. Begin restarts the stopwatch,
 * Watch appends a line with the time elapsed since then, and End joins the lines, stops the
 * stopwatch and writes the file. Call Begin again before the next round, because End leaves the
 * stopwatch stopped.
 */
#include "storyworld/scene/scene_load_steam_watch.h"

#include <ctime>
#include <filesystem>

#include "data/storage/user_data_folder.h"
#include "engine/atomic_file_writer.h"
#include "runtime/logging/debug.h"

namespace storyworld {

namespace {

std::string SteamWatchLocalNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

}  // namespace

SceneLoadSteamWatch::SceneLoadSteamWatch()
    : SceneLoadSteamWatch(std::make_unique<SteadySliceStopwatch>(), SteamWatchLocalNow) {}

SceneLoadSteamWatch::SceneLoadSteamWatch(std::unique_ptr<ISliceStopwatch> stopwatch, Clock now)
    : _stopwatch(std::move(stopwatch)), _now(std::move(now)) {}

void SceneLoadSteamWatch::Begin() { _stopwatch->Restart(); }

void SceneLoadSteamWatch::Watch(const std::string& log) {
    // The cast drops the fraction instead of rounding, so 12.7 is logged as 12.
    const auto ms = static_cast<int64_t>(_stopwatch->ElapsedMilliseconds());
    _streamLoadLogs.push_back(log + ",t = " + std::to_string(ms) + " ms");
}

std::string SceneLoadSteamWatch::End() {
    std::string text;
    for (const std::string& l : _streamLoadLogs) text += l + "\n";
    _stopwatch->Stop();
    // Cleared before the write, so a failed write does not carry its lines into the next log.
    _streamLoadLogs.clear();
    std::string stamp = _now ? _now() : std::string();
    // A slash would split the file name into folders; "12/31/2026 08:14:55" becomes
    // "12_31_2026_08_14_55".
    for (char& c : stamp)
        if (c == '/' || c == ' ' || c == ':') c = '_';
    const std::filesystem::path folder = std::filesystem::path(storage::UserDataFolder::Get()) / "StreamLoadWatch";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / ("streamloadLog_" + stamp + ".txt")).string();
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(path, text, &error)) {
        Debug::LogError("stream load watch: " + error);
        return {};
    }
    return path;
}

}  // namespace storyworld
