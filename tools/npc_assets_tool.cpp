// The character content tool.
//   npc_assets_tool index <export-folder> <out.json>
//     reads the designer's JSON exports of the character tables (characters,
//     their animation groups and skins, hand props) and writes one JSON
//     document: each character with its animations and skins, and the
//     character and prop dropdown lists.
//   npc_assets_tool templates <npc_templates.json> <out-folder>
//     writes each character's model template "<AddressableName>.prefab",
//     checked before it is written, and each animation clip of "clips" as
//     "<clip>.anim". The hand props' templates are story_scene_tool props'.
//   npc_assets_tool anim-row <story-assets> <AddressableName> <asset>
//     the designer's look-up of an animation asset: the row of the
//     character's animation-group table ("AnimationLoad/<name>.bin") that
//     names it, null when none does.
// One line per file on stdout. Exit status: 0 done, 1 content that does not
// read or check (the reason on stderr), 2 a bad order.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/template_check.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "story/timeline/npc_timeline_clip.h"
#include "storyworld/world/npc_anim_group.h"
#include "tables/table_open.h"
#include "story/npc/npc_assets_tool.h"
#include "story/npc/npc_template.h"
#include "tools/program_switches.h"
#include "tools/story_cutscene_npcs.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

constexpr const char* kNpcToolUsage =
    "usage: npc_assets_tool index <export-folder> <out.json>\n"
    "       npc_assets_tool templates <npc_templates.json> <out-folder>\n"
    "       npc_assets_tool anim-row <story-assets> <AddressableName> <asset>\n";

bool NpcToolWrite(const fs::path& file, const std::string& bytes) {
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(file.string(), bytes, &error)) {
        std::cerr << "npc_assets_tool: " << error << "\n";
        return false;
    }
    std::cout << ordered_json{{"file", file.filename().string()}, {"bytes", bytes.size()}}.dump() << "\n";
    return true;
}

ordered_json NpcToolItems(const std::vector<story::NpcAssetsTool::Item>* items) {
    ordered_json out = ordered_json::array();
    if (items)
        for (const auto& i : *items) out.push_back({{"label", i.label}, {"value", i.value}});
    return out;
}

int Index(const std::string& root, const fs::path& out) {
    using story::NpcAssetsTool;
    std::string error;
    if (!NpcAssetsTool::Start(root, error)) {
        std::cerr << "npc_assets_tool: " << error << "\n";
        return 1;
    }
    ordered_json npcs = ordered_json::array();
    for (const auto& [id, row] : NpcAssetsTool::_npcs) {
        ordered_json anims = ordered_json::array();
        for (const auto& a : NpcAssetsTool::_npcAnimations[id]) anims.push_back(a.value("Name", ""));
        ordered_json skins = ordered_json::array();
        for (const auto& s : NpcAssetsTool::_npcSkins[id]) skins.push_back(s.first);
        npcs.push_back({{"id", id},
                        {"name", row.value("NpcName", "")},
                        {"addressable", row.value("AddressableName", "")},
                        {"animations", anims},
                        {"skins", skins}});
    }
    ordered_json props = ordered_json::array();
    for (const auto& [id, row] : NpcAssetsTool::_handObjects) props.push_back({{"id", id}, {"name", row.value("HandObjectName", "")}});
    ordered_json doc;
    doc["npcs"] = npcs;
    doc["props"] = props;
    doc["npcDropdown"] = NpcToolItems(NpcAssetsTool::NpcNameList(root));
    doc["handDropdown"] = NpcToolItems(NpcAssetsTool::NpcHandList(root));
    return NpcToolWrite(out, doc.dump(1) + "\n") ? 0 : 1;
}

int Templates(const fs::path& source, const fs::path& out) {
    std::string text;
    if (!engine::FileReader::ReadAll(source.string(), text)) {
        std::cerr << "npc_assets_tool: cannot read " << source.string() << "\n";
        return 1;
    }
    story::RegisterNpcTemplateKinds();
    std::vector<std::pair<std::string, nlohmann::json>> trees;
    std::vector<std::string> clips;
    try {
        const nlohmann::json d = nlohmann::json::parse(text);
        for (const auto& c : d.at("characters")) trees.emplace_back(c.at("name").get<std::string>(), story::NpcTemplateTree(d, c));
        if (d.contains("props")) throw std::runtime_error("hand props are written by story_scene_tool props");
        for (const auto& c : d.value("clips", nlohmann::json::array())) {
            const std::string clip = c.get<std::string>();
            if (clip.empty() || clip.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos)
                throw std::runtime_error("clip \"" + clip + "\" is no plain name");
            clips.push_back(clip);
        }
    } catch (const std::exception& e) {
        std::cerr << "npc_assets_tool: " << source.string() << ": " << e.what() << "\n";
        return 1;
    }
    for (auto& [name, tree] : trees) {
        if (const std::string fault = engine::CheckTemplate(tree); !fault.empty()) {
            std::cerr << "npc_assets_tool: " << name << ": " << fault << "\n";
            return 1;
        }
    }
    std::error_code ec;
    fs::create_directories(out, ec);
    for (const auto& [name, tree] : trees)
        if (!NpcToolWrite(out / (name + story::kNpcTemplateExtension), tree.dump(1) + "\n")) return 1;
    // The animation clips the characters' groups name; a clip is its name.
    for (const std::string& clip : clips)
        if (!NpcToolWrite(out / (clip + kStoryClipExtension), clip + "\n")) return 1;
    return 0;
}

int AnimRow(const std::string& assets, const std::string& npc, const std::string& asset) {
    // Only a plain name: it becomes a path under the content.
    if (npc.empty() || npc.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") != std::string::npos) {
        std::cerr << "npc_assets_tool: \"" << npc << "\" is no character name\n";
        return 2;
    }
    config::FlatbufferObjManager manager;
    manager.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    manager.SetApplicationDataPath("");
    const std::string name = "AnimationLoad/" + npc + ".bin";
    auto table = tables::KeptTable<storyworld::NpcAnimGroup::Table>::Open(manager, name);
    if (!table) {
        std::cerr << "npc_assets_tool: the animation-group table " << name << " under " << assets << " does not load\n";
        return 1;
    }
    const storyworld::NpcAnimGroup groups(std::move(table));
    const auto* row = story::NpcTimelineClipData::GetAnimationInfo4Editor(groups, asset);
    ordered_json line{{"npc", npc}, {"asset", asset}, {"row", nullptr}};
    if (row != nullptr)
        line["row"] = {{"id", row->ID()},
                       {"group", row->GroupID()},
                       {"groupName", row->GroupIDName() ? row->GroupIDName()->str() : ""},
                       {"slot", row->SlotInfo() ? row->SlotInfo()->str() : ""}};
    std::cout << line.dump() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kNpcToolUsage)) return *done;
    const std::string order = argc >= 4 ? argv[1] : "";
    if (order == "index" && argc == 4) return Index(argv[2], argv[3]);
    if (order == "templates" && argc == 4) return Templates(argv[2], argv[3]);
    if (order == "anim-row" && argc == 5) return AnimRow(argv[2], argv[3], argv[4]);
    std::cerr << kNpcToolUsage;
    return 2;
}
