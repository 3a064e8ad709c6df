#include "engine/renderer.h"

namespace engine {

int Material::GetInt(std::string_view property) const {
    auto it = ints_.find(property);
    return it == ints_.end() ? 0 : it->second;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color() : it->second;
}

void Material::SetVector(std::string_view property, Vector4 value) {
    auto it = vectors_.find(property);
    if (it != vectors_.end())
        it->second = value;
    else
        vectors_.emplace(std::string(property), value);
}

Vector4 Material::GetVector(std::string_view property) const {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? Vector4() : it->second;
}

bool Material::HasProperty(std::string_view property) const {
    return ints_.count(property) != 0 || floats_.count(property) != 0 || colors_.count(property) != 0 ||
           vectors_.count(property) != 0;
}

Material* Renderer::material() {
    if (materials.empty()) materials.push_back(std::make_shared<Material>());
    return materials.front().get();
}

}  // namespace engine
