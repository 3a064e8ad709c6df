/*
 * Flies collected items from the board to their goal icon, or to the step text, and tells the
 * caller when each one lands. collectTarget looks up a style by target id, borrows an object from
 * GameTargetResManager, works out a path and a duration, and registers the flight before a
 * style-specific animation starts. The animation reports its end through one closure, which runs
 * the callback, lowers onCollectTag and gives the object back. initData must bind the goal panel
 * first, and destroy stops whatever is still flying.
 */
#include "match3/scene/collect_target_manager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/tween_shortcuts.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/scene/game_target_res_manager.h"
#include "match3/view/scene_ui_layers.h"
#include "match3/view/level_view_com.h"
#include "match3/view/view_com_util.h"
#include "match3/view/wind_mill_view_com.h"
#include "runtime/motion/quillet_manager.h"

namespace Core {

using engine::Ease;
using engine::GameObject;
using engine::ObjectRef;
using engine::TweenPtr;
using engine::Vector3;

namespace {

// The slot is separate from Instance so that ResetForTests can look at it and empty it without
// creating a manager.
std::unique_ptr<CollectTargetManager>& collectTargetManagerInstanceSlot() {
    static std::unique_ptr<CollectTargetManager> instance;
    return instance;
}

// A null object or an index out of range gives null, so lookups can be chained without checks in
// between.
GameObject* childAt(GameObject* obj, int32_t i) {
    if (obj == nullptr || i < 0 || i >= obj->transform()->childCount()) return nullptr;
    return obj->transform()->GetChild(i)->gameObject();
}

GameObject* childNamed(GameObject* obj, const char* path) {
    if (obj == nullptr) return nullptr;
    engine::Transform* t = obj->transform()->Find(path);
    return t != nullptr ? t->gameObject() : nullptr;
}

engine::SpriteRenderer* spriteOf(GameObject* obj) {
    return obj != nullptr ? obj->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void setActive(GameObject* obj, bool on) {
    if (obj != nullptr) obj->SetActive(on);
}

// The tween of the flight's path: the point index over time, equal time per leg.
TweenPtr pathTween(GameObject* itemGo, const std::vector<Vector3>& path, float time, Ease ease) {
    TweenPtr t = Core::Manager::QuilletManager::DOPath(itemGo, path, time);
    t->SetEase(ease);
    return t;
}

// The tween may outlive the object, so both lambdas go through a reference: once the object is
// gone, the getter yields zero and the setter does nothing.
TweenPtr localMove(GameObject* obj, Vector3 end, float time) {
    ObjectRef<GameObject> ref(obj);
    return engine::Tweening::To<Vector3>(
        [ref] { return ref ? ref->transform()->localPosition() : Vector3{}; },
        [ref](Vector3 v) {
            if (ref) ref->transform()->SetLocalPosition(v);
        },
        end, time);
}

// Zero width and height hide the icon on landing while its object stays active.
void shrinkInner(GameObject* targetGo) {
    if (targetGo != nullptr) targetGo->transform()->SetLocalScale({0, 0, 2});
}

// Depth is left out, so a z difference between board and panel does not lengthen a flight.
float distanceXY(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// ---- hooks of the built-in styles ------------------------------------------------------

GameObject* lampSprite(GameObject* itemGo, int32_t litChild) {
    // The visible sprite sits two levels down, and its replacement comes from one of that node's
    // own children. The sprite changes only if both renderers exist. The middle node is returned
    // because that is the one the flight scales and turns.
    GameObject* inner = childAt(itemGo, 0);
    GameObject* shown = childAt(inner, 0);
    engine::SpriteRenderer* to = spriteOf(shown);
    engine::SpriteRenderer* from = spriteOf(childAt(shown, litChild));
    if (to != nullptr && from != nullptr) to->sprite = from->sprite;
    return inner;
}

GameObject* windMillSprite(GameObject* itemGo, CollectObstacleStruct& data) {
    if (auto* com = itemGo->GetComponentInChildren<WindMillCollectViewCom>(true)) com->setCollectSprite(itemGo, data.level);
    return childAt(itemGo, 0);
}

// Shows the AddStep sprite for data.level on the number. If the component, the renderer or a
// sprite for that level is missing, the number keeps its present sprite.
GameObject* addedMovesNumber(GameObject* itemGo, CollectObstacleStruct& data) {
    auto* com = itemGo->GetComponentInChildren<PocketWatchItemViewCom>(true);
    engine::SpriteRenderer* num = spriteOf(childNamed(itemGo, "Ani/num"));
    SpritePtr sprite;
    if (com != nullptr && num != nullptr && SpriteAt(com->AddStep, data.level, "PocketWatchItemViewCom", sprite))
        num->sprite = sprite;
    return childAt(itemGo, 0);
}

// Hides the first seven children before showing the chosen one, because a pooled object may still
// show the colour of an earlier flight. Level 3 leaves only child 3 visible among them; a level
// with no child returns null, which the obstacle flight accepts.
GameObject* balloonColour(GameObject* itemGo, CollectObstacleStruct& data) {
    for (int32_t i = 0; i < 7; ++i) setActive(childAt(itemGo, i), false);
    GameObject* inner = childAt(itemGo, data.level);
    setActive(inner, true);
    return inner;
}

// An init hook replaces the default placement in collectTarget, so this one sets scales and
// position itself. The icon and both slices stay hidden until toastFlight shows them.
GameObject* toasterSetUp(GameObject* itemGo, CollectObstacleStruct& data) {
    const TargetCollectData& d = *data.data;
    itemGo->transform()->SetLocalScale(d.itemGoStartScale);
    itemGo->transform()->SetPosition(data.startPos);
    GameObject* inner = childAt(itemGo, 0);
    if (inner != nullptr) inner->transform()->SetLocalScale(d.targetGoStartScale);
    setActive(inner, false);
    setActive(childNamed(itemGo, "ToastFront"), false);
    setActive(childNamed(itemGo, "ToastBack"), false);
    return inner;
}

// Scales the item in two steps while it travels. The first scale takes s; the second takes t and
// runs beside the path, which is delayed by s. With s = 0.2 and t = 0.5 both halves end at 0.7 s.
void windMillFlight(GameObject* itemGo, GameObject*, const std::vector<Vector3>& path,
                    const CollectObstacleStruct& data, std::function<void()> done) {
    CollectTargetManager& m = CollectTargetManager::Instance();
    const TargetCollectData& d = *data.data;
    const float s = d.itemGoScaleTime;
    const float t = data.moveTime;
    // Both halves of the timeline end together; the end runs once both are done.
    auto left = std::make_shared<int>(2);
    // Copies of this lambda share one counter through the pointer, so done runs once, whichever
    // half finishes last.
    auto end = [left, done] {
        if (--*left == 0 && done) done();
    };
    auto seq = engine::Tweening::NewSequence();
    seq->Append(engine::DOScale(itemGo->transform(), d.targetGoDoTweenFirstScale, s));
    auto second = engine::DOScale(itemGo->transform(), d.targetGoDoTweenSecondScale, t);
    second->SetEase(Ease::InQuad);
    seq->Append(second);
    seq->AppendCallback(end);
    m.track(itemGo, seq);
    TweenPtr move = pathTween(itemGo, path, t, Ease::InQuad);
    move->SetDelay(s);
    move->OnComplete(end);
    m.track(itemGo, move);
}

// The local placement of a slice before its flight, put back afterwards because the object returns
// to a pool.
struct SavedPlacement {
    Vector3 pos, scale;
    engine::Quaternion rot;
};

// Waits half a second, shows the toast, then sends two slices straight to the goal. The path is
// ignored; only data.moveTime and data.endPos steer the flight.
void toastFlight(GameObject* itemGo, GameObject* inner, const std::vector<Vector3>&, const CollectObstacleStruct& data,
                 std::function<void()> done) {
    CollectTargetManager& m = CollectTargetManager::Instance();
    GameObject* front = childNamed(itemGo, "ToastFront");
    GameObject* back = childNamed(itemGo, "ToastBack");
    auto save = [](GameObject* g) {
        return g == nullptr ? SavedPlacement{}
                            : SavedPlacement{g->transform()->localPosition(), g->transform()->localScale(),
                                             g->transform()->localRotation()};
    };
    const SavedPlacement f = save(front), b = save(back);
    const float t = data.moveTime;
    const Vector3 endPos = data.endPos;
    // Runs later, from a callback, but itemGo serves only as a lookup key for track there and is
    // not dereferenced.
    auto fly = [&m, itemGo, endPos](GameObject* slice, float delay, float time) {
        if (slice == nullptr) return;
        for (TweenPtr tw : {engine::DOScale(slice->transform(), {1, 1, 1}, time),
                            engine::DOLocalRotate(slice->transform(), {0, 0, 0}, time, engine::RotateMode::Fast)}) {
            tw->SetEase(Ease::InQuad).SetDelay(delay);
            m.track(itemGo, tw);
        }
        TweenPtr mv = engine::DOMove(slice->transform(), endPos, time);
        mv->SetEase(Ease::InCubic).SetDelay(delay);
        m.track(itemGo, mv);
    };
    ObjectRef<GameObject> innerRef(inner), frontRef(front), backRef(back);
    auto seq = engine::Tweening::NewSequence();
    seq->AppendInterval(0.5f);
    seq->AppendCallback([innerRef, frontRef, backRef, fly, t] {
        setActive(innerRef.get(), true);
        setActive(frontRef.get(), true);
        setActive(backRef.get(), true);
        fly(frontRef.get(), 0, t);
        fly(backRef.get(), 0.1f, t - 0.1f);
    });
    // The back slice starts 0.1 s later and flies 0.1 s shorter: both arrive at 0.5 + t.
    seq->AppendInterval(0.1f + t);
    // Runs at 0.6 + t, which is 0.1 s after the slices arrive, so no slice tween overwrites the
    // restored placement. With t = 0.6 they arrive at 1.1 and this runs at 1.2. The restore comes
    // before done, since done hands the object back to the pool.
    seq->AppendCallback([frontRef, backRef, f, b, done] {
        for (auto [g, p] : {std::pair{frontRef.get(), f}, std::pair{backRef.get(), b}}) {
            if (g == nullptr) continue;
            g->transform()->SetLocalPosition(p.pos);
            g->transform()->SetLocalScale(p.scale);
            g->transform()->SetLocalRotation(p.rot);
            g->SetActive(false);
        }
        if (done) done();
    });
    m.track(itemGo, seq);
}

// A hop of 0.8 upwards, then a curve to the goal. The first curve leaves out its end point, so the
// apex appears once, as the start of the second. With equal time per leg, 20 points against 40
// give the hop about a third of the flight.
std::vector<Vector3> dogPath(Vector3 start, Vector3 end) {
    const CollectTargetManager& m = CollectTargetManager::Instance();
    const Vector3 apex{start.x, start.y + 0.8f, start.z};
    std::vector<Vector3> out;
    CollectTargetManager::GetSecondBezierPath(start, m.getColletionMidPos(start, apex), apex, 20, out);
    CollectTargetManager::GetSecondBezierPath(apex, m.getColletionMidPos(apex, end), end, 40, out);
    return out;
}

// Maps a target id to its style. Fields not set here keep the defaults of TargetCollectData.
std::map<int32_t, TargetCollectData> buildStyles() {
    std::map<int32_t, TargetCollectData> c;
    // midType 0 makes getBazierPath take its control point from getMidPos, which bends the path to
    // the right of the start.
    auto curve = [](float moveAdd) {
        TargetCollectData d;
        d.collectType = CollectType::Curve;
        d.moveAddTime = moveAdd;
        d.midType = 0;
        return d;
    };
    auto obstacle = [] {
        TargetCollectData d;
        d.collectType = CollectType::Obstacle;
        return d;
    };
    for (int32_t id : {1, 2, 3, 4, 5, 6, 8, 49}) c[id] = curve(0.35f);
    {
        TargetCollectData d = obstacle();
        d.itemGoScaleTime = 0.67f;
        c[11] = d;
    }
    // offsetStartPos raises only the start of the path; the item is first brought to the plain
    // start position over offsetTime. Styles built here differ only in their end scale.
    auto dig = [&](Vector3 endScale) {
        TargetCollectData d = obstacle();
        d.offsetStartPos = {0, 0.2f, 0};
        d.offsetTime = 0.3f;
        d.moveAddTime = 0.2f;
        d.itemGoDoTweenEndScale = endScale;
        d.audioResID = 200053;
        return d;
    };
    const float k = 0.7072636f;
    c[12] = c[22] = dig({k, k, k});
    c[23] = c[24] = dig({0.4950845f, 0.60117406f, 0});
    c[25] = dig({0.3536318f, 0.3536318f, 0});
    c[26] = c[27] = dig({0.28290543f, 0.28290543f, 0});
    c[28] = dig({0.23575453f, 0.23575453f, 0});
    {
        TargetCollectData d = obstacle();
        d.moveAddTime = 0.15f;
        d.itemGoScaleTime = 0.66f;
        d.InitCallBack = [](GameObject* go, CollectObstacleStruct&) { return lampSprite(go, 0); };
        c[18] = d;
        // The map already holds its own copy for 18, so changing d from here on affects only 45.
        d.offsetStartPos = {0, 0.4f, 0};
        d.InitCallBack = [](GameObject* go, CollectObstacleStruct&) { return lampSprite(go, 1); };
        c[45] = d;
    }
    {
        TargetCollectData d = obstacle();
        d.itemGoScaleTime = 0.15f;
        c[19] = d;
    }
    {
        TargetCollectData d = curve(0.25f);
        d.targetGoDoTweenSecondScale = {0.25f, 0.25f, 1};
        d.offsetStartPos = {0, 0.2f, 0};
        d.InitCallBack = windMillSprite;
        // collectTarget tries this hook before it looks at collectType, so the Curve set by the
        // helper does not choose the animation.
        d.AniCallBack = windMillFlight;
        c[33] = d;
    }
    {
        TargetCollectData d = obstacle();
        d.offsetStartPos = {0, 0.2f, 0};
        d.moveAddTime = 0.13f;
        d.itemGoScaleTime = 0.1f;
        d.itemGoDoTweenEndScale = {1.5f, 1.5f, 1.5f};
        d.targetGoDoTweenFirstScale = {1.5f, 1.5f, 1.5f};
        c[34] = d;
    }
    {
        TargetCollectData d = obstacle();
        d.targetGoStartScale = {1.2f, 1.2f, 1};
        d.targetGoDoTweenFirstScale = {1, 1, 1};
        c[37] = d;
    }
    {
        TargetCollectData d = obstacle();
        d.itemGoScaleTime = 0.533f;
        c[40] = d;
    }
    {
        TargetCollectData d = obstacle();
        d.audioResID = 200257;
        c[41] = d;
    }
    {
        TargetCollectData d = curve(0.2f);
        d.audioResID = 300055;
        c[42] = d;
    }
    {
        TargetCollectData d = obstacle();
        // Sends the item to the step text instead of a goal icon, so data.index plays no part in
        // finding the end point.
        d.endPosType = true;
        d.InitCallBack = addedMovesNumber;
        c[44] = d;
    }
    for (int32_t id : {63, 83, 87, 107, 108, 109, 113}) c[id] = obstacle();
    {
        TargetCollectData d = obstacle();
        d.moveAddTime = 0.15f;
        d.audioResID = 200051;
        d.InitCallBack = balloonColour;
        c[66] = d;
    }
    {
        TargetCollectData d = obstacle();
        d.itemGoScaleTime = 0.17f;
        c[68] = d;
    }
    {
        TargetCollectData d;
        d.InitCallBack = toasterSetUp;
        d.AniCallBack = toastFlight;
        c[75] = d;
    }
    {
        TargetCollectData d;
        d.collectType = CollectType::Curve;
        d.offsetStartPos = {0, 0.8f, 0};
        d.offsetTime = 0;
        // A custom path receives the bare start position, without offsetStartPos, which is why
        // dogPath adds the rise itself.
        d.GetPathPos = dogPath;
        c[77] = d;
    }
    {
        TargetCollectData d = obstacle();
        d.itemGoStartScale = {0.5f, 0.5f, 0.5f};
        d.itemGoScaleTime = 0.3f;
        c[82] = d;
    }
    return c;
}

}  // namespace

// ---- styles ---------------------------------------------------------------------------------

const std::map<int32_t, TargetCollectData>& AllCollectData::config() {
    // Built on first use and not changed afterwards, so the style pointers that flights carry in
    // data.data stay valid.
    static const std::map<int32_t, TargetCollectData> styles = buildStyles();
    return styles;
}

// Returns null for an unknown id, which collectTarget treats as a refusal.
const TargetCollectData* AllCollectData::GetTargetCollectData(int32_t id) {
    auto it = config().find(id);
    return it == config().end() ? nullptr : &it->second;
}

// ---- the manager ------------------------------------------------------------------------------

CollectTargetManager& CollectTargetManager::Instance() {
    auto& slot = collectTargetManagerInstanceSlot();
    if (!slot) slot = std::make_unique<CollectTargetManager>();
    return *slot;
}

void CollectTargetManager::ResetForTests() {
    // Flights are ended while the manager still exists, because their closures hold a pointer to
    // it.
    if (auto& slot = collectTargetManagerInstanceSlot()) slot->destroy();
    collectTargetManagerInstanceSlot().reset();
    playSoundEffect = nullptr;
}

// Binds the manager to a goal panel and resets the counters. It may run again for another panel.
void CollectTargetManager::initData(const LeftView& leftView) {
    onCollectTag = 0;
    landed_ = 0;
    targetGos.clear();
    // The order is kept, because data.index of a collected target selects from this list by
    // position.
    for (GameObject* g : leftView.targetsGo) targetGos.emplace_back(g);
    stepTextGo = leftView.stepTextGo;
    Vector3 scale{1, 1, 1};
    // The bend limits follow the scale of the parent of layer 30, so a parent scaled to 0.5 halves
    // them. Without that layer or a parent the factor is 1.
    if (engine::Transform* l30 = SceneUiLayers::GetLayer(30); l30 != nullptr && l30->parent() != nullptr)
        scale = l30->parent()->localScale();
    limit = {LimitValueX * scale.x, LimitValueY * scale.y};
    engine::Transform* l40 = SceneUiLayers::GetLayer(40);
    engine::Transform* existing = l40 != nullptr ? l40->Find("EffectLayer") : nullptr;
    // An EffectLayer already under layer 40 is reused, so repeated calls do not pile up roots.
    // Without layer 40, a root that is still alive is kept, and a detached one is created only if
    // there is none.
    if (existing != nullptr) {
        effectRoot = existing->gameObject();
    } else if (l40 != nullptr || !effectRoot) {
        GameObject* root = GameObject::Create("EffectLayer");
        root->AddComponent<engine::SortingGroup>()->sortingOrder = 45;
        if (l40 != nullptr) root->transform()->SetParent(l40, true);
        root->transform()->SetLocalScale({1, 1, 1});
        root->SetLayer(5);
        effectRoot = root;
    }
    inited = true;
}

// Ends all flights without running their callbacks and returns surviving objects to the pool.
// collectTarget refuses new flights until initData runs again.
void CollectTargetManager::destroy() {
    inited = false;
    // The registry is emptied before any tween is killed, so a closure that still ran would find
    // no flight and return. A moved-from map has unspecified contents, hence the explicit clear.
    auto flights = std::move(inCollectTargets);
    inCollectTargets.clear();
    for (auto& [id, objects] : flights) {
        for (auto& [key, flight] : objects) {
            for (const TweenPtr& t : flight.tweens)
                if (t) t->Kill(false);
            // Recycled only after its tweens are dead, otherwise they could go on moving an object
            // that now belongs to the pool. An object already destroyed is skipped.
            if (GameObject* obj = flight.obj.get()) GameTargetResManager::Instance().RecycleTargetGo(id, obj);
        }
    }
    targetGos.clear();
    stepTextGo = {};
    onCollectTag = 0;
}

// The object pointer is only compared, never dereferenced, so asking about a destroyed object is
// allowed. The result stays valid until that flight is unregistered.
CollectTargetManager::Flight* CollectTargetManager::find(int32_t id, const GameObject* obj) {
    auto it = inCollectTargets.find(id);
    if (it == inCollectTargets.end()) return nullptr;
    auto f = it->second.find(obj);
    return f == it->second.end() ? nullptr : &f->second;
}

// Returns false if the flight was not registered. The inner map goes with its last flight, so ids
// without flights leave no empty entry.
bool CollectTargetManager::unregister(int32_t id, const GameObject* obj) {
    auto it = inCollectTargets.find(id);
    if (it == inCollectTargets.end() || it->second.erase(obj) == 0) return false;
    if (it->second.empty()) inCollectTargets.erase(it);
    return true;
}

// Attaches a tween to the flight of itemGo so that destroy can kill it. All ids are searched
// because animations pass only the object. If the object has no registered flight, the tween is
// not remembered, so registration has to come first.
void CollectTargetManager::track(GameObject* itemGo, const TweenPtr& tween) {
    if (itemGo == nullptr || !tween) return;
    for (auto& [id, objects] : inCollectTargets) {
        auto f = objects.find(itemGo);
        if (f != objects.end()) {
            // Ended tweens are dropped at each addition, which keeps the list short for styles
            // that start many.
            std::erase_if(f->second.tweens, [](const TweenPtr& t) { return !t->IsActive(); });
            f->second.tweens.push_back(tween);
            return;
        }
    }
}

size_t CollectTargetManager::flyingCount(int32_t id) const {
    auto it = inCollectTargets.find(id);
    return it == inCollectTargets.end() ? 0 : it->second.size();
}

// Takes data by value because it fills in endPos, data and moveTime for the hooks and animations.
void CollectTargetManager::collectTarget(bool isInRecovery, CollectObstacleStruct data, std::function<void()> callback) {
    // During recovery the item counts as collected at once: no flight starts and onCollectTag is
    // untouched.
    if (isInRecovery) {
        if (callback) callback();
        return;
    }
    // Raised before anything can fail, so each way out below has to lower it again exactly once.
    ++onCollectTag;
    const TargetCollectData* style = AllCollectData::GetTargetCollectData(data.id);
    GameTargetResManager& res = GameTargetResManager::Instance();
    // Without a bound goal panel there is nowhere to fly to.
    GameObject* itemGo = style != nullptr && inited ? res.getTargetGo(data.id) : nullptr;
    // The callback still runs, so the caller's progress does not hang on an item that cannot fly.
    // It sees onCollectTag before the decrement, as it does after a real landing.
    auto refuse = [&] {
        if (callback) callback();
        --onCollectTag;
    };
    if (itemGo == nullptr) {
        refuse();
        return;
    }
    GameObject* endGo = nullptr;
    if (style->endPosType) {
        endGo = stepTextGo.get();
    } else if (data.index >= 0 && data.index < static_cast<int32_t>(targetGos.size())) {
        endGo = targetGos[static_cast<size_t>(data.index)].get();
    }
    if (endGo == nullptr) {
        // No goal icon to fly to (the panel is not bound or has no such slot).
        Match3LogBridge::LogError("CollectTargetManager: no goal icon for target " + std::to_string(data.id) +
                                  " at index " + std::to_string(data.index));
        // The object was already borrowed at this point and must go back.
        res.RecycleTargetGo(data.id, itemGo);
        refuse();
        return;
    }
    // Read once at launch, so a goal icon that moves later is not followed.
    data.endPos = endGo->transform()->position();
    data.data = style;
    std::vector<Vector3> path = style->GetPathPos
                                    ? style->GetPathPos(data.startPos, data.endPos)
                                    : getBazierPath(data.startPos + style->offsetStartPos, data.endPos, style->midType);
    // Travel at 20 units per second plus a fixed extra per style. Path ends 10 units apart with
    // moveAddTime 0.35 give 0.5 + 0.35 = 0.85 s. The empty check is needed because front and back
    // require at least one point.
    data.moveTime = (path.empty() ? 0.0f : distanceXY(path.front(), path.back())) / 20.0f + style->moveAddTime;

    GameObject* root = effectRoot.get();
    // Attached to the effect layer before scale and world position are set, so those values hold
    // under the new parent.
    if (root != nullptr) itemGo->transform()->SetParent(root->transform(), false);
    itemGo->SetActive(true);
    GameObject* inner = nullptr;
    // The hook returns the inner node that the animation will scale and turn; null is allowed.
    if (style->InitCallBack) {
        inner = style->InitCallBack(itemGo, data);
    } else {
        itemGo->transform()->SetLocalScale(style->itemGoStartScale);
        itemGo->transform()->SetPosition(data.startPos);
        inner = childAt(itemGo, 0);
        if (inner != nullptr) inner->transform()->SetLocalScale(style->targetGoStartScale);
    }
    if (root != nullptr) {
        itemGo->SetLayer(root->layer());
        if (inner != nullptr) inner->SetLayer(root->layer());
    }
    for (auto* a : itemGo->GetComponentsInChildren<engine::Animation>(true)) a->SetEnabled(true);
    for (auto* a : itemGo->GetComponentsInChildren<engine::Animator>(true)) a->SetEnabled(true);

    const int32_t id = data.id;
    // Must precede the animation: track finds flights through this entry, and done ignores an
    // object that has none.
    inCollectTargets[id][itemGo] = Flight{itemGo, {}};
    ObjectRef<GameObject> ref(itemGo);
    // The key only identifies the flight, even if the object dies; the reference above tells
    // whether there is still an object to recycle.
    const GameObject* key = itemGo;
    const int32_t audio = style->audioResID;
    auto done = [this, id, ref, key, audio, callback] {
        if (find(id, key) == nullptr) return;  // destroyed in between
        if (callback) callback();
        --onCollectTag;
        ++landed_;
        // Removed before recycling, so the pool can hand out the same object for a new flight
        // without meeting the old entry.
        unregister(id, key);
        if (playSoundEffect) playSoundEffect(audio);
        if (GameObject* obj = ref.get()) GameTargetResManager::Instance().RecycleTargetGo(id, obj);
    };
    if (style->AniCallBack) {
        style->AniCallBack(itemGo, inner, path, data, done);
        return;
    }
    switch (style->collectType) {
        case CollectType::Curve: CollectCommonPathDoTween(itemGo, inner, path, data, done); return;
        case CollectType::Move: CollectMoveDoTween(itemGo, inner, path, data, done); return;
        case CollectType::Obstacle: CollectObstacleDoTween(itemGo, inner, path, data, done); return;
        case CollectType::None: break;
    }
    // A style with neither a hook nor a type finishes at once, without a sound and without
    // counting as landed.
    if (callback) callback();
    --onCollectTag;
    unregister(id, key);
    res.RecycleTargetGo(id, itemGo);
}

// ---- flight styles --------------------------------------------------------------------------

void CollectTargetManager::CollectCommonPathDoTween(GameObject* itemGo, GameObject* targetGo,
                                                    const std::vector<Vector3>& path, const CollectObstacleStruct& data,
                                                    std::function<void()> done) {
    // With nothing to animate, done still runs, so the caller is not left waiting.
    if (itemGo == nullptr || data.data == nullptr) {
        if (done) done();
        return;
    }
    ObjectRef<GameObject> inner(targetGo);
    auto seq = engine::Tweening::NewSequence();
    // Scaling takes itemGoScaleTime and the path follows, so the flight lasts that long plus
    // moveTime.
    seq->Append(engine::DOScale(itemGo->transform(), data.data->itemGoDoTweenEndScale, data.data->itemGoScaleTime));
    seq->Append(pathTween(itemGo, path, data.moveTime, Ease::InCubic));
    seq->AppendCallback([inner, done] {
        shrinkInner(inner.get());
        if (done) done();
    });
    Instance().track(itemGo, seq);
}

// Flies straight to endPos, ignoring the path, and scales only after arriving, the reverse of the
// curve style.
void CollectTargetManager::CollectMoveDoTween(GameObject* itemGo, GameObject* targetGo, const std::vector<Vector3>&,
                                              const CollectObstacleStruct& data, std::function<void()> done) {
    if (itemGo == nullptr || data.data == nullptr) {
        if (done) done();
        return;
    }
    ObjectRef<GameObject> inner(targetGo);
    auto seq = engine::Tweening::NewSequence();
    TweenPtr move = engine::DOMove(itemGo->transform(), data.endPos, data.moveTime);
    move->SetEase(Ease::InOutQuad);
    seq->Append(move);
    seq->Append(engine::DOScale(itemGo->transform(), data.data->itemGoDoTweenEndScale, data.data->itemGoScaleTime));
    seq->AppendCallback([inner, done] {
        shrinkInner(inner.get());
        if (done) done();
    });
    Instance().track(itemGo, seq);
}

void CollectTargetManager::CollectObstacleDoTween(GameObject* itemGo, GameObject* targetGo,
                                                  const std::vector<Vector3>& path, const CollectObstacleStruct& data,
                                                  std::function<void()> done) {
    if (itemGo == nullptr || data.data == nullptr) {
        if (done) done();
        return;
    }
    // The second stage starts after this method has returned, when the data reference may be gone,
    // so the closure gets copies of all it needs.
    const TargetCollectData d = *data.data;
    const float s = d.itemGoScaleTime;
    const float t = data.moveTime;
    ObjectRef<GameObject> item(itemGo), inner(targetGo);
    TweenPtr toStart = engine::DOMove(itemGo->transform(), data.startPos, d.offsetTime);
    // Second stage, once the item has reached its start position: the item scales and follows the
    // path while the inner icon runs its own tweens beside it.
    toStart->OnComplete([item, inner, path, d, s, t, done] {
        GameObject* go = item.get();
        // If the object was destroyed during the first stage, done still has to run to lower the
        // count and notify the caller.
        if (go == nullptr) {
            if (done) done();
            return;
        }
        CollectTargetManager& m = Instance();
        auto seq = engine::Tweening::NewSequence();
        seq->Append(engine::DOScale(go->transform(), d.itemGoDoTweenEndScale, s));
        seq->Append(pathTween(go, path, t, Ease::InCubic));
        seq->AppendCallback([inner, done] {
            shrinkInner(inner.get());
            if (done) done();
        });
        m.track(go, seq);
        GameObject* icon = inner.get();
        // The sequence above ends the flight by itself, so a missing icon only loses the extra
        // motion.
        if (icon == nullptr) return;
        engine::Transform* it = icon->transform();
        auto place = [&m, go](TweenPtr tw, float at, Ease ease) {
            tw->SetDelay(at);
            if (ease != Ease::Unset) tw->SetEase(ease);
            m.track(go, tw);
        };
        // The icon's tweens fill the time from s to s + t, when the path ends. With s = 0.1 and t
        // = 0.6 the first scale runs from 0.1 to 0.3 and the second to 0.7, while the two turns
        // run from 0.1 to 0.2 and from 0.2 to 0.3.
        place(engine::DOScale(it, d.targetGoDoTweenFirstScale, t / 3), s, Ease::InQuad);
        place(engine::DOScale(it, d.targetGoDoTweenSecondScale, 2 * t / 3), s + t / 3, Ease::InQuad);
        place(engine::DOLocalRotate(it, d.targetGoDoTweenFirstRotate, t / 6, engine::RotateMode::Fast), s, Ease::InQuad);
        place(engine::DOLocalRotate(it, d.targetGoDoTweenSecondRotate, t / 6, engine::RotateMode::Fast), s + t / 6,
              Ease::InQuad);
        // Slides the icon to the centre of its parent in x and y and keeps its depth, so that it
        // lands exactly where the path leads.
        place(localMove(icon, {0, 0, it->localPosition().z}, t), s, Ease::Unset);
    });
    Instance().track(itemGo, toStart);
}

// ---- paths ------------------------------------------------------------------------------------

Vector3 CollectTargetManager::getSecondBezierPos(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    // Quadratic Bezier: t = 0 gives p0, t = 1 gives p2, and t = 0.5 weighs the points 0.25, 0.5
    // and 0.25.
    const float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

void CollectTargetManager::GetSecondBezierPath(Vector3 start, Vector3 control, Vector3 end, int32_t segNum,
                                               std::vector<Vector3>& out) {
    // Appends to out without clearing it, so curves can be chained. The end point is not added:
    // with 40 segments the last point lies at t = 0.975.
    for (int32_t i = 0; i < segNum; ++i)
        out.push_back(getSecondBezierPos(static_cast<float>(i) / static_cast<float>(segNum), start, control, end));
}

std::vector<Vector3> CollectTargetManager::getBazierPath(Vector3 start, Vector3 end, int32_t midType) const {
    // Seeded with the start, so the path has 41 points and is never empty.
    std::vector<Vector3> out{start};
    const Vector3 control = midType != 0 ? getColletionMidPos(start, end) : getMidPos(start, end);
    GetSecondBezierPath(start, control, end, 40, out);
    return out;
}

// Control point to the right of the start. With limits (1, 2), going from (0, 0) to (4, 10) gives
// (2, 3.2); going to (4, -2) gives a rise of only -0.64, which is widened to -2.
Vector3 CollectTargetManager::getMidPos(Vector3 s, Vector3 e) const {
    const float x = s.x + std::max(std::fabs(s.x - e.x) / 2, limit.x);
    float a = 0.32f * std::fabs(s.y - e.y);
    if (e.y < s.y) a = -a;
    // The vertical offset is at least the limit.
    if (std::fabs(a) < limit.y) a = e.y < s.y ? -limit.y : limit.y;
    return {x, s.y + a, s.z};
}

// Control point to the left of the start by a sixth of the width. With limit.y 2, going from (0,
// 0) to (6, 3) asks for a rise of 6, is cut to 2 and gives (-1, 2); going to (6, -4) gives (-1,
// -1).
Vector3 CollectTargetManager::getColletionMidPos(Vector3 s, Vector3 e) const {
    const float x = s.x - std::fabs(s.x - e.x) / 6;
    const bool down = e.y < s.y;
    float a = down ? -0.25f * std::fabs(s.y - e.y) : 2 * std::fabs(s.y - e.y);
    // Here the vertical offset is at most the limit.
    if (std::fabs(a) > limit.y) a = down ? -limit.y : limit.y;
    return {x, s.y + a, s.z};
}

}  // namespace Core
