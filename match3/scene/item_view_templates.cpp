/*
 * Parses a JSON content file into template trees by path, FlatBuffers clip and goal target tables,
 * and id-to-path maps. Read takes the sprite list first, because template fields are checked
 * against it, then views, targets and effects, which all file their trees in one map. The helpers
 * throw on bad input and Read turns that into false and a message. Results gather in a local
 * object that is moved to the caller only at the end, so a refused file leaves the caller's object
 * as it was.
 */
#include "match3/scene/item_view_templates.h"

#include <set>
#include <stdexcept>
#include <string_view>

#include "engine/json_read.h"
#include "engine/object_tree.h"
#include "match3/config/game_res_table_generated.h"
#include "match3/config/level_data_view_config_generated.h"
#include "match3/core/data_ids.h"

namespace Core {

using json = nlohmann::json;

namespace {

ItemType ItemByName(const std::string& name) {
    for (ItemType t : NamedItemTypes())
        if (name == ItemTypeName(t)) return t;
    throw std::runtime_error("unknown item kind \"" + name + "\"");
}

// A missing key gives an empty list, but a present one has to be an array holding only strings; a
// null value counts as present and is refused.
std::vector<std::string> Strings(const json& clip, const char* key) {
    std::vector<std::string> out;
    if (!clip.contains(key)) return out;
    if (!clip[key].is_array()) throw std::runtime_error(std::string("\"") + key + "\" not a list");
    for (const json& v : clip[key]) {
        if (!v.is_string()) throw std::runtime_error(std::string("\"") + key + "\" holds a non-text");
        out.push_back(v.get<std::string>());
    }
    return out;
}

// An absent number reads as 0, so a clip may leave out start and length; a present value that
// JsonNumber turns down throws with its reason.
float Number(const json& clip, const char* key) {
    if (!clip.contains(key)) return 0.0f;
    float f = 0;
    if (std::string why; !engine::JsonNumber(clip[key], f, why))
        throw std::runtime_error(std::string("clip \"") + key + "\" not a number: " + why);
    return f;
}

// One key matching every data change, selecting the one group of one track.
std::vector<uint8_t> ClipTable(const json& clips) {
    namespace V = LevelDataViewConfig;
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<V::ActionClipTable>> rows;
    for (const json& c : clips) {
        if (!c.is_object() || !c.contains("kind") || !c["kind"].is_number_integer())
            throw std::runtime_error("clip without a kind");
        const auto nodes = Strings(c, "nodes");
        const auto params = Strings(c, "params");
        // The strings and vectors are arguments here, so they are finished before the clip's own
        // table is opened; FlatBuffers does not allow one to be built inside another.
        rows.push_back(V::CreateActionClipTable(b, engine::JsonAs<int32_t>(c["kind"]), Number(c, "start"), Number(c, "length"),
                                                b.CreateVectorOfStrings(nodes), b.CreateVectorOfStrings(params)));
    }
    auto track = V::CreateActionTrackTable(b, b.CreateVector(rows));
    auto group = V::CreateActionGroupTable(b, b.CreateVector(std::vector{track}));
    auto key = V::CreateActionKey(b, b.CreateVector(std::vector<int32_t>{-1}));
    b.Finish(V::CreateViewConfigTable(b, b.CreateVector(std::vector{key}), b.CreateVector(std::vector{group})));
    // Copied out because the builder owns its buffer and frees it on return.
    return std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

struct TargetRow {
    int32_t goal;
    std::string name;
    std::string path;
    bool showCollect;
};

std::vector<uint8_t> TargetTable(const std::vector<TargetRow>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<InLevelViewConfig::GameRes>> out;
    for (const TargetRow& r : rows)
        out.push_back(InLevelViewConfig::CreateGameRes(b, r.goal, b.CreateString(r.name), b.CreateString(r.path),
                                                       b.CreateString(""), r.showCollect));
    b.Finish(InLevelViewConfig::CreateGameResTable(b, b.CreateVector(out)));
    return std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

}  // namespace

// Targets and effects have separate folders, so a target and an effect both named A do not clash
// in the shared template map.
std::string ItemViewTemplates::TargetPath(const std::string& name) { return "Prefabs/Target/" + name + ".prefab"; }
std::string ItemViewTemplates::EffectPath(const std::string& name) { return "Prefabs/Effect/" + name + ".prefab"; }

std::string ItemViewTemplates::TemplatePath(ItemType t) { return std::string("Prefabs/") + ItemTypeName(t) + ".prefab"; }
std::string ItemViewTemplates::ViewName(ItemType t) { return std::string(ItemTypeName(t)) + "View"; }

bool ItemViewTemplates::Read(const std::string& text, ItemViewTemplates& out, std::string& error) {
    ItemViewTemplates read;
    try {
        // The callback runs during parsing, so its throw ends the parse at the first element past
        // the limit. The message spells the limit out and has to change together with kMaxDepth.
        json doc = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) throw std::runtime_error("nested deeper than 16");
            return true;
        });
        if (!doc.is_object() || !doc.contains("views") || !doc["views"].is_array())
            throw std::runtime_error("no \"views\" list");
        read.sprites = Strings(doc, "sprites");
        // The transparent comparator lets a string_view be looked up without building a string.
        // The predicate below refers to this set, so the set has to outlive all the field checks.
        std::set<std::string, std::less<>> known(read.sprites.begin(), read.sprites.end());
        const engine::SpriteKnown sprites = [&known](std::string_view name) { return known.count(name) != 0; };
        // Each template and clip list is moved out of the parsed file, not copied.
        for (json& v : doc["views"]) {
            if (!v.is_object() || !v.value("item", json()).is_string()) throw std::runtime_error("view without an item");
            const ItemType t = ItemByName(v["item"].get<std::string>());
            if (read.viewNames.count(t) != 0) throw std::runtime_error("item kind listed twice: " + v["item"].get<std::string>());
            if (!v.contains("template")) throw std::runtime_error("view without a template: " + v["item"].get<std::string>());
            engine::CheckObjectTree(v["template"], TemplatePath(t));
            json tree = std::move(v["template"]);
            std::vector<std::string> errors;
            // Bad values are taken out of the tree and described in errors, so this runs before
            // the tree is stored. They do not refuse the file: a field naming an unlisted sprite
            // "four" is missing from the stored template and leaves one message.
            engine::CheckTreeFields(tree, sprites, errors, TemplatePath(t));
            for (const std::string& e : errors) read.fieldErrors.push_back("template " + TemplatePath(t) + ", " + e);
            read.templates[TemplatePath(t)] = std::move(tree);
            read.viewNames[t] = ViewName(t);
            // A view without clips still gets a table, with the one key, group and track but no
            // clips in it, so each view name has an entry in clipTables.
            const json clips = v.contains("clips") ? std::move(v["clips"]) : json::array();
            if (!clips.is_array()) throw std::runtime_error("clips not a list");
            read.clipTables[ViewName(t)] = ClipTable(clips);
        }
        std::vector<TargetRow> rows;
        if (doc.contains("targets")) {
            if (!doc["targets"].is_array()) throw std::runtime_error("\"targets\" not a list");
            for (json& g : doc["targets"]) {
                if (!g.is_object() || !g.value("goal", json()).is_number_integer())
                    throw std::runtime_error("target without a goal id");
                const int32_t goal = engine::JsonAs<int32_t>(g["goal"]);
                const std::string at = "target of goal " + std::to_string(goal);
                if (goal < TargetDataId::Color1 || goal > TargetDataId::Max)
                    throw std::runtime_error(at + ": no such goal id");
                if (read.targetPaths.count(goal) != 0) throw std::runtime_error("goal listed twice: " + std::to_string(goal));
                if (!g.contains("template") || !g["template"].is_object()) throw std::runtime_error(at + ": no template");
                // Kept as json so that its type can be tested: absent means false, while a present
                // value such as 1 or "true" is refused, not converted.
                const json show = g.value("showCollect", json(false));
                if (!show.is_boolean()) throw std::runtime_error(at + ": \"showCollect\" not a flag");
                // value() needs an object, which the check above has ensured; an absent or
                // non-text name becomes empty instead of throwing a type error here.
                const std::string name = g["template"].value("name", json()).is_string()
                                             ? g["template"]["name"].get<std::string>()
                                             : std::string();
                const std::string path = TargetPath(name);
                engine::CheckObjectTree(g["template"], path);
                // Paths come from template names, not from the goal, so different goals can meet:
                // 2 and 3 both naming A give the same path, and the second tree would replace the
                // first.
                if (read.templates.count(path) != 0) throw std::runtime_error(at + ": template " + path + " listed twice");
                json tree = std::move(g["template"]);
                std::vector<std::string> errors;
                engine::CheckTreeFields(tree, sprites, errors, path);
                for (const std::string& e : errors) read.fieldErrors.push_back("template " + path + ", " + e);
                read.templates[path] = std::move(tree);
                read.targetPaths[goal] = path;
                rows.push_back({goal, name, path, show.get<bool>()});
            }
        }
        // An empty targets list ends up like a missing one: targetTable stays without bytes
        // instead of holding a table of no rows.
        if (!rows.empty()) read.targetTable = TargetTable(rows);
        if (doc.contains("effects")) {
            if (!doc["effects"].is_array()) throw std::runtime_error("\"effects\" not a list");
            // Effects go through the same steps as targets but make no table rows; a view id leads
            // only to a template path.
            for (json& f : doc["effects"]) {
                if (!f.is_object() || !f.value("view", json()).is_number_integer())
                    throw std::runtime_error("effect without a view id");
                const int32_t view = f["view"].get<int32_t>();
                const std::string at = "effect of view " + std::to_string(view);
                if (view <= 0) throw std::runtime_error(at + ": no such view id");
                if (read.effectPaths.count(view) != 0) throw std::runtime_error("effect view listed twice: " + std::to_string(view));
                if (!f.contains("template") || !f["template"].is_object()) throw std::runtime_error(at + ": no template");
                const std::string name = f["template"].value("name", json()).is_string()
                                             ? f["template"]["name"].get<std::string>()
                                             : std::string();
                const std::string path = EffectPath(name);
                engine::CheckObjectTree(f["template"], path);
                if (read.templates.count(path) != 0) throw std::runtime_error(at + ": template " + path + " listed twice");
                json tree = std::move(f["template"]);
                std::vector<std::string> errors;
                engine::CheckTreeFields(tree, sprites, errors, path);
                for (const std::string& e : errors) read.fieldErrors.push_back("template " + path + ", " + e);
                read.templates[path] = std::move(tree);
                read.effectPaths[view] = path;
            }
        }
    } catch (const std::exception& e) {
        // The JSON library's own parse and type errors land here too, beside the throws above. A
        // successful read leaves error untouched.
        error = e.what();
        return false;
    }
    out = std::move(read);
    return true;
}

}  // namespace Core
