#pragma once
// The blast pushes of the ring effects: wave after wave, the pieces around an
// effect's centre play the key-frame animation of their position. A logic
// clip of the view tracks (it needs the board), installed into
// LogicViewExecClipSystem by Install().

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "match3/board/logic_view_exec_clip_system.h"
#include "match3/config/effect_hit_position_config.h"
#include "match3/config/key_frame_data_config.h"

namespace Core {

class GameLogic;

class KeyFrameEffectClipViewExecClip : public ILogicExecClip {
public:
    static constexpr ActionClipEnum viewType = ActionClipEnum::KeyFrameEffectClip;

    // The dictionaries a clip key resolves to: the process-wide tables, or
    // empty ones of its own when the clip names no ring table.
    struct Data {
        const KeyFrameMap* frame = nullptr;
        const EffectHitPositionConfig::CodeRingMap* pos = nullptr;      // coded mode
        const EffectHitPositionConfig::OffsetRingMap* rowCol = nullptr;  // row-and-column mode
        std::shared_ptr<void> owned;                                     // keeps empty dictionaries alive
    };

    // Registers the clip kind once; later calls do nothing.
    static void Install();

    void Run(Item* item, const ActionClipTableCache& clip, ViewDatabases& userData) override;

    // The cache key: both names and the mode, so a row-and-column clip and a
    // coded clip with the same names never share dictionaries.
    static std::string CacheKey(const std::string& node0, const std::string& node1, int32_t mode);
    static const Data& GetData(int32_t mode, const std::string& key, const std::string& fileName);

    static void executeByIntList(GameLogic& logic, int32_t row, int32_t col,
                                 const EffectHitPositionConfig::CodeRingMap& pos, const KeyFrameMap& frame,
                                 float delay);
    static void executeByRowColList(GameLogic& logic, int32_t row, int32_t col,
                                    const EffectHitPositionConfig::OffsetRingMap& rowCol, const KeyFrameMap& frame,
                                    float delay);

    // Row-and-column mode (the colour bomb pair's rings).
    static constexpr int32_t RowColMode = 1;

private:
    static std::unordered_map<std::string, Data>& cache();
};

}  // namespace Core
