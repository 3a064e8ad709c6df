// The story world's table readers from arbitrary bytes: the first byte picks
// the reader (0 the task id mapping, 1 the character tables, 2 the area
// colours, 3 one table of a world's scene batch), the rest is the file. A file
// that loads answers what its rows say; a scene batch sets its state up,
// applies patches and evaluates a view without reading outside its arrays.
// Seeds reach: MappingLoaded CharactersLoaded ColoursLoaded SceneLoaded

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/log_console.h"
#include "storyworld/render_grid/isometric_render_grid_manager.h"
#include "storyworld/scene/isometric_scene_data.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "storyworld/task_areas/task_id_mapping_table.h"
#include "storyworld/testing/fuzz_dispatch.h"
#include "storyworld/testing/task_area_tables.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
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
[[gnu::noinline]] void SceneLoaded() { g_sink = g_sink + 4; }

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


// A small world 2 (area configuration, area 1's fid set and pairs, its render
// grid); the fuzzed bytes take the place of the table the first byte names.
const char* const kSceneNames[] = {"AreaConfig/W2.bin", "Fur/W02A01_c.bin", "Fur/W02A01_p.bin", "RG/W02A01.bin"};

std::vector<uint8_t> SceneSample(const char* root, const std::string& json) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!tables::TableCheck::FromJson(*tables::TableRegistry::Find(root), json, bytes, error)) std::abort();
    return bytes;
}

void SceneTables(const std::vector<uint8_t>& input) {
    static const std::vector<std::vector<uint8_t>> samples = {
        SceneSample("AreaConfigTable", R"({"Data":[{"AreaID":10201,"FurnitureLocation":"Fur/W02A01","FurnitureRG":"RG/W02A01",
                                                    "BGM":[1,2],"BGMWeight":[1,1]}]})"),
        SceneSample("RunTimeFIDSet", R"({"FidBase":10201000000000,"FnCount":2,"FidSet":[{"FNodeId":0},{"FNodeId":1}],
                                       "FidBytes":[{"PathBase":"a"},{"PathBase":"b"}],
                                       "FidClickTypes":[{"Fid":10201100000100},{"Fid":10201100100100}],
                                       "FidCameraPoses":[{"Fid":10201100000100},{"Fid":10201100100100}]})"),
        SceneSample("RuntimeFidPair", R"({"FIdPairs":[{"Fid":10201100000100,"FidIndex":0},{"Fid":10201100100100,"FidIndex":1}]})"),
        SceneSample("AreaRenderGrid", R"({"GridStep":2.0,"GridInfos":[{"Fid":10201100000100,"MinMax":{"X":0,"Y":0,"Z":1,"W":1},
                                        "GridCoords":[0]}],"Coords":[{"X":0,"Y":0}]})")};
    if (input.empty()) return;
    const size_t pick = input[0] % samples.size();
    auto loader = std::make_shared<tables::testing::KeyedTableLoader>();
    for (size_t i = 0; i < samples.size(); ++i)
        loader->Put(config::FlatbufferObjManager::transKey(kSceneNames[i]),
                    i == pick ? std::vector<uint8_t>(input.begin() + 1, input.end()) : samples[i]);
    config::FlatbufferObjManager manager;
    manager.SetAssetLoader(loader);
    storyworld::IsometricSceneTable table(2, 0, false, nullptr, manager, std::string("AreaConfig/W2"));
    if (!storyworld::testing::LoadBatch({&table})) return;
    SceneLoaded();
    storyworld::IsometricSceneData data(table, nullptr, nullptr);
    storyworld::IsometricRenderGridManager grid(data, table);
    data.RenderGridManager = &grid;
    data.InitSceneFnState();
    int64_t total = 0;
    for (int32_t a = 0; a < table.Length(); ++a) {
        const storyworld::Int2Range r = data.Item(a);
        if (r.x < 0 || r.y < 0 || int64_t{r.x} + r.y > data.TotalFnStateCount()) std::abort();
        total += r.y;
        (void)table.RangeBGM(a);
    }
    if (total != data.TotalFnStateCount()) std::abort();
    // Patches naming nodes inside, at and past each area's end.
    for (int32_t a = -1; a <= table.Length(); ++a)
        for (int32_t n = -1; n <= 3; ++n)
            data.ChangeFnProperty({a, n, storyworld::FnPropertyType::Style, storyworld::IsometricSceneUtility::CreateFid(2, 1, 1, 0, 1, 0), 1},
                                  false, false);
    data.Update();
    (void)grid.UpdateViewFrustumGrid({-2, -2}, {2, 2});
    data.Update();
    grid.RefreshInvalidGrid();
    (void)grid.FRenderStateMgr().GetNeedReleaseFnIndex(grid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return storyworld::testing::DispatchFirstByte(data, size, {Mapping, Characters, Colours, SceneTables});
}
