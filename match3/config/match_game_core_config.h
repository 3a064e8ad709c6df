#pragma once
// Loading and building the engine configuration: the timing table and the
// nine ring maps under "MatchGameCore/". Built once per configuration key
// (logic frame rate, plane label, view LOD text) and kept for the process.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match3/config/ring_map_table_cache.h"

namespace Core {

class MatchGameCoreConfig {
public:
    using Bytes = std::vector<uint8_t>;
    using BytesPtr = std::shared_ptr<const Bytes>;

    static constexpr std::string_view Folder = "MatchGameCore/";
    enum TableIndex : int {
        BombBombRingMap = 0,
        BombFourRingMap,
        BombRingMap,
        FourFourRingMap,
        FourRingMap,
        RowColumnRingMap,
        LineRingMap,
        FiveFiveRingMap,
        LineAroundRingMap,
        GameConfigName,
        GameConfigTest,
        TableCount
    };
    static constexpr std::array<std::string_view, TableCount> TableNames = {
        "BombBombRingMap", "BombFourRingMap",  "BombRingMap",       "FourFourRingMap", "FourRingMap",   "RowColumnRingMap",
        "LineRingMap",     "FiveFiveRingMap",  "LineAroundRingMap", "GameConfig",      "GameConfigTest"};

    static bool IsGameConfigNeedLoad(int32_t logicFps, bool planeLabel, std::string_view viewLod);
    // Reads the eleven tables' bytes through the config bridge
    // ("GameConfigTest" is kept but never parsed, and may be missing).
    static void LoadMatchGameCore();
    // Builds everything from the loaded bytes when the key changed. Every
    // table is verified, and every ring position code checked, before
    // anything is replaced. False (and logged) when a table is missing or
    // unreadable or the LOD text does not parse; the key is recorded only
    // after a build that succeeded, so the next level tries again. A rebuild
    // replaces the rings, force animations and tuning values whole.
    static bool InitGameConfig(int32_t logicFps, bool planeLabel, std::string_view viewLod);

    static std::vector<RingCache*> GetHitRingList(RingMapTableCache& reader);
    static std::vector<RingCache*> GetAnimRingList(RingMapTableCache& reader);
    static std::vector<KeyFrameCache*> GetKeyFrameList(RingMapTableCache& reader);
    static std::vector<FiveFiveRingCache*> GetHitRingList(FiveFiveRingMapTableCache& reader);
    static std::vector<FiveFiveRingCache*> GetAnimRingList(FiveFiveRingMapTableCache& reader);
    static std::vector<FiveFiveKeyFrameCache*> GetKeyFrameList(FiveFiveRingMapTableCache& reader);

    // Parses the comma-separated LOD text into LodLevels (first three pieces).
    static bool ApplyViewLod(std::string_view viewLod);

    static const BytesPtr& TableBytes(TableIndex index) { return bytes_[index]; }

    static bool IsGameConfigInited() { return inited_; }
    static int32_t LogicFps() { return logicFps_; }
    static bool PlaneLabel() { return planeLabel_; }
    static const std::string& ViewLod() { return viewLod_; }

    // Test support: forget the key, the bytes and everything built.
    static void ResetForTest();

private:
    static inline std::array<BytesPtr, TableCount> bytes_{};
    static inline bool inited_ = false;
    static inline bool planeLabel_ = false;
    static inline int32_t logicFps_ = -1;
    static inline std::string viewLod_;
};

}  // namespace Core
