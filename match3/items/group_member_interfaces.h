#pragma once
// What the item groups ask of the items they drive, where the group calls the
// item (the item kinds implement these).

#include <cstdint>

namespace Core {

class Item;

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
