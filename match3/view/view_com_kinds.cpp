/*
 * Ties the class-name strings that view templates use to the C++ component types behind them, so
 * that a tree described as data can be built into live objects. RegisterViewComKinds first has the
 * template fields registered, once per process, then hands the registry one type and name after
 * another, engine renderers and animation players as well as item view components. Nothing is kept
 * here beyond the flag that guards the field step; the names live in engine::ComponentRegistry.
 */
#include "match3/view/view_com_kinds.h"

#include "engine/animation.h"
#include "engine/animator.h"
#include "engine/component_registry.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "match3/view/all_dir_rotation_view_com.h"
#include "match3/view/around_view_four_corner_com.h"
#include "match3/view/builder_view_com.h"
#include "match3/view/change_level_node_view_com.h"
#include "match3/view/clear_depth_by_bounds.h"
#include "match3/view/color_item_view_com.h"
#include "match3/view/colors_view_manager_com.h"
#include "match3/view/conveyor_view_com.h"
#include "match3/view/cropper_item_view_com.h"
#include "match3/view/dir_line_view_com.h"
#include "match3/view/distribution_box_view_com.h"
#include "match3/view/glow_view_com.h"
#include "match3/view/hidden_board_view_com.h"
#include "match3/view/iron_chain_view_com.h"
#include "match3/view/jam_grow_ani_view_com.h"
#include "match3/view/jam_view_com.h"
#include "match3/view/lamp_view_com.h"
#include "match3/view/level_view_com.h"
#include "match3/view/machine_tool_view_com.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/view/opacity_support_com.h"
#include "match3/view/set_view_order_com.h"
#include "match3/view/shader_editor.h"
#include "match3/view/sprite_view_com.h"
#include "match3/view/target_info_com.h"
#include "match3/view/update_language.h"
#include "match3/view/view_com_fields.h"
#include "match3/view/water_item_view_com.h"
#include "match3/view/wind_mill_view_com.h"

namespace Core {

namespace {
// Does the same as a direct ComponentRegistry::Register call, so the two forms in the list below
// are interchangeable. T cannot be deduced from the argument and must be spelled out, and the
// compiler does not check that the name agrees with T: a mistyped string still builds and
// registers the type under the wrong key. Passing a string literal keeps the pointer valid for the
// whole run.
template <class T>
void Kind(const char* name) {
    engine::ComponentRegistry::Register<T>(name);
}
}  // namespace

// The string given for a type is its key in several places. A template lists it under "components"
// and repeats it as the key under "fields", as in components ["CatLineViewCom"] with fields
// {"CatLineViewCom": {...}}; ComponentFields::Of looks up a kind's fields by it, and
// ComponentRegistry::KindOf gives it back for a live component. Renaming a kind therefore means
// changing the string here, in the field registration and in the content together. Keep one name
// per type, so that KindOf has a single answer.
void RegisterViewComKinds() {
    // The comma expression runs RegisterViewComFields and then yields true, so the bool carries no
    // information; its initialisation is what matters. A function-local static is initialised on
    // the first call only, so later calls skip the field step but go through the Register calls
    // below again. Were the field step to throw, the static would stay uninitialised and the next
    // call would try again. RegisterViewComFields must not call back into this function, since
    // re-entering the initialisation is undefined behaviour. Standing first, it also ensures that
    // no kind is added below before its fields are known.
    static const bool fields = (RegisterViewComFields(), true);
    (void)fields;
    // Engine components need an entry just as the item view components do, because a template
    // names them in the same "components" list. The key drops the engine:: prefix, so a class in
    // Core with the same short name would compete for the same key.
    engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
    engine::ComponentRegistry::Register<SpriteViewCom>("SpriteViewCom");
    engine::ComponentRegistry::Register<ColorsViewSlotCom>("ColorsViewSlotCom");
    engine::ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
    // A template may carry one; the view factory drops it from each copy.
    engine::ComponentRegistry::Register<engine::SortingGroup>("SortingGroup");
    // The particle system and its renderer are two kinds with two names. Registering one does not
    // make the other available to templates, so both lines are needed.
    engine::ComponentRegistry::Register<engine::ParticleSystem>("ParticleSystem");
    engine::ComponentRegistry::Register<engine::ParticleSystemRenderer>("ParticleSystemRenderer");
    engine::ComponentRegistry::Register<engine::SkeletonAnimation>("SkeletonAnimation");
    engine::ComponentRegistry::Register<OpacitySupportCom>("OpacitySupportCom");
    // The item view components content may list on a template, by class name.
    engine::ComponentRegistry::Register<BombBoxViewViewCom>("BombBoxViewViewCom");
    engine::ComponentRegistry::Register<BuilderViewCom>("BuilderViewCom");
    engine::ComponentRegistry::Register<CandyCaneAroundViewCom>("CandyCaneAroundViewCom");
    engine::ComponentRegistry::Register<ColorBottleMakerViewCom>("ColorBottleMakerViewCom");
    engine::ComponentRegistry::Register<CurtainViewCom>("CurtainViewCom");
    engine::ComponentRegistry::Register<CurtainViewRopeCom>("CurtainViewRopeCom");
    engine::ComponentRegistry::Register<DiamondItemViewCom>("DiamondItemViewCom");
    // The key follows the class name letter for letter, unusual spellings included. Content has to
    // use exactly this form, so changing the string alone would leave templates that list it
    // without a matching kind.
    engine::ComponentRegistry::Register<GalssCoverSweepViewCom>("GalssCoverSweepViewCom");
    engine::ComponentRegistry::Register<GlassCoverViewCom>("GlassCoverViewCom");
    engine::ComponentRegistry::Register<InitActiveCom>("InitActiveCom");
    engine::ComponentRegistry::Register<LampDestoryEffectCom>("LampDestoryEffectCom");
    engine::ComponentRegistry::Register<LampViewCom>("LampViewCom");
    engine::ComponentRegistry::Register<LevelSpineAniCom>("LevelSpineAniCom");
    engine::ComponentRegistry::Register<LightBoxColorManagerCom>("LightBoxColorManagerCom");
    engine::ComponentRegistry::Register<LightBoxInitActiveCom>("LightBoxInitActiveCom");
    engine::ComponentRegistry::Register<MachineToolChangeLevelViewCom>("MachineToolChangeLevelViewCom");
    engine::ComponentRegistry::Register<MachineToolViewCom>("MachineToolViewCom");
    engine::ComponentRegistry::Register<MatViewCom>("MatViewCom");
    engine::ComponentRegistry::Register<PocketWatchItemViewCom>("PocketWatchItemViewCom");
    engine::ComponentRegistry::Register<PotViewCom>("PotViewCom");
    engine::ComponentRegistry::Register<RainbowTubeBubbleCom>("RainbowTubeBubbleCom");
    engine::ComponentRegistry::Register<RainbowTubeScaleCom>("RainbowTubeScaleCom");
    engine::ComponentRegistry::Register<RainbowTubeSplashCom>("RainbowTubeSplashCom");
    engine::ComponentRegistry::Register<RainbowTubeViewCom>("RainbowTubeViewCom");
    engine::ComponentRegistry::Register<RoseConveyorViewCom>("RoseConveyorViewCom");
    engine::ComponentRegistry::Register<RoseQuadViewCom>("RoseQuadViewCom");
    engine::ComponentRegistry::Register<SetChildOrderCom>("SetChildOrderCom");
    engine::ComponentRegistry::Register<WindMillInitViewCom>("WindMillInitViewCom");
    engine::ComponentRegistry::Register<HiddenBoardInitCom>("HiddenBoardInitCom");
    engine::ComponentRegistry::Register<InitSpriteCom>("InitSpriteCom");
    engine::ComponentRegistry::Register<TargetLodCom>("TargetLodCom");
    engine::ComponentRegistry::Register<DistributionBoxViewCom>("DistributionBoxViewCom");
    engine::ComponentRegistry::Register<Eff_SuperpinwheelSuperCom>("Eff_SuperpinwheelSuperCom");
    engine::ComponentRegistry::Register<AroundViewFourCornerCom>("AroundViewFourCornerCom");
    engine::ComponentRegistry::Register<BallonRopeViewCom>("BallonRopeViewCom");
    engine::ComponentRegistry::Register<BombWallViewCom>("BombWallViewCom");
    engine::ComponentRegistry::Register<BookCaseViewCom>("BookCaseViewCom");
    engine::ComponentRegistry::Register<FieldViewCom>("FieldViewCom");
    engine::ComponentRegistry::Register<HiddenBoardViewCom>("HiddenBoardViewCom");
    engine::ComponentRegistry::Register<JamViewCom>("JamViewCom");
    engine::ComponentRegistry::Register<PowerLinkLightingCom>("PowerLinkLightingCom");
    engine::ComponentRegistry::Register<PowerLinkViewCom>("PowerLinkViewCom");
    engine::ComponentRegistry::Register<RoofViewCom>("RoofViewCom");
    engine::ComponentRegistry::Register<SoilViewCom>("SoilViewCom");
    engine::ComponentRegistry::Register<WaterItemViewCom>("WaterItemViewCom");
    engine::ComponentRegistry::Register<AllDirRotationViewCom>("AllDirRotationViewCom");
    // Kinds with similar names are still separate entries: a registration covers just the type
    // given as the template argument. A new variant in this group needs its own line even if it
    // shares code with one already listed.
    engine::ComponentRegistry::Register<DirFourLineViewCom>("DirFourLineViewCom");
    engine::ComponentRegistry::Register<DirLineViewCom>("DirLineViewCom");
    engine::ComponentRegistry::Register<DirMaterialLineViewCom>("DirMaterialLineViewCom");
    engine::ComponentRegistry::Register<DirRotationViewCom>("DirRotationViewCom");
    engine::ComponentRegistry::Register<DirSpineLineViewCom>("DirSpineLineViewCom");
    engine::ComponentRegistry::Register<DirSpineSkinLineViewCom>("DirSpineSkinLineViewCom");
    engine::ComponentRegistry::Register<DirSpriteLineViewCom>("DirSpriteLineViewCom");
    engine::ComponentRegistry::Register<ConveyorDirRotationViewCom>("ConveyorDirRotationViewCom");
    engine::ComponentRegistry::Register<ConveyorDirViewCom>("ConveyorDirViewCom");
    engine::ComponentRegistry::Register<ChangeColorMapItemCom>("ChangeColorMapItemCom");
    engine::ComponentRegistry::Register<ColorBoxViewCom>("ColorBoxViewCom");
    engine::ComponentRegistry::Register<ColorItemViewCom>("ColorItemViewCom");
    engine::ComponentRegistry::Register<CropperItemColorCom>("CropperItemColorCom");
    engine::ComponentRegistry::Register<PaletteSpatterViewCom>("PaletteSpatterViewCom");
    engine::ComponentRegistry::Register<PaletteSplashCom>("PaletteSplashCom");
    engine::ComponentRegistry::Register<SuperFiveLightningShapeViewCom>("SuperFiveLightningShapeViewCom");
    engine::ComponentRegistry::Register<CropperItemViewCom>("CropperItemViewCom");
    engine::ComponentRegistry::Register<TargetInfoCom>("TargetInfoCom");
    engine::ComponentRegistry::Register<WaterProgressCom>("WaterProgressCom");
    engine::ComponentRegistry::Register<CandleSplitInitViewCom>("CandleSplitInitViewCom");
    engine::ComponentRegistry::Register<ColorBottleSplitCom>("ColorBottleSplitCom");
    engine::ComponentRegistry::Register<ChangeLevelNodeViewCom>("ChangeLevelNodeViewCom");
    engine::ComponentRegistry::Register<ChangeLevelSpriteViewCom>("ChangeLevelSpriteViewCom");
    engine::ComponentRegistry::Register<SetSubItemAtlasViewCom>("SetSubItemAtlasViewCom");
    engine::ComponentRegistry::Register<MeshRendererAlphaSupport>("MeshRendererAlphaSupport");
    engine::ComponentRegistry::Register<ParticleAdditiveAlphaSupport>("ParticleAdditiveAlphaSupport");
    engine::ComponentRegistry::Register<FridgeItemViewCom>("FridgeItemViewCom");
    engine::ComponentRegistry::Register<WindMillViewCom>("WindMillViewCom");
    engine::ComponentRegistry::Register<ColorsViewManagerCom>("ColorsViewManagerCom");
    engine::ComponentRegistry::Register<GlowViewCom>("GlowViewCom");
    // The engine's animation players that the node animation clips start and stop.
    Kind<engine::Animator>("Animator");
    // A different kind from Animator above, despite the close names. A node may carry both, and a
    // template then lists both strings.
    Kind<engine::Animation>("Animation");
    // Components the templates carry for their own bindings and animation
    // events, and those code finds by type on a view's objects.
    Kind<CatLineViewCom>("CatLineViewCom");
    Kind<ColorGlowViewCom>("ColorGlowViewCom");
    Kind<ColorSelectedGlowViewCom>("ColorSelectedGlowViewCom");
    Kind<SetEffColorTint>("SetEffColorTint");
    Kind<CloudItemViewCom>("CloudItemViewCom");
    Kind<RopeWallCon>("RopeWallCon");
    Kind<BoosterMachineViewCom>("BoosterMachineViewCom");
    Kind<AniFixedRateCom>("AniFixedRateCom");
    Kind<AnimationCurveCom>("AnimationCurveCom");
    Kind<SetMeshRenderSortingOrderCom>("SetMeshRenderSortingOrderCom");
    Kind<BubbleItemCom>("BubbleItemCom");
    Kind<ChangeFontViewCom>("ChangeFontViewCom");
    Kind<MyOutline>("MyOutline");
    Kind<ClearDepthByBounds>("ClearDepthByBounds");
    Kind<GetSkinMeshBones>("GetSkinMeshBones");
    // Not covered by the JamViewCom entry above. Its gameLeftNormal member is filled from a node
    // name in the template, in the same way as lineGo of CatLineViewCom.
    Kind<RichJamViewCom>("RichJamViewCom");
    Kind<FiveItemViewCom>("FiveItemViewCom");
    Kind<FiveAnimController>("FiveAnimController");
    Kind<EffectSwapViewCom>("EffectSwapViewCom");
    Kind<IronChainViewCom>("IronChainViewCom");
    Kind<IceBulletViewCom>("IceBulletViewCom");
    Kind<EffectIceBulletViewCom>("EffectIceBulletViewCom");
    Kind<DigViewCom>("DigViewCom");
    Kind<DynamicLevelItemCom>("DynamicLevelItemCom");
    Kind<HasLevelItemCom>("HasLevelItemCom");
    // Its fields are nested records, not plain node names. A template gives allControl as
    // {"gameObjects": ["n"]} and groups as [{"gameObjects": ["n"]}], after which
    // groups.at(0).gameObjects.at(0) is the object of node "n". Changing the shape of either
    // record means changing the field registration and the templates with it.
    Kind<HasLevelActiveByGroupCom>("HasLevelActiveByGroupCom");
    Kind<DistributionBoxSpeedCom>("DistributionBoxSpeedCom");
    Kind<SpineItemViewCom>("SpineItemViewCom");
    Kind<SpineListViewCom>("SpineListViewCom");
    Kind<SetSpriteViewCom>("SetSpriteViewCom");
    Kind<LineGlowViewCom>("LineGlowViewCom");
    Kind<SetViewOrderCom>("SetViewOrderCom");
    Kind<ShowMeshOrder>("ShowMeshOrder");
    Kind<OrderFixedCom>("OrderFixedCom");
    Kind<PicnicBlanketMapViewCom>("PicnicBlanketMapViewCom");
    Kind<TipLineViewCom>("TipLineViewCom");
    Kind<LightBoxViewCom>("LightBoxViewCom");
    Kind<WindMillCollectViewCom>("WindMillCollectViewCom");
    Kind<MagnetViewCom>("MagnetViewCom");
    Kind<LevelViewCom>("LevelViewCom");
    Kind<ShootingBoxItemCom>("ShootingBoxItemCom");
    Kind<ToyBoxItemCom>("ToyBoxItemCom");
    Kind<StreetLampCom>("StreetLampCom");
    Kind<PortalViewCom>("PortalViewCom");
    Kind<TokenDoubleTipCom>("TokenDoubleTipCom");
    Kind<WinningToolRewardViewCom>("WinningToolRewardViewCom");
    Kind<WinningToolRewardIconViewCom>("WinningToolRewardIconViewCom");
    Kind<ShaderEditor>("ShaderEditor");
    Kind<ShaderTimeOffsetEditor>("ShaderTimeOffsetEditor");
    Kind<ProgressTextCom>("ProgressTextCom");
    Kind<ConveyorViewCom>("ConveyorViewCom");
    Kind<JamGrowAniViewCom>("JamGrowAniViewCom");
    Kind<RichJamGrowAniViewCom>("RichJamGrowAniViewCom");
    Kind<JamGrowCornerViewCom>("JamGrowCornerViewCom");
    Kind<JamGrowViewCom>("JamGrowViewCom");
    // To add a kind, include the header that defines the class, add one line to this function, and
    // register the values templates may set on it through RegisterViewComFields, under the same
    // string.
    Kind<GuidComponent>("GuidComponent");
}

}  // namespace Core
