// The home scene's object templates, written from its scene description.
//   story_scene_tool templates <home_scene.json> <out-folder>
//     writes "HomeSceneQuor.prefab" (the home camera, the world switcher
//     with its worlds and cloud entries, and the HUD with a status button per
//     area of "statusButtons"), "CloudRoot.prefab" (one sub-world
//     per world that can be clouded, each with its cloud mesh) and
//     "VirtualWorldPublic.prefab" (the
//     shared world objects): each one object tree (engine/object_tree.h),
//     checked before it is written. One line per file on stdout.
//   story_scene_tool props <props.json> <out-folder>
//     writes each hand prop template of the description, keyed by its asset
//     name ("Props/Book" -> "<out-folder>/Props/Book.prefab"); the one writer
//     of the props, which the story runs package under the same names.
//   story_scene_tool sections <sections.json>... <out-folder>
//     writes the story world's section packs (tools/story_section_pack_writer.h),
//     the descriptions merged in order, each section's template
//     "<template>.prefab" listed under "templates", the areas' click
//     templates ("clickTemplates") under "click/<name>.prefab", and the
//     mask materials ("materials") under "materials/<asset path>".
// Exit status: 0 done, 1 a description that does not read or a tree that
// does not check (the reason on stderr), 2 a bad order.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "engine/template_check.h"
#include "storyworld/world/home_scene_kinds.h"
#include "storyworld/world/virtual_world.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/story_section_pack_writer.h"
#include "engine/component_registry.h"
#include "engine/renderer.h"
#include "story/npc/npc_hand_object.h"
#include "story/npc/npc_template.h"
#include "storyworld/sections/atomic_prefab.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/attachments/attachment_component.h"
#include "storyworld/furniture/story_furniture_kinds.h"
#include "tools/shared/program_switches.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kUsage =
    "usage: story_scene_tool templates <home_scene.json> <out-folder>\n"
    "       story_scene_tool props <props.json> <out-folder>\n"
    "       story_scene_tool sections <sections.json>... <out-folder>\n";

constexpr const char* kHudPath = "Hud";
constexpr const char* kStatusButtonsName = "StatusButtons";

json Square(float x, float y, float half) {
    return json::array({{x - half, y - half}, {x + half, y - half}, {x + half, y + half}, {x - half, y + half}});
}

// The HUD's area status buttons: the controller over one button per area
// module id, named "Btn_<id>" as the controller reads them; each shows its
// "downloading" look (two canvases), its "downloaded" look, a mask as its
// third child and the progress text, all hidden until the buttons are set up.
json StatusButtons(const json& areas) {
    if (!areas.is_array()) throw std::invalid_argument("\"statusButtons\" must list area module ids");
    json buttons = json::array();
    for (const json& id : areas) {
        const std::string name = "Btn_" + std::to_string(engine::JsonAs<int32_t>(id));
        const std::string at = std::string(kHudPath) + "/" + kStatusButtonsName + "/" + name;
        buttons.push_back({{"name", name},
                           {"components", {"DLCStatusButtonItem"}},
                           {"fields",
                            {{"DLCStatusButtonItem",
                              {{"DownLoading", at + "/DownLoading"},
                               {"DownLoaded", at + "/DownLoaded"},
                               {"Percent", at + "/Percent"},
                               {"unlock", true}}}}},
                           {"children",
                            {{{"name", "DownLoading"},
                              {"active", false},
                              {"children", {{{"name", "canvas_1"}}, {{"name", "canvas_2"}}}}},
                             {{"name", "DownLoaded"}, {"active", false}},
                             {{"name", "Mask"}, {"active", false}},
                             {{"name", "Percent"}, {"active", false}, {"components", {"Text"}}}}}});
    }
    return {{"name", kStatusButtonsName}, {"components", {"DLCStatusButtonController", "DLCStatusButtonManager"}}, {"children", buttons}};
}

json HomeScene(const json& d) {
    const json& cam = d.at("camera");
    const float size = engine::JsonAs<float>(cam.at("orthographicSize"));
    json camera = {{"name", "HomeCamera"},
                   {"tag", "MainCamera"},
                   {"position", {0, 0, -10}},
                   {"components", {"Camera", "BaseCameraController"}},
                   {"fields",
                    {{"Camera", {{"orthographicSize", size}}},
                     {"BaseCameraController", {{"DefaultSize", size}, {"leftBottom", cam.at("leftBottom")}, {"rightTop", cam.at("rightTop")}}}}}};
    json configs = json::array();
    for (const json& w : d.at("worlds")) {
        const json& p = w.at("position");
        const float x = engine::JsonAs<float>(p.at(0)), y = engine::JsonAs<float>(p.at(1)), half = engine::JsonAs<float>(w.at("half"));
        configs.push_back({{"worldId", w.at("worldId")},
                           {"position", p},
                           {"vertices", Square(x, y, half)},
                           {"uiVertices", Square(x, y, half / 2)},
                           {"hasTask", engine::JsonAt<bool>(w, "hasTask", false)}});
    }
    json world = {{"name", "VirtualWorld"},
                  {"components", {"VirtualWorld"}},
                  {"fields", {{"VirtualWorld", {{"_worldConfigs", configs}, {"cloudSubWorlds", d.at("cloudRoot").at("subWorlds")}}}}}};
    // The full-screen mask over the controls: off until a second finger
    // lands on a control while another is on one.
    json mask = {{"name", "TopMask"},
                 {"components", {"Image", "TouchMaskControl"}},
                 {"fields", {{"Image", {{"raycastTarget", false}}}}}};
    // The world's HUD, which the switcher's script fades in after a switch;
    // it carries a status button per area of "statusButtons".
    json hud = {{"name", "Hud"},
                {"components", {"CanvasGroup", "CanvasGroupFade"}},
                {"fields", {{"CanvasGroupFade", {{"duration", 0.2}, {"start", 0}, {"end", 1}}}}}};
    // Its world title and banner come in with it: the title's text fades in
    // when the script starts it, the banner's image as it is switched on.
    json title = {{"name", "Title"},
                  {"components", {"Text", "TextFade"}},
                  {"fields", {{"TextFade", {{"duration", 0.2}, {"delay", 0}, {"start", 0}, {"endAlpha", 1}}}}}};
    json banner = {{"name", "Banner"},
                   {"active", false},
                   {"components", {"Image", "ImageFade"}},
                   {"fields", {{"ImageFade", {{"delay", 0}, {"duration", 0.5}, {"start", 0}, {"end", 1}}}}}};
    hud["children"] = json::array({title, banner});
    if (d.contains("statusButtons")) hud["children"].push_back(StatusButtons(d.at("statusButtons")));
    return {{"name", "HomeSceneQuor"}, {"children", {camera, world, mask, hud}}};
}

json CloudRoot(const json& d) {
    json children = json::array();
    for (const json& id : d.at("cloudRoot").at("subWorlds")) {
        const int32_t world = engine::JsonAs<int32_t>(id);
        // Each world's cloud mesh shows while its world is clouded, and its
        // mask follows it into the mask camera's target.
        json cloud = {{"name", "Cloud"}, {"components", {"MeshRenderer", "CloudMask"}}};
        children.push_back({{"name", world == storyworld::VirtualWorld::SceneWorldId ? "NewHome" : "SubWorld" + std::to_string(world)},
                            {"components", {"SubWorld"}},
                            {"children", {cloud}}});
    }
    return {{"name", storyworld::VirtualWorld::CloudRootName}, {"children", children}};
}

json PublicRoot(const json& d) {
    json children = json::array();
    // A shared object is a name, or an object tree of its own.
    for (const json& entry : d.value("public", json::array()))
        children.push_back(entry.is_object() ? entry : json{{"name", entry}});
    return {{"name", storyworld::VirtualWorld::PublicResName}, {"children", children}};
}

// Checks one tree and writes it; false, the reason on stderr, when it does not check or write.
bool WriteTree(const std::string& name, json tree, const fs::path& file) {
    if (const std::string fault = engine::CheckTemplate(tree); !fault.empty()) {
        std::cerr << "story_scene_tool: " << name << ": " << fault << "\n";
        return false;
    }
    const std::string bytes = tree.dump(1) + "\n";
    std::string error;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (!engine::AtomicFileWriter::WriteFile(file.string(), bytes, &error)) {
        std::cerr << "story_scene_tool: " << error << "\n";
        return false;
    }
    tools::LineWriter::Write(json{{"file", file.filename().string()}, {"bytes", bytes.size()}}.dump());
    return true;
}

// A description file read as one JSON object; false, the reason on stderr
// (the file's own fault, or where its JSON stops reading: line and column).
bool ReadDescription(const fs::path& source, json& d) {
    std::string text;
    if (auto r = engine::FileReader::ReadAll(source.string(), text); !r) {
        std::cerr << "story_scene_tool: cannot read " << source.string() << ": " << r.reason << "\n";
        return false;
    }
    if (std::string why; !engine::ParseJson(text, d, why)) {
        std::cerr << "story_scene_tool: " << source.string() << " is not JSON: " << why << "\n";
        return false;
    }
    if (!d.is_object()) {
        std::cerr << "story_scene_tool: " << source.string() << " is not a JSON object\n";
        return false;
    }
    return true;
}

int Templates(const fs::path& source, const fs::path& out) {
    json d;
    if (!ReadDescription(source, d)) return 1;
    storyworld::RegisterHomeSceneKinds();
    std::vector<std::pair<std::string, json>> trees;
    try {
        trees = {{"HomeSceneQuor", HomeScene(d)}, {"CloudRoot", CloudRoot(d)}, {"VirtualWorldPublic", PublicRoot(d)}};
    } catch (const std::exception& e) {
        std::cerr << "story_scene_tool: " << source.string() << ": " << e.what() << "\n";
        return 1;
    }
    for (auto& [name, tree] : trees)
        if (!WriteTree(name, std::move(tree), out / (name + storyworld::VirtualWorld::TemplateExtension))) return 1;
    return 0;
}

int Props(const fs::path& source, const fs::path& out) {
    json d;
    if (!ReadDescription(source, d)) return 1;
    story::RegisterNpcComponentKinds();
    story::RegisterNpcTemplateKinds();  // the material tags the prop fades tween
    for (const auto& entry : d.items()) {
        const fs::path rel(entry.key());
        // Asset names stay inside the output folder.
        bool inside = !rel.empty() && rel.is_relative();
        for (const auto& part : rel) inside = inside && part != ".." && part != ".";
        if (!inside) {
            std::cerr << "story_scene_tool: " << entry.key() << ": not an asset name\n";
            return 1;
        }
        if (!WriteTree(entry.key(), entry.value(), out / (entry.key() + storyworld::VirtualWorld::TemplateExtension))) return 1;
    }
    return 0;
}

// The areas' click templates, by the names the area configuration gives
// them, under "click/" of the output folder.
int SectionClickTemplates(const json& d, const fs::path& out) {
    storyworld::RegisterClickComponentKinds();
    const json clicks = d.value("clickTemplates", json::object());
    for (const auto& entry : clicks.items()) {
        const fs::path name(entry.key());
        if (name.empty() || name.has_parent_path() || entry.key().front() == '.') {
            std::cerr << "story_scene_tool: " << entry.key() << ": not a template name\n";
            return 1;
        }
        if (!WriteTree(entry.key(), entry.value(), out / "click" / (entry.key() + storyworld::VirtualWorld::TemplateExtension))) return 1;
    }
    return 0;
}

// The descriptions read and merged into one; false, the reason on stderr, when one does not read.
bool ReadSectionDescriptions(const std::vector<fs::path>& sources, json& d) {
    d = json::object();
    for (const fs::path& source : sources) {
        std::string error;
        json more;
        if (!ReadDescription(source, more)) return false;
        if (!story_tools::MergeSectionDescriptions(d, more, error)) {
            std::cerr << "story_scene_tool: " << source.filename().string() << ": " << error << "\n";
            return false;
        }
    }
    return true;
}

int Sections(const std::vector<fs::path>& sources, const fs::path& out) {
    json d;
    if (!ReadSectionDescriptions(sources, d)) return 1;
    storyworld::RegisterStoryFurnitureKinds();
    const fs::path source = sources.front();
    std::string error;
    auto packs = story_tools::BuildSectionPacks(d, error);
    if (!packs) {
        std::cerr << "story_scene_tool: " << source.filename().string() << ": " << error << "\n";
        return 1;
    }
    storyworld::sections::RegisterSectionComponentKinds();
    storyworld::RegisterTextAttachmentKinds();
    engine::ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
    std::error_code ec;
    fs::create_directories(out, ec);
    auto write = [&](const fs::path& file, std::string_view bytes) {
        if (!engine::AtomicFileWriter::WriteFile(file.string(), bytes, &error)) {
            std::cerr << "story_scene_tool: " << error << "\n";
            return false;
        }
        tools::LineWriter::Write(json{{"file", file.filename().string()}, {"bytes", bytes.size()}}.dump());
        return true;
    };
    for (const auto& p : *packs)
        if (!write(out / p.file, std::string_view(reinterpret_cast<const char*>(p.bytes.data()), p.bytes.size()))) return 1;
    const json templates = d.value("templates", json::object());
    for (const auto& entry : templates.items()) {
        if (!WriteTree(entry.key(), entry.value(), out / (entry.key() + storyworld::VirtualWorld::TemplateExtension))) return 1;
    }
    // The mask materials the sections name, at their asset paths.
    auto materials = story_tools::BuildSectionMaterials(d, error);
    if (!materials) {
        std::cerr << "story_scene_tool: " << error << "\n";
        return 1;
    }
    for (const story_tools::SectionMaterial& m : *materials) {
        const fs::path file = out / story_tools::kSectionMaterialFolder / m.path;
        fs::create_directories(file.parent_path(), ec);
        if (!write(file, m.text)) return 1;
    }
    return SectionClickTemplates(d, out);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kUsage)) return *done;
    const std::string order = argc == 4 ? argv[1] : "";
    if (argc > 4 && std::string(argv[1]) == "sections")
        return Sections(std::vector<fs::path>(argv + 2, argv + argc - 1), argv[argc - 1]);
    if (order == "templates") return Templates(argv[2], argv[3]);
    if (order == "sections") return Sections({argv[2]}, argv[3]);
    if (order == "props") return Props(argv[2], argv[3]);
    std::cerr << kUsage;
    return 2;
}
