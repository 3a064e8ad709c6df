/*
 * Gives home content objects their runtime behaviour and makes the component kinds known to the
 * engine's registries. The position component acts once, at start, turning the screen ratio into a
 * position; the sorting mirror copies from its renderer at start and at each update, in that
 * direction only. Registration ties kind and field names to these classes, so it has to run before
 * content that uses those names is read.
 */
#include "storyworld/scene/home_tool_components.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/screen.h"
#include "engine/transform.h"
#include "storyworld/scene/guid_hash.h"

namespace storyworld {

void ToolGuidComponent::CreateGuid() {
    if (guid == 0) guid = GuidHash::GetNewLocalId();
}

// The id is copied, not redrawn, so a clone shares its source's id, and CreateGuid on the clone
// keeps it unless it is 0.
std::unique_ptr<engine::Component> ToolGuidComponent::CloneComponent() const {
    auto c = std::make_unique<ToolGuidComponent>();
    c->guid = guid;
    return c;
}

void ObjectPositionFitComponent::Start() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // A height of 0 would give no usable ratio; the object then stays where it is.
    if (h <= 0) return;
    const float ratio = static_cast<float>(w) / static_cast<float>(h);
    engine::LogConsole::Write(engine::LogType::Log, "screen ratio " + std::to_string(ratio) + " (" + std::to_string(w) +
                                                        " x " + std::to_string(h) + ")");
    SetFitPos(ratio);
}

// The order of the tests matters: the 4:3 band, about 1.3233 to 1.3433, is taken out before the
// general test for ratios below 16:9, which would otherwise swallow it.
void ObjectPositionFitComponent::SetFitPos(float ratio) {
    engine::Transform* t = transform();
    if (std::fabs(value_4_3 - ratio) < offset) {
        t->SetPosition(pos4_3);
    } else if (ratio < value_16_9) {
        // A default position shorter than about 0.00001 counts as unset and leaves the transform
        // alone, so the exact origin cannot be asked for here.
        const float sq = pos_default.x * pos_default.x + pos_default.y * pos_default.y + pos_default.z * pos_default.z;
        if (sq >= 1e-10f) t->SetPosition(pos_default);
    } else if (ratio == value_16_9) {
        // Only an exact float match lands here: 1920 x 1080 does, while 1366 x 768 gives about
        // 1.7786 and goes to the blend.
        t->SetPosition(pos16_9);
    } else if (ratio >= value_21_9) {
        t->SetPosition(pos21_9);
    } else {
        // Ratio 2.0277777 gives 0.25 / 0.5, so k is 0.5, and pos16_9 (0, 2, 0) with pos21_9 (0, 0,
        // 4) yields (0, 1, 2).
        const float k = std::clamp((ratio - value_16_9) / kWideSpan, 0.0f, 1.0f);
        engine::LogConsole::Write(engine::LogType::Log, "screen ratio blend " + std::to_string(k));
        t->SetPosition(engine::Vector3(pos16_9.x + (pos21_9.x - pos16_9.x) * k, pos16_9.y + (pos21_9.y - pos16_9.y) * k,
                                       pos16_9.z + (pos21_9.z - pos16_9.z) * k));
    }
}

std::unique_ptr<engine::Component> ObjectPositionFitComponent::CloneComponent() const {
    auto c = std::make_unique<ObjectPositionFitComponent>();
    c->pos_default = pos_default;
    c->pos4_3 = pos4_3;
    c->pos16_9 = pos16_9;
    c->pos21_9 = pos21_9;
    return c;
}

void RendererSortingGroup::Copy() {
    // Without a renderer the last copied values stay.
    if (_renderer == nullptr) return;
    sortingGroup = _renderer->sortingOrder;
    sortingLayerName = _renderer->sortingLayerName;
}

void RendererSortingGroup::Start() {
    _renderer = GetComponent<engine::Renderer>();
    Copy();
}

void RendererSortingGroup::Update() {
    // The renderer may be removed after start.
    _renderer = GetComponent<engine::Renderer>();
    Copy();
}

// _renderer is left out because it points at the source object's renderer; Start looks up the
// clone's own.
std::unique_ptr<engine::Component> RendererSortingGroup::CloneComponent() const {
    auto c = std::make_unique<RendererSortingGroup>();
    c->sortingGroup = sortingGroup;
    c->sortingLayerName = sortingLayerName;
    return c;
}

void RegisterHomeToolComponentKinds() {
    // The initialiser of a function-local static runs once, which is what keeps a repeated call
    // from registering twice.
    static const bool once = [] {
        using engine::ComponentFields;
        using engine::ComponentRegistry;
        // A signed 64-bit id: the field codecs stop at 32 bits signed.
        engine::ComponentField guidField;
        guidField.check = [](const nlohmann::json& v, const std::function<bool(std::string_view)>&,
                             const std::function<bool(std::string_view)>&) {
            // JSON integers above INT64_MAX are held unsigned and would not fit get<int64_t>, so
            // 9223372036854775808 is refused; negative ids pass, since hashed ids can be negative.
            if (!v.is_number_integer() || (v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX))
                throw std::runtime_error("not a whole number");
        };
        guidField.apply = [](engine::Component& c, const nlohmann::json& v, const engine::FieldContext&) {
            if (auto* t = dynamic_cast<ToolGuidComponent*>(&c)) t->guid = v.get<int64_t>();
        };
        guidField.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
            auto* f = dynamic_cast<const ToolGuidComponent*>(&from);
            auto* t = dynamic_cast<ToolGuidComponent*>(&to);
            if (f != nullptr && t != nullptr) t->guid = f->guid;
        };
        ComponentFields::Register("ToolGuidComponent", "guid", guidField);
        ComponentFields::Add("ObjectPositionFitComponent", "pos_default", &ObjectPositionFitComponent::pos_default);
        ComponentFields::Add("ObjectPositionFitComponent", "pos4_3", &ObjectPositionFitComponent::pos4_3);
        ComponentFields::Add("ObjectPositionFitComponent", "pos16_9", &ObjectPositionFitComponent::pos16_9);
        ComponentFields::Add("ObjectPositionFitComponent", "pos21_9", &ObjectPositionFitComponent::pos21_9);
        ComponentRegistry::Register<ToolGuidComponent>("ToolGuidComponent");
        ComponentRegistry::Register<ObjectPositionFitComponent>("ObjectPositionFitComponent");
        ComponentRegistry::Register<RendererSortingGroup>("RendererSortingGroup");
        ComponentFields::Add("RendererSortingGroup", "sortingGroup", &RendererSortingGroup::sortingGroup);
        ComponentFields::Add("RendererSortingGroup", "sortingLayerName", &RendererSortingGroup::sortingLayerName);
        ComponentRegistry::Register<NotFurnitureResComponent>("NotFurnitureResComponent");
        ComponentRegistry::Register<ForcedRetentionSceneObject>("ForcedRetentionSceneObject");
        return true;
    }();
    (void)once;
}

}  // namespace storyworld
