#pragma once
// The component that drives a placed section: its kind, its atomic parts and
// the parameter record of its kind. The record's bytes are shared with the
// section record they came from, so the attachment outlives its pack.

#include <cstdint>
#include <memory>
#include <vector>

#include "content/requests/asset_request_handle.h"
#include "engine/component.h"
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
    void SetFid(int64_t fid) { Fid = fid; }
    // Takes the requests its section was made from: it holds one use of each
    // until ReleaseAsset, which the attachment's end also runs.
    void TakeRequests(std::vector<AssetBundleMgr::AssetRequestHandle*> requests);
    void ReleaseAsset();
    size_t RequestCount() const { return _requests.size(); }
    ~Attachment() override { ReleaseAsset(); }

protected:
    bool _atomicSetUp = false;

private:
    std::vector<AssetBundleMgr::AssetRequestHandle*> _requests;
    std::shared_ptr<const std::vector<uint8_t>> _paramOwner;
    const void* _param = nullptr;
};

template <AttachmentType K>
class KindAttachment : public Attachment {
public:
    AttachmentType Type() const override { return K; }
    void SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) override {
        Attachment::SetupAtomicObject(parts);
        _atomicSetUp = true;
    }
};

using NormalRenderAttachment = KindAttachment<AttachmentType::NormalRender>;
using StaticAreaRenderAttachment = KindAttachment<AttachmentType::StaticAreaRender>;
using SpineRenderAttachment = KindAttachment<AttachmentType::SpineRender>;
using ShaderAnimationRenderAttachment = KindAttachment<AttachmentType::ShaderAnimationRender>;
using EffectRenderAttachment = KindAttachment<AttachmentType::EffectRender>;
using SequenceSpineAnimationAttachment = KindAttachment<AttachmentType::SequenceSpineAnimation>;
using SingleSpineAnimationAttachment = KindAttachment<AttachmentType::SingleSpineAnimation>;
using SingleSpineAnimtorAttachment = KindAttachment<AttachmentType::SingleSpineAnimator>;
using SliceCircleMaskAnimationAttachment = KindAttachment<AttachmentType::SliceCircleMaskAnimation>;
using SliceCircleMaskNoiseAnimationAttachment = KindAttachment<AttachmentType::SliceCircleMaskNoiseAnimation>;
using SliceSquareMaskNoiseAnimationAttachment = KindAttachment<AttachmentType::SliceSquareMaskNoiseAnimation>;
using BlackMaskAnimationAttachment = KindAttachment<AttachmentType::BlackMaskAnimation>;
using SequenceAnimationAttachment = KindAttachment<AttachmentType::SequenceAnimation>;
using EmptyTypeAttachment = KindAttachment<AttachmentType::EmptyType>;

// Adds the component of a kind; null for a kind outside 0 to 13.
Attachment* AddAttachment(engine::GameObject* go, AttachmentType type);

}  // namespace storyworld
