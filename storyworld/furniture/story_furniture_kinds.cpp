/*
 * Fills the engine's component registry with the image, image attachment and wind types under
 * string names, and hands the text and click kinds to their own registration functions. The wind
 * type also gets its fields bound by name to member pointers.
 */
#include "storyworld/furniture/story_furniture_kinds.h"

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/ui_graphics.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/attachments/attachment_component.h"
#include "storyworld/world/wind_controller.h"

namespace storyworld {

void RegisterStoryFurnitureKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    ComponentRegistry::Register<engine::Image>("Image");
    // The text and click kinds come from their own registrations, with all their fields.
    RegisterTextAttachmentKinds();
    RegisterClickComponentKinds();
    ComponentRegistry::Register<ImageAttachmentComponent>("ImageAttachmentComponent");
    ComponentRegistry::Register<WindController>("WindController");
    // These strings are lookup keys of their own: renaming the C++ member leaves the key
    // unchanged, while changing the key breaks data that still uses it.
    ComponentFields::Add("WindController", "Range", &WindController::Range);
    ComponentFields::Add("WindController", "FieldStrength", &WindController::FieldStrength);
    ComponentFields::Add("WindController", "DirectionFieldRight", &WindController::DirectionFieldRight);
    ComponentFields::Add("WindController", "IgnoreError", &WindController::IgnoreError);
    ComponentFields::Add("WindController", "FieldType", &WindController::FieldType);
}

}  // namespace storyworld
