// Level JSON as an author hands it to the level tool: any text converts to a
// level file or fails with an error, and a converted level either loads and
// passes the board checks or names what it lacks.
// Seeds reach: JsonLevelAccepted

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log_console.h"
#include "match3/level/level_data.h"
#include "match3/level/level_data_json.h"

namespace {
volatile size_t g_accepted;

// Reached only by a level that converted, loaded and fits the board.
[[gnu::noinline]] void JsonLevelAccepted(const LevelData& d) { g_accepted = static_cast<size_t>(d.levelId); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!LevelDataJson::ToBinary(json, bytes, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    LevelDataLoadResult level = LevelData::TryLoad(bytes, "fuzz");
    if (!level) return 0;
    error.clear();
    if (LevelDataJson::CheckForBoard(*level.levelData, error)) {
        JsonLevelAccepted(*level.levelData);
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
