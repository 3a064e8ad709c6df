#include "engine/object_tree.h"

#include <stdexcept>
#include <string>

#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/vector.h"

namespace engine {

using json = nlohmann::json;

namespace {
constexpr int kMaxTreeDepth = 64;

Vector3 ReadVector(const json& node, const char* key, Vector3 fallback) {
    auto it = node.find(key);
    if (it == node.end()) return fallback;
    if (!it->is_array() || it->size() != 3 || !it->at(0).is_number() || !it->at(1).is_number() ||
        !it->at(2).is_number())
        throw std::runtime_error(std::string("\"") + key + "\" is not 3 numbers");
    return {it->at(0).get<float>(), it->at(1).get<float>(), it->at(2).get<float>()};
}

void Check(const json& node, int depth) {
    if (depth > kMaxTreeDepth) throw std::runtime_error("object tree deeper than 64");
    if (!node.is_object() || !node.value("name", json()).is_string())
        throw std::runtime_error("object tree node without a name");
    ReadVector(node, "position", {});
    ReadVector(node, "euler", {});
    ReadVector(node, "scale", {});
    if (node.contains("layer") && !node["layer"].is_number_integer()) throw std::runtime_error("layer not a number");
    if (node.contains("tag") && !node["tag"].is_string()) throw std::runtime_error("tag not a text");
    if (node.contains("active") && !node["active"].is_boolean()) throw std::runtime_error("active not a flag");
    if (node.contains("components")) {
        if (!node["components"].is_array()) throw std::runtime_error("components not a list");
        for (const json& c : node["components"]) {
            if (!c.is_string()) throw std::runtime_error("component kind not a text");
            if (!ComponentRegistry::Has(c.get<std::string>()))
                throw std::runtime_error("unknown component kind " + c.get<std::string>());
        }
    }
    if (node.contains("children")) {
        if (!node["children"].is_array()) throw std::runtime_error("children not a list");
        for (const json& c : node["children"]) Check(c, depth + 1);
    }
}
}  // namespace

void CheckObjectTree(const json& tree) { Check(tree, 0); }

GameObject* BuildObjectTree(const json& node, Transform* parent) {
    GameObject* go = GameObject::Create(node["name"].get<std::string>());
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(ReadVector(node, "position", {}));
    go->transform()->SetLocalEulerAngles(ReadVector(node, "euler", {}));
    go->transform()->SetLocalScale(ReadVector(node, "scale", {1.0f, 1.0f, 1.0f}));
    if (node.contains("tag")) go->SetTag(node["tag"].get<std::string>());
    if (node.contains("layer")) go->SetLayer(node["layer"].get<int>());
    if (node.contains("children"))
        for (const json& c : node["children"]) BuildObjectTree(c, go->transform());
    // Components join once the children are there, as a template's do.
    if (node.contains("components"))
        for (const json& c : node["components"]) ComponentRegistry::Add(go, c.get<std::string>());
    if (!node.value("active", true)) go->SetActive(false);
    return go;
}

}  // namespace engine
