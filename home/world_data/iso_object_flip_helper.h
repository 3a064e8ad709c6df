#pragma once
// The grid rules of turning a placed object: the next facing, how the size
// swaps, and where the object lands. Taking Right as the object's own
// layout, Left is it turned by 180 degrees, Up is it mirrored across its
// diagonal, and Down is Up turned by 180 degrees. With an anchor, the
// anchor cell (counted from the Right-facing layout's min corner) stays on
// its grid cell; without one, the min corner stays.

#include "home/tables/object_size_info_manager.h"
#include "home/world_data/math_types.h"
#include "home/world_data/utility.h"

namespace home {

class IIsoObjectFlip {
public:
    virtual ~IIsoObjectFlip() = default;
    virtual int2 GetOffsetAnchorToAABB(int2 anchor, int2 rightSize, ObjectFlipDirection direction,
                                       int2& outSize) const = 0;
    virtual int4 Flip(int2 gridPos, int2 size, int2 anchor, ObjectFlipDirection from, ObjectFlipDirection to) const = 0;
};

class IsoObjectNoAnchorFlip final : public IIsoObjectFlip {
public:
    int2 GetOffsetAnchorToAABB(int2 anchor, int2 rightSize, ObjectFlipDirection direction, int2& outSize) const override;
    int4 Flip(int2 gridPos, int2 size, int2 anchor, ObjectFlipDirection from, ObjectFlipDirection to) const override;
};

class IsoObjectGridAsAnchorFlip final : public IIsoObjectFlip {
public:
    int2 GetOffsetAnchorToAABB(int2 anchor, int2 rightSize, ObjectFlipDirection direction, int2& outSize) const override;
    int4 Flip(int2 gridPos, int2 size, int2 anchor, ObjectFlipDirection from, ObjectFlipDirection to) const override;
};

class IsoObjectFlipHelper {
public:
    enum class FlipType : int32_t { NoUseAnchor = 0, GridAsAnchor = 1 };

    static constexpr bool DefaultUseAnchor = true;
    static constexpr int2 DefaultAnchor{0, 0};
    static constexpr ObjectFlipType DefaultFlipType = ObjectFlipType::DoubleDirection;

    static ObjectFlipDirection GetNextDirection(ObjectFlipType type, ObjectFlipDirection direction);
    static bool IsFront(ObjectFlipDirection d) { return d == ObjectFlipDirection::Down || d == ObjectFlipDirection::Up; }
    static void FixSizeToRight(ObjectFlipDirection direction, int2& size);
    static void ConvertSize(ObjectFlipDirection from, ObjectFlipDirection to, int2& size);
    static int2 GetOffsetAnchorToAABB(bool useAnchor, int2 anchor, int2 rightSize, ObjectFlipDirection direction,
                                      int2& outSize);
    // The box in the new facing, from the current min corner and the size
    // in the current facing.
    static int4 FlipObject(int2 gridPos, int2 size, bool useAnchor, int2 anchor, ObjectFlipDirection from,
                           ObjectFlipDirection to);

private:
    static const IIsoObjectFlip& Rule(bool useAnchor);
};

}  // namespace home
