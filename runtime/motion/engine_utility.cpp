/*
 * Implements scene helpers that mostly accept null objects and answer with null, false or nothing
 * done. Lookups come in three kinds: those that hand the name or path to the engine's Find, those
 * that split a path on slashes and match direct children, and those that search the whole subtree.
 * The remaining functions walk trees, measure 2D angles, or forward to picking, layers, animation
 * and particles. Apart from the picking settings, which GesturePicking holds, they work on the
 * objects passed in or on the loaded scenes.
 */
#include "runtime/motion/engine_utility.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/animation.h"
#include "engine/layer_mask.h"
#include "engine/log_console.h"
#include "engine/particle_system.h"
#include "runtime/core/layer_mask_define.h"
#include "runtime/input/gesture_picking.h"
#include "runtime/logging/zb_debug.h"

namespace Engine {

using engine::GameObject;
using engine::Transform;
using Core::TouchSystem::GesturePicking;

double Utility::TimeStamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&secs, &local);
    const long long unixTicks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    constexpr long long kEpochTicks = 621355968000000000LL;  // 1970-01-01 in ticks since year 1
    // Summed as integers, so rounding happens only in the final conversion. Present-day values are
    // near 6.4e17, beyond the 2^53 up to which a double holds every integer, so results are
    // multiples of 128 ticks (12.8 microseconds) and very short intervals can't be measured with
    // them.
    return static_cast<double>(unixTicks + static_cast<long long>(local.tm_gmtoff) * 10000000LL + kEpochTicks);
}

std::string Utility::GetNodeFullPath(const Transform* t) {
    if (!t) return {};
    std::vector<const Transform*> chain;
    for (const Transform* p = t; p; p = p->parent()) chain.push_back(p);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        path += "/";
        path += (*it)->gameObject()->name();
    }
    return path;
}

Transform* Utility::FindChild(const Transform* parent, std::string_view childName) {
    return parent ? parent->Find(childName) : nullptr;
}

Transform* Utility::FindChild(const GameObject* parent, std::string_view childName) {
    return parent ? FindChild(parent->transform(), childName) : nullptr;
}

namespace {
// Calls f for each piece between slashes until it returns false. Empty pieces are passed on too:
// "a//b" gives "a", "" and "b", and an empty path gives one empty piece, so f runs at least once.
template <class F>
void ForEachSegment(std::string_view path, F&& f) {
    size_t start = 0;
    while (true) {
        size_t end = path.find('/', start);
        if (!f(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start))) return;
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

Transform* DirectChild(const Transform* parent, std::string_view name) {
    // Refusing empty names makes a doubled or trailing slash fail the whole path instead of being
    // skipped.
    if (!parent || name.empty()) return nullptr;
    for (Transform* c : parent->children())
        if (c->gameObject()->name() == name) return c;
    return nullptr;
}
}  // namespace

// Descends one direct child per segment and stops at the first miss, leaving cur null. An empty
// path also gives null, not parent, because its single empty segment matches no child.
Transform* Utility::FindChildByPath(const Transform* parent, std::string_view path) {
    const Transform* cur = parent;
    ForEachSegment(path, [&](std::string_view seg) {
        cur = DirectChild(cur, seg);
        return cur != nullptr;
    });
    return const_cast<Transform*>(cur);
}

// The first segment must be non-empty, so a path with a leading slash, as GetNodeFullPath
// produces, gives null. After that, result holds the object reached so far and turns null on the
// first miss, which ends the walk.
GameObject* Utility::FindByPath(std::string_view path) {
    GameObject* result = nullptr;
    bool first = true;
    ForEachSegment(path, [&](std::string_view seg) {
        if (first) {
            first = false;
            result = seg.empty() ? nullptr : GameObject::Find(seg);
        } else {
            Transform* c = DirectChild(result ? result->transform() : nullptr, seg);
            result = c ? c->gameObject() : nullptr;
        }
        return result != nullptr;
    });
    return result;
}

// Asks Find at this level before descending, whereas DFSFindObject finishes each branch before the
// next sibling. With children A and X, where A also holds an X, DFSFindObject returns the X under
// A.
Transform* Utility::FindChildRecursive(const Transform* parent, std::string_view childName) {
    if (!parent || childName.empty()) return nullptr;
    if (Transform* t = parent->Find(childName)) return t;
    for (Transform* c : parent->children())
        if (Transform* t = FindChildRecursive(c, childName)) return t;
    return nullptr;
}

GameObject* Utility::DFSFindObject(const Transform* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (Transform* c : parent->children()) {
        if (c->gameObject()->name() == name) return c->gameObject();
        if (GameObject* g = DFSFindObject(c, name)) return g;
    }
    return nullptr;
}

GameObject* Utility::GetSceneObject(std::string_view name, const Transform* findTrans) {
    GameObject* g = DFSFindObject(findTrans, name);
    if (!g)
        ZBDebug::LogError("Find GemeObject Error: " + std::string(name) + " in " +
                          (findTrans ? findTrans->gameObject()->name() : std::string("null")));
    return g;
}

// Logs only for unusable arguments; a valid path that leads nowhere is left to the caller to
// notice.
Transform* Utility::ResolveChildPath(const GameObject* obj, std::string_view childPath) {
    if (!obj) {
        engine::LogConsole::Write(engine::LogType::Error, "EngineUtility : SceneObject is invalid : ");
        return nullptr;
    }
    if (childPath.empty()) {
        engine::LogConsole::Write(engine::LogType::Error,
                                  "EngineUtility : Child path is invalid : " + std::string(childPath));
        return nullptr;
    }
    return obj->transform()->Find(childPath);
}

std::vector<GameObject*> Utility::GetAllSceneObjectsInScene(bool includeInactive) {
    std::vector<GameObject*> out;
    std::function<void(Transform*)> walk = [&](Transform* t) {
        GameObject* g = t->gameObject();
        // Returning here drops the whole branch, so descendants of an inactive object are not
        // visited.
        if (!includeInactive && !g->activeInHierarchy()) return;
        out.push_back(g);
        for (Transform* c : t->children()) walk(c);
    };
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i)
        for (GameObject* root : engine::SceneManager::GetSceneAt(i).GetRootGameObjects()) walk(root->transform());
    return out;
}

// Visits a node before its children. The list is copied after the callback has run on the node, so
// children added by that call are visited, while changes made during the loop are not seen. The
// copied pointers must stay valid until their turn.
void Utility::TravelNodeTree(Transform* root, const std::function<void(Transform*)>& callback) {
    if (!root) return;
    callback(root);
    // Copy: the callback may change the children.
    auto children = root->children();
    for (Transform* c : children) TravelNodeTree(c, callback);
}

void Utility::RemoveAllChild(GameObject* obj) {
    if (!obj) return;
    for (Transform* c : obj->transform()->children()) engine::Object::Destroy(c->gameObject());
}

void Utility::SetParent(Transform* child, Transform* parent, bool worldPositionStays) {
    if (child) child->SetParent(parent, worldPositionStays);
}

float Utility::pDistanceSQ(float fromX, float fromY, float toX, float toY) {
    float dx = toX - fromX, dy = toY - fromY;
    return dx * dx + dy * dy;
}

float Utility::Angle(float fromX, float fromY, float toX, float toY) {
    float l = std::sqrt((fromX * fromX + fromY * fromY) * (toX * toX + toY * toY));
    if (l < 1e-15f) return 0;
    // Rounding can push the quotient for parallel vectors just past 1, where acos would return
    // NaN.
    float c = std::clamp(Dot(fromX, fromY, toX, toY) / l, -1.0f, 1.0f);
    return std::acos(c) * 57.29578f;
}

float Utility::SignedAngle(float fromX, float fromY, float toX, float toY) {
    float a = Angle(fromX, fromY, toX, toY);
    // The cross product supplies the sign: (1, 0) to (0, 1) gives 90, (1, 0) to (0, -1) gives -90.
    // Opposite vectors have a zero cross product and give +180.
    return fromX * toY - fromY * toX < 0 ? -a : a;
}

// The parameters are copies, so norm can rescale them in place. For (3, 4) and (4, 3) the result
// is 0.6 * 0.8 + 0.8 * 0.6 = 0.96.
float Utility::NormalizeDot(float x1, float y1, float x2, float y2) {
    auto norm = [](float& x, float& y) {
        float m = std::sqrt(x * x + y * y);
        if (m > 0.00001f) {
            x /= m;
            y /= m;
        } else {
            x = y = 0;
        }
    };
    norm(x1, y1);
    norm(x2, y2);
    return x1 * x2 + y1 * y2;
}

bool Utility::IsNoCapUILayer(int layer) { return layer == engine::LayerMask::NameToLayer("NoCapUI"); }

void Utility::ChangeLayer(Transform* transform, std::string_view layerName, bool includeChildren) {
    int layer = engine::LayerMask::NameToLayer(layerName);
    if (layer == -1) return;
    ChangeLayer(transform, layer, includeChildren);
}

// The early return also applies inside the recursion: a child already on the target layer ends its
// branch, and descendants on other layers keep theirs. The result reports only whether this
// transform changed.
bool Utility::ChangeLayer(Transform* transform, int layer, bool includeChildren) {
    if (!transform) return false;
    GameObject* g = transform->gameObject();
    if (g->layer() == layer) return false;
    g->SetLayer(layer);
    if (includeChildren)
        for (Transform* c : transform->children()) ChangeLayer(c, layer, true);
    return true;
}

void Utility::SetEnable2DCollider(bool enable) { GesturePicking::SetEnable2DCollider(enable); }

// Starts from the current mask and only adds bits, so layers set elsewhere survive and repeated
// calls change nothing further.
void Utility::SetPickableLayer() {
    int mask = GesturePicking::pickableLayers2D();
    mask |= Global::LayerMaskDefine::GetMask(Global::LayerMaskDefine::ClickFurniture);
    mask |= Global::LayerMaskDefine::GetMask(Global::LayerMaskDefine::Role);
    GesturePicking::SetPickableLayers2D(mask);
}

GameObject* Utility::GetCurrentFirstPickedUIElement() { return GesturePicking::currentPickedUIElement(); }
GameObject* Utility::GetCurrentPickedObject() { return GesturePicking::currentPickedObject(); }

engine::AnimationState* Utility::GetAnimationState(engine::Animation* animation, std::string_view name) {
    if (!animation || name.empty()) return nullptr;
    return animation->GetState(name);
}

engine::AnimationState* Utility::GetAnimationCurrentState(engine::Animation* animation) {
    if (!animation || !animation->isPlaying()) return nullptr;
    // When several states are enabled, as during a blend, the first in states() order is returned.
    for (auto& s : animation->states())
        if (s.enabled) return &s;
    return nullptr;
}

void Utility::PlayParticleSystem(GameObject* obj) {
    if (!obj) return;
    // Collected before the activation below, so the list reflects the active flags as they were on
    // entry.
    auto systems = obj->GetComponentsInChildren<engine::ParticleSystem>(false);
    if (!obj->activeSelf()) obj->SetActive(true);
    for (auto* p : systems) p->Play(false);
}

// Leaves the object active, even if PlayParticleSystem was what activated it.
void Utility::StopParticleSystem(GameObject* obj) {
    if (!obj) return;
    for (auto* p : obj->GetComponentsInChildren<engine::ParticleSystem>(false)) p->Stop(false);
}

}  // namespace Engine
