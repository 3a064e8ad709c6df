/*
 * Projects iso points to the screen and keeps the scene's objects ordered by depth. Objects join
 * and leave through AddIsoObject and RemoveIsoObject, and changes reach the world through
 * MarkDirty, which only queues them. A sorting step then files the queued rectangles in the quad
 * tree, uses the tree to find overlapping pairs, turns those into a back-to-front order and writes
 * node depths. Look-ups run the filing part alone, so they see fresh rectangles while depths wait
 * for the next step.
 */
#include "home/edit/iso_world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/game_object.h"
#include "engine/log_console.h"
#include "home/edit/iso_object.h"

namespace home {

using engine::Vector2;
using engine::Vector3;

namespace {

struct IsoBox {
    Vector3 min, max;
};

IsoBox BoxOf(const IsoObject* o) {
    Vector3 p = o->position(), s = o->size();
    return {p, {p.x + s.x, p.y + s.y, p.z + s.z}};
}

// b is drawn before a: further along x or y, or wholly below; boxes that
// intersect compare their centres (further back and lower is behind).
bool IsBehind(const IsoBox& b, const IsoBox& a) {
    // The ground axes are tested before height, so a box further along x or y is behind even when
    // it stands higher. Boxes that just touch count as apart: one starting at x = 1 is behind one
    // ending at x = 1.
    if (b.min.x >= a.max.x || b.min.y >= a.max.y) return true;
    if (a.min.x >= b.max.x || a.min.y >= b.max.y) return false;
    if (b.max.z <= a.min.z) return true;
    if (a.max.z <= b.min.z) return false;
    // Sums of min and max are twice the centre, which is enough for comparing. Equal keys give
    // false both ways, so such a pair puts no constraint on the order.
    auto key = [](const IsoBox& x) { return (x.min.x + x.max.x) + (x.min.y + x.max.y) - (x.min.z + x.max.z); };
    return key(b) > key(a);
}

bool IsUnscaled(Vector3 s) {
    return std::fabs(s.x - 1.0f) < 1e-4f && std::fabs(s.y - 1.0f) < 1e-4f && std::fabs(s.z - 1.0f) < 1e-4f;
}

}  // namespace

IsoWorld::IsoWorld() { RebuildMatrix(); }

void IsoWorld::SetTileSize(float v) { SetTile(_tileSize, v); }
void IsoWorld::SetTileRatio(float v) { SetTile(_tileRatio, v); }
void IsoWorld::SetTileAngle(float v) { SetTile(_tileAngle, v); }
void IsoWorld::SetTileHeight(float v) { SetTile(_tileHeight, v); }

// The matrix has to be rebuilt before the objects are placed again, or they would be projected
// with the old setting.
void IsoWorld::SetTile(float& field, float v) {
    field = v;
    RebuildMatrix();
    FixAllTransforms();
}

void IsoWorld::RebuildMatrix() {
    engine::Matrix4x4 ratio = engine::Matrix4x4::TRS({}, engine::Quaternion{}, {1.0f, _tileRatio, 1.0f});
    // The factor √2 cancels the 45° turn: with size 32 the side is about 45.25, one step along x
    // turns into (32, 32), and the ratio 0.5 makes it (32, 16).
    const float side = _tileSize * std::sqrt(2.0f);
    engine::Matrix4x4 turn =
        engine::Matrix4x4::TRS({}, engine::Quaternion::Euler(0.0f, 0.0f, 90.0f - _tileAngle), {side, side, _tileHeight});
    _isoMatrix = ratio * turn;
    _isoMatrixInverse = _isoMatrix.inverse();
}

Vector2 IsoWorld::IsoToScreen(Vector3 iso) const {
    Vector3 p = _isoMatrix.MultiplyPoint3x4(iso);
    // The turn is about z, so height does not reach the matrix's x and y; it is added to the
    // screen y by hand.
    return {p.x, p.y + iso.z * _tileHeight};
}

Vector3 IsoWorld::ScreenToIso(Vector2 screen) const { return _isoMatrixInverse.MultiplyPoint3x4({screen.x, screen.y, 0.0f}); }

Vector3 IsoWorld::ScreenToIso(Vector2 screen, float isoZ) const {
    // The lift by height is taken off first, which makes this the inverse of IsoToScreen for a
    // known isoZ.
    Vector3 p = _isoMatrixInverse.MultiplyPoint3x4({screen.x, screen.y - isoZ * _tileHeight, 0.0f});
    return {p.x, p.y, isoZ};
}

const std::vector<IsoObject*>& IsoWorld::LookUpForItem(const IsoRect& query) {
    // Rectangles changed since the last step are filed first, so a look-up
    // right after a move sees the new place.
    ScreenSolverStep();
    lookUp_.clear();
    tree_.VisitItemsByBounds(query, [this](IsoObject* o) { lookUp_.push_back(o); });
    return lookUp_;
}

void IsoWorld::OnEnable() {
    // Only active objects without a world are taken, and only when this is the nearest world above
    // them, so a nested world keeps its own.
    for (IsoObject* o : gameObject()->GetComponentsInChildren<IsoObject>())
        if (!o->world_ && o->isActiveAndEnabled() && o->gameObject()->GetComponentInParent<IsoWorld>() == this)
            o->Join(this);
}

void IsoWorld::Start() {
    RebuildMatrix();
    FixAllTransforms();
    SortingStep();
}

void IsoWorld::LateUpdate() {
    if (!ManualUpdate) SortingStep();
}

void IsoWorld::OnDisable() {
    // Leaving takes the object out of objects_, so the loop walks a copy.
    auto objects = objects_;
    for (IsoObject* o : objects) o->Leave();
    tree_.Clear();
}

// The object is only listed here; its rectangle enters the tree after MarkDirty has queued it.
void IsoWorld::AddIsoObject(IsoObject* obj) {
    objects_.push_back(obj);
    sortDirty_ = true;
}

void IsoWorld::RemoveIsoObject(IsoObject* obj) {
    objects_.erase(std::remove(objects_.begin(), objects_.end(), obj), objects_.end());
    // The flags tell whether the object is in a queue, which saves the search when it is not. It
    // must leave both queues, or a later step would use a pointer to an object that is gone.
    if (obj->screenDirty_) screenDirty_.erase(std::remove(screenDirty_.begin(), screenDirty_.end(), obj), screenDirty_.end());
    if (obj->warningDirty_)
        warningDirty_.erase(std::remove(warningDirty_.begin(), warningDirty_.end(), obj), warningDirty_.end());
    obj->screenDirty_ = obj->warningDirty_ = false;
    tree_.Remove(obj);
    sortDirty_ = true;
}

// Each flag mirrors membership in its queue, so an object moved many times between steps is queued
// once.
void IsoWorld::MarkDirty(IsoObject* obj) {
    if (!obj->screenDirty_) {
        obj->screenDirty_ = true;
        screenDirty_.push_back(obj);
    }
    if (!obj->warningDirty_) {
        obj->warningDirty_ = true;
        warningDirty_.push_back(obj);
    }
    sortDirty_ = true;
}

void IsoWorld::FixAllTransforms() {
    for (IsoObject* o : objects_) o->FixTransform();
}

void IsoWorld::SortingStep() {
    // A parent changed since the object's own update may move it elsewhere.
    auto objects = objects_;
    for (IsoObject* o : objects) o->CheckParent();
    ScreenSolverStep();
    SortingSolverStep();
    WarningSolverStep();
}

void IsoWorld::ScreenSolverStep() {
    for (IsoObject* o : screenDirty_) {
        o->screenDirty_ = false;
        tree_.AddOrUpdate(o, o->QTBounds());
    }
    screenDirty_.clear();
}

void IsoWorld::SortingSolverStep() {
    if (!sortDirty_) return;
    sortDirty_ = false;
    const size_t n = objects_.size();
    std::unordered_map<IsoObject*, size_t> index;
    index.reserve(n);
    for (size_t i = 0; i < n; ++i) index.emplace(objects_[i], i);

    // What each object is drawn after: the objects behind it among those
    // whose screen rectangles overlap its own.
    std::vector<std::vector<size_t>> behind(n);
    std::vector<IsoBox> boxes(n);
    for (size_t i = 0; i < n; ++i) boxes[i] = BoxOf(objects_[i]);
    for (size_t i = 0; i < n; ++i) {
        tree_.VisitItemsByBounds(objects_[i]->QTBounds(), [&](IsoObject* o) {
            auto it = index.find(o);
            // Skips the object itself and anything the tree holds that is not in objects_.
            if (it == index.end() || it->second == i) return;
            if (IsBehind(boxes[it->second], boxes[i])) behind[i].push_back(it->second);
        });
        // Sorting by join index makes the result independent of the tree's visiting order.
        std::sort(behind[i].begin(), behind[i].end());
    }

    // Depth-first, back to front; an edge that closes a cycle is dropped.
    std::vector<size_t> order;
    order.reserve(n);
    std::vector<uint8_t> state(n, 0);  // 0 new, 1 on the path, 2 placed
    std::vector<std::pair<size_t, size_t>> stack;
    for (size_t root = 0; root < n; ++root) {
        if (state[root]) continue;
        state[root] = 1;
        stack.push_back({root, 0});
        while (!stack.empty()) {
            // These are references into the stack, and a push may move its storage, so the loop
            // continues right after one without reading them again.
            auto& [cur, next] = stack.back();
            if (next < behind[cur].size()) {
                size_t dep = behind[cur][next++];
                // State 1 means dep is already on the path, so the edge would close a cycle; state
                // 2 means it is placed. Both are passed over.
                if (state[dep] == 0) {
                    state[dep] = 1;
                    stack.push_back({dep, 0});
                }
                continue;
            }
            state[cur] = 2;
            order.push_back(cur);
            stack.pop_back();
        }
    }

    for (size_t k = 0; k < order.size(); ++k) {
        IsoObject* o = objects_[order[k]];
        engine::Transform* t = o->transform();
        Vector3 p = t->position();
        // The first in the order is the deepest: with four objects, start 0 and step 0.1 the
        // depths are 0.3, 0.2, 0.1 and 0.
        float z = startDepth + static_cast<float>(order.size() - 1 - k) * stepDepth;
        if (p.z != z) t->SetPosition({p.x, p.y, z});
    }
}

void IsoWorld::WarningSolverStep() {
    for (IsoObject* o : warningDirty_) {
        o->warningDirty_ = false;
        bool scaled = !IsUnscaled(o->transform()->lossyScale());
        if (scaled && !o->forbidCheckScaledTransform && !o->scaleWarned_)
            engine::LogConsole::Write(engine::LogType::Warning, "IsoObject \"" + o->name() + "\" sits on a scaled node; its screen rectangle ignores the scale");
        // Remembers the state rather than the warning, so a node that stays scaled is reported
        // once, and again only after a step has seen it unscaled.
        o->scaleWarned_ = scaled;
    }
    warningDirty_.clear();
}

}  // namespace home
