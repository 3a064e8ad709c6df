/*
 * Turns a JSON scene description into a tree of engine objects: a root holding the sea, one object
 * per scene entry with its iso world, camera controller and scene behaviour, and a controller on
 * the root that ties the scenes together. Load parses and checks the whole description first, and
 * only then drops the scene it built before and builds the new one, so a refused description
 * leaves the old scene standing. ApplyTiles is a separate path that builds nothing and copies one
 * world's tile values onto an iso world the caller has. Both answer with an empty string on
 * success and otherwise with a message naming the file. The loader keeps plain pointers into the
 * tree and owns the click scenes its components refer to, which is why Destroy works in a fixed
 * order.
 */
#include "home/entry/home_scene_loader.h"

#include <nlohmann/json.hpp>

#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/object.h"
#include "engine/object_tree.h"
#include "home/edit/iso_world.h"
#include "home/features/func_obj_click_manager.h"
#include "home/features/scene_func_obj_click_scene.h"
#include "home/scene_world/camera_uv_offset.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/iso_scene_slots.h"
#include "home/scene_world/scene_kinds.h"
#include "home/scene_world/scene_room_behavior.h"
#include "home/scene_world/scene_world_behavior.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "runtime/core/singleton.h"

namespace home {

namespace {

// Overrides only what the scene gives: {"tileSize": 2, "tileRatio": "x"} sets the size to 2 and
// keeps the ratio the iso world had. Without an isoWorld object nothing is touched.
void PutTiles(const nlohmann::json& scene, IsoWorld& iso) {
    const auto t = scene.find("isoWorld");
    if (t == scene.end() || !t->is_object()) return;
    // A value that is no number leaves the iso world's own; a number no float
    // holds throws naming it.
    auto number = [&t](const char* key, float own) {
        const auto v = t->find(key);
        if (v == t->end() || !v->is_number()) return own;
        float f = 0;
        if (std::string why; !engine::JsonNumber(*v, f, why))
            throw engine::JsonValueError(std::string("isoWorld.") + key + ": " + why);
        return f;
    };
    // The values are set one by one, so when tileAngle throws, the size and ratio before it are
    // already in place.
    iso.SetTileSize(number("tileSize", iso.tileSize()));
    iso.SetTileRatio(number("tileRatio", iso.tileRatio()));
    iso.SetTileAngle(number("tileAngle", iso.tileAngle()));
    iso.SetTileHeight(number("tileHeight", iso.tileHeight()));
}

// The values the description sets, read as they will be: empty when each
// reads, else the first that does not, named.
std::string CheckValues(const nlohmann::json& d) {
    // The values read here are thrown away; what counts is whether a read throws. A new field that
    // Load reads belongs here too, or its failure would surface after the old scene is gone.
    try {
        engine::JsonAt<std::string>(d, "root", "");
        engine::JsonAt<int>(d, "mainCameraMask", -1);
        engine::JsonAt<int>(d, "subCameraMask", -1);
        for (const auto& s : d["scenes"]) {
            const std::string kind = engine::JsonAt<std::string>(s, "kind", "");
            if (kind != "main" && kind != "room") return "unknown scene kind \"" + kind + "\"";
            engine::JsonAt<std::string>(s, "name", "");
            engine::JsonAt<float>(s, "defaultOrthographicSize", 4.0f);
            engine::JsonAt<int>(s, "worldId", 0);
            // Takes the same numbers PutTiles will take and skips the same non-numbers. A tileSize
            // of 1e300, beyond a float's range, is thus refused here and not halfway through the
            // build.
            if (const auto t = s.find("isoWorld"); t != s.end() && t->is_object())
                for (const char* key : {"tileSize", "tileRatio", "tileAngle", "tileHeight"})
                    if (t->contains(key) && (*t)[key].is_number()) engine::JsonAt<float>(*t, key, 0.0f);
        }
    } catch (const nlohmann::json::exception& e) {
        return e.what();
    }
    return {};
}

// The sea: a name, or an object tree of the scene's own kinds, checked
// strictly (an unknown kind or a field that does not set is an error).
std::string CheckSea(nlohmann::json& sea) {
    if (sea.is_string()) return {};
    if (!sea.is_object()) return "the sea is neither a name nor an object";
    try {
        engine::CheckObjectTree(sea);
    } catch (const std::exception& e) {
        return std::string("the sea: ") + e.what();
    }
    std::vector<std::string> errors;
    engine::CheckTreeFields(sea, nullptr, errors);
    // Only the first error is passed on, though the check may collect several.
    return errors.empty() ? std::string() : "the sea: " + errors.front();
}

}  // namespace

std::string HomeSceneLoader::ApplyTiles(const std::string& assets, int32_t worldId, IsoWorld& iso) {
    const std::string file = assets + "/" + SceneFile;
    std::string text;
    if (!engine::FileReader::ReadAll(file, text)) return "cannot read the scene description " + file;
    nlohmann::json d;
    if (std::string why; !engine::ParseJson(text, d, why)) return file + ": not a scene description (not JSON: " + why + ")";
    if (!d.is_object() || !d.contains("scenes") || !d["scenes"].is_array()) return file + ": not a scene description";
    // The first scene with this id wins. The id must be written as a JSON integer: 3.0 does not
    // match 3, and an entry with no worldId is passed over, even when world 0 is asked for,
    // although Load reads such an entry as world 0.
    for (const auto& s : d["scenes"])
        if (s.is_object() && s.contains("worldId") && s["worldId"].is_number_integer() &&
            engine::JsonNumber<int32_t>(s["worldId"]) == worldId) {
            try {
                PutTiles(s, iso);
            } catch (const engine::JsonValueError& e) {
                return file + ": " + e.what();
            }
            return {};
        }
    return file + ": no scene of world " + std::to_string(worldId);
}

HomeSceneLoader::HomeSceneLoader() = default;
HomeSceneLoader::~HomeSceneLoader() { Destroy(); }

// Takes effect at the next Load; scenes already built keep the data manager they were given. The
// pointer is only kept, not owned.
void HomeSceneLoader::SetSource(std::string assets, INewHomeSystemDataManager* dataManager) {
    _assets = std::move(assets);
    _dataManager = dataManager;
}

std::string HomeSceneLoader::Load(const std::string& path) {
    const std::string file = _assets + "/" + path;
    std::string text;
    // A path with ".." anywhere in it is turned down before any read, with the same message as a
    // file that cannot be read.
    if (path.find("..") != std::string::npos || !engine::FileReader::ReadAll(file, text))
        return "cannot read the scene description " + file;
    nlohmann::json d;
    if (std::string why; !engine::ParseJson(text, d, why)) return file + ": not a scene description (not JSON: " + why + ")";
    if (!d.is_object() || !d.contains("scenes") || !d["scenes"].is_array()) return file + ": not a scene description";
    // An entry that is no object is reported just like an object without a kind, which reads as
    // "".
    for (const auto& s : d["scenes"])
        if (!s.is_object()) return file + ": unknown scene kind \"\"";
    if (const std::string error = CheckValues(d); !error.empty()) return file + ": " + error;
    // Comes before the sea is checked, since the check refuses component kinds that are not
    // registered.
    RegisterSceneComponentKinds();
    nlohmann::json sea = d.contains("sea") ? d["sea"] : nlohmann::json("Sea");
    if (const std::string error = CheckSea(sea); !error.empty()) return file + ": " + error;
    // The checks on the description end here; from this point the previous scene is gone.
    Destroy();
    root = engine::GameObject::Create(engine::JsonAt<std::string>(d, "root", "HomeScene"));
    // The root stays inactive until the end of the build, and each scene object is put under it
    // before getting its components, so they are not running while their fields are still being
    // filled.
    root->SetActive(false);
    if (sea.is_string()) {
        engine::GameObject::Create(sea.get<std::string>())->transform()->SetParent(root->transform());
    } else {
        engine::GameObject* seaObject = engine::BuildObjectTree(sea, root->transform());
        // What follows a camera and names none follows the home camera, which
        // belongs to the switcher, not to the scene.
        IIsoWorldSwitcher* switcher = CurrentIsoWorldSwitcher();
        // An offset that names its own camera keeps it. With no current switcher the others stay
        // without one.
        for (CameraUVOffset* offset : seaObject->GetComponentsInChildren<CameraUVOffset>(true))
            if (offset->trackCamera == nullptr && switcher != nullptr) offset->trackCamera = switcher->HomeCamera();
    }
    for (const auto& s : d["scenes"]) {
        const std::string kind = engine::JsonAt<std::string>(s, "kind", "");
        auto* go = engine::GameObject::Create(engine::JsonAt<std::string>(s, "name", kind));
        go->transform()->SetParent(root->transform());
        auto* iso = go->AddComponent<IsoWorld>();
        PutTiles(s, *iso);
        IsoCameraController* cam = kind == "main"
                                       ? static_cast<IsoCameraController*>(go->AddComponent<MainWorldIsoCameraController>())
                                       : go->AddComponent<IsoCameraController>();
        cam->defaultOrthographicSize = engine::JsonAt<float>(s, "defaultOrthographicSize", 4.0f);
        IsometricSceneBase* scene = nullptr;
        if (kind == "main")
            scene = main = go->AddComponent<SceneWorldBehavior>();
        else
            scene = room = go->AddComponent<SceneRoomBehavior>();
        scene->worldId = engine::JsonAt<int>(s, "worldId", 0);
        scene->CameraController = cam;
        scene->dataManager = _dataManager;
        // Taps reach the room's function buildings through its router; the
        // main world adds its own when it starts.
        if (kind != "main") {
            // The click manager gets a bare pointer, so the loader holds the object. Growing the
            // vector moves the owning pointers, not the click scenes, and the addresses already
            // handed out stay valid.
            _clickScenes.push_back(
                std::make_unique<SceneFuncObjClickScene>(*Global::Singleton::GetInstance<SceneWorldManager>(), scene));
            go->AddComponent<FuncObjClickManager>()->Init(_clickScenes.back().get());
        }
        names.push_back(go->name());
    }
    controller = root->AddComponent<SceneWorldController>();
    controller->MainWorld = main;
    controller->SubWorld = room;
    // The default of -1 has all bits set, so a description without masks leaves no layer out.
    controller->mainCameraMask = engine::JsonAt<int>(d, "mainCameraMask", -1);
    controller->subCameraMask = engine::JsonAt<int>(d, "subCameraMask", -1);
    root->SetActive(true);
    return {};
}

// The root goes first, and at once, because the click managers under it point at the click scenes
// freed last. The other pointers lead into the same tree and are cleared with it. With nothing
// loaded this does no harm, so both Load and the destructor call it freely.
void HomeSceneLoader::Destroy() {
    if (root != nullptr) engine::Object::DestroyImmediate(root);
    root = nullptr;
    main = nullptr;
    room = nullptr;
    controller = nullptr;
    names.clear();
    _clickScenes.clear();
}

}  // namespace home
