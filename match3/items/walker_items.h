#pragma once
// Walkers and their ends: the cat walks its line toward its ball, one cell per
// hit it took; the dog walks toward its ball, one cell per dog treat collected;
// two magnets pull toward each other along their line, one cell per hit. The
// groups do the walking; these items hold the walker's direction and
// counters, pass their hits to the group and answer the view and the scorer.

#include <memory>
#include <vector>

#include "match3/core/data_ids.h"
#include "match3/core/dir_utility.h"
#include "match3/items/group_member_interfaces.h"
#include "match3/items/group_member_items.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/pooled_item.h"

namespace Core {

class DogBallItem;
class GameLogic;
class ICatItemGroup;
class IDogItemGroup;
class IMagnetGroup;

// A list of cells recomputed at most once per logic frame.
struct FrameCache {
    int32_t lastFrames = -1;
    std::vector<RowCol> framCacheList;
    // Appends the cached list; fill runs when the frame changed.
    template <class F>
    void get(std::vector<RowCol>& out, F&& fill);
    void reset() {
        lastFrames = -1;
        framCacheList.clear();
    }
};

class CatItem : public FixedItem<CatItem, ItemType::Cat>, public IExWholePostIncome, public ICatItem {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void initCopy(CatItem& copy) const;
    Dir dir = Dir::None;
    bool IsUseUniversalDestroy() const override { return false; }
    void InitGroup(ItemGroup* group) override;
    ICatItemGroup* catGroup() const { return _catItemGroup; }
    // The group faces the cat along its current step.
    void SetDirection(Dir direction) override { dir = direction; }
    void RefreshLevel();
    void execItemLogic(HitProperty hitProperty) override;
    void GetViewData() override;
    void GetExWholeCells(std::vector<RowCol>& cells) override;
    void reuse() override;

private:
    ICatItemGroup* _catItemGroup = nullptr;
    FrameCache cache_;
};

class CatBallItem : public FixedItem<CatBallItem, ItemType::CatBall>, public IWholeIncome, public ICatBallItem {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    static std::shared_ptr<CatBallItem> getItem(int32_t row, int32_t col);
    // Faces the second-to-last cell of every cat path that ends here.
    void init(int32_t row, int32_t col, bool isClone);
    void initCopy(CatBallItem& copy) const { copy.init(row(), col(), true); }
    Dir dir = Dir::None;
    RowCol lastRowCol;
    void InitGroup(ItemGroup* group) override;
    void setLastRowCol(RowCol cell);
    // The group's path cell of that index.
    void setLastRowCol(int32_t pathIndex) override;
    // A hammer on the ball counts as a hit on the cat.
    void execItemLogic(HitProperty hitProperty) override;
    void GetViewData() override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void reuse() override;

private:
    ICatItemGroup* _catItemGroup = nullptr;
};

class DogItem : public FixedItem<DogItem, ItemType::Dog>,
                public IWholeIncome,
                public IExWholePostIncome,
                public IDogItem {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void initCopy(DogItem& copy) const;
    RowCol prePathRowCol;
    RowCol nextPathRowCol;
    Dir dir = Dir::None;
    void InitGroup(ItemGroup* group) override;
    void setPreAndNextPath(RowCol pre, RowCol current, RowCol next);
    void SetDirCells(RowCol previous, RowCol current, RowCol next) override {
        setPreAndNextPath(previous, current, next);
    }
    DogBallItem* GetDogBallItem() const;
    void GetViewData() override;
    void GetExWholeCells(std::vector<RowCol>& cells) override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void reuse() override;

private:
    IDogItemGroup* m_dogItemGroup = nullptr;
    FrameCache cache_;
    FrameCache cache2_;
};

class DogBallItem : public FixedItem<DogBallItem, ItemType::DogBall> {
public:
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void initCopy(DogBallItem& copy) const;
    bool IsDontDestroy() const override { return true; }
    void InitGroup(ItemGroup* group) override;
    DogItem* GetDog() const;
    // Counts one more treat when the group can take it.
    bool TryAddHitCount();
    bool GroupIsEnd() const;
    void reuse() override;

private:
    IDogItemGroup* m_dogItemGroup = nullptr;
};

class MagnetItem : public FixedItem<MagnetItem, ItemType::Magnet>, public IMagnetItem, public IDirectFlyHitItem {
public:
    MagnetItem() { isLineItem_ = true; }
    static std::shared_ptr<Item> newByDataId(int32_t dataId, DataIdSource source, GameLogic* logic, int32_t row,
                                             int32_t col);
    void initCopy(MagnetItem& copy) const;
    bool isLeft = false;
    AroundDir lastDir = AroundDir::None;
    void setIsLeft(bool value) override { isLeft = value; }
    Dir GetLastDir() const override { return static_cast<Dir>(lastDir); }
    void setLastDir(Dir value) override { lastDir = static_cast<AroundDir>(value); }
    bool IsUseUniversalDestroy() const override { return false; }
    void InitGroup(ItemGroup* group) override;
    // Only the group's pull step; the magnet sends no hit pulse of its own.
    void execItemLogic(HitProperty hitProperty) override;
    void Hit(HitProperty hitProperty) { execItemLogic(hitProperty); }
    // A butterfly landing on it while its cell is empty.
    void DirectFlyHit(HitProperty hitProperty) override { Hit(hitProperty); }
    void reuse() override;

private:
    IMagnetGroup* magnetGroup = nullptr;
};

// A cell of a magnet line, in the layer under the game items.
class MagnetLineItem : public MapItem, public IWholeIncome {
public:
    static ItemPool<MagnetLineItem>& ObjectPool();
    static std::shared_ptr<MagnetLineItem> getItem(int32_t row, int32_t col);
    std::shared_ptr<Item> clone() override;
    bool IsLineItem() const override { return true; }
    RowCol prePathRowCol;
    RowCol nextPathRowCol;
    MagnetItem* l_magnet = nullptr;
    MagnetItem* r_magnet = nullptr;
    void setPreAndNextPath(RowCol pre, RowCol next);
    void setMagnet(MagnetItem* l, MagnetItem* r) {
        l_magnet = l;
        r_magnet = r;
    }
    void removeItem();
    bool canHitByHitProperty(HitProperty, int32_t) override { return false; }
    void execDestroyView(HitProperty) override {}
    void GetViewData() override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void reuse() override;
};

}  // namespace Core
