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

// How a template is met that names a component kind nobody registered, or a
// field its kind does not register (or fields of a kind its node does not
// list): a name the code cannot carry out. Programs warn, once per fault,
// naming the template, the node, the component and the field, and load the
// rest; test programs load strictly, and such a template does not load.
class TemplateNames {
public:
    static void SetStrict(bool strict);
    static bool Strict();
    // A fault of one template: throws std::runtime_error with the text when
    // strict, else warns once.
    static void Fault(const std::string& text);
};

// Throws std::runtime_error naming what is wrong: no name, a value of the
// wrong form, more than 64 levels of children; and, loading strictly, an
// unknown component kind or field (TemplateNames). The template is named by
// templateName, by its root's name when that is empty.
void CheckObjectTree(const nlohmann::json& tree, std::string_view templateName = {});
// Whether a sprite name is known; null lets every name pass.
using SpriteKnown = std::function<bool(std::string_view)>;
// Removes every field value that would not set its field. A value of the
// wrong form, a node path the tree lacks or an unknown sprite is told to
// errors naming its node and field; a field its kind does not register, or
// of a component the node does not list, is a fault of the template's names
// (TemplateNames). The tree stays usable.
void CheckTreeFields(nlohmann::json& tree, const SpriteKnown& sprites, std::vector<std::string>& errors,
                     std::string_view templateName = {});
// A checked tree's object, its fields set before any of its components
// wakes; a field value that does not resolve is logged as an error and left
// unset, an unknown kind or field as a fault of the template's names (logged,
// an error when strict: the tree is built all the same). Placed under parent
// (a root when null).
GameObject* BuildObjectTree(const nlohmann::json& tree, Transform* parent, std::string_view templateName = {});

}  // namespace engine
