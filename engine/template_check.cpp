/*
 * Joins two ways of reporting faults: exceptions from parsing and the tree check, and a list
 * filled by the field check. CheckTemplate reduces them to one string, while BuildTemplateText
 * passes each to a callback.
 */
#include "engine/template_check.h"

#include <exception>
#include <vector>

#include "engine/json_read.h"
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

GameObject* BuildTemplateText(const std::string& text, const std::function<void(const std::string&)>& fault,
                              std::string_view templateName) {
    try {
        nlohmann::json tree = ParseJsonOrThrow(text);
        CheckObjectTree(tree, templateName);
        std::vector<std::string> errors;
        CheckTreeFields(tree, nullptr, errors, templateName);
        // Field faults do not stop the build; only an exception leads to the null result.
        for (const std::string& e : errors) fault(e);
        return BuildObjectTree(tree, nullptr, templateName);
    } catch (const std::exception& e) {
        fault(e.what());
        return nullptr;
    }
}

}  // namespace engine
