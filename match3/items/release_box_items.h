#pragma once
// Boxes that hold collectables and send them to cells chosen across the
// board: the toy box and the owl box release three toys or owls when they
// break, the toy maker (one cell, falls and swaps) one toy, and the egg box
// one egg per layer it loses. Each released item flies to its target and
// lands when the cell is still free or holds a plain piece.

#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/items/multi_cell_item.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameCell;
class GameLogic;

// The release steps the toy box, owl box and toy maker share.
struct ToyRelease {
    const char* rowTag;      // the start-row draw
    const char* shuffleTag;  // the candidates' shuffle
    bool owls;
    // The top-most candidate at or below a drawn start row, an empty cell first; null for none.
    static GameCell* getToySplitPosition(GameItem* box, const char* rowTag, const char* shuffleTag);
    // Up to count items sent out; the targets found go to the box's view data.
    void Release(GameItem* box, int32_t count, bool createdEvents, std::vector<RowCol>& targets) const;
    // One item flown to a chosen cell, or null when no cell takes one.
    std::shared_ptr<GameItem> createItem(GameItem* box, std::vector<RowCol>& targets) const;
};

template <class Self, ItemType Type>
class ReleaseBoxItem : public FixedMultiCellItem<Self, Type> {
public:
    static constexpr int32_t SplitNum = 3;
    static std::shared_ptr<Self> GetItem(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
        auto item = Self::ObjectPool().getItem();
        item->init(row, col, level, isCloneItem);
        return item;
    }
    void init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
        this->initAt(row, col, 2, 2, level, isCloneItem);
        this->viewDatabases.AddValue(ViewDatabasesKey::ItemSplitNum, SplitNum);
    }
    void initCopy(Self& copy) const { copy.init(this->row(), this->col(), this->level(), true); }
    std::vector<RowCol> _splitEndRowColList;
    void execItemLogic(HitProperty hitProperty) override {
        if (this->level() == 0) {
            _splitEndRowColList.clear();
            Self::kRelease.Release(this, SplitNum, true, _splitEndRowColList);
        }
        GameItem::execItemLogic(hitProperty);
    }
    void reuse() override {
        _splitEndRowColList.clear();
        MultiCellItem<Self, Type>::reuse();
    }
};

class ToyBoxItem : public ReleaseBoxItem<ToyBoxItem, ItemType::ToyBox> {
public:
    static constexpr ToyRelease kRelease{"ToyBox1", "ToyBoxItem", false};
    // Ids 220 to 224 give levels 1 to 5.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

class OwlBoxItem : public ReleaseBoxItem<OwlBoxItem, ItemType::OwlBox> {
public:
    static constexpr ToyRelease kRelease{"OwlBox1", "OwlBoxItem", true};
    // Ids 348 to 351 give levels 1 to 4.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

class ToyMakerItem : public MovableItem<ToyMakerItem, ItemType::ToyMaker> {
public:
    static constexpr int32_t SplitNum = 1;
    static constexpr ToyRelease kRelease{"ToyBox1", "ToyMakerItem", false};
    // Level file ids 383 to 385, producer ids 106 to 108: levels 1 to 3; 3 from any other source.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<ToyMakerItem> GetItem(int32_t row, int32_t col, int32_t level, bool isClone);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(ToyMakerItem& copy) const { copy.init(row(), col(), level(), true); }
    std::vector<RowCol> _splitEndRowColList;
    const std::vector<RowCol>* GetWholeCellPos() const override;
    void execItemLogic(HitProperty hitProperty) override;
    void reuse() override;

private:
    mutable std::vector<RowCol> wholeCellPos;
};

class EggBoxItem : public FixedMultiCellItem<EggBoxItem, ItemType::EggBox> {
public:
    static constexpr int32_t SplitNum = 3;
    // Ids 326 to 330 give levels 1 to 5.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<EggBoxItem> GetItem(int32_t row, int32_t col, int32_t level, bool isClone);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(EggBoxItem& copy) const { copy.init(row(), col(), level(), true); }
    std::vector<RowCol> _splitEndRowColList;
    int32_t preLevel = 0;
    // One egg per layer lost, the layer from 5 to 4 excepted.
    void execItemLogic(HitProperty hitProperty) override;
    std::shared_ptr<GameItem> createEggItem();
    void reuse() override;
};

}  // namespace Core
