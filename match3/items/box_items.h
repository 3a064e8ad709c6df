#pragma once
// Two-cell boxes that fall as a block and cannot be swapped: present boxes
// lose a layer per hit, tree holes grow a layer back after a move in which
// they were not hit, and bomb boxes put the two items of their level record
// into their own cells when they break.

#include <memory>
#include <string>

#include "match3/core/data_ids.h"
#include "match3/items/multi_cell_item.h"

namespace Core {

class GameLogic;

template <class Self, ItemType Type, int32_t W, int32_t H>
class PresentBoxItem : public FallingMultiCellItem<Self, Type> {
public:
    static constexpr int32_t itemWidthConst = W;
    static constexpr int32_t itemHeightConst = H;
    static std::shared_ptr<Self> getItem(int32_t row, int32_t col, int32_t level) {
        auto item = Self::ObjectPool().getItem();
        item->init(row, col, level, false);
        return item;
    }
    void init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
        this->initAt(row, col, W, H, level, isCloneItem);
    }
    void initCopy(Self& copy) const { copy.init(this->row(), this->col(), this->level(), true); }
};

class PresentBoxHorizontalItem
    : public PresentBoxItem<PresentBoxHorizontalItem, ItemType::PresentBoxHorizontal, 2, 1> {
public:
    // Ids 353 to 356 give levels 1 to 4.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

class PresentBoxVerticalItem : public PresentBoxItem<PresentBoxVerticalItem, ItemType::PresentBoxVertical, 1, 2> {
public:
    // Ids 357 to 360 give levels 1 to 4.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

// A tree hole regrows one layer, up to MaxLevel, at every second call of its
// stable handler (one pass visits both of its cells) unless it was hit.
template <class Self, ItemType Type, int32_t W, int32_t H>
class TreeHoleItem : public PresentBoxItem<Self, Type, W, H>, public ILevelSubIncome {
public:
    static constexpr int32_t MaxLevel = 3;
    // Hit since the last stable pass.
    bool OnHit = false;
    // Calls of the stable handler so far; kept across pool reuse.
    int32_t enterStableHandleTime = 0;

    void init(int32_t row, int32_t col, int32_t level, bool isCloneItem) {
        OnHit = false;
        PresentBoxItem<Self, Type, W, H>::init(row, col, level, isCloneItem);
    }
    void execItemLogic(HitProperty hitProperty) override {
        OnHit = true;
        GameItem::execItemLogic(hitProperty);
    }
    bool onStableHandler() override;
    void LevelSubIncome(int32_t& itemLevel, std::string& key) const override {
        itemLevel = 4 - this->level();
        key = "Snail_Decay";
    }
};

class TreeHoleHorizontal : public TreeHoleItem<TreeHoleHorizontal, ItemType::TreeHoleHorizontal, 2, 1> {
public:
    // Ids 386 to 388 give levels 1 to 3.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

class TreeHoleVertical : public TreeHoleItem<TreeHoleVertical, ItemType::TreeHoleVertical, 1, 2> {
public:
    // Ids 389 to 391 give levels 1 to 3.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

class BombBoxItem : public FallingMultiCellItem<BombBoxItem, ItemType::BombBox> {
public:
    // Ids 368 to 370: horizontal, levels 2 to 4; 371 to 373: vertical, levels 2 to 4.
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<BombBoxItem> getItem(int32_t row, int32_t col, int32_t level, int32_t width,
                                                int32_t height, bool isClone);
    // Takes the items of the level's first bomb-box record at the root.
    void init(int32_t row, int32_t col, int32_t level, int32_t width, int32_t height, bool isClone);
    void initCopy(BombBoxItem& copy) const;

    // Data ids of the items released into the first and the second cell; 0 without a record.
    int32_t item1 = 0;
    int32_t item2 = 0;
    bool hasRecord = false;

    bool isVertical() const { return itemHeight == 2; }
    // Below level 1 the release is scheduled before the box goes.
    void execItemLogic(HitProperty hitProperty) override;
    void GenBomb();
    void GetViewData() override;
    void reuse() override;
};

}  // namespace Core
