/*
 * Keeps one process-wide table from component kind and field name to the functions that check, set
 * and copy a member, together with the registration counter and the installed sprite source, each
 * built on first use.
 */
#include "engine/component_fields.h"

namespace engine {

namespace {
using Table = std::map<std::string, std::map<std::string, ComponentField, std::less<>>, std::less<>>;
Table& Fields() {
    static Table t;
    return t;
}
uint64_t& FieldsGeneration() {
    static uint64_t g = 0;
    return g;
}
TreeSprites::Source& Sprites() {
    static TreeSprites::Source s;
    return s;
}
}  // namespace

GameObject* FieldContext::Remap(GameObject* go) const {
    if (copies == nullptr || go == nullptr) return go;
    // An object missing from the map lies outside the copied tree and is returned as it is.
    auto it = copies->find(go);
    return it == copies->end() ? go : it->second;
}

void TreeSprites::Install(Source source) { Sprites() = std::move(source); }

SpriteRef TreeSprites::Find(std::string_view name) { return Sprites() ? Sprites()(name) : nullptr; }

void ComponentFields::Register(const std::string& kind, const std::string& field, ComponentField binding) {
    // emplace keeps the first binding when a field is registered twice, though the counter still
    // moves.
    Fields()[kind].emplace(field, std::move(binding));
    ++FieldsGeneration();
}

uint64_t ComponentFields::Generation() { return FieldsGeneration(); }

const ComponentField* ComponentFields::Find(std::string_view kind, std::string_view field) {
    const auto& of = Of(kind);
    auto it = of.find(field);
    return it == of.end() ? nullptr : &it->second;
}

const std::map<std::string, ComponentField, std::less<>>& ComponentFields::Of(std::string_view kind) {
    // Static, so the reference returned for an unknown kind stays valid.
    static const std::map<std::string, ComponentField, std::less<>> none;
    auto it = Fields().find(kind);
    return it == Fields().end() ? none : it->second;
}

}  // namespace engine
