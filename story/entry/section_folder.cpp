/*
 * Builds one JSON template for each section a content folder's packs name, and adds the folder's
 * click templates behind them. Load lists the packs, gives the table loader their keys, then has
 * the section manager read each record, which is merged with the ".prefab" files of its atomic
 * parts. Results gather in local lists and reach the members only once everything has read, so a
 * failed Load leaves the folder empty. Lookups go through a path index into the template list.
 * Offer and Withdraw set and clear a process-wide pointer to this folder's record source, so that
 * pointer must be cleared before the source dies.
 */
#include "story/entry/section_folder.h"

#include <algorithm>
#include <unordered_map>

#include "content/requests/asset_request_pack.h"
#include "data/tables/table_asset_loader.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "storyworld/sections/section_info_manager.h"
#include "tables/section_packs.h"
#include "tables/table_registry.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace story {

namespace {

// A part's field paths start at the section's root once it is a child of it.
void SectionFolderRootFields(json& child, const std::string& part) {
    // Indexing a non-const json with a missing key would insert a null "fields", so its presence
    // is tested first.
    if (!child.contains("fields")) return;
    auto under = [&part](json& v) {
        // For part "Chair", "seat" becomes "Chair/seat" and "" (the part's own root) becomes
        // "Chair". Values that are not strings stay as they are.
        if (v.is_string()) v = part + (v.get<std::string>().empty() ? "" : "/" + v.get<std::string>());
    };
    for (auto& [kind, fields] : child["fields"].items())
        for (auto& [field, value] : fields.items()) {
            under(value);
            if (value.is_array())
                for (auto& v : value) under(v);
        }
}

// One section's template: its kind's attachment over copies of its atomic parts.
bool SectionFolderTemplate(const fs::path& folder, const std::string& key, storyworld::SectionInfoData& record, json& tree,
                     std::string& error) {
    // Six characters is the length of ".bytes": "W0201_n003_s00900_section.bytes" is named
    // "W0201_n003_s00900_section".
    tree = {{"name", key.substr(0, key.size() - 6)}, {"children", json::array()}};
    json parts = json::array();
    // The index runs over the record's full list, skipped entries included, because the placements
    // below refer to parts by that position and not by their place among the children.
    for (size_t i = 0; i < record.AtomicPrefabPaths().size(); ++i) {
        const std::string& part = record.AtomicPrefabPaths()[i];
        if (record.AssetTypes()[i] != storyworld::SectionAssetKind::GameObject || part.empty()) continue;
        std::string text;
        // The comma expression stores the reason and then yields false; the same form is used for
        // the other refusals.
        if (!engine::FileReader::ReadAll((folder / (part + ".prefab")).string(), text))
            return error = "no template for part " + part, false;
        json child;
        std::string why;
        if (!engine::ParseJson(text, child, why)) return error = part + ".prefab: not a template (not JSON: " + why + ")", false;
        if (!child.is_object()) return error = part + ".prefab: not a template", false;
        // The template's own name is overwritten, since the rewritten field paths find the child
        // by its part name.
        child["name"] = part;
        SectionFolderRootFields(child, part);
        // The part stands where the section's record places it, as the section's own build does.
        if (const auto* infos = record.Info() ? record.Info()->PrefabInfos() : nullptr)
            for (const auto* pi : *infos)
                if (pi != nullptr && pi->PathIndex() == static_cast<int32_t>(i)) {
                    const engine::Vector3 p = tables::Float3Tool::ToVector3(pi->Position());
                    const engine::Vector3 r = tables::Float3Tool::ToRotate(pi->Rotation());
                    const engine::Vector3 k = tables::Float3Tool::ToVector3(pi->Scale());
                    child["position"] = {p.x, p.y, p.z};
                    child["euler"] = {r.x, r.y, r.z};
                    child["scale"] = {k.x, k.y, k.z};
                    break;
                }
        tree["children"].push_back(child);
        parts.push_back(part);
    }
    const char* kind = SectionFolder::KindName(static_cast<int32_t>(record.Type()));
    tree["components"] = {kind};
    // The nested braces make an object, kind to {"atomicPrefabs": [names]}, listing the same parts
    // in the same order as the children.
    tree["fields"] = {{kind, {{"atomicPrefabs", parts}}}};
    return true;
}

}  // namespace

// Members initialise in the header's order, each from the one before it. The loader reads _folder
// because the parameter has already been moved from.
SectionFolder::SectionFolder(fs::path folder)
    : _folder(std::move(folder)),
      _loader(std::make_shared<config::FolderTableAssetLoader>(_folder)),
      _manager(std::make_unique<storyworld::SectionInfoManager>(_loader)),
      _source(std::make_unique<storyworld::SectionInfoSource>(_manager.get())) {}

// The global pointer goes first, then the source, which was built on the manager's raw pointer,
// and the manager last.
SectionFolder::~SectionFolder() {
    Withdraw();
    _source.reset();
    _manager.reset();
}

// The position in the table is the type number: 0 gives "NormalRenderAttachment", 13
// "EmptyTypeAttachment", while -1 or 14 gives "". Reordering entries would change the kind written
// into templates.
const char* SectionFolder::KindName(int32_t type) {
    static const char* const names[] = {"NormalRenderAttachment", "StaticAreaRenderAttachment", "SpineRenderAttachment",
                                        "ShaderAnimationRenderAttachment", "EffectRenderAttachment",
                                        "SequenceSpineAnimationAttachment", "SingleSpineAnimationAttachment",
                                        "SingleSpineAnimtorAttachment", "SliceCircleMaskAnimationAttachment",
                                        "SliceCircleMaskNoiseAnimationAttachment", "SliceSquareMaskNoiseAnimationAttachment",
                                        "BlackMaskAnimationAttachment", "SequenceAnimationAttachment", "EmptyTypeAttachment"};
    return type >= 0 && type < static_cast<int32_t>(std::size(names)) ? names[type] : "";
}

bool SectionFolder::Load(std::string& error) {
    _templates.clear();
    _byPath.clear();
    std::error_code ec;
    std::vector<fs::path> packs;
    for (const auto& e : fs::directory_iterator(_folder, ec))
        if (e.path().extension() == ".bytes") packs.push_back(e.path());
    if (ec) return error = "cannot list " + _folder.string(), false;
    std::unordered_map<std::string, std::string> packKeys;
    // Maps a pack's asset path to its bare file name in the folder. The table has to be set before
    // the manager is asked for any section below.
    for (const fs::path& p : packs)
        packKeys[std::string(tables::SectionPacks::kPackFolder) + p.filename().string()] = p.filename().string();
    _loader->SetKeyTable(packKeys);

    Templates sections;
    for (const fs::path& p : packs) {
        std::vector<uint8_t> bytes;
        // GetRoot does no bounds checks of its own, so the buffer is verified before any field is
        // read.
        if (!engine::FileReader::ReadAll(p.string(), bytes) ||
            !tables::VerifyTableRoot<SectionCfg::SectionInfoPack>(bytes.data(), bytes.size()))
            return error = p.string() + ": not a section pack", false;
        const auto* pack = flatbuffers::GetRoot<SectionCfg::SectionInfoPack>(bytes.data());
        if (pack->Names() == nullptr) continue;
        for (const auto* name : *pack->Names()) {
            const std::string key = name->str();
            storyworld::SectionInfoData* record = _manager->GetAndLoadSectionInfo(key);
            if (record == nullptr) return error = "section " + key + " does not read", false;
            json tree;
            if (!SectionFolderTemplate(_folder, key, *record, tree, error)) return false;
            // Stored under the record's prefab path, not under the pack's key; Find therefore
            // expects the prefab path.
            sections.emplace_back(record->SectionPrefabPath(), std::move(tree));
        }
    }
    if (sections.empty()) return error = "no section packs in " + _folder.string(), false;
    // Directory order is unspecified, so sorting gives a repeatable order; entries with equal
    // paths keep the order they were read in.
    std::stable_sort(sections.begin(), sections.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // The areas' click templates; none when the folder has no clicks.
    Templates clicks;
    // The error code overload yields an empty range instead of throwing when there is no "click"
    // folder, and the code is deliberately not tested.
    for (const auto& e : fs::directory_iterator(_folder / "click", ec)) {
        if (e.path().extension() != ".prefab") continue;
        std::string text;
        json tree;
        // This text stands if the read fails, because the parse is then skipped; it is cleared
        // only when both succeed.
        std::string why = "cannot read it";
        if (engine::FileReader::ReadAll(e.path().string(), text) && engine::ParseJson(text, tree, why)) why.clear();
        if (!why.empty()) return error = e.path().string() + ": not a template (" + why + ")", false;
        if (!tree.is_object()) return error = e.path().string() + ": not a template", false;
        clicks.emplace_back(e.path().filename().string(), std::move(tree));
    }
    std::stable_sort(clicks.begin(), clicks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    _templates = std::move(sections);
    for (auto& t : clicks) _templates.push_back(std::move(t));
    // emplace keeps the first entry of a repeated path, so a section wins over a click of the same
    // name.
    for (size_t i = 0; i < _templates.size(); ++i) _byPath.emplace(_templates[i].first, i);
    return true;
}

// The pointer refers into _templates and is good only until the next Load or the folder's end.
const json* SectionFolder::Find(const std::string& path) const {
    auto it = _byPath.find(path);
    return it == _byPath.end() ? nullptr : &_templates[it->second].second;
}

void SectionFolder::Offer() {
    AssetBundleMgr::AssetRequestPack::SetSectionInfoSource(_source.get());
    _offered = true;
}

void SectionFolder::Withdraw() {
    // A folder that has not offered itself leaves the shared pointer alone, so destroying it does
    // not disturb another folder's offer.
    if (!_offered) return;
    AssetBundleMgr::AssetRequestPack::SetSectionInfoSource(nullptr);
    _offered = false;
}

}  // namespace story
