// The level editor's message as it arrives over the socket: JSON carrying a
// level file in Base64. Any text is refused, ignored or leaves bytes for the
// next level, and those bytes are verified by the level reader before use.
// Seeds reach: EditorLevelAccepted

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/log_console.h"
#include "match3/level/level_data.h"
#include "qa/test_game.h"

namespace {
volatile size_t g_accepted;

// Reached only by a message whose level decoded and verified.
[[gnu::noinline]] void EditorLevelAccepted(const LevelData& level) { g_accepted = static_cast<size_t>(level.levelId); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Core::QA::TestGame game{Core::QA::TestGame::Options{}};
    game.socketlevelDataStr.clear();
    if (!game.OnEditorMessage(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    if (game.socketlevelDataStr.empty()) return 0;
    LevelDataLoadResult level = LevelData::TryLoad(game.socketlevelDataStr, "editor level");
    if (level) EditorLevelAccepted(*level.levelData);
    return 0;
}
