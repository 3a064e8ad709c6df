#include "engine/instantiate.h"

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"

namespace engine {

namespace {

using Copies = std::unordered_map<const GameObject*, GameObject*>;
// A component made anew for its kind, with the original its fields come from.
struct RemadeComponent {
    const Component* from;
    Component* to;
    const std::string* kind;
};
using Remade = std::vector<RemadeComponent>;

using FieldMap = std::map<std::string, ComponentField, std::less<>>;

// The fields of a registered kind, by its entry's name (which stays put):
// each copy asks for every component it made anew, and the answer only
// changes with a registration.
const FieldMap& FieldsOf(const std::string& kind) {
    thread_local std::unordered_map<const std::string*, const FieldMap*> known;
    thread_local uint64_t at = 0;
    if (at != ComponentFields::Generation() || known.empty()) {
        known.clear();
        at = ComponentFields::Generation();
    }
    auto [it, fresh] = known.try_emplace(&kind, nullptr);
    if (fresh) it->second = &ComponentFields::Of(kind);
    return *it->second;
}

GameObject* Copy(const GameObject* original, Transform* parent, Copies& copies, Remade& remade, bool top) {
    // The children as they are before the copy joins a parent: copying a
    // tree into itself must not copy the copy.
    const auto& kids = original->transform()->children();
    const std::vector<Transform*> children(kids.begin(), kids.end());
    GameObject* copy = GameObject::Create(original->name());
    // Components wake once the copy is complete: the top stays off until
    // then, and an inner node lies below it before any component joins, so
    // it takes its own flag at once.
    if (top) copy->SetActive(false);
    copy->SetTag(original->tag());
    copy->SetLayer(original->layer());
    if (parent != nullptr) copy->transform()->SetParent(parent, false);
    if (!top) copy->SetActive(original->activeSelf());
    copies.emplace(original, copy);
    const Transform* from = original->transform();
    copy->transform()->SetLocalPosition(from->localPosition());
    copy->transform()->SetLocalRotation(from->localRotation());
    copy->transform()->SetLocalScale(from->localScale());
    original->ForEachComponent([&](Component* c) {
        if (auto clone = c->CloneComponent()) {
            copy->AddComponent(std::move(clone));
        } else if (const ComponentRegistry::Entry* entry = ComponentRegistry::EntryOf(*c);
                   entry != nullptr && !ComponentRegistry::KindOf(*entry).empty()) {
            // Content-listed: a new one of its kind, given the original's fields.
            if (Component* made = ComponentRegistry::Add(copy, *entry))
                remade.push_back({c, made, &ComponentRegistry::KindOf(*entry)});
        }
    });
    for (Transform* child : children) Copy(child->gameObject(), copy->transform(), copies, remade, false);
    return copy;
}

}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (original == nullptr) return nullptr;
    Copies copies;
    Remade remade;
    GameObject* copy = Copy(original, parent, copies, remade, true);
    // References into the original tree point at the copy's nodes.
    FieldContext ctx;
    ctx.copies = &copies;
    for (const auto& [from, to, kind] : remade)
        for (const auto& [name, field] : FieldsOf(*kind)) field.copy(*from, *to, ctx);
    // Inner nodes hold their own flags already; the copy's root wakes them all.
    copy->SetActive(original->activeSelf());
    return copy;
}

}  // namespace engine
