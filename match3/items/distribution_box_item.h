#pragma once
// The distribution box: a fixed two-by-two blocker that, when its last level
// goes, picks the board cells holding something the level wants cleared, ring
// by ring outward from its root over a fixed window, holds them still and
// strikes them all at the end under one hit guid, then leaves.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/multi_cell_item.h"

namespace Core {

class GameAction;
class GameCell;
class GameLogic;

class DistributionBoxItem : public FixedMultiCellItem<DistributionBoxItem, ItemType::DistributionBox> {
public:
    // Ids 243 to 250 give levels 1 to 8; closed at 4 or less.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<DistributionBoxItem> GetItem(int32_t row, int32_t col, int32_t level);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(DistributionBoxItem& copy) const { copy.init(row(), col(), level(), true); }

    // Picked cells with the keys of their effect views, in the order picked; a
    // cell picked after a removal takes the removed one's place.
    struct PickedCells {
        std::vector<std::pair<GameCell*, std::string>> slots;  // a null cell is a free slot
        std::vector<std::size_t> freed;
        bool contains(const GameCell* cell) const;
        void add(GameCell* cell);
        void set(GameCell* cell, std::string key);
        void remove(GameCell* cell);
        void clear() {
            slots.clear();
            freed.clear();
        }
        template <class F>
        void forEach(F&& f) const {
            for (const auto& [cell, key] : slots)
                if (cell != nullptr) f(cell, key);
        }
    };
    PickedCells finalHitedCells;
    int32_t preLevel = 0;
    int32_t hitNum = 0;

    bool IsUseUniversalDestroy() const override { return false; }
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroy(HitProperty hitProperty) override;
    void execDestroyView(HitProperty hitProperty) override;
    void destroy() override;
    void getHitNums();
    static std::vector<int32_t> TargetIds(GameLogic* logic);
    static bool isSelectTargetCell(GameCell* cell, const std::vector<int32_t>& targetIds);
    static void hammerHitAroundHiddenBoard(GameCell* cell, int32_t hitGuid);
    void Bomb();
    void RemoveSelfItem() { clearAllCells(); }
    void reuse() override;

private:
    bool ownCell(int32_t r, int32_t c) const { return r >= row() && r <= row() + 1 && c >= col() && c <= col() + 1; }
    bool candidate(GameCell* cell, const std::vector<int32_t>& targetIds) const;
    void spread(const std::vector<int32_t>& targetIds, int32_t quota, int32_t lineEffectId);
    GameAction* spreading_ = nullptr;
};

}  // namespace Core
