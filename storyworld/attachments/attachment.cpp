#include "storyworld/attachments/attachment.h"

#include "engine/game_object.h"

namespace storyworld {

void Attachment::TakeRequests(std::vector<AssetBundleMgr::AssetRequestHandle*> requests) {
    ReleaseAsset();
    _requests = std::move(requests);
}

void Attachment::ReleaseAsset() {
    for (AssetBundleMgr::AssetRequestHandle*& h : _requests) AssetBundleMgr::AssetRequestHandle::Release(h);
    _requests.clear();
}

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
