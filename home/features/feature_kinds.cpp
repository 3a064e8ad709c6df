/*
 * Makes the home features' components known to the engine by name, so that object templates can
 * create them and fill their fields. Field names are added first and the kinds after them, and a
 * separate check tells whether the kinds are there.
 */
#include "home/features/feature_kinds.h"

#include "engine/animation.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/renderer.h"
#include "home/features/extend_select_effect.h"
#include "home/features/func_build_unlock_renderer.h"

namespace home {

void RegisterFeatureComponentKinds() {
    using engine::ComponentRegistry;
    // A static initializer runs once per process, so a second call doesn't add the field names
    // again; the registrations below it run on each call.
    static const bool fields = [] {
        using engine::ComponentFields;
        // The effect node's animation and the clip restarted on each selection.
        ComponentFields::Add("ExtendSelectEffect", "effectAnimation", &ExtendSelectEffect::effectAnimation);
        ComponentFields::Add("ExtendSelectEffect", "animName", &ExtendSelectEffect::animName);
        // The unlock bubble's mesh and its Lock and UnlockConfirm materials, as asset names.
        ComponentFields::Add("FuncBuildUnlockRenderer", "EnableRenderer", &FuncBuildUnlockRenderer::EnableRenderer);
        // The quoted name is the key a template uses and differs from the member's name; changing
        // it would break the match.
        ComponentFields::Add("FuncBuildUnlockRenderer", "_meshTemplate", &FuncBuildUnlockRenderer::_meshTemplateName);
        ComponentFields::Add("FuncBuildUnlockRenderer", "_lockMat", &FuncBuildUnlockRenderer::_lockMatName);
        ComponentFields::Add("FuncBuildUnlockRenderer", "_unlockConfirmMat", &FuncBuildUnlockRenderer::_unlockConfirmMatName);
        return true;
    }();
    (void)fields;
    ComponentRegistry::Register<engine::Animation>("Animation");
    // A field's crop.
    if (!ComponentRegistry::Has("SpriteRenderer")) ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<ExtendSelectEffect>("ExtendSelectEffect");
    ComponentRegistry::Register<FuncBuildUnlockRenderer>("FuncBuildUnlockRenderer");
}

// Keep this list in step with the registrations above.
bool FeatureComponentKindsRegistered() {
    for (const char* kind : {"Animation", "SpriteRenderer", "ExtendSelectEffect", "FuncBuildUnlockRenderer"})
        if (!engine::ComponentRegistry::Has(kind)) return false;
    return true;
}

}  // namespace home
