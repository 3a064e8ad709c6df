/*
 * Plays force animations on the pieces around an effect's origin, ring by ring, as a wave. Run
 * reads the clip's nodes, has GetData pick the position rings and key frames, and waits for the
 * clip's start time. One of two execute methods then schedules a task per ring on the logic
 * runner, and Push checks each target cell when that task runs, so the board is judged as it
 * stands at that moment. Delayed tasks refer to the cached table entries, which therefore have to
 * stay in place once made.
 */
#include "match3/effects/key_frame_effect_clip_view_exec_clip.h"

#include <algorithm>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/view_bridge.h"
#include "match3/config/action_clip_table_cache.h"
#include "match3/core/view_databases.h"
#include "match3/items/game_item.h"

namespace Core {

namespace {

using Config = EffectHitPositionConfig;

// Holds addresses of the configuration maps, not copies, so a refilled map is seen by the next
// run.
struct NamedRing {
    const char* name;
    const Config::CodeRingMap* pos;
    const KeyFrameMap* frame;
};

// The first name the clip's table name holds wins: a pair's name holds the
// single effect's name ("BombBombRingMap" holds "BombRingMap").
const NamedRing kRings[] = {
    {"BombBombRingMap", &Config::BombBombForcePositionRing, &KeyFrameDataConfig::BombBombRingForceAnim},
    {"BombFourRingMap", &Config::BombFourForcePositionRing, &KeyFrameDataConfig::BombFourRingForceAnim},
    {"BombRingMap", &Config::BombForcePositionRing, &KeyFrameDataConfig::BombRingForceAnim},
    {"FourFourRingMap", &Config::FourFourForcePositionRing, &KeyFrameDataConfig::FourFourRingForceAnim},
    {"FourRingMap", &Config::FourForcePositionRing, &KeyFrameDataConfig::FourRingForceAnim},
    {"RowColumnRingMap", &Config::RowColumnForcePositionRing, &KeyFrameDataConfig::RowColumnRingForceAnim},
    {"LineRingMap", &Config::RowColumnForcePositionRing, &KeyFrameDataConfig::RowColumnRingForceAnim},
};

// Both maps sit in one object, so a single owning pointer keeps them alive for a clip whose table
// name is unknown.
struct EmptyDictionaries {
    KeyFrameMap frame;
    Config::CodeRingMap pos;
};

// Pushes the piece of the cell when it may play a force animation.
void Push(GameLogic& logic, RowCol at, const KeyFrameMap& frame, int32_t frameKey) {
    // Offsets near the edge lead off the board, so the range test comes before the cell lookup.
    if (!logic.inMatchRect(at.row, at.col)) return;
    GameCell* cell = logic.getCell(at);
    if (cell == nullptr || cell->isHidden() || cell->isHasCoverGameItem()) return;
    GameItem* item = cell->item();
    if (item == nullptr || item->isForbidFall() || item->hasChildItem()) return;
    // A piece in the middle of a fall is left out of the wave.
    if (item->containStatus(GameItemStatus::FallStart_FallEnd)) return;
    std::shared_ptr<KeyFrameArray> frames = KeyFrameDataConfig::GetForceAnim(frame, frameKey);
    if (frames == nullptr) return;
    ViewBridge::KeyFramesPlay(item->GetHashCode(), std::move(frames));
}

// Ring 2 at a delay of 0.1 starts after 0.2; ring 0, or a negative ring, starts at once.
float RingDelay(int32_t ring, float delay) { return std::max(0.0f, static_cast<float>(ring) * delay); }

}  // namespace

// Allocated once and not deleted, so references held by delayed tasks outlast static destruction.
// Growth of an unordered_map does not move its elements either.
std::unordered_map<std::string, KeyFrameEffectClipViewExecClip::Data>& KeyFrameEffectClipViewExecClip::cache() {
    static auto* m = new std::unordered_map<std::string, Data>();
    return *m;
}

void KeyFrameEffectClipViewExecClip::Install() {
    LogicViewExecClipSystem::Instance().Add(viewType, std::make_unique<KeyFrameEffectClipViewExecClip>());
}

std::string KeyFrameEffectClipViewExecClip::CacheKey(const std::string& node0, const std::string& node1,
                                                     int32_t mode) {
    // The mode is part of the key because it decides which members of Data are filled: "A", "B"
    // and 1 give "A_B_1".
    return node0 + "_" + node1 + "_" + std::to_string(mode);
}

const KeyFrameEffectClipViewExecClip::Data& KeyFrameEffectClipViewExecClip::GetData(int32_t mode,
                                                                                    const std::string& key,
                                                                                    const std::string& fileName) {
    auto found = cache().find(key);
    if (found != cache().end()) return found->second;
    Data data;
    // This mode ignores the file name and leaves pos null; Run must branch on the same mode so
    // that it reads only the filled pointer.
    if (mode == RowColMode) {
        data.rowCol = &Config::FiveFiveForcePositionRing;
        data.frame = &KeyFrameDataConfig::FiveFiveRingForceAnim;
    } else {
        for (const NamedRing& r : kRings) {
            if (fileName.find(r.name) == std::string::npos) continue;
            data.pos = r.pos;
            data.frame = r.frame;
            // Without the break, "BombBombRingMap" would go on to match "BombRingMap" and end up
            // with the single effect's tables.
            break;
        }
        // An unknown name gets empty maps, so the later dereference is valid and the ring loop
        // simply runs zero times.
        if (data.pos == nullptr) {
            auto empty = std::make_shared<EmptyDictionaries>();
            data.pos = &empty->pos;
            data.frame = &empty->frame;
            data.owned = empty;
        }
    }
    return cache().emplace(key, std::move(data)).first->second;
}

void KeyFrameEffectClipViewExecClip::Run(Item*, const ActionClipTableCache& clip, ViewDatabases& userData) {
    GameLogic* logic = GameLogic::Instance;
    if (logic == nullptr) return;
    const std::string& node0 = clip.Nodes(0);
    const std::string& node1 = clip.Nodes(1);
    const int32_t mode = ParseClipInt(clip.Nodes(3));
    const float delay = std::max(0.0f, ParseClipFloat(clip.Nodes(4)));
    const Data& data = GetData(mode, CacheKey(node0, node1, mode), node0);
    // Copied out, since the task below runs later and should not rely on userData still being
    // there.
    const int32_t row = userData.row, col = userData.col;
    // Capturing data by reference relies on the cache entry staying put; a negative start time
    // counts as zero.
    logic->logicRunner.delay(std::max(0.0f, clip.StartTime()), [logic, &data, mode, row, col, delay] {
        if (mode == RowColMode)
            executeByRowColList(*logic, row, col, *data.rowCol, *data.frame, delay);
        else
            executeByIntList(*logic, row, col, *data.pos, *data.frame, delay);
    });
}

void KeyFrameEffectClipViewExecClip::executeByIntList(GameLogic& logic, int32_t row, int32_t col,
                                                      const Config::CodeRingMap& pos, const KeyFrameMap& frame,
                                                      float delay) {
    GameLogic* l = &logic;
    for (const auto& [ring, codes] : pos) {
        // A copy: a configuration rebuild may refill the rings before the wave runs.
        l->logicRunner.delay(RingDelay(ring, delay), [l, row, col, list = codes, &frame] {
            // One code serves twice: decoded, it is the offset from the origin; as it stands, it
            // is the key of the frames to play. Invalid codes are dropped before decoding.
            for (int32_t code : list) {
                if (!Config::IsValidCode(code)) continue;
                const RowCol off = Config::Offset(code);
                Push(*l, RowCol(row + off.row, col + off.col), frame, code);
            }
        });
    }
}

void KeyFrameEffectClipViewExecClip::executeByRowColList(GameLogic& logic, int32_t row, int32_t col,
                                                         const Config::OffsetRingMap& rowCol,
                                                         const KeyFrameMap& frame, float delay) {
    GameLogic* l = &logic;
    for (const auto& [ring, offsets] : rowCol) {
        // The offsets are copied into the task, but frame is a reference and must outlive the
        // wait.
        l->logicRunner.delay(RingDelay(ring, delay), [l, row, col, list = offsets, &frame] {
            // The frame key comes from the offset, not the board cell: origin (4,5) with offset
            // (-1,2) hits cell (3,7) but uses the key of (-1,2), so the wave looks the same
            // wherever it starts.
            for (RowCol off : list)
                Push(*l, RowCol(row + off.row, col + off.col), frame, GameCell::GetCellKey(off.row, off.col));
        });
    }
}

}  // namespace Core
