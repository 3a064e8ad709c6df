#pragma once
// The component that drives a placed section: its kind, its atomic parts and
// the parameter record of its kind. The record's bytes are shared with the
// section record they came from, so the attachment outlives its pack.

#include <cstdint>
#include <memory>
#include <vector>

#include "content/requests/asset_request_handle.h"
#include "engine/component.h"
#include "engine/renderer.h"
#include "engine/tween.h"
#include "storyworld/sections/atomic_prefab.h"
#include "tables/section_packs.h"

namespace storyworld {

using tables::AttachmentType;

class Attachment : public engine::Component {
public:
    int64_t Fid = 0;
    std::vector<sections::AtomicPrefab*> atomicPrefabs;
    // The asset a mask (material) or sequence (clip) section uses; null when none.
    engine::Object* asset = nullptr;

    virtual AttachmentType Type() const = 0;
    // The kind's parameter record, or null.
    const void* param() const { return _param; }
    template <class T>
    const T* Param() const {
        return static_cast<const T*>(_param);
    }
    void SetupParam(std::shared_ptr<const std::vector<uint8_t>> owner, const void* param) {
        _paramOwner = std::move(owner);
        _param = param;
    }
    // Takes the parts of an assembled section.
    virtual void SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) { atomicPrefabs = parts; }
    bool atomicSetUp() const { return _atomicSetUp; }

    float FadeTime = 0.0f;
    // Announces the furniture (FurnitureEnter) when the scene's tables know it.
    void SetFid(int64_t fid, bool known = true);
    // Section objects only (their name holds "_section"): every renderer's
    // "_TranparentStrength"; ignored once destroyed.
    void SetAlpha(float value);
    float Alpha() const { return _alpha; }
    bool IsSection() const { return _isSection; }
    bool IsDestroy() const { return _isDestroy; }
    bool Fading() const { return _alphaTween != nullptr && _alphaTween->IsActive() && !_alphaTween->IsComplete(); }
    void ClearAlphaTween();
    // Whether a transition kind has finished; render-only kinds that cannot tell throw.
    virtual bool IsFinish() const;
    // Takes the requests its section was made from: it holds one use of each
    // until ReleaseAsset, which the attachment's end also runs.
    void TakeRequests(std::vector<AssetBundleMgr::AssetRequestHandle*> requests);
    void ReleaseAsset();
    size_t RequestCount() const { return _requests.size(); }
    ~Attachment() override { ReleaseAsset(); }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    virtual void OnDestroyImp() {}

    bool _atomicSetUp = false;

private:
    bool _isSection = false;
    bool _isDestroy = false;
    float _alpha = 1.0f;
    std::shared_ptr<engine::Tween> _alphaTween;
    std::vector<engine::Renderer*> _renderers;
    engine::MaterialPropertyBlock _alphaMaterialPropertyBlock;
    std::vector<AssetBundleMgr::AssetRequestHandle*> _requests;
    std::shared_ptr<const std::vector<uint8_t>> _paramOwner;
    const void* _param = nullptr;
};

template <AttachmentType K>
class KindAttachment : public Attachment {
public:
    AttachmentType Type() const override { return K; }
    bool IsFinish() const override {
        if constexpr (K == AttachmentType::NormalRender || K == AttachmentType::StaticAreaRender) return true;
        return Attachment::IsFinish();
    }
    void SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) override {
        Attachment::SetupAtomicObject(parts);
        _atomicSetUp = true;
    }
};

// A static furniture render: before its first frame the sorting groups
// beneath it hand their order and layer to their renderers and go, its
// skeletons stop drawing (keeping their last pose) and its animations are
// culled while unseen.
class NormalRenderAttachment final : public KindAttachment<AttachmentType::NormalRender> {
public:
    // An animator that stops while unseen; a legacy animation culled by its renderers.
    static constexpr int kCullCompletely = 2;
    static constexpr int kBasedOnRenderers = 1;

protected:
    void Start() override;
};
// A skeleton render under an animator that an object template carries; no
// attachment type creates it.
class SpineRenderAnimatorAttachment final : public KindAttachment<AttachmentType::SpineRender> {};
using StaticAreaRenderAttachment = KindAttachment<AttachmentType::StaticAreaRender>;
using SpineRenderAttachment = KindAttachment<AttachmentType::SpineRender>;
using EmptyTypeAttachment = KindAttachment<AttachmentType::EmptyType>;
class BlackMaskAnimationAttachment;
class SliceCircleMaskNoiseAnimationAttachment;
class SequenceAnimationAttachment;
class SliceSquareMaskNoiseAnimationAttachment;

// Adds the component of a kind; null for a kind outside 0 to 13.
Attachment* AddAttachment(engine::GameObject* go, AttachmentType type);

}  // namespace storyworld
