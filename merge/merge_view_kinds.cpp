/*
 * Ties the component and field names written in content templates to C++ types and their members.
 * For each view, the type is registered under its name and its fillable members are added under
 * the same name. Nothing is created here; a template can use a name once this has run.
 */
#include "merge/merge_view_kinds.h"

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/animation.h"
#include "engine/engine_component_fields.h"
#include "engine/physics.h"
#include "engine/ui_controls.h"
#include "engine/ui_graphics.h"
#include "merge/merge_box_view.h"
#include "merge/merge_coner_clock.h"
#include "merge/merge_coner_require.h"
#include "merge/merge_grid_view.h"
#include "merge/merge_item_view.h"
#include "merge/merge_tips.h"

namespace merge {

void RegisterMergeViewKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    // The engine's own kinds get their fields from this call, which is why the five registered
    // next have none added here.
    engine::RegisterEngineComponentFields();
    ComponentRegistry::Register<engine::Image>("Image");
    ComponentRegistry::Register<engine::Text>("Text");
    ComponentRegistry::Register<engine::Slider>("Slider");
    ComponentRegistry::Register<engine::Animation>("Animation");
    ComponentRegistry::Register<engine::BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::Register<MergeItemView>("MergeItemView");
    // This value is a material's name, such as UI_Gray, whereas the fields for parts of the view
    // take a node path.
    ComponentFields::Add("MergeItemView", "IconGrayMaterial", &MergeItemView::IconGrayMaterial);
    ComponentFields::Add("MergeItemView", "Ani", &MergeItemView::Ani);
    // The strings are what the content uses and need not match the member: iconObject fills
    // iconImage and coverObject fills coverImage. A member can be renamed freely, but a changed
    // string would no longer match existing templates.
    ComponentFields::Add("MergeItemView", "iconObject", &MergeItemView::iconImage);
    ComponentFields::Add("MergeItemView", "coverObject", &MergeItemView::coverImage);
    ComponentFields::Add("MergeItemView", "conermarkObject", &MergeItemView::conermarkObject);
    ComponentFields::Add("MergeItemView", "touchArea", &MergeItemView::touchArea);
    // The first entry is written as a std::pair to fix the element type for the braces after it,
    // so these members must all have the same type.
    for (auto [name, clip] : {std::pair{"ClickClip", &MergeItemView::ClickClip}, {"DisappearClip", &MergeItemView::DisappearClip},
                              {"RevokeSaleClip", &MergeItemView::RevokeSaleClip}, {"CDCompleteClip", &MergeItemView::CDCompleteClip},
                              {"PieceLoopClip", &MergeItemView::PieceLoopClip}, {"ComposeClip", &MergeItemView::ComposeClip}})
        ComponentFields::Add("MergeItemView", name, clip);
    ComponentRegistry::Register<MergeBoxView>("MergeBoxView");
    ComponentFields::Add("MergeBoxView", "icon", &MergeBoxView::icon);
    ComponentFields::Add("MergeBoxView", "Ani", &MergeBoxView::Ani);
    ComponentFields::Add("MergeBoxView", "cover", &MergeBoxView::cover);
    // The member's type decides what a path stands for: numGreenPoint is the badge object itself,
    // numGreenText the text component on a node.
    ComponentFields::Add("MergeBoxView", "numGreenPoint", &MergeBoxView::numGreenPoint);
    ComponentFields::Add("MergeBoxView", "numGreenText", &MergeBoxView::numGreenText);
    // A clip field holds a clip's name. If a template leaves it out, the box view plays the clip
    // called like the field, here ClickClip.
    ComponentFields::Add("MergeBoxView", "ClickClip", &MergeBoxView::ClickClip);
    ComponentFields::Add("MergeBoxView", "OpenClip", &MergeBoxView::OpenClip);
    ComponentFields::Add("MergeBoxView", "CloseClip", &MergeBoxView::CloseClip);
    ComponentFields::Add("MergeBoxView", "touchArea", &MergeBoxView::touchArea);
    ComponentRegistry::Register<MergeConerClock>("MergeConerClock");
    ComponentFields::Add("MergeConerClock", "bg", &MergeConerClock::bg);
    ComponentFields::Add("MergeConerClock", "clock1", &MergeConerClock::clock1);
    ComponentRegistry::Register<MergeConerRequire>("MergeConerRequire");
    ComponentFields::Add("MergeConerRequire", "slider", &MergeConerRequire::slider);
    ComponentFields::Add("MergeConerRequire", "separate", &MergeConerRequire::separate);
    ComponentRegistry::Register<MergeGridView>("MergeGridView");
    ComponentFields::Add("MergeGridView", "mapImage", &MergeGridView::mapImage);
    ComponentRegistry::Register<MergeTips>("MergeTips");
    // Both fields are optional, as ShowFurnitures tests each for null before using it.
    ComponentFields::Add("MergeTips", "content", &MergeTips::content);
    ComponentFields::Add("MergeTips", "furniture", &MergeTips::furniture);
}

}  // namespace merge
