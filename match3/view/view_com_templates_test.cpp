// The view components the sample item views do not place: each loads from a
// template naming it with every field its kind registers, through the strict
// loader, and the object the fields name is the one the component holds.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/object_tree.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "match3/view/all_dir_rotation_view_com.h"
#include "match3/view/distribution_box_view_com.h"
#include "match3/view/glow_view_com.h"
#include "match3/view/iron_chain_view_com.h"
#include "match3/view/jam_view_com.h"
#include "match3/view/lamp_view_com.h"
#include "match3/view/machine_tool_view_com.h"
#include "match3/view/view_com_kinds.h"

namespace Core {
namespace {
namespace view_com_templates_test {

using json = nlohmann::json;

// A value of the field's form: a node or sprite named "n", a list of them, a
// number, a flag or a vector, the first the field's own check takes.
json ValueFor(const engine::ComponentField& field) {
    const std::function<bool(std::string_view)> nodes = [](std::string_view p) { return p == "n"; };
    const std::function<bool(std::string_view)> sprites;
    std::vector<json> candidates = {"n", 2, 0.5, true, json::array({json::array({0, 1})})};
    // Lists, and arrays of a fixed length: of names, numbers, lists of names.
    for (size_t n = 1; n <= 16; ++n)
        for (const json& e : {json("n"), json(2), json(0.5), json::array({"n"})}) candidates.push_back(json(std::vector<json>(n, e)));
    candidates.push_back(json::array());
    for (const json& c : candidates) {
        try {
            field.check(c, nodes, sprites);
            return c;
        } catch (const std::exception&) {
        }
    }
    return nullptr;
}

// What a field may name on the node: its renderer, animators and effects.
const json kHeld = json::array({"SpriteRenderer", "Animator", "Animation", "ParticleSystem", "SkeletonAnimation"});

TEST(ViewComTemplates, EveryKindTheSampleContentLacksLoadsStrictlyWithEveryField) {
    ASSERT_TRUE(engine::TemplateNames::Strict());
    RegisterViewComKinds();
    engine::TreeSprites::Install([](std::string_view n) { return std::make_shared<const engine::Sprite>(std::string(n)); });
    struct Row {
        const char* kind;
        // The node the first named field holds (by the kind's own member), null when the
        // kind holds no single node to read back.
        std::function<engine::GameObject*(engine::Component&)> held;
        // Values given where the field is a record of the kind's own.
        json given = json::object();
    } rows[] = {
        {"CatLineViewCom", [](engine::Component& c) { return static_cast<CatLineViewCom&>(c).lineGo; }},
        {"ColorGlowViewCom", nullptr},
        {"ColorSelectedGlowViewCom", nullptr},
        {"SetEffColorTint", nullptr},
        {"CloudItemViewCom", nullptr},
        {"RopeWallCon", nullptr},
        {"BuilderViewCom", nullptr},
        {"AniFixedRateCom", nullptr},
        {"SetMeshRenderSortingOrderCom", nullptr},
        {"BubbleItemCom", nullptr},
        {"ChangeFontViewCom", nullptr},
        {"RichJamViewCom", [](engine::Component& c) { return static_cast<RichJamViewCom&>(c).gameLeftNormal; }},
        {"FiveItemViewCom", nullptr},
        {"FiveAnimController", nullptr},
        {"IceBulletViewCom",
         [](engine::Component& c) { return static_cast<IceBulletViewCom&>(c).iceBulletObject; }},
        {"EffectIceBulletViewCom", nullptr},
        {"DigViewCom", nullptr},
        {"DynamicLevelItemCom", nullptr},
        {"HasLevelItemCom", nullptr},
        {"HasLevelActiveByGroupCom",
         [](engine::Component& c) { return static_cast<HasLevelActiveByGroupCom&>(c).groups.at(0).gameObjects.at(0); },
         {{"allControl", {{"gameObjects", {"n"}}}}, {"groups", json::array({{{"gameObjects", {"n"}}}})}}},
        {"DistributionBoxSpeedCom", nullptr},
        {"SetSpriteViewCom", nullptr},
        {"LineGlowViewCom", nullptr},
        {"PicnicBlanketMapViewCom", nullptr},
        {"TipLineViewCom", nullptr},
        {"LightBoxViewCom",
         [](engine::Component& c) { return static_cast<LightBoxViewCom&>(c).LightBoxGo; }},
        {"MagnetViewCom", [](engine::Component& c) { return static_cast<MagnetViewCom&>(c).effect; }},
        // Kinds no sample item view carries either.
        {"BallonRopeViewCom", nullptr},
        {"BoosterMachineViewCom", nullptr},
        {"CandleSplitInitViewCom", nullptr},
        {"ChangeLevelNodeViewCom", nullptr},
        {"ChangeLevelSpriteViewCom", nullptr},
        {"ColorBottleSplitCom", nullptr},
        {"ConveyorViewCom", nullptr},
        {"GlowViewCom", nullptr},
        {"GuidComponent", nullptr},
        {"JamGrowCornerViewCom", nullptr},
        {"JamGrowViewCom", nullptr},
        {"LevelViewCom", nullptr},
        {"MyOutline", nullptr},
        {"PortalViewCom", nullptr},
        {"ProgressTextCom", nullptr},
        {"ShaderEditor", nullptr},
        {"ShootingBoxItemCom", nullptr},
        {"ShowMeshOrder", nullptr},
        {"StreetLampCom", nullptr},
        {"SuperFiveLightningShapeViewCom", nullptr},
        {"TokenDoubleTipCom", nullptr},
        {"ToyBoxItemCom", nullptr},
        {"WinningToolRewardIconViewCom", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        ASSERT_TRUE(engine::ComponentRegistry::Has(row.kind));
        json fields = row.given;
        for (const auto& [name, field] : engine::ComponentFields::Of(row.kind)) {
            if (fields.contains(name)) continue;
            const json value = ValueFor(field);
            ASSERT_FALSE(value.is_null()) << "no value of its form for " << name;
            fields[name] = value;
        }
        const json tree = {{"name", "View"},
                           {"components", json::array({row.kind})},
                           {"children", json::array({json{{"name", "n"}, {"components", kHeld}}})},
                           {"fields", json{{row.kind, fields}}}};
        ASSERT_NO_THROW(engine::CheckObjectTree(tree));
        json checked = tree;
        std::vector<std::string> errors;
        engine::CheckTreeFields(checked, nullptr, errors);
        EXPECT_EQ(errors, std::vector<std::string>{});
        engine::GameObject* view = engine::BuildObjectTree(tree, nullptr);
        ASSERT_NE(view, nullptr);
        engine::Component* com = nullptr;
        for (engine::Component* c : view->GetAllComponents())
            if (engine::ComponentRegistry::KindOf(*c) == row.kind) com = c;
        ASSERT_NE(com, nullptr);
        if (row.held) {
            EXPECT_EQ(row.held(*com), view->transform()->Find("n")->gameObject());
        }
        engine::Object::DestroyImmediate(view);
    }
    engine::TreeSprites::Install(nullptr);
}

}  // namespace view_com_templates_test
}  // namespace
}  // namespace Core
