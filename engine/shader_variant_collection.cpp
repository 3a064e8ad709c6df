/*
 * Reads a text resource into a list of variants, one per non-empty line, and returns null when the
 * resource cannot be loaded.
 */
#include "engine/shader_variant_collection.h"

#include <optional>
#include <sstream>

#include "engine/resources.h"

namespace engine {

std::shared_ptr<ShaderVariantCollection> ShaderVariantCollection::Load(std::string_view name) {
    const std::optional<std::string> text = Resources::LoadText(name);
    if (!text) return nullptr;
    auto collection = std::make_shared<ShaderVariantCollection>();
    collection->name_ = std::string(name);
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        // getline removes only the newline, so a file with CRLF endings would otherwise leave a
        // carriage return on each name.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) collection->variants_.push_back(line);
    }
    return collection;
}

}  // namespace engine
