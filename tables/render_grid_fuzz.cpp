// A render grid file from arbitrary bytes through the world's grid tables:
// loaded for two areas, then every fid it names found, tested against views
// and its cells read. Cells only come from the file's own cell list.
// Seeds reach: GridLoaded

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/log_console.h"
#include "tables/render_grid_tables.h"
#include "tables/table_accessor.h"
#include "tables/table_test_support.h"

namespace {

volatile size_t g_sink;

// Reached only when the bytes verify as a grid with a usable step.
[[gnu::noinline]] void GridLoaded() { g_sink = g_sink + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tables::testing::TableFolder* folder = &tables::testing::QuietFuzzTableFolder();
    const std::vector<uint8_t> bytes(data, data + size);
    folder->Put("Grid", bytes);
    tables::RenderGridTables grids(2);
    if (!grids.LoadTable(folder->manager, 1, "Grid")) return 0;
    GridLoaded();
    grids.LoadTable(folder->manager, 2, "Grid");  // the same fids again: the first area keeps them
    const auto* grid = flatbuffers::GetRoot<FurnitureRG::AreaRenderGrid>(bytes.data());
    for (uint32_t i = 0; i < tables::Length(grid->GridInfos()) && i < 64; ++i) {
        const int64_t f = grid->GridInfos()->Get(i)->Fid();
        g_sink = g_sink + static_cast<size_t>(grids.FRGInView(f, {{-8, -8}, {8, 8}}));
        for (const tables::GridCell& c : grids.GetGridCoords(f)) g_sink = g_sink + static_cast<size_t>(c.x) + static_cast<size_t>(c.y);
        if (grids.GetFRGInfo(f).area != 1) __builtin_trap();
    }
    return 0;
}
