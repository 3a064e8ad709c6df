// The task id mapping file from arbitrary bytes through its reader: a file
// that loads answers, for each task it lists, the area of its first row.
// Seeds reach: MappingLoaded

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/log_console.h"
#include "storyworld/story/task_id_mapping_table.h"
#include "tables/table_test_support.h"
#include "tables/task_id_mapping_table_generated.h"

namespace {

volatile size_t g_sink;

// Reached only when the file verifies and loads.
[[gnu::noinline]] void MappingLoaded() { g_sink = g_sink + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static tables::testing::TableFolder* folder = [] {
        engine::LogConsole::SetEcho(false);
        return new tables::testing::TableFolder();
    }();
    const std::string name = storyworld::TaskIdMappingTable::TablePath(2);
    std::vector<uint8_t> bytes(data, data + size);
    folder->Put(name, bytes);
    storyworld::TaskIdMappingTable table(2, folder->manager);
    table.Initialize(name);
    if (!table.Initialized()) return 0;
    MappingLoaded();
    // The reader took a verified copy; these bytes passed the same check.
    const auto* root = flatbuffers::GetRoot<TaskData::TaskIDMappingDataTable>(bytes.data());
    std::map<int32_t, int32_t> first;
    if (const auto* rows = root->Data())
        for (const auto* row : *rows)
            if (row) first.try_emplace(row->TaskID(), row->TaskFurnitureArea());
    for (const auto& [task, area] : first)
        if (table.GetSceneWorldAreaId(task) != area) std::abort();
    return 0;
}
