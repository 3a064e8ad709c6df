/*
 * Makes the guide components known to the engine by name, so that they can be built and filled
 * from data. Two tables are fed: ComponentFields gets the data fields of a kind, and
 * ComponentRegistry gets the kind itself. Both are keyed by the same kind name, so the strings in
 * the two functions must agree. The codec for corner sprites teaches the field system one more
 * value type, and has to stand before the code that first uses it.
 */
#include "match3/guide/guide_com_kinds.h"

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/ui_graphics.h"
#include "match3/guide/level/game_mask_tool.h"
#include "match3/guide/level/level_complete_text_fly.h"
#include "match3/guide/masks/game_guide.h"
#include "match3/guide/masks/game_level_cell_guide_mask.h"
#include "match3/guide/masks/guide_dialog_text_auto_adaptor.h"
#include "match3/guide/masks/guide_touch_filters.h"
#include "match3/guide/masks/ui_circle_mask.h"
#include "match3/guide/masks/ui_mesh.h"

// A corner sprite of the board masks: {"name": sprite name, "key": asset key}.
template <>
struct engine::field_detail::Codec<Core::GameLevelCellGuideMask::CornerSpritePair> {
    using Pair = Core::GameLevelCellGuideMask::CornerSpritePair;
    // Has to pass before read is called, since read looks up both keys without testing for them.
    template <class N, class S>
    static void check(const nlohmann::json& v, const N& nodes, const S& sprites) {
        // Asking for exactly two entries also refuses an object with an extra or misspelled key,
        // which would otherwise go unnoticed.
        if (!v.is_object() || !v.contains("name") || !v.contains("key") || v.size() != 2) Fail("not {\"name\", \"key\"}");
        Codec<std::string>::check(v["name"], nodes, sprites);
        Codec<std::string>::check(v["key"], nodes, sprites);
    }
    // The context is not needed: a pair is two plain strings, with no node or sprite to look up.
    static Pair read(const nlohmann::json& v, const FieldContext&) {
        return {v["name"].get<std::string>(), v["key"].get<std::string>()};
    }
    // A copied component gets its own pair by value, with no reference to translate.
    static Pair copy(const Pair& v, const FieldContext&) { return v; }
};

namespace Core {

namespace {


// A field of kind k under its member's name.
#define TESSILY_FIELD(T, m) engine::ComponentFields::AddOf<T>(k, #m, &T::m)

// The macro reads the local k, so k must be set before the fields of each kind. A forgotten
// assignment would file them under the kind before. The field's name is the member's spelling, so
// renaming a member also changes the name that data must use.
void RegisterFields() {
    const char* k = "MaskSpriteData";
    TESSILY_FIELD(MaskSpriteData, spritePairs);
    TESSILY_FIELD(MaskSpriteData, spriteMaterial);
    k = "GameLevelCellGuideMask";
    TESSILY_FIELD(GameLevelCellGuideMask, spritePairs);
    TESSILY_FIELD(GameLevelCellGuideMask, spriteMaterial);
    TESSILY_FIELD(GameLevelCellGuideMask, maskStencilObject);
    // The underscore is part of the field name, as the macro turns the member into text unchanged.
    TESSILY_FIELD(GameLevelCellGuideMask, _imageColor);
    TESSILY_FIELD(GameLevelCellGuideMask, _imageColorEmpty);
    k = "RenderGameLevelCellGuideMask";
    TESSILY_FIELD(RenderGameLevelCellGuideMask, guideMask);
    TESSILY_FIELD(RenderGameLevelCellGuideMask, v2);
    TESSILY_FIELD(RenderGameLevelCellGuideMask, width);
    TESSILY_FIELD(RenderGameLevelCellGuideMask, height);
    k = "UICircleMask";
    TESSILY_FIELD(UICircleMask, fillPercent);
    TESSILY_FIELD(UICircleMask, thickness);
    TESSILY_FIELD(UICircleMask, segments);
    k = "GrayBg";
    TESSILY_FIELD(GrayBg, _targetArea);
    k = "ShieldingRays";
    TESSILY_FIELD(ShieldingRays, targetArea);
    k = "GuideDialogTextAutoAdaptor";
    TESSILY_FIELD(GuideDialogTextAutoAdaptor, text);
    TESSILY_FIELD(GuideDialogTextAutoAdaptor, bg);
    TESSILY_FIELD(GuideDialogTextAutoAdaptor, parentRect);
    TESSILY_FIELD(GuideDialogTextAutoAdaptor, lines);
    TESSILY_FIELD(GuideDialogTextAutoAdaptor, textMinWidth);
    TESSILY_FIELD(GuideDialogTextAutoAdaptor, bgMinWidth);
    TESSILY_FIELD(GuideDialogTextAutoAdaptor, parentMinWidth);
    TESSILY_FIELD(GuideDialogTextAutoAdaptor, tryStep);
    k = "GameGuide";
    TESSILY_FIELD(GameGuide, minRow);
    TESSILY_FIELD(GameGuide, maxRow);
    TESSILY_FIELD(GameGuide, minCol);
    TESSILY_FIELD(GameGuide, maxCol);
    k = "LevelCompleteTextFlyTool";
    TESSILY_FIELD(LevelCompleteTextFlyTool, coinEffects);
    TESSILY_FIELD(LevelCompleteTextFlyTool, transitionDelay);
    TESSILY_FIELD(LevelCompleteTextFlyTool, interval);
    TESSILY_FIELD(LevelCompleteTextFlyTool, pathDelay);
    TESSILY_FIELD(LevelCompleteTextFlyTool, isAttach);
    // The controller is a kind of its own, apart from the tool above, and has a single field: its
    // list.
    k = "LevelCompleteTextFlyController";
    TESSILY_FIELD(LevelCompleteTextFlyController, levelCompleteTextFlyList);
}

#undef TESSILY_FIELD

}  // namespace

// Call this before components are created by these names.
void RegisterGuideComKinds() {
    // A static local is initialised once, so the fields are added on the first call and not again.
    // The comma expression serves to run a void function and still yield a value. The
    // registrations below have no such guard and run on every call.
    static const bool fields = (RegisterFields(), true);
    (void)fields;
    using engine::ComponentRegistry;
    // The screen parts the guide components stand on.
    ComponentRegistry::Register<engine::RectTransform>("RectTransform");
    // Image and Text are registered by name only; this code adds no fields for them.
    ComponentRegistry::Register<engine::Image>("Image");
    ComponentRegistry::Register<engine::Text>("Text");
    // From here on the names repeat the values of k in RegisterFields. A difference in spelling
    // would part a kind from its fields.
    ComponentRegistry::Register<MaskSpriteData>("MaskSpriteData");
    ComponentRegistry::Register<GameLevelCellGuideMask>("GameLevelCellGuideMask");
    ComponentRegistry::Register<RenderGameLevelCellGuideMask>("RenderGameLevelCellGuideMask");
    ComponentRegistry::Register<UICircleMask>("UICircleMask");
    // UIMesh has no entry in RegisterFields, so this code gives it no data fields.
    ComponentRegistry::Register<UIMesh>("UIMesh");
    ComponentRegistry::Register<GrayBg>("GrayBg");
    ComponentRegistry::Register<ShieldingRays>("ShieldingRays");
    ComponentRegistry::Register<GuideDialogTextAutoAdaptor>("GuideDialogTextAutoAdaptor");
    ComponentRegistry::Register<GameGuide>("GameGuide");
    // The tool and its controller are registered separately, so data can name either one.
    ComponentRegistry::Register<LevelCompleteTextFlyTool>("LevelCompleteTextFlyTool");
    ComponentRegistry::Register<LevelCompleteTextFlyController>("LevelCompleteTextFlyController");
}

}  // namespace Core
