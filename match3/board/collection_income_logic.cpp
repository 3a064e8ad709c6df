/*
 * Scores each used cell of the match area by what hitting it would collect. Tick runs once per
 * fixed frame: it refreshes the caches, scores the cells one by one, then runs a second pass for
 * items whose income is built from other cells' finished totals. An item's income comes from the
 * config table by type, goal and exposure, and is credited to its own cell or to all the cells its
 * cell's top item spreads to. Each credit or debit changes the cell's record and is logged there,
 * so shares by item type can be taken out later. Stamps, not clearing, make most cached answers
 * stale, and computing_ decides whether helpers may use the answers frozen for the current pass.
 */
#include "match3/board/collection_income_logic.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "match3/board/cell_data_utility.h"
#include "match3/board/data_id_maps.h"
#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/collection_income_config.h"
#include "match3/items/game_item.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/map_items.h"
#include "match3/items/special_items.h"

namespace Core {

namespace {

constexpr int32_t kPlaneHitInfo = 2003;
constexpr int32_t kWaterHitInfo = 3004;
constexpr int32_t kWaterGoal = 55;
constexpr int32_t kFridgeClosedStage = 3;

// Two's-complement sums without signed overflow.
int64_t Wrap(int64_t a, int64_t b, bool add) {
    // Unsigned arithmetic is defined to wrap, so an overflowing sum gives a wrapped number instead
    // of undefined behaviour.
    const uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
    return static_cast<int64_t>(add ? ua + ub : ua - ub);
}

// Unique while columns stay within 0 to 1023: (2, 5) gives 2053, and column 1024 of row 1 would
// collide with column 0 of row 2.
int32_t Key(RowCol p) { return p.row * 1024 + p.col; }

// Item hash in the high 32 bits, cell key in the low 32, so the same item under two cells has two
// keys. The casts to uint32_t keep a negative hash from spreading its sign over the other half.
uint64_t UnderKey(const Item* item, const GameCell* cell) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(item->GetHashCode())) << 32) |
           static_cast<uint32_t>(Key(cell->getRowCol()));
}

HitProperty PlaneHit() { return HitProperty(HitSource::Four, ColorType::None, HitSource::None, -1); }

// One bit per trait of an item's class, found in KindsOfNewSlot. kExWholePost is not among the
// kNotPlain bits because that income is added in the second pass and does not alter how the item
// is scored in the first.
enum Kind : uint32_t {
    kOnce = 1u << 0,
    kWhole = 1u << 1,
    kSelfWhole = 1u << 2,
    kLevelSub = 1u << 3,
    kExWholePost = 1u << 4,
    kWater = 1u << 5,
    kBackground = 1u << 6,
    kSpecial = 1u << 7,
    kGameItem = 1u << 8,
};

// Kinds that add to more than the item's own cell, or more than its table income.
constexpr uint32_t kNotPlain = kWhole | kOnce | kSelfWhole | kLevelSub | kSpecial | kWater;

}  // namespace

IncomeData IncomeData::operator+(const IncomeData& o) const {
    return {Wrap(income, o.income, true), Wrap(incomeCouple, o.incomeCouple, true)};
}
IncomeData IncomeData::operator-(const IncomeData& o) const {
    return {Wrap(income, o.income, false), Wrap(incomeCouple, o.incomeCouple, false)};
}

// Sums the log entries of one type: {100, 50} and {-30, -15} give {70, 35}. The sum is kept from
// the first ask and later entries do not update it, so ask only when the type's entries are
// complete; Reset drops it. A type with no entries is kept as zero too.
IncomeData CellIncome::GetIncomeByItemType(ItemType type) {
    const int32_t t = static_cast<int32_t>(type);
    for (const auto& [key, sum] : incomeByItemTypeCache)
        if (key == t) return sum;
    IncomeData sum;
    for (const OpMsg& m : OpMsgs)
        if (m.ItemType == t) sum += IncomeData{m.income, m.incomeCouple};
    incomeByItemTypeCache.emplace_back(t, sum);
    return sum;
}

// The cell pointer is left alone, since records are bound to their cells when CellsData is built
// and are reused by each computation.
void CellIncome::Reset() {
    incomeData = {};
    OpMsgs.clear();
    incomeByItemTypeCache.clear();
}

// Makes one record per used cell of the match area. byPos_ maps row * cols + col to the record's
// index, -1 meaning none: with 9 columns, cell (2, 3) looks at entry 21. Tick resets these records
// and does not rebuild them.
CellsData::CellsData(GameLogic* level) {
    if (level == nullptr) throw std::runtime_error(" CellsData init is Error");
    rows_ = std::max(level->rows, 0);
    cols_ = std::max(level->cols, 0);
    byPos_.assign(static_cast<size_t>(rows_) * static_cast<size_t>(cols_), -1);
    for (int32_t r = level->matchMinRow; r <= level->matchMaxRow; ++r) {
        for (int32_t c = level->matchMinCol; c <= level->matchMaxCol; ++c) {
            if (!level->isValidRowCol(r, c)) continue;
            GameCell* cell = level->getCell(r, c);
            if (cell == nullptr || !cell->isUsed()) continue;
            // Checked after the used test, so a match area larger than the board is accepted as
            // long as no used cell lies outside the index; writing byPos_ for such a cell would
            // run out of bounds.
            if (r >= rows_ || c >= cols_ || r < 0 || c < 0) throw std::runtime_error(" CellsData init is Error");
            byPos_[static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c)] =
                static_cast<int32_t>(cells_.size());
            cells_.push_back(CellIncome{});
            cells_.back().cell = cell;
        }
    }
    incomeSort.reserve(cells_.size());
}


// Open addressing with linear probing. The mask works only for a power-of-two size, and the loop
// ends only if a slot is free. It does not look for the id itself, so call it only with ids not
// yet in the table.
void CellsData::insertSlot(int32_t id) {
    const size_t mask = itemSlots_.size() - 1;
    size_t i = ItemSlot(id, mask);
    while (itemSlots_[i].second == itemStamp_) i = (i + 1) & mask;
    itemSlots_[i] = {id, itemStamp_};
}

void CellsData::AddItem(int32_t id) {
    // One probe finds the id or the free slot it goes to.
    size_t at = 0;
    if (!FindItem(id, at)) ListNewItem(id, at);
}

// Lists an id already known to be absent, with `at` the free slot its probe found. The id is
// pushed first and so counts towards the load: the 33rd id in 64 slots gives 66 > 64 and the table
// doubles to 128.
void CellsData::ListNewItemGrowing(int32_t id, size_t at) {
    itemHash.push_back(id);
    // At most half the slots in use, so that a probe always meets a free one.
    if (itemHash.size() * 2 > itemSlots_.size()) {
        size_t size = std::max<size_t>(64, itemSlots_.size());
        while (itemHash.size() * 2 > size) size *= 2;
        // Zeroed slots under stamp 1 are all free. `at` means nothing in the new table, and the
        // loop below inserts the new id along with the others, hence the early return.
        itemSlots_.assign(size, {0, 0});
        itemStamp_ = 1;
        for (int32_t listed : itemHash) insertSlot(listed);
        return;
    }
    itemSlots_[at] = {id, itemStamp_};
}

void CellsData::ClearItems() {
    itemHash.clear();
    // Raising the stamp frees every slot at once without touching the table. When the counter
    // wraps to 0, old slots could match a coming stamp, so the table is really cleared and
    // counting restarts at 1.
    if (++itemStamp_ == 0) {
        std::fill(itemSlots_.begin(), itemSlots_.end(), std::pair<int32_t, uint32_t>{0, 0});
        itemStamp_ = 1;
    }
}

CellIncome* CellsData::Find(const GameCell* cell) { return cell == nullptr ? nullptr : Find(cell->getRowCol()); }

// The cell's income without the part one item type brought, for both the full and the shared
// value. It goes through the per-type sum, so that type's share is fixed from this ask until the
// next Reset.
IncomeData CellsData::GetIncomeDataByCell(const GameCell* cell, ItemType leaveOut) {
    CellIncome* rec = Find(cell);
    if (rec == nullptr) return {};
    return rec->incomeData - rec->GetIncomeByItemType(leaveOut);
}

// The records are built from the same level, and that throws on null, so no scorer exists without
// a level and the methods use level_ unchecked.
CollectionIncomeLogic::CollectionIncomeLogic(GameLogic* level) : cellsData(level), level_(level) {}

namespace {

// The lowest address bits hardly differ between objects because of alignment, so they are shifted
// out. Two classes may still share a slot; callers compare the stored type before using it.
size_t TypeSlot(const std::type_info* type) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(type);
    return static_cast<size_t>((at >> 4) ^ (at >> 9));
}

// A discard slot by class, type and stage, all bits mixed: the class's
// address alone would pick its slot by where the linker placed it.
constexpr int kDiscardSlotBits = 6;
// Multiplies the mixed key and keeps the top 6 bits, an index from 0 to 63. Different keys can
// meet in one slot, which is why DiscardSlotOf compares class, type and stage again.
inline size_t DiscardSlotIndex(const std::type_info* type, int32_t t, int32_t stage) {
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(type)) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(t)) << 21) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(stage)) << 45);
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kDiscardSlotBits));
}

}  // namespace

// The slot's answer inline: the slow path stays out of the callers.
inline const CollectionIncomeLogic::KindSlot& CollectionIncomeLogic::KindsOf(const Item* item) const {
    // typeid of the dereferenced item gives its real class, not Item, so the item must not be
    // null.
    const std::type_info* type = &typeid(*item);
    // The mask needs a power-of-two slot count. The reference points into the cache, and asking
    // about another class may overwrite that slot, so callers take what they need before the next
    // ask.
    const KindSlot& slot = kindSlots_[TypeSlot(type) & (kindSlots_.size() - 1)];
    return slot.type == type ? slot : KindsOfNewSlot(item, type);
}

inline uint32_t CollectionIncomeLogic::Kinds(const Item* item) const { return KindsOf(item).bits; }

inline const CollectionIncomeLogic::DiscardSlot& CollectionIncomeLogic::DiscardSlotOf(Item* item) const {
    const std::type_info* type = &typeid(*item);
    const int32_t t = static_cast<int32_t>(item->itemType);
    const int32_t stage = static_cast<int32_t>(item->itemStage());
    static_assert(std::tuple_size_v<decltype(discardSlots_)> == size_t{1} << kDiscardSlotBits);
    const size_t at = DiscardSlotIndex(type, t, stage);
    const DiscardSlot& slot = discardSlots_[at];
    // All four must match: the stamp rules out answers from before a change of hit tables or
    // water, the other three rule out a different key that landed in the same slot.
    if (slot.stamp == discardStamp_ && slot.type == type && slot.itemType == t && slot.stage == stage) return slot;
    return DiscardOfNewSlot(item, type, t, stage, at);
}

namespace {

// Whether the item has an I base, and its distance from the Item base (the
// same for every object of the class).
template <class I>
bool HasBase(const Item* item, int32_t& offset) {
    const I* base = dynamic_cast<const I*>(item);
    if (base == nullptr) return false;
    offset = static_cast<int32_t>(reinterpret_cast<const char*>(base) - reinterpret_cast<const char*>(item));
    return true;
}

// The item's I base at the offset its class answered.
template <class I>
I* BaseAt(Item* item, int32_t offset) {
    return reinterpret_cast<I*>(reinterpret_cast<char*>(item) + offset);
}

}  // namespace

const CollectionIncomeLogic::KindSlot& CollectionIncomeLogic::KindsOfNewSlot(const Item* item,
                                                                             const std::type_info* type) const {
    KindSlot& slot = kindSlots_[TypeSlot(type) & (kindSlots_.size() - 1)];
    // A class answers the same for every board, so the answers outlive the scorer.
    thread_local std::vector<KindSlot> classes;
    // A class pushed out of its slot by another is found here again, so the row of dynamic_casts
    // below runs once per class and thread.
    for (const KindSlot& known : classes)
        if (known.type == type) return slot = known;
    KindSlot k;
    k.type = type;
    if (dynamic_cast<const IOnceIncome*>(item) != nullptr) k.bits |= kOnce;
    if (HasBase<IWholeIncome>(item, k.whole)) k.bits |= kWhole;
    if (HasBase<ISelfWholeIncome>(item, k.selfWhole)) k.bits |= kSelfWhole;
    if (HasBase<ILevelSubIncome>(item, k.levelSub)) k.bits |= kLevelSub;
    if (HasBase<IExWholePostIncome>(item, k.exWholePost)) k.bits |= kExWholePost;
    if (dynamic_cast<const WaterMapItem*>(item) != nullptr) k.bits |= kWater;
    if (dynamic_cast<const IBackgroundItem*>(item) != nullptr) k.bits |= kBackground;
    if (dynamic_cast<const GameItem*>(item) != nullptr) k.bits |= kGameItem;
    if (dynamic_cast<const FourItem*>(item) != nullptr || dynamic_cast<const BombItem*>(item) != nullptr ||
        dynamic_cast<const LineItem*>(item) != nullptr || dynamic_cast<const FiveItem*>(item) != nullptr)
        k.bits |= kSpecial;
    classes.push_back(k);
    return slot = k;
}

// The bounds are tested before the lookup, so positions named by items may lie off the board; they
// come back as null and callers skip them.
GameCell* CollectionIncomeLogic::CellAt(RowCol pos) const {
    return level_->isValidRowCol(pos.row, pos.col) ? level_->getCell(pos.row, pos.col) : nullptr;
}

// Hands out an emptied scratch list per recursion depth. Growing positions_ can move the lists, so
// a reference taken before a deeper call may no longer hold. Depth 0 is shared by Gather,
// SelfWholeIncome and PostCell, and none may hold it across a call of another.
std::vector<RowCol>& CollectionIncomeLogic::Positions(int depth) {
    if (static_cast<size_t>(depth) >= positions_.size()) positions_.resize(static_cast<size_t>(depth) + 1);
    auto& v = positions_[static_cast<size_t>(depth)];
    v.clear();
    return v;
}

void CollectionIncomeLogic::Tick() {
    // A second call in the same fixed frame does nothing, so board changes made within a frame are
    // not seen until the next one.
    if (lastFrames == level_->fixframes) return;
    lastFrames = level_->fixframes;
    // Must be read before computing_ is set: from then on WaterNum returns waterNum_ itself, which
    // would be the value of the previous computation.
    waterNum_ = WaterNum();
    computing_ = true;
    // Clears the flag however the function is left, an exception included; otherwise later queries
    // would go on using the frozen answers.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{computing_};
    onceIncome.clear();
    calculatedUnderHash.clear();
    cellsData.ClearItems();
    for (CellIncome& rec : cellsData.records()) rec.Reset();
    sortPending_ = true;
    const size_t slots = static_cast<size_t>(level_->rows) * static_cast<size_t>(level_->cols);
    // A changed board size or a wrapped stamp forces a real clear. Otherwise raising the stamp
    // alone makes every cached top, bottom and hit answer stale.
    if (cellCache_.size() != slots || ++cacheStamp_ == 0) {
        cellCache_.assign(slots, CellCache{});
        cacheStamp_ = 1;
    }
    // A discard answer hangs on the class, type and stage, the hit table and
    // whether water is left: it is kept from one computation to the next
    // until the tables or the water change.
    const uint64_t tables = HitManager::TablesGeneration();
    // Only the step between none and some matters to the discard test: going from 5 water cells to
    // 4 keeps the answers, going from 1 to 0 drops them.
    const bool waterLeft = waterNum_.has_value() && *waterNum_ >= 1;
    if (tables != discardTables_ || waterLeft != discardWaterLeft_) {
        discardTables_ = tables;
        discardWaterLeft_ = waterLeft;
        discards_.clear();
        if (++discardStamp_ == 0) {
            discardSlots_.fill(DiscardSlot{});
            discardStamp_ = 1;
        }
    }
    KeepAnswersForGoals();
    hasWaterGoal_.reset();
    allGoalsComplete_.reset();
    planeInfo_ = HitManager::getHitInfo(kPlaneHitInfo);
    waterInfo_ = HitManager::getHitInfo(kWaterHitInfo);
    // Works from waterNum_ as computing_ is already set. PlaneCanHit depends on this flag and the
    // two hit infos above, so all three have to be ready before the first cell is scored.
    hasWater_ = HasWater();
    postCells_.clear();
    // CellAt over the match area, its bounds taken once per row: cells off the
    // board or the built grid are none.
    const int32_t c0 = std::max(level_->matchMinCol, 0);
    // The right edge is the smallest of the match area, the board width and the built grid,
    // because row[c] below is read with no check of its own.
    const int32_t c1 = std::min({level_->matchMaxCol, level_->cols - 1, level_->cellColLimit() - 1});
    for (int32_t r = std::max(level_->matchMinRow, 0); r <= level_->matchMaxRow && r < level_->rows; ++r) {
        GameCell* const* row = level_->cellRow(r);
        if (row == nullptr) continue;
        for (int32_t c = c0; c <= c1; ++c)
            if (GameCell* cell = row[c]; cell != nullptr && cell->isUsed()) ScoreCell(cell);
    }
    // Runs after all cells are scored, because these items add up the totals of other cells. A
    // later cell also sees what an earlier one added here, so the order of postCells_ affects the
    // result.
    for (GameCell* cell : postCells_) PostCell(cell);
}

const std::vector<CellIncome*>& CollectionIncomeLogic::GetIncomeSortList() {
    // Sorted on the first ask after a computation: the move choice reads the
    // cells' incomes, never their order.
    if (sortPending_) {
        sortPending_ = false;
        cellsData.incomeSort.clear();
        // The list holds pointers into the record array, so they stay good only while that array
        // does not grow. Tick rewrites the records in place and only marks the list for a new
        // sort.
        for (CellIncome& rec : cellsData.records()) cellsData.incomeSort.push_back(&rec);
        // Equal incomes keep the build order (the records lie in one array in that
        // order), so one board always sorts the same; a total order needs no
        // stable sort and its buffer.
        std::sort(cellsData.incomeSort.begin(), cellsData.incomeSort.end(), [](const CellIncome* x, const CellIncome* y) {
            if (x->incomeData.income != y->incomeData.income) return x->incomeData.income > y->incomeData.income;
            return x < y;
        });
    }
    return cellsData.incomeSort;
}

// Null for positions off the board and also before the first Tick, when the cache is still empty.
// Callers then work the answer out directly.
inline CollectionIncomeLogic::CellCache* CollectionIncomeLogic::CacheOf(const GameCell* cell) {
    const RowCol p = cell->getRowCol();
    if (!level_->isValidRowCol(p.row, p.col)) return nullptr;
    const size_t i = static_cast<size_t>(p.row) * static_cast<size_t>(level_->cols) + static_cast<size_t>(p.col);
    return i < cellCache_.size() ? &cellCache_[i] : nullptr;
}

void CollectionIncomeLogic::ScoreCell(GameCell* cell) {
    // Scoring only reads the board, so the cell's list is walked as it stands.
    const auto& items = cell->getAllItemList();
    // Each item's class kinds and discard answer are asked once here: the items
    // kept are listed with their kinds, and the cell's top item (which
    // WholeCells asks for next) is made from the same answers.
    scored_.clear();
    Item* top = nullptr;
    uint32_t topKinds = 0;
    uint32_t kindsMet = 0;
    for (Item* it : items) {
        const DiscardSlot& answer = DiscardSlotOf(it);
        // Collected before the discard test, so a discarded item can still bring its cell into the
        // second pass; PostCell does not ask about discarding either.
        kindsMet |= answer.kinds;
        if (answer.discard) continue;
        scored_.push_back({it, answer.kinds});
        // The comparison is strict, so among items of equal type the first in the list is the top.
        // GetTopItem uses the same rule, and the two must agree because they share the cache.
        if (top == nullptr || static_cast<int32_t>(it->itemType) > static_cast<int32_t>(top->itemType)) {
            top = it;
            topKinds = answer.kinds;
        }
    }
    // The second pass visits the same cells in the same order: only those with a collecting item.
    if ((kindsMet & kExWholePost) != 0) postCells_.push_back(cell);
    // Nothing left to score: the cell has no top item either.
    if (scored_.empty()) return;
    CellCache* const cached = CacheOf(cell);
    if (cached != nullptr) {
        // An earlier cell that spread here may have stored this cell's top already. That answer is
        // kept, and the kinds are asked again only if it names a different item.
        if (cached->topStamp == cacheStamp_) {
            if (cached->top != top) {
                top = cached->top;
                topKinds = top != nullptr ? Kinds(top) : 0;
            }
        } else {
            cached->topStamp = cacheStamp_;
            cached->top = top;
        }
    }
    // Most cells hold one plain piece: it adds to its own cell alone.
    if (scored_.size() == 1 && scored_.front().first == top && (topKinds & kNotPlain) == 0 &&
        top->itemType != ItemType::Fridge) {
        // A lone plain item needs no list of cells, so this common case skips gathering
        // altogether.
        ScorePlain(cell, cached, top);
        return;
    }
    // The cells this cell's income spreads over hang on the cell alone (scoring
    // only fills caches), so they are gathered once for all its items.
    int8_t whole = -1;
    // A top item that spreads nowhere adds to its own cell alone, where plain items are credited in place.
    const bool spreads = (topKinds & kWhole) != 0;
    GameCell* own = nullptr;
    for (const auto& [item, kinds] : scored_) {
        const int32_t id = item->GetHashCode();
        size_t slot = 0;
        if (Counted(item, cell, id, slot)) continue;
        const int32_t type = static_cast<int32_t>(item->itemType);
        if ((kinds & kOnce) != 0 && std::find(onceIncome.begin(), onceIncome.end(), type) != onceIncome.end())
            continue;
        // -1 means not gathered yet, 0 no cell to credit, 1 cells ready in whole_. Waiting for the
        // first item that really needs them spares the gathering in cells where all items are
        // already counted.
        if (whole < 0) {
            if (spreads || top == nullptr) {
                whole = WholeCells(cell, top, topKinds, whole_) ? 1 : 0;
            } else {
                own = OwnCellHit(cell, cached, top);
                whole_.clear();
                if (own != nullptr) whole_.push_back(own);
                whole = own != nullptr ? 1 : 0;
            }
        }
        // Items are listed only past this point. One covering several cells that finds nothing to
        // credit here stays unlisted and can still be scored from another of its cells.
        if (whole == 0) continue;
        // Gathering lists nothing, so the slot found stands; the item's first
        // credit would list it here anyway, as the cells are not empty.
        cellsData.ListNewItem(id, slot);
        if (!spreads && (kinds & kNotPlain) == 0 && item->itemType != ItemType::Fridge)
            PlainIncome(item, top, own);
        else
            ItemIncome(item, kinds, top, whole_);
    }
}

// The item was scored under this cell already, or is listed (else `slot` is
// where it would go).
[[gnu::always_inline]] inline bool CollectionIncomeLogic::Counted(Item* item, GameCell* cell, int32_t id,
                                                                  size_t& slot) {
    // Two separate marks: an item summed under a spreading item is blocked for that one cell,
    // while a listed item is blocked everywhere. `slot` is filled only when the answer is false,
    // and it must be used before anything else is listed.
    if (!calculatedUnderHash.empty() &&
        std::find(calculatedUnderHash.begin(), calculatedUnderHash.end(), UnderKey(item, cell)) !=
            calculatedUnderHash.end())
        return true;
    return cellsData.FindItem(id, slot);
}

// WholeCells of a top item that spreads nowhere: its own cell if that cell's
// top item takes a plane hit, else none. `cached` is the scored cell's cache.
[[gnu::always_inline]] inline GameCell* CollectionIncomeLogic::OwnCellHit(GameCell* cell, CellCache* cached,
                                                                           Item* top) {
    GameCell* own = GameLogic::Instance == level_ ? level_->getCell(top->row(), top->col()) : top->getCell();
    if (own == nullptr) return nullptr;
    // An item covering several cells can be on top here while its own cell is another one; then
    // the top item of that other cell decides whether the hit counts.
    if (own != cell) {
        Item* t = GetTopItem(own);
        return t != nullptr && TopCanHit(own, t) ? own : nullptr;
    }
    if (cached == nullptr) return PlaneCanHit(top) ? own : nullptr;
    if (cached->canHitStamp != cacheStamp_) {
        cached->canHitStamp = cacheStamp_;
        cached->canHit = PlaneCanHit(top);
    }
    return cached->canHit ? own : nullptr;
}

// ItemIncome of an item of no kNotPlain kind (nor a fridge) whose cells are `own` alone.
[[gnu::always_inline]] inline void CollectionIncomeLogic::PlainIncome(Item* item, Item* top, GameCell* own) {
    const ItemAnswer answer = AnswerOf(item, top);
    // One cell: its share is the whole.
    Credit(item, own, answer.income, answer.income);
    // A goal item's credit is followed by a deduction that grows or shrinks with its goal's rank:
    // income 500 with a target value of 40 leaves 460 and two log entries. Water handles its
    // deduction elsewhere, so it is left out.
    if (item->itemType != ItemType::WaterMap && answer.date.isGoal) {
        const int64_t sub = GetTargetSubIncome(answer.date.rank);
        Debit(item, own, sub, sub);
    }
}

// ScoreCell's walk for a lone scored item that spreads nowhere and takes no
// once, self-spread, decay, special, water or fridge part: the same credits
// without the cell lists.
void CollectionIncomeLogic::ScorePlain(GameCell* cell, CellCache* cached, Item* item) {
    const int32_t id = item->GetHashCode();
    size_t slot = 0;
    if (Counted(item, cell, id, slot)) return;
    GameCell* own = OwnCellHit(cell, cached, item);
    // Returns before listing, for the same reason as in ScoreCell: the item may yet be scored from
    // another cell.
    if (own == nullptr) return;
    cellsData.ListNewItem(id, slot);
    PlainIncome(item, item, own);
}

// ItemIsCanHit while computing, from the hit infos and the water count read at its start.
inline bool CollectionIncomeLogic::PlaneCanHit(Item* item) const {
    // With water on the board an item also counts as hittable if only the water hit info reaches
    // it.
    return item->canHit(PlaneHit(), planeInfo_, false) || (hasWater_ && item->canHit(PlaneHit(), waterInfo_, false));
}

// The answer is stored per cell, not per item, so `top` has to be that cell's top item; any other
// item would leave a wrong answer for the rest of the computation.
inline bool CollectionIncomeLogic::TopCanHit(GameCell* cell, Item* top) {
    CellCache* cached = computing_ ? CacheOf(cell) : nullptr;
    if (cached == nullptr) return ItemIsCanHit(top);
    if (cached->canHitStamp != cacheStamp_) {
        cached->canHitStamp = cacheStamp_;
        cached->canHit = PlaneCanHit(top);
    }
    return cached->canHit;
}

bool CollectionIncomeLogic::WholeCells(GameCell* cell, Cells& out) {
    out.clear();
    if (!cell->isUsed()) return false;
    Item* top = GetTopItem(cell);
    return WholeCells(cell, top, top != nullptr ? Kinds(top) : 0, out);
}

// Fills `out` with the cells a hit on this cell's top item reaches and keeps those whose own top
// can be hit. False means the list is empty, so callers may divide by its size when it returns
// true.
bool CollectionIncomeLogic::WholeCells(GameCell* cell, Item* top, uint32_t topKinds, Cells& out) {
    out.clear();
    if (!cell->isUsed()) return false;
    if (top == nullptr) return false;
    if ((topKinds & kWhole) == 0) {
        // The top item's own cell alone, if its top item takes a plane hit.
        // Item::getCell, read in place on the running level.
        GameCell* own = GameLogic::Instance == level_ ? level_->getCell(top->row(), top->col()) : top->getCell();
        if (own == nullptr) return false;
        Item* t = own == cell ? top : GetTopItem(own);
        if (t == nullptr || !TopCanHit(own, t)) return false;
        out.push_back(own);
        return true;
    }
    visited_.clear();
    Gather(cell, out, 0);
    // Walks backwards so that erasing an entry does not shift the ones still to be tested.
    for (size_t i = out.size(); i-- > 0;) {
        Item* t = out[i] == cell ? top : GetTopItem(out[i]);
        if (t == nullptr || !TopCanHit(out[i], t)) out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return !out.empty();
}

int64_t CollectionIncomeLogic::IncomeByConfig(ItemType type, bool isGoal, bool exposed) {
    const int32_t t = static_cast<int32_t>(type);
    // Goal and exposed fold into one number from 0 to 3: an exposed goal item has flags 3, a
    // covered one 1.
    const uint8_t flags = static_cast<uint8_t>((isGoal ? 1 : 0) | (exposed ? 2 : 0));
    for (const ConfigIncome& c : configIncomes_)
        if (c.itemType == t && c.flags == flags) return c.value;
    const int64_t v = CollectionIncomeConfig::GetIncomeByConfig(type, isGoal, exposed);
    if (computing_) configIncomes_.push_back({t, flags, v});
    return v;
}

// Follows spreading items from cell to cell. A cell whose top spreads is replaced by the cells it
// names; a cell whose top does not, or has already spread, is added itself. So an item that names
// its own cell gets that cell on the second visit. Each id spreads at most once, which ends the
// recursion even when items point at each other.
void CollectionIncomeLogic::Gather(GameCell* cell, Cells& out, int depth) {
    Item* t = GetTopItem(cell);
    if (t == nullptr) return;
    std::vector<RowCol>& positions = Positions(depth);
    const int32_t id = t->GetHashCode();
    const KindSlot& k = KindsOf(t);
    const uint32_t kinds = k.bits;
    if ((kinds & kWhole) != 0 && std::find(visited_.begin(), visited_.end(), id) == visited_.end())
        BaseAt<IWholeIncome>(t, k.whole)->GetWholeAddIncomeCells(positions);
    if (!positions.empty()) {
        visited_.push_back(id);
        // Items of the same type in the named cells are marked as visited, so they are taken as
        // end cells and do not spread again in their turn.
        if ((kinds & kOnce) != 0) {
            for (RowCol p : positions) {
                GameCell* c = CellAt(p);
                if (c == nullptr) continue;
                for (Item* it : c->getAllItemList())
                    if (it->itemType == t->itemType) {
                        visited_.push_back(it->GetHashCode());
                        break;
                    }
            }
        }
        // Deeper levels reuse their own lists, so this one stays intact while walking.
        for (size_t i = 0; i < positions_[static_cast<size_t>(depth)].size(); ++i) {
            // Indexed anew on each step because the recursion may grow positions_ and move the
            // list that `positions` refers to.
            GameCell* c = CellAt(positions_[static_cast<size_t>(depth)][i]);
            if (c != nullptr) Gather(c, out, depth + 1);
        }
    } else if (!visited_.empty() && std::find(out.begin(), out.end(), cell) == out.end()) {
        // Reached only after something has spread: a starting item that names no cells leaves
        // visited_ empty, so nothing is added and WholeCells answers false.
        out.push_back(cell);
    }
}

// An item counts as exposed when it is the top itself or the child held by the top. The kGameItem
// bit is tested first because the static_cast below relies on it.
bool CollectionIncomeLogic::IsExposed(const Item* item, Item* top) const {
    if (item == top) return true;
    if (top == nullptr || (Kinds(top) & kGameItem) == 0) return false;
    auto* g = static_cast<GameItem*>(top);
    return g->hasChildItem() && g->subItem() == item;
}

// Tells whether the item serves an unfinished goal and its rank among the unfinished ones. With
// goals A done, B open and C open, an item for C gets rank 2: A is passed over, B makes 1, C makes
// 2 and ends the walk. An item that serves none also ends with rank 2, but isGoal stays false.
CollectionIncomeLogic::ItemDate CollectionIncomeLogic::GetItemDate(Item* item, Item* top) {
    ItemDate d;
    d.exposed = IsExposed(item, top);
    if (level_->levelMode == nullptr) return d;
    const int32_t type = static_cast<int32_t>(item->itemType);
    const int32_t color = item->itemType == ItemType::Color ? static_cast<int32_t>(item->color()) : 0;
    if (computing_) {
        // The key leaves out exposure, which depends on the top item and was worked out above;
        // only isGoal and rank are taken from here.
        for (const GoalAnswer& g : goals_)
            if (g.itemType == type && g.color == color) {
                d.isGoal = g.isGoal;
                d.rank = g.rank;
                return d;
            }
    }
    for (const Target& goal : level_->levelMode->getCurrTargets()) {
        bool matches = false;
        if (item->itemType == ItemType::Color) {
            // For colour pieces the goal id is compared with the colour number directly; other
            // items go through the table of types a goal accepts.
            matches = goal.id == static_cast<int32_t>(item->color());
        } else {
            targetTypes_.clear();
            DataIdMaps::GetTargetItemType(goal.id, targetTypes_);
            matches = std::find(targetTypes_.begin(), targetTypes_.end(), item->itemType) != targetTypes_.end();
        }
        if (matches && !goal.isComplete()) d.isGoal = true;
        if (!goal.isComplete()) ++d.rank;
        if (d.isGoal) break;
    }
    if (computing_) goals_.push_back({type, color, d.isGoal, d.rank});
    return d;
}

void CollectionIncomeLogic::KeepAnswersForGoals() {
    const std::vector<Target>* goals = level_->levelMode != nullptr ? &level_->levelMode->getCurrTargets() : nullptr;
    // Stamp 0 means nothing was ever answered. Otherwise the goals must match in order, id and
    // completion; a mere change in how much of a goal is left keeps the answers, since neither
    // rank nor isGoal depends on it.
    bool same = answerStamp_ != 0 && (goals != nullptr) == answeredWithGoals_ &&
                (goals == nullptr || goals->size() == answeredGoals_.size());
    for (size_t i = 0; same && goals != nullptr && i < goals->size(); ++i)
        same = answeredGoals_[i] == std::pair<int32_t, bool>((*goals)[i].id, (*goals)[i].isComplete());
    if (same) return;
    answeredWithGoals_ = goals != nullptr;
    answeredGoals_.clear();
    if (goals != nullptr)
        for (const Target& g : *goals) answeredGoals_.emplace_back(g.id, g.isComplete());
    configIncomes_.clear();
    goals_.clear();
    targetSubs_.clear();
    waterTarget_.reset();
    // Drops all answer slots at once. On wrapping to 0 the slots are really emptied, so that ones
    // from the first rounds cannot match again.
    if (++answerStamp_ == 0) {
        answerSlots_.fill(AnswerSlot{});
        answerStamp_ = 1;
    }
}

// The slot's answer inline, the first ask of a type out of line.
inline CollectionIncomeLogic::ItemAnswer CollectionIncomeLogic::AnswerOf(Item* item, Item* top) {
    const bool exposed = item == top || IsExposed(item, top);
    const int32_t type = static_cast<int32_t>(item->itemType);
    const int32_t color = item->itemType == ItemType::Color ? static_cast<int32_t>(item->color()) : 0;
    // Type 4, colour 2, exposed gives (4 * 31 + 2) * 2 + 1 = 253. Other inputs may reach the same
    // key or slot, so the full fields are compared below.
    const uint32_t key = (static_cast<uint32_t>(type) * 31u + static_cast<uint32_t>(color)) * 2u + (exposed ? 1u : 0u);
    AnswerSlot& slot = answerSlots_[(key * 2654435761u >> 26) & (answerSlots_.size() - 1)];
    if (slot.stamp == answerStamp_ && slot.itemType == type && slot.color == color && slot.exposed == exposed)
        return slot.answer;
    return NewAnswer(item, top, slot, exposed);
}

CollectionIncomeLogic::ItemAnswer CollectionIncomeLogic::NewAnswer(Item* item, Item* top, AnswerSlot& slot,
                                                                   bool exposed) {
    const int32_t type = static_cast<int32_t>(item->itemType);
    const int32_t color = item->itemType == ItemType::Color ? static_cast<int32_t>(item->color()) : 0;
    ItemAnswer a;
    a.date = GetItemDate(item, top);
    a.income = IncomeByConfig(item->itemType, a.date.isGoal, a.date.exposed);
    // Overwrites whatever shared the slot. The answer goes back by value, so a caller keeps its
    // own while later asks replace the slot.
    slot = {type, color, exposed, answerStamp_, a};
    return a;
}

// Books every part of one item's income in turn. The item must be listed already, as the credits
// here do not list it, and `whole` must hold the cells to be credited.
void CollectionIncomeLogic::ItemIncome(Item* item, uint32_t kinds, Item* top, const Cells& whole) {
    const ItemAnswer answer = AnswerOf(item, top);
    const ItemDate& d = answer.date;
    // Marks the type as used up for this computation; ScoreCell then skips further items of it
    // that carry the same kind.
    if ((kinds & kOnce) != 0) onceIncome.push_back(static_cast<int32_t>(item->itemType));
    int64_t v = answer.income;
    if ((kinds & kSelfWhole) != 0) v = Wrap(v, SelfWholeIncome(item), true);
    CreditList(item, v, whole);
    if (item->itemType != ItemType::WaterMap && d.isGoal) DebitList(item, GetTargetSubIncome(d.rank), whole);
    if ((kinds & kLevelSub) != 0) {
        auto* decay = BaseAt<ILevelSubIncome>(item, KindsOf(item).levelSub);
        int32_t itemLevel = 0;
        std::string key;
        decay->LevelSubIncome(itemLevel, key);
        // The deduction grows by the keyed value per level above the first: a value of 30 at level
        // 3 takes off 60, at level 1 nothing. Multiplying as unsigned keeps an overflow defined.
        const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(GetValueByKey(key)) *
                                                     static_cast<uint32_t>(Wrap(itemLevel, 1, false)));
        DebitList(item, product, whole);
    }
    // Only specials and water add to their own cell.
    GameCell* own = (kinds & (kSpecial | kWater)) != 0 ? item->getCell() : nullptr;
    // The bonus goes to the special's own cell alone, even when the rest of its income is spread
    // over several.
    if ((kinds & kSpecial) != 0 && own != nullptr && AllGoalsComplete()) {
        const int64_t bonus = GetValueByKey("Bomb_LevelEnd");
        Credit(item, own, bonus, bonus);
    }
    if (item->itemType == ItemType::Fridge && static_cast<int32_t>(item->itemStage()) == kFridgeClosedStage)
        DebitList(item, GetValueByKey("Fridge_Decay"), whole);
    // Water maps skip the goal deduction above and take it here together with the water target, on
    // their own cell only.
    if (own != nullptr && (kinds & kWater) != 0 && IsCanAddWater(item)) {
        const int64_t water = WaterTarget();
        Credit(item, own, water, water);
        const int64_t sub = GetTargetSubIncome(d.rank);
        Debit(item, own, sub, sub);
    }
}

// Adds up the income of what lies beneath the item in all the cells it names, for the caller to
// credit as part of the item's own. Uses the depth 0 position list, which stays intact because
// nothing called in the loop gathers cells.
int64_t CollectionIncomeLogic::SelfWholeIncome(Item* item) {
    std::vector<RowCol>& cells = Positions(0);
    BaseAt<ISelfWholeIncome>(item, KindsOf(item).selfWhole)->GetSelfWholeCells(cells);
    countedUnder_.clear();
    int64_t sum = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        GameCell* cell = CellAt(cells[i]);
        if (cell == nullptr) continue;
        Item* top = GetTopItem(cell);
        // Only cells where the same type is on top count; if something else covers the cell, what
        // lies there is left to be scored in its own right.
        if (top == nullptr || top->itemType != item->itemType) continue;
        for (Item* u : cell->getAllItemList()) {
            if (IsDiscardItem(u) || static_cast<int32_t>(u->itemType) >= static_cast<int32_t>(item->itemType)) continue;
            // Marks the item under this cell so that ScoreCell will not score it there again. This
            // comes before the next test on purpose: an item lying under two cells is marked in
            // both but summed once.
            if (std::find(calculatedUnderHash.begin(), calculatedUnderHash.end(), UnderKey(u, cell)) ==
                calculatedUnderHash.end())
                calculatedUnderHash.push_back(UnderKey(u, cell));
            if (std::find(countedUnder_.begin(), countedUnder_.end(), u->GetHashCode()) != countedUnder_.end()) continue;
            countedUnder_.push_back(u->GetHashCode());
            const ItemAnswer answer = AnswerOf(u, top);
            const ItemDate& d = answer.date;
            if (u->itemType == ItemType::WaterMap) {
                sum = Wrap(sum, IsCanAddWater(u) ? GetWaterIncome(d.rank) : 0, true);
            } else {
                int64_t value = answer.income;
                // Credit and goal deduction are netted into one number here, since the sum is
                // booked under the covering item's type, not this one's.
                if (d.isGoal) value = Wrap(value, GetTargetSubIncome(d.rank), false);
                sum = Wrap(sum, value, true);
            }
        }
    }
    return sum;
}

void CollectionIncomeLogic::PostCell(GameCell* cell) {
    const auto& list = cell->getAllItemList();
    if (std::none_of(list.begin(), list.end(), [this](const Item* it) { return (Kinds(it) & kExWholePost) != 0; }))
        return;
    items_.assign(list.begin(), list.end());
    for (Item* item : items_) {
        const KindSlot& k = KindsOf(item);
        if ((k.bits & kExWholePost) == 0) continue;
        auto* post = BaseAt<IExWholePostIncome>(item, k.exWholePost);
        // Has to run before Positions(0) is taken, because gathering uses and clears that same
        // list. `post` was fetched earlier too, as the kind slot behind `k` may be overwritten in
        // here.
        if (WholeCells(cell, whole_)) {
            std::vector<RowCol>& cells = Positions(0);
            post->GetExWholeCells(cells);
            GameCell* own = item->getCell();
            const bool ownIsWater = own != nullptr && own->isWater();
            int64_t sum = 0;
            for (RowCol p : cells) {
                CellIncome* rec = cellsData.Find(p);
                if (rec == nullptr) continue;
                int64_t v = rec->incomeData.income;
                // Unless the collecting item stands on water, the part that water and Nymphaea
                // brought to each cell is taken out of the sum.
                if (!ownIsWater) v = Wrap(v, GetHasWaterPropertyIncome(rec), false);
                sum = Wrap(sum, v, true);
            }
            // AddList, not ListNewItem, because the item was usually listed in the first pass and
            // may be listed only once.
            AddList(item, sum, whole_);
        }
    }
}

namespace {

[[gnu::cold, gnu::noinline]] void LogOverflow(const Item* item, const GameCell* cell, int64_t was, int64_t v) {
    const RowCol at = cell->getRowCol();
    Match3LogBridge::LogError("\nTrue[AssertLong]  long OverflowException ori data " + std::to_string(was) +
                              "  change " + std::to_string(v) + " type " +
                              CollectionIncomeConfig::IncomeKeyOf(item->itemType) + "  row " + std::to_string(at.row) +
                              "  col " + std::to_string(at.col));
}

}  // namespace

inline void CollectionIncomeLogic::Credit(const Item* item, GameCell* cell, int64_t v, int64_t vc) {
    CellIncome* rec = cell == nullptr ? nullptr : cellsData.Find(cell->getRowCol());
    if (rec == nullptr) return;
    // Tested before adding, and in a form that cannot overflow itself. It only reports: the
    // addition below still goes ahead and wraps.
    if (v > 0 && rec->incomeData.income > std::numeric_limits<int64_t>::max() - v) [[unlikely]]
        LogOverflow(item, cell, rec->incomeData.income, v);
    rec->incomeData += IncomeData{v, vc};
    // Each change is logged next to the total, so after a Reset the entries add up to incomeData.
    // GetIncomeByItemType relies on this.
    rec->OpMsgs.push_back(OpMsg{static_cast<int32_t>(item->itemType), v, vc});
}

inline void CollectionIncomeLogic::Debit(const Item* item, GameCell* cell, int64_t v, int64_t vc) {
    CellIncome* rec = cell == nullptr ? nullptr : cellsData.Find(cell->getRowCol());
    if (rec == nullptr) return;
    rec->incomeData = rec->incomeData - IncomeData{v, vc};
    // Logged with the sign turned, so that adding up the entries gives credits less debits without
    // a separate kind of entry.
    rec->OpMsgs.push_back(OpMsg{static_cast<int32_t>(item->itemType), Wrap(0, v, false), Wrap(0, vc, false)});
}

// The item is listed once for all the cells; an empty list neither lists nor adds.
void CollectionIncomeLogic::AddList(Item* item, int64_t v, const Cells& cells) {
    if (cells.empty()) return;
    cellsData.AddItem(item->GetHashCode());
    CreditList(item, v, cells);
}

void CollectionIncomeLogic::SubList(Item* item, int64_t v, const Cells& cells) {
    if (cells.empty()) return;
    cellsData.AddItem(item->GetHashCode());
    DebitList(item, v, cells);
}

inline void CollectionIncomeLogic::CreditList(const Item* item, int64_t v, const Cells& cells) {
    if (cells.empty()) return;
    // Each cell gets the full value as income and an equal part as incomeCouple: 100 over 3 cells
    // books 100 and 33 in each. The division drops the remainder, and the empty list was ruled out
    // above.
    const int64_t share = v / static_cast<int64_t>(cells.size());
    for (GameCell* c : cells) Credit(item, c, v, share);
}

inline void CollectionIncomeLogic::DebitList(const Item* item, int64_t v, const Cells& cells) {
    if (cells.empty()) return;
    const int64_t share = v / static_cast<int64_t>(cells.size());
    for (GameCell* c : cells) Debit(item, c, v, share);
}

// Answers 0 both for a null cell and for one without a record, so a zero does not prove that the
// cell was scored.
int64_t CollectionIncomeLogic::GetCellIncome(const GameCell* cell) {
    CellIncome* rec = cellsData.Find(cell);
    return rec == nullptr ? 0 : rec->incomeData.income;
}

int64_t CollectionIncomeLogic::GetCelleCoupleIncome(const GameCell* cell) {
    CellIncome* rec = cellsData.Find(cell);
    return rec == nullptr ? 0 : rec->incomeData.incomeCouple;
}

IncomeData CollectionIncomeLogic::GetCellIncomesForDebug(const GameCell* cell) {
    CellIncome* rec = cellsData.Find(cell);
    return rec == nullptr ? IncomeData{} : rec->incomeData;
}

int64_t CollectionIncomeLogic::GetHasWaterPropertyIncome(CellIncome* record) {
    if (record == nullptr) return 0;
    return Wrap(record->GetIncomeByItemType(ItemType::WaterMap).income,
                record->GetIncomeByItemType(ItemType::Nymphaea).income, true);
}

int64_t CollectionIncomeLogic::GetHasWaterPropertyIncomeCouple(CellIncome* record) {
    if (record == nullptr) return 0;
    return Wrap(record->GetIncomeByItemType(ItemType::WaterMap).incomeCouple,
                record->GetIncomeByItemType(ItemType::Nymphaea).incomeCouple, true);
}

int32_t CollectionIncomeLogic::GetValueByKey(const std::string& key) { return CollectionIncomeConfig::GetValueByKey(key); }

// Rank 2 reads the config key Target2. Values are kept only while computing; outside of it the
// config is asked each time.
int32_t CollectionIncomeLogic::GetTargetSubIncome(int32_t rank) {
    if (!computing_) return GetValueByKey("Target" + std::to_string(rank));
    for (const auto& [r, v] : targetSubs_)
        if (r == rank) return v;
    const int32_t v = GetValueByKey("Target" + std::to_string(rank));
    targetSubs_.emplace_back(rank, v);
    return v;
}

int32_t CollectionIncomeLogic::WaterTarget() {
    if (!computing_) return GetValueByKey("Water_Target");
    if (!waterTarget_) waterTarget_ = GetValueByKey("Water_Target");
    return *waterTarget_;
}

// The water target less the deduction for the rank: 300 and 40 give 260. Without a water goal it
// is 0, not a negative deduction.
int64_t CollectionIncomeLogic::GetWaterIncome(int32_t rank) {
    if (!HasWaterGoal()) return 0;
    return Wrap(WaterTarget(), GetTargetSubIncome(rank), false);
}

// Looks for the goal's id alone, so a finished water goal still counts.
bool CollectionIncomeLogic::HasWaterGoal() const {
    if (computing_ && hasWaterGoal_) return *hasWaterGoal_;
    bool has = false;
    if (level_->levelMode != nullptr)
        for (const Target& t : level_->levelMode->getCurrTargets())
            if (t.id == kWaterGoal) {
                has = true;
                break;
            }
    if (computing_) hasWaterGoal_ = has;
    return has;
}

// Empty when no hook is installed or when the hook itself has nothing to report, which callers
// treat like zero water.
std::optional<int32_t> CollectionIncomeLogic::WaterNum() const {
    if (computing_) return waterNum_;
    if (!CellDataUtility::waterGroupWaterNum) return std::nullopt;
    return CellDataUtility::waterGroupWaterNum();
}

bool CollectionIncomeLogic::HasWater() const {
    const auto num = WaterNum();
    return num.has_value() && *num > 0;
}

bool CollectionIncomeLogic::AllGoalsComplete() const {
    if (computing_ && allGoalsComplete_) return *allGoalsComplete_;
    // A level without a mode never counts as complete, while a mode with an empty goal list does.
    bool all = level_->levelMode != nullptr;
    if (all)
        for (const Target& t : level_->levelMode->getCurrTargets())
            if (!t.isComplete()) {
                all = false;
                break;
            }
    if (computing_) allGoalsComplete_ = all;
    return all;
}

// Only water whose view does not exist yet can bring the water income, and only if its cell holds
// nothing marked as not to be destroyed. The kind test also guards the static_cast below.
bool CollectionIncomeLogic::IsCanAddWater(Item* item) {
    if (!HasWaterGoal() || (Kinds(item) & kWater) == 0) return false;
    auto* water = static_cast<WaterMapItem*>(item);
    if (water->hasCreateView) return false;
    GameCell* cell = item->getCell();
    return cell != nullptr && !cell->containDontDestroyItem();
}

bool CollectionIncomeLogic::IsDiscardItem(Item* item) const {
    return computing_ ? DiscardSlotOf(item).discard : IsDiscardItemUncached(item);
}

const CollectionIncomeLogic::DiscardSlot& CollectionIncomeLogic::DiscardOfNewSlot(Item* item, const std::type_info* type,
                                                                                  int32_t t, int32_t stage,
                                                                                  size_t at) const {
    bool discard = false;
    bool found = false;
    // The list backs up the small slot table: an answer pushed out of its slot is found again here
    // without asking the hit tables.
    for (const DiscardAnswer& d : discards_)
        if (d.type == type && d.itemType == t && d.stage == stage) {
            discard = d.discard;
            found = true;
            break;
        }
    if (!found) {
        discard = IsDiscardItemUncached(item);
        discards_.push_back({type, t, stage, discard});
    }
    discardSlots_[at] = {type, t, stage, discardStamp_, discard, Kinds(item)};
    return discardSlots_[at];
}

bool CollectionIncomeLogic::IsDiscardItemUncached(Item* item) const {
    // An item with no hit data for its present stage cannot be scored, so the answer can change
    // when the stage does; that is why the stage is part of the cache key.
    if (HitManager::getItemHitData(item->itemType, item->itemStage()) == nullptr) return true;
    const uint32_t kinds = Kinds(item);
    if ((kinds & kWater) != 0) {
        const auto num = WaterNum();
        return !num.has_value() || *num < 1;
    }
    return (kinds & kBackground) != 0 || item->itemType == ItemType::CatLineMap;
}

bool CollectionIncomeLogic::ItemIsCanHit(Item* item) const {
    if (computing_) return PlaneCanHit(item);
    return item->canHit(PlaneHit(), HitManager::getHitInfo(kPlaneHitInfo), false) ||
           (HasWater() && item->canHit(PlaneHit(), HitManager::getHitInfo(kWaterHitInfo), false));
}

// The highest-typed item that is not discarded, or null. The cached answer is used outside a
// computation as well, so until the next Tick it describes the board as it was when it was stored.
Item* CollectionIncomeLogic::GetTopItem(GameCell* cell) {
    if (cell == nullptr) return nullptr;
    CellCache* cached = CacheOf(cell);
    if (cached != nullptr && cached->topStamp == cacheStamp_) return cached->top;
    Item* top = nullptr;
    for (Item* it : cell->getAllItemList()) {
        if (IsDiscardItem(it)) continue;
        if (top == nullptr || static_cast<int32_t>(it->itemType) > static_cast<int32_t>(top->itemType)) top = it;
    }
    if (cached != nullptr) {
        cached->topStamp = cacheStamp_;
        cached->top = top;
    }
    return top;
}

// The mirror of GetTopItem, with one more condition: the item must itself take the plane hit. A
// cell can thus have a top item and still no bottom item.
Item* CollectionIncomeLogic::GetBottomItem(GameCell* cell) {
    if (cell == nullptr) return nullptr;
    CellCache* cached = CacheOf(cell);
    if (cached != nullptr && cached->bottomStamp == cacheStamp_) return cached->bottom;
    Item* bottom = nullptr;
    for (Item* it : cell->getAllItemList()) {
        if (IsDiscardItem(it) || !it->canHit(PlaneHit(), kPlaneHitInfo, false)) continue;
        if (bottom == nullptr || static_cast<int32_t>(it->itemType) < static_cast<int32_t>(bottom->itemType)) bottom = it;
    }
    if (cached != nullptr) {
        cached->bottomStamp = cacheStamp_;
        cached->bottom = bottom;
    }
    return bottom;
}

}  // namespace Core
