#pragma once
// Obstacles along a path drawn by the level file, each built by its item group
// from the path record (never from a data id): the hard blanket, the machine
// tool with its piping, the ice crusher with its icicles and the rainbow tube
// with its pipes. The items are thin: they show their direction and values,
// pass their hits to the group and report their cells to the scoring; the
// group keeps the path and decides what a hit removes.

#include <memory>
#include <vector>

#include "match3/core/color_type.h"
#include "match3/core/dir_utility.h"
#include "match3/items/game_item.h"
#include "match3/items/group_member_interfaces.h"
#include "match3/items/group_member_items.h"
#include "match3/items/income_interfaces.h"
#include "match3/items/pooled_item.h"

namespace Core {

namespace PathItems {
// Up 1, down 2, left 3, right 4 to Top, Bottom, Left, Right; None for any other value.
Dir MapDirection(int32_t direction);
// The group makers of these kinds. The factory installs them where no other
// maker is in place (a test's stand-ins stay); replace puts them in regardless.
void InstallMakers(bool replace = false);
}  // namespace PathItems

// What every member shares: fixed, kept on the board at level 0 (its group destroys it).
template <class Self, ItemType Type>
class PathMemberItem : public FixedItem<Self, Type> {
public:
    bool IsUseUniversalDestroy() const override { return false; }
};

class HardBlanketItem : public PathMemberItem<HardBlanketItem, ItemType::HardBlanket>,
                        public IWholeIncome,
                        public ISelfWholeIncome,
                        public INeedAverageLevel {
public:
    enum class Direction : int32_t { toUp = 1, toDown = 2, toLeft = 3, toRight = 4 };
    static std::shared_ptr<HardBlanketItem> GetItem(int32_t row, int32_t col, int32_t direction, int32_t level);
    void init(int32_t row, int32_t col, int32_t direction, int32_t level, bool isClone);
    void initCopy(HardBlanketItem& copy) const;

    Dir _dir = Dir::None;
    IHardBlanketItemGroup* group = nullptr;
    Direction direction = Direction::toDown;

    void InitGroup(ItemGroup* g) override;
    int32_t CalculateLevel(RowCol cell) override;
    void execItemLogic(HitProperty hitProperty) override;
    void GetViewData() override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void GetSelfWholeCells(std::vector<RowCol>& cells) override;
    void GetNeedAverageLevelData(RowCol pos, int32_t& index, int32_t& count) override;
    void reuse() override;

private:
    const std::vector<RowCol>* path() const { return group != nullptr ? &group->paths() : nullptr; }
};

class MachineToolItem : public StackItem,
                        public IMachineToolItem,
                        public IWholeIncome,
                        public ISelfWholeIncome,
                        public INeedAverageLevel {
public:
    static constexpr int32_t m_splitNum = 1;
    static constexpr int32_t coinLevel = 2;
    static ItemPool<MachineToolItem>& ObjectPool();
    static std::shared_ptr<MachineToolItem> GetItem(int32_t row, int32_t col, int32_t dir, int32_t level);
    void init(int32_t row, int32_t col, int32_t dir, int32_t level, bool isClone);

    Dir m_dir = Dir::None;
    IMachineToolItemGroup* group = nullptr;

    // The piping is held under it, but the tool never hands it back to the cell.
    bool hasChildItem() const override { return false; }
    bool IsUseUniversalDestroy() const override { return false; }
    void InitGroup(ItemGroup* g) override;
    int32_t CalculateLevel(RowCol cell) override;
    void execItemLogic(HitProperty hitProperty) override;
    void initView() override;
    void Play(int32_t count) override;
    // One coin to a free cell nearby; with none it counts as collected at once.
    void GenGoods(int32_t len) override;
    std::shared_ptr<Item> clone() override;
    void GetWholeAddIncomeCells(std::vector<RowCol>& cells) override;
    void GetSelfWholeCells(std::vector<RowCol>& cells) override;
    void GetNeedAverageLevelData(RowCol pos, int32_t& index, int32_t& count) override;
    void reuse() override;

private:
    void CreatSplitItem(RowCol position, float flight);
    const std::vector<RowCol>* path() const { return group != nullptr ? &group->Paths() : nullptr; }
};

class MachineToolPipingItem : public PathMemberItem<MachineToolPipingItem, ItemType::MachineToolPiping> {
public:
    static std::shared_ptr<MachineToolPipingItem> GetItem(int32_t row, int32_t col, int32_t dir, int32_t level);
    void init(int32_t row, int32_t col, int32_t dir, int32_t level, bool isClone);
    void initCopy(MachineToolPipingItem& copy) const;

    IMachineToolItemGroup* group = nullptr;
    Dir m_dir = Dir::None;

    void InitGroup(ItemGroup* g) override;
    int32_t CalculateLevel(RowCol cell) override;
    // Only a pulse: the tool takes the path's hits.
    void execItemLogic(HitProperty hitProperty) override;
    void Play(int32_t count);
    void reuse() override;
};

class IceCrusherItem : public PathMemberItem<IceCrusherItem, ItemType::IceCrusher>, public IIceCrusherItem {
public:
    static std::shared_ptr<IceCrusherItem> GetItem(int32_t row, int32_t col, int32_t level);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(IceCrusherItem& copy) const;

    IIceCrusherItemGroup* group = nullptr;
    int32_t Index = 0;

    void InitGroup(ItemGroup* g) override;
    void initView() override;
    void execItemLogic(HitProperty hitProperty) override;
    // Floods up to three cells, then goes.
    void execDestroy(HitProperty hitProperty) override;
    void SetProgress(int32_t current, int32_t total) override;
    void IcicleInit(Dir side, bool hasIcicles) override;
    void IcicleOnHit(Dir side, bool armEmpty) override;
    void GenWater();
    void reuse() override;
};

class IcicleItem : public PathMemberItem<IcicleItem, ItemType::Icicle>, public IIcicleItem {
public:
    static std::shared_ptr<IcicleItem> GetItem(int32_t row, int32_t col, int32_t level);
    void init(int32_t row, int32_t col, int32_t level, bool isClone);
    void initCopy(IcicleItem& copy) const;

    IIceCrusherItemGroup* group = nullptr;
    int32_t Index = -1;
    Dir dir = Dir::None;
    RowCol _prePathRowCol;
    RowCol _nextPathRowCol;
    bool _start = false;
    bool _end = false;
    bool isOver = false;

    void InitGroup(ItemGroup* g) override;
    int32_t CalculateLevel(RowCol cell) override;
    void execItemLogic(HitProperty hitProperty) override;
    void GetViewData() override;
    void setPreAndNextPath(RowCol pre, RowCol next, bool isStart);
    void SetLastDir(Dir value) override;
    void SetIsEnd(bool value) override;
    void SetIsOver() override;
    void PlayDestroyAni();
    void reuse() override;
};

// What the tube head and its pipes share: the colour filter and the hit passed on.
template <class Self, ItemType Type>
class RainbowTubeMember : public PathMemberItem<Self, Type>, public IRainbowTubePart {
public:
    using Direction = HardBlanketItem::Direction;
    static std::shared_ptr<Self> GetItem(int32_t row, int32_t col, int32_t direction, int32_t level,
                                         ColorType color) {
        auto item = Self::ObjectPool().getItem();
        item->init(row, col, direction, level, color, false);
        return item;
    }
    void init(int32_t row, int32_t col, int32_t direction, int32_t level, ColorType color, bool isCloneItem) {
        this->direction = static_cast<Direction>(direction);
        const Dir mapped = PathItems::MapDirection(direction);
        if (mapped != Dir::None) {
            _dir = mapped;
            this->setFirstCustomData(static_cast<int32_t>(mapped));
        }
        rainbowColor = color;
        this->PooledItem<Self, Type>::init(row, col, level, isCloneItem);
    }
    void initCopy(Self& copy) const {
        copy.init(this->row(), this->col(), static_cast<int32_t>(direction), this->level(), rainbowColor, true);
    }
    void InitGroup(ItemGroup* g) override {
        group = dynamic_cast<IRainbowTubeItemGroup*>(g);
        Item::InitGroup(g);
    }
    void execItemLogic(HitProperty hitProperty) override;
    // Only the tube's own group answers; the default is the spent state.
    void SetIsEnd(bool) override {}
    void SetIsOver() override {}
    void setIsLastOne(bool) override {}
    void reuse() override {
        group = nullptr;
        _dir = Dir::None;
        rainbowColor = ColorType::None;
        direction = Direction::toDown;
        PathMemberItem<Self, Type>::reuse();
    }

    Dir _dir = Dir::None;
    ColorType rainbowColor = ColorType::None;
    IRainbowTubeItemGroup* group = nullptr;
    Direction direction = Direction::toDown;

protected:
    virtual bool overNow() const { return false; }
};

class RainbowTubeItem : public RainbowTubeMember<RainbowTubeItem, ItemType::RainbowTube>, public IRainbowTubeHead {
public:
    bool _isLast = false;
    bool IsLineItem() const override { return true; }
    void RainbowTubeItemOnHit(bool isLast) override;
    void GetViewData() override;
    void reuse() override;
};

class RainbowTubePipeItem : public RainbowTubeMember<RainbowTubePipeItem, ItemType::RainbowTubePipe> {
public:
    bool _isEnd = false;
    bool _isLastOne = false;
    bool _isOver = false;
    void SetIsEnd(bool value) override;
    void SetIsOver() override;
    void setIsLastOne(bool value) override { _isLastOne = value; }
    void PlayDestroyAni();
    void GetViewData() override;
    void reuse() override;

protected:
    bool overNow() const override { return _isOver; }
};

}  // namespace Core
