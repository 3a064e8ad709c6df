#pragma once
// The envelope animation of the mail screen: the first step plays
// "animation_1" while the background darkens; its end starts the second,
// which plays "animation_2", moves the root and lightens the background again.

#include <string>

#include "engine/component.h"

namespace engine {
class BoneFollower;
class Camera;
class GameObject;
class SkeletonAnimation;
class SpriteRenderer;
}  // namespace engine

class MailSpineAnim : public engine::Component {
public:
    engine::SkeletonAnimation* skeletonAnimation = nullptr;
    engine::GameObject* root = nullptr;
    engine::GameObject* endPositionNode = nullptr;
    engine::SpriteRenderer* blackMask = nullptr;
    engine::BoneFollower* effectBoneFollower = nullptr;
    float tempX = -1.45f;
    float tempY = -0.4f;
    float maxAlpha = 0.5f;

    void firstAnim();
    void secondAnim();
    void thirdAnim();
    void forthAnim() {}
    // Clears every trail renderer below the component, inactive ones included.
    void ClearTrailRenderPoint();
    engine::Camera* mainCamera() const;

protected:
    void Start() override;

private:
    float Duration(const std::string& animation) const;
    void FadeMask(float alpha, float duration);
};
