// Item, upgrade and layout bytes into the merge board's lookups and the layout
// decoder: the input is split in three by its first two bytes. No crash, no
// leak; every link and pair read back stays inside the tables.
// Seeds reach: BuiltLookups

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tables/merge_tables.h"
#include "tables/table_test_support.h"

namespace {

volatile size_t g_sink;

// Reached only when both tables verify and the lookups are built.
[[gnu::noinline]] void BuiltLookups() { g_sink = g_sink + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t rest = size - 2;
    const size_t a = rest == 0 ? 0 : data[0] % (rest + 1);
    const size_t b = rest - a == 0 ? 0 : data[1] % (rest - a + 1);
    const std::vector<uint8_t> items(data + 2, data + 2 + a);
    const std::vector<uint8_t> upgrades(data + 2 + a, data + 2 + a + b);
    const std::vector<uint8_t> layout(data + 2 + a + b, data + size);

    static tables::testing::TableFolder* folder = &tables::testing::FuzzTableFolder();
    folder->Put(tables::MergeTables::ItemTableName(1), items);
    folder->Put(tables::MergeTables::UpgradeTableName(1), upgrades);
    tables::MergeTables merge;
    if (merge.InitData(folder->manager, 1)) {
        BuiltLookups();
        for (uint32_t i = 0; i < items.size() && i < 64; ++i) {
            const int32_t id = static_cast<int32_t>(items[i]);
            if (const auto* next = merge.GetNextMergeItemData(id)) g_sink = g_sink + static_cast<size_t>(next->ItemID());
            auto pairs = merge.GetGeneratePairs(id);
            if (auto pick = tables::MergeTables::PickByWeight(pairs, i)) g_sink = g_sink + static_cast<size_t>(*pick);
            if (const auto* node = merge.GetUpgradeNode(id))
                for (const auto* n : merge.GetSeries(node->row->ItemSeries())) g_sink = g_sink + n->row->ItemLevel();
        }
    }
    for (const auto& cell : tables::MergeGridLayout::Decode(layout, &merge, "fuzz")) {
        if (cell.row < 0 || cell.row >= tables::MergeGridLayout::MaxRow || cell.col < 0 ||
            cell.col >= tables::MergeGridLayout::MaxCol)
            __builtin_trap();
        g_sink = g_sink + static_cast<size_t>(cell.itemId);
    }
    return 0;
}
