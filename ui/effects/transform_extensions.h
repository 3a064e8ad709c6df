/*
 * Offers static edits on transforms and rectangles that are written to the engine object during
 * the call. The name tells the space: plain Position and Rotation are world values, the Local
 * names are relative to the parent, Scale is the local scale, and AnchoredPosition and Offset
 * belong to a RectTransform. Overloads taking a Vector2 or a single number for x and y forward to
 * the version with separate x and y, which handles a null target for them. Setting and then adding
 * on the same axis gives a different result from adding and then setting, so the order of calls
 * matters.
 */
#pragma once
// Setters that change one or two components of a transform's position,
// scale or rotation (or of a rectangle's anchored position and offsets) and
// leave the rest; the Relative forms add instead of set. Each does nothing
// for a null transform.

#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "engine/vector.h"

// A named group of functions with no data of its own. The pointers are used during the call and
// not stored, so the caller keeps ownership of its objects.
struct TransformExtensions {
    static void SetPositionX(engine::Transform* t, float x);
    static void SetRelativePositionX(engine::Transform* t, float x);
    static void SetPositionY(engine::Transform* t, float y);
    static void SetRelativePositionY(engine::Transform* t, float y);
    static void SetPositionZ(engine::Transform* t, float z);
    static void SetRelativePositionZ(engine::Transform* t, float z);
    static void SetPositionXY(engine::Transform* t, float x, float y);
    static void SetPositionXY(engine::Transform* t, engine::Vector2 xy) { SetPositionXY(t, xy.x, xy.y); }
    // One number stands for both x and y, and z is kept. Write zero as 0.0f: a literal 0 converts
    // equally well to float and to the pointer of the overload below, which makes the call
    // ambiguous. The same holds for the other families that have both overloads.
    static void SetPositionXY(engine::Transform* t, float xy) { SetPositionXY(t, xy, xy); }
    // The other transform's x and y.
    static void SetPositionXY(engine::Transform* t, const engine::Transform* other);
    static void SetRelativePositionXY(engine::Transform* t, float x, float y);
    static void SetRelativePositionXY(engine::Transform* t, engine::Vector2 xy) { SetRelativePositionXY(t, xy.x, xy.y); }
    // Moves diagonally: 3 takes (1, 2, 9) to (4, 5, 9).
    static void SetRelativePositionXY(engine::Transform* t, float xy) { SetRelativePositionXY(t, xy, xy); }
    // The other transform's x and y.
    static void SetRelativePositionXY(engine::Transform* t, const engine::Transform* other);
    // Overwrites z too; the single-number SetPositionXY is the one that keeps it.
    static void SetPosition(engine::Transform* t, float all);
    static void SetRelativePosition(engine::Transform* t, float all);

    // The numbers in this group are in the parent's space, so they stay the same when only the
    // parent moves.
    static void SetLocalPositionX(engine::Transform* t, float x);
    static void SetRelativeLocalPositionX(engine::Transform* t, float x);
    static void SetLocalPositionY(engine::Transform* t, float y);
    static void SetRelativeLocalPositionY(engine::Transform* t, float y);
    static void SetLocalPositionZ(engine::Transform* t, float z);
    static void SetRelativeLocalPositionZ(engine::Transform* t, float z);
    static void SetLocalPositionXY(engine::Transform* t, float x, float y);
    static void SetLocalPositionXY(engine::Transform* t, engine::Vector2 xy) { SetLocalPositionXY(t, xy.x, xy.y); }
    static void SetLocalPositionXY(engine::Transform* t, float xy) { SetLocalPositionXY(t, xy, xy); }
    // The other transform's x and y.
    static void SetLocalPositionXY(engine::Transform* t, const engine::Transform* other);
    static void SetRelativeLocalPositionXY(engine::Transform* t, float x, float y);
    static void SetRelativeLocalPositionXY(engine::Transform* t, engine::Vector2 xy) { SetRelativeLocalPositionXY(t, xy.x, xy.y); }
    static void SetRelativeLocalPositionXY(engine::Transform* t, float xy) { SetRelativeLocalPositionXY(t, xy, xy); }
    // The other transform's x and y.
    static void SetRelativeLocalPositionXY(engine::Transform* t, const engine::Transform* other);
    static void SetLocalPosition(engine::Transform* t, float all);
    static void SetRelativeLocalPosition(engine::Transform* t, float all);

    // Scales are factors, with 1 as the unscaled value; 0 flattens an axis and a negative factor
    // mirrors it.
    static void SetScaleX(engine::Transform* t, float x);
    static void SetRelativeScaleX(engine::Transform* t, float x);
    static void SetScaleY(engine::Transform* t, float y);
    static void SetRelativeScaleY(engine::Transform* t, float y);
    static void SetScaleZ(engine::Transform* t, float z);
    static void SetRelativeScaleZ(engine::Transform* t, float z);
    static void SetScaleXY(engine::Transform* t, float x, float y);
    static void SetScaleXY(engine::Transform* t, engine::Vector2 xy) { SetScaleXY(t, xy.x, xy.y); }
    // Scales evenly in the xy plane: 0.5 sets both factors to 0.5, whatever they were, and leaves
    // z alone.
    static void SetScaleXY(engine::Transform* t, float xy) { SetScaleXY(t, xy, xy); }
    // The other transform's x and y.
    static void SetScaleXY(engine::Transform* t, const engine::Transform* other);
    static void SetRelativeScaleXY(engine::Transform* t, float x, float y);
    // The amounts are added, so (0, 0) is the pair that changes nothing, not (1, 1).
    static void SetRelativeScaleXY(engine::Transform* t, engine::Vector2 xy) { SetRelativeScaleXY(t, xy.x, xy.y); }
    static void SetRelativeScaleXY(engine::Transform* t, float xy) { SetRelativeScaleXY(t, xy, xy); }
    // The other transform's x and y.
    static void SetRelativeScaleXY(engine::Transform* t, const engine::Transform* other);
    static void SetScale(engine::Transform* t, float all);
    // To grow an uneven scale in proportion, work out the new factors and set them; this adds the
    // same amount to each axis.
    static void SetRelativeScale(engine::Transform* t, float all);

    // Each call passes through the engine's Euler angles, so the axes are not independent the way
    // position axes are.
    static void SetRotationX(engine::Transform* t, float x);
    static void SetRelativeRotationX(engine::Transform* t, float x);
    static void SetRotationY(engine::Transform* t, float y);
    static void SetRelativeRotationY(engine::Transform* t, float y);
    static void SetRotationZ(engine::Transform* t, float z);
    static void SetRelativeRotationZ(engine::Transform* t, float z);

    // Angles relative to the parent: 0 lines up with the parent's frame and not with the world's.
    static void SetLocalRotationX(engine::Transform* t, float x);
    static void SetRelativeLocalRotationX(engine::Transform* t, float x);
    static void SetLocalRotationY(engine::Transform* t, float y);
    static void SetRelativeLocalRotationY(engine::Transform* t, float y);
    static void SetLocalRotationZ(engine::Transform* t, float z);
    static void SetRelativeLocalRotationZ(engine::Transform* t, float z);

    // Anchored position (z: the transform's local z) and offsets.
    static void SetAnchoredPositionX(engine::RectTransform* t, float x);
    static void SetRelativeAnchoredPositionX(engine::RectTransform* t, float x);
    static void SetAnchoredPositionY(engine::RectTransform* t, float y);
    static void SetRelativeAnchoredPositionY(engine::RectTransform* t, float y);
    // The anchored x and y are written back along with the new z.
    static void SetAnchoredPositionZ(engine::RectTransform* t, float z);
    static void SetRelativeAnchoredPositionZ(engine::RectTransform* t, float z);
    static void SetAnchoredPositionXY(engine::RectTransform* t, float x, float y);
    static void SetAnchoredPositionXY(engine::RectTransform* t, float xy) { SetAnchoredPositionXY(t, xy, xy); }
    // One number for anchored x, anchored y and local z together; SetAnchoredPositionXY(t, xy) is
    // the form that keeps z.
    static void SetAnchoredPosition3D(engine::RectTransform* t, float all);
    static void SetRelativeAnchoredPositionXY(engine::RectTransform* t, float x, float y);
    static void SetRelativeAnchoredPositionXY(engine::RectTransform* t, engine::Vector2 xy) { SetRelativeAnchoredPositionXY(t, xy.x, xy.y); }
    static void SetRelativeAnchoredPositionXY(engine::RectTransform* t, float xy) { SetRelativeAnchoredPositionXY(t, xy, xy); }
    // Adds the other rectangle's anchored x and y.
    static void SetRelativeAnchoredPositionXY(engine::RectTransform* t, const engine::RectTransform* other);
    static void SetRelativeAnchoredPosition3D(engine::RectTransform* t, float all);

    // The offset setters work on one corner per call: the Max forms leave offsetMin out of the
    // write, and the Min forms leave offsetMax out.
    static void SetOffsetMaxX(engine::RectTransform* t, float x);
    static void SetRelativeOffsetMaxX(engine::RectTransform* t, float dx);
    static void SetOffsetMaxY(engine::RectTransform* t, float y);
    static void SetRelativeOffsetMaxY(engine::RectTransform* t, float dy);
    static void SetRelativeOffsetMax(engine::RectTransform* t, float dx, float dy);
    static void SetOffsetMinX(engine::RectTransform* t, float x);
    static void SetRelativeOffsetMinX(engine::RectTransform* t, float dx);
    static void SetOffsetMinY(engine::RectTransform* t, float y);
    // Adds dy to offsetMin.y, as SetRelativeOffsetMaxY does for offsetMax.y, and keeps x.
    static void SetSetRelativeOffsetMinY(engine::RectTransform* t, float dy);
    static void SetSetRelativeOffsetMin(engine::RectTransform* t, float dx, float dy);
};
