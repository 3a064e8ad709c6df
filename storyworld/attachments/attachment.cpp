/*
 * Runs the life of a placed section's component, from caching its renderers through fading in to
 * giving back its asset requests. Awake decides from the object's name whether this is a section,
 * and that flag gates the fade and every later alpha change. Start either tweens the alpha up from
 * 0 or sets it to 1 at once, and OnDisable cuts a running fade short at full opacity. OnDestroy
 * stops the tween before anything else is torn down, because its callbacks hold a raw pointer to
 * the attachment. AddAttachment maps a kind to the component class that implements it.
 */
#include "storyworld/attachments/attachment.h"

#include "storyworld/attachments/playable_render_attachment.h"

#include <exception>
#include <stdexcept>
#include <typeinfo>

#include "content/loading/atomic_asset_reference.h"
#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/skeleton_animation.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/logging/debug.h"
#include "storyworld/sections/atomic_prefab.h"

namespace storyworld {

// Replaces and does not add: the handles already held are released before the new list moves in,
// so an empty list simply releases them.
void Attachment::TakeRequests(std::vector<AssetBundleMgr::AssetRequestHandle*> requests) {
    ReleaseAsset();
    _requests = std::move(requests);
}

void Attachment::Awake() {
    // The name is read only here, so it has to be final before Awake; "sofa_section_2" counts as a
    // section, "sofa" does not.
    _isSection = gameObject()->name().find("_section") != std::string::npos;
    // Collected once, inactive children included. A renderer added beneath the object later is not
    // reached by SetAlpha.
    if (_isSection) _renderers = gameObject()->GetComponentsInChildren<engine::Renderer>(true);
    AssetBundleMgr::LoadAttachmentAssets(gameObject()->GetComponents<AssetBundleMgr::AtomicAssetReference>());
}

void NormalRenderAttachment::Start() {
    KindAttachment::Start();
    engine::GameObject* self = gameObject();
    for (engine::SortingGroup* group : self->GetComponentsInChildren<engine::SortingGroup>(true)) {
        // With the group off, its order and layer no longer apply as a unit, so both are copied
        // onto each renderer beneath it. A renderer under nested groups is written once per group,
        // and the group visited last wins.
        group->SetEnabled(false);
        const std::string layer = group->sortingLayerName();
        auto bake = [&](engine::Renderer* r) {
            r->sortingOrder = group->sortingOrder;
            r->sortingLayerName = layer;
        };
        // The group's own renderer is among those beneath it.
        for (engine::Renderer* r : group->gameObject()->GetComponentsInChildren<engine::Renderer>(true)) bake(r);
    }
    for (engine::SkeletonAnimation* skeleton : self->GetComponentsInChildren<engine::SkeletonAnimation>(false))
        if (skeleton->enabled()) skeleton->SetEnabled(false);
    for (engine::Animator* a : self->GetComponentsInChildren<engine::Animator>(true)) a->cullingMode = kCullCompletely;
    for (engine::Animation* a : self->GetComponentsInChildren<engine::Animation>(true)) a->cullingType = kBasedOnRenderers;
}

void Attachment::Start() {
    ClearAlphaTween();
    if (_isSection && FadeTime > 0.0f) {
        // Set before the tween exists, so that the section is not drawn at full strength ahead of
        // the fade's first step.
        SetAlpha(0.0f);
        _alphaTween = engine::Tweening::To<float>([this] { return _alpha; }, [this](float v) { SetAlpha(v); }, 1.0f, FadeTime);
    } else {
        SetAlpha(1.0f);
    }
}

void Attachment::OnDisable() {
    if (!_isSection) return;
    // Killing the tween leaves the alpha wherever it had got to, so full opacity is written
    // explicitly. Only Start creates a fade, so an interrupted one is not resumed from here.
    SetAlpha(1.0f);
    ClearAlphaTween();
}

void Attachment::OnDestroy() {
    ClearAlphaTween();
    _renderers.clear();
    // From here on SetAlpha returns at once, so a late caller cannot touch the renderers.
    _isDestroy = true;
    ReleaseAsset();
    // Sent after the requests are released and whatever `known` was in SetFid; listeners get the
    // fid, and the subclass hook runs after them.
    Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::FurnitureExit, Fid);
    OnDestroyImp();
}

void Attachment::ClearAlphaTween() {
    if (_alphaTween) _alphaTween->Kill(false);
    _alphaTween.reset();
}

void Attachment::SetFid(int64_t fid, bool known) {
    Fid = fid;
    if (known) Core::Event::EventManager::Instance()->DispatchEvent(Core::Event::GameEventDef::FurnitureEnter, fid);
}

void Attachment::SetAlpha(float value) {
    if (_isDestroy || !_isSection || _renderers.empty()) return;
    _alpha = value;
    // An exception ends the loop: renderers not yet reached keep their old value, although _alpha
    // already holds the new one.
    try {
        for (engine::Renderer* r : _renderers) {
            // The current block is read first so that only the alpha entry changes and the
            // renderer's other overrides survive the write back.
            r->GetPropertyBlock(_alphaMaterialPropertyBlock);
            _alphaMaterialPropertyBlock.SetFloat(sections::AlphaUpdater::AlphaId(), value);
            r->SetPropertyBlock(_alphaMaterialPropertyBlock);
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Alpha Set Exception :") + e.what());
    }
}

// KindAttachment answers true for NormalRender and StaticAreaRender and forwards other kinds here,
// so a kind that can finish has to override this. The message carries the dynamic type's name.
bool Attachment::IsFinish() const {
    throw std::logic_error(std::string("not support ") + typeid(*this).name() + "!!!! ");
}

// Clearing the list makes a second call do nothing, which matters because both OnDestroy and the
// destructor come through here.
void Attachment::ReleaseAsset() {
    for (AssetBundleMgr::AssetRequestHandle*& h : _requests) AssetBundleMgr::AssetRequestHandle::Release(h);
    _requests.clear();
}

// There is no default label, so compilers that warn about unhandled enumerators point here when a
// kind is added. A value cast from outside the enum falls out of the switch to the null return.
Attachment* AddAttachment(engine::GameObject* go, AttachmentType type) {
    switch (type) {
        case AttachmentType::NormalRender: return go->AddComponent<NormalRenderAttachment>();
        case AttachmentType::StaticAreaRender: return go->AddComponent<StaticAreaRenderAttachment>();
        case AttachmentType::SpineRender: return go->AddComponent<SpineRenderAttachment>();
        case AttachmentType::ShaderAnimationRender: return go->AddComponent<ShaderAnimationRenderAttachment>();
        case AttachmentType::EffectRender: return go->AddComponent<EffectRenderAttachment>();
        case AttachmentType::SequenceSpineAnimation: return go->AddComponent<SequenceSpineAnimationAttachment>();
        case AttachmentType::SingleSpineAnimation: return go->AddComponent<SingleSpineAnimationAttachment>();
        case AttachmentType::SingleSpineAnimator: return go->AddComponent<SingleSpineAnimtorAttachment>();
        case AttachmentType::SliceCircleMaskAnimation: return go->AddComponent<SliceCircleMaskAnimationAttachment>();
        case AttachmentType::SliceCircleMaskNoiseAnimation:
            return go->AddComponent<SliceCircleMaskNoiseAnimationAttachment>();
        case AttachmentType::SliceSquareMaskNoiseAnimation:
            return go->AddComponent<SliceSquareMaskNoiseAnimationAttachment>();
        case AttachmentType::BlackMaskAnimation: return go->AddComponent<BlackMaskAnimationAttachment>();
        case AttachmentType::SequenceAnimation: return go->AddComponent<SequenceAnimationAttachment>();
        case AttachmentType::EmptyType: return go->AddComponent<EmptyTypeAttachment>();
    }
    return nullptr;
}

}  // namespace storyworld
