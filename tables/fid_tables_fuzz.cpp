// Furniture id set, pair, node group and colour files from arbitrary bytes
// through their readers: the input is split in four by the three 16-bit
// lengths it starts with. Every answer for the fids the files name stays inside the files.
// Seeds reach: SetLoaded

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/log_console.h"
#include "tables/fid_tables.h"
#include "tables/table_accessor.h"
#include "tables/table_test_support.h"

namespace {

volatile size_t g_sink;

// Reached only when the set and pair files both verify and load.
[[gnu::noinline]] void SetLoaded() { g_sink = g_sink + 1; }

std::vector<uint8_t> Take(const uint8_t*& data, size_t& size, size_t want) {
    const size_t n = want < size ? want : size;
    std::vector<uint8_t> out(data, data + n);
    data += n;
    size -= n;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tables::testing::TableFolder* folder = &tables::testing::QuietFuzzTableFolder();
    if (size < 6) return 0;
    const size_t a = data[0] | data[1] << 8, b = data[2] | data[3] << 8, c = data[4] | data[5] << 8;
    data += 6;
    size -= 6;
    const std::vector<uint8_t> set = Take(data, size, a), pair = Take(data, size, b), groups = Take(data, size, c);
    const std::vector<uint8_t> colors(data, data + size);
    folder->Put("Set_c", set);
    folder->Put("Set_p", pair);
    folder->Put("Groups", groups);
    folder->Put(tables::AreaColorMap::kTableName, colors);

    tables::RuntimeFidTable fids;
    if (fids.Load(folder->manager, "Set_c", "Set_p")) {
        SetLoaded();
        const auto* p = flatbuffers::GetRoot<FIDConfig::RuntimeFidPair>(pair.data());
        for (uint32_t i = 0; i < tables::Length(p->FIdPairs()) && i < 64; ++i) {
            const int64_t f = p->FIdPairs()->Get(i)->Fid();
            g_sink = g_sink + static_cast<size_t>(fids.GetIndex(f) + 1);
            if (const auto* s = fids.GetFidStruct(f)) g_sink = g_sink + static_cast<size_t>(s->FNodeId());
            if (auto key = fids.GetSectionKey(f)) g_sink = g_sink + key->size();
            if (auto cam = fids.GetCameraPos(f)) g_sink = g_sink + static_cast<size_t>((*cam)[2] > 0);
            g_sink = g_sink + fids.GetObstacleMaps(f).size() + static_cast<size_t>(fids.GetClickType(f) > 0);
        }
    }
    tables::FnGroupTable table;
    if (table.Load(folder->manager, "Groups")) {
        const auto* info = flatbuffers::GetRoot<FIDConfig::RunTimeFnInfo>(groups.data());
        for (uint32_t i = 0; i < tables::Length(info->FnGroupInfos()) && i < 64; ++i) {
            const auto* g = info->FnGroupInfos()->Get(i);
            g_sink = g_sink + tables::FnGroupTable::StyleCount(table.GetGroup(g->FNId()));
            if (tables::Length(g->FId()) > 0)
                if (auto icon = table.GetGiftIcon(tables::At(g->FId(), 0))) g_sink = g_sink + icon->size();
        }
    }
    tables::AreaColorMap map;
    map.Init(folder->manager);
    g_sink = g_sink + map.Count();
    return 0;
}
