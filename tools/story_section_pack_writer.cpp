/*
 * Turns section descriptions in JSON into FlatBuffers packs. MergeSectionDescriptions folds
 * several descriptions into one, and BuildSectionPacks writes one buffer per pack from the result.
 * The data is nested: an attachment record is finished as its own buffer and stored as bytes in
 * its section, and each section is again a finished buffer stored as bytes in the pack, alongside
 * its key. The helpers report bad input by throwing, which BuildSectionPacks turns into an error
 * text, while the merge sets its error and returns false itself.
 */
#include "tools/story_section_pack_writer.h"

#include <set>
#include <stdexcept>

#include "tables/section_packs.h"
#include "tables/table_registry.h"

namespace story_tools {

namespace {

using nlohmann::json;
using Builder = flatbuffers::FlatBufferBuilder;

// Copies the finished bytes out, because the builder's memory goes away with the builder when the
// caller returns.
std::vector<uint8_t> PackWriterDone(Builder& b) { return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()}; }

// A null value gives the fallback on all three axes, so an omitted position or rotation is 0, 0, 0
// and an omitted scale is 1, 1, 1. Anything else must be an array of exactly three: [1, 2] throws.
flatbuffers::Offset<SectionCfg::Float3> PackWriterFloat3(Builder& b, const json& v, float fallback) {
    if (v.is_null()) return SectionCfg::CreateFloat3(b, fallback, fallback, fallback);
    if (!v.is_array() || v.size() != 3) throw std::runtime_error("a point needs three numbers");
    return SectionCfg::CreateFloat3(b, v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

// The attachment record of a type, as a whole buffer; empty for types without one.
std::vector<uint8_t> PackWriterRecord(int32_t type, const json& r) {
    Builder b;
    const std::string name = r.value("AnimationName", std::string());
    switch (type) {
        case 6:
            b.Finish(SectionCfg::CreateSpineBaseDataDirect(b, name.c_str(), r.value("EffectDuration", 0.0f),
                                                           r.value("SpineDuration", 0.0f)));
            return PackWriterDone(b);
        case 9: {
            const std::vector<float> start = r.value("StartPos", std::vector<float>{});
            const std::string material = r.value("MaterialPath", std::string());
            // An empty material path is passed as null, which leaves the field out of the buffer
            // instead of storing an empty string.
            b.Finish(SectionCfg::CreateSliceCircleMaskNoiseAnimationDataDirect(
                b, r.value("SpreadSpeed", 1.0f), r.value("Duration", 0.0f), &start, r.value("IsFadeIn", true),
                material.empty() ? nullptr : material.c_str()));
            return PackWriterDone(b);
        }
        case 10: {
            const std::vector<float> start = r.value("StartPos", std::vector<float>{});
            const std::string material = r.value("MaterialPath", std::string());
            b.Finish(SectionCfg::CreateSliceSquareMaskNoiseAnimationDataDirect(
                b, r.value("SpreadSpeed", 1.0f), r.value("Duration", 0.0f), &start, r.value("Border", 0.0f),
                r.value("IsFadeIn", true), r.value("RotationAngle", 0.0f), material.empty() ? nullptr : material.c_str()));
            return PackWriterDone(b);
        }
        case 11:
            b.Finish(SectionCfg::CreateBlackMaskAnimationData(b, r.value("Duration", 0.0f), r.value("Alpha", 1.0f)));
            return PackWriterDone(b);
        case 12: {
            const std::vector<int32_t> anims = r.value("Anims", std::vector<int32_t>{});
            b.Finish(SectionCfg::CreateSequenceAnimationDataDirect(b, r.value("SortType", 0), r.value("Interval", 0.0f),
                                                                   r.value("Duration", 0.0f), name.c_str(),
                                                                   r.value("EffectDuration", 0.0f),
                                                                   r.value("TotalDuration", 0.0f), &anims, r.value("Alpha", 1.0f)));
            return PackWriterDone(b);
        }
        // A section of such a type, 0 or 13 for example, is still written, but whatever its
        // "record" holds is dropped.
        default: return {};
    }
}

std::vector<uint8_t> PackWriterSection(const json& s) {
    const int32_t type = s.at("AttachmentType").get<int32_t>();
    if (type < 0 || type > 13) throw std::runtime_error("AttachmentType must be 0 to 13");
    Builder b;
    std::vector<flatbuffers::Offset<SectionCfg::AtomicPrefabInfo>> infos;
    for (const json& p : s.value("PrefabInfos", json::array())) {
        // FlatBuffers cannot build a nested object while its parent table is open, so the points
        // are made first and the table takes their offsets.
        auto pos = PackWriterFloat3(b, p.value("Position", json()), 0.0f);
        auto rot = PackWriterFloat3(b, p.value("Rotation", json()), 0.0f);
        auto scale = PackWriterFloat3(b, p.value("Scale", json()), 1.0f);
        const std::vector<int32_t> orders = p.value("SortingOrders", std::vector<int32_t>{});
        infos.push_back(SectionCfg::CreateAtomicPrefabInfoDirect(b, pos, rot, scale, p.at("PathIndex").get<int32_t>(),
                                                                 p.value("AtomicType", 0), &orders));
    }
    std::vector<flatbuffers::Offset<flatbuffers::String>> prefabs;
    for (const json& n : s.value("AtomicPrefabs", json::array())) prefabs.push_back(b.CreateString(n.get<std::string>()));
    const std::vector<uint8_t> record = PackWriterRecord(type, s.value("record", json::object()));
    const std::string module = s.value("ModuleName", std::string());
    // An empty record or module name goes in as null, so the field is absent from the section.
    b.Finish(SectionCfg::CreateSectionInfoDirect(b, s.value("SortingLayer", 0), type, record.empty() ? nullptr : &record,
                                                 &infos, &prefabs, s.value("NeedRemoveChildGos", 0),
                                                 module.empty() ? nullptr : module.c_str()));
    return PackWriterDone(b);
}

}  // namespace

// One bad section fails the whole call: packs already built are discarded and the first fault
// comes back in the error.
std::optional<std::vector<WrittenSectionPack>> BuildSectionPacks(const json& description, std::string& error) {
    std::vector<WrittenSectionPack> out;
    try {
        for (const json& p : description.at("packs")) {
            WrittenSectionPack pack;
            pack.file = p.at("file").get<std::string>();
            Builder b;
            std::vector<flatbuffers::Offset<flatbuffers::String>> names;
            std::vector<flatbuffers::Offset<SectionCfg::SectionInfoAsset>> assets;
            std::set<std::string> keys;
            for (const json& s : p.at("sections")) {
                const std::string key = s.at("key").get<std::string>();
                if (!keys.insert(key).second) throw std::runtime_error("section " + key + " listed twice");
                // PackFileName derives the file from the key, so a section listed under another
                // pack is refused rather than written where its key does not point.
                if (tables::SectionPacks::PackFileName(key) != pack.file)
                    throw std::runtime_error("section " + key + " does not belong to " + pack.file);
                const std::vector<uint8_t> bytes = PackWriterSection(s);
                names.push_back(b.CreateString(key));
                assets.push_back(SectionCfg::CreateSectionInfoAssetDirect(b, &bytes));
            }
            b.Finish(SectionCfg::CreateSectionInfoPackDirect(b, &names, &assets));
            pack.bytes = PackWriterDone(b);
            // Duplicate keys have thrown by now, so the size of the set is the number of sections
            // written.
            pack.sections = keys.size();
            if (!tables::VerifyTableRoot<SectionCfg::SectionInfoPack>(pack.bytes.data(), pack.bytes.size()))
                throw std::runtime_error(pack.file + " does not verify");
            out.push_back(std::move(pack));
        }
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    return out;
}

// Adds the packs and templates of the second description to the first. On false the first may
// already hold part of the second, such as its packs when a template name then clashes, so a
// caller must not go on with it.
bool MergeSectionDescriptions(json& into, const json& more, std::string& error) {
    if (!into.is_object() || !more.is_object()) return error = "a description must be an object", false;
    json& packs = into["packs"];
    if (packs.is_null()) packs = json::array();
    const json morePacks = more.value("packs", json::array());
    if (!morePacks.is_array()) return error = "\"packs\" must be an array", false;
    for (const json& p : morePacks) {
        if (!p.is_object() || !p.contains("file") || !p["file"].is_string())
            return error = "a pack needs its \"file\" name", false;
        const std::string file = p["file"].get<std::string>();
        // The pointer stays valid while it is used, because the sections loop below grows this
        // pack's own list and not the array of packs.
        json* same = nullptr;
        for (json& q : packs)
            if (q.value("file", std::string()) == file) same = &q;
        if (same == nullptr) {
            packs.push_back(p);
            continue;
        }
        // Sections are appended without comparing keys: two sections here and two more there give
        // four, and a key present in both is refused later by BuildSectionPacks. A pack without a
        // list gets a null entry first, which push_back turns into an array.
        for (const json& s : p.value("sections", json::array())) (*same)["sections"].push_back(s);
    }
    // Section templates and the areas' click templates: each name once.
    for (const char* key : {"templates", "clickTemplates"}) {
        const json moreTemplates = more.value(key, json::object());
        if (!moreTemplates.is_object()) return error = std::string("\"") + key + "\" must be an object", false;
        if (moreTemplates.empty()) continue;
        json& templates = into[key];
        if (templates.is_null()) templates = json::object();
        for (const auto& [name, tree] : moreTemplates.items()) {
            // Unlike packs, templates are not combined: a name already present ends the merge even
            // when both trees are equal. The comma expression sets the error and then returns
            // false.
            if (templates.contains(name)) return error = std::string(key == std::string("templates") ? "template " : "click template ") + name + " given twice", false;
            templates[name] = tree;
        }
    }
    return true;
}

}  // namespace story_tools
