#include "storyworld/attachments/playable_render_attachment.h"

#include <stdexcept>

#include "engine/game_object.h"
#include "storyworld/sections/atomic_prefab.h"

namespace storyworld {

void BlackMaskAnimationAttachment::Awake() {
    Attachment::Awake();
    for (engine::Renderer* r : gameObject()->GetComponentsInChildren<engine::Renderer>(false))
        if (r->gameObject()->activeInHierarchy()) _attachRenderers.push_back(r);
}

void BlackMaskAnimationAttachment::OnDestroyImp() {
    for (auto& t : _tweens) t->Kill(false);
    _tweens.clear();
}

float BlackMaskAnimationAttachment::GetDuration() const {
    const auto* p = Param<SectionCfg::BlackMaskAnimationData>();
    return p == nullptr ? 0.0f : p->Duration();
}

void BlackMaskAnimationAttachment::Play(ActionType action) {
    const auto* p = Param<SectionCfg::BlackMaskAnimationData>();
    const float alpha = p == nullptr ? 0.0f : p->Alpha();
    switch (action) {
        case ActionType::Play: Fade(0.0f, alpha); break;
        case ActionType::Destroy:
        case ActionType::FadeOut: Fade(DestroyStartAlpha, alpha); break;
        default: throw std::out_of_range("black mask action " + std::to_string(static_cast<int32_t>(action)));
    }
}

void BlackMaskAnimationAttachment::Fade(float start, float end) {
    _actionFinished = false;
    const float duration = GetDuration();
    std::shared_ptr<engine::Tween> colourTween;
    for (engine::Renderer* r : _attachRenderers) {
        engine::Material* m = r->material();
        if (m->HasProperty(sections::AlphaUpdater::AlphaPropertyName)) {
            m->SetFloat(sections::AlphaUpdater::AlphaPropertyName, start / 255.0f);
            _tweens.push_back(engine::Tweening::To<float>(
                [m](float v) { m->SetFloat(sections::AlphaUpdater::AlphaPropertyName, v); }, start / 255.0f, end / 255.0f,
                duration));
        } else {
            engine::Color c = m->GetColor("_Color");
            c.a = start;
            m->SetColor("_Color", c);
            colourTween = engine::Tweening::To<float>(
                [m](float v) {
                    engine::Color k = m->GetColor("_Color");
                    k.a = v;
                    m->SetColor("_Color", k);
                },
                start, end, duration);
            _tweens.push_back(colourTween);
        }
    }
    if (colourTween)
        colourTween->OnComplete([this] { OnActionComplete(); });
    else
        OnActionComplete();
}

float SliceCircleMaskNoiseAnimationAttachment::GetDuration() const {
    const auto* p = Param<SectionCfg::SliceCircleMaskNoiseAnimationData>();
    return p == nullptr ? 0.0f : p->Duration();
}

void SliceCircleMaskNoiseAnimationAttachment::SetupAtomicObject(const std::vector<sections::AtomicPrefab*>& parts) {
    PlayableRenderAttachment::SetupAtomicObject(parts);
    _maskRenderers.clear();
    for (sections::AtomicPrefab* part : parts)
        if (part != nullptr)
            for (engine::Renderer* r : part->gameObject()->GetComponentsInChildren<engine::Renderer>(true))
                _maskRenderers.push_back(r);
}

void SliceCircleMaskNoiseAnimationAttachment::Play() {
    const auto* p = Param<SectionCfg::SliceCircleMaskNoiseAnimationData>();
    if (!_material || p == nullptr) {
        OnActionComplete();  // nothing to spread
        return;
    }
    _actionFinished = false;
    for (engine::Renderer* r : _maskRenderers) {
        r->gameObject()->SetActive(true);
        if (dynamic_cast<engine::ParticleSystemRenderer*>(r) == nullptr &&
            r->gameObject()->name().find("Eff_") == std::string::npos)
            r->SetSharedMaterial(_material);
    }
    _value = 0.0f;
    _material->SetFloat(RadiusProperty, 0.0f);
    const float end = p->SpreadSpeed() * p->Duration() * 60.0f;
    _tween = engine::Tweening::To<float>(
        [this](float v) {
            _value = v;
            _material->SetFloat(RadiusProperty, v);
        },
        0.0f, end, p->Duration());
    _tween->OnComplete([this] { OnActionComplete(); });
}

}  // namespace storyworld
