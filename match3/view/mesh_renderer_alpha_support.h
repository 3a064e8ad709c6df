#pragma once
// Small components that adjust how a template's renderers draw: fades that
// the view's opacity does not reach by itself, sorting offsets, a curve for
// a clip, and an outline for user-interface text.

#include <cstdint>
#include <vector>

#include "engine/animation_curve.h"
#include "engine/color.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"
#include "engine/ui_mesh_support.h"
#include "engine/vector.h"
#include "match3/view/init_view_com.h"
#include "match3/view/view_com_util.h"

namespace Core {

// A fade sets the tint on every frame of its run: the id of a fixed colour
// is its slot's (what Shader::PropertyToID gives it), known here, so the
// set goes straight to the slot. The tint comes before the report.
inline void FadeAlphaSupport(BaseAlphaSupport* a, float value) {
    constexpr int kTintColor = engine::Material::FixedColorSlot("_TintColor") + 1;
    static_assert(kTintColor > 0);
    if (a->material != nullptr) a->material->SetColor(kTintColor, engine::Color(0.5f, 0.5f, 0.5f, value * 0.5f));
    if (!a->kind.empty()) ViewComUsage::Report(a->kind);
}

// Fades the own material instance of the mesh renderer on its object.
class MeshRendererAlphaSupport : public BaseAlphaSupport {
public:
    MeshRendererAlphaSupport() { kind = "MeshRendererAlphaSupport"; }

protected:
    void Awake() override;
};

class ParticleAdditiveAlphaSupport : public BaseAlphaSupport {
public:
    ParticleAdditiveAlphaSupport() { kind = "ParticleAdditiveAlphaSupport"; }

protected:
    void Awake() override;
};

class AniFixedRateCom : public engine::Component {
public:
    void init() {}
    void fixedRate() {}
    std::vector<engine::Component*> animations, animators, skeletonAnimations, particleSystems;
};

class AnimationCurveCom : public engine::Component {
public:
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
};

class SetMeshRenderSortingOrderCom : public engine::Component {
public:
    int32_t MeshRenderOrder = 0;

protected:
    void Start() override;
};

class BubbleItemCom : public engine::Component {
public:
    void setOrderInLayer(int32_t value);

    engine::SpriteRenderer* elementRenderer = nullptr;
};

// The Lua screens read and write the font.
class ChangeFontViewCom : public engine::Component {
public:
    std::string font;
};

using UIVertex = engine::UIVertex;

// The base of mesh effects that rework a UI graphic's vertices as one
// triangle stream (pooled): the mesh is rebuilt from what ModifyVertices leaves.
class ModifiedShadow : public engine::Shadow {
public:
    void ModifyMesh(engine::VertexHelper& vh) override;
    virtual void ModifyVertices(std::vector<UIVertex>& verts) { (void)verts; }
};

class MyOutline : public ModifiedShadow {
public:
    static constexpr int32_t maxHalfSampleCount = 6;
    void ModifyVertices(std::vector<UIVertex>& verts) override;

    float OutlineWidth = 1;
    int32_t m_halfSampleCountX = 1, m_halfSampleCountY = 1;
};

}  // namespace Core
