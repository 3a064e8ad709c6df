/*
 * Turns the rows of two FlatBuffers tables into id lookups for items, successors, series and
 * weighted draws, and decodes a starting layout into placed cells. InitData opens the tables and
 * hands them to Build, which indexes the items first because the upgrade pass checks its steps
 * against them. The lookups hold pointers into the open tables and nodeStore_ and offsets into
 * pairs_ and seriesNodes_, so Clear drops them all together. MergeGridLayout keeps no state: Load
 * turns a level name into a path, reads the bytes and passes them to Decode, which may use the
 * item lookup to reject unknown ids.
 */
#include "tables/merge_tables.h"

#include <algorithm>

#include "engine/log_console.h"
#include "tables/merge_game_table_generated.h"
#include "tables/table_accessor.h"
#include "tables/table_registry.h"

namespace tables {

using ActivityMergeEvent::MergeItemData;
using ActivityMergeEvent::MergeItemDataTable;
using ActivityMergeEvent::MergeUpgradeData;
using ActivityMergeEvent::MergeUpgradeDataTable;

namespace {

std::string RowText(const char* table, uint32_t index) { return std::string(table) + " row " + std::to_string(index); }

}  // namespace

// The remainder takes the sign of the issue, so -3 % 2 is -1, not 1: negative odd issues get "_2",
// as does 0.
std::string MergeTables::TableSuffix(int32_t issue) { return issue % 2 == 1 ? "" : "_2"; }

std::string MergeTables::ItemTableName(int32_t issue) {
    return "ActivityMergeEvent/MergeItemData" + TableSuffix(issue) + ".bin";
}

std::string MergeTables::UpgradeTableName(int32_t issue) {
    return "ActivityMergeEvent/MergeUpgradeData" + TableSuffix(issue) + ".bin";
}

bool MergeTables::InitData(config::FlatbufferObjManager& manager, int32_t issue) {
    // Build clears too, but a table that fails to open returns before Build is reached, and the
    // previous issue's lookups must not survive that.
    Clear();
    auto items = KeptTable<MergeItemDataTable>::Open(manager, ItemTableName(issue));
    auto upgrades = KeptTable<MergeUpgradeDataTable>::Open(manager, UpgradeTableName(issue));
    if (!items || !upgrades) return false;
    return Build(std::move(items), std::move(upgrades));
}

// Rows, nodes and spans handed out earlier are invalid after this. The tables go first, so until
// the last line the lookups may hold pointers to released rows; nothing may read through them in
// between.
void MergeTables::Clear() {
    itemTable_.reset();
    upgradeTable_.reset();
    items_.clear();
    nodes_.clear();
    nextItems_.clear();
    nodeStore_.clear();
    series_.clear();
    seriesNodes_.clear();
    generates_.clear();
    pairs_.clear();
}

// The tables come in by value, so the Clear below can reset the members without touching them.
// Every false return leaves the object empty, with neither table held.
bool MergeTables::Build(KeptTable<MergeItemDataTable> items, KeptTable<MergeUpgradeDataTable> upgrades) {
    Clear();
    if (!items || !upgrades) return false;
    // The members take ownership before any row is indexed, since the row pointers stored below
    // lie inside the table buffers and must live as long as the lookups.
    itemTable_ = std::move(items);
    upgradeTable_ = std::move(upgrades);

    // Items by id. Every layout, upgrade step and generator names an item by
    // its id, so a repeated id leaves the board without lookups rather than
    // with a guess at which row was meant.
    const auto* itemRows = itemTable_->table->Data();
    items_.Reserve(Length(itemRows));
    // Used just to name the first row in the error below; items_ keeps the row pointer but not its
    // position.
    KeyIndex<int32_t, uint32_t> itemRowIndex;
    itemRowIndex.Reserve(Length(itemRows));
    for (uint32_t i = 0; i < Length(itemRows); ++i) {
        const MergeItemData* row = itemRows->Get(i);
        if (!items_.TryAdd(row->ItemID(), row)) {
            engine::LogConsole::Write(engine::LogType::Error,
                                      "MergeItemData: item id " + std::to_string(row->ItemID()) + " repeated in " +
                                          RowText("MergeItemData", i) + " (first in " +
                                          RowText("MergeItemData", *itemRowIndex.Find(row->ItemID())) +
                                          "); the merge lookups are not built");
            // Comes after the message is written, because row points into the table that this
            // releases.
            Clear();
            return false;
        }
        itemRowIndex.TryAdd(row->ItemID(), i);

        // A generator's draw: the two lists are parallel up to the shorter.
        const uint32_t ids = Length(row->GenerateID());
        const uint32_t weights = Length(row->GenerateWeight());
        const uint32_t n = std::min(ids, weights);
        if (ids != weights) {
            LogTableWarning("MergeItemData: item " + std::to_string(row->ItemID()) + " has " + std::to_string(ids) +
                            " GenerateID and " + std::to_string(weights) + " GenerateWeight entries; " +
                            std::to_string(n) + " pairs are used");
        }
        // Such an item gets no entry in generates_, which GetGeneratePairs reports as an empty
        // span.
        if (n == 0) continue;
        // An offset, not a pointer, because pairs_ keeps growing and may reallocate. With
        // generators of 3, 1 and 1 pairs in that order, the entries are {0, 3}, {3, 1} and {4, 1}.
        Generate g{static_cast<uint32_t>(pairs_.size()), n};
        int64_t total = 0;
        for (uint32_t k = 0; k < n; ++k) {
            int32_t w = std::max(0, row->GenerateWeight()->Get(k));
            total += w;
            pairs_.push_back({row->GenerateID()->Get(k), w});
        }
        if (total == 0)
            LogTableWarning("MergeItemData: item " + std::to_string(row->ItemID()) +
                            " has generate weights summing to 0; it draws nothing");
        // Stored even when the total is 0: the pairs can still be read, and PickByWeight is what
        // turns them into no draw.
        generates_.TryAdd(row->ItemID(), g);
    }

    // Upgrade nodes in file order; a repeated id stops the build as above.
    const auto* upgradeRows = upgradeTable_->table->Data();
    const uint32_t upgradeCount = Length(upgradeRows);
    nodeStore_.reserve(upgradeCount);  // the nodes never move once linked
    nodes_.Reserve(upgradeCount);
    KeyIndex<int32_t, uint32_t> upgradeRowIndex;
    upgradeRowIndex.Reserve(upgradeCount);
    KeyIndex<int32_t, uint32_t> seriesOrdinal;  // by first appearance
    struct Entry {
        uint32_t series;
        uint32_t node;  // into nodeStore_
    };
    std::vector<Entry> entries;
    entries.reserve(upgradeCount);
    for (uint32_t i = 0; i < upgradeCount; ++i) {
        const MergeUpgradeData* row = upgradeRows->Get(i);
        if (const uint32_t* first = upgradeRowIndex.Find(row->ItemID())) {
            engine::LogConsole::Write(engine::LogType::Error,
                                      "MergeUpgradeData: item id " + std::to_string(row->ItemID()) + " repeated in " +
                                          RowText("MergeUpgradeData", i) + " (first in " +
                                          RowText("MergeUpgradeData", *first) + "); the merge lookups are not built");
            Clear();
            return false;
        }
        upgradeRowIndex.TryAdd(row->ItemID(), i);
        nodeStore_.push_back({row, nullptr});
        // The address stays valid because the reserve above covers one push per row; a
        // reallocation would break nodes_, seriesNodes_ and the next links.
        nodes_.TryAdd(row->ItemID(), &nodeStore_.back());
        // The size is read before the insert, so series 7, 8, 9 in order of appearance get 0, 1,
        // 2. For a series already known the call changes nothing, and the Find below returns its
        // first number.
        seriesOrdinal.TryAdd(row->ItemSeries(), static_cast<uint32_t>(seriesOrdinal.size()));
        entries.push_back({*seriesOrdinal.Find(row->ItemSeries()), static_cast<uint32_t>(nodeStore_.size() - 1)});
    }
    // Each series lowest level first; equal levels keep file order.
    std::stable_sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
        // Comparing the series first puts each one in a single unbroken run, which the grouping
        // loop below depends on.
        if (a.series != b.series) return a.series < b.series;
        return nodeStore_[a.node].row->ItemLevel() < nodeStore_[b.node].row->ItemLevel();
    });

    seriesNodes_.reserve(entries.size());
    series_.Reserve(seriesOrdinal.size());
    nextItems_.Reserve(entries.size());
    // There is no increment: each pass handles the run [i, end) and then jumps to end.
    for (size_t i = 0; i < entries.size();) {
        size_t end = i;
        while (end < entries.size() && entries[end].series == entries[i].series) ++end;
        // Here the pair is an offset and count into seriesNodes_. The count grows only with nodes
        // that are kept, so a series whose first step has no item is stored with 0 nodes.
        Generate g{static_cast<uint32_t>(seriesNodes_.size()), 0};
        const int32_t seriesId = nodeStore_[entries[i].node].row->ItemSeries();
        MergeUpgradeNode* previous = nullptr;
        for (size_t k = i; k < end; ++k) {
            MergeUpgradeNode* node = &nodeStore_[entries[k].node];
            // Nodes from this step on stay in nodes_ but have no next link and no entry in
            // nextItems_. With steps 1, 2, 3, 4 and no item 3, the series is 1, 2, and item 4 has
            // neither predecessor nor successor.
            if (items_.Find(node->row->ItemID()) == nullptr) {
                // A step with no item: the series ends before it.
                LogTableWarning("MergeUpgradeData: series " + std::to_string(seriesId) + " step item " +
                                std::to_string(node->row->ItemID()) + " has no MergeItemData row; the series ends there");
                break;
            }
            // The link is made only once the later node has passed the item check, so the last
            // kept node keeps its null next and CanMerge is false for it.
            if (previous != nullptr) {
                previous->next = node;
                nextItems_.TryAdd(previous->row->ItemID(), *items_.Find(node->row->ItemID()));
            }
            previous = node;
            seriesNodes_.push_back(node);
            ++g.count;
        }
        series_.TryAdd(seriesId, g);
        i = end;
    }
    return true;
}

// Find returns a pointer to the stored pointer, hence the extra dereference. The row belongs to
// itemTable_ and lasts until the next Clear or Build.
const MergeItemData* MergeTables::GetMergeItemData(int32_t itemId) const {
    auto* const* row = items_.Find(itemId);
    return row == nullptr ? nullptr : *row;
}

// Also finds nodes that were cut off from their series, so a result here does not mean that
// GetSeries lists the node.
const MergeUpgradeNode* MergeTables::GetUpgradeNode(int32_t itemId) const {
    auto* const* node = nodes_.Find(itemId);
    return node == nullptr ? nullptr : *node;
}

const MergeItemData* MergeTables::GetNextMergeItemData(int32_t itemId) const {
    auto* const* next = nextItems_.Find(itemId);
    return next == nullptr ? nullptr : *next;
}

// The span views seriesNodes_ directly and is valid until the next Clear or Build.
std::span<const MergeUpgradeNode* const> MergeTables::GetSeries(int32_t series) const {
    const Generate* g = series_.Find(series);
    if (g == nullptr) return {};
    return {seriesNodes_.data() + g->begin, g->count};
}

std::span<const MergeGeneratePair> MergeTables::GetGeneratePairs(int32_t itemId) const {
    const Generate* g = generates_.Find(itemId);
    if (g == nullptr) return {};
    return {pairs_.data() + g->begin, g->count};
}

// Clamps again although Build already did, since callers may pass pairs of their own. The sum is
// 64-bit so that several large weights do not overflow.
int64_t MergeTables::TotalWeight(std::span<const MergeGeneratePair> pairs) {
    int64_t total = 0;
    for (const MergeGeneratePair& p : pairs) total += std::max(0, p.weight);
    return total;
}

// Borrows the pair type: weight carries the count here, not a draw weight. Entries after the
// second are ignored.
std::optional<MergeGeneratePair> MergeTables::GetGuaranteed(const MergeItemData* item) {
    if (item == nullptr || Length(item->GenerateGuaranteed()) < 2) return std::nullopt;
    return MergeGeneratePair{item->GenerateGuaranteed()->Get(0), item->GenerateGuaranteed()->Get(1)};
}

// Walks the pairs, taking each weight off the reduced roll until it falls inside one. Ids 5, 6, 7
// with weights 1, 3, 0 total 4; roll 7 becomes 3, is not below 1, drops to 2, and is below 3, so 6
// is picked.
std::optional<int32_t> MergeTables::PickByWeight(std::span<const MergeGeneratePair> pairs, uint64_t roll) {
    const int64_t total = TotalWeight(pairs);
    // Must precede the remainder below, which would otherwise divide by zero for empty or
    // weightless pairs.
    if (total <= 0) return std::nullopt;
    int64_t r = static_cast<int64_t>(roll % static_cast<uint64_t>(total));
    for (const MergeGeneratePair& p : pairs) {
        // The clamp has to match TotalWeight; subtracting a negative weight would raise r and
        // shift the later picks.
        const int64_t w = std::max(0, p.weight);
        // The strict comparison keeps an entry of weight 0 from being picked.
        if (r < w) return p.id;
        r -= w;
    }
    return std::nullopt;  // not reached: r < total
}

std::optional<std::string> MergeGridLayout::LayoutPath(std::string_view level) {
    if (level.empty()) level = "test";
    // The explicit length 3 keeps the zero byte in the set; built from the bare literal, the view
    // would stop before it. Any ".." is refused, even inside a name such as "a..b".
    if (level.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
        level.find("..") != std::string_view::npos) {
        LogTableWarning("MergeGridLayout: level name refused: " + std::string(level));
        return std::nullopt;
    }
    return std::string(kFolder) + std::string(level) + ".bytes";
}

// A cell value is the item id times 10 plus a cover digit: 123 is item 12 under cover 3. With null
// items the unknown-id check is skipped.
std::vector<MergeLayoutCell> MergeGridLayout::Decode(std::span<const uint8_t> bytes, const MergeTables* items,
                                                     std::string_view name) {
    std::vector<MergeLayoutCell> cells;
    const std::string what = name.empty() ? std::string("merge layout") : std::string(name);
    // The accessors below follow offsets stored in the bytes, so nothing is read before this check
    // passes.
    if (!VerifyTableRoot<MergeGame::MergeGridMap>(bytes.data(), bytes.size())) {
        LogTableWarning(what + ": not a MergeGridMap; the board starts empty");
        return cells;
    }
    const auto* map = flatbuffers::GetRoot<MergeGame::MergeGridMap>(bytes.data());
    bool offBoard = false, negative = false, unknown = false;
    const uint32_t rows = Length(map->Grids());
    for (uint32_t i = 0; i < rows; ++i) {
        const MergeGame::MergeRowGrid* row = map->Grids()->Get(i);
        const uint32_t cols = Length(row->Element());
        for (uint32_t j = 0; j < cols; ++j) {
            const int32_t v = row->Element()->Get(j);
            // Tested before the bounds, so a layout padded with zeros beyond the board causes no
            // warning.
            if (v == 0) continue;
            if (i >= static_cast<uint32_t>(MaxRow) || j >= static_cast<uint32_t>(MaxCol)) {
                if (!offBoard) LogTableWarning(what + ": cells past row 7 or column 9 are dropped");
                offBoard = true;
                continue;
            }
            // Has to come before the split below: -5 / 10 is 0 and -5 % 10 is -5, which would make
            // a cell of item 0.
            if (v < 0) {
                if (!negative)
                    LogTableWarning(what + ": negative cell value " + std::to_string(v) + " at row " +
                                    std::to_string(i) + " column " + std::to_string(j) + " dropped");
                negative = true;
                continue;
            }
            MergeLayoutCell cell{static_cast<int32_t>(i), static_cast<int32_t>(j), v / 10, v % 10, false};
            // Tested before the item lookup, so the box needs no row in the item table.
            if (cell.itemId == mergeBoxId) {
                cell.box = true;
                cell.coverId = 0;
            } else if (items != nullptr && items->GetMergeItemData(cell.itemId) == nullptr) {
                if (!unknown)
                    LogTableWarning(what + ": item " + std::to_string(cell.itemId) + " at row " + std::to_string(i) +
                                    " column " + std::to_string(j) + " has no MergeItemData row; dropped");
                unknown = true;
                continue;
            }
            cells.push_back(cell);
        }
    }
    return cells;
}

std::optional<std::vector<MergeLayoutCell>> MergeGridLayout::Load(config::ITableAssetLoader& loader,
                                                                  std::string_view level, const MergeTables* items) {
    std::optional<std::string> path = LayoutPath(level);
    if (!path) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = loader.LoadTextAssetsSync(*path);
    if (!bytes) {
        LogTableWarning("MergeGridLayout: no layout asset " + *path);
        return std::nullopt;
    }
    // Bytes that fail verification still give a present but empty vector; nullopt is left for a
    // refused name or an asset that did not load.
    return Decode(*bytes, items, *path);
}

}  // namespace tables
