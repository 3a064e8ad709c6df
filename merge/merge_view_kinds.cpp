#include "merge/merge_view_kinds.h"

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/physics.h"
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
    ComponentRegistry::Register<engine::Image>("Image");
    ComponentRegistry::Register<engine::BoxCollider2D>("BoxCollider2D");
    ComponentRegistry::Register<MergeItemView>("MergeItemView");
    ComponentFields::Add("MergeItemView", "Ani", &MergeItemView::ani);
    ComponentFields::Add("MergeItemView", "iconObject", &MergeItemView::iconImage);
    ComponentFields::Add("MergeItemView", "coverObject", &MergeItemView::coverImage);
    ComponentFields::Add("MergeItemView", "conermarkObject", &MergeItemView::conermarkObject);
    ComponentFields::Add("MergeItemView", "touchArea", &MergeItemView::touchArea);
    ComponentRegistry::Register<MergeBoxView>("MergeBoxView");
    ComponentFields::Add("MergeBoxView", "icon", &MergeBoxView::icon);
    ComponentFields::Add("MergeBoxView", "cover", &MergeBoxView::cover);
    ComponentFields::Add("MergeBoxView", "numGreenPoint", &MergeBoxView::numGreenPoint);
    ComponentFields::Add("MergeBoxView", "touchArea", &MergeBoxView::touchArea);
    ComponentRegistry::Register<MergeConerClock>("MergeConerClock");
    ComponentFields::Add("MergeConerClock", "bg", &MergeConerClock::bg);
    ComponentFields::Add("MergeConerClock", "clock1", &MergeConerClock::clock1);
    ComponentRegistry::Register<MergeConerRequire>("MergeConerRequire");
    ComponentRegistry::Register<MergeGridView>("MergeGridView");
    ComponentFields::Add("MergeGridView", "mapImage", &MergeGridView::mapImage);
    ComponentRegistry::Register<MergeTips>("MergeTips");
    ComponentFields::Add("MergeTips", "content", &MergeTips::content);
}

}  // namespace merge
