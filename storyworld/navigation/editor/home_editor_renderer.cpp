#include "storyworld/navigation/editor/home_editor_renderer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/animator.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/time.h"
#include "match3/view/update_language.h"
#include "runtime/logging/debug.h"
#include "runtime/motion/engine_utility.h"

namespace storyworld {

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
    return s != nullptr && !s->animationNames().empty();
}

engine::Vector2 HomeEditorSpineRendererBase::spriteSize() const {
    const auto* c = GetComponent<engine::PolygonCollider2D>();
    if (c == nullptr) return {0, 0};
    const engine::Bounds b = c->bounds();
    return {b.extents.x * 2, b.extents.y * 2};
}

void HomeEditorSpineRendererBase::setDefaultPose() {
    if (!neetUpdate || !isValid()) return;
    neetUpdate = false;
    RefreshSpineStateInRenderer();
}

void HomeEditorSpineRendererBase::PoseDefault(engine::SkeletonAnimation& s) {
    if (!s.HasAnimation(defaultPose)) {
        Debug::LogError(Engine::Utility::GetNodeFullPath(transform()));
        throw std::invalid_argument("defaultPose not found!!!");
    }
    s.PoseWith(defaultPose, isEndFrame ? s.AnimationDuration(defaultPose) : 0.0f);
    s.Update(0);
    s.Render();
}

void HomeEditorSpineRendererBase::ClearWhenTPose(engine::SkeletonAnimation& s) {
    if (!isDefaultPoseLoop && isDefaultPoseTPose) s.AnimationState().ClearTracks();
}

void HomeEditorSpineRendererBase::PlayAnimatorState() {
    if (auto* a = GetComponent<engine::Animator>()) a->Play(defaultPose);
}

void HomeEditorSpineAnimatorRenderer::RefreshSpineStateInRenderer() {
    engine::SkeletonAnimation& s = *GetSkeletonMecanim();
    s.AnimationState().ClearTracks();
    if (!defaultPose.empty()) PlayAnimatorState();
    ClearWhenTPose(s);
}

void HomeEditorSpineAnimRenderer::RefreshSpineStateInRenderer() {
    engine::SkeletonAnimation& s = *GetSkeletonMecanim();
    s.AnimationState().ClearTracks();
    if (!defaultPose.empty()) PoseDefault(s);
    ClearWhenTPose(s);
}

void HomeEditorSpineAnimtorRenderer::RefreshSpineStateInRenderer() {
    engine::SkeletonAnimation& s = *GetSkeletonMecanim();
    if (!defaultPose.empty()) {
        PlayAnimatorState();
        PoseDefault(s);
    } else {
        s.AnimationState().ClearTracks();
    }
    ClearWhenTPose(s);
    ShowEffects();
}

void HomeEditorSpineAnimtorRenderer::ShowEffects() {
    if (effects.empty()) return;
    for (engine::GameObject* e : _allEffects)
        if (e != nullptr) e->SetActive(std::find(effects.begin(), effects.end(), e) != effects.end());
}

void HomeEditorRoot::Awake() { gameObject()->SetTag("HomeEditor"); }

void HomeEditorRoot::Update() {
    if (!engine::Application::isPlaying()) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::UpArrow)) engine::Time::SetTimeScale(engine::Time::timeScale() * 2);
    if (engine::Input::GetKeyDown(engine::KeyCode::DownArrow)) engine::Time::SetTimeScale(engine::Time::timeScale() / 2);
}

const std::array<std::string, 32>& HomeEditorArea::AreaNames() {
    static const std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        for (int w = 1; w <= 2; ++w)
            for (int a = 1; a <= 16; ++a) n[static_cast<size_t>((w - 1) * 16 + a - 1)] = "W" + std::to_string(w) + "A" + std::to_string(a);
        return n;
    }();
    return names;
}

}  // namespace storyworld
