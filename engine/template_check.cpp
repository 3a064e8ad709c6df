#include "engine/template_check.h"

#include <exception>
#include <vector>

#include "engine/object_tree.h"

namespace engine {

std::string CheckTemplate(nlohmann::json& tree) {
    std::vector<std::string> errors;
    try {
        CheckObjectTree(tree);
        CheckTreeFields(tree, nullptr, errors);
    } catch (const std::exception& e) {
        // A field fault told before a strict name fault stays the first.
        errors.push_back(e.what());
    }
    return errors.empty() ? std::string() : errors.front();
}

}  // namespace engine
