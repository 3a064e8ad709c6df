// Arbitrary bytes as hit tables and engine config tables: they are verified
// before they are read, so nothing here may crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "match3/board/hit_manager.h"
#include "match3/config/match_game_core_config.h"
#include "match3/bridge/match3_config_bridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Core;
    std::vector<uint8_t> bytes(data, data + size);
    Match3ConfigBridge::SetReadConfig([&](std::string_view) -> std::optional<Match3ConfigBridge::Bytes> {
        return bytes;
    });
    HitSystem::HitManager::ResetForTest();
    HitSystem::HitManager::LoadTable(std::nullopt);
    HitSystem::HitManager::ReadTable();

    MatchGameCoreConfig::ResetForTest();
    MatchGameCoreConfig::LoadMatchGameCore();
    MatchGameCoreConfig::InitGameConfig(1, size % 2 == 0, size > 3 ? std::string(reinterpret_cast<const char*>(data), 3) : "");
    Match3ConfigBridge::SetReadConfig(nullptr);
    return 0;
}
