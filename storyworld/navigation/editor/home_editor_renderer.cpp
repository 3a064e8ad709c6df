/*
 * Puts the editor's spine renderers into their default pose, offers small scene helpers, and
 * registers these component kinds with their fields by name. The pose path starts in
 * setDefaultPose, which checks the skeleton and then calls the subclass's
 * RefreshSpineStateInRenderer; the subclasses differ in whether the animator, the skeleton itself
 * or both set the pose. Registration is layered, each template adding its base class's fields
 * before its own.
 */
#include "storyworld/navigation/editor/home_editor_renderer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/animator.h"
#include "engine/application.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/time.h"
#include "match3/view/update_language.h"
#include "runtime/logging/debug.h"
#include "runtime/motion/engine_utility.h"
#include "storyworld/cover/home_nav_node_data.h"

namespace storyworld {

// 0 stands for an object without a GuidComponent.
int64_t HomeEditorRenderSortingBase::localID() const {
    const auto* guid = GetComponent<Core::GuidComponent>();
    return guid ? guid->GetGuid() : 0;
}

const GUIStyle& HomeEditorRenderer::DrawPreviewImageGUIStyle() {
    static const GUIStyle style{250, 250};
    return style;
}

bool HomeEditorSpineRendererBase::isValid() const {
    const engine::SkeletonAnimation* s = GetSkeletonMecanim();
    // A skeleton without any animation counts as invalid, as there would be nothing to pose.
    return s != nullptr && !s->animationNames().empty();
}

engine::Vector2 HomeEditorSpineRendererBase::spriteSize() const {
    const auto* c = GetComponent<engine::PolygonCollider2D>();
    if (c == nullptr) return {0, 0};
    const engine::Bounds b = c->bounds();
    // Extents are half sizes, hence the doubling. Without a collider the size is (0, 0).
    return {b.extents.x * 2, b.extents.y * 2};
}

void HomeEditorSpineRendererBase::setDefaultPose() {
    // While the skeleton is not valid the flag stays set, so a later call tries again. The refresh
    // methods dereference the skeleton without a test and rely on this check.
    if (!neetUpdate || !isValid()) return;
    // Cleared before the refresh, so a pose that throws is not tried again on the next call.
    neetUpdate = false;
    RefreshSpineStateInRenderer();
}

void HomeEditorSpineRendererBase::PoseDefault(engine::SkeletonAnimation& s) {
    if (!s.HasAnimation(defaultPose)) {
        // The node path is logged first because the exception does not say which object is at
        // fault.
        Debug::LogError(Engine::Utility::GetNodeFullPath(transform()));
        throw std::invalid_argument("defaultPose not found!!!");
    }
    // Poses at the animation's last moment or at its first. The update by 0 and the render then
    // apply the pose without advancing time.
    s.PoseWith(defaultPose, isEndFrame ? s.AnimationDuration(defaultPose) : 0.0f);
    s.Update(0);
    s.Render();
}

void HomeEditorSpineRendererBase::ClearWhenTPose(engine::SkeletonAnimation& s) {
    // Drops the tracks only for a pose that is marked as T-pose and does not loop; other poses
    // keep theirs.
    if (!isDefaultPoseLoop && isDefaultPoseTPose) s.AnimationState().ClearTracks();
}

void HomeEditorSpineRendererBase::PlayAnimatorState() {
    // Expects an animator state with the same name as the pose; without an Animator nothing
    // happens.
    if (auto* a = GetComponent<engine::Animator>()) a->Play(defaultPose);
}

void HomeEditorSpineAnimatorRenderer::RefreshSpineStateInRenderer() {
    engine::SkeletonAnimation& s = *GetSkeletonMecanim();
    s.AnimationState().ClearTracks();
    // Leaves the pose to the animator alone, so a defaultPose the skeleton lacks does not throw
    // here, unlike in the two variants below.
    if (!defaultPose.empty()) PlayAnimatorState();
    ClearWhenTPose(s);
}

void HomeEditorSpineAnimRenderer::RefreshSpineStateInRenderer() {
    engine::SkeletonAnimation& s = *GetSkeletonMecanim();
    s.AnimationState().ClearTracks();
    // Poses the skeleton directly and needs no Animator.
    if (!defaultPose.empty()) PoseDefault(s);
    ClearWhenTPose(s);
}

void HomeEditorSpineAnimtorRenderer::RefreshSpineStateInRenderer() {
    engine::SkeletonAnimation& s = *GetSkeletonMecanim();
    if (!defaultPose.empty()) {
        // The animator state is started first and the skeleton is then posed directly. Tracks are
        // cleared up front only when there is no pose to show.
        PlayAnimatorState();
        PoseDefault(s);
    } else {
        s.AnimationState().ClearTracks();
    }
    ClearWhenTPose(s);
    ShowEffects();
}

void HomeEditorSpineAnimtorRenderer::ShowEffects() {
    // An empty list means no choice was made, so the effects keep their current state and are not
    // all hidden. Otherwise exactly the listed ones among _allEffects are active.
    if (effects.empty()) return;
    for (engine::GameObject* e : _allEffects)
        if (e != nullptr) e->SetActive(std::find(effects.begin(), effects.end(), e) != effects.end());
}

void HomeEditorRoot::Awake() { gameObject()->SetTag("HomeEditor"); }

void HomeEditorRoot::Update() {
    if (!engine::Application::isPlaying()) return;
    // Each press doubles or halves the speed, so 1 goes to 2, then 4, and the same number of
    // opposite presses leads back to 1.
    if (engine::Input::GetKeyDown(engine::KeyCode::UpArrow)) engine::Time::SetTimeScale(engine::Time::timeScale() * 2);
    if (engine::Input::GetKeyDown(engine::KeyCode::DownArrow)) engine::Time::SetTimeScale(engine::Time::timeScale() / 2);
}

const std::array<std::string, 32>& HomeEditorArea::AreaNames() {
    static const std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        // Sixteen areas per world, in order: W2A3 lands at (2 - 1) * 16 + 3 - 1 = 18, and the
        // last, W2A16, at 31.
        for (int w = 1; w <= 2; ++w)
            for (int a = 1; a <= 16; ++a) n[static_cast<size_t>((w - 1) * 16 + a - 1)] = "W" + std::to_string(w) + "A" + std::to_string(a);
        return n;
    }();
    return names;
}

namespace {

// The sorting marks every renderer kind carries.
template <class T>
void SortingFields(const std::string& kind) {
    using engine::ComponentFields;
    // The member pointers belong to the base class, so T tells AddOf which concrete kind the field
    // is read from.
    ComponentFields::AddOf<T>(kind, "isTopRenderer", &HomeEditorRenderSortingBase::isTopRenderer);
    ComponentFields::AddOf<T>(kind, "isFixedSortingOrder", &HomeEditorRenderSortingBase::isFixedSortingOrder);
    ComponentFields::AddOf<T>(kind, "fixedSortingOrder", &HomeEditorRenderSortingBase::fixedSortingOrder);
    ComponentFields::AddOf<T>(kind, "sortingOrder", &HomeEditorRenderSortingBase::sortingOrder);
}

template <class T>
void RendererKind(const std::string& kind) {
    // T must derive from HomeEditorRenderer, which holds isDefaultExist.
    engine::ComponentRegistry::Register<T>(kind);
    SortingFields<T>(kind);
    engine::ComponentFields::AddOf<T>(kind, "isDefaultExist", &HomeEditorRenderer::isDefaultExist);
}

template <class T>
void SpineKind(const std::string& kind) {
    using engine::ComponentFields;
    // Registers the kind and its sorting fields, so a spine kind needs no other call for them.
    RendererKind<T>(kind);
    ComponentFields::AddOf<T>(kind, "isCanJump", &HomeEditorSpineRendererBase::isCanJump);
    ComponentFields::AddOf<T>(kind, "isDefaultPoseLoop", &HomeEditorSpineRendererBase::isDefaultPoseLoop);
    ComponentFields::AddOf<T>(kind, "defaultPose", &HomeEditorSpineRendererBase::defaultPose);
    ComponentFields::AddOf<T>(kind, "isEndFrame", &HomeEditorSpineRendererBase::isEndFrame);
    ComponentFields::AddOf<T>(kind, "isHouseNumber", &HomeEditorSpineRendererBase::isHouseNumber);
    ComponentFields::AddOf<T>(kind, "isDefaultPoseTPose", &HomeEditorSpineRendererBase::isDefaultPoseTPose);
}

}  // namespace

void RegisterHomeEditorKinds() {
    // The static initialiser runs the registration once, however often this function is called.
    static const bool done = [] {
        using engine::ComponentFields;
        using engine::ComponentRegistry;
        RendererKind<HomeEditorRenderer>("HomeEditorRenderer");
        RendererKind<HomeEditorAtomRenderer>("HomeEditorAtomRenderer");
        ComponentRegistry::Register<HomeEditorRendererGroup>("HomeEditorRendererGroup");
        // The group gets the sorting fields only; RendererKind would also add isDefaultExist.
        SortingFields<HomeEditorRendererGroup>("HomeEditorRendererGroup");
        RendererKind<HomeEditorEffectRenderer>("HomeEditorEffectRenderer");
        ComponentFields::Add("HomeEditorEffectRenderer", "isPermanent", &HomeEditorEffectRenderer::isPermanent);
        ComponentFields::Add("HomeEditorEffectRenderer", "isStartTime", &HomeEditorEffectRenderer::isStartTime);
        ComponentFields::Add("HomeEditorEffectRenderer", "startTime", &HomeEditorEffectRenderer::startTime);
        SpineKind<HomeEditorSpineAnimatorRenderer>("HomeEditorSpineAnimatorRenderer");
        SpineKind<HomeEditorSpineAnimRenderer>("HomeEditorSpineAnimRenderer");
        // Animtor and Animator are two different kinds one letter apart, and only this one has an
        // effects list.
        SpineKind<HomeEditorSpineAnimtorRenderer>("HomeEditorSpineAnimtorRenderer");
        ComponentFields::Add("HomeEditorSpineAnimtorRenderer", "effects", &HomeEditorSpineAnimtorRenderer::effects);
        ComponentRegistry::Register<HomeEditorRoot>("HomeEditorRoot");
        ComponentRegistry::Register<HomeEditorArea>("HomeEditorArea");
        ComponentFields::Add("HomeEditorArea", "areaName", &HomeEditorArea::areaName);
        ComponentFields::Add("HomeEditorArea", "areaId", &HomeEditorArea::areaId);
        ComponentRegistry::Register<HomeCoverInfoCom>("HomeCoverInfoCom");
        ComponentFields::Add("HomeCoverInfoCom", "homeCoverInfo", &HomeCoverInfoCom::homeCoverInfo);
        return true;
    }();
    (void)done;
}

}  // namespace storyworld
