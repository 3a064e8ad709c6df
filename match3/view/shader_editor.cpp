/*
 * Writes float parameters into materials: the lift on request, the time offset on each enable.
 */
#include "match3/view/shader_editor.h"

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/ui_graphics.h"

namespace Core {

void ShaderEditor::setLift(float value) {
    auto* image = gameObject() != nullptr ? gameObject()->GetComponent<engine::Image>() : nullptr;
    // Without an image or its material, a material kept earlier stays in place.
    if (image == nullptr || image->material == nullptr) return;
    _material = image->material;
    _material->SetFloat("_lift", value);
}

void ShaderTimeOffsetEditor::OnEnable() {
    if (_material == nullptr) return;
    // An equal or reversed range draws no random number, so 0.5 to 0.5 adds 0, not 0.5.
    const float offset = range.y > range.x ? engine::Random::Range(range.x, range.y) : 0.0f;
    _material->SetFloat("_TimeOffset", engine::Time::timeSinceLevelLoad() + offset);
}

}  // namespace Core
