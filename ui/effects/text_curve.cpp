/*
 * Update counts wait_ down by the frame time and then runs CurveText, which decides whether to
 * bend and returns the next wait. Bend moves the mesh vertices in place, so CurveText has the text
 * rebuild its flat mesh first; without that, each bend would add to the last.
 */
#include "ui/effects/text_curve.h"

#include <cmath>

#include "engine/mathf.h"
#include "engine/sdf_text.h"
#include "engine/time.h"

namespace {

// A curve without a second key reads as 0, so two such curves compare as unchanged.
float SecondKey(const engine::AnimationCurve& c) { return c.length() > 1 ? c.keys()[1].value : 0.0f; }

}  // namespace

engine::AnimationCurve TextCurve::CopyAnimationCurve(const engine::AnimationCurve& curve) {
    return engine::AnimationCurve(curve.keys());
}

// The old values are set equal to the current ones here, so it is the changed flag that carries
// the first CurveText past its comparison.
void TextCurve::Init() {
    m_TextComponent = GetComponent<engine::SdfText>();
    running_ = true;
    // Curves here hold their end values outside their keys: the play-once wrap.
    if (m_TextComponent) m_TextComponent->havePropertiesChanged = true;
    oldScale_ = CurveScale;
    oldCurve_ = CopyAnimationCurve(VertexCurve);
    wait_ = CurveText();
}

void TextCurve::Update() {
    if (!running_) return;
    wait_ -= engine::Time::deltaTime();
    if (wait_ > 0) return;
    wait_ = CurveText();
}

float TextCurve::CurveText() {
    engine::SdfText* text = m_TextComponent;
    if (!text) return 0.25f;
    if (!text->havePropertiesChanged && CurveScale == oldScale_ && SecondKey(VertexCurve) == SecondKey(oldCurve_))
        return 0.25f;
    oldScale_ = CurveScale;
    oldCurve_ = CopyAnimationCurve(VertexCurve);
    text->ForceMeshUpdate();
    if (text->textInfo().characterCount == 0) return 0.25f;
    Bend();
    return 0.125f;
}

void TextCurve::Bend() {
    engine::SdfText* text = m_TextComponent;
    const engine::Bounds b = text->bounds();
    const float minX = b.center.x - b.extents.x;
    const float maxX = b.center.x + b.extents.x;
    const float span = maxX - minX;
    // A text with no width has no place along the curve: it stays flat.
    if (!(span > 0) || !std::isfinite(span)) return;
    engine::SdfTextInfo& info = text->mutableTextInfo();
    for (const engine::SdfCharacterInfo& c : info.characterInfo) {
        if (!c.isVisible) continue;
        const size_t vi = static_cast<size_t>(c.vertexIndex);
        if (vi + 3 >= info.vertices.size()) continue;
        engine::UIVertex* v = &info.vertices[vi];
        // The pivot is the character's horizontal centre, the mean of two opposite corners, on its
        // baseline.
        const engine::Vector3 offset{(v[0].position.x + v[2].position.x) * 0.5f, c.baseLine, 0};
        const float x0 = (offset.x - minX) / span;
        // The slope is sampled over 0.0001 of the width: a span of 100 gives a tangent of (0.01,
        // y1 - y0) before it is normalised.
        const float x1 = x0 + 0.0001f;
        const float y0 = VertexCurve.Evaluate(x0) * CurveScale;
        const float y1 = VertexCurve.Evaluate(x1) * CurveScale;
        engine::Vector3 tangent{minX + span * x1 - offset.x, y1 - y0, 0};
        const float len = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y);
        tangent = len > 1e-5f ? engine::Vector3{tangent.x / len, tangent.y / len, 0} : engine::Vector3{};
        float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, tangent.x))) * engine::Mathf::Rad2Deg;
        // acos loses the sign of the slope, so a falling tangent is mirrored: 30 degrees down
        // becomes 330. A level one becomes 360, which is no turn.
        if (!(tangent.y > 0)) angle = 360 - angle;
        const engine::Matrix4x4 m =
            engine::Matrix4x4::TRS({0, y0, 0}, engine::Quaternion::Euler(0, 0, angle), {1, 1, 1});
        for (int k = 0; k < 4; ++k) {
            engine::Vector3 p = v[k].position;
            // Taking the pivot off before the matrix and adding it back after makes the character
            // turn about its own baseline point rather than the text's origin.
            p = {p.x - offset.x, p.y - offset.y, p.z};
            p = m.MultiplyPoint3x4(p);
            v[k].position = {p.x + offset.x, p.y + offset.y, p.z};
        }
    }
    ++bends_;
    text->UpdateVertexData();
}
