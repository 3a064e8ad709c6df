#pragma once
// A scene object described as JSON, the form templates take in content:
// "name", "tag", "layer", "active", "position", "euler", "scale",
// "components" (kind names of engine::ComponentRegistry) and "children"
// (each of the same form).

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Transform;

// Throws std::runtime_error naming what is wrong: no name, a value of the
// wrong form, an unknown component kind, more than 64 levels of children.
void CheckObjectTree(const nlohmann::json& tree);
// A checked tree's object, placed under parent (a root when null).
GameObject* BuildObjectTree(const nlohmann::json& tree, Transform* parent);

}  // namespace engine
