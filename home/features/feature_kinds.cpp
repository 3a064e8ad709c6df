#include "home/features/feature_kinds.h"

#include "engine/animation.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "home/features/extend_select_effect.h"

namespace home {

void RegisterFeatureComponentKinds() {
    using engine::ComponentRegistry;
    static const bool fields = [] {
        using engine::ComponentFields;
        // The effect node's animation and the clip restarted on each selection.
        ComponentFields::Add("ExtendSelectEffect", "effectAnimation", &ExtendSelectEffect::effectAnimation);
        ComponentFields::Add("ExtendSelectEffect", "animName", &ExtendSelectEffect::animName);
        return true;
    }();
    (void)fields;
    ComponentRegistry::Register<engine::Animation>("Animation");
    ComponentRegistry::Register<ExtendSelectEffect>("ExtendSelectEffect");
}

}  // namespace home
