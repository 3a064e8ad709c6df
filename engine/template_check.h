#pragma once
// The check a template's tree passes before it is built or written: the
// form and names of engine/object_tree.h, then its field values.

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;

// The tree's first fault, empty when it has none: a fault of its form or of
// its names (CheckObjectTree; names only when TemplateNames is strict), else
// the first field value that does not set (CheckTreeFields, which removes
// every such value, so that the tree stays usable).
std::string CheckTemplate(nlohmann::json& tree);

// A template's text checked and built as a root: each field value that does
// not set is told to fault and left unset; none, the fault told, when the
// text is not JSON or the tree's form or names do not check. The template is
// named by templateName, by its root's name when that is empty.
GameObject* BuildTemplateText(const std::string& text, const std::function<void(const std::string&)>& fault,
                              std::string_view templateName = {});

}  // namespace engine
