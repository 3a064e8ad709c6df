#pragma once
// What the item groups ask of the items they drive, where the group calls the
// item (the item kinds implement these).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "match3/core/hit_property.h"
#include "match3/core/item_type.h"
#include "match3/core/row_col.h"

namespace Core {

class Item;

// What a cover group asks its kind to make: a reel, a mat or a glass piece.
struct CoverSpec {
    ItemType type = ItemType::None;
    int32_t row = 0, col = 0;
    int32_t width = 1, height = 1;
    int32_t level = 0;
    // An AroundDir value (reels and mats).
    int32_t direction = 0;
    // Glass pieces: the rectangle's index, and whether this piece shows the sweep.
    int32_t groupIndex = 0;
    bool sweep = false;
};

namespace CoverKinds {
using Maker = std::function<std::shared_ptr<Item>(const CoverSpec&)>;
// A cover kind installs its maker; without one its group lays nothing.
void SetMaker(ItemType type, Maker maker);
std::shared_ptr<Item> Make(const CoverSpec& spec);
// The kind's own maker, used whenever no maker is set for the type.
void SetDefaultMaker(ItemType type, Maker maker);
}  // namespace CoverKinds

// A machine tool: it shows its count (its piping too) and makes the goods of one retraction step.
class IMachineToolItem {
public:
    virtual ~IMachineToolItem() = default;
    virtual void Play(int32_t count) = 0;
    virtual void GenGoods(int32_t len) = 0;
};

// A flyer's target struck directly, not through its cell, when the cell is empty at landing (the magnet).
class IDirectFlyHitItem {
public:
    virtual ~IDirectFlyHitItem() = default;
    virtual void DirectFlyHit(HitProperty hitProperty) = 0;
};

// A mat knows every cell it covers.
class IMatItem {
public:
    virtual ~IMatItem() = default;
    virtual std::vector<RowCol>& wholeCellPos() = 0;
};

// The glass pieces of one rectangle share the list of its inner cells.
class IGlassCoverPiece {
public:
    virtual ~IGlassCoverPiece() = default;
    virtual void setInnerCells(std::shared_ptr<const std::vector<RowCol>> cells) = 0;
};

// A curtain with a goal of its own: a target id and the count it needs.
class ICurtainItem {
public:
    virtual ~ICurtainItem() = default;
    virtual int32_t curtainIndex() const = 0;
    virtual int32_t curtainTargetId() const = 0;
    virtual int32_t collectedNum() const = 0;
    virtual void setCollectedNum(int32_t value) = 0;
    virtual int32_t needNum() const = 0;
    // For target ids above 100: whether the item is the special piece the goal names.
    virtual bool isEffectTarget(const Item* item) const = 0;
    // The remaining count becomes the curtain's level, with an OnHit pulse.
    virtual void runHitAction() = 0;
    // The last item arrived: the curtain flies off and goes.
    virtual void CollectFinish() = 0;
};

}  // namespace Core
