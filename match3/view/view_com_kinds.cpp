#include "match3/view/view_com_kinds.h"

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/skeleton_animation.h"
#include "match3/view/all_dir_rotation_view_com.h"
#include "match3/view/around_view_four_corner_com.h"
#include "match3/view/builder_view_com.h"
#include "match3/view/change_level_node_view_com.h"
#include "match3/view/color_item_view_com.h"
#include "match3/view/colors_view_manager_com.h"
#include "match3/view/cropper_item_view_com.h"
#include "match3/view/dir_line_view_com.h"
#include "match3/view/distribution_box_view_com.h"
#include "match3/view/glow_view_com.h"
#include "match3/view/hidden_board_view_com.h"
#include "match3/view/iron_chain_view_com.h"
#include "match3/view/jam_view_com.h"
#include "match3/view/lamp_view_com.h"
#include "match3/view/level_view_com.h"
#include "match3/view/machine_tool_view_com.h"
#include "match3/view/mesh_renderer_alpha_support.h"
#include "match3/view/opacity_support_com.h"
#include "match3/view/sprite_view_com.h"
#include "match3/view/target_info_com.h"
#include "match3/view/water_item_view_com.h"
#include "match3/view/wind_mill_view_com.h"

// Level entries of the level-change components: {"level": n, "nodes": [paths]}
// and {"key": n, "sprite": name}.
template <>
struct engine::field_detail::Codec<Core::levelNodesStruct> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N& nodes, const S& sprites) {
        if (!v.is_object() || !v.contains("level") || !v.contains("nodes")) Fail("not {\"level\", \"nodes\"}");
        Codec<int32_t>::check(v["level"], nodes, sprites);
        Codec<std::vector<GameObject*>>::check(v["nodes"], nodes, sprites);
    }
    static Core::levelNodesStruct read(const nlohmann::json& v, const FieldContext& ctx) {
        return {v["level"].get<int32_t>(), Codec<std::vector<GameObject*>>::read(v["nodes"], ctx)};
    }
    static Core::levelNodesStruct copy(const Core::levelNodesStruct& v, const FieldContext& ctx) {
        return {v.level, Codec<std::vector<GameObject*>>::copy(v.nodes, ctx)};
    }
};

template <>
struct engine::field_detail::Codec<Core::LevelSpriteDic> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N& nodes, const S& sprites) {
        if (!v.is_object() || !v.contains("key") || !v.contains("sprite")) Fail("not {\"key\", \"sprite\"}");
        Codec<int32_t>::check(v["key"], nodes, sprites);
        Codec<SpriteRef>::check(v["sprite"], nodes, sprites);
    }
    static Core::LevelSpriteDic read(const nlohmann::json& v, const FieldContext& ctx) {
        return {v["key"].get<int32_t>(), Codec<SpriteRef>::read(v["sprite"], ctx)};
    }
    static Core::LevelSpriteDic copy(const Core::LevelSpriteDic& v, const FieldContext&) { return v; }
};

namespace Core {

namespace {

template <class T, class M>
void Field(const char* kind, const char* name, M T::*member) {
    engine::ComponentFields::Add(kind, name, member);
}

// The values content sets on the components' templates: sprites, the nodes
// and renderers they drive, and the layouts they pick from.
void RegisterViewComFields() {
    Field("SpriteRenderer", "sprite", &engine::SpriteRenderer::sprite);
    Field("SpriteViewCom", "sprites", &SpriteViewCom::sprites);
    {
        const char* k = "HiddenBoardViewCom";
        Field(k, "left", &HiddenBoardViewCom::left);
        Field(k, "right", &HiddenBoardViewCom::right);
        Field(k, "top", &HiddenBoardViewCom::top);
        Field(k, "bottom", &HiddenBoardViewCom::bottom);
        Field(k, "left1", &HiddenBoardViewCom::left1);
        Field(k, "right1", &HiddenBoardViewCom::right1);
        Field(k, "top1", &HiddenBoardViewCom::top1);
        Field(k, "bottom1", &HiddenBoardViewCom::bottom1);
        Field(k, "leftTopCorner", &HiddenBoardViewCom::leftTopCorner);
        Field(k, "rightTopCorner", &HiddenBoardViewCom::rightTopCorner);
        Field(k, "leftBottomCorner", &HiddenBoardViewCom::leftBottomCorner);
        Field(k, "rightBottomCorner", &HiddenBoardViewCom::rightBottomCorner);
    }
    Field("InitSpriteCom", "spriteGo", &InitSpriteCom::spriteGo);
    Field("InitSpriteCom", "initSprite", &InitSpriteCom::initSprite);
    {
        const char* k = "BombBoxViewViewCom";
        Field(k, "spriteRendererH1", &BombBoxViewViewCom::spriteRendererH1);
        Field(k, "spriteRendererV1", &BombBoxViewViewCom::spriteRendererV1);
        Field(k, "spriteRendererH2", &BombBoxViewViewCom::spriteRendererH2);
        Field(k, "spriteRendererV2", &BombBoxViewViewCom::spriteRendererV2);
        Field(k, "effectSprites", &BombBoxViewViewCom::effectSprites);
    }
    {
        const char* k = "GlowViewCom";
        Field(k, "glowSprite", &GlowViewCom::glowSprite);
        Field(k, "glowSpriteRender", &GlowViewCom::glowSpriteRender);
        Field(k, "swapTipSprite", &GlowViewCom::swapTipSprite);
        Field(k, "swapTipSpriteRender", &GlowViewCom::swapTipSpriteRender);
        Field(k, "glowSpriteImg", &GlowViewCom::glowSpriteImg);
        Field(k, "swapTipSpriteImg", &GlowViewCom::swapTipSpriteImg);
    }
    Field("ColorsViewManagerCom", "colorsManager", &ColorsViewManagerCom::colorsManager);
    Field("ColorsViewSlotCom", "slots", &ColorsViewSlotCom::slots);
    Field("FridgeItemViewCom", "sprites", &FridgeItemViewCom::sprites);
    Field("WindMillViewCom", "windMillGO", &WindMillViewCom::windMillGO);
    Field("WindMillViewCom", "windMillBorderGO", &WindMillViewCom::windMillBorderGO);
    {
        const char* k = "CropperItemViewCom";
        Field(k, "water", &CropperItemViewCom::water);
        Field(k, "cropperBody", &CropperItemViewCom::cropperBody);
        Field(k, "progress", &CropperItemViewCom::progress);
        Field(k, "progress_units", &CropperItemViewCom::progress_units);
        Field(k, "numSp", &CropperItemViewCom::numSp);
    }
    {
        const char* k = "PowerLinkLightingCom";
        Field(k, "topLighting", &PowerLinkLightingCom::topLighting);
        Field(k, "bottomLighting", &PowerLinkLightingCom::bottomLighting);
        Field(k, "leftLighting", &PowerLinkLightingCom::leftLighting);
        Field(k, "rightLighting", &PowerLinkLightingCom::rightLighting);
    }
    {
        const char* k = "BallonRopeViewCom";
        Field(k, "gameLeftLine", &BallonRopeViewCom::gameLeftLine);
        Field(k, "gameRightLine", &BallonRopeViewCom::gameRightLine);
        Field(k, "gameTopLine", &BallonRopeViewCom::gameTopLine);
        Field(k, "gameBottomLine", &BallonRopeViewCom::gameBottomLine);
    }
    Field("ChangeLevelNodeViewCom", "levelNodesList", &ChangeLevelNodeViewCom::levelNodesList);
    Field("ChangeLevelSpriteViewCom", "changeNode", &ChangeLevelSpriteViewCom::changeNode);
    Field("ChangeLevelSpriteViewCom", "spriteList", &ChangeLevelSpriteViewCom::spriteList);
    {
        const char* k = "CandleSplitInitViewCom";
        Field(k, "show", &CandleSplitInitViewCom::show);
        Field(k, "hide", &CandleSplitInitViewCom::hide);
        Field(k, "spH", &CandleSplitInitViewCom::spH);
        Field(k, "spV", &CandleSplitInitViewCom::spV);
    }
    {
        const char* k = "TargetInfoCom";
        Field(k, "numGo1", &TargetInfoCom::numGo1);
        Field(k, "numGo2", &TargetInfoCom::numGo2);
        Field(k, "numGo3", &TargetInfoCom::numGo3);
        Field(k, "targetSpriteGo", &TargetInfoCom::targetSpriteGo);
        Field(k, "targetNumSpriteList", &TargetInfoCom::targetNumSpriteList);
        Field(k, "effectTargetSprite", &TargetInfoCom::effectTargetSprite);
    }
    Field("WaterProgressCom", "renderer", &WaterProgressCom::renderer);
    {
        const char* k = "ConveyorDirViewCom";
        Field(k, "target", &ConveyorDirViewCom::target);
        Field(k, "rotate", &ConveyorDirViewCom::rotate);
        Field(k, "normal", &ConveyorDirViewCom::normal);
        Field(k, "start_normal", &ConveyorDirViewCom::start_normal);
    }
    {
        const char* k = "BombWallViewCom";
        Field(k, "gameLeftNormal", &BombWallViewCom::gameLeftNormal);
        Field(k, "gameLeftTopHalf", &BombWallViewCom::gameLeftTopHalf);
        Field(k, "gameRightTopHalf", &BombWallViewCom::gameRightTopHalf);
        Field(k, "gameTopRightHalf", &BombWallViewCom::gameTopRightHalf);
        Field(k, "gameBottomLeftHalf", &BombWallViewCom::gameBottomLeftHalf);
        Field(k, "gameOutSideLeftTopCorner", &BombWallViewCom::gameOutSideLeftTopCorner);
        Field(k, "gameOutSideRightTopCorner", &BombWallViewCom::gameOutSideRightTopCorner);
        Field(k, "gameOutSideLeftBottomCorner", &BombWallViewCom::gameOutSideLeftBottomCorner);
        Field(k, "gameOutSideRightBottomCorner", &BombWallViewCom::gameOutSideRightBottomCorner);
        Field(k, "gameInsideLeftTopCorner", &BombWallViewCom::gameInsideLeftTopCorner);
        Field(k, "gameInsideRightTopCorner", &BombWallViewCom::gameInsideRightTopCorner);
        Field(k, "gameInsideLeftBottomCorner", &BombWallViewCom::gameInsideLeftBottomCorner);
        Field(k, "gameInsideRightBottomCorner", &BombWallViewCom::gameInsideRightBottomCorner);
        Field(k, "gameHole1", &BombWallViewCom::gameHole1);
        Field(k, "gameHole2", &BombWallViewCom::gameHole2);
        Field(k, "gameHole3", &BombWallViewCom::gameHole3);
        Field(k, "gameHole4", &BombWallViewCom::gameHole4);
    }
}

}  // namespace

void RegisterViewComKinds() {
    static const bool fields = (RegisterViewComFields(), true);
    (void)fields;
    engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
    engine::ComponentRegistry::Register<SpriteViewCom>("SpriteViewCom");
    engine::ComponentRegistry::Register<ColorsViewSlotCom>("ColorsViewSlotCom");
    engine::ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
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
}

}  // namespace Core
