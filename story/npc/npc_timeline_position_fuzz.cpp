// The behaviour cut-scenes' position table from arbitrary bytes: the first
// byte picks the form. Even: the rest is the table file, verified and read.
// Odd: the rest is split into three strings at NUL bytes that become the
// camera, position and rotation strings of one row.
// Seeds reach: PositionTableRead PositionRowsKept

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "engine/log_console.h"
#include "story/npc/npc_behavior_manager.h"
#include "tables/npc_timeline_position_table_generated.h"
#include "tables/table_registry.h"

namespace {

volatile size_t g_npcPositionFuzzSink;

[[gnu::noinline]] void PositionTableRead() { g_npcPositionFuzzSink = g_npcPositionFuzzSink + 1; }
[[gnu::noinline]] void PositionRowsKept() { g_npcPositionFuzzSink = g_npcPositionFuzzSink + 2; }

void NpcPositionFuzzRead(const uint8_t* data, size_t size) {
    if (!tables::VerifyTableRoot<NPCBehavior::NPCTimelinePositionTable>(data, size)) return;
    const auto* table = flatbuffers::GetRoot<NPCBehavior::NPCTimelinePositionTable>(data);
    const auto rows = story::NPCBehaviorManager::ReadPositionTable(*table);
    PositionTableRead();
    for (const auto& [id, row] : rows) {
        if (row.npcPosition || row.npcRotation || row.setCameraPosition) PositionRowsKept();
        g_npcPositionFuzzSink = g_npcPositionFuzzSink + id.size() + (row.npcPosition ? row.npcPosition->size() : 0) +
                                (row.npcRotation ? row.npcRotation->size() : 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::LogConsole::SetEcho(false);
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    if (data[0] % 2 == 0) {
        std::vector<uint8_t> bytes(data + 1, data + size);  // aligned copy
        NpcPositionFuzzRead(bytes.data(), bytes.size());
        return 0;
    }
    std::string parts[3];
    size_t k = 0;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0 && k < 2) ++k;
        else parts[k].push_back(static_cast<char>(data[i]));
    }
    flatbuffers::FlatBufferBuilder b;
    auto row = NPCBehavior::CreateNPCTimelinePosition(b, b.CreateString("fuzz"), b.CreateString(parts[0]),
                                                      b.CreateString(parts[1]), b.CreateString(parts[2]));
    b.Finish(NPCBehavior::CreateNPCTimelinePositionTable(b, b.CreateVector(std::vector{row})));
    NpcPositionFuzzRead(b.GetBufferPointer(), b.GetSize());
    return 0;
}
