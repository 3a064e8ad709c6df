/*
 * Computes the next facing of a placed object and the grid box it covers after a turn. Sizes are
 * first brought back to the Right-facing layout, since the anchor and the offset formulas are
 * defined there, and are then swapped for Down and Up. The helper picks one of two stateless
 * rules, depending on whether an anchor cell or the min corner stays in place.
 */
#include "home/world_data/iso_object_flip_helper.h"

#include <utility>

namespace home {

namespace {

int2 Swapped(int2 s) { return {s.y, s.x}; }

}  // namespace

ObjectFlipDirection IsoObjectFlipHelper::GetNextDirection(ObjectFlipType type, ObjectFlipDirection d) {
    using D = ObjectFlipDirection;
    switch (type) {
        case ObjectFlipType::FourDirection:
            switch (d) {
                case D::Right: return D::Down;
                case D::Down: return D::Left;
                case D::Left: return D::Up;
                case D::Up: return D::Right;
            }
            return D::Right;
        // Toggles between Right and Up; an object facing Down or Left goes to Right first.
        case ObjectFlipType::DoubleDirection: return d == D::Right ? D::Up : D::Right;
        case ObjectFlipType::None: return D::Right;
    }
    return D::Right;
}

void IsoObjectFlipHelper::FixSizeToRight(ObjectFlipDirection direction, int2& size) {
    if (IsFront(direction)) size = Swapped(size);
}

// Goes by way of the Right layout, so two swaps cancel out: Down to Up keeps (2, 3), while Right
// to Up gives (3, 2).
void IsoObjectFlipHelper::ConvertSize(ObjectFlipDirection from, ObjectFlipDirection to, int2& size) {
    if (IsFront(from)) size = Swapped(size);
    if (IsFront(to)) size = Swapped(size);
}

const IIsoObjectFlip& IsoObjectFlipHelper::Rule(bool useAnchor) {
    static const IsoObjectNoAnchorFlip noAnchor;
    static const IsoObjectGridAsAnchorFlip gridAsAnchor;
    if (useAnchor) return gridAsAnchor;
    return noAnchor;
}

int2 IsoObjectFlipHelper::GetOffsetAnchorToAABB(bool useAnchor, int2 anchor, int2 rightSize,
                                                ObjectFlipDirection direction, int2& outSize) {
    return Rule(useAnchor).GetOffsetAnchorToAABB(anchor, rightSize, direction, outSize);
}

int4 IsoObjectFlipHelper::FlipObject(int2 gridPos, int2 size, bool useAnchor, int2 anchor, ObjectFlipDirection from,
                                     ObjectFlipDirection to) {
    return Rule(useAnchor).Flip(gridPos, size, anchor, from, to);
}

int2 IsoObjectNoAnchorFlip::GetOffsetAnchorToAABB(int2, int2 rightSize, ObjectFlipDirection direction,
                                                  int2& outSize) const {
    outSize = IsoObjectFlipHelper::IsFront(direction) ? Swapped(rightSize) : rightSize;
    return {0, 0};
}

int4 IsoObjectNoAnchorFlip::Flip(int2 gridPos, int2 size, int2, ObjectFlipDirection from, ObjectFlipDirection to) const {
    int2 s = size;
    IsoObjectFlipHelper::FixSizeToRight(from, s);
    switch (to) {
        case ObjectFlipDirection::Right:
        // The result is the min corner followed by min plus size, so the max is exclusive. Turning
        // size (2, 3) at (4, 5) from Right to Up gives (4, 5, 7, 7).
        case ObjectFlipDirection::Left: return {gridPos.x, gridPos.y, gridPos.x + s.x, gridPos.y + s.y};
        case ObjectFlipDirection::Down:
        case ObjectFlipDirection::Up: return {gridPos.x, gridPos.y, gridPos.x + s.y, gridPos.y + s.x};
    }
    return {gridPos.x, gridPos.y, 0, 0};
}

int2 IsoObjectGridAsAnchorFlip::GetOffsetAnchorToAABB(int2 a, int2 s, ObjectFlipDirection direction,
                                                      int2& outSize) const {
    outSize = IsoObjectFlipHelper::IsFront(direction) ? Swapped(s) : s;
    // The offset leads from the anchor cell to the box's min corner. A half turn moves cell a to s
    // - 1 - a, hence a - s + 1; Down and Up also exchange the axes. With s (2, 3) and a (1, 0):
    // Right (-1, 0), Down (-2, 0), Left (0, -2), Up (0, -1).
    switch (direction) {
        case ObjectFlipDirection::Right: return {-a.x, -a.y};
        case ObjectFlipDirection::Down: return {a.y - s.y + 1, a.x - s.x + 1};
        case ObjectFlipDirection::Left: return {a.x - s.x + 1, a.y - s.y + 1};
        case ObjectFlipDirection::Up: return {-a.y, -a.x};
    }
    return {0, 0};
}

int4 IsoObjectGridAsAnchorFlip::Flip(int2 gridPos, int2 size, int2 anchor, ObjectFlipDirection from,
                                     ObjectFlipDirection to) const {
    int2 s = size;
    IsoObjectFlipHelper::FixSizeToRight(from, s);
    int2 fromSize, toSize;
    const int2 fromOffset = GetOffsetAnchorToAABB(anchor, s, from, fromSize);
    const int2 toOffset = GetOffsetAnchorToAABB(anchor, s, to, toSize);
    // Subtracting the old offset gives the anchor's grid cell, and adding the new one gives the
    // new min corner. With that size and anchor at (4, 5), Right to Up keeps cell (5, 5) and
    // returns (5, 4, 8, 6).
    const int2 min{gridPos.x - fromOffset.x + toOffset.x, gridPos.y - fromOffset.y + toOffset.y};
    return {min.x, min.y, min.x + toSize.x, min.y + toSize.y};
}

}  // namespace home
