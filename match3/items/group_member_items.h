#pragma once
// The members of the rainbow tube, hard blanket, dog, cat, cropper, magnet
// and ice crusher groups as their
// groups drive them, the group operations those members call, and the makers the
// member kinds install when they join the factory (null until then: the
// group then builds nothing).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "match3/core/color_type.h"
#include "match3/core/dir_utility.h"
#include "match3/core/hit_property.h"
#include "match3/core/row_col.h"
#include "match3/items/item_group.h"

namespace Core {

class Item;

// A rainbow tube head or pipe segment.
class IRainbowTubePart {
public:
    virtual ~IRainbowTubePart() = default;
    // The outermost segment of the tube.
    virtual void SetIsEnd(bool value) = 0;
    // Spent: level 0, no more hits.
    virtual void SetIsOver() = 0;
    virtual void setIsLastOne(bool value) = 0;
};

class IRainbowTubeHead {
public:
    virtual ~IRainbowTubeHead() = default;
    // A segment was knocked off; isLast when it was the last one.
    virtual void RainbowTubeItemOnHit(bool isLast) = 0;
};

class IRainbowTubeItemGroup : public ItemGroup {
public:
    // A hit the head or a pipe accepted.
    virtual void RainbowTubeOnHit(HitProperty hitProperty) = 0;
    // A walker's hit: tube and pipes go at once.
    virtual void RainbowTubeItemDestroyImm() = 0;
};

class IHardBlanketItemGroup : public ItemGroup {
public:
    // After the hit has set the blanket's level.
    virtual void onHit(HitProperty hitProperty) = 0;
    virtual int32_t CalculateLevel(RowCol cell) = 0;
    // The cells the blanket still covers, from its first cell.
    virtual const std::vector<RowCol>& paths() const = 0;
};

// A dog: it shows its direction from the cells before, at and after it.
class IDogItem {
public:
    virtual ~IDogItem() = default;
    virtual void SetDirCells(RowCol previous, RowCol current, RowCol next) = 0;
};

// A cat faces along its path; its ball turns towards the cell it is reached from.
class ICatItem {
public:
    virtual ~ICatItem() = default;
    virtual void SetDirection(Dir direction) = 0;
};
class ICatBallItem {
public:
    virtual ~ICatBallItem() = default;
    virtual void setLastRowCol(int32_t pathIndex) = 0;
};

class GameItem;

// A cropper as its dispatcher sees it.
class ICropperItem {
public:
    virtual ~ICropperItem() = default;
    virtual ColorType GetTargetColorType() const = 0;
    // The position of its record among the level's cropper records.
    virtual int32_t GetSortId() const = 0;
    virtual bool CollectEnd() const = 0;
    // Topmost item with hit data in its cell.
    virtual bool getCanCollect() const = 0;
    virtual bool isNotMoving() const = 0;
    // Seconds until it may start its drive.
    virtual float getDelayTime() const = 0;
    // Takes the piece: counts it, lowers its level and flies the piece to it.
    virtual void GetNeedColor(GameItem* piece) = 0;
    virtual void StartMove() = 0;
};

// A magnet: left or right end of its line; it remembers its last move.
class IMagnetItem {
public:
    virtual ~IMagnetItem() = default;
    virtual void setIsLeft(bool value) = 0;
    virtual Dir GetLastDir() const = 0;
    virtual void setLastDir(Dir value) = 0;
};

// An ice crusher and the icicles of its arms.
class IIceCrusherItem {
public:
    virtual ~IIceCrusherItem() = default;
    virtual void SetProgress(int32_t current, int32_t total) = 0;
    virtual void IcicleInit(Dir side, bool hasIcicles) = 0;
    // An icicle of the arm on that side started to melt; armEmpty when it was the last.
    virtual void IcicleOnHit(Dir side, bool armEmpty) = 0;
};
class IIcicleItem {
public:
    virtual ~IIcicleItem() = default;
    virtual void SetIsEnd(bool value) = 0;
    // Claimed by a hit: no more hits, level 0.
    virtual void SetIsOver() = 0;
    virtual void SetLastDir(Dir value) = 0;
};

struct GroupMemberMakers {
    // type is RainbowTube or RainbowTubePipe; direction 1 to 4 (up, down, left, right).
    using RainbowTubeMaker =
        std::function<std::shared_ptr<Item>(ItemType type, RowCol at, int32_t direction, int32_t level, ColorType color)>;
    // One blanket item for the whole run of cells.
    using HardBlanketMaker = std::function<std::shared_ptr<Item>(RowCol at, int32_t direction, int32_t level)>;

    // A dog line floor item with its previous and next cells and start flag.
    using DogLineMaker = std::function<std::shared_ptr<Item>(RowCol at, RowCol previous, RowCol next, bool isStart)>;

    // A cat line floor item with its previous and next cells.
    using CatLineMaker = std::function<std::shared_ptr<Item>(RowCol at, RowCol previous, RowCol next)>;

    // A magnet line item with its previous and next cells and both magnets.
    using MagnetLineMaker =
        std::function<std::shared_ptr<Item>(RowCol at, RowCol previous, RowCol next, Item* left, Item* right)>;

    using IceCrusherMaker = std::function<std::shared_ptr<Item>(RowCol at)>;
    // An icicle of arm 0 to 3 with its previous and next cells and start flag.
    using IcicleMaker =
        std::function<std::shared_ptr<Item>(RowCol at, int32_t arm, RowCol previous, RowCol next, bool isStart)>;

    static inline RainbowTubeMaker rainbowTube;
    static inline IceCrusherMaker iceCrusher;
    static inline IcicleMaker icicle;
    static inline MagnetLineMaker magnetLine;
    static inline CatLineMaker catLine;
    static inline DogLineMaker dogLine;
    static inline HardBlanketMaker hardBlanket;
};

// What an ice crusher and its icicles ask of their group.
class IIceCrusherItemGroup : public ItemGroup {
public:
    // Progress and, per arm, its side and whether it has icicles.
    virtual void IceCrusherInitView() = 0;
    virtual void IceCrusherOnHit(HitProperty hitProperty) = 0;
    virtual void IcicleOnHit(HitProperty hitProperty, int32_t arm) = 0;
    // Where a walker's hit reached the arm.
    virtual void setCatHitRowCol(RowCol cell, int32_t arm) = 0;
    virtual int32_t CalculateLevel(RowCol cell, int32_t arm) const = 0;
};

// What a machine tool and its piping ask of their group.
class IMachineToolItemGroup : public ItemGroup {
public:
    // The cells the tool still covers, from its first cell.
    virtual const std::vector<RowCol>& Paths() const = 0;
    virtual int32_t CalculateLevel(RowCol cell) const = 0;
    // After every hit on the tool (its level already set from the hit cell).
    virtual void onHit() = 0;
    virtual void initPipingItemView() = 0;
};

}  // namespace Core
