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
//   npc_assets_tool clip-durations <story-assets> <cut-scene>
//     the designer's duration button of every character track of the built
//     cut-scene "cutscenes/<cut-scene>.json": each character clip's duration
//     from its walk, balloon, turn and action, at the speeds of the
//     content's tables. Outside a story world there are no walking maps:
//     a walk goes straight from point to point.
// One line per file on stdout. Exit status: 0 done, 1 content that does not
// read or check (the reason on stderr), 2 a bad order.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "engine/template_check.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "data/tables/table_asset_loader.h"
#include "story/npc/load_animation_manager.h"
#include "story/timeline/npc_timeline_clip.h"
#include "story/timeline/timeline_asset_reader.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "tables/npc_data_table_generated.h"
#include "storyworld/world/npc_anim_group.h"
#include "tables/table_open.h"
#include "story/npc/npc_assets_tool.h"
#include "story/npc/npc_template.h"
#include "tools/shared/line_writer.h"
#include "tools/shared/program_switches.h"
#include "tools/shared/cutscene_run_package.h"

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

constexpr const char* kNpcToolUsage =
    "usage: npc_assets_tool index <export-folder> <out.json>\n"
    "       npc_assets_tool templates <npc_templates.json> <out-folder>\n"
    "       npc_assets_tool anim-row <story-assets> <AddressableName> <asset>\n"
    "       npc_assets_tool clip-durations <story-assets> <cut-scene>\n";

bool NpcToolWrite(const fs::path& file, const std::string& bytes) {
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(file.string(), bytes, &error)) {
        std::cerr << "npc_assets_tool: " << error << "\n";
        return false;
    }
    tools::LineWriter::Write(ordered_json{{"file", file.filename().string()}, {"bytes", bytes.size()}}.dump());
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
    // A row's text, empty when it holds another kind.
    const auto text = [](const nlohmann::json& row, const char* key) {
        const auto it = row.find(key);
        return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    ordered_json npcs = ordered_json::array();
    for (const auto& [id, row] : NpcAssetsTool::_npcs) {
        ordered_json anims = ordered_json::array();
        for (const auto& a : NpcAssetsTool::_npcAnimations[id]) anims.push_back(text(a, "Name"));
        ordered_json skins = ordered_json::array();
        for (const auto& s : NpcAssetsTool::_npcSkins[id]) skins.push_back(s.first);
        npcs.push_back({{"id", id},
                        {"name", text(row, "NpcName")},
                        {"addressable", text(row, "AddressableName")},
                        {"animations", anims},
                        {"skins", skins}});
    }
    ordered_json props = ordered_json::array();
    for (const auto& [id, row] : NpcAssetsTool::_handObjects) props.push_back({{"id", id}, {"name", text(row, "HandObjectName")}});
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
        const nlohmann::json d = engine::ParseJsonOrThrow(text);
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

// Only a plain name: it becomes a path under the content.
bool PlainName(const std::string& name, const char* what) {
    if (!name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos)
        return true;
    std::cerr << "npc_assets_tool: \"" << name << "\" is no " << what << "\n";
    return false;
}

int AnimRow(const std::string& assets, const std::string& npc, const std::string& asset) {
    if (!PlainName(npc, "character name")) return 2;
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
    tools::LineWriter::Write(line.dump());
    return 0;
}

int ClipDurations(const std::string& assets, const std::string& cutscene) {
    if (!PlainName(cutscene, "cut-scene name")) return 2;
    const fs::path file = fs::path(assets) / "cutscenes" / (cutscene + ".json");
    std::string text, error;
    if (!engine::FileReader::ReadAll(file.string(), text)) {
        std::cerr << "npc_assets_tool: cannot read " << file.string() << "\n";
        return 1;
    }
    const auto timeline = story::TimelineAssetReader::TryRead(text, error);
    if (!timeline) {
        std::cerr << "npc_assets_tool: " << file.string() << ": " << error << "\n";
        return 1;
    }
    config::FlatbufferObjManager manager;
    manager.SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(fs::path(assets)));
    manager.SetApplicationDataPath("");
    auto npcs = tables::KeptTable<NPCData::NpcConfigTable>::Open(manager, storyworld::TableBatchNpcData::NpcConfigLocation);
    story::LoadAnimationManager speeds(manager);
    speeds.InitializeAsync();
    if (!npcs || npcs->table->Data() == nullptr || speeds.MoveSpeedDic.empty()) {
        std::cerr << "npc_assets_tool: the character or speed table under " << assets << " does not load\n";
        return 1;
    }
    // A character's name by its id: the row of id n is row n - 1.
    auto name = [&npcs](int32_t id) -> std::string {
        const auto* rows = npcs->table->Data();
        if (id < 1 || static_cast<flatbuffers::uoffset_t>(id) > rows->size()) return {};
        const auto* row = rows->Get(static_cast<flatbuffers::uoffset_t>(id - 1));
        return row != nullptr && row->AddressableName() != nullptr ? row->AddressableName()->str() : std::string();
    };
    story::NpcClipDurationWorld world;
    world.findPath = [](engine::Vector2 from, engine::Vector2 to, int32_t) {
        return std::optional<std::vector<engine::Vector2>>(std::vector<engine::Vector2>{from, to});
    };
    world.speed = [&](int32_t npc, int32_t walkingType) {
        return story::NewNpcTrack::GetNeedNewAnimationSpeed(name(npc), speeds.MoveSpeedDic, walkingType);
    };
    for (const auto& output : timeline->outputs()) {
        auto* track = dynamic_cast<story::NewNpcTrack*>(output.get());
        if (track == nullptr) continue;
        std::vector<double> was;
        for (const auto& c : track->clips) was.push_back(c.duration());
        track->updateClipDuration(world);
        for (size_t i = 0; i < track->clips.size(); ++i) {
            const auto* clip = dynamic_cast<const story::NPCTimelineClip*>(track->clips[i].asset.get());
            if (clip == nullptr) continue;
            tools::LineWriter::Write(ordered_json{{"track", track->name},
                                                  {"clip", i},
                                                  {"npc", clip->data.npcName},
                                                  {"start", track->clips[i].start},
                                                  {"was", was[i]},
                                                  {"duration", track->clips[i].duration()}}
                                         .dump());
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto done = tools::ProgramSwitches::Take(argc, argv, kNpcToolUsage)) return *done;
    const std::string order = argc >= 4 ? argv[1] : "";
    if (order == "index" && argc == 4) return Index(argv[2], argv[3]);
    if (order == "templates" && argc == 4) return Templates(argv[2], argv[3]);
    if (order == "anim-row" && argc == 5) return AnimRow(argv[2], argv[3], argv[4]);
    if (order == "clip-durations" && argc == 4) return ClipDurations(argv[2], argv[3]);
    std::cerr << kNpcToolUsage;
    return 2;
}
