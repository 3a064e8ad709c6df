/*
 * Puts props into a character's hands and takes them away again on request. A show request looks
 * the prop up in the table, instantiates it from the asset pack, hangs it on a bone and then fades
 * it in or lets its own script show it. A hide request moves the prop from the held list to a
 * leaving list, and the end of its fade or closing disposes it from there. A prop id can therefore
 * be shown again while its last instance is still on its way out. Disposing the holder empties
 * both lists without waiting for fades.
 */
#include "story/npc/npc_hand_object.h"

#include <algorithm>
#include <cctype>

#include "content/requests/asset_request_pack.h"
#include "engine/animator.h"
#include "engine/component_registry.h"
#include "engine/instantiate.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/tween.h"
#include "story/npc/balloon_lua.h"
#include "story/npc/hand_object_book.h"

namespace story {

// --- the prop component ---

void HandObjectBase::SetEffect(const engine::ObjectRef<engine::GameObject>& e, bool on) {
    if (engine::GameObject* go = e.get()) go->SetActive(on);
}

// Matches exact, case-sensitive names; a name outside these four does nothing.
void HandObjectBase::callFunction(const std::string& name) {
    if (name == "effectStart")
        effectStart();
    else if (name == "effectEnd")
        effectEnd();
    else if (name == "effect2Start")
        effect2Start();
    else if (name == "effect2End")
        effect2End();
}

// Does nothing for an empty name or a prop without an animator. "Open" fires the trigger "open",
// so the animator's own trigger names must be lower case.
void HandObjectBase::triggerAction(const std::string& name) {
    if (name.empty() || !gameObject()) return;
    auto* animator = gameObject()->GetComponent<engine::Animator>();
    if (!animator) return;
    std::string lower = name;
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    animator->SetTrigger(lower);
}

void RegisterNpcComponentKinds() {
    // The static's initializer runs on the first call only, so later calls register nothing twice.
    static const bool once = [] {
        engine::ComponentRegistry::Register<HandObjectBase>("HandObjectBase");
        RegisterHandObjectKinds();
        RegisterBalloonComponentKinds();
        return true;
    }();
    (void)once;
}

// --- the fade ---

namespace ModelAnimationFunction {

// Works on the first renderer found in the object or its children, and accepts a null object. The
// callback may run before this returns, so callers must have their state ready first.
void Fade(engine::GameObject* go, float duration, bool isImmediately, bool fadeIn, std::function<void()> finishCallBack) {
    engine::Renderer* renderer = go ? go->GetComponentInChildren<engine::Renderer>() : nullptr;
    engine::Material* material = renderer ? renderer->material() : nullptr;
    const float from = fadeIn ? 0.0f : 1.0f, to = fadeIn ? 1.0f : 0.0f;
    // Nothing to fade: the fade is over at once, so a prop leaving is not left behind.
    if (!material || isImmediately) {
        // An immediate fade still leaves the alpha at its end value.
        if (material) material->SetFloat(AlphaValue, to);
        if (finishCallBack) finishCallBack();
        return;
    }
    // The start value is set now and not at the first tween step, so a prop faded in again drops
    // to 0 at once.
    material->SetFloat(AlphaValue, from);
    // The tween can outlast the prop, so it holds a reference that reads as null once the renderer
    // is gone, and fetches the material anew at each step.
    engine::ObjectRef<engine::Renderer> target(renderer);
    auto tween = engine::Tweening::To<float>(
        [target](float v) {
            if (engine::Renderer* r = target.get())
                if (engine::Material* m = r->material()) m->SetFloat(AlphaValue, v);
        },
        from, to, duration);
    if (finishCallBack) tween->OnComplete(std::move(finishCallBack));
}

}  // namespace ModelAnimationFunction

// --- one held prop ---

bool NpcHandObject::NpcHandCache::InitCache(const std::string& location, AssetBundleMgr::AssetRequestPack* assetRequestPack) {
    // Returns true only with an instance in the scene and the request kept. The failures after the
    // pack was asked give the use count back, drop the request and leave the reason in _error.
    if (!assetRequestPack) {
        _error = "assetRequestPack == null";
        return false;
    }
    _assetRequest = assetRequestPack->Get(location, true);
    if (_assetRequest && _assetRequest->isDone() && _assetRequest->succeeded()) {
        if (auto* prefab = dynamic_cast<engine::GameObject*>(_assetRequest->asset())) {
            engine::GameObject* made = engine::Instantiate(prefab, nullptr);
            if (made) {
                made->SetName(prefab->name());
                made->SetActive(true);
                _instance = made;
                return true;
            }
        }
        // Reached when the loaded asset is not a game object or could not be copied.
        assetRequestPack->RevertUseCount(location);
        _assetRequest.reset();
        _error = "prefab == null";
        return false;
    }
    // Whatever the pack handed out goes back, so its counts stay where they were.
    assetRequestPack->RevertUseCount(location);
    // The text is put together before the reset below, since it reads the request.
    if (_assetRequest)
        _error = "path=" + _assetRequest->path() + ",status=" + (_assetRequest->isDone() ? "done" : "loading") +
                 ",result=" + engine::AssetRequest::ResultName(_assetRequest->result()) + ",error=" + _assetRequest->error();
    else
        _error = "_assetRequest == null";
    _assetRequest.reset();
    return false;
}

// After a success the reference goes back here, through the request itself and not through the
// pack. Both fields end up empty, so a second call does nothing.
void NpcHandObject::NpcHandCache::Dispose() {
    if (engine::GameObject* go = _instance.get()) engine::Object::Destroy(go);
    _instance = {};
    if (_assetRequest) _assetRequest->Release();
    _assetRequest.reset();
}

// --- the holder ---

NpcHandObject::NpcHandObject(engine::Transform* root, const tables::HandObjectIndex* rows)
    : _root(root ? root->gameObject() : nullptr), _rows(rows) {
    _handCaches.reserve(4);
}

// A virtual call in a destructor runs this class's version, so a derived class with its own
// Dispose must call it before it gets here.
NpcHandObject::~NpcHandObject() { Dispose(); }

// Runs once, on first need, and does not look again. The model must be complete and active by
// then, or the bones stay unset.
void NpcHandObject::InitializeHand() {
    if (_handInitialized) return;
    std::vector<engine::Transform*> stack;
    if (engine::Transform* r = Of(_root)) stack.push_back(r);
    // Depth first, children in order: the hierarchy's own order.
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        // Skipping an inactive object skips everything below it as well.
        if (!t->gameObject() || !t->gameObject()->activeInHierarchy()) continue;
        // A later object of the same name overwrites an earlier one, so the last in hierarchy
        // order wins.
        const std::string& n = t->gameObject()->name();
        if (n == "Dummy002")
            _rightHand = t->gameObject();
        else if (n == "Dummy001")
            _leftHand = t->gameObject();
        else if (n == "Dummy003")
            _TmpHand = t->gameObject();
        const auto& kids = t->children();
        // Pushed in reverse so that the first child is popped first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    _handInitialized = true;
}

// Returns null for a type outside the enumeration and for a bone the model lacks.
engine::Transform* NpcHandObject::HomeNpcGetBoneByType(int32_t type) {
    InitializeHand();
    switch (static_cast<tables::HandType>(type)) {
        case tables::HandType::LeftHand: return Of(_leftHand);
        case tables::HandType::RightHand: return Of(_rightHand);
        case tables::HandType::Root: return Of(_root);
        case tables::HandType::TmpHand: return Of(_TmpHand);
    }
    return nullptr;
}

engine::GameObject* NpcHandObject::HeldObject(int32_t handId) const {
    auto it = _handId2CacheMap.find(handId);
    // Null also covers an emptied slot; the line below returns null when the instance was
    // destroyed elsewhere.
    if (it == _handId2CacheMap.end() || !_handCaches[it->second]) return nullptr;
    return _handCaches[it->second]->Instance();
}

HandObjectBase* NpcHandObject::HomeNpcGetHandObject(int32_t handId) const {
    engine::GameObject* go = HeldObject(handId);
    return go ? go->GetComponent<HandObjectBase>() : nullptr;
}

// The slot is left empty and not erased, because the map stores positions in the list. With props
// 7 and 9 in slots 0 and 1, erasing slot 0 would leave 9 pointing past the end.
NpcHandObject::CachePtr NpcHandObject::Take(int32_t handId) {
    auto it = _handId2CacheMap.find(handId);
    if (it == _handId2CacheMap.end()) return nullptr;
    CachePtr cache = std::move(_handCaches[it->second]);
    _handId2CacheMap.erase(it);
    return cache;
}

// The leaving list owns the cache and the returned callback holds it only weakly. The callback
// touches this holder only after the lock succeeds, so it can come after the holder has gone.
std::function<void()> NpcHandObject::DisposeLater(const CachePtr& cache) {
    _leaving.push_back(cache);
    std::weak_ptr<NpcHandCache> weak = cache;
    return [this, weak] {
        // Keeps the cache alive through the erase below, which may drop the last other owner.
        CachePtr c = weak.lock();
        if (!c) return;  // the holder went first and disposed it
        c->Dispose();
        _leaving.erase(std::remove(_leaving.begin(), _leaving.end(), c), _leaving.end());
    };
}

// True means the action was known, not that a prop appeared: an unknown prop, a missing bone and a
// failed load return true as well.
bool NpcHandObject::SetupHandObject4Cache(const HandObjectParam& param, AssetBundleMgr::AssetRequestPack* assetRequestPack) {
    const HandObject::HandObjectConfig* row = _rows ? _rows->GetHandObject(param.HandObjId) : nullptr;
    const auto action = static_cast<HandObjectActionType>(param.ActionType);
    // The number comes from scripts unchecked. 2, for one, lies between the known values but names
    // no action.
    switch (action) {
        case HandObjectActionType::FadeIn:
        case HandObjectActionType::FadeOut:
        case HandObjectActionType::ScriptShow:
        case HandObjectActionType::ScriptHide: break;
        default:
            engine::LogConsole::Write(engine::LogType::Error, "NpcHandObject: action " + std::to_string(param.ActionType) +
                                                                  " of prop " + std::to_string(param.HandObjId) +
                                                                  " is no prop action, ignored");
            return false;
    }
    if (!row) return true;
    if (action == HandObjectActionType::FadeIn || action == HandObjectActionType::ScriptShow) {
        engine::Transform* bone = HomeNpcGetBoneByType(row->HandType());
        // Checked before anything is made, so no instance is left without a parent and no use
        // count is taken.
        if (!bone) return true;
        engine::GameObject* prop = HeldObject(param.HandObjId);
        if (prop) {
            prop->SetActive(true);
        } else {
            auto cache = std::make_shared<NpcHandCache>();
            const std::string location = row->HandObjectName() ? row->HandObjectName()->str() : std::string();
            if (!cache->InitCache(location, assetRequestPack) || !cache->IsValid()) {
                engine::LogConsole::Write(engine::LogType::Error, "address加载HomeHandObject资源" + location + "时出错！" + cache->Err());
                cache->Dispose();
                return true;
            }
            // The size before the push is the index the new cache will get.
            _handId2CacheMap[param.HandObjId] = _handCaches.size();
            _handCaches.push_back(cache);
            prop = cache->Instance();
        }
        prop->transform()->SetParent(bone, false);
        // This sets the scale of the bone, not of the prop, so everything under the bone is
        // affected.
        bone->SetLocalScale({1, 1, 1});
        // A prop without a script falls through to the fade.
        if (action == HandObjectActionType::ScriptShow) {
            if (auto* script = prop->GetComponent<HandObjectBase>()) {
                script->showStart();
                return true;
            }
        }
        ModelAnimationFunction::Fade(prop, row->FadeInTime(), param.IsImmediately, true, nullptr);
        return true;
    }
    // Taken out of the map before the fade starts, which frees the id for a new instance at once.
    CachePtr cache = Take(param.HandObjId);
    if (!cache) return true;
    engine::GameObject* prop = cache->Instance();
    // The cache is on the leaving list before the fade starts, because an immediate fade calls
    // done before it returns.
    std::function<void()> done = DisposeLater(cache);
    if (action == HandObjectActionType::ScriptHide && prop) {
        if (auto* script = prop->GetComponent<HandObjectBase>()) {
            // The prop stays in the scene until the script calls this.
            script->showEndHandle(std::move(done));
            return true;
        }
    }
    ModelAnimationFunction::Fade(prop, row->FadeOutTime(), param.IsImmediately, false, std::move(done));
    return true;
}

// Covers renderers under the two hands only; props on the root or the spare bone keep their alpha.
// A fade still running overwrites the value at its next step.
void NpcHandObject::SetAlpha(float alpha) {
    InitializeHand();
    for (engine::GameObject* bone : {_rightHand.get(), _leftHand.get()}) {
        if (!bone) continue;
        for (engine::Renderer* r : bone->GetComponentsInChildren<engine::Renderer>())
            if (engine::Material* m = r->material()) m->SetFloat(ModelAnimationFunction::AlphaValue, alpha);
    }
}

// Drops the held props within the call, while those already leaving finish their own fades.
void NpcHandObject::ClearHandObjectHandle() {
    std::vector<CachePtr> caches = std::move(_handCaches);
    _handCaches.clear();
    _handId2CacheMap.clear();
    for (const CachePtr& c : caches)
        if (c) ModelAnimationFunction::Fade(c->Instance(), 0, true, false, [c] { c->Dispose(); });
}

void NpcHandObject::Dispose() {
    _handId2CacheMap.clear();
    std::vector<CachePtr> caches = std::move(_handCaches);
    _handCaches.clear();
    // When this local list is destroyed, the callbacks still pending can no longer lock their
    // caches and do nothing.
    std::vector<CachePtr> leaving = std::move(_leaving);
    _leaving.clear();
    for (const CachePtr& c : caches)
        if (c) c->Dispose();
    for (const CachePtr& c : leaving) c->Dispose();
}

// Held slots can be empty after a prop was taken out, hence the null check. A prop faded out and
// shown again counts as 2 until the fade ends.
int32_t NpcHandObject::LiveInstances() const {
    int32_t n = 0;
    for (const CachePtr& c : _handCaches) n += c && c->Instance() ? 1 : 0;
    for (const CachePtr& c : _leaving) n += c->Instance() ? 1 : 0;
    return n;
}

}  // namespace story
