#pragma once
// Marker components of the story world's editing scene: how a furniture piece
// is drawn (skeletal animation, effect) and sorted, the scene's root and its
// areas. They carry data for the authoring tools; the few operations that act
// serve previews while the editing scene plays.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/physics.h"
#include "engine/skeleton_animation.h"
#include "engine/vector.h"

namespace engine {
class Animator;
class GameObject;
class Sprite;
}  // namespace engine

namespace storyworld {

class HomeEditorRenderSortingBase : public engine::Component {
public:
    bool isTopRenderer = false;
    bool isFixedSortingOrder = false;
    int16_t fixedSortingOrder = 0;
    int32_t sortingOrder = 0;
    // The persistent guid of the object's guid component (0 without one).
    int64_t localID() const;
    // Called by the engine when a field is edited; nothing to check here.
    virtual void OnValidate() {}
    static HomeEditorRenderSortingBase* GetByLocalID(int64_t) { return nullptr; }
};

struct GUIStyle {
    float fixedWidth = 0;
    float fixedHeight = 0;
};

class HomeEditorRenderer : public HomeEditorRenderSortingBase {
public:
    bool isDefaultExist = false;
    virtual void setActive(bool) {}
    // 250 by 250, made on first use.
    static const GUIStyle& DrawPreviewImageGUIStyle();
    static HomeEditorRenderer* GetByLocalID(int64_t) { return nullptr; }
};

class HomeEditorRendererGroup final : public HomeEditorRenderSortingBase {};

class HomeEditorAtomRenderer : public HomeEditorRenderer {};

class HomeEditorEffectRenderer final : public HomeEditorAtomRenderer {
public:
    bool isPermanent = false;
    bool isStartTime = false;
    float startTime = 0;
    bool isValid() const { return false; }
    engine::GameObject* getPrefab() const { return nullptr; }
    void run() {}
    void stop() {}
    void noAnimation() {}
    void fastForward() {}
    static HomeEditorEffectRenderer* GetByLocalID(int64_t) { return nullptr; }
};

// What the three skeletal-animation renderers share: their pose fields and
// the operations over the skeleton component on their object.
class HomeEditorSpineRendererBase : public HomeEditorAtomRenderer {
public:
    bool isCanJump = false;
    bool isDefaultPoseLoop = false;
    std::string defaultPose;
    bool isEndFrame = false;
    bool isHouseNumber = false;
    bool isDefaultPoseTPose = false;
    bool neetUpdate = true;

    bool isAnimEndFrame() const { return isEndFrame; }
    void isAnimEndFrame(bool v) {
        isEndFrame = v;
        neetUpdate = true;
    }
    bool isDefaultPoseStatic() const { return !isDefaultPoseLoop; }
    // The skeleton component's data (the component itself here); null without one.
    engine::SkeletonAnimation* Preview() const { return GetSkeletonMecanim(); }
    // The component exists and its data holds a skeleton (at least one animation).
    bool isValid() const;
    // The full size of the object's polygon collider; (0, 0) without one.
    engine::Vector2 spriteSize() const;
    void setDefaultPose();
    engine::SkeletonAnimation* GetSkeletonMecanim() const { return GetComponent<engine::SkeletonAnimation>(); }
    engine::SkeletonAnimation* getSkeletonAnimation() const { return GetSkeletonMecanim(); }
    const void* GetColliderData() const { return nullptr; }
    const void* getSpineEffect() const { return nullptr; }

protected:
    virtual void RefreshSpineStateInRenderer() = 0;
    // Poses the skeleton with defaultPose at its end or start and rebuilds the
    // mesh; throws std::invalid_argument (after logging the object's path)
    // when the skeleton has no such animation.
    void PoseDefault(engine::SkeletonAnimation& s);
    // Step 3 of every refresh: a static T-pose is cleared again.
    void ClearWhenTPose(engine::SkeletonAnimation& s);
    void PlayAnimatorState();
};

// Driven by the engine's animator.
class HomeEditorSpineAnimatorRenderer final : public HomeEditorSpineRendererBase {
protected:
    void RefreshSpineStateInRenderer() override;
};

// Plays its animations by itself.
class HomeEditorSpineAnimRenderer final : public HomeEditorSpineRendererBase {
public:
    const void* getColliderData() const { return nullptr; }

protected:
    void RefreshSpineStateInRenderer() override;
};

// Animator-driven, with effect objects shown for its pose.
class HomeEditorSpineAnimtorRenderer final : public HomeEditorSpineRendererBase {
public:
    std::vector<engine::GameObject*> effects;
    std::vector<engine::GameObject*> _allEffects;
    const std::vector<engine::GameObject*>& GetEffs() const { return _allEffects; }
    void ShowEffects();

protected:
    void RefreshSpineStateInRenderer() override;
};

class HomeEditorRoot final : public engine::Component {
public:
    void clearOtherEffectRenderer() {}
    void disableEffectRenderers() {}
    void disablePrefabRenderers() {}
    void clearInvalidSpriteRenderer() {}
    static std::vector<const engine::Sprite*> GetThreeInOneIcons() { return {}; }

protected:
    void Awake() override;
    void Update() override;
};

class HomeEditorArea final : public engine::Component {
public:
    std::string areaName;
    std::string areaId;
    // "W1A1" to "W1A16", then "W2A1" to "W2A16".
    static const std::array<std::string, 32>& AreaNames();
};

// The editing scene's marker components as scene kinds with the fields the
// editor sets (and the cover text an object template carries).
void RegisterHomeEditorKinds();

}  // namespace storyworld
