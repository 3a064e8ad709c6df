#pragma once
// The worth of hitting each used cell of the match area, which flying
// specials aim by: the income of the items in and under the cell from the
// income tables, by goal, exposure and rank, spread over the cells of items
// that stand in several, with water that may still spread and specials once
// the goals are met, less decays. Recomputed at most once per logic frame,
// on demand; logic thread only. Steady state allocates nothing: every list
// and set is kept and refilled.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "match3/core/item_type.h"
#include "match3/core/row_col.h"

namespace Core {

class GameCell;
class GameLogic;
class Item;
namespace HitSystem {
struct HitInfo;
}

struct IncomeData {
    int64_t income = 0;
    int64_t incomeCouple = 0;
    IncomeData operator+(const IncomeData& o) const;
    IncomeData operator-(const IncomeData& o) const;
    IncomeData& operator+=(const IncomeData& o) { return *this = *this + o; }
};

struct OpMsg {
    int32_t ItemType = -1;
    int64_t income = 0;
    int64_t incomeCouple = 0;
};

class CellIncome {
public:
    GameCell* cell = nullptr;
    IncomeData incomeData;
    std::vector<OpMsg> OpMsgs;

    // The sum of this cell's contributions by one item type (cached until the next recomputation).
    IncomeData GetIncomeByItemType(ItemType type);
    void Reset();

private:
    std::vector<std::pair<int32_t, IncomeData>> incomeByItemTypeCache;
};

class CellsData {
public:
    explicit CellsData(GameLogic* level);

    // Ids of the items that added or removed income in this computation, in
    // the order they did; written through AddItem and ClearItems only.
    std::vector<int32_t> itemHash;
    bool HasItem(int32_t id) const {
        size_t at;
        return FindItem(id, at);
    }
    // HasItem, and for an id not listed the slot it would take.
    bool FindItem(int32_t id, size_t& at) const {
        at = 0;
        if (itemSlots_.empty()) return false;
        const size_t mask = itemSlots_.size() - 1;
        for (at = ItemSlot(id, mask);; at = (at + 1) & mask) {
            const auto& [slotId, stamp] = itemSlots_[at];
            if (stamp != itemStamp_) return false;
            if (slotId == id) return true;
        }
    }
    // Lists the id unless it is listed already.
    void AddItem(int32_t id);
    // Lists an id that FindItem just missed at `at`, with nothing listed since.
    [[gnu::always_inline]] void ListNewItem(int32_t id, size_t at) {
        // With room in the list and the slots staying at most half used, the id takes the slot found.
        if (itemHash.size() < itemHash.capacity() && (itemHash.size() + 1) * 2 <= itemSlots_.size()) [[likely]] {
            itemHash.push_back(id);
            itemSlots_[at] = {id, itemStamp_};
            return;
        }
        ListNewItemGrowing(id, at);
    }
    void ClearItems();
    std::vector<CellIncome*> incomeSort;

    CellIncome* Find(RowCol pos) {
        if (pos.row < 0 || pos.col < 0 || pos.row >= rows_ || pos.col >= cols_) return nullptr;
        const int32_t i = byPos_[static_cast<size_t>(pos.row) * static_cast<size_t>(cols_) + static_cast<size_t>(pos.col)];
        return i < 0 ? nullptr : &cells_[static_cast<size_t>(i)];
    }
    CellIncome* Find(const GameCell* cell);
    // The cell's totals less the part of one item type; zero for a cell without a record.
    IncomeData GetIncomeDataByCell(const GameCell* cell, ItemType leaveOut);
    // The records in the order they were built (row by row).
    std::vector<CellIncome>& records() { return cells_; }

private:
    // An id's first slot among `mask + 1`.
    static size_t ItemSlot(int32_t id, size_t mask) { return (static_cast<uint32_t>(id) * 2654435761u) & mask; }
    void insertSlot(int32_t id);
    void ListNewItemGrowing(int32_t id, size_t at);

    std::vector<CellIncome> cells_;
    // Record index by board position (row * cols_ + col), -1 for none.
    std::vector<int32_t> byPos_;
    int32_t rows_ = 0;
    int32_t cols_ = 0;
    // The ids of itemHash by open addressing, a slot in use while it carries
    // the current stamp: a new computation clears them all by a new stamp.
    std::vector<std::pair<int32_t, uint32_t>> itemSlots_;
    uint32_t itemStamp_ = 1;
};

class CollectionIncomeLogic {
public:
    // Builds the records from the running level's board; throws without one.
    explicit CollectionIncomeLogic(GameLogic* level);

    void Tick();
    // The records by income, highest first, as of the last computation.
    const std::vector<CellIncome*>& GetIncomeSortList();
    int64_t GetCellIncome(const GameCell* cell);
    CellIncome* GetCellIncomeByCell(const GameCell* cell) { return cellsData.Find(cell); }
    int64_t GetCelleCoupleIncome(const GameCell* cell);
    int64_t GetCelleDataCoupleIncome(const GameCell* cell) { return GetCelleCoupleIncome(cell); }
    IncomeData GetCellIncomesForDebug(const GameCell* cell);
    int64_t GetHasWaterPropertyIncome(const GameCell* cell) { return GetHasWaterPropertyIncome(cellsData.Find(cell)); }
    static int64_t GetHasWaterPropertyIncome(CellIncome* record);
    static int64_t GetHasWaterPropertyIncomeCouple(CellIncome* record);
    static int32_t GetValueByKey(const std::string& key);

    Item* GetTopItem(GameCell* cell);
    Item* GetBottomItem(GameCell* cell);
    bool IsDiscardItem(Item* item) const;
    bool ItemIsCanHit(Item* item) const;
    bool IsCanAddWater(Item* item);

    CellsData cellsData;
    int32_t lastFrames = -1;

private:
    struct ItemDate {
        bool exposed = false;
        bool isGoal = false;
        int32_t rank = 0;
    };
    using Cells = std::vector<GameCell*>;

    void ScoreCell(GameCell* cell);
    struct CellCache;
    bool Counted(Item* item, GameCell* cell, int32_t id, size_t& slot);
    void ScorePlain(GameCell* cell, CellCache* cached, Item* item);
    GameCell* OwnCellHit(GameCell* cell, CellCache* cached, Item* top);
    void PlainIncome(Item* item, Item* top, GameCell* own);
    bool IsDiscardItemUncached(Item* item) const;
    // The cell's answers; null off the board or before the first computation.
    CellCache* CacheOf(const GameCell* cell);
    void PostCell(GameCell* cell);
    // ItemIsCanHit of the cell's top item, asked once per cell in a computation.
    bool TopCanHit(GameCell* cell, Item* top);
    bool PlaneCanHit(Item* item) const;
    // The cells an item scored in `cell` spreads over; empty when it adds nothing.
    bool WholeCells(GameCell* cell, Cells& out);
    // The same, given the cell's top item and its Kinds.
    bool WholeCells(GameCell* cell, Item* top, uint32_t topKinds, Cells& out);
    void Gather(GameCell* cell, Cells& out, int depth);
    ItemDate GetItemDate(Item* item, Item* top);
    // The item's date with its table income, both asked once per type, colour
    // and exposure in a computation (while computing only).
    struct ItemAnswer {
        ItemDate date;
        int64_t income = 0;
    };
    ItemAnswer AnswerOf(Item* item, Item* top);
    bool IsExposed(const Item* item, Item* top) const;
    // `kinds` are the item's Kinds; the caller lists the item, and `whole` is not empty.
    void ItemIncome(Item* item, uint32_t kinds, Item* top, const Cells& whole);
    int64_t SelfWholeIncome(Item* item);
    int64_t GetWaterIncome(int32_t rank);
    int32_t GetTargetSubIncome(int32_t rank);
    bool HasWaterGoal() const;
    bool HasWater() const;
    // The water group's count: read once per computation, since it cannot change within one.
    std::optional<int32_t> WaterNum() const;
    bool AllGoalsComplete() const;
    // The cell's record takes (or gives up) an item's share; the item is listed by the caller.
    void Credit(const Item* item, GameCell* cell, int64_t v, int64_t vc);
    void Debit(const Item* item, GameCell* cell, int64_t v, int64_t vc);
    void AddList(Item* item, int64_t v, const Cells& cells);
    void SubList(Item* item, int64_t v, const Cells& cells);
    // The same for an item listed already.
    void CreditList(const Item* item, int64_t v, const Cells& cells);
    void DebitList(const Item* item, int64_t v, const Cells& cells);
    std::vector<RowCol>& Positions(int depth);
    GameCell* CellAt(RowCol pos) const;
    // What the item's class answers to (the Kind bits of the source), asked
    // once per class: a cross-cast costs more than the rest of a cell's scoring.
    uint32_t Kinds(const Item* item) const;
    struct DiscardSlot;
    // The slot answering for the item in this computation (while computing only).
    const DiscardSlot& DiscardSlotOf(Item* item) const;
    const DiscardSlot& DiscardOfNewSlot(Item* item, const std::type_info* type, int32_t itemType, int32_t stage,
                                        size_t slot) const;

    GameLogic* level_;
    bool computing_ = false;
    // Set by a computation until GetIncomeSortList sorts its records.
    bool sortPending_ = false;
    std::optional<int32_t> waterNum_;
    // Per board cell (row * cols + col): its top and bottom items and whether
    // its top item takes a plane hit (that one while computing only), each
    // cached while its stamp is cacheStamp_: a computation drops them all by a
    // new stamp.
    struct CellCache {
        uint32_t topStamp = 0;
        uint32_t bottomStamp = 0;
        uint32_t canHitStamp = 0;
        bool canHit = false;
        Item* top = nullptr;
        Item* bottom = nullptr;
    };
    std::vector<CellCache> cellCache_;
    uint32_t cacheStamp_ = 0;
    std::vector<int32_t> onceIncome;
    std::vector<uint64_t> calculatedUnderHash;
    // Scratch, kept between computations.
    std::vector<int32_t> visited_;
    std::vector<std::vector<RowCol>> positions_;
    std::vector<ItemType> targetTypes_;
    std::vector<int32_t> countedUnder_;
    Cells whole_;
    std::vector<Item*> items_;
    // The items of the cell being scored that are not discarded, with their kinds.
    std::vector<std::pair<Item*, uint32_t>> scored_;
    // The cells of this computation holding an item that collects after the first pass, in board order.
    Cells postCells_;
    // A class's Kinds, and where its income interfaces lie from its Item base
    // (the same in every object of the class), in slots picked by the class's
    // address: the cross-casts are made once per class in the process.
    struct KindSlot {
        const std::type_info* type = nullptr;
        uint32_t bits = 0;
        int32_t whole = 0;
        int32_t selfWhole = 0;
        int32_t exWholePost = 0;
        int32_t levelSub = 0;
    };
    mutable std::array<KindSlot, 32> kindSlots_{};
    const KindSlot& KindsOf(const Item* item) const;
    const KindSlot& KindsOfNewSlot(const Item* item, const std::type_info* type) const;
    // Discard answers by class, type and stage: they hang on the hit table and
    // on whether water is left alone, so they are kept across computations
    // while both stay the same.
    struct DiscardAnswer {
        const std::type_info* type;
        int32_t itemType;
        int32_t stage;
        bool discard;
    };
    mutable std::vector<DiscardAnswer> discards_;
    // The answers of discards_ in slots picked by class, type and stage; a
    // slot counts only while it carries the current stamp.
    struct DiscardSlot {
        const std::type_info* type = nullptr;
        int32_t itemType = 0;
        int32_t stage = 0;
        uint32_t stamp = 0;
        bool discard = false;
        // The class's Kinds beside it: the scoring pass asks both of each item.
        uint32_t kinds = 0;
    };
    mutable std::array<DiscardSlot, 64> discardSlots_{};
    uint32_t discardStamp_ = 0;
    // The hit table generation and the water state the discard answers were made for.
    uint64_t discardTables_ = 0;
    bool discardWaterLeft_ = false;
    // Config values by rank and the water target, kept with the table incomes below.
    std::vector<std::pair<int32_t, int32_t>> targetSubs_;
    std::optional<int32_t> waterTarget_;
    // Goal answers of one computation.
    mutable std::optional<bool> hasWaterGoal_;
    mutable std::optional<bool> allGoalsComplete_;
    int32_t WaterTarget();
    struct ConfigIncome {
        int32_t itemType;
        uint8_t flags;
        int64_t value;
    };
    // Table incomes, and goal and rank by item type (and colour for plain
    // pieces): kept with the answers below, while the goals stay the same.
    std::vector<ConfigIncome> configIncomes_;
    struct GoalAnswer {
        int32_t itemType;
        int32_t color;
        bool isGoal;
        int32_t rank;
    };
    std::vector<GoalAnswer> goals_;
    int64_t IncomeByConfig(ItemType type, bool isGoal, bool exposed);
    // The answers of AnswerOf in slots picked by type, colour and exposure; a
    // slot counts while it carries answerStamp_. They hang on the goals alone
    // (the income tables stand for the level), so they are kept from one
    // computation to the next until a goal is met or the goals change.
    struct AnswerSlot {
        int32_t itemType = 0;
        int32_t color = 0;
        bool exposed = false;
        uint32_t stamp = 0;
        ItemAnswer answer;
    };
    std::array<AnswerSlot, 64> answerSlots_{};
    // AnswerOf for an ask its slot does not hold: answers it and fills the slot.
    ItemAnswer NewAnswer(Item* item, Item* top, AnswerSlot& slot, bool exposed);
    uint32_t answerStamp_ = 0;
    // The goals the answers were made for: id and whether it is met, in order.
    std::vector<std::pair<int32_t, bool>> answeredGoals_;
    bool answeredWithGoals_ = false;
    // Drops the goal answers when the goals differ from those they were made for.
    void KeepAnswersForGoals();
    const HitSystem::HitInfo* planeInfo_ = nullptr;
    const HitSystem::HitInfo* waterInfo_ = nullptr;
    bool hasWater_ = false;
};

}  // namespace Core
