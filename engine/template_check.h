#pragma once
// The check a template's tree passes before it is built or written: the
// form and names of engine/object_tree.h, then its field values.

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// The tree's first fault, empty when it has none: a fault of its form or of
// its names (CheckObjectTree; names only when TemplateNames is strict), else
// the first field value that does not set (CheckTreeFields, which removes
// every such value, so that the tree stays usable).
std::string CheckTemplate(nlohmann::json& tree);

}  // namespace engine
