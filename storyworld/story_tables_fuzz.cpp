// The story world's table readers from arbitrary bytes: the first byte picks
// the reader (0 the task id mapping, 1 the character tables, 2 the area
// colours), the rest is the file. A file that loads answers what its rows say.
// Seeds reach: MappingLoaded CharactersLoaded ColoursLoaded

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/log_console.h"
#include "storyworld/scenes/table_batch_npc_data.h"
#include "storyworld/story/task_id_mapping_table.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/fid_config_table_generated.h"
#include "tables/fid_tables.h"
#include "tables/table_test_support.h"
#include "tables/task_id_mapping_table_generated.h"

namespace {

volatile size_t g_sink;

// Each is reached only when its file verifies and loads.
[[gnu::noinline]] void MappingLoaded() { g_sink = g_sink + 1; }
[[gnu::noinline]] void CharactersLoaded() { g_sink = g_sink + 2; }
[[gnu::noinline]] void ColoursLoaded() { g_sink = g_sink + 3; }

// A table cache over the input: every table name reads the same bytes.
struct MemoryTables {
    explicit MemoryTables(const std::vector<uint8_t>& bytes) : loader(std::make_shared<tables::testing::MemoryTableLoader>(&bytes)) {
        manager.SetAssetLoader(loader);
    }
    std::shared_ptr<tables::testing::MemoryTableLoader> loader;
    config::FlatbufferObjManager manager;
};

void Mapping(const std::vector<uint8_t>& bytes) {
    MemoryTables m(bytes);
    storyworld::TaskIdMappingTable table(2, m.manager);
    table.Initialize(storyworld::TaskIdMappingTable::TablePath(2));
    if (!table.Initialized()) return;
    MappingLoaded();
    // The reader took a verified copy; these bytes passed the same check.
    const auto* root = flatbuffers::GetRoot<TaskData::TaskIDMappingDataTable>(bytes.data());
    std::map<int32_t, int32_t> first;
    if (const auto* rows = root->Data())
        for (const auto* row : *rows)
            if (row) first.try_emplace(row->TaskID(), row->TaskFurnitureArea());
    for (const auto& [task, area] : first)
        if (table.GetSceneWorldAreaId(task) != area) std::abort();
}

// The same bytes serve as every table of the batch: a character table that
// loads is also read as states, task characters, props and animation groups.
void Characters(const std::vector<uint8_t>& bytes) {
    MemoryTables m(bytes);
    storyworld::TableBatchNpcData t(m.manager);
    t.SetTaskNpcWorldId(2, false);
    storyworld::testing::LoadBatch({&t});
    const auto* npcs = t.NpcData();
    if (npcs == nullptr) return;
    CharactersLoaded();
    const int32_t n = t.NpcCount();
    for (int32_t id = -1; id <= n + 1; ++id) {
        (void)t.GetNpcName(id);
        (void)t.IsNpcDlcReady(id);
        (void)t.GetNpsRenderName(id);
        (void)t.GetNpcState(1, id);
        if (auto* g = t.GetNpcAnimationTable(id)) {
            for (int32_t i = -1; i <= g->Length(); ++i) (void)g->GetAnimGroup4Index(i);
            (void)g->GetAnimGroupRange(g->BaseAnimGroupId());
        }
    }
    const int32_t speaker = t.GetNpcIdByName("fuzz speaker");
    if (speaker != 0 && t.GetNpcIdByName("fuzz speaker") != speaker) std::abort();
    for (int32_t i = -1; i < 4; ++i) (void)t.GetNpcStateInTaskData4Index(i);
    (void)t.CalNativeSize();
}

void Colours(const std::vector<uint8_t>& bytes) {
    MemoryTables m(bytes);
    tables::AreaColorMap colours;
    colours.Init(m.manager);
    if (colours.Count() == 0) return;
    ColoursLoaded();
    const auto* root = flatbuffers::GetRoot<FIDConfig::FurnitureID_AreaColorAllTable>(bytes.data());
    std::map<int64_t, int32_t> first;
    if (const auto* rows = root->Data())
        for (const auto* row : *rows)
            if (row) first.try_emplace(row->FurnitureID(), row->ColorID());
    for (const auto& [fid, colour] : first) {
        const tables::AreaColorShare* s = colours.Find(fid);
        if (s == nullptr || s->colorId != colour) std::abort();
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
    std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 3) {
        case 0: Mapping(bytes); break;
        case 1: Characters(bytes); break;
        default: Colours(bytes); break;
    }
    return 0;
}
