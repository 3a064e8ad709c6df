/*
 * Makes the home scene's component kinds known to the engine by name, together with the fields a
 * stored template may set on them. Most fields are bound by a member pointer, while two list
 * fields of VirtualWorld get their own check, apply and copy functions. Check reports bad JSON by
 * throwing, and apply then reads the same JSON without testing its shape again, so a value has to
 * pass check before it reaches apply. Registration runs once per process, however often it is
 * asked for.
 */
#include "storyworld/world/home_scene_kinds.h"

#include <stdexcept>

#include "content/modules/dlc_status_button.h"
#include "engine/camera.h"
#include "engine/canvas.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/json_read.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"
#include "storyworld/camera/base_camera_controller.h"
#include "storyworld/camera/home_object_transform_helper.h"
#include "storyworld/camera/touch_mask_control.h"
#include "storyworld/scene/home_tool_components.h"
#include "storyworld/cover/npc_sao_shadow.h"
#include "storyworld/home_shell/overlap2d.h"
#include "storyworld/home_shell/terrain_test_views.h"
#include "storyworld/home_shell/throw_dice_logic.h"
#include "storyworld/navigation/canvas_group_fade.h"
#include "storyworld/world/cloud_mask.h"
#include "storyworld/world/cloud_setting.h"
#include "storyworld/world/navigation_arrow.h"
#include "storyworld/world/virtual_world.h"

namespace storyworld {

namespace {

using nlohmann::json;
// Throwing stops a check at the first fault, so a list with several bad entries still gives one
// message.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// The length has to match exactly: with n = 3, [1, 2] is refused, and so is a list of three that
// holds a string.
bool IsNumbers(const json& v, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (const json& e : v)
        if (!engine::JsonNumber<float>(e)) return false;
    return true;
}

// A missing key passes, and so does an empty list. A key that is present but null fails, because
// null is not an array.
void CheckPolygon(const json& v, const char* key) {
    if (!v.contains(key)) return;
    const json& p = v[key];
    if (!p.is_array()) Fail(std::string(key) + " not a list");
    for (const json& point : p)
        if (!IsNumbers(point, 2)) Fail(std::string(key) + ": a point is not 2 numbers");
}

// Indexes p[0] and p[1] without a test, relying on CheckPolygon having passed. The points keep
// their order and get z = 0, so [50, -50] becomes {50, -50, 0}; a missing key gives an empty list.
std::vector<engine::Vector3> Polygon(const json& v, const char* key) {
    std::vector<engine::Vector3> out;
    if (v.contains(key))
        for (const json& p : v[key]) out.push_back({p[0].get<float>(), p[1].get<float>(), 0});
    return out;
}

// One configuration: {"worldId", "position" [x, y, z], "vertices" and
// "uiVertices" ([x, y] each), "hasTask"}.
void CheckConfigs(const json& v) {
    // An empty list is accepted and leaves the switcher with no worlds. Ids are not compared with
    // each other, so a repeated worldId passes too.
    if (!v.is_array()) Fail("not a list");
    for (size_t i = 0; i < v.size(); ++i) {
        const json& c = v[i];
        // The zero-based index leads each message about an entry: a short position in the second
        // entry reads "[1] position not 3 numbers".
        const std::string at = "[" + std::to_string(i) + "] ";
        // The order of these tests matters. value() throws a library error of its own on anything
        // but an object, so is_object comes first. The null default makes a missing worldId fail
        // is_number_integer, and c["worldId"] on a const object may only be used once the key is
        // known to exist. A value written as 2.0 is a float in JSON terms and is refused.
        if (!c.is_object() || !c.value("worldId", json()).is_number_integer() || !engine::JsonNumber<int32_t>(c["worldId"]))
            Fail(at + "without a whole worldId");
        if (c.contains("position") && !IsNumbers(c["position"], 3)) Fail(at + "position not 3 numbers");
        if (c.contains("hasTask") && !c["hasTask"].is_boolean()) Fail(at + "hasTask not a flag");
        // CheckPolygon knows the key but not the entry, so its message is caught and thrown again
        // with the index in front: "vertices not a list" becomes "[0] vertices not a list".
        try {
            CheckPolygon(c, "vertices");
            CheckPolygon(c, "uiVertices");
        } catch (const std::runtime_error& e) {
            Fail(at + e.what());
        }
    }
}

// Expects JSON that CheckConfigs has accepted. Entries keep the order of the list, and optional
// keys that are absent leave the configuration's defaults.
std::vector<VirtualWorldConfig> ReadConfigs(const json& v) {
    std::vector<VirtualWorldConfig> out;
    for (const json& c : v) {
        VirtualWorldConfig config;
        config.worldId = c["worldId"].get<int32_t>();
        if (c.contains("position"))
            config.worldPosition = {c["position"][0].get<float>(), c["position"][1].get<float>(), c["position"][2].get<float>()};
        // Called even when both keys are absent; it then receives two empty lists.
        config.SetVertices(Polygon(c, "vertices"), Polygon(c, "uiVertices"));
        // value() would throw on a hasTask of another type, which CheckConfigs has already ruled
        // out; a missing key reads as false.
        config.hasTask = c.value("hasTask", false);
        out.push_back(std::move(config));
    }
    return out;
}

// Each field here is three functions: check looks at the JSON alone, apply writes it into a
// component, and copy carries the value from one component to another when an object is cloned.
void RegisterSwitcherFields() {
    engine::ComponentField configs;
    configs.check = [](const json& v, const auto&, const auto&) { CheckConfigs(v); };
    // Replaces the whole list, so applying twice does not add worlds twice. A component that is
    // not a VirtualWorld is left alone.
    configs.apply = [](engine::Component& c, const json& v, const engine::FieldContext&) {
        if (auto* w = dynamic_cast<VirtualWorld*>(&c)) w->_worldConfigs = ReadConfigs(v);
    };
    configs.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
        auto* f = dynamic_cast<const VirtualWorld*>(&from);
        auto* t = dynamic_cast<VirtualWorld*>(&to);
        if (f && t) t->_worldConfigs = f->_worldConfigs;
    };
    engine::ComponentFields::Register("VirtualWorld", "_worldConfigs", std::move(configs));

    // The worlds that can go under clouds, by id (each bound to its sub-world of "CloudRoot").
    engine::ComponentField clouds;
    // Unlike a bad configuration, a bad id is reported by its text and not by its index. An empty
    // list is valid.
    clouds.check = [](const json& v, const auto&, const auto&) {
        if (!v.is_array()) Fail("not a list");
        for (const json& e : v)
            if (!e.is_number_integer() || !engine::JsonNumber<int32_t>(e))
                Fail("a world id is not a whole number: " + engine::JsonValueText(e));
    };
    clouds.apply = [](engine::Component& c, const json& v, const engine::FieldContext&) {
        if (auto* w = dynamic_cast<VirtualWorld*>(&c)) {
            // Without the clear, a second apply would append to the entries already there.
            w->cloudSetting.cloudSubWorlds.clear();
            for (const json& e : v) w->cloudSetting.cloudSubWorlds.emplace_back(e.get<int32_t>());
        }
    };
    // Builds new entries from the ids and does not copy the entries themselves, so nothing else a
    // CloudSubWorld holds passes to the clone. The two components have to be different objects,
    // since the clear would otherwise empty the list about to be read.
    clouds.copy = [](const engine::Component& from, engine::Component& to, const engine::FieldContext&) {
        auto* f = dynamic_cast<const VirtualWorld*>(&from);
        auto* t = dynamic_cast<VirtualWorld*>(&to);
        if (!f || !t) return;
        t->cloudSetting.cloudSubWorlds.clear();
        for (const CloudSubWorld& e : f->cloudSetting.cloudSubWorlds) t->cloudSetting.cloudSubWorlds.emplace_back(e.SceneWorldId);
    };
    // The list lives inside cloudSetting, but a template writes it directly under "VirtualWorld",
    // beside "_worldConfigs".
    engine::ComponentFields::Register("VirtualWorld", "cloudSubWorlds", std::move(clouds));
    engine::ComponentFields::Add("VirtualWorld", "needDataCollect", &VirtualWorld::needDataCollect);
}

}  // namespace

void RegisterHomeSceneKinds() {
    // The initializer of a local static runs on the first call only, and C++ makes other threads
    // wait for it, so later calls cost a check and register nothing again.
    static const bool done = [] {
        using engine::ComponentFields;
        using engine::ComponentRegistry;
        // The string is the name a template lists under "components"; the same string has to be
        // used for the kind's fields below.
        ComponentRegistry::Register<engine::Camera>("Camera");
        ComponentFields::Add("Camera", "orthographicSize", &engine::Camera::orthographicSize);
        ComponentFields::Add("Camera", "nearClipPlane", &engine::Camera::nearClipPlane);
        ComponentRegistry::Register<BaseCameraController>("BaseCameraController");
        ComponentFields::Add("BaseCameraController", "DefaultSize", &BaseCameraController::DefaultSize);
        ComponentFields::Add("BaseCameraController", "leftBottom", &BaseCameraController::leftBottom);
        ComponentFields::Add("BaseCameraController", "rightTop", &BaseCameraController::rightTop);
        ComponentRegistry::Register<VirtualWorld>("VirtualWorld");
        // Covers the fields that need more than a member pointer, plus needDataCollect.
        RegisterSwitcherFields();
        ComponentRegistry::Register<SubWorld>("SubWorld");
        ComponentFields::Add("SubWorld", "GirdSize", &SubWorld::GirdSize);
        ComponentFields::Add("SubWorld", "TileSize", &SubWorld::TileSize);
        // The cloud over the worlds not opened yet (a mesh with its mask) and its mask camera.
        ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
        ComponentRegistry::Register<CloudMask>("CloudMask");
        ComponentRegistry::Register<CloudFadeController>("CloudFadeController");
        ComponentRegistry::Register<CloudMaskCamera>("CloudMaskCamera");
        // The scene's fading pieces (a canvas group fades as one) and the characters' shadows.
        ComponentRegistry::Register<engine::CanvasGroup>("CanvasGroup");
        ComponentRegistry::Register<CanvasGroupFade>("CanvasGroupFade");
        ComponentFields::Add("CanvasGroupFade", "delay", &CanvasGroupFade::delay);
        ComponentFields::Add("CanvasGroupFade", "duration", &CanvasGroupFade::duration);
        ComponentFields::Add("CanvasGroupFade", "start", &CanvasGroupFade::start);
        ComponentFields::Add("CanvasGroupFade", "end", &CanvasGroupFade::end);
        ComponentRegistry::Register<ImageFade>("ImageFade");
        ComponentFields::Add("ImageFade", "delay", &ImageFade::delay);
        ComponentFields::Add("ImageFade", "duration", &ImageFade::duration);
        ComponentFields::Add("ImageFade", "start", &ImageFade::start);
        ComponentFields::Add("ImageFade", "end", &ImageFade::end);
        ComponentRegistry::Register<TextFade>("TextFade");
        ComponentFields::Add("TextFade", "duration", &TextFade::duration);
        ComponentFields::Add("TextFade", "delay", &TextFade::delay);
        ComponentFields::Add("TextFade", "start", &TextFade::start);
        ComponentFields::Add("TextFade", "end", &TextFade::end);
        ComponentFields::Add("TextFade", "endAlpha", &TextFade::endAlpha);
        RegisterNpcSAOShadowKind();
        // The top mask that keeps a second finger off the controls, and the
        // home view's objects turned to the camera with an editable yaw.
        ComponentRegistry::Register<engine::Image>("Image");
        ComponentFields::Add("Image", "raycastTarget", &engine::Image::raycastTarget);
        ComponentRegistry::Register<TouchMaskControl>("TouchMaskControl");
        ComponentRegistry::Register<HomeObjectTransformHelper>("HomeObjectTransformHelper");
        ComponentFields::Add("HomeObjectTransformHelper", "rotateY", &HomeObjectTransformHelper::rotateY);
        // The scene's objects carry the home tools' components too.
        RegisterHomeToolComponentKinds();
        // The HUD's area status buttons and the text of their progress.
        AssetBundleMgr::RegisterDlcStatusButtonKinds();
        ComponentRegistry::Register<engine::Text>("Text");
        // The arrows back to the worlds while the HUD is hidden, a camera
        // following another's size, and the editing markers of the polygons.
        ComponentRegistry::Register<engine::Canvas>("Canvas");
        ComponentRegistry::Register<NavigationArrow>("NavigationArrow");
        ComponentFields::Add("NavigationArrow", "SceneWorldId", &NavigationArrow::SceneWorldId);
        ComponentFields::Add("NavigationArrow", "SubId", &NavigationArrow::SubId);
        // Root, ArrowAnim and BgTrf refer to other parts of the tree. A template gives such a
        // reference as a path below its root object, for example "Arrow2/Anim/Bg" for BgTrf.
        ComponentFields::Add("NavigationArrow", "Root", &NavigationArrow::Root);
        ComponentFields::Add("NavigationArrow", "ArrowAnim", &NavigationArrow::ArrowAnim);
        ComponentFields::Add("NavigationArrow", "BgTrf", &NavigationArrow::BgTrf);
        ComponentFields::Add("NavigationArrow", "ArrowWidthHalf", &NavigationArrow::ArrowWidthHalf);
        ComponentRegistry::Register<SyncCameraAttribute>("SyncCameraAttribute");
        // Also a path: "Main" finds the Camera on the root's child of that name.
        ComponentFields::Add("SyncCameraAttribute", "target", &SyncCameraAttribute::target);
        ComponentFields::Add("SyncCameraAttribute", "enableSyncOrthographicSize", &SyncCameraAttribute::enableSyncOrthographicSize);
        // The new home's board game: the dice throw, its dice and button.
        RegisterDiceKinds();
        // The edit mode's sub-bounds and the terrain's test views.
        RegisterIsoSubBoundsKind();
        RegisterTerrainTestViewKinds();
        ComponentRegistry::Register<VirtualWorldRangeCom>("VirtualWorldRangeCom");
        // The numbers fix the corner order: verticeGo1 becomes the first of GetVertices and
        // uiVerticeGo4 the last of GetUiVertices.
        ComponentFields::Add("VirtualWorldRangeCom", "verticeGo1", &VirtualWorldRangeCom::verticeGo1);
        ComponentFields::Add("VirtualWorldRangeCom", "verticeGo2", &VirtualWorldRangeCom::verticeGo2);
        ComponentFields::Add("VirtualWorldRangeCom", "verticeGo3", &VirtualWorldRangeCom::verticeGo3);
        ComponentFields::Add("VirtualWorldRangeCom", "verticeGo4", &VirtualWorldRangeCom::verticeGo4);
        ComponentFields::Add("VirtualWorldRangeCom", "uiVerticeGo1", &VirtualWorldRangeCom::uiVerticeGo1);
        ComponentFields::Add("VirtualWorldRangeCom", "uiVerticeGo2", &VirtualWorldRangeCom::uiVerticeGo2);
        ComponentFields::Add("VirtualWorldRangeCom", "uiVerticeGo3", &VirtualWorldRangeCom::uiVerticeGo3);
        ComponentFields::Add("VirtualWorldRangeCom", "uiVerticeGo4", &VirtualWorldRangeCom::uiVerticeGo4);
        // The value itself is unused; it only gives the static something to hold.
        return true;
    }();
    (void)done;
}

}  // namespace storyworld
