#include "engine/instantiate.h"

#include <string>

#include "engine/component_registry.h"
#include "engine/game_object.h"

namespace engine {

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (original == nullptr) return nullptr;
    GameObject* copy = GameObject::Create(original->name());
    copy->SetActive(false);  // components wake once the copy is complete
    copy->SetTag(original->tag());
    copy->SetLayer(original->layer());
    if (parent != nullptr) copy->transform()->SetParent(parent, false);
    const Transform* from = original->transform();
    copy->transform()->SetLocalPosition(from->localPosition());
    copy->transform()->SetLocalRotation(from->localRotation());
    copy->transform()->SetLocalScale(from->localScale());
    for (Component* c : original->GetAllComponents()) {
        if (auto clone = c->CloneComponent())
            copy->AddComponent(std::move(clone));
        else if (std::string kind = ComponentRegistry::KindOf(*c); !kind.empty())
            ComponentRegistry::Add(copy, kind);  // content-listed: a new one of its kind
    }
    for (Transform* child : from->children()) Instantiate(child->gameObject(), copy->transform());
    copy->SetActive(original->activeSelf());
    return copy;
}

}  // namespace engine
