// Arbitrary bytes as one of the configuration tables the core reads before a
// level: the first byte picks the table, the rest are its bytes, and every
// other table is a small valid one, so a mutated table reaches the build it
// feeds. Tables are verified before they are read: nothing here may crash.
// Seeds reach: AcceptedHitTable AcceptedIncomeTable AcceptedCoreTable

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "match3/board/hit_manager.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/collection_income_config.h"
#include "match3/config/effect_hit_position_config.h"
#include "match3/config/five_five_ring_map_table_generated.h"
#include "match3/config/game_config.h"
#include "match3/config/game_config_table_generated.h"
#include "match3/config/hit_infos_table_generated.h"
#include "match3/config/income_table_generated.h"
#include "match3/config/item_hit_datas_table_generated.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/config/match_game_core_config.h"
#include "match3/config/pre_load_config_data.h"
#include "match3/config/pre_load_config_table_generated.h"
#include "match3/config/ring_map_table_generated.h"
#include "match3/config/un_income_table_generated.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the finished bytes out of the builder, since the builder owns its buffer and dies when
// the calling function returns. Call it after Finish: GetBufferPointer asserts that the buffer is
// finished.
template <class Builder>
Bytes done(Builder& b) {
    return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

Bytes ringMap() {
    flatbuffers::FlatBufferBuilder b;
    // The inner vector is a function argument, so it is complete before CreateRing starts its
    // table. FlatBuffers doesn't allow a vector or string to be created while a table is open.
    std::vector<flatbuffers::Offset<MatchGameCore::Ring>> rings{
        MatchGameCore::CreateRing(b, 1, b.CreateVector(std::vector<int16_t>{0, 8, 224}))};
    auto r = b.CreateVector(rings);
    std::vector<flatbuffers::Offset<MatchGameCore::KeyFrameData>> datas{MatchGameCore::CreateKeyFrameData(b, 1, 0, 0.1f, 1)};
    // The 8 here is the same number the entry point later passes to GetForceAnim, so keep the two
    // equal if either changes.
    std::vector<flatbuffers::Offset<MatchGameCore::KeyFrame>> frames{MatchGameCore::CreateKeyFrame(b, 8, b.CreateVector(datas))};
    auto f = b.CreateVector(frames);
    // One vector offset r fills two fields. Both then read the same stored rings, which is legal
    // because offsets may share a target.
    b.Finish(MatchGameCore::CreateRingMapTable(b, r, r, f));
    return done(b);
}

// Needs its own builder because its rows use a different schema from the ring map, which stands in
// for the other core tables apart from the game config.
Bytes fiveFiveMap() {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<MatchGameCore::FiveFivePosition>> pos{MatchGameCore::CreateFiveFivePosition(b, 3, -8)};
    std::vector<flatbuffers::Offset<MatchGameCore::FiveFiveRing>> rings{
        MatchGameCore::CreateFiveFiveRing(b, 1, b.CreateVector(pos))};
    auto r = b.CreateVector(rings);
    b.Finish(MatchGameCore::CreateFiveFiveRingMapTable(b, r, r));
    return done(b);
}

// Uses the field-by-field builder so that just two fields are written; the rest stay absent and
// read as their schema defaults. The table builder must finish before the buffer does.
Bytes gameConfig() {
    flatbuffers::FlatBufferBuilder b;
    MatchGameCore::GameConfigTableBuilder t(b);
    t.add_FallActionFrames1(0.1f);
    t.add_Lod1(2);
    b.Finish(t.Finish());
    return done(b);
}

// The row's id 40001 and its list entry 1005 are the keys AcceptedHitTable asks for. 1005 is also
// the id of the row in hitInfos, so the two valid tables agree with each other.
Bytes itemHitDatas() {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::ItemHitDatas>> rows{::HitSystem::CreateItemHitDatas(
        b, 40001, 0, 1, true, true, 1, false, 0, 0, 0, b.CreateVector(std::vector<int32_t>{1005}))};
    b.Finish(::HitSystem::CreateItemHitDatasTable(b, b.CreateVector(rows)));
    return done(b);
}

Bytes hitInfos() {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::HitInfos>> rows{::HitSystem::CreateHitInfos(b, 1005, 1, 1, 1, 1)};
    b.Finish(::HitSystem::CreateHitInfosTable(b, b.CreateVector(rows)));
    return done(b);
}

// The row is named "Bomb" to go with the ItemType::Bomb lookup in AcceptedIncomeTable. The string
// and the vector may be created in either order, but both are complete before CreateIncome opens
// its table.
Bytes income() {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::Income>> rows{
        ::HitSystem::CreateIncome(b, 1, b.CreateString("Bomb"), b.CreateVector(std::vector<int64_t>{3, 2, 1}))};
    b.Finish(::HitSystem::CreateIncomeTable(b, b.CreateVector(rows)));
    return done(b);
}

Bytes unIncome() {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<::HitSystem::UnIncome>> rows{
        ::HitSystem::CreateUnIncome(b, 1, b.CreateString("Rope_NoTarget"), 4)};
    b.Finish(::HitSystem::CreateUnIncomeTable(b, b.CreateVector(rows)));
    return done(b);
}

// The single vector v, holding just 1, is shared by the nested element table and the outer one.
// The nested table must be created before the outer table that stores its offset.
Bytes preLoad() {
    flatbuffers::FlatBufferBuilder b;
    auto v = b.CreateVector(std::vector<int32_t>{1});
    auto common = LevelDataViewConfig::CreatePreLoadElementTable(b, 0, v, v, v, v, v);
    b.Finish(LevelDataViewConfig::CreatePreLoadConfigTable(b, v, 0, common));
    return done(b);
}

// The table names, in selector order.
const std::vector<std::string>& names() {
    // The position in this list is the meaning of an input's first byte, so reordering it or
    // inserting a name changes which table the stored seeds mutate. The five fixed names take
    // indexes 0 to 4 and the core tables follow from 5. The static is filled on the first call and
    // reused.
    static const std::vector<std::string> n = [] {
        std::vector<std::string> v{"HitSystem/ItemHitDatas", "HitSystem/HitInfos", "HitSystem/Income",
                                   "HitSystem/UnIncome", "InLevelViewConfig/PreLoadConfig"};
        for (auto t : Core::MatchGameCoreConfig::TableNames)
            v.push_back(std::string(Core::MatchGameCoreConfig::Folder) + std::string(t));
        return v;
    }();
    return n;
}

// Supplies valid bytes for the names in names(), so replacing one entry leaves the others
// readable. A table added to the selector list needs its valid bytes here too.
std::map<std::string, Bytes> validTables() {
    std::map<std::string, Bytes> t{{"HitSystem/ItemHitDatas", itemHitDatas()}, {"HitSystem/HitInfos", hitInfos()},
                                   {"HitSystem/Income", income()},           {"HitSystem/UnIncome", unIncome()},
                                   {"InLevelViewConfig/PreLoadConfig", preLoad()}};
    // Starts the core names off with ring-map bytes, which saves a builder function for those that
    // share that schema.
    for (auto n : Core::MatchGameCoreConfig::TableNames)
        t[std::string(Core::MatchGameCoreConfig::Folder) + std::string(n)] = ringMap();
    // These assignments must follow the loop, which would otherwise put ring-map bytes back under
    // any key they share with it.
    t["MatchGameCore/FiveFiveRingMap"] = fiveFiveMap();
    t["MatchGameCore/GameConfig"] = gameConfig();
    return t;
}

// Reached only when the tables were accepted: the reach check of the seeds
// looks for these.
[[gnu::noinline]] void AcceptedHitTable() {
    (void)Core::HitManager::getItemHitData(40001, 2);
    (void)Core::HitManager::getHitInfo(1005);
}
[[gnu::noinline]] void AcceptedIncomeTable() {
    (void)Core::CollectionIncomeConfig::GetIncomeByConfig(Core::ItemType::Bomb, false, false);
}
[[gnu::noinline]] void AcceptedCoreTable() { (void)Core::GameConfig::FallActionFrames(3); }

}  // namespace

// Runs one input from start to end: install the table source, load and read each consumer, then
// remove the source. The fuzzer calls it many times in one process, so nothing may carry over from
// one input to the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Core;
    // An empty input has no selector byte, so data[0] could not be read.
    if (size == 0) return 0;
    // The valid set is built once and copied for each input. Mutating the copy keeps the original
    // intact for the next call.
    static const std::map<std::string, Bytes> valid = validTables();
    std::map<std::string, Bytes> tables = valid;
    // The bytes {2, 170, 187} replace HitSystem/Income, which is index 2, with the two bytes 170
    // and 187. An input of one byte gives an empty table, since both ends of the range are then
    // equal.
    tables[names()[data[0] % names().size()]] = Bytes(data + 1, data + size);

    // The callback holds a reference to the local map and hands out a copy of the entry. A name
    // that isn't in the map is reported as missing with nullopt instead of as an empty table.
    Match3ConfigBridge::SetReadConfig([&](std::string_view name) -> std::optional<Match3ConfigBridge::Bytes> {
        auto it = tables.find(std::string(name));
        if (it == tables.end()) return std::nullopt;
        return it->second;
    });
    // Answers from the same map as the reader above, so a name reported as existing can also be
    // read.
    Match3ConfigBridge::SetExistEntryAddress([&](std::string_view name) { return tables.count(std::string(name)) != 0; });
    Match3LogBridge::SetLogError([](std::string_view) {});

    // The hit manager is used through static calls, so it is reset before loading to drop what an
    // earlier input may have left. The lookups run after ReadTable has accepted the data.
    HitManager::ResetForTest();
    HitManager::LoadTable(std::nullopt);
    if (HitManager::ReadTable()) AcceptedHitTable();

    CollectionIncomeConfig::ResetForTest();
    CollectionIncomeConfig::LoadTable();
    if (CollectionIncomeConfig::ReadTable()) AcceptedIncomeTable();

    // These objects are local, so they start fresh without a reset. The common item must be
    // initialized from the loaded data before the level item takes both.
    PreLoadConfigData preload;
    if (preload.LoadData()) {
        PreLoadDataCommonItem common;
        common.Init(preload);
        PreLoadDataItem level;
        level.Items2ViewQueue(preload, common, {{1, 2}});
    }

    // Same order as above: reset, load, then build. The maps below are walked only when
    // InitGameConfig reports success.
    MatchGameCoreConfig::ResetForTest();
    MatchGameCoreConfig::LoadMatchGameCore();
    if (MatchGameCoreConfig::InitGameConfig(1, false, "")) {
        // Everything built is safe to walk as the effects do.
        using E = EffectHitPositionConfig;
        // Goes through six hit-position maps and six force-position maps and decodes every stored
        // code. The results are dropped; what matters is that Offset copes with any code an
        // accepted table can produce.
        for (const auto* map : {&E::BombBombHitPositionRing, &E::BombFourHitPositionRing, &E::BombHitPositionRing,
                                &E::FourFourHitPositionRing, &E::FourHitPositionRing, &E::RowColumnHitPositionRing,
                                &E::BombBombForcePositionRing, &E::BombFourForcePositionRing, &E::BombForcePositionRing,
                                &E::FourFourForcePositionRing, &E::FourForcePositionRing, &E::RowColumnForcePositionRing})
            for (const auto& [key, codes] : *map)
                for (int32_t code : codes) (void)E::Offset(code);
        (void)KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::LineForceAnim, 8);
        AcceptedCoreTable();
    }

    // Both table callbacks refer to the local map, so they must be removed before it is destroyed
    // on return, and after the last step that may read a table.
    Match3ConfigBridge::SetReadConfig(nullptr);
    Match3ConfigBridge::SetExistEntryAddress(nullptr);
    Match3LogBridge::SetLogError(nullptr);
    return 0;
}
