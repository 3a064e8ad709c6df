/*
 * Turns a JSON tree into scene objects. CheckObjectTree throws on a malformed tree,
 * CheckTreeFields strips field values that could not be set, and BuildObjectTree makes the
 * objects. Building leans on the first check having passed, since it reads names and children
 * without testing them again. It works in two passes, objects with their components first and
 * field values second, because a field may name a node anywhere in the tree. During the checks an
 * unknown name throws or warns by the strict flag; while building it is only logged.
 */
#include "engine/object_tree.h"

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/log_console.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/vector.h"

namespace engine {

using json = nlohmann::json;

namespace {
// The root is depth 0, so a node at depth 64 still passes and one at 65 throws. The later walks
// recurse with no limit of their own.
constexpr int kMaxTreeDepth = 64;

// constinit gives the flag its value before any dynamic initialization runs, so a SetStrict call
// from another static initializer is not overwritten.
constinit std::atomic<bool> strictNames{false};

// A fault told to the log: an error when strict (a tree being built is
// built on), else a warning, each text once. The texts remembered are capped
// so that a stream of odd trees cannot grow the set without end.
void TellNameFault(const std::string& text) {
    // Strict errors return before the set is consulted, so a repeated text is logged each time.
    if (TemplateNames::Strict()) {
        LogConsole::Write(LogType::Error, text);
        return;
    }
    static std::mutex guard;
    static std::set<std::string> told;
    {
        // The lock covers only the set and is released before the log is written, so threads do
        // not wait here for each other's logging.
        std::lock_guard<std::mutex> lock(guard);
        if (told.count(text) != 0) return;
        // With 4096 texts remembered, those stay silent, while a new one is still warned about,
        // and again each time it comes back.
        if (told.size() < 4096) told.insert(text);
    }
    LogConsole::Write(LogType::Warning, text);
}

// The is_object test comes first because value() throws json's own type error on anything else. A
// tree that is no object thus gets an empty name here, and Check then refuses it with a
// std::runtime_error.
std::string TemplateOf(const json& tree, std::string_view templateName) {
    if (!templateName.empty()) return std::string(templateName);
    if (tree.is_object() && tree.value("name", json()).is_string()) return tree["name"].get<std::string>();
    return std::string();
}

std::string Where(const std::string& templateName, const std::string& path) {
    return "template \"" + templateName + "\", node \"" + path + "\": ";
}

// A missing key gives the fallback, but a key that is present must hold exactly three numbers: [2,
// 2] throws and is not padded. Check calls this for the throw alone and drops the result.
Vector3 ReadVector(const json& node, const char* key, Vector3 fallback) {
    auto it = node.find(key);
    if (it == node.end()) return fallback;
    if (!it->is_array() || it->size() != 3) throw std::runtime_error(std::string("\"") + key + "\" is not 3 numbers");
    float f[3] = {};
    for (size_t i = 0; i < 3; ++i)
        if (std::string why; !JsonNumber(it->at(i), f[i], why))
            throw std::runtime_error(std::string("\"") + key + "\" is not 3 numbers: " + why);
    return {f[0], f[1], f[2]};
}

// Paths leave out the root's own name: its child "a" is "a", and that child's child "b" is "a/b".
// NodeAt takes the same form.
std::string Join(const std::string& path, const std::string& name) { return path.empty() ? name : path + "/" + name; }

// contains() has to come before the const operator[], which must not be used with a key that is
// absent.
bool Lists(const json& node, const std::string& kind) {
    if (!node.contains("components") || !node["components"].is_array()) return false;
    for (const json& c : node["components"])
        if (c.is_string() && c.get<std::string>() == kind) return true;
    return false;
}

// The names of one node's field values that the code cannot carry out.
void CheckFieldNames(const json& node, const std::string& where) {
    auto fields = node.find("fields");
    if (fields == node.end() || !fields->is_object()) return;
    for (const auto& [kind, values] : fields->items()) {
        // An unlisted kind is told once as a whole; its fields are not then told one by one.
        if (!Lists(node, kind)) {
            TemplateNames::Fault(where + "fields of " + kind + ", which the node does not list");
            continue;
        }
        // An unknown kind is told with the node's components.
        if (!values.is_object() || !ComponentRegistry::Has(kind)) continue;
        for (const auto& [field, value] : values.items())
            if (ComponentFields::Find(kind, field) == nullptr)
                TemplateNames::Fault(where + "component " + kind + " has no field \"" + field + "\"");
    }
}

// A value of the wrong form throws in either mode, while unknown names go through
// TemplateNames::Fault and stop the check only when strict.
void Check(const json& node, int depth, const std::string& templateName, const std::string& path) {
    if (depth > kMaxTreeDepth) throw std::runtime_error("object tree deeper than 64");
    if (!node.is_object() || !node.value("name", json()).is_string())
        throw std::runtime_error("object tree node without a name");
    ReadVector(node, "position", {});
    ReadVector(node, "euler", {});
    ReadVector(node, "scale", {});
    if (node.contains("layer") && (!node["layer"].is_number_integer() || !JsonNumber<int>(node["layer"])))
        throw std::runtime_error("layer not a number: " + JsonValueText(node["layer"]));
    if (node.contains("tag") && !node["tag"].is_string()) throw std::runtime_error("tag not a text");
    if (node.contains("active") && !node["active"].is_boolean()) throw std::runtime_error("active not a flag");
    if (node.contains("components")) {
        if (!node["components"].is_array()) throw std::runtime_error("components not a list");
        for (const json& c : node["components"]) {
            // Tested before get<std::string>(), which would throw json's type error instead of a
            // std::runtime_error.
            if (!c.is_string()) throw std::runtime_error("component kind not a text");
            if (!ComponentRegistry::Has(c.get<std::string>()))
                TemplateNames::Fault(Where(templateName, path) + "unknown component kind " + c.get<std::string>());
        }
    }
    CheckFieldNames(node, Where(templateName, path));
    if (node.contains("children")) {
        if (!node["children"].is_array()) throw std::runtime_error("children not a list");
        // The path is formed before the child itself is checked, so a child that is no object or
        // has no name gets an empty last part, and the call then throws for it.
        for (const json& c : node["children"])
            Check(c, depth + 1, templateName,
                  Join(path, c.is_object() && c.value("name", json()).is_string() ? c["name"].get<std::string>() : ""));
    }
}
}  // namespace

void TemplateNames::SetStrict(bool strict) { strictNames = strict; }
bool TemplateNames::Strict() { return strictNames; }
// The throw comes first, so the strict branch of TellNameFault serves the building code, which
// calls it directly and must not stop halfway.
void TemplateNames::Fault(const std::string& text) {
    if (Strict()) throw std::runtime_error(text);
    TellNameFault(text);
}

void CheckObjectTree(const json& tree, std::string_view templateName) {
    Check(tree, 0, TemplateOf(tree, templateName), "");
}

namespace {

// The node at a path of names below node ("" is node itself).
const json* NodeAt(const json& node, std::string_view path) {
    // The result points into the tree passed in and holds only while that tree is left unchanged.
    const json* at = &node;
    while (!path.empty()) {
        // For "a/b" the cut is 1, the name "a" and the rest "b". Without a slash the cut is npos,
        // and substr takes all that is left.
        const size_t cut = path.find('/');
        const std::string_view name = path.substr(0, cut);
        const json* next = nullptr;
        if (at->contains("children") && (*at)["children"].is_array())
            for (const json& c : (*at)["children"])
                if (c.is_object() && c.value("name", json()).is_string() && c["name"].get<std::string>() == name) {
                    // The first child of that name wins. If it lacks the next part of the path, a
                    // later sibling of the same name is not tried.
                    next = &c;
                    break;
                }
        if (next == nullptr) return nullptr;
        at = next;
        path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    }
    return at;
}

// Drops the fields of one node that are wrong, each told to errors (or, for
// a name the code does not know, as a fault of the template's names).
void CheckFields(json& node, const json& root, const std::string& templateName, const std::string& path,
                 const SpriteKnown& sprites, std::vector<std::string>& errors) {
    auto nodes = [&root](std::string_view p) { return NodeAt(root, p) != nullptr; };
    if (node.contains("fields")) {
        json& fields = node["fields"];
        if (!fields.is_object()) {
            errors.push_back("node \"" + path + "\": \"fields\" is not an object");
            node.erase("fields");
        } else {
            // erase() invalidates the iterator and returns the next one, so each dropping branch
            // assigns its result and continues; only what is kept is stepped over with ++. The
            // field loop inside works the same way.
            for (auto kind = fields.begin(); kind != fields.end();) {
                const std::string k = kind.key();
                if (!Lists(node, k)) {
                    TemplateNames::Fault(Where(templateName, path) + "fields of " + k + ", which the node does not list");
                    kind = fields.erase(kind);
                    continue;
                }
                if (!kind->is_object()) {
                    errors.push_back("node \"" + path + "\": fields of " + k + " not an object");
                    kind = fields.erase(kind);
                    continue;
                }
                for (auto f = kind->begin(); f != kind->end();) {
                    const ComponentField* b = ComponentFields::Find(k, f.key());
                    std::string why;
                    if (b == nullptr) {
                        // Fields of an unregistered kind are dropped without a word here, as
                        // CheckObjectTree tells the unknown kind itself.
                        if (ComponentRegistry::Has(k))
                            TemplateNames::Fault(Where(templateName, path) + "component " + k + " has no field \"" +
                                                 f.key() + "\"");
                        f = kind->erase(f);
                        continue;
                    } else {
                        try {
                            b->check(*f, nodes, sprites);
                        } catch (const std::runtime_error& e) {
                            why = e.what();
                        }
                    }
                    if (why.empty()) {
                        ++f;
                        continue;
                    }
                    // The text reads f.key(), so it has to be built before the erase.
                    errors.push_back("node \"" + path + "\", field " + k + "." + f.key() + ": " + why);
                    f = kind->erase(f);
                }
                ++kind;
            }
        }
    }
    // Children without a name are passed over, since no path could be given for them; refusing
    // them is left to Check.
    if (node.contains("children") && node["children"].is_array())
        for (json& c : node["children"])
            if (c.is_object() && c.value("name", json()).is_string())
                CheckFields(c, root, templateName, Join(path, c["name"].get<std::string>()), sprites, errors);
}

// An object made in the first pass, kept for the second. `node` points into the caller's JSON,
// which has to outlive the build, and `path` is relative to the root.
struct Built {
    GameObject* go;
    const json* node;
    std::string path;
};

GameObject* BuildNode(const json& node, Transform* parent, const std::string& templateName, const std::string& path,
                      std::vector<Built>& built) {
    GameObject* go = GameObject::Create(node["name"].get<std::string>());
    // Parenting comes before any component is added, so the new object is already under the
    // inactive holder when its components arrive.
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(ReadVector(node, "position", {}));
    go->transform()->SetLocalEulerAngles(ReadVector(node, "euler", {}));
    // A missing scale means 1, 1, 1, whereas a missing position or angle means zero.
    go->transform()->SetLocalScale(ReadVector(node, "scale", {1.0f, 1.0f, 1.0f}));
    if (node.contains("tag")) go->SetTag(node["tag"].get<std::string>());
    if (node.contains("layer")) go->SetLayer(JsonAs<int>(node["layer"]));
    // Recorded before the children are built, so fields are later applied to a parent ahead of its
    // children.
    built.push_back({go, &node, path});
    if (node.contains("children"))
        for (const json& c : node["children"])
            BuildNode(c, go->transform(), templateName, Join(path, c["name"].get<std::string>()), built);
    // Components join once the children are there, as a template's do.
    if (node.contains("components"))
        for (const json& c : node["components"])
            if (ComponentRegistry::Add(go, c.get<std::string>()) == nullptr && !ComponentRegistry::Has(c.get<std::string>()))
                TellNameFault(Where(templateName, path) + "unknown component kind " + c.get<std::string>());
    if (!node.value("active", true)) go->SetActive(false);
    return go;
}

void ApplyFields(const Built& b, const std::string& templateName, const FieldContext& ctx) {
    if (!b.node->contains("fields") || !(*b.node)["fields"].is_object()) return;
    auto nodes = [&ctx](std::string_view p) { return ctx.node(p) != nullptr; };
    for (const auto& [kind, fields] : (*b.node)["fields"].items()) {
        Component* target = nullptr;
        for (Component* c : b.go->GetAllComponents())
            if (ComponentRegistry::KindOf(*c) == kind) {
                // When a node lists a kind twice, only the first component of that kind gets the
                // fields.
                target = c;
                break;
            }
        if (!fields.is_object()) continue;
        if (target == nullptr) {
            // A listed kind without a component was already dealt with in BuildNode, so only an
            // unlisted one is told here.
            if (!Lists(*b.node, kind)) TellNameFault(Where(templateName, b.path) + "fields of " + kind + ", which the node does not list");
            continue;
        }
        for (const auto& [name, value] : fields.items()) {
            const ComponentField* f = ComponentFields::Find(kind, name);
            if (f == nullptr) {
                TellNameFault(Where(templateName, b.path) + "component " + kind + " has no field \"" + name + "\"");
                continue;
            }
            try {
                // Checked before applying, so a value that fails the check never reaches the
                // component. The null sprite test lets every sprite name pass at this point.
                f->check(value, nodes, nullptr);
                f->apply(*target, value, ctx);
            } catch (const std::runtime_error& e) {
                // Caught for each field by itself, so one bad value leaves the node's other fields
                // to be applied.
                LogConsole::Write(LogType::Error,
                                  "object tree node \"" + b.path + "\", field " + kind + "." + name + ": " + e.what());
            }
        }
    }
}

}  // namespace

void CheckTreeFields(json& tree, const SpriteKnown& sprites, std::vector<std::string>& errors,
                     std::string_view templateName) {
    // Node paths are looked up in this copy while fields are being erased from `tree`, so the
    // lookups never read what is being edited.
    const json root = tree;
    CheckFields(tree, root, TemplateOf(tree, templateName), "", sprites, errors);
}

GameObject* BuildObjectTree(const json& node, Transform* parent, std::string_view templateName) {
    std::vector<Built> built;
    // The whole tree is made asleep, so that components wake with their
    // fields set and the nodes they name in place.
    GameObject* holder = GameObject::Create("");
    holder->SetActive(false);
    const std::string name = TemplateOf(node, templateName);
    GameObject* root = BuildNode(node, holder->transform(), name, "", built);
    FieldContext ctx;
    ctx.node = [root](std::string_view path) -> GameObject* {
        // An empty path means the root itself, as in NodeAt, and is answered without a search.
        if (path.empty()) return root;
        Transform* t = root->transform()->Find(path);
        return t != nullptr ? t->gameObject() : nullptr;
    };
    ctx.sprite = [](std::string_view name) { return TreeSprites::Find(name); };
    // Runs only once every node exists, so a field of the first node can name the last one.
    for (const Built& b : built) ApplyFields(b, name, ctx);
    // The tree has to leave the holder before the holder is destroyed, since destroying an object
    // takes its children with it. Leaving the inactive holder is also what lets the components
    // wake, so the fields must be set by now.
    root->transform()->SetParent(parent, false);
    Object::DestroyImmediate(holder);
    return root;
}

}  // namespace engine
