/*
 * Reads a whole file in one blocking call and picks the route by path: a path that starts with the
 * streaming-assets folder is requested from the activity by its relative name, while others go to
 * the file reader. Paths and prefix get the same separators first, so a text comparison is enough.
 */
#include "runtime/platform/sync_streaming_assets_loader.h"

#include <algorithm>
#include <filesystem>

#include "engine/application.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"
#include "runtime/platform/engine_main_activity.h"

namespace Core {

namespace {
std::string Slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}
}  // namespace

const std::string& SyncStreamingAssetsLoader::OriginalStreamingAssetsPath() {
    // Built on the first call and kept, so a later change of the engine's folder is not seen here.
    static const std::string path = Slashes(engine::Application::streamingAssetsPath() + "/");
    return path;
}

bool SyncStreamingAssetsLoader::IsOriginalStreamingAssetsPath(const std::string& path) {
    return Slashes(path).rfind(OriginalStreamingAssetsPath(), 0) == 0;
}

std::optional<SyncStreamingAssetsLoader::Bytes> SyncStreamingAssetsLoader::loadStreamingAsset(
    const std::string& absolutePath) {
    std::string path = Slashes(absolutePath);
    engine::LogConsole::Write(engine::LogType::Log, "Stream asset bin:" + path);
    const std::string& prefix = OriginalStreamingAssetsPath();
    if (path.rfind(prefix, 0) != 0) {
        Bytes bytes;
        engine::FileReader::Result read = engine::FileReader::ReadAll(path, bytes);
        if (read) return bytes;
        // A missing file gives nullopt quietly; other failures are logged as well.
        if (!read.missing) engine::LogConsole::Write(engine::LogType::Error, "cannot read " + path + ": " + read.reason);
        return std::nullopt;
    }
    std::string rest = path;
    // Removes each occurrence, not just the leading one: with prefix /a/, the path /a//a/x becomes
    // x. The prefix ends in a slash and so is never empty, which lets the loop end.
    for (size_t pos; (pos = rest.find(prefix)) != std::string::npos;) rest.erase(pos, prefix.size());
    return EngineMainActivity::Instance()->getAssetData(rest);
}

}  // namespace Core
