/*
 * Turns the raw table files of the match-3 core into the static ring, force-animation and game
 * settings. LoadMatchGameCore reads the bytes first, and InitGameConfig then opens them, checks
 * them and copies their contents into EffectHitPositionConfig, KeyFrameDataConfig and GameConfig.
 * A build is remembered by its frame rate, plane label and LOD text, and a call with the same
 * three values does no work. Failures are logged and returned as false.
 */
#include "match3/config/match_game_core_config.h"

#include <cctype>
#include <charconv>
#include <string>

#include <flatbuffers/flatbuffers.h>

#include "data/tables/flat_buffer_verifier.h"
#include "match3/config/effect_hit_position_config.h"
#include "match3/config/five_five_ring_map_table_generated.h"
#include "match3/config/game_config.h"
#include "match3/config/game_config_table_generated.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/config/ring_map_table_generated.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"

namespace Core {

namespace {

// Accepts one whole decimal integer with blanks around it and an optional plus sign, which
// std::from_chars does not take itself. " +12 " gives 12, while an empty text, "12a" and
// "3000000000" (too large for 32 bits) give false. After "12a", out already holds 12, so callers
// must not use it on false.
bool parseDecimal(std::string_view text, int32_t& out) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b < e && text[b] == '+') ++b;
    if (b == e) return false;
    const char* first = text.data() + b;
    const char* last = text.data() + e;
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

template <typename Table>
const Table* openVerified(const MatchGameCoreConfig::BytesPtr& bytes) {
    // A file that could not be read is treated like one that fails verification: both give null.
    // The table returned points into bytes, so the buffer has to outlive it.
    if (!bytes) return nullptr;
    return config::FlatBufferVerifier::VerifiedRoot<Table>(*bytes, nullptr, {});
}

// The key-frame records of a ring map into one of the force-animation maps.
template <typename Cache>
void fillForceAnim(KeyFrameMap& map, const std::vector<Cache*>& frames) {
    // InitRingForceAnim takes a vector of records, not of pointers, so the caches are copied for
    // the length of the call.
    std::vector<Cache> records;
    records.reserve(frames.size());
    for (Cache* f : frames) records.push_back(*f);
    KeyFrameDataConfig::InitRingForceAnim(map, records);
}

// Always returns false, so a caller can log and leave in one statement.
bool fail(MatchGameCoreConfig::TableIndex i, const std::string& why) {
    std::string msg = "InitGameConfig: ";
    msg += why;
    msg += ", table ";
    msg += MatchGameCoreConfig::Folder;
    msg += MatchGameCoreConfig::TableNames[i];
    Match3LogBridge::LogError(msg);
    return false;
}

// Every hit and force ring position must name an offset of the code table.
bool ringCodesValid(const MatchGameCore::RingMapTable* table, int32_t& bad) {
    // FlatBuffers gives null for a vector the file omits; a missing ring list or position list
    // counts as valid. The search stops at the first bad code, which is the one reported.
    for (const auto* rings : {table->HitRing(), table->AnimRing()}) {
        if (!rings) continue;
        for (const auto* r : *rings) {
            if (!r->Positions()) continue;
            for (int16_t code : *r->Positions()) {
                if (!EffectHitPositionConfig::IsValidCode(code)) {
                    bad = code;
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

// The LOD is compared as text, so "1,2" and "1, 2" count as different and cause a rebuild although
// they hold the same numbers.
bool MatchGameCoreConfig::IsGameConfigNeedLoad(int32_t logicFps, bool planeLabel, std::string_view viewLod) {
    return !inited_ || planeLabel != planeLabel_ || logicFps != logicFps_ || viewLod != viewLod_;
}

// Only fetches bytes. A file that cannot be read leaves a null slot, which InitGameConfig reports
// later by table name. The configuration in force does not change here, and neither does the key,
// so InitGameConfig with the same key still returns early.
void MatchGameCoreConfig::LoadMatchGameCore() {
    for (int i = 0; i < TableCount; ++i) {
        std::string name(Folder);
        name += TableNames[i];
        auto bytes = Match3ConfigBridge::ReadConfig(name);
        bytes_[i] = bytes ? std::make_shared<const Bytes>(std::move(*bytes)) : nullptr;
    }
}

// The pointers in this and the following lists refer to caches held by reader, so a list must not
// be used after its reader is gone.
std::vector<RingCache*> MatchGameCoreConfig::GetHitRingList(RingMapTableCache& reader) {
    std::vector<RingCache*> out;
    for (int32_t i = 0; i < reader.HitRingLength(); ++i) out.push_back(&reader.HitRing(i));
    return out;
}
std::vector<RingCache*> MatchGameCoreConfig::GetAnimRingList(RingMapTableCache& reader) {
    std::vector<RingCache*> out;
    for (int32_t i = 0; i < reader.AnimRingLength(); ++i) out.push_back(&reader.AnimRing(i));
    return out;
}
std::vector<KeyFrameCache*> MatchGameCoreConfig::GetKeyFrameList(RingMapTableCache& reader) {
    std::vector<KeyFrameCache*> out;
    for (int32_t i = 0; i < reader.AnimKeyFrameLength(); ++i) out.push_back(&reader.AnimKeyFrame(i));
    return out;
}
std::vector<FiveFiveRingCache*> MatchGameCoreConfig::GetHitRingList(FiveFiveRingMapTableCache& reader) {
    std::vector<FiveFiveRingCache*> out;
    for (int32_t i = 0; i < reader.HitRingLength(); ++i) out.push_back(&reader.HitRing(i));
    return out;
}
std::vector<FiveFiveRingCache*> MatchGameCoreConfig::GetAnimRingList(FiveFiveRingMapTableCache& reader) {
    std::vector<FiveFiveRingCache*> out;
    for (int32_t i = 0; i < reader.AnimRingLength(); ++i) out.push_back(&reader.AnimRing(i));
    return out;
}
std::vector<FiveFiveKeyFrameCache*> MatchGameCoreConfig::GetKeyFrameList(FiveFiveRingMapTableCache& reader) {
    std::vector<FiveFiveKeyFrameCache*> out;
    for (int32_t i = 0; i < reader.AnimKeyFrameLength(); ++i) out.push_back(&reader.AnimKeyFrame(i));
    return out;
}

// Reads up to three comma-separated numbers into the leading LOD levels. "30,20,10" sets levels 0
// to 2, "30,20" leaves level 2 as it was, and a fourth number is not looked at. Values are written
// as they are parsed: "30,x" sets level 0 to 30 and then fails. An empty text succeeds and changes
// nothing.
bool MatchGameCoreConfig::ApplyViewLod(std::string_view viewLod) {
    if (viewLod.empty()) return true;
    size_t start = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (start > viewLod.size()) break;
        size_t comma = viewLod.find(',', start);
        // For "30,20" the first piece runs from 0 to the comma at 2, and start then moves to 3;
        // with no further comma the piece takes the rest of the text.
        std::string_view piece =
            viewLod.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        int32_t value = 0;
        if (!parseDecimal(piece, value)) {
            Match3LogBridge::LogError("InitGameConfig: view LOD text is not a list of integers: " +
                                      std::string(viewLod));
            return false;
        }
        // Grows the list just far enough for index i, with zeros in new places; existing levels
        // beyond i stay.
        if (GameConfig::LodLevels.size() <= i) GameConfig::LodLevels.resize(i + 1, 0);
        GameConfig::LodLevels[i] = value;
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return true;
}

bool MatchGameCoreConfig::InitGameConfig(int32_t logicFps, bool planeLabel, std::string_view viewLod) {
    if (!IsGameConfigNeedLoad(logicFps, planeLabel, viewLod)) return true;

    // Every table is opened and checked before anything is replaced: a failed
    // build leaves the last good configuration (and its key) whole, and the
    // next level with this key tries again.
    static constexpr TableIndex ringTables[] = {BombBombRingMap, BombFourRingMap, BombRingMap,      FourFourRingMap,
                                                FourRingMap,     RowColumnRingMap, LineRingMap, LineAroundRingMap};
    // Indexed by TableIndex like bytes_, so the slots of the tables that are not plain ring maps
    // stay null. Those tables have other root types and are opened separately below.
    std::array<const MatchGameCore::RingMapTable*, TableCount> ring{};
    for (TableIndex i : ringTables) {
        ring[i] = openVerified<MatchGameCore::RingMapTable>(bytes_[i]);
        if (!ring[i]) return fail(i, "missing or unreadable table");
        int32_t bad = 0;
        if (!ringCodesValid(ring[i], bad)) return fail(i, "ring position code out of 0..224: " + std::to_string(bad));
    }
    const auto* fiveFive = openVerified<MatchGameCore::FiveFiveRingMapTable>(bytes_[FiveFiveRingMap]);
    if (!fiveFive) return fail(FiveFiveRingMap, "missing or unreadable table");
    const auto* gameConfig = openVerified<MatchGameCore::GameConfigTable>(bytes_[GameConfigName]);
    if (!gameConfig) return fail(GameConfigName, "missing or unreadable table");

    // From here the configuration in force changes; it counts as built only
    // once everything below has succeeded.
    inited_ = false;

    // These readers must live until the last fillForceAnim call, because the lists taken from them
    // point into them.
    RingMapTableCache bombBomb(ring[BombBombRingMap]);
    RingMapTableCache bombFour(ring[BombFourRingMap]);
    RingMapTableCache bomb(ring[BombRingMap]);
    RingMapTableCache fourFour(ring[FourFourRingMap]);
    RingMapTableCache four(ring[FourRingMap]);
    RingMapTableCache rowColumn(ring[RowColumnRingMap]);
    RingMapTableCache line(ring[LineRingMap]);
    FiveFiveRingMapTableCache fiveFiveCache(fiveFive);
    RingMapTableCache lineAround(ring[LineAroundRingMap]);

    // A rebuild overwrites the ring and force-animation keys its files carry;
    // a key they no longer carry keeps what an earlier build put there.
    using E = EffectHitPositionConfig;
    // The line and lineAround tables take no part in the hit and force position rings; of those
    // two, just the key frames are used, further down.
    E::InitHitPositionRing(E::BombBombHitPositionRing, GetHitRingList(bombBomb));
    E::InitHitPositionRing(E::BombFourHitPositionRing, GetHitRingList(bombFour));
    E::InitHitPositionRing(E::BombHitPositionRing, GetHitRingList(bomb));
    E::InitHitPositionRing(E::FourFourHitPositionRing, GetHitRingList(fourFour));
    E::InitHitPositionRing(E::FourHitPositionRing, GetHitRingList(four));
    E::InitHitPositionRing(E::RowColumnHitPositionRing, GetHitRingList(rowColumn));
    E::InitHitPositionRing(E::FiveFiveHitPositionRing, GetHitRingList(fiveFiveCache));

    E::InitHitPositionRing(E::BombBombForcePositionRing, GetAnimRingList(bombBomb));
    E::InitHitPositionRing(E::BombFourForcePositionRing, GetAnimRingList(bombFour));
    E::InitHitPositionRing(E::BombForcePositionRing, GetAnimRingList(bomb));
    E::InitHitPositionRing(E::FourFourForcePositionRing, GetAnimRingList(fourFour));
    E::InitHitPositionRing(E::FourForcePositionRing, GetAnimRingList(four));
    E::InitHitPositionRing(E::RowColumnForcePositionRing, GetAnimRingList(rowColumn));
    E::InitHitPositionRing(E::FiveFiveForcePositionRing, GetAnimRingList(fiveFiveCache));

    using K = KeyFrameDataConfig;
    // Frames are replaced key by key, as new arrays: a player still holding the shared pointer to
    // an earlier array keeps that one.
    fillForceAnim(K::BombBombRingForceAnim, GetKeyFrameList(bombBomb));
    fillForceAnim(K::BombFourRingForceAnim, GetKeyFrameList(bombFour));
    fillForceAnim(K::BombRingForceAnim, GetKeyFrameList(bomb));
    fillForceAnim(K::FourFourRingForceAnim, GetKeyFrameList(fourFour));
    fillForceAnim(K::FourRingForceAnim, GetKeyFrameList(four));
    fillForceAnim(K::RowColumnRingForceAnim, GetKeyFrameList(rowColumn));
    fillForceAnim(K::LineForceAnim, GetKeyFrameList(line));
    fillForceAnim(K::FiveFiveRingForceAnim, GetKeyFrameList(fiveFiveCache));
    fillForceAnim(K::LineAroundRingForceAnim, GetKeyFrameList(lineAround));

    // The table pointer refers into these bytes, so their shared owner is handed over with it.
    // ApplyViewLod comes afterwards, so the numbers in the LOD text are the last ones written.
    GameConfig::Init(gameConfig, bytes_[GameConfigName]);
    // A bad LOD text leaves the leading thresholds applied and the build
    // unrecorded, so the next level builds again.
    if (!ApplyViewLod(viewLod)) return false;

    // The key is recorded last. Setting it earlier would make a call that failed halfway look
    // finished, and the next call with the same values would skip the build.
    viewLod_ = std::string(viewLod);
    planeLabel_ = planeLabel;
    logicFps_ = logicFps;
    inited_ = true;
    return true;
}

// Drops the bytes as well as the key, so LoadMatchGameCore must run again before InitGameConfig
// can succeed. The static ring maps, force animations and GameConfig values are not touched, and a
// test that needs them empty has to clear them itself.
void MatchGameCoreConfig::ResetForTest() {
    bytes_ = {};
    inited_ = false;
    planeLabel_ = false;
    logicFps_ = -1;
    viewLod_.clear();
}

}  // namespace Core
