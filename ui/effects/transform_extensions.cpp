/*
 * Edits single components of a transform by reading the whole vector, changing it in a small
 * lambda and writing the whole vector back. Position, scale and rotation setters go through
 * EditVec, which is handed a getter and setter pair that picks the space. Anchored positions go
 * through EditAnchored, which joins a rectangle's anchored x and y with its transform's local z,
 * and the offset setters do their own read, change and write. Nothing is kept between calls, so
 * each one starts from what the engine reports at that moment.
 */
#include "ui/effects/transform_extensions.h"

namespace {

// These pairs give EditVec plain functions to take as arguments in place of the engine's member
// functions. The getter and setter passed together must belong to the same space: LocalPos with
// SetWorldPos would write local numbers as world ones.
engine::Vector3 WorldPos(const engine::Transform& t) { return t.position(); }
void SetWorldPos(engine::Transform& t, engine::Vector3 v) { t.SetPosition(v); }
engine::Vector3 LocalPos(const engine::Transform& t) { return t.localPosition(); }
void SetLocalPos(engine::Transform& t, engine::Vector3 v) { t.SetLocalPosition(v); }
engine::Vector3 LocalScale(const engine::Transform& t) { return t.localScale(); }
void SetLocalScale(engine::Transform& t, engine::Vector3 v) { t.SetLocalScale(v); }
// Rotations are edited as Euler angles. Nothing here wraps the result, so a reported angle of 350
// plus 20 is handed to the setter as 370.
engine::Vector3 WorldEuler(const engine::Transform& t) { return t.eulerAngles(); }
void SetWorldEuler(engine::Transform& t, engine::Vector3 v) { t.SetEulerAngles(v); }
engine::Vector3 LocalEuler(const engine::Transform& t) { return t.localEulerAngles(); }
void SetLocalEuler(engine::Transform& t, engine::Vector3 v) { t.SetLocalEulerAngles(v); }

// The edit changes the copy v in place, and a component it leaves alone is written back with the
// value just read: x = 5 on (1, 2, 3) writes (5, 2, 3). get and set take references, so the null
// check has to come before both.
template <class Get, class Set, class Edit>
void EditVec(engine::Transform* t, Get get, Set set, Edit edit) {
    if (!t) return;
    engine::Vector3 v = get(*t);
    edit(v);
    set(*t, v);
}

// Puts anchored x, anchored y and local z into one vector, so the edit sees a 3D position. With no
// transform behind the rectangle, z starts at 0 and the edited z is dropped, while x and y are
// still written.
template <class Edit>
void EditAnchored(engine::RectTransform* rt, Edit edit) {
    if (!rt) return;
    engine::Transform* t = rt->transform();
    engine::Vector3 v{rt->anchoredPosition.x, rt->anchoredPosition.y, t ? t->localPosition().z : 0.0f};
    edit(v);
    rt->SetAnchoredPosition({v.x, v.y});
    if (t) {
        // The local position is read again here because SetAnchoredPosition may have moved its x
        // and y; writing back values read earlier would undo that. Only z comes from the edit.
        const engine::Vector3 lp = t->localPosition();
        t->SetLocalPosition({lp.x, lp.y, v.z});
    }
}

}  // namespace

// The y and z kept are world values, so under a turned parent the local position can change on
// more than one axis.
void TransformExtensions::SetPositionX(engine::Transform* t, float x) {
    EditVec(t, WorldPos, SetWorldPos, [=](engine::Vector3& v) { v.x = x; });
}

// Moves along the world x axis, whichever way the object or its parent is turned: (4, 0, 0) with x
// = -1.5 becomes (2.5, 0, 0).
void TransformExtensions::SetRelativePositionX(engine::Transform* t, float x) {
    EditVec(t, WorldPos, SetWorldPos, [=](engine::Vector3& v) { v.x += x; });
}

void TransformExtensions::SetPositionY(engine::Transform* t, float y) {
    EditVec(t, WorldPos, SetWorldPos, [=](engine::Vector3& v) { v.y = y; });
}

void TransformExtensions::SetRelativePositionY(engine::Transform* t, float y) {
    EditVec(t, WorldPos, SetWorldPos, [=](engine::Vector3& v) { v.y += y; });
}

void TransformExtensions::SetPositionZ(engine::Transform* t, float z) {
    EditVec(t, WorldPos, SetWorldPos, [=](engine::Vector3& v) { v.z = z; });
}

void TransformExtensions::SetRelativePositionZ(engine::Transform* t, float z) {
    EditVec(t, WorldPos, SetWorldPos, [=](engine::Vector3& v) { v.z += z; });
}

// Both axes change in one read and one write, where SetPositionX followed by SetPositionY would
// take two of each.
void TransformExtensions::SetPositionXY(engine::Transform* t, float x, float y) {
    EditVec(t, WorldPos, SetWorldPos, [=](engine::Vector3& v) {
        v.x = x;
        v.y = y;
    });
}

// Compares world positions, so the two objects may have different parents. t keeps its own world
// z, and a null other leaves t where it is instead of sending it to 0.
void TransformExtensions::SetPositionXY(engine::Transform* t, const engine::Transform* other) {
    if (!other) return;
    const engine::Vector3 o = WorldPos(*other);
    SetPositionXY(t, o.x, o.y);
}

void TransformExtensions::SetRelativePositionXY(engine::Transform* t, float x, float y) {
    EditVec(t, WorldPos, SetWorldPos, [=](engine::Vector3& v) {
        v.x += x;
        v.y += y;
    });
}

// Uses other's world position as an offset: t at (1, 2, 9) and other at (3, 4, 7) give (4, 6, 9).
// The values are copied into o before the write, so passing t as its own other doubles its x and
// y.
void TransformExtensions::SetRelativePositionXY(engine::Transform* t, const engine::Transform* other) {
    if (!other) return;
    const engine::Vector3 o = WorldPos(*other);
    SetRelativePositionXY(t, o.x, o.y);
}

// The vector is replaced whole, so the position EditVec has read plays no part in the result.
void TransformExtensions::SetPosition(engine::Transform* t, float all) {
    EditVec(t, WorldPos, SetWorldPos, [=](engine::Vector3& v) { v = {all, all, all}; });
}

void TransformExtensions::SetRelativePosition(engine::Transform* t, float all) {
    EditVec(t, WorldPos, SetWorldPos, [=](engine::Vector3& v) { v = {v.x + all, v.y + all, v.z + all}; });
}

// The same edit as SetPositionX through the local pair, so x is measured in the parent's space.
// The two can give different results once the parent is moved, turned or scaled.
void TransformExtensions::SetLocalPositionX(engine::Transform* t, float x) {
    EditVec(t, LocalPos, SetLocalPos, [=](engine::Vector3& v) { v.x = x; });
}

void TransformExtensions::SetRelativeLocalPositionX(engine::Transform* t, float x) {
    EditVec(t, LocalPos, SetLocalPos, [=](engine::Vector3& v) { v.x += x; });
}

void TransformExtensions::SetLocalPositionY(engine::Transform* t, float y) {
    EditVec(t, LocalPos, SetLocalPos, [=](engine::Vector3& v) { v.y = y; });
}

void TransformExtensions::SetRelativeLocalPositionY(engine::Transform* t, float y) {
    EditVec(t, LocalPos, SetLocalPos, [=](engine::Vector3& v) { v.y += y; });
}

void TransformExtensions::SetLocalPositionZ(engine::Transform* t, float z) {
    EditVec(t, LocalPos, SetLocalPos, [=](engine::Vector3& v) { v.z = z; });
}

void TransformExtensions::SetRelativeLocalPositionZ(engine::Transform* t, float z) {
    EditVec(t, LocalPos, SetLocalPos, [=](engine::Vector3& v) { v.z += z; });
}

void TransformExtensions::SetLocalPositionXY(engine::Transform* t, float x, float y) {
    EditVec(t, LocalPos, SetLocalPos, [=](engine::Vector3& v) {
        v.x = x;
        v.y = y;
    });
}

// Copies the local numbers with no conversion between parents. Objects under different parents can
// therefore end at different world points; the SetPositionXY form is the one that matches them in
// world x and y.
void TransformExtensions::SetLocalPositionXY(engine::Transform* t, const engine::Transform* other) {
    if (!other) return;
    const engine::Vector3 o = LocalPos(*other);
    SetLocalPositionXY(t, o.x, o.y);
}

void TransformExtensions::SetRelativeLocalPositionXY(engine::Transform* t, float x, float y) {
    EditVec(t, LocalPos, SetLocalPos, [=](engine::Vector3& v) {
        v.x += x;
        v.y += y;
    });
}

// With other at local (10, -5), a t at local (1, 1) goes to (11, -4) and keeps its z.
void TransformExtensions::SetRelativeLocalPositionXY(engine::Transform* t, const engine::Transform* other) {
    if (!other) return;
    const engine::Vector3 o = LocalPos(*other);
    SetRelativeLocalPositionXY(t, o.x, o.y);
}

void TransformExtensions::SetLocalPosition(engine::Transform* t, float all) {
    EditVec(t, LocalPos, SetLocalPos, [=](engine::Vector3& v) { v = {all, all, all}; });
}

// The amount goes to z as well: (1, 2, 3) with 10 becomes (11, 12, 13).
void TransformExtensions::SetRelativeLocalPosition(engine::Transform* t, float all) {
    EditVec(t, LocalPos, SetLocalPos, [=](engine::Vector3& v) { v = {v.x + all, v.y + all, v.z + all}; });
}

// The scale setters all edit the local scale, so a parent's scale still applies on top of what is
// set here.
void TransformExtensions::SetScaleX(engine::Transform* t, float x) {
    EditVec(t, LocalScale, SetLocalScale, [=](engine::Vector3& v) { v.x = x; });
}

// Adds and does not multiply: 2 with 0.5 becomes 2.5, and 1 with -1 flattens the axis to 0. The
// sum is not clamped, so it can turn negative, which mirrors the object.
void TransformExtensions::SetRelativeScaleX(engine::Transform* t, float x) {
    EditVec(t, LocalScale, SetLocalScale, [=](engine::Vector3& v) { v.x += x; });
}

void TransformExtensions::SetScaleY(engine::Transform* t, float y) {
    EditVec(t, LocalScale, SetLocalScale, [=](engine::Vector3& v) { v.y = y; });
}

void TransformExtensions::SetRelativeScaleY(engine::Transform* t, float y) {
    EditVec(t, LocalScale, SetLocalScale, [=](engine::Vector3& v) { v.y += y; });
}

void TransformExtensions::SetScaleZ(engine::Transform* t, float z) {
    EditVec(t, LocalScale, SetLocalScale, [=](engine::Vector3& v) { v.z = z; });
}

void TransformExtensions::SetRelativeScaleZ(engine::Transform* t, float z) {
    EditVec(t, LocalScale, SetLocalScale, [=](engine::Vector3& v) { v.z += z; });
}

void TransformExtensions::SetScaleXY(engine::Transform* t, float x, float y) {
    EditVec(t, LocalScale, SetLocalScale, [=](engine::Vector3& v) {
        v.x = x;
        v.y = y;
    });
}

// Takes other's local factors, so objects under differently scaled parents can still differ in
// final size.
void TransformExtensions::SetScaleXY(engine::Transform* t, const engine::Transform* other) {
    if (!other) return;
    const engine::Vector3 o = LocalScale(*other);
    SetScaleXY(t, o.x, o.y);
}

void TransformExtensions::SetRelativeScaleXY(engine::Transform* t, float x, float y) {
    EditVec(t, LocalScale, SetLocalScale, [=](engine::Vector3& v) {
        v.x += x;
        v.y += y;
    });
}

// Because the factors are added, an unscaled other is not neutral: its (1, 1) turns a t of (1, 1)
// into (2, 2).
void TransformExtensions::SetRelativeScaleXY(engine::Transform* t, const engine::Transform* other) {
    if (!other) return;
    const engine::Vector3 o = LocalScale(*other);
    SetRelativeScaleXY(t, o.x, o.y);
}

void TransformExtensions::SetScale(engine::Transform* t, float all) {
    EditVec(t, LocalScale, SetLocalScale, [=](engine::Vector3& v) { v = {all, all, all}; });
}

// Adding one amount to all axes changes the proportions of an uneven scale: (1, 2, 1) with 1
// becomes (2, 3, 2).
void TransformExtensions::SetRelativeScale(engine::Transform* t, float all) {
    EditVec(t, LocalScale, SetLocalScale, [=](engine::Vector3& v) { v = {v.x + all, v.y + all, v.z + all}; });
}

// Reads three world angles, replaces one and writes the three together. One orientation can be
// described by different sets of angles, so the two that are kept are those the engine reports,
// not necessarily those last set.
void TransformExtensions::SetRotationX(engine::Transform* t, float x) {
    EditVec(t, WorldEuler, SetWorldEuler, [=](engine::Vector3& v) { v.x = x; });
}

// Adds to the Euler angle itself, which in general is not the same as turning the object about its
// own x axis when the other angles are not 0.
void TransformExtensions::SetRelativeRotationX(engine::Transform* t, float x) {
    EditVec(t, WorldEuler, SetWorldEuler, [=](engine::Vector3& v) { v.x += x; });
}

void TransformExtensions::SetRotationY(engine::Transform* t, float y) {
    EditVec(t, WorldEuler, SetWorldEuler, [=](engine::Vector3& v) { v.y = y; });
}

void TransformExtensions::SetRelativeRotationY(engine::Transform* t, float y) {
    EditVec(t, WorldEuler, SetWorldEuler, [=](engine::Vector3& v) { v.y += y; });
}

void TransformExtensions::SetRotationZ(engine::Transform* t, float z) {
    EditVec(t, WorldEuler, SetWorldEuler, [=](engine::Vector3& v) { v.z = z; });
}

void TransformExtensions::SetRelativeRotationZ(engine::Transform* t, float z) {
    EditVec(t, WorldEuler, SetWorldEuler, [=](engine::Vector3& v) { v.z += z; });
}

// The local pair gives angles relative to the parent, so a parent that turns later carries the
// object with it.
void TransformExtensions::SetLocalRotationX(engine::Transform* t, float x) {
    EditVec(t, LocalEuler, SetLocalEuler, [=](engine::Vector3& v) { v.x = x; });
}

void TransformExtensions::SetRelativeLocalRotationX(engine::Transform* t, float x) {
    EditVec(t, LocalEuler, SetLocalEuler, [=](engine::Vector3& v) { v.x += x; });
}

void TransformExtensions::SetLocalRotationY(engine::Transform* t, float y) {
    EditVec(t, LocalEuler, SetLocalEuler, [=](engine::Vector3& v) { v.y = y; });
}

void TransformExtensions::SetRelativeLocalRotationY(engine::Transform* t, float y) {
    EditVec(t, LocalEuler, SetLocalEuler, [=](engine::Vector3& v) { v.y += y; });
}

void TransformExtensions::SetLocalRotationZ(engine::Transform* t, float z) {
    EditVec(t, LocalEuler, SetLocalEuler, [=](engine::Vector3& v) { v.z = z; });
}

void TransformExtensions::SetRelativeLocalRotationZ(engine::Transform* t, float z) {
    EditVec(t, LocalEuler, SetLocalEuler, [=](engine::Vector3& v) { v.z += z; });
}

// This x is the anchored x and not the transform's local x. EditAnchored writes the y and z it has
// read back with it.
void TransformExtensions::SetAnchoredPositionX(engine::RectTransform* t, float x) {
    EditAnchored(t, [=](engine::Vector3& v) { v.x = x; });
}

void TransformExtensions::SetRelativeAnchoredPositionX(engine::RectTransform* t, float x) {
    EditAnchored(t, [=](engine::Vector3& v) { v.x += x; });
}

void TransformExtensions::SetAnchoredPositionY(engine::RectTransform* t, float y) {
    EditAnchored(t, [=](engine::Vector3& v) { v.y = y; });
}

void TransformExtensions::SetRelativeAnchoredPositionY(engine::RectTransform* t, float y) {
    EditAnchored(t, [=](engine::Vector3& v) { v.y += y; });
}

// anchoredPosition has no z, so the value goes to the transform's local z, and the anchored x and
// y are rewritten with their present values.
void TransformExtensions::SetAnchoredPositionZ(engine::RectTransform* t, float z) {
    EditAnchored(t, [=](engine::Vector3& v) { v.z = z; });
}

void TransformExtensions::SetRelativeAnchoredPositionZ(engine::RectTransform* t, float z) {
    EditAnchored(t, [=](engine::Vector3& v) { v.z += z; });
}

void TransformExtensions::SetAnchoredPositionXY(engine::RectTransform* t, float x, float y) {
    EditAnchored(t, [=](engine::Vector3& v) {
        v.x = x;
        v.y = y;
    });
}

void TransformExtensions::SetAnchoredPosition3D(engine::RectTransform* t, float all) {
    EditAnchored(t, [=](engine::Vector3& v) { v = {all, all, all}; });
}

void TransformExtensions::SetRelativeAnchoredPositionXY(engine::RectTransform* t, float x, float y) {
    EditAnchored(t, [=](engine::Vector3& v) {
        v.x += x;
        v.y += y;
    });
}

// Both numbers are passed by value before t is written, so t may be its own other and then doubles
// its anchored x and y. A null other leaves t as it was.
void TransformExtensions::SetRelativeAnchoredPositionXY(engine::RectTransform* t, const engine::RectTransform* other) {
    if (other) SetRelativeAnchoredPositionXY(t, other->anchoredPosition.x, other->anchoredPosition.y);
}

// Anchored (10, 20) with local z 5 and all = 3 gives anchored (13, 23) and local z 8.
void TransformExtensions::SetRelativeAnchoredPosition3D(engine::RectTransform* t, float all) {
    EditAnchored(t, [=](engine::Vector3& v) { v = {v.x + all, v.y + all, v.z + all}; });
}

// Offsets have two components, so the offset setters cannot go through EditVec and each checks for
// null itself.
void TransformExtensions::SetOffsetMaxX(engine::RectTransform* t, float x) {
    if (!t) return;
    engine::Vector2 v = t->offsetMax();
    v.x = x;
    t->SetOffsetMax(v);
}

// An offsetMax of (-10, -20) with dx = 5 becomes (-5, -20).
void TransformExtensions::SetRelativeOffsetMaxX(engine::RectTransform* t, float dx) {
    if (!t) return;
    engine::Vector2 v = t->offsetMax();
    v.x += dx;
    t->SetOffsetMax(v);
}

void TransformExtensions::SetOffsetMaxY(engine::RectTransform* t, float y) {
    if (!t) return;
    engine::Vector2 v = t->offsetMax();
    v.y = y;
    t->SetOffsetMax(v);
}

void TransformExtensions::SetRelativeOffsetMaxY(engine::RectTransform* t, float dy) {
    if (!t) return;
    engine::Vector2 v = t->offsetMax();
    v.y += dy;
    t->SetOffsetMax(v);
}

// Both sums come from the same reading and are written once.
void TransformExtensions::SetRelativeOffsetMax(engine::RectTransform* t, float dx, float dy) {
    if (!t) return;
    const engine::Vector2 v = t->offsetMax();
    t->SetOffsetMax({v.x + dx, v.y + dy});
}

// The counterpart of SetOffsetMaxX for offsetMin; the y read here is written back with the new x.
void TransformExtensions::SetOffsetMinX(engine::RectTransform* t, float x) {
    if (!t) return;
    engine::Vector2 v = t->offsetMin();
    v.x = x;
    t->SetOffsetMin(v);
}

void TransformExtensions::SetRelativeOffsetMinX(engine::RectTransform* t, float dx) {
    if (!t) return;
    engine::Vector2 v = t->offsetMin();
    v.x += dx;
    t->SetOffsetMin(v);
}

void TransformExtensions::SetOffsetMinY(engine::RectTransform* t, float y) {
    if (!t) return;
    engine::Vector2 v = t->offsetMin();
    v.y = y;
    t->SetOffsetMin(v);
}

void TransformExtensions::SetSetRelativeOffsetMinY(engine::RectTransform* t, float dy) {
    if (!t) return;
    engine::Vector2 v = t->offsetMin();
    v.y += dy;
    t->SetOffsetMin(v);
}

// Shifts offsetMin on both axes in one write: (10, 20) with dx = -4 and dy = 6 becomes (6, 26).
void TransformExtensions::SetSetRelativeOffsetMin(engine::RectTransform* t, float dx, float dy) {
    if (!t) return;
    const engine::Vector2 v = t->offsetMin();
    t->SetOffsetMin({v.x + dx, v.y + dy});
}
