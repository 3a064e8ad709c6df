#pragma once
// Bends the characters of a signed-distance-field text along a curve: each
// character is lifted by the curve's value at its place across the text and
// turned along the curve's slope. It re-bends only when the text, the scale
// or the curve's second key changed, polling four times a second otherwise.

#include "engine/animation_curve.h"
#include "engine/component.h"

namespace engine {
class SdfText;
}

class TextCurve : public engine::Component {
public:
    engine::AnimationCurve VertexCurve{{{0, 0}, {0.25f, 2}, {0.5f, 0}, {0.75f, 2}, {1, 0}}};
    float CurveScale = 1;

    // Restarts the curve routine.
    void Init();
    static engine::AnimationCurve CopyAnimationCurve(const engine::AnimationCurve& curve);
    bool running() const { return running_; }
    int bends() const { return bends_; }

protected:
    void Awake() override { Init(); }
    void OnEnable() override { Init(); }
    void Start() override { Init(); }
    void Update() override;
    void OnDisable() override { running_ = false; }

private:
    // One pass of the routine; the seconds to wait before the next.
    float CurveText();
    void Bend();

    engine::SdfText* m_TextComponent = nullptr;
    bool running_ = false;
    float wait_ = 0;
    float oldScale_ = 0;
    engine::AnimationCurve oldCurve_;
    int bends_ = 0;
};
