/*
 * Makes the editor components available to scene data by name. Registration has two halves: the
 * kind names let an object tree create a component from a string, and the field table ties each
 * field name to a member pointer so that values in the data can be written into the new component.
 * Both halves share the string for the kind, which has to be identical in each. The entry point
 * must run before a tree that uses these kinds is built; the field table is filled on its first
 * call only.
 */
#include "qa/editor/editor_kinds.h"

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "qa/editor/action_line.h"

namespace Core::Editor {
namespace {

// Lists the members of ComponentGameConfig one by one, because nothing here finds them from the
// class itself. A member added to the class without a line here keeps its initial value whatever
// the scene data says, as nothing links the name to it. The kind of value comes from the member
// pointer's type: bool, int32_t or float.
void RegisterEditorFields() {
    using engine::ComponentFields;
    // Each line gives the kind, the field name as the data spells it, and the member to write. A
    // scene entry such as "fields": {"ComponentGameConfig": {"MaskEffect": true}} is resolved
    // through the first two strings and ends up setting the member to true.
    ComponentFields::Add("ComponentGameConfig", "MaskEffect", &ComponentGameConfig::MaskEffect);
    ComponentFields::Add("ComponentGameConfig", "SetValue", &ComponentGameConfig::SetValue);
    ComponentFields::Add("ComponentGameConfig", "MaxFallActionFrames", &ComponentGameConfig::MaxFallActionFrames);
    ComponentFields::Add("ComponentGameConfig", "MinFallActionFrames", &ComponentGameConfig::MinFallActionFrames);
    ComponentFields::Add("ComponentGameConfig", "AccelFallActionFrames", &ComponentGameConfig::AccelFallActionFrames);
    ComponentFields::Add("ComponentGameConfig", "ColorMatchFallForbidTime", &ComponentGameConfig::ColorMatchFallForbidTime);
    ComponentFields::Add("ComponentGameConfig", "EffectGenFallForbidTime", &ComponentGameConfig::EffectGenFallForbidTime);
    // The string has a capital F, while the ButterflyItem names further down do not; both follow
    // their members, and scene data should copy each as written here.
    ComponentFields::Add("ComponentGameConfig", "ButterFlyGenDelayTime", &ComponentGameConfig::ButterFlyGenDelayTime);
    ComponentFields::Add("ComponentGameConfig", "FourFallForbidTime", &ComponentGameConfig::FourFallForbidTime);
    // Row and Col values are registered apart, so setting one in the data leaves the other at its
    // own default of 6.
    ComponentFields::Add("ComponentGameConfig", "LineDelayTimeRow", &ComponentGameConfig::LineDelayTimeRow);
    ComponentFields::Add("ComponentGameConfig", "LineDelayTimeCol", &ComponentGameConfig::LineDelayTimeCol);
    ComponentFields::Add("ComponentGameConfig", "FourLineDelayTimeRow", &ComponentGameConfig::FourLineDelayTimeRow);
    ComponentFields::Add("ComponentGameConfig", "FourLineDelayTimeCol", &ComponentGameConfig::FourLineDelayTimeCol);
    ComponentFields::Add("ComponentGameConfig", "LineFallForbidTimeRow", &ComponentGameConfig::LineFallForbidTimeRow);
    ComponentFields::Add("ComponentGameConfig", "LineFallForbidTimeCol", &ComponentGameConfig::LineFallForbidTimeCol);
    ComponentFields::Add("ComponentGameConfig", "FourLineFallForbidTimeRow", &ComponentGameConfig::FourLineFallForbidTimeRow);
    ComponentFields::Add("ComponentGameConfig", "FourLineFallForbidTimeCol", &ComponentGameConfig::FourLineFallForbidTimeCol);
    ComponentFields::Add("ComponentGameConfig", "BombDelayTime", &ComponentGameConfig::BombDelayTime);
    ComponentFields::Add("ComponentGameConfig", "BombFourDelayTime", &ComponentGameConfig::BombFourDelayTime);
    ComponentFields::Add("ComponentGameConfig", "BombFallForbidTime", &ComponentGameConfig::BombFallForbidTime);
    ComponentFields::Add("ComponentGameConfig", "BombFourFallForbidTime", &ComponentGameConfig::BombFourFallForbidTime);
    ComponentFields::Add("ComponentGameConfig", "LineLineBoomDelayTime", &ComponentGameConfig::LineLineBoomDelayTime);
    ComponentFields::Add("ComponentGameConfig", "LineLineDelayTimeRow", &ComponentGameConfig::LineLineDelayTimeRow);
    ComponentFields::Add("ComponentGameConfig", "LineLineDelayTimeCol", &ComponentGameConfig::LineLineDelayTimeCol);
    ComponentFields::Add("ComponentGameConfig", "LineLineFallForbidTimeRow", &ComponentGameConfig::LineLineFallForbidTimeRow);
    ComponentFields::Add("ComponentGameConfig", "LineLineFallForbidTimeCol", &ComponentGameConfig::LineLineFallForbidTimeCol);
    ComponentFields::Add("ComponentGameConfig", "BombLineDelayTime", &ComponentGameConfig::BombLineDelayTime);
    ComponentFields::Add("ComponentGameConfig", "BombLineFallForbidTimeRow", &ComponentGameConfig::BombLineFallForbidTimeRow);
    ComponentFields::Add("ComponentGameConfig", "BombLineFallForbidTimeCol", &ComponentGameConfig::BombLineFallForbidTimeCol);
    ComponentFields::Add("ComponentGameConfig", "BombBombDelayTime", &ComponentGameConfig::BombBombDelayTime);
    ComponentFields::Add("ComponentGameConfig", "BombBombFallForbidTime", &ComponentGameConfig::BombBombFallForbidTime);
    ComponentFields::Add("ComponentGameConfig", "BombBombAniTime", &ComponentGameConfig::BombBombAniTime);
    ComponentFields::Add("ComponentGameConfig", "BombFourAniTime", &ComponentGameConfig::BombFourAniTime);
    ComponentFields::Add("ComponentGameConfig", "BombLineAniTime", &ComponentGameConfig::BombLineAniTime);
    ComponentFields::Add("ComponentGameConfig", "FourFourAniTime", &ComponentGameConfig::FourFourAniTime);
    ComponentFields::Add("ComponentGameConfig", "FourLineAniTime", &ComponentGameConfig::FourLineAniTime);
    ComponentFields::Add("ComponentGameConfig", "LineLineAniTime", &ComponentGameConfig::LineLineAniTime);
    ComponentFields::Add("ComponentGameConfig", "ConveyorMoveDuration", &ComponentGameConfig::ConveyorMoveDuration);
    ComponentFields::Add("ComponentGameConfig", "RefreshItemDuration", &ComponentGameConfig::RefreshItemDuration);
    ComponentFields::Add("ComponentGameConfig", "ButterflyItemForbidFallSubTime", &ComponentGameConfig::ButterflyItemForbidFallSubTime);
    // The name is spelled Destoryed here and in the class, and entries in scene data have to use
    // that spelling. Changing the string would leave entries written with the present one
    // unmatched.
    ComponentFields::Add("ComponentGameConfig", "CoinItemDestoryedDelayTime", &ComponentGameConfig::CoinItemDestoryedDelayTime);
    ComponentFields::Add("ComponentGameConfig", "StreetLampItemActivedDelayTime", &ComponentGameConfig::StreetLampItemActivedDelayTime);
    ComponentFields::Add("ComponentGameConfig", "StreetLampItemDestoryedDelayTime", &ComponentGameConfig::StreetLampItemDestoryedDelayTime);
    ComponentFields::Add("ComponentGameConfig", "ChangeColorMapItemChangeColorTime", &ComponentGameConfig::ChangeColorMapItemChangeColorTime);
    ComponentFields::Add("ComponentGameConfig", "PostSuccessStateHideScreenDelayTime", &ComponentGameConfig::PostSuccessStateHideScreenDelayTime);
    ComponentFields::Add("ComponentGameConfig", "PostSuccessStateSkipHideScreenDelayTime", &ComponentGameConfig::PostSuccessStateSkipHideScreenDelayTime);
    ComponentFields::Add("ComponentGameConfig", "PostSuccessStateGenEffectItemDelayTime", &ComponentGameConfig::PostSuccessStateGenEffectItemDelayTime);
    ComponentFields::Add("ComponentGameConfig", "PostSuccessStateHitEffectItemDelayTime", &ComponentGameConfig::PostSuccessStateHitEffectItemDelayTime);
    ComponentFields::Add("ComponentGameConfig", "BallonChainDestroyDelayTime", &ComponentGameConfig::BallonChainDestroyDelayTime);
    ComponentFields::Add("ComponentGameConfig", "ButterflyItemSubCellTime", &ComponentGameConfig::ButterflyItemSubCellTime);
    ComponentFields::Add("ComponentGameConfig", "MilkBoxItemHitCollectDelayTime", &ComponentGameConfig::MilkBoxItemHitCollectDelayTime);
    ComponentFields::Add("ComponentGameConfig", "GiftBoxHitCollectDelayTime", &ComponentGameConfig::GiftBoxHitCollectDelayTime);
    ComponentFields::Add("ComponentGameConfig", "ColorItemMatchFrameTime", &ComponentGameConfig::ColorItemMatchFrameTime);
    ComponentFields::Add("ComponentGameConfig", "MatchItemDestroyViewFrames", &ComponentGameConfig::MatchItemDestroyViewFrames);
    // The three Lod members are int32_t, the only whole numbers in the table, so the data gives
    // them as integers; the test sets Lod2 to 7, and Lod1 and Lod3 then stay at 3 and 9.
    ComponentFields::Add("ComponentGameConfig", "Lod1", &ComponentGameConfig::Lod1);
    ComponentFields::Add("ComponentGameConfig", "Lod2", &ComponentGameConfig::Lod2);
    ComponentFields::Add("ComponentGameConfig", "Lod3", &ComponentGameConfig::Lod3);
    // This and EffectGenFallForbidTime above are distinct fields with nearly the same name: this
    // one starts at 0, that one at 30.
    ComponentFields::Add("ComponentGameConfig", "EffectGenDelayTime", &ComponentGameConfig::EffectGenDelayTime);
    ComponentFields::Add("ComponentGameConfig", "FourDelayTime", &ComponentGameConfig::FourDelayTime);
    ComponentFields::Add("ComponentGameConfig", "FourFourDelayTime", &ComponentGameConfig::FourFourDelayTime);
    ComponentFields::Add("ComponentGameConfig", "FourFourFallForbidTime", &ComponentGameConfig::FourFourFallForbidTime);
    ComponentFields::Add("ComponentGameConfig", "EffectSwapDelayTime", &ComponentGameConfig::EffectSwapDelayTime);
    ComponentFields::Add("ComponentGameConfig", "ResetWeight", &ComponentGameConfig::ResetWeight);
    ComponentFields::Add("ComponentGameConfig", "ReduceRate", &ComponentGameConfig::ReduceRate);
    ComponentFields::Add("ComponentGameConfig", "RakeHitedItemDelayTime", &ComponentGameConfig::RakeHitedItemDelayTime);
    ComponentFields::Add("ComponentGameConfig", "RakeFobiddenFallDelayTime", &ComponentGameConfig::RakeFobiddenFallDelayTime);
    ComponentFields::Add("ComponentGameConfig", "CurtainCollectItemTime", &ComponentGameConfig::CurtainCollectItemTime);
    ComponentFields::Add("ComponentGameConfig", "CurtainCollectCoinAniTime", &ComponentGameConfig::CurtainCollectCoinAniTime);
    ComponentFields::Add("ComponentGameConfig", "CurtainCollectMilkBoxAniTime", &ComponentGameConfig::CurtainCollectMilkBoxAniTime);
    ComponentFields::Add("ComponentGameConfig", "GloveViewMoveDataT", &ComponentGameConfig::GloveViewMoveDataT);
    ComponentFields::Add("ComponentGameConfig", "GloveViewMoveDataDur", &ComponentGameConfig::GloveViewMoveDataDur);
    ComponentFields::Add("ComponentGameConfig", "GloveViewMoveDataRemove", &ComponentGameConfig::GloveViewMoveDataRemove);
    ComponentFields::Add("ComponentGameConfig", "GloveSwapItemDelayTime", &ComponentGameConfig::GloveSwapItemDelayTime);
    // The nine numbered values are separate members, not an array, so each needs its own line; a
    // tenth would need a new member and a new line here.
    ComponentFields::Add("ComponentGameConfig", "FallActionFrames1", &ComponentGameConfig::FallActionFrames1);
    ComponentFields::Add("ComponentGameConfig", "FallActionFrames2", &ComponentGameConfig::FallActionFrames2);
    ComponentFields::Add("ComponentGameConfig", "FallActionFrames3", &ComponentGameConfig::FallActionFrames3);
    ComponentFields::Add("ComponentGameConfig", "FallActionFrames4", &ComponentGameConfig::FallActionFrames4);
    ComponentFields::Add("ComponentGameConfig", "FallActionFrames5", &ComponentGameConfig::FallActionFrames5);
    ComponentFields::Add("ComponentGameConfig", "FallActionFrames6", &ComponentGameConfig::FallActionFrames6);
    ComponentFields::Add("ComponentGameConfig", "FallActionFrames7", &ComponentGameConfig::FallActionFrames7);
    ComponentFields::Add("ComponentGameConfig", "FallActionFrames8", &ComponentGameConfig::FallActionFrames8);
    ComponentFields::Add("ComponentGameConfig", "FallActionFrames9", &ComponentGameConfig::FallActionFrames9);
    ComponentFields::Add("ComponentGameConfig", "SideslipFallActionFramesAddition", &ComponentGameConfig::SideslipFallActionFramesAddition);
}

}  // namespace

// Call this before building an object tree from data that names these kinds, as the test does just
// ahead of BuildObjectTree. Calls may be repeated: the field table is guarded below, while the two
// kind registrations run again each time with the same name and type.
void RegisterEditorComponentKinds() {
    // The string must equal the one used throughout the field table above, or the created
    // component and its fields would be filed under different kinds.
    engine::ComponentRegistry::Register<ComponentGameConfig>("ComponentGameConfig");
    // A marker without members of its own, so it needs a name here but no field entries.
    engine::ComponentRegistry::Register<ActionEditorRoot>("ActionEditorRoot");
    // The static initialiser runs exactly once, even if two threads arrive together, which keeps
    // the fields from being added twice. The function returns void, so the comma expression
    // supplies the true that the variable stores; the variable is not needed for its value, hence
    // the cast to void below.
    static const bool fields = (RegisterEditorFields(), true);
    (void)fields;
}

}  // namespace Core::Editor
