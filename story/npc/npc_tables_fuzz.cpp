// Character table files from arbitrary bytes into their readers: the first
// byte picks the table, the rest is the file. The character, outfit, state
// and task-state tables go through the world's character batch and every
// lookup; an animation-group table through its index; the speed table
// through the walking speeds.
// Seeds reach: NpcBatchLoaded AnimGroupsIndexed SpeedsLoaded

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "story/npc/load_animation_manager.h"
#include "storyworld/world/npc_anim_group.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace {

// Results are added to a volatile, so the compiler cannot drop the lookups as unused.
volatile size_t g_npcFuzzSink;

// Each marks that an input got this far. noinline keeps them as functions of their own, and the
// different increments keep their bodies from being identical and merged.
[[gnu::noinline]] void NpcBatchLoaded() { g_npcFuzzSink = g_npcFuzzSink + 1; }
[[gnu::noinline]] void AnimGroupsIndexed() { g_npcFuzzSink = g_npcFuzzSink + 2; }
[[gnu::noinline]] void SpeedsLoaded() { g_npcFuzzSink = g_npcFuzzSink + 3; }

// root selects the reader in LLVMFuzzerTestOneInput; name is the file the input's bytes are
// written to.
struct NpcFuzzTable {
    const char* root;
    const char* name;
};
// The first input byte modulo 6 is the index here, so byte 7 gives row 1, AvatarConfigTable.
// Adding or reordering rows changes which table an existing seed reaches.
const NpcFuzzTable kNpcFuzzTables[] = {
    {"NpcConfigTable", storyworld::TableBatchNpcData::NpcConfigLocation},
    {"AvatarConfigTable", storyworld::TableBatchNpcData::AvatarConfigLocation},
    {"NpcStateTable", storyworld::TableBatchNpcData::NpcStateLocation},
    {"TaskNpcStateTable", "NPCTaskState/TaskNpcState_W2.bin"},
    {"NPCAnimGroupTable", "AnimationLoad/NPC1.bin"},
    {"MoveSpeedTable", story::LoadAnimationManager::kMoveSpeedLocation},
};

// The other tables of a small world, so the fuzzed one meets real neighbours.
void PutNpcFuzzWorld(tables::testing::TableFolder& folder) {
    // Two characters, the second bound to two modules, with an outfit, a state and task rows that
    // refer to them. The speed table is not among these files.
    folder.Put(storyworld::TableBatchNpcData::NpcConfigLocation,
               tables::testing::TableBytesFromRows("NpcConfigTable", R"({"NpcID": 1, "AddressableName": "NPC1", "NpcName": "a"},
                                               {"NpcID": 2, "AddressableName": "NPC2", "NpcName": "b", "Module": "W2A1,W2A2"})"));
    folder.Put(storyworld::TableBatchNpcData::AvatarConfigLocation,
               tables::testing::TableBytesFromRows("AvatarConfigTable", R"({"AvatarID": 5, "NPC": 1, "AddressableName": "NPC1_B", "ModuleId": 3})"));
    folder.Put(storyworld::TableBatchNpcData::NpcStateLocation,
               tables::testing::TableBytesFromRows("NpcStateTable", R"({"NPCStateID": 1, "NpcID": 1, "Animation": 2, "HandObjectID": 1})"));
    folder.Put("NPCTaskState/TaskNpcState_W2.bin",
               tables::testing::TableBytesFromRows("TaskNpcStateTable", R"({"TaskID": 7, "NpcID": 1, "NpcState": 1}, {"TaskID": 8, "NpcID": 2})"));
    folder.Put("AnimationLoad/NPC1.bin", tables::testing::TableBytesFromRows("NPCAnimGroupTable", R"({"ID": 1, "GroupID": 1, "State": 1})"));
    folder.Put("AnimationLoad/NPC2.bin", tables::testing::TableBytesFromRows("NPCAnimGroupTable", R"({"ID": 1, "GroupID": 1, "State": 1})"));
}

void NpcFuzzLookups(storyworld::TableBatchNpcData& batch) {
    // Runs from -1 to one past the count. With two characters that is -1, 0, 1, 2 and 3, so valid
    // ids and misses on both sides are asked for.
    for (int32_t id = -1; id <= batch.NpcCount() + 1; ++id) {
        g_npcFuzzSink = g_npcFuzzSink + batch.GetNpcName(id).size() + batch.GetNpcDefaultAvatar(id).size() +
                        batch.IsNpcDlcReady(id) + batch.GetNpcIndexInData(id) + (batch.GetNpcAnimationTable(id) != nullptr);
        for (int32_t state = -1; state < 4; ++state) g_npcFuzzSink = g_npcFuzzSink + (batch.GetNpcState(state, id) != nullptr);
        g_npcFuzzSink = g_npcFuzzSink + batch.GetNpcIdByAvatarId(id) + batch.GetAvatarAddressKey(id).size();
    }
    // Tasks 7 and 8 have rows in the fixed world; -1, 0 and 9 have none.
    for (int32_t task : {-1, 0, 7, 8, 9}) {
        const auto [first, count] = batch.GetNpcStateInTaskRange(task);
        // A task without rows is answered with -1, -1, and the count > 0 test keeps the loop from
        // using that as a range.
        for (int32_t i = first; count > 0 && i < first + count; ++i)
            g_npcFuzzSink = g_npcFuzzSink + (batch.GetNpcStateInTaskData4Index(i) != nullptr);
    }
    g_npcFuzzSink = g_npcFuzzSink + batch.GetNpcIdByName("a") + batch.GetNpcIdByName("zz");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tables::testing::TableFolder* folder = &tables::testing::QuietFuzzTableFolder();
    // One byte is needed to pick the table. An input of exactly one byte stands for an empty file.
    if (size < 1) return 0;
    const NpcFuzzTable& t = kNpcFuzzTables[data[0] % (sizeof kNpcFuzzTables / sizeof kNpcFuzzTables[0])];
    std::vector<uint8_t> bytes(data + 1, data + size);
    // Written before the input's bytes, which then replace the one table they stand for. The
    // folder is not created here, so writing the world on each run also restores a table that an
    // earlier input may have replaced.
    PutNpcFuzzWorld(*folder);
    folder->Put(t.name, bytes);
    const std::string root = t.root;
    if (root == "MoveSpeedTable") {
        story::LoadAnimationManager speeds(folder->manager);
        speeds.InitializeAsync();
        if (!speeds.MoveSpeedDic.empty()) SpeedsLoaded();
        // Looks up each loaded row by its own name and walk speed, so the keys come from the input
        // and not from a fixed list.
        for (const auto& [name, rows] : speeds.MoveSpeedDic)
            for (const auto& r : rows) g_npcFuzzSink = g_npcFuzzSink + speeds.FindSpeed(name, r.wlakSpeed()).has_value();
        return 0;
    }
    if (root == "NPCAnimGroupTable") {
        auto kept = tables::KeptTable<AnimationLoad::NPCAnimGroupTable>::Open(folder->manager, t.name);
        // Bytes that do not open as this table end the run normally, as there is nothing to index.
        if (!kept) return 0;
        storyworld::NpcAnimGroup groups(std::move(kept));
        AnimGroupsIndexed();
        // -1 and Length() lie just outside the rows, so the bounds on both sides are tried.
        for (int32_t i = -1; i <= groups.Length(); ++i) g_npcFuzzSink = g_npcFuzzSink + (groups.GetAnimGroup4Index(i) != nullptr);
        for (int32_t id = -1; id < 8; ++id) {
            const auto [first, count] = groups.GetAnimGroupRange(id);
            g_npcFuzzSink = g_npcFuzzSink + first + count + (groups.GetAnimGroup4Id(id) != nullptr);
        }
        groups.Dispose();
        return 0;
    }
    storyworld::TableBatchNpcData batch(folder->manager);
    // The world id picks the task table, here TaskNpcState_W2.bin, so it has to be set before the
    // load.
    batch.SetTaskNpcWorldId(2, false);
    if (storyworld::testing::LoadBatch({&batch})) NpcBatchLoaded();
    // Called after a failed load too, so the lookups also meet a batch whose tables did not all
    // load.
    NpcFuzzLookups(batch);
    batch.Dispose();
    return 0;
}
