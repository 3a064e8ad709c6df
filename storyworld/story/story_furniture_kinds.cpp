/*
 * Fills the engine's component registry with the kinds used here, pairing a string name with a C++
 * type. For three of the kinds it also exposes named members through member pointers, so that data
 * can address them by text. One call performs all of it, and the field entries refer back to the
 * registered kind by the same name string.
 */
#include "storyworld/story/story_furniture_kinds.h"

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/physics.h"
#include "engine/ui_graphics.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/story/attachment_component.h"
#include "storyworld/story/wind_controller.h"

namespace storyworld {

void RegisterStoryFurnitureKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    ComponentRegistry::Register<engine::Image>("Image");
    ComponentRegistry::Register<engine::Text>("Text");
    ComponentRegistry::Register<ImageAttachmentComponent>("ImageAttachmentComponent");
    ComponentRegistry::Register<TMPAttachmentComponent>("TMPAttachmentComponent");
    ComponentRegistry::Register<WindController>("WindController");
    // The first argument repeats the name registered just above, so renaming a kind means changing
    // both places.
    ComponentFields::Add("WindController", "Range", &WindController::Range);
    ComponentFields::Add("WindController", "FieldStrength", &WindController::FieldStrength);
    ComponentFields::Add("WindController", "DirectionFieldRight", &WindController::DirectionFieldRight);
    ComponentFields::Add("WindController", "IgnoreError", &WindController::IgnoreError);
    ComponentRegistry::Register<ClickFurIDValue>("ClickFurIDValue");
    ComponentFields::Add("ClickFurIDValue", "FnID", &ClickFurIDValue::FnID);
    ComponentRegistry::Register<engine::BoxCollider2D>("BoxCollider2D");
    ComponentFields::Add("BoxCollider2D", "size", &engine::BoxCollider2D::size);
}

}  // namespace storyworld
