/*
 * Turns JSON descriptions of sections into FlatBuffers packs and into material texts. Buffers are
 * nested from the inside out: a finished attachment record becomes a byte vector in its section,
 * and a finished section a byte vector in its pack, which is then verified. Descriptions can be
 * merged beforehand, and the material texts pass one shared check whether they come from a
 * description or from a folder. A refused input leaves its reason in `error`.
 */
#include "tools/shared/story_section_pack_writer.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string_view>

#include "engine/asset_bundle.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "engine/material_asset.h"
#include "tables/section_packs.h"
#include "tables/table_registry.h"

namespace story_tools {

namespace {

using nlohmann::json;
using Builder = flatbuffers::FlatBufferBuilder;
using engine::JsonAs;
using engine::JsonAt;

// Copies the buffer out, so the bytes outlive the builder. Finish must have been called on it.
std::vector<uint8_t> PackWriterDone(Builder& b) { return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()}; }

// Callers pass null for an absent key, which gives the fallback on all three axes: 0 for position
// and rotation, 1 for scale. An array such as [1, 2] throws.
flatbuffers::Offset<SectionCfg::Float3> PackWriterFloat3(Builder& b, const json& v, float fallback) {
    if (v.is_null()) return SectionCfg::CreateFloat3(b, fallback, fallback, fallback);
    if (!v.is_array() || v.size() != 3) throw std::runtime_error("a point needs three numbers");
    return SectionCfg::CreateFloat3(b, JsonAs<float>(v[0]), JsonAs<float>(v[1]), JsonAs<float>(v[2]));
}

// The attachment record of a type, as a whole buffer; empty for types without one.
std::vector<uint8_t> PackWriterRecord(int32_t type, const json& r) {
    // A builder of its own, because the record is stored in the section as finished bytes rather
    // than as a table of the section's buffer.
    Builder b;
    const std::string name = JsonAt<std::string>(r, "AnimationName", std::string());
    const auto number = [&r](const char* key, float fallback) { return JsonAt<float>(r, key, fallback); };
    switch (type) {
        case 6:
            b.Finish(SectionCfg::CreateSpineBaseDataDirect(b, name.c_str(), number("EffectDuration", 0.0f),
                                                           number("SpineDuration", 0.0f)));
            return PackWriterDone(b);
        case 9: {
            const std::vector<float> start = JsonAt<std::vector<float>>(r, "StartPos", std::vector<float>{});
            // An empty path is passed on as null, which leaves the field out of the record instead
            // of storing an empty string.
            const std::string material = JsonAt<std::string>(r, "MaterialPath", std::string());
            b.Finish(SectionCfg::CreateSliceCircleMaskNoiseAnimationDataDirect(
                b, number("SpreadSpeed", 1.0f), number("Duration", 0.0f), &start, JsonAt<bool>(r, "IsFadeIn", true),
                material.empty() ? nullptr : material.c_str()));
            return PackWriterDone(b);
        }
        case 10: {
            const std::vector<float> start = JsonAt<std::vector<float>>(r, "StartPos", std::vector<float>{});
            const std::string material = JsonAt<std::string>(r, "MaterialPath", std::string());
            b.Finish(SectionCfg::CreateSliceSquareMaskNoiseAnimationDataDirect(
                b, number("SpreadSpeed", 1.0f), number("Duration", 0.0f), &start, number("Border", 0.0f),
                JsonAt<bool>(r, "IsFadeIn", true), number("RotationAngle", 0.0f), material.empty() ? nullptr : material.c_str()));
            return PackWriterDone(b);
        }
        case 11:
            b.Finish(SectionCfg::CreateBlackMaskAnimationData(b, number("Duration", 0.0f), number("Alpha", 1.0f)));
            return PackWriterDone(b);
        case 12: {
            const std::vector<int32_t> anims = JsonAt<std::vector<int32_t>>(r, "Anims", std::vector<int32_t>{});
            b.Finish(SectionCfg::CreateSequenceAnimationDataDirect(b, JsonAt<int>(r, "SortType", 0), number("Interval", 0.0f),
                                                                   number("Duration", 0.0f), name.c_str(),
                                                                   number("EffectDuration", 0.0f), number("TotalDuration", 0.0f),
                                                                   &anims, number("Alpha", 1.0f)));
            return PackWriterDone(b);
        }
        // The empty result makes PackWriterSection leave the record field out.
        default: return {};
    }
}

std::vector<uint8_t> PackWriterSection(const json& s) {
    // Required: at() throws when the key is missing, while most other fields fall back to a
    // default.
    const int32_t type = JsonAs<int32_t>(s.at("AttachmentType"));
    if (type < 0 || type > 13) throw std::runtime_error("AttachmentType must be 0 to 13");
    Builder b;
    std::vector<flatbuffers::Offset<SectionCfg::AtomicPrefabInfo>> infos;
    for (const json& p : s.value("PrefabInfos", json::array())) {
        // FlatBuffers cannot build one table inside another, so the three points are finished
        // before the prefab info that refers to them is started.
        auto pos = PackWriterFloat3(b, p.value("Position", json()), 0.0f);
        auto rot = PackWriterFloat3(b, p.value("Rotation", json()), 0.0f);
        auto scale = PackWriterFloat3(b, p.value("Scale", json()), 1.0f);
        const std::vector<int32_t> orders = JsonAt<std::vector<int32_t>>(p, "SortingOrders", std::vector<int32_t>{});
        infos.push_back(SectionCfg::CreateAtomicPrefabInfoDirect(b, pos, rot, scale, JsonAs<int32_t>(p.at("PathIndex")),
                                                                 JsonAt<int>(p, "AtomicType", 0), &orders));
    }
    std::vector<flatbuffers::Offset<flatbuffers::String>> prefabs;
    for (const json& n : s.value("AtomicPrefabs", json::array())) prefabs.push_back(b.CreateString(JsonAs<std::string>(n)));
    // This may run while b is in use, as the record has its own builder and only its bytes enter
    // b.
    const std::vector<uint8_t> record = PackWriterRecord(type, s.value("record", json::object()));
    const std::string module = JsonAt<std::string>(s, "ModuleName", std::string());
    // Null for an empty record or module name omits that field, so a reader can tell it from one
    // that was given.
    b.Finish(SectionCfg::CreateSectionInfoDirect(b, JsonAt<int>(s, "SortingLayer", 0), type, record.empty() ? nullptr : &record,
                                                 &infos, &prefabs, JsonAt<int>(s, "NeedRemoveChildGos", 0),
                                                 module.empty() ? nullptr : module.c_str()));
    return PackWriterDone(b);
}

}  // namespace

std::optional<std::vector<WrittenSectionPack>> BuildSectionPacks(const json& description, std::string& error) {
    std::vector<WrittenSectionPack> out;
    try {
        for (const json& p : description.at("packs")) {
            WrittenSectionPack pack;
            pack.file = JsonAs<std::string>(p.at("file"));
            Builder b;
            std::vector<flatbuffers::Offset<flatbuffers::String>> names;
            std::vector<flatbuffers::Offset<SectionCfg::SectionInfoAsset>> assets;
            // Section keys seen in this pack; the set starts afresh for each pack.
            std::set<std::string> keys;
            for (const json& s : p.at("sections")) {
                const std::string key = JsonAs<std::string>(s.at("key"));
                if (!keys.insert(key).second) throw std::runtime_error("section " + key + " listed twice");
                // The key itself decides its pack file. For example,
                // W0201_n000_s00100_section.bytes listed under AreaSection_02_02_S.bytes is
                // refused.
                if (tables::SectionPacks::PackFileName(key) != pack.file)
                    throw std::runtime_error("section " + key + " does not belong to " + pack.file);
                std::vector<uint8_t> bytes;
                // A value error does not say which section it came from, so the key is put in
                // front. Other exceptions, such as a missing key or a bad point, go to the outer
                // catch as they are.
                try {
                    bytes = PackWriterSection(s);
                } catch (const engine::JsonValueError& e) {
                    throw std::runtime_error("section " + key + ": " + e.what());
                }
                // The name and the bytes are added together, so entry i of one vector belongs to
                // entry i of the other.
                names.push_back(b.CreateString(key));
                assets.push_back(SectionCfg::CreateSectionInfoAssetDirect(b, &bytes));
            }
            b.Finish(SectionCfg::CreateSectionInfoPackDirect(b, &names, &assets));
            pack.bytes = PackWriterDone(b);
            // Equals the number of sections, since a repeated key has thrown by now.
            pack.sections = keys.size();
            if (!tables::VerifyTableRoot<SectionCfg::SectionInfoPack>(pack.bytes.data(), pack.bytes.size()))
                throw std::runtime_error(pack.file + " does not verify");
            out.push_back(std::move(pack));
        }
    } catch (const std::exception& e) {
        // One fault ends the whole build, and packs finished before it are dropped too.
        error = e.what();
        return std::nullopt;
    }
    return out;
}

namespace {

// The start of a "given twice" message, with its trailing space: "templates" and the name A give
// "template A given twice".
std::string DescribedEntry(std::string_view key) {
    if (key == "templates") return "template ";
    if (key == "clickTemplates") return "click template ";
    return "material ";
}

}  // namespace

bool MergeSectionDescriptions(json& into, const json& more, std::string& error) {
    // The comma expression stores the reason and then returns false. A refusal further down does
    // not undo what has been merged by then, so `into` may be partly merged after false.
    if (!into.is_object() || !more.is_object()) return error = "a description must be an object", false;
    // operator[] adds a null member when the key is missing, so `into` has a "packs" array
    // afterwards even if neither description gave one.
    json& packs = into["packs"];
    if (packs.is_null()) packs = json::array();
    const json morePacks = more.value("packs", json::array());
    if (!morePacks.is_array()) return error = "\"packs\" must be an array", false;
    for (const json& p : morePacks) {
        if (!p.is_object() || !p.contains("file") || !p["file"].is_string())
            return error = "a pack needs its \"file\" name", false;
        const std::string file = JsonAs<std::string>(p["file"]);
        // Points into the packs array, which push_back may move. That is harmless here, as the
        // array grows only when no match was found and the pointer is looked up anew for each
        // pack.
        json* same = nullptr;
        for (json& q : packs)
            if (JsonAt<std::string>(q, "file", std::string()) == file) same = &q;
        if (same == nullptr) {
            packs.push_back(p);
            continue;
        }
        // Sections are appended without comparing keys; BuildSectionPacks refuses a key that ends
        // up twice in a pack.
        for (const json& s : p.value("sections", json::array())) (*same)["sections"].push_back(s);
    }
    // Section templates, the areas' click templates and the mask materials: each name once.
    for (const char* key : {"templates", "clickTemplates", "materials"}) {
        const json moreTemplates = more.value(key, json::object());
        if (!moreTemplates.is_object()) return error = std::string("\"") + key + "\" must be an object", false;
        // Skipped so that `into` does not gain an empty member for a kind nobody described.
        if (moreTemplates.empty()) continue;
        json& templates = into[key];
        if (templates.is_null()) templates = json::object();
        for (const auto& [name, tree] : moreTemplates.items()) {
            if (templates.contains(name)) return error = DescribedEntry(key) + name + " given twice", false;
            templates[name] = tree;
        }
    }
    return true;
}

namespace {

// A material the sections' loads take: a plain relative path and a text the
// material loader reads.
bool CheckSectionMaterial(const SectionMaterial& m, std::string& error) {
    const std::filesystem::path path(m.path);
    // A backslash separates folders on Windows but is an ordinary character elsewhere, so it is
    // refused to give a path one meaning.
    bool plain = !m.path.empty() && path.is_relative() && m.path.find('\\') == std::string::npos;
    // Checks whole path parts, so "Assets/./Fade.mat" fails while a name that merely contains dots
    // passes.
    for (const auto& part : path)
        if (part == ".." || part == ".") plain = false;
    if (!plain) return error = "material " + m.path + ": not a relative asset path", false;
    // With exceptions off, unreadable text gives a discarded value. That is no object, so it ends
    // in the error below instead of a throw.
    const nlohmann::json doc = nlohmann::json::parse(m.text, nullptr, false);
    engine::Asset asset(m.path, std::string(engine::kMaterialAssetKind), std::vector<uint8_t>(m.text.begin(), m.text.end()));
    if (!doc.is_object() || engine::LoadMaterialAsset(&asset) == nullptr)
        return error = "material " + m.path + ": does not load as a material", false;
    return true;
}

}  // namespace

std::optional<std::vector<SectionMaterial>> BuildSectionMaterials(const json& description, std::string& error) {
    std::vector<SectionMaterial> out;
    // A missing "materials" key gives an empty object and so an empty list, whereas a description
    // that is no object gives null and is refused.
    const json materials = description.is_object() ? description.value("materials", json::object()) : json();
    if (!materials.is_object()) return error = "\"materials\" must be an object", std::nullopt;
    // The json object is sorted by key, so the materials come out in path order, as they do from
    // ReadSectionMaterials.
    for (const auto& [path, material] : materials.items()) {
        if (!material.is_object()) return error = "material " + path + ": not an object", std::nullopt;
        SectionMaterial m{path, material.dump(1) + "\n"};
        if (!CheckSectionMaterial(m, error)) return std::nullopt;
        out.push_back(std::move(m));
    }
    return out;
}

std::optional<std::vector<SectionMaterial>> ReadSectionMaterials(const std::filesystem::path& sections, std::string& error) {
    namespace fs = std::filesystem;
    std::vector<SectionMaterial> out;
    const fs::path folder = sections / kSectionMaterialFolder;
    std::error_code ec;
    // Tested before iterating, so a missing folder counts as no materials and not as a listing
    // error.
    if (!fs::is_directory(folder, ec)) return out;
    // The error_code overloads do not throw. A failure ends the loop with ec set, and the check
    // after it refuses the list instead of returning part of it.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        // Relative to the folder and with forward slashes on every platform,
        // materials/Assets/M/Fade.mat becomes the asset path Assets/M/Fade.mat.
        SectionMaterial m{it->path().lexically_relative(folder).generic_string(), {}};
        if (!engine::FileReader::ReadAll(it->path().string(), m.text))
            return error = "cannot read " + it->path().string(), std::nullopt;
        if (!CheckSectionMaterial(m, error)) return std::nullopt;
        out.push_back(std::move(m));
    }
    if (ec) return error = "cannot list " + folder.string(), std::nullopt;
    // Directory iteration has no defined order, so the sort is what makes the result repeatable.
    std::sort(out.begin(), out.end(), [](const SectionMaterial& a, const SectionMaterial& b) { return a.path < b.path; });
    return out;
}

}  // namespace story_tools
