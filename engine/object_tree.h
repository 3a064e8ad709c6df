#pragma once
// A scene object described as JSON, the form templates take in content:
// "name", "tag", "layer", "active", "position", "euler", "scale",
// "components" (kind names of engine::ComponentRegistry), "fields" (values
// of registered fields by kind, engine/component_fields.h) and "children"
// (each of the same form).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Transform;

// Throws std::runtime_error naming what is wrong: no name, a value of the
// wrong form, an unknown component kind, more than 64 levels of children.
void CheckObjectTree(const nlohmann::json& tree);
// Whether a sprite name is known; null lets every name pass.
using SpriteKnown = std::function<bool(std::string_view)>;
// Removes every field value that would not set its field (no such component
// on the node, no such field, a value of the wrong form, a node path the
// tree lacks, an unknown sprite), each told to errors naming its node and
// field. The tree stays usable.
void CheckTreeFields(nlohmann::json& tree, const SpriteKnown& sprites, std::vector<std::string>& errors);
// A checked tree's object, its fields set before any of its components
// wakes; a field that does not resolve is logged as an error and left unset.
// Placed under parent (a root when null).
GameObject* BuildObjectTree(const nlohmann::json& tree, Transform* parent);

}  // namespace engine
