// Table bytes from outside as hit tables and engine config tables. The first
// byte picks the table the rest of the input stands for; every other table is
// a small valid one, so accepted bytes go on into the readers. Tables are
// verified before they are read, so nothing here may crash.
// Seeds reach: GameConfig::Init AcceptedHitTable AcceptedCoreTable

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "match3/config/five_five_ring_map_table_generated.h"
#include "match3/config/game_config.h"
#include "match3/config/game_config_table_generated.h"
#include "match3/config/hit_infos_table_generated.h"
#include "match3/board/hit_manager.h"
#include "match3/config/item_hit_datas_table_generated.h"
#include "match3/config/match_game_core_config.h"
#include "match3/config/ring_map_table_generated.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"

namespace {

using namespace Core;
using Tables = std::map<std::string, std::vector<uint8_t>, std::less<>>;

std::vector<uint8_t> Finished(flatbuffers::FlatBufferBuilder& fbb) {
    return {fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize()};
}

// One table of each kind with one small row, as the content would carry.
const Tables& ValidTables() {
    static const Tables tables = [] {
        Tables t;
        {
            flatbuffers::FlatBufferBuilder fbb;
            auto row = ::HitSystem::CreateHitInfos(fbb, 1, 10, 1, 1, 5, false, 1, fbb.CreateVector(std::vector<int32_t>{2}));
            fbb.Finish(::HitSystem::CreateHitInfosTable(fbb, fbb.CreateVector(std::vector{row})));
            t[std::string(Core::HitSystem::HitManager::HitInfosName)] = Finished(fbb);
        }
        {
            flatbuffers::FlatBufferBuilder fbb;
            auto in = fbb.CreateVector(std::vector<int32_t>{1005});
            auto row = ::HitSystem::CreateItemHitDatas(fbb, 40001, 4, 1, true, true, 0, false, 0, 0, 0, in);
            fbb.Finish(::HitSystem::CreateItemHitDatasTable(fbb, fbb.CreateVector(std::vector{row})));
            t[std::string(Core::HitSystem::HitManager::ItemHitDatasName)] = Finished(fbb);
        }
        flatbuffers::FlatBufferBuilder ring;
        {
            auto r = MatchGameCore::CreateRing(ring, 1, ring.CreateVector(std::vector<int16_t>{1, 2}));
            auto rings = ring.CreateVector(std::vector{r});
            auto data = MatchGameCore::CreateKeyFrameData(ring, 1, 0.0f, 0.1f, 0.05f);
            auto frame = MatchGameCore::CreateKeyFrame(ring, 1, ring.CreateVector(std::vector{data}));
            ring.Finish(MatchGameCore::CreateRingMapTable(ring, rings, rings, ring.CreateVector(std::vector{frame})));
        }
        flatbuffers::FlatBufferBuilder five;
        {
            auto pos = MatchGameCore::CreateFiveFivePosition(five, 1, -1);
            auto r = MatchGameCore::CreateFiveFiveRing(five, 3, five.CreateVector(std::vector{pos}));
            auto rings = five.CreateVector(std::vector{r});
            five.Finish(MatchGameCore::CreateFiveFiveRingMapTable(five, rings, rings));
        }
        flatbuffers::FlatBufferBuilder game;
        {
            MatchGameCore::GameConfigTableBuilder b(game);
            b.add_FallActionFrames1(0.1f);
            b.add_Lod1(4);
            game.Finish(b.Finish());
        }
        for (int i = 0; i < MatchGameCoreConfig::TableCount; ++i) {
            std::vector<uint8_t> bytes = i == MatchGameCoreConfig::FiveFiveRingMap ? Finished(five)
                                         : i == MatchGameCoreConfig::GameConfigName ? Finished(game)
                                                                                    : Finished(ring);
            t[std::string(MatchGameCoreConfig::Folder) + std::string(MatchGameCoreConfig::TableNames[i])] = bytes;
        }
        return t;
    }();
    return tables;
}

// Reached only when the fuzzed table itself was accepted: the reach check of
// the seeds looks for these.
[[gnu::noinline]] void AcceptedHitTable() {
    for (int32_t id = 0; id < 4; ++id) (void)Core::HitSystem::HitManager::getHitInfo(id);
    (void)Core::HitSystem::HitManager::getItemHitData(40001, 1);
}
[[gnu::noinline]] void AcceptedCoreTable() { (void)GameConfig::FallActionFrames(0); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Match3LogBridge::SetLogError([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Tables tables = ValidTables();
    auto picked = tables.begin();
    std::advance(picked, data[0] % tables.size());
    picked->second.assign(data + 1, data + size);

    Match3ConfigBridge::SetReadConfig([&](std::string_view name) -> std::optional<Match3ConfigBridge::Bytes> {
        auto it = tables.find(name);
        if (it == tables.end()) return std::nullopt;
        return it->second;
    });
    Match3ConfigBridge::SetExistEntryAddress([&](std::string_view name) { return tables.count(name) != 0; });

    Core::HitSystem::HitManager::ResetForTest();
    Core::HitSystem::HitManager::LoadTable(std::nullopt);
    const bool hitTable = picked->first.rfind("HitSystem/", 0) == 0;
    if (Core::HitSystem::HitManager::ReadTable() && hitTable) AcceptedHitTable();

    MatchGameCoreConfig::ResetForTest();
    GameConfig::ResetForTest();
    MatchGameCoreConfig::LoadMatchGameCore();
    // The test table is never parsed, so any bytes pass there.
    const bool coreTable = !hitTable && !picked->first.ends_with("/GameConfigTest");
    if (MatchGameCoreConfig::InitGameConfig(1, false, "") && coreTable) AcceptedCoreTable();

    Match3ConfigBridge::SetReadConfig(nullptr);
    Match3ConfigBridge::SetExistEntryAddress(nullptr);
    return 0;
}
