#pragma once
// One-cell blockers and collectables with no behaviour beyond their creation,
// their answers to the board and a small reaction to a hit or to their end.
// Fixed blockers neither fall nor swap; collectables fall and swap like pieces
// but do not match.

#include <memory>

#include "match3/core/data_ids.h"
#include "match3/items/pooled_item.h"

namespace Core {

class GameLogic;

// Data ids 13 to 17 give levels 1 to 5.
class CakeItem : public FixedItem<CakeItem, ItemType::Cake> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

// Data ids 72 to 74 give levels 1 to 3.
class StatueItem : public FixedItem<StatueItem, ItemType::Statue> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

// Loses levels only to hits of its own colour, or to strong or colourless hits.
class ColorBoxItem : public FixedItem<ColorBoxItem, ItemType::ColorBox> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<ColorBoxItem> getItem(int32_t row, int32_t col, int32_t level, ColorType color);
    void init(int32_t row, int32_t col, int32_t level, ColorType color, bool isClone);
    void initCopy(ColorBoxItem& copy) const { copy.init(row(), col(), level(), color(), true); }
    bool canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) override;
};

// The cherry: ids 18 and 96 of the level file (96 a random cherry). The board makes no view of it.
class DiamondItem : public FixedItem<DiamondItem, ItemType::Cherry> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, bool isRandom, bool isClone);
    void initCopy(DiamondItem& copy) const { copy.init(row(), col(), isRandomDiamon, true); }
    bool isRandomDiamon = false;
    bool NeedCreateItemView() const override { return needCreateView_; }
    void setNeedCreateItemView(bool) override {}
    void reuse() override;

private:
    bool needCreateView_ = false;
};

// Raises the level's item-hit event (the goals count hits on some kinds).
void ReportItemHit(Item* item);

// Kinds whose every hit is first reported to the goals.
template <class Self, ItemType Type>
class HitReportingItem : public FixedItem<Self, Type> {
public:
    void execItemLogic(HitProperty hitProperty) override {
        ReportItemHit(this);
        GameItem::execItemLogic(hitProperty);
    }
};

// Level 108, open (TriggerStage) until closed for good; takes hits only while open.
class BirdCageItem : public HitReportingItem<BirdCageItem, ItemType::BirdCage> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, bool isClone);
    void initCopy(BirdCageItem& copy) const;
    bool IsDontDestroy() const override { return true; }
    bool canHitByHitProperty(HitProperty hitProperty, int32_t hitInfoId) override;
    void setBirdCageClose() { setItemStage(ItemStage::ClosedStage); }
};

class BetterFireflyCanItem : public HitReportingItem<BetterFireflyCanItem, ItemType::BetterFireflyCan> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, bool isClone);
    void initCopy(BetterFireflyCanItem& copy) const;
};

class CookieJarItem : public HitReportingItem<CookieJarItem, ItemType::CookieJar> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(int32_t row, int32_t col, bool isClone);
    void initCopy(CookieJarItem& copy) const;
};

// Its end only marks it destroyed: it is neither counted nor reported.
class ToasterItem : public HitReportingItem<ToasterItem, ItemType::Toaster> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void execDestroy(HitProperty hitProperty) override;
};

// Tells the field group when it goes.
class CarrotItem : public FixedItem<CarrotItem, ItemType::Carrot> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CarrotItem> GetItem(int32_t row, int32_t col) { return getItem(row, col, 1); }
    void initCopy(CarrotItem& copy) const;
    void execDestroy(HitProperty hitProperty) override;
    void SetCarrotBaseDataNeedChange(bool value) { SetItemBaseDataNeedChange(value); }
};

// Lives in a fish tank, which decides its end; a hit never lowers its level.
class FishItem : public FixedItem<FishItem, ItemType::Fish> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<FishItem> GetItem(int32_t row, int32_t col, bool isClone);
    bool NeedCreateItemView() const override { return needCreateView_; }
    void setNeedCreateItemView(bool) override {}
    bool IsUseUniversalDestroy() const override { return useUniversalDestroy_; }
    void execItemLogic(HitProperty hitProperty) override;
    void execDestroyView(HitProperty) override {}

private:
    bool needCreateView_ = false;
    bool useUniversalDestroy_ = false;
};

// Layout 19, 20, 45 and producer 14, 15, 24 give levels 1, 2, 3.
class CoinItem : public MovableItem<CoinItem, ItemType::Coin> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CoinItem> GetItem(int32_t row, int32_t col, int32_t level, bool isClone);
};

class BonusCoinItem : public MovableItem<BonusCoinItem, ItemType::BonusCoin> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

// Layout 100 to 102 and producer 31 to 33 give levels 1 to 3.
class NutItem : public MovableItem<NutItem, ItemType::Nut> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

class CandleItem : public MovableItem<CandleItem, ItemType::Candle> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CandleItem> GetItem(int32_t row, int32_t col) { return getItem(row, col, 1); }
};

class DogTreatsItem : public MovableItem<DogTreatsItem, ItemType::DogTreats> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

// 188 gives level 1, any other id level 2.
class CookieItem : public MovableItem<CookieItem, ItemType::Cookie> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CookieItem> GetItem(int32_t row, int32_t col, int32_t level) {
        return getItem(row, col, level);
    }
};

// Made by the candy maker only.
class CandyItem : public MovableItem<CandyItem, ItemType::Candy> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CandyItem> GetItem(int32_t row, int32_t col, int32_t level, bool isClone);
};

class PineconeItem : public MovableItem<PineconeItem, ItemType::Pinecone> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
};

// Opens and closes with the moves; stays open for the last two.
class MushroomItem : public MovableItem<MushroomItem, ItemType::Mushroom> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void init(ItemStage stage, int32_t row, int32_t col, bool isClone);
    void initCopy(MushroomItem& copy) const { copy.init(itemStage(), row(), col(), true); }
    bool onStableHandler() override;
};

// Gives moves when it goes (not in bonus time).
class PocketWatchItem : public MovableItem<PocketWatchItem, ItemType::PocketWatch> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void initCopy(PocketWatchItem& copy) const;
    int32_t addStep = 0;
    // Reads its moves from the level record: 3 when the record gives 0.
    void initData() override;
    void GetViewData() override;
    void execDestroy(HitProperty hitProperty) override;
    void reuse() override {
        addStep = 0;
        GameItem::reuse();
    }
};

}  // namespace Core
